#include "ui/kit/centre.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace movrek::ui {

namespace {

QMargins framed(const QWidget *w)
{
    const QWindow *h = w->windowHandle();
    return h && w->isVisible() ? h->frameMargins() : QMargins();
}

// The last frame seen around a window of the program.
QMargins &lastFrame()
{
    static QMargins m;
    return m;
}

// The frame the window manager puts around w: its own while it is on screen;
// else the frame of another of the program's windows on screen (they are
// framed alike); else the last frame seen; else none.
QMargins expectedFrame(const QWidget *w)
{
    QMargins m = framed(w);
    if (m.isNull()) {
        for (const QWidget *t : QApplication::topLevelWidgets()) {
            if (t == w || t->windowType() == Qt::Popup || t->windowType() == Qt::ToolTip)
                continue;
            m = framed(t);
            if (!m.isNull())
                break;
        }
    }
    if (m.isNull())
        return lastFrame();
    lastFrame() = m;
    return m;
}

void place(QWidget *w, const QMargins &m)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = w->size().grownBy(m);
    // Larger than the screen: from its top left, the title bar on the screen.
    const QPoint frame(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                       area.top() + std::max(0, (area.height() - outer.height()) / 2));
    // The inner rectangle is set, never the frame's position: Qt would add the
    // frame to that a second time once the window had been on screen.
    w->setGeometry(QRect(frame + QPoint(m.left(), m.top()), w->size()));
}

// Re-centres the window once the window manager has framed it, when the frame
// differs from the one it was centred for.
class Recentre : public QObject {
public:
    explicit Recentre(QWidget *w) : QObject(w) {}
    QMargins assumed;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The frame comes a moment after the window is shown, before it is
        // first painted or made active.
        const QEvent::Type t = e->type();
        if (t == QEvent::Paint || t == QEvent::ActivationChange || t == QEvent::Move || t == QEvent::Resize) {
            auto *w = static_cast<QWidget *>(watched);
            const QMargins real = framed(w);
            if (!real.isNull() && real != assumed) {
                assumed = real;
                lastFrame() = real;
                // Not inside the window system's own move: afterwards.
                QMetaObject::invokeMethod(
                    this, [w, real] { place(w, real); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void centreOnScreen(QWidget *w)
{
    // One watch per window, found again by its name.
    const QString name = QStringLiteral("movrek-recentre");
    auto *watch = static_cast<Recentre *>(w->findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    if (!watch) {
        watch = new Recentre(w);
        watch->setObjectName(name);
        w->installEventFilter(watch);
    }
    watch->assumed = expectedFrame(w);
    place(w, watch->assumed);
}

} // namespace movrek::ui
