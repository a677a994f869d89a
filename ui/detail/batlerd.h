#pragma once
// 選手データ詳細: one fighter, with career totals and three win-rate gauges.

#include "core/views/resultgrids.h"
#include "ui/kit/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace movrek::ui {

class TGauge;

class TfmBatlerD : public Form {
    Q_OBJECT
public:
    explicit TfmBatlerD(Registry &forms);
    ~TfmBatlerD() override;

    // Shows fighter n with the totals the fighter's grid counted.
    void DataSet(int n, const TSensekiRec &s);
    // The analysis of the fighter shown.
    void bbAnalysisClick();
    // 修正: the fighter shown, in the fighter form.
    void bbCorrectClick();
    int fighterNumber() const { return fighter_; }

    QLabel *laAlpName = nullptr;
    QLabel *laTarsa = nullptr;
    QLineEdit *edNipName = nullptr;
    QLabel *laSei = nullptr;
    QLabel *laBiko = nullptr;
    QLabel *laResult = nullptr;
    TGauge *ggWin = nullptr;
    TGauge *ggR = nullptr;
    TGauge *ggT = nullptr;
    QPushButton *bbAnalysis = nullptr;
    QPushButton *bbCorrect = nullptr;

protected:
    // Closing it closes the fighter results grid too.
    void FormClose() override;

private:
    int fighter_ = -1; // the fighter shown, for the analysis
};

} // namespace movrek::ui
