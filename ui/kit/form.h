#pragma once
// What every window of the program shares: its handlers (FormShow, FormActivate,
// FormClose) run under the guard, and its place on the screen is read from the
// settings file when it is created and written back when it is destroyed.

#include "core/settings/usersettings.h"
#include "ui/kit/guard.h"
#include "ui/kit/registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace movrek::ui {

// A menu item, and a button, whose command runs under the guard of `window`.
QAction *addCommand(QMenu *menu, QWidget *window, const QString &caption, std::function<void()> handler);
void onClick(QAbstractButton *button, QWidget *window, std::function<void()> handler);

// Shows a window in front of the others and makes it the active one.
void showInFront(QWidget *w);

// Whether a window manager has framed the window: Qt knows the frame around it.
// Without a window manager there is none: the outer rectangle is the window's own.
bool isFramed(const QWidget *w);

// Whether Qt's widget has taken in where the window system has the window and
// its frame (after a change, the window's events may still be on their way).
bool inStepWithScreen(const QWidget *w);

// Frame margins of a window: its own once it is framed; until then those last
// seen on a framed window of the same kind (fixed or resizable: window managers
// give resizable windows wider borders), or none.
QMargins frameMargins(const QWidget *w);

// The window's outer rectangle: left and top of its frame, and its outer size.
WindowGeometry outerGeometry(const QWidget *w);
// Places a window so that its outer rectangle is g (a fixed window keeps its
// size): before it is first shown, and once it is framed. (In between, on X11,
// a move would place the window itself, not its frame, at g.)
void applyOuterGeometry(QWidget *w, const WindowGeometry &g, bool resizable);

// Where an outer rectangle r is shown so that it is on a screen (a resizable
// one made as large as `minimum` first): r itself when the screens' available
// areas (each screen less its panels) hold it whole. Else it is moved onto the
// area that has the most of it (none has any: the nearest), and, when
// resizable, made smaller where it is larger than the area, down to `minimum`
// at most; what then still does not fit keeps its top-left corner, and with it
// the title bar, on the area.
QRect fitOnScreen(QRect r, const QSize &minimum, bool resizable, const QList<QRect> &areas);
// The place a window with the kept place g is shown at, on the screens there
// are now (fitOnScreen): a fixed window keeps its size, a resizable one is
// never smaller than its minimum.
WindowGeometry placeOnScreen(QWidget *w, const WindowGeometry &g, bool resizable);
// Whether two places are the same for the settings file: a fixed window's
// left and top, a resizable one's size as well.
bool samePlace(const WindowGeometry &a, const WindowGeometry &b, bool resizable);

// Tracks the program's active window, so that a window's FormActivate runs when
// it becomes active after another of the program's windows, not when the program
// comes back from another program.
bool becameActive(const QWidget *w);
// A hidden window is active no longer: its next activation counts.
void forgetActive(const QWidget *w);

template <class Base>
class FormOf : public Base {
public:
    explicit FormOf(Registry &forms, QWidget *parent = nullptr) : Base(parent), forms_(forms) {}

    Registry &forms() const { return forms_; }

    // A window is shown before the window manager has framed it. Its first
    // show places the frame at the stored left and top and gives the window
    // the stored outer size less the frames seen so far; once it is framed (it
    // is exposed, and Qt has taken in where the window manager put it) its
    // place and size are made exact, on every show. Geometry set in between
    // would, on X11, place the window itself rather than its frame. A kept
    // place that is not wholly on a screen is shown on the nearest one
    // (placeOnScreen).
    void setVisible(bool visible) override
    {
        if (visible && !shown_ && !section_.isEmpty() && !Base::testAttribute(Qt::WA_WState_Created)) {
            placedAt_ = placeOnScreen(this, kept_, resizable_);
            applyOuterGeometry(this, placedAt_, resizable_);
        }
        Base::setVisible(visible);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (placing_ == Placing::Shown && e->type() == QEvent::Expose && watched == Base::windowHandle()
            && Base::windowHandle()->isExposed()) {
            placing_ = Placing::Exposed;
            settlePlace();
        }
        return Base::eventFilter(watched, e);
    }

protected:
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose() {}

    // Creation: the designed place, then what the settings file holds for it.
    // The values are the window's outer rectangle; the window takes them as
    // they are until it is shown.
    void restorePlace(QStringView section, bool resizable, WindowGeometry designed)
    {
        section_ = section.toString();
        resizable_ = resizable;
        if (!resizable) {
            designed.width = Base::width();
            designed.height = Base::height();
        }
        kept_ = placedAt_ = readGeometry(IniFile(forms_.paths().settingsPath), section_, resizable_, designed);
        applyOuterGeometry(this, kept_, resizable_);
    }
    // Destruction: the place the user left the window at; a window that was
    // not moved since it was put on a screen keeps the place read.
    void savePlace()
    {
        if (section_.isEmpty())
            return;
        if (Base::isVisible())
            takeUsersPlace();
        IniFile ini(forms_.paths().settingsPath);
        writeGeometry(ini, section_, resizable_, kept_);
    }

    void showEvent(QShowEvent *e) override
    {
        Base::showEvent(e);
        if (!section_.isEmpty() && !e->spontaneous()) {
            placing_ = Placing::Shown;
            if (QWindow *handle = Base::windowHandle())
                handle->installEventFilter(this);
        }
        shown_ = true;
        if (!e->spontaneous())
            guarded(this, [this] { FormShow(); });
    }
    bool event(QEvent *e) override
    {
        const bool handled = Base::event(e);
        if (placing_ == Placing::Exposed && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            settlePlace();
        return handled;
    }
    void changeEvent(QEvent *e) override
    {
        Base::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && becameActive(this))
            guarded(this, [this] { FormActivate(); });
    }
    void hideEvent(QHideEvent *e) override
    {
        // Still framed: the window manager takes the frame away afterwards.
        takeUsersPlace();
        Base::hideEvent(e);
        if (!e->spontaneous())
            forgetActive(this);
    }
    void closeEvent(QCloseEvent *e) override
    {
        guarded(this, [this] { FormClose(); });
        e->accept();
    }

private:
    void settlePlace()
    {
        if (!inStepWithScreen(this))
            return;
        placing_ = Placing::No;
        // Now with the frame the window manager has given it.
        if (isFramed(this)) {
            placedAt_ = placeOnScreen(this, kept_, resizable_);
            applyOuterGeometry(this, placedAt_, resizable_);
        }
    }
    // A shown window that is no longer where it was put has been moved (or
    // sized) by the user: that is its place from now on. Until it has come to
    // rest on the screen the user cannot have moved it.
    void takeUsersPlace()
    {
        if (!shown_ || placing_ != Placing::No)
            return;
        const WindowGeometry now = outerGeometry(this);
        if (!samePlace(now, placedAt_, resizable_))
            kept_ = placedAt_ = now;
    }

    Registry &forms_;
    QString section_;
    bool resizable_ = false;
    bool shown_ = false;
    // Shown: waiting to be exposed; exposed: waiting for Qt to take in where
    // the window is (its window-system events come after the exposure).
    enum class Placing { No, Shown, Exposed } placing_ = Placing::No;
    WindowGeometry kept_;     // read at creation, then where the user put it
    WindowGeometry placedAt_; // where it was put on a screen for kept_
};

using Form = FormOf<QWidget>;

} // namespace movrek::ui
