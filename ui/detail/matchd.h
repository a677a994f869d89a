#pragma once
// 試合内容: one match in detail.

#include "ui/kit/form.h"

class QLabel;
class QPushButton;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace movrek::ui {

class TfmMatchD : public Form {
    Q_OBJECT
public:
    explicit TfmMatchD(Registry &forms);
    ~TfmMatchD() override;

    // Loads match n and shows the window in front; IoError leaves it as it was.
    void DataSet(int n);
    // 記: the review notes of the match shown.
    void SpeedButton1Click();
    // 修正: the match shown, in the card of matches.
    void bbCorrectClick();
    int matchNumber() const { return match_; }

    QLabel *laDate = nullptr;
    QLabel *laKaijo = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *laMatchName = nullptr;
    QLabel *laMatchTime = nullptr;
    QLabel *laWin = nullptr;
    QLineEdit *edBatlerA = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edBatlerB = nullptr;
    QLabel *laLoss = nullptr;
    QLineEdit *edFinTime = nullptr;
    QLineEdit *edWinName = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *pbTime = nullptr;
    QLabel *laBiko = nullptr;
    QPushButton *bbCorrect = nullptr;

private:
    int match_ = -1;
};

} // namespace movrek::ui
