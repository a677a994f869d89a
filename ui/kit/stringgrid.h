#pragma once
// The string grid of the platform, as the windows use it: a table view over a
// GridModel with the list font of the settings, the bottom panel of bitmap
// buttons, double-clicks anywhere on a control, and the popup menu of a grid.

#include "kit/registry.h"

#include <QFont>
#include <QString>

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
// cell, grid lines, no editing, columns the user cannot size, no row numbers.
QTableView *stringGrid(QWidget *parent, GridModel *model);
// The same settings on a table view of the caller's.
void makeStringGrid(QTableView *grid);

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
// stretch taking the room left. The window cannot be made smaller than the
// widgets' minimum: its buttons stay whole, a stored size smaller than that
// opens at that minimum.
void stackVertically(QWidget *window, std::initializer_list<QWidget *> widgets, QWidget *stretch);

// The row of the selected line of a list, -1 when no line is selected.
int selectedRow(const QListWidget *list);

} // namespace movrek::ui
