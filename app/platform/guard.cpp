/*
 * Turns a caught exception into the text of an error box and decides whether the box opens or only
 * a warning is logged. During shutdown a settings file that cannot be written is announced once:
 * the shared ShutdownState remembers the paths, and showError consults it through toldBefore.
 */
#include "app/platform/guard.h"

#include "app/platform/messages.h"
#include "review/notes.h"
#include "settings/inifile.h"
#include "store/ioerror.h"

#include <QDebug>
#include <QSet>

using namespace Qt::StringLiterals;

namespace movrek::ui {

QString errorBoxText(std::exception_ptr error)
{
    QString text;
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. Handlers are tried
        // from the top, so a derived type has to stand above its base.
        std::rethrow_exception(error);
    } catch (const IoError &e) {
        text = e.text();
    } catch (const IniWriteError &e) {
        text = e.text();
    } catch (const UserError &e) {
        text = e.text();
    } catch (const Error &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = u"予期しないエラーが起きました"_s;
    }
    // As the error box has always shown it: a full stop after the text.
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    return text;
}

namespace {
struct ShutdownState {
    bool shuttingDown = false;
    QSet<QString> reportedSettings;
};
ShutdownState &shutdownState()
{
    static ShutdownState s;
    return s;
}

// A settings file the user already knows cannot be written, met again while
// the windows write their places on the way out.
bool toldBefore(std::exception_ptr error)
{
    ShutdownState &s = shutdownState();
    try {
        std::rethrow_exception(error);
    } catch (const IniWriteError &e) {
        // Before shutdown the failure is shown again each time; only settingsFailureReported
        // records it then.
        if (!s.shuttingDown)
            return false;
        if (s.reportedSettings.contains(e.path()))
            return true;
        // The first failure for this path is recorded but still shown; the next one returns true
        // above.
        s.reportedSettings.insert(e.path());
    } catch (...) {
    }
    return false;
}
} // namespace

void setShuttingDown(bool on)
{
    shutdownState().shuttingDown = on;
}

void settingsFailureReported(const QString &settingsPath)
{
    shutdownState().reportedSettings.insert(settingsPath);
}

void showError(QWidget *parent, std::exception_ptr error)
{
    const QString text = errorBoxText(error);
    if (toldBefore(error)) {
        qWarning().noquote() << text;
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const IoError &e) {
        // The path goes to the log only.
        if (!e.path().isEmpty())
            qWarning().noquote() << text << e.path();
    } catch (...) {
    }
    msg::error(parent, text);
}

} // namespace movrek::ui
