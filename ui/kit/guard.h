#pragma once
// One guard through which every command runs. An error raised inside it is shown
// in the standard error box (its text and a full stop), the command stops there,
// and the program goes on. No exception crosses Qt's event loop.

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace movrek::ui {

// While the program shuts down, each window writes its place to the settings
// file; when that file cannot be written, the user hears it once (at start-up,
// or at the first window), not once per window. alreadyTold: the error box's
// text of an error the user has been told about in other words.
void setShuttingDown(bool on);
void alreadyTold(const QString &errorText);

// The text of an error, as the error box shows it (with its full stop).
QString errorBoxText(std::exception_ptr error);
void showError(QWidget *parent, std::exception_ptr error);

// Runs f; true when it ran to its end.
template <class F>
bool guarded(QWidget *parent, F &&f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        showError(parent, std::current_exception());
        return false;
    }
}

} // namespace movrek::ui
