#pragma once
// What every window of the program shares: its handlers (FormShow, FormActivate,
// FormClose) run under the guard, and its place on the screen is read from the
// settings file when it is created and written back when it is destroyed.

#include "app/forms.h"
#include "app/platform/guard.h"
#include "settings/usersettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include <functional>

namespace movrek::ui {

// A menu item, and a button, whose command runs under the guard of `window`.
QAction *addCommand(QMenu *menu, QWidget *window, const QString &caption, std::function<void()> handler);
void onClick(QAbstractButton *button, QWidget *window, std::function<void()> handler);

// Shows a window in front of the others and makes it the active one.
void showInFront(QWidget *w);

// Frame margins of a window: known once a window manager has framed one of the
// program's windows; until then the last ones seen (or none).
QMargins frameMargins(const QWidget *w);

// The window's outer rectangle: left and top of its frame, and its outer size.
WindowGeometry outerGeometry(const QWidget *w);
// Places a window so that its outer rectangle is g (a fixed window keeps its size).
void applyOuterGeometry(QWidget *w, const WindowGeometry &g, bool resizable);

// Tracks the program's active window, so that a window's FormActivate runs when
// it becomes active after another of the program's windows, not when the program
// comes back from another program.
bool becameActive(const QWidget *w);
// A hidden window is active no longer: its next activation counts.
void forgetActive(const QWidget *w);

template <class Base>
class FormOf : public Base {
public:
    explicit FormOf(Forms &forms, QWidget *parent = nullptr) : Base(parent), forms_(forms) {}

    Forms &forms() const { return forms_; }

protected:
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose() {}

    // Creation: the designed place, then what the settings file holds for it.
    void restorePlace(QStringView section, bool resizable, WindowGeometry designed)
    {
        section_ = section.toString();
        resizable_ = resizable;
        if (!resizable) {
            designed.width = Base::width();
            designed.height = Base::height();
        }
        place_ = designed;
        place_ = readGeometry(IniFile(forms_.paths().settingsPath), section_, resizable_, designed);
        applyOuterGeometry(this, place_, resizable_);
    }
    // Destruction: the current place (or, never shown, the one read).
    void savePlace() const
    {
        if (section_.isEmpty())
            return;
        IniFile ini(forms_.paths().settingsPath);
        writeGeometry(ini, section_, resizable_, shown_ ? outerGeometry(this) : place_);
    }

    void showEvent(QShowEvent *e) override
    {
        Base::showEvent(e);
        if (!shown_ && !section_.isEmpty())
            applyOuterGeometry(this, place_, resizable_);
        shown_ = true;
        if (!e->spontaneous())
            guarded(this, [this] { FormShow(); });
    }
    void changeEvent(QEvent *e) override
    {
        Base::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && becameActive(this))
            guarded(this, [this] { FormActivate(); });
    }
    void hideEvent(QHideEvent *e) override
    {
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
    Forms &forms_;
    QString section_;
    bool resizable_ = false;
    bool shown_ = false;
    WindowGeometry place_;
};

using Form = FormOf<QWidget>;

} // namespace movrek::ui
