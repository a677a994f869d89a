#pragma once
// 対戦成績: every match between two fighters in record order, seen from the
// first, with the wins of each side and the draws above it.

#include "core/views/analysis.h"
#include "ui/kit/form.h"

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmHeadToHead : public Form {
    Q_OBJECT
public:
    explicit TfmHeadToHead(Registry &forms);
    ~TfmHeadToHead() override;

    // Fills the window with the matches of a and b and shows it in front.
    // IoError for a fighter, or an event of their matches, that does not
    // exist; the window then stays as it was.
    void DataSet(int a, int b);
    const HeadToHeadGrid &grid() const { return grid_; }

    void bbMatchClick();
    void bbTaikaiClick();
    void bbSwapClick(); // the same matches seen from the other side
    void closeClick();
    void sg01DblClick();

    QLineEdit *edBatlerA = nullptr;
    QLineEdit *edBatlerB = nullptr;
    QLabel *laWinsA = nullptr;
    QLabel *laDraws = nullptr;
    QLabel *laWinsB = nullptr;
    QTableView *sg01 = nullptr;
    QMenu *popup = nullptr;
    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbSwap = nullptr;

protected:
    void FormActivate() override;

private:
    std::optional<int> current(int cell) const;
    HeadToHeadGrid grid_;
    bool filled_ = false;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
