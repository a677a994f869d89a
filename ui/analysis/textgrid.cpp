/*
 * Shows a text table through a GridModel whose callbacks read the table kept in the grid. A new
 * table or a new font leads to applyMetrics, which derives the row height and column widths from
 * the font, and from there to fitHeight, which fixes the grid's height when that is switched on.
 * current reads the hidden record numbers back out of the model.
 */
#include "ui/analysis/textgrid.h"

#include "ui/kit/gridmodel.h"
#include "ui/kit/stringgrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace movrek::ui {

namespace {
// The callbacks hold a pointer to t, not a copy, so the table must outlive the model and stay
// where it is. Rows may differ in length: with hidden lists of 1 and 2 numbers the model gets 2,
// and the shorter row answers 0 for the second. A missing cell reads as an empty string.
GridModel::Source sourceOf(const TextTable &t)
{
    int hidden = 0;
    for (const auto &h : t.hidden)
        hidden = std::max(hidden, static_cast<int>(h.size()));
    const TextTable *table = &t;
    return {t.columns(),
            hidden,
            t.headers,
            [table] { return table->rows(); },
            [table](int row, int column) {
                const auto &cells = table->cells[static_cast<std::size_t>(row)];
                return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                                       : std::string();
            },
            [table](int row, int k) {
                const auto &h = table->hidden[static_cast<std::size_t>(row)];
                return static_cast<std::size_t>(k) < h.size() ? h[static_cast<std::size_t>(k)] : 0u;
            }};
}
} // namespace

TTextGrid::TTextGrid(QWidget *parent) : QTableView(parent)
{
    makeStringGrid(this);
    // From here on there is a model, which fitHeight relies on.
    setTable({});
    // A column the user widens may take the rows' room for a scroll bar.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { fitHeight(); });
}

void TTextGrid::setTable(TextTable table)
{
    // The model's columns and headers are the table's: a new table, a new model.
    GridModel *old = model_;
    // setModel makes a new selection model and leaves the old one to the caller. Both old objects
    // are deleted only after the view has let go of them.
    QItemSelectionModel *oldSelection = selectionModel();
    table_ = std::move(table);
    model_ = new GridModel(sourceOf(table_), this);
    setModel(model_);
    delete oldSelection;
    delete old;
    applyMetrics();
    // The new model starts without a current cell, and current() would find no row.
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

void TTextGrid::applyListFont(const QFont &font)
{
    font_ = font;
    fontSet_ = true;
    applyMetrics();
}

void TTextGrid::applyMetrics()
{
    // A table set before the font waits here; applyListFont comes back for it.
    if (!fontSet_)
        return;
    const int h = gridRowHeight(font_.pixelSize());
    std::vector<int> widths;
    // A width of 5 at a row height of 20 gives 100 pixels.
    for (const int w : table_.widths)
        widths.push_back(w * h);
    applyGridMetrics(this, font_, h, widths);
    fitHeight();
}

void TTextGrid::setFitRows(bool on)
{
    fitRows_ = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyMetrics();
}

void TTextGrid::fitHeight()
{
    if (!fitRows_ || !fontSet_)
        return;
    const int h = verticalHeader()->defaultSectionSize();
    // With a header of 22, three rows of 20 and a frame of 1 this is 84 pixels; a scroll bar of 15
    // makes it 99.
    int need = horizontalHeader()->sizeHint().height() + model_->rowCount() * h + 2 * frameWidth();
    // Columns wider than the grid take a scroll bar, under the rows.
    if (horizontalHeader()->length() > width() - 2 * frameWidth())
        need += horizontalScrollBar()->sizeHint().height();
    // setFixedHeight leads back here through resizeEvent; the comparison ends that round.
    if (height() != need)
        setFixedHeight(need);
}

void TTextGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    // A new width can bring the horizontal scroll bar or take it away, which changes the height
    // needed.
    fitHeight();
}

std::optional<std::uint32_t> TTextGrid::current(int k) const
{
    if (!currentIndex().isValid())
        return std::nullopt;
    // Each hidden number has a role of its own, counted up from HiddenRole.
    const QVariant v = model_->data(currentIndex(), GridModel::HiddenRole + k);
    if (!v.isValid())
        return std::nullopt;
    return v.toUInt();
}

} // namespace movrek::ui
