#pragma once
// 全試合検索: every match in file order.

#include "search/gridwindow.h"

class QPushButton;

namespace movrek::ui {

class TfmZenkenG : public GridForm<ZenkenGrid> {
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

    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbBatlerA = nullptr;
    QPushButton *bbBatlerB = nullptr;

protected:
    void FormActivate() override;
};

} // namespace movrek::ui
