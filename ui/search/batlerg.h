#pragma once
// 選手別戦績: one fighter's matches, seen from that fighter.

#include "ui/search/gridwindow.h"

class QPushButton;

namespace movrek::ui {

class TfmBatlerG : public GridForm<BatlerGrid> {
    Q_OBJECT
public:
    explicit TfmBatlerG(Registry &forms);
    ~TfmBatlerG() override;

    // Fills the grid with fighter n's matches, counts them into s and shows the
    // window in front. IoError as for the all-matches grid.
    void DataSet(int n, TSensekiRec &s);

    void bbMatchClick();
    void bbTaikaiClick();
    void bbBatlerBClick();
    void bbAnalysisClick(); // the analysis of the fighter shown
    void closeClick();      // popup 閉じる(&C): closes the fighter detail, which closes this
    void sg01DblClick();

    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbBatlerB = nullptr;
    QPushButton *bbAnalysis = nullptr;

protected:
    void FormActivate() override;
};

} // namespace movrek::ui
