#pragma once
// 大会結果一覧: one event's matches.

#include "ui/search/gridwindow.h"

class QPushButton;

namespace movrek::ui {

class TfmTaikaiG : public GridForm<TaikaiGrid> {
    Q_OBJECT
public:
    explicit TfmTaikaiG(Registry &forms);
    ~TfmTaikaiG() override;

    // Fills the grid with event t's matches and shows the window in front.
    void DataSet(int t);
    int eventNumber() const { return event_; }

    void bbMatchClick();
    void bbBatlerAClick();
    void bbBatlerBClick();
    void closeClick(); // popup 閉じる: closes the event detail, which closes this
    void sg01DblClick();

    QPushButton *bbMatch = nullptr;
    QPushButton *bbBatlerA = nullptr;
    QPushButton *bbBatlerB = nullptr;

protected:
    void FormActivate() override;

private:
    int event_ = -1;
};

} // namespace movrek::ui
