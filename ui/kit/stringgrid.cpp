#include "ui/kit/stringgrid.h"

#include "core/settings/columnwidths.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/guard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

// Return and the keypad's Enter both count, so the keypad flag is masked out; with Shift, Ctrl or
// Alt held the key is left to the control.
bool isEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
           && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, QWidget *window, std::function<void()> handler)
        : QObject(parent), window_(window), handler_(std::move(handler))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool enter = e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e));
        if (e->type() != QEvent::MouseButtonDblClick && !enter)
            return QObject::eventFilter(watched, e);
        // A held Enter runs the command once: the repeats are swallowed here and do not reach the
        // control either.
        if (enter && static_cast<QKeyEvent *>(e)->isAutoRepeat())
            return true;
        // The first click of the double-click has already moved the current
        // cell or selected the line; the command takes it from there.
        guarded(window_, handler_);
        // Consumed, so that the control does not also act on the same key or double-click.
        return true;
    }

private:
    QWidget *window_;
    std::function<void()> handler_;
};

// A cell's text starts this far from its left edge; the grid line takes one
// pixel of the column's width.
constexpr int kTextIndent = 2;
// applyGridMetrics() takes this and kTextIndent off a column's width to get the room for text, so
// the indent must stay the one paint() uses.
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
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        p->save();
        p->setClipRect(opt.rect);
        p->setFont(opt.font);
        p->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(opt.rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    text);
        p->restore();
    }

    // What a fit of the column gives the cell: its text (without the blanks
    // that pad it) in the cell's font from the indent, and as much room after
    // it; the view adds the grid line.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = GridModel::unpadded(opt.text);
        const QFontMetrics fm(opt.font);
        return {text.isEmpty() ? 0 : textWidth(fm, text) + 2 * kTextIndent, fm.height()};
    }
};

// The widths of a string grid's columns, a child of the grid: the designed
// ones of the last font applied, and those the user set on the header. A
// width counts as the user's when a mouse button let go on the header leaves
// a column at another width than it had when it was pressed (a drag of its
// edge), or when Qt's table view has fitted a column to a double-click on its
// edge; whatever the program sets is designed.
class GridColumns : public QObject {
public:
    explicit GridColumns(QTableView *grid) : QObject(grid), grid_(grid)
    {
        QHeaderView *top = grid->horizontalHeader();
        top->viewport()->installEventFilter(this);
        // Connected after the view's own fit, which runs first.
        connect(top, &QHeaderView::sectionHandleDoubleClicked, this, [this](int c) { userSized(c); });
        connect(top, &QHeaderView::sectionResized, this, [this] { updateRoom(); });
        menu_ = new QMenu(grid);
        menu_->setObjectName(u"columnMenu"_s);
        reset_ = menu_->addAction(u"列の幅を元に戻す(&R)"_s);
        reset_->setObjectName(u"resetColumnWidths"_s);
        connect(reset_, &QAction::triggered, this, [this] { reset(); });
        top->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(top, &QWidget::customContextMenuRequested, this, [this, top](const QPoint &at) {
            reset_->setEnabled(user.any());
            menu_->popup(top->viewport()->mapToGlobal(at));
        });
    }

    // The grid's, if it has them.
    static GridColumns *find(const QTableView *grid)
    {
        for (QObject *c : grid->children())
            if (auto *g = dynamic_cast<GridColumns *>(c))
                return g;
        return nullptr;
    }
    static GridColumns &of(QTableView *grid)
    {
        GridColumns *g = find(grid);
        return g ? *g : *new GridColumns(grid);
    }

    void apply(const QFont &font, int h, const std::vector<int> &designed)
    {
        font_ = font;
        h_ = h;
        designed_ = designed;
        // Widths of a file that did not say their row height are taken at the
        // first font they are shown with.
        if (user.rowHeight == 0 && user.any())
            user.rowHeight = h;
        const std::vector<int> shown = user.at(h, designed);
        grid_->setFont(font);
        grid_->verticalHeader()->setDefaultSectionSize(h);
        for (int c = 0; c < static_cast<int>(shown.size()); ++c) {
            const int w = shown[static_cast<std::size_t>(c)];
            grid_->setColumnHidden(c, w == 0);
            if (w != 0)
                grid_->setColumnWidth(c, w);
        }
        updateRoom();
    }

    ColumnWidths user;
    // The user has set or reset a width in this run.
    bool changed = false;

protected:
    // Only the mouse's events are looked at: the others come also while the
    // grid is being destroyed.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            const QHeaderView *top = grid_->horizontalHeader();
            pressed_.clear();
            for (int c = 0; c < top->count(); ++c)
                pressed_.push_back(top->sectionSize(c));
        } else if (e->type() == QEvent::MouseButtonRelease && !pressed_.empty()) {
            const QHeaderView *top = grid_->horizontalHeader();
            const std::vector<int> before = std::move(pressed_);
            pressed_.clear();
            for (int c = 0; c < std::min(top->count(), static_cast<int>(before.size())); ++c)
                if (top->sectionSize(c) != before[static_cast<std::size_t>(c)])
                    userSized(c);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void userSized(int c)
    {
        QHeaderView *top = grid_->horizontalHeader();
        const int columns = top->count();
        if (h_ == 0 || static_cast<int>(designed_.size()) != columns || c < 0 || c >= columns
            || top->isSectionHidden(c))
            return;
        // A fit is not held by the header's limits as a drag is.
        const int w = std::clamp(top->sectionSize(c), MinColumnWidth, MaxColumnWidth);
        if (w != top->sectionSize(c))
            top->resizeSection(c, w);
        user.set(c, w, h_, columns);
        changed = true;
    }

    void reset()
    {
        user = {};
        changed = true;
        if (h_ != 0)
            apply(font_, h_, designed_);
    }

    // A cell's text that its column cuts is its tooltip: the room each column
    // leaves its text, as wide as the column is now.
    void updateRoom()
    {
        auto *model = qobject_cast<GridModel *>(grid_->model());
        if (!model || h_ == 0)
            return;
        const QHeaderView *top = grid_->horizontalHeader();
        std::vector<int> room;
        for (int c = 0; c < top->count(); ++c)
            room.push_back(top->isSectionHidden(c) ? 0 : top->sectionSize(c) - kGridLine - kTextIndent);
        model->setTextRoom(font_, std::move(room));
    }

    QTableView *grid_;
    QMenu *menu_ = nullptr;
    QAction *reset_ = nullptr;
    QFont font_;
    int h_ = 0;
    std::vector<int> designed_;
    std::vector<int> pressed_; // the widths when the mouse button went down on the header
};

// The button height plus the panel's margins above and below: 25 + 8 + 8 = 41. Change one and the
// others must follow.
constexpr int kPanelHeight = 41;
constexpr int kButtonHeight = 25;

} // namespace

QFont designedFont()
{
    return pixelFont(u"ＭＳ Ｐゴシック"_s, 12);
}

// Reads the settings at each call, so a window that calls it again after they were reloaded gets
// the new font.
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
        // Set on the button itself, which keeps the window's font from replacing it, and before
        // sizeHint() below, whose width depends on the font.
        b->setFont(designedFont());
        b->setFixedHeight(kButtonHeight);
        b->setMinimumWidth(b->sizeHint().width());
        row->addWidget(b);
    }
    // Takes up the spare width, so the buttons stay at the left when the window grows.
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
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setMinimumSectionSize(MinColumnWidth);
    top->setMaximumSectionSize(MaxColumnWidth);
    top->setResizeContentsPrecision(kFitRows);
    top->setSectionsClickable(false);
    top->setSectionsMovable(false);
    top->setHighlightSections(false);
    top->setStretchLastSection(false);
    top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GridColumns::of(grid);
}

void applyGridMetrics(QTableView *grid, const QFont &font, int h, const std::vector<int> &widths)
{
    GridColumns::of(grid).apply(font, h, widths);
}

namespace {
// The window's string grids that have a name, with their widths.
std::vector<std::pair<QString, GridColumns *>> namedGrids(const QWidget *window)
{
    std::vector<std::pair<QString, GridColumns *>> out;
    for (const QTableView *grid : window->findChildren<QTableView *>())
        if (GridColumns *columns = GridColumns::find(grid); columns && !grid->objectName().isEmpty())
            out.emplace_back(grid->objectName() == u"sg01" ? QString() : grid->objectName(), columns);
    return out;
}
} // namespace

void restoreColumnWidths(const QString &settingsPath, QStringView section, const QWidget *window)
{
    const IniFile ini(settingsPath);
    for (const auto &[name, columns] : namedGrids(window))
        columns->user = readColumnWidths(ini, section, name);
}

void saveColumnWidths(const QString &settingsPath, QStringView section, const QWidget *window)
{
    std::optional<IniFile> ini;
    for (const auto &[name, columns] : namedGrids(window)) {
        if (!columns->user.any() && !columns->changed)
            continue;
        if (!ini)
            ini.emplace(settingsPath);
        writeColumnWidths(*ini, section, name, columns->user);
    }
}

void refill(QTableView *grid, GridModel *model, const std::function<void()> &swapIn)
{
    const QModelIndex before = grid->currentIndex();
    const int row = before.isValid() ? before.row() : 0;
    const int column = before.isValid() ? before.column() : 0;
    model->replace(swapIn);
    const QModelIndex now =
        model->index(std::min(row, model->rowCount() - 1), std::min(column, model->columnCount() - 1));
    grid->selectionModel()->setCurrentIndex(now, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(now);
}

// The filter is a child of the control and goes with it. It holds window as a plain pointer, so
// the window must live at least as long as the control.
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
    // A scroll area reports this position relative to its viewport, so it is mapped from there;
    // mapping from the grid would be off by the header. With menu as the context, the connection
    // ends when the menu is destroyed.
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
    // Asks for the selection, not the current item, because a list can have a current item while
    // no line is selected.
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace movrek::ui
