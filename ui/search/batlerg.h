#pragma once
// 選手別戦績: one fighter's matches, seen from that fighter.

#include "kit/form.h"
#include "views/resultgrids.h"

class QMenu;
class QPushButton;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmBatlerG : public Form {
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
    void closeClick();   // popup 閉じる(&C): closes the fighter detail, which closes this
    void sg01DblClick();

    const BatlerGrid &grid() const { return grid_; }

    QTableView *sg01 = nullptr;
    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbBatlerB = nullptr;
    QMenu *popup = nullptr;

protected:
    void FormActivate() override;

private:
    BatlerGrid grid_;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
