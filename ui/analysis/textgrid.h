#pragma once
// A string grid over one of the core's text tables (the analysis, the
// records): the list font, the row height and the table's column widths; the
// record numbers behind the current row.

#include "core/views/analysis.h"

#include <QFont>
#include <QTableView>

#include <cstdint>
#include <optional>

namespace movrek::ui {

class GridModel;

class TTextGrid : public QTableView {
    Q_OBJECT
public:
    explicit TTextGrid(QWidget *parent = nullptr);

    // Shows the table's rows (an empty table: the blank row), the first cell current.
    void setTable(TextTable table);
    const TextTable &table() const { return table_; }
    // The list font, the row height h = |pixel height| + 2 and the widths of
    // the table (multiples of h).
    void applyListFont(const QFont &font);
    // The grid as high as its rows need (a table of a few fixed rows).
    void setFitRows(bool on);
    // Record number k behind the current row; none on the blank row.
    std::optional<std::uint32_t> current(int k = 0) const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void applyMetrics();
    void fitHeight();
    TextTable table_;
    GridModel *model_ = nullptr;
    QFont font_;
    bool fontSet_ = false;
    bool fitRows_ = false;
};

} // namespace movrek::ui
