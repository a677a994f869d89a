#pragma once
// 全試合検索: every match in file order.

#include "kit/form.h"
#include "views/resultgrids.h"

class QMenu;
class QPushButton;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmZenkenG : public Form {
    Q_OBJECT
public:
    explicit TfmZenkenG(Registry &forms);
    ~TfmZenkenG() override;

    // Fills the grid from MK.Dat and shows the window in front. A look-up past
    // the end raises IoError: the grid keeps its old rows and is not shown.
    void DataSet();

    // Commands on the current row; on the blank row of an empty result they do nothing.
    void bbMatchClick();
    void bbTaikaiClick();
    void bbBatlerAClick();
    void bbBatlerBClick();
    void sg01DblClick();

    const ZenkenGrid &grid() const { return grid_; }

    QTableView *sg01 = nullptr;
    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbBatlerA = nullptr;
    QPushButton *bbBatlerB = nullptr;
    QMenu *popup = nullptr;

protected:
    void FormActivate() override;

private:
    ZenkenGrid grid_;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
