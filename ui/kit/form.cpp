/*
 * Helpers for top-level windows: hooking up commands, bringing a window forward, and converting
 * between the outer rectangle, frame included, and the inner one. A frame seen on one window is
 * remembered and lent to windows not framed yet. A single pointer to the last active window tells
 * a real switch from a repeated activation.
 */
#include "kit/form.h"

namespace movrek::ui {

namespace {
// The margins last seen on a framed window, fixed and resizable.
QMargins &knownMargins(const QWidget *w)
{
    static QMargins fixed, resizable;
    // Equal minimum and maximum sizes mark a fixed window, which may be framed differently from a
    // resizable one.
    return w->minimumSize() == w->maximumSize() ? fixed : resizable;
}
QMargins ownMargins(const QWidget *w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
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
    // With window as the context the connection ends when it is destroyed, so handler never runs
    // on a dead window.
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

bool isFramed(const QWidget *w)
{
    return !ownMargins(w).isNull();
}

bool inStepWithScreen(const QWidget *w)
{
    const QWindow *h = w->windowHandle();
    return h && h->geometry() == w->geometry() && h->frameGeometry() == w->frameGeometry();
}

QMargins frameMargins(const QWidget *w)
{
    const QMargins m = ownMargins(w);
    // No margins means not framed yet; the answer is then the last frame of the same kind, or
    // zeros before any was seen.
    if (m.isNull())
        return knownMargins(w);
    knownMargins(w) = m;
    return m;
}

WindowGeometry outerGeometry(const QWidget *w)
{
    if (isFramed(w)) {
        const QRect f = w->frameGeometry();
        return {f.left(), f.top(), f.width(), f.height()};
    }
    const QMargins m = frameMargins(w);
    const QRect g = w->geometry();
    // With margins 4, 24, 4, 4 an inner 400 x 300 at (100, 100) becomes 408 x 328 at (96, 76).
    return {g.left() - m.left(), g.top() - m.top(), g.width() + m.left() + m.right(), g.height() + m.top() + m.bottom()};
}

void applyOuterGeometry(QWidget *w, const WindowGeometry &g, bool resizable)
{
    // Before the window exists on the screen, move() places its frame (Qt
    // positions the frame once the window manager has made it); once framed,
    // move() places the frame as well.
    const bool framed = isFramed(w);
    if (!framed || w->frameGeometry().topLeft() != QPoint(g.left, g.top))
        w->move(g.left, g.top);
    if (resizable) {
        const QMargins m = frameMargins(w);
        const QSize inner(std::max(1, g.width - m.left() - m.right()), std::max(1, g.height - m.top() - m.bottom()));
        if (!framed || w->size() != inner)
            w->resize(inner);
    }
}

bool becameActive(const QWidget *w)
{
    if (!w->isActiveWindow())
        return false;
    if (lastActive() == w)
        return false;
    lastActive() = w;
    return true;
}

void forgetActive(const QWidget *w)
{
    // The pointer must be dropped before the window's memory is reused, or a new window at the
    // same address would look already active.
    if (lastActive() == w)
        lastActive() = nullptr;
}

} // namespace movrek::ui
