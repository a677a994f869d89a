#include "ui/kit/form.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <limits>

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
    QObject::connect(a, &QAction::triggered, window,
                     [window, handler = std::move(handler)] { guarded(window, handler); });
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
    return {g.left() - m.left(), g.top() - m.top(), g.width() + m.left() + m.right(),
            g.height() + m.top() + m.bottom()};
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

namespace {
// How far apart two rectangles are, squared: 0 when they overlap.
qint64 distance2(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}
qint64 areaOf(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}
// One side: the length within the area's, and the start that keeps it there
// (the start of the area when it is longer).
void fitSide(int &start, int &length, int areaStart, int areaLength, int minimum, bool resizable)
{
    if (resizable && length > areaLength)
        length = std::max(areaLength, minimum);
    start = std::max(areaStart, std::min(start, areaStart + areaLength - length));
}
} // namespace

QRect fitOnScreen(QRect r, const QSize &minimum, bool resizable, const QList<QRect> &areas)
{
    // As large as its minimum, as the window system would make it.
    if (resizable)
        r.setSize(r.size().expandedTo(minimum));
    // Wholly on the screens, also across two side by side: where it is.
    QRegion off(r);
    for (const QRect &a : areas)
        off -= a;
    if (off.isEmpty())
        return r;
    const QRect *best = nullptr;
    qint64 shared = 0;
    qint64 away = std::numeric_limits<qint64>::max();
    for (const QRect &a : areas) {
        if (a.isEmpty())
            continue;
        const qint64 s = areaOf(a & r);
        const qint64 d = distance2(a, r);
        if (s > shared || (s == shared && shared == 0 && d < away)) {
            best = &a;
            shared = s;
            away = d;
        }
    }
    if (!best)
        return r;
    int left = r.left(), top = r.top(), width = r.width(), height = r.height();
    fitSide(left, width, best->left(), best->width(), minimum.width(), resizable);
    fitSide(top, height, best->top(), best->height(), minimum.height(), resizable);
    return {left, top, width, height};
}

WindowGeometry placeOnScreen(QWidget *w, const WindowGeometry &g, bool resizable)
{
    // The layout gives the window its minimum once it is active.
    if (QLayout *l = w->layout())
        l->activate();
    const QMargins m = frameMargins(w);
    const WindowGeometry now = outerGeometry(w);
    const QSize outer = resizable ? QSize(g.width, g.height) : QSize(now.width, now.height);
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    const QRect f = fitOnScreen(QRect(QPoint(g.left, g.top), outer), w->minimumSize().grownBy(m), resizable, areas);
    return {f.left(), f.top(), resizable ? f.width() : g.width, resizable ? f.height() : g.height};
}

bool samePlace(const WindowGeometry &a, const WindowGeometry &b, bool resizable)
{
    return a.left == b.left && a.top == b.top && (!resizable || (a.width == b.width && a.height == b.height));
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
