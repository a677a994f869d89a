#pragma once
// 大会結果一覧: one event's matches.

#include "kit/form.h"
#include "views/resultgrids.h"

class QMenu;
class QPushButton;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmTaikaiG : public Form {
    Q_OBJECT
public:
    explicit TfmTaikaiG(Registry &forms);
    ~TfmTaikaiG() override;

    // Fills the grid with event t's matches and shows the window in front.
    void DataSet(int t);

    void bbMatchClick();
    void bbBatlerAClick();
    void bbBatlerBClick();
    void closeClick();   // popup 閉じる: closes the event detail, which closes this
    void sg01DblClick();

    const TaikaiGrid &grid() const { return grid_; }

    QTableView *sg01 = nullptr;
    QPushButton *bbMatch = nullptr;
    QPushButton *bbBatlerA = nullptr;
    QPushButton *bbBatlerB = nullptr;
    QMenu *popup = nullptr;

protected:
    void FormActivate() override;

private:
    TaikaiGrid grid_;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
