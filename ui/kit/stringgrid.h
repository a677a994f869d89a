#pragma once
// The string grid of the platform, as the windows use it: a table view over a
// GridModel with the list font of the settings and columns people can widen,
// the bottom panel of bitmap buttons, double-clicks anywhere on a control, and
// the popup menu of a grid.

#include "ui/kit/registry.h"

#include <QFont>
#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <vector>

class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace movrek::ui {

class GridModel;

// The font of the buttons and labels of the grid windows, as they were designed.
QFont designedFont();

// The list font of the settings now loaded, on the screen of `on`.
QFont listFont(const Registry &forms, const QWidget *on);

// The panel at the bottom of a window with its buttons left to right. The
// buttons keep the designed font when the window takes the list font.
QWidget *buttonPanel(QWidget *window, std::initializer_list<QPushButton *> buttons);

// A string grid over the model: cells selected one at a time with a current
// cell, grid lines, no editing, no row numbers. Its columns have their designed
// widths until the user sizes them on the header: a drag on a column's right
// edge (held to MinColumnWidth..MaxColumnWidth), or a double-click on it, which
// fits the column to its widest text in the grid's font; the header's menu
// (列の幅を元に戻す) gives every column its designed width again.
//
// The fit reads the rows on screen and then those nearest them, kFitRows rows
// at most (Qt's QHeaderView::resizeContentsPrecision): a small grid is read
// whole, a grid of a million rows is not read through.
inline constexpr int kFitRows = 1000;
QTableView *stringGrid(QWidget *parent, GridModel *model);
// The same settings on a table view of the caller's.
void makeStringGrid(QTableView *grid);

// The list font, row height h and the designed column widths at h (0 hides a
// column). A column the user has sized shows the user's width instead, scaled
// from the row height it was set at to h (core/settings/columnwidths.h); a
// hidden column keeps it for when it is shown again.
void applyGridMetrics(QTableView *grid, const QFont &font, int h, const std::vector<int> &widths);

// The widths the user gave the columns of a window's string grids, kept under
// the window's section of the settings file: read when the window is made,
// written when it goes (a grid whose columns all have their designed widths
// writes nothing). A grid is named in the keys by its object name; "sg01", a
// window's main grid, by none. Saving raises IniWriteError when the file
// cannot be written.
void restoreColumnWidths(const QString &settingsPath, QStringView section, const QWidget *window);
void saveColumnWidths(const QString &settingsPath, QStringView section, const QWidget *window);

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
// stretch taking the room left. The window cannot be made smaller than the
// widgets' minimum: its buttons stay whole, a stored size smaller than that
// opens at that minimum.
void stackVertically(QWidget *window, std::initializer_list<QWidget *> widgets, QWidget *stretch);

// The row of the selected line of a list, -1 when no line is selected.
int selectedRow(const QListWidget *list);

} // namespace movrek::ui
