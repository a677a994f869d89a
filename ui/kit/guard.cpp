#include "ui/kit/guard.h"

#include "core/base/error.h"
#include "core/base/ioerror.h"
#include "ui/kit/messages.h"

#include <QDebug>
#include <QSet>

using namespace Qt::StringLiterals;

namespace movrek::ui {

QString errorBoxText(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        text = e.text();
    } catch (const std::bad_alloc &) {
        text = ioErrorText(iocode::OutOfMemory);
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
    QSet<QString> told;
};
ShutdownState &shutdownState()
{
    static ShutdownState s;
    return s;
}

// While the windows write their places on the way out, an error the user has
// been told about already (at start-up, or at the first window) is not shown
// again.
bool toldBefore(const QString &text)
{
    ShutdownState &s = shutdownState();
    if (!s.shuttingDown)
        return false;
    if (s.told.contains(text))
        return true;
    s.told.insert(text);
    return false;
}
} // namespace

void setShuttingDown(bool on)
{
    shutdownState().shuttingDown = on;
}

void alreadyTold(const QString &errorText)
{
    shutdownState().told.insert(errorText);
}

void showError(QWidget *parent, std::exception_ptr error)
{
    const QString text = errorBoxText(error);
    if (toldBefore(text)) {
        qWarning().noquote() << text;
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const IoError &e) {
        if (!e.path().isEmpty())
            qWarning().noquote() << text << e.path();
    } catch (...) {}
    msg::error(parent, text);
}

} // namespace movrek::ui
