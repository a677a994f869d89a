#include "kit/stringgrid.h"

#include "kit/fonts.h"
#include "kit/gridmodel.h"
#include "kit/guard.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

bool isEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
           && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, QWidget *window, std::function<void()> handler)
        : QObject(parent), window_(window), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool enter = e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e));
        if (e->type() != QEvent::MouseButtonDblClick && !enter)
            return QObject::eventFilter(watched, e);
        if (enter && static_cast<QKeyEvent *>(e)->isAutoRepeat())
            return true;
        // The first click of the double-click has already moved the current
        // cell or selected the line; the command takes it from there.
        guarded(window_, handler_);
        return true;
    }

private:
    QWidget *window_;
    std::function<void()> handler_;
};

// A cell's text starts this far from its left edge; the grid line takes one
// pixel of the column's width.
constexpr int kTextIndent = 2;
constexpr int kGridLine = 1;

// Cells drawn as a string grid draws them: the text 2 pixels from the left
// edge, cut at the cell's right edge, never shortened with an ellipsis. The
// columns are as narrow as the row height makes them, so every pixel counts.
class StringGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w); // background, selection, focus
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)   ? QPalette::Normal
                                                                                  : QPalette::Inactive;
        p->save();
        p->setClipRect(opt.rect);
        p->setFont(opt.font);
        p->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(opt.rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p->restore();
    }
};

constexpr int kPanelHeight = 41;
constexpr int kButtonHeight = 25;

} // namespace

QFont designedFont()
{
    return pixelFont(u"ＭＳ Ｐゴシック"_s, 12);
}

QFont listFont(const Registry &forms, const QWidget *on)
{
    const UserSettings &s = forms.settings();
    return pointFont(s.listFontName(), s.ListFontSize, on);
}

QWidget *buttonPanel(QWidget *window, std::initializer_list<QPushButton *> buttons)
{
    auto *panel = new QWidget(window);
    panel->setFixedHeight(kPanelHeight);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    for (QPushButton *b : buttons) {
        b->setParent(panel);
        b->setFont(designedFont());
        b->setFixedHeight(kButtonHeight);
        b->setMinimumWidth(b->sizeHint().width());
        row->addWidget(b);
    }
    row->addStretch(1);
    return panel;
}

QTableView *stringGrid(QWidget *parent, GridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    makeStringGrid(grid);
    return grid;
}

void makeStringGrid(QTableView *grid)
{
    grid->setItemDelegate(new StringGridDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setTabKeyNavigation(false);
    grid->setCornerButtonEnabled(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    QHeaderView *top = grid->horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setMinimumSectionSize(1);
    top->setSectionsClickable(false);
    top->setSectionsMovable(false);
    top->setHighlightSections(false);
    top->setStretchLastSection(false);
    top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void applyGridMetrics(QTableView *grid, const QFont &font, int h, const std::vector<int> &widths)
{
    grid->setFont(font);
    grid->verticalHeader()->setDefaultSectionSize(h);
    std::vector<int> room;
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        const int w = widths[static_cast<std::size_t>(c)];
        grid->setColumnHidden(c, w == 0);
        if (w != 0)
            grid->setColumnWidth(c, w);
        room.push_back(w == 0 ? 0 : w - kGridLine - kTextIndent);
    }
    // The columns are designed narrow: a text they cut shows whole as a tooltip.
    if (auto *model = qobject_cast<GridModel *>(grid->model()))
        model->setTextRoom(font, std::move(room));
}

void refill(QTableView *grid, GridModel *model, const std::function<void()> &swapIn)
{
    const QModelIndex before = grid->currentIndex();
    const int row = before.isValid() ? before.row() : 0;
    const int column = before.isValid() ? before.column() : 0;
    model->replace(swapIn);
    const QModelIndex now = model->index(std::min(row, model->rowCount() - 1), std::min(column, model->columnCount() - 1));
    grid->selectionModel()->setCurrentIndex(now, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(now);
}

void onDoubleClick(QWidget *control, QWidget *window, std::function<void()> handler)
{
    // The keys come to the control; an item view takes its mouse events on
    // its viewport.
    auto *filter = new DoubleClickFilter(control, window, std::move(handler));
    control->installEventFilter(filter);
    if (auto *view = qobject_cast<QAbstractItemView *>(control))
        view->viewport()->installEventFilter(filter);
}

void attachPopup(QTableView *grid, QMenu *menu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

void stackVertically(QWidget *window, std::initializer_list<QWidget *> widgets, QWidget *stretch)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Never smaller than keeps the buttons (and the bars) whole.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    for (QWidget *w : widgets)
        layout->addWidget(w, w == stretch ? 1 : 0);
}

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace movrek::ui
