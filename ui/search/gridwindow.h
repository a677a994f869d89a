#pragma once
// What the search windows and the result grids share: the string-grid view over
// a GridModel, the bottom panel of bitmap buttons, double-clicks anywhere on a
// control, and the list font of the settings.

#include "kit/buttons.h"
#include "kit/form.h"
#include "search/gridmodel.h"
#include "views/resultgrids.h"

#include <QFont>
#include <QString>

#include <QMenu>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace movrek::ui {

class GridModel;

// The font of the buttons and labels of the five windows, as they were designed.
QFont designedFont();

// The list font of the settings now loaded, on the screen of `on`.
QFont listFont(const Registry &forms, const QWidget *on);

// The panel at the bottom of a window with its buttons left to right. The
// buttons keep the designed font when the window takes the list font.
QWidget *buttonPanel(QWidget *window, std::initializer_list<QPushButton *> buttons);

// A string grid over the model: cells selected one at a time with a current
// cell, grid lines, no editing, columns the user cannot size, no row numbers.
QTableView *stringGrid(QWidget *parent, GridModel *model);

// The list font, row height h and column widths (0 hides a column).
void applyGridMetrics(QTableView *grid, const QFont &font, int h, const std::vector<int> &widths);

// Puts a new fill into the model; the current cell keeps its row and column as
// far as the new rows reach.
void refill(QTableView *grid, GridModel *model, const std::function<void()> &swapIn);

// Runs handler (under the guard of `window`) on a double-click anywhere on the
// control, also where there is no item, and on Enter while the control has the
// focus: the keyboard's double-click.
void onDoubleClick(QWidget *control, QWidget *window, std::function<void()> handler);

// The popup menu of a grid, opened by the right mouse button or the menu key; it
// acts on the current cell, which the right click leaves where it was.
void attachPopup(QTableView *grid, QMenu *menu);


// Lays a window out from top to bottom: the widgets given, the one marked to
// stretch taking the room left; a stored size is used as it is, however small.
void stackVertically(QWidget *window, std::initializer_list<QWidget *> widgets, QWidget *stretch);

// The row of the selected line of a list, -1 when no line is selected.
int selectedRow(const QListWidget *list);

// What the three result grids share: the string grid over the grid's rows and
// its popup menu, the hidden cells of the current row, and a new fill shown.
template <class Grid>
class GridForm : public Form {
public:
    const Grid &grid() const { return grid_; }

    QTableView *sg01 = nullptr;
    QMenu *popup = nullptr;

protected:
    explicit GridForm(Registry &forms) : Form(forms)
    {
        model_ = new GridModel(GridModel::over(grid_), this);
        sg01 = stringGrid(this, model_);
        sg01->setObjectName(QStringLiteral("sg01"));
        popup = new QMenu(this);
        popup->setObjectName(QStringLiteral("popup"));
        attachPopup(sg01, popup);
    }

    // The record number in a hidden cell of the current row; none on the
    // blank row of an empty result.
    std::optional<int> current(int cell) const
    {
        const auto h = model_->template hiddenAt<Grid::Hidden>(sg01->currentIndex());
        if (!h)
            return std::nullopt;
        return static_cast<int>((*h)[static_cast<std::size_t>(cell)]);
    }
    // The column of the current cell, -1 when there is none.
    int currentColumn() const
    {
        const QModelIndex i = sg01->currentIndex();
        return i.isValid() ? i.column() : -1;
    }
    // A new fill: the rows swapped in (the current cell kept as far as they
    // reach), the window in front, its font and columns applied now (it may
    // have been active already).
    void showFill(Grid &&filled)
    {
        refill(sg01, model_, [&] { grid_ = std::move(filled); });
        showInFront(this);
        this->FormActivate();
    }
    // The list font of the settings and the columns the switches show.
    void applyListFont(const ColumnSwitches &columns)
    {
        const QFont font = listFont(this->forms(), this);
        const int h = gridRowHeight(font.pixelSize());
        applyGridMetrics(sg01, font, h, Grid::columnWidths(h, columns));
    }

private:
    Grid grid_;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
