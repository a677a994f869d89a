#pragma once
// 大会データ詳細: one event's date, venue and name.

#include "ui/kit/form.h"

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

namespace movrek::ui {

class TfmTaikaiD : public Form {
    Q_OBJECT
public:
    explicit TfmTaikaiD(Registry &forms);
    ~TfmTaikaiD() override;

    // Loads event t and shows the window in front; IoError leaves it as it was.
    void DataSet(int t);
    // 記: the review notes of the event shown.
    void SpeedButton1Click();
    // 修正: the event shown, in the event form.
    void bbCorrectClick();
    int eventNumber() const { return event_; }

    QLabel *laDate = nullptr;
    QLabel *laKaijo = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *bbCorrect = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *laTaikaiName = nullptr;

protected:
    // Closing it closes the event results grid too.
    void FormClose() override;

private:
    void setNameFont(int points);

    int event_ = -1;
};

} // namespace movrek::ui
