/*
 * Runs menu and button commands under the guard, converts between a window's inner and outer
 * rectangle, and tracks which window was active last. The last frame margins and the last active
 * window are shared by all windows through two function-local statics, meant for the GUI thread.
 */
#include "app/platform/form.h"

namespace movrek::ui {

namespace {
QMargins &knownMargins()
{
    static QMargins m;
    return m;
}
const QWidget *&lastActive()
{
    static const QWidget *w = nullptr;
    return w;
}
} // namespace

QAction *addCommand(QMenu *menu, QWidget *window, const QString &caption, std::function<void()> handler)
{
    QAction *a = menu->addAction(caption);
    // The window is the connection's context, so the handler is disconnected once the window is
    // destroyed.
    QObject::connect(a, &QAction::triggered, window, [window, handler = std::move(handler)] { guarded(window, handler); });
    return a;
}

void onClick(QAbstractButton *button, QWidget *window, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler = std::move(handler)] { guarded(window, handler); });
}

void showInFront(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

QMargins frameMargins(const QWidget *w)
{
    if (w->isVisible()) {
        const QRect f = w->frameGeometry();
        const QRect g = w->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        // All-zero margins mean that no frame is there yet; the last ones seen stand in for them.
        if (!m.isNull())
            knownMargins() = m;
        return m.isNull() ? knownMargins() : m;
    }
    return knownMargins();
}

WindowGeometry outerGeometry(const QWidget *w)
{
    const QMargins m = frameMargins(w);
    const QRect g = w->geometry();
    return {g.left() - m.left(), g.top() - m.top(), g.width() + m.left() + m.right(), g.height() + m.top() + m.bottom()};
}

void applyOuterGeometry(QWidget *w, const WindowGeometry &g, bool resizable)
{
    const QMargins m = frameMargins(w);
    w->move(g.left, g.top);
    // An outer width of 300 with margins of 8 and 8 gives 284 inside; a tiny stored size still
    // leaves one pixel.
    if (resizable)
        w->resize(std::max(1, g.width - m.left() - m.right()), std::max(1, g.height - m.top() - m.bottom()));
}

bool becameActive(const QWidget *w)
{
    if (!w->isActiveWindow())
        return false;
    if (lastActive() == w)
        return false;
    // Not cleared when the program loses activation, so coming back to the same window returns
    // false.
    lastActive() = w;
    return true;
}

void forgetActive(const QWidget *w)
{
    if (lastActive() == w)
        lastActive() = nullptr;
}

} // namespace movrek::ui
