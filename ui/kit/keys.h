#pragma once
// The keys of the program's windows: a key that runs a command while its
// window is active, a key that presses a button, and a hint that names its key.

#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace movrek::ui {

// The key runs handler (under the guard of `window`) while the window is the
// active one, wherever its focus is.
QAction *addKey(QWidget *window, const QKeySequence &key, std::function<void()> handler);

// The key presses the button, as a click does (nothing while it is disabled),
// from anywhere in the button's window; the focus stays where it is. The
// button's hint names the key.
void setButtonKey(QAbstractButton *button, const QKeySequence &key);

// "前の観戦記（Alt+Left）": a hint followed by the key as menus show it.
QString withKey(const QString &hint, const QKeySequence &key);

} // namespace movrek::ui
