/*
 * Builds push buttons and tool buttons from a local subclass that turns a plain Enter into a
 * click. The versions taking a rectangle call the ones without it and then set the geometry, so
 * captions, hints and focus rules are set in one place. A parent, when given, owns the button and
 * deletes it.
 */
#include "ui/kit/buttons.h"

#include <QKeyEvent>

namespace movrek::ui {

namespace {

// Enter on the focused button runs it, as Space does.
template <class Button>
class EnterRuns : public Button {
public:
    using Button::Button;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that flag is masked out. With Ctrl,
        // Shift or Alt held, the key goes to the base class.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            // A held key clicks once: its repeats are accepted without a click, so they reach
            // neither the base class nor the parent.
            if (!e->isAutoRepeat())
                this->click();
            e->accept();
            return;
        }
        Button::keyPressEvent(e);
    }
};

} // namespace

QPushButton *bitmapButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint)
{
    auto *b = new EnterRuns<QPushButton>(caption, parent);
    if (g)
        b->setIcon(glyph(*g));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::StrongFocus);
    // Enter runs the button that has the focus, not a default one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QPushButton *bitmapButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint, QRect r)
{
    QPushButton *b = bitmapButton(parent, g, caption, hint);
    b->setGeometry(r);
    return b;
}

QToolButton *speedButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint)
{
    auto *b = new EnterRuns<QToolButton>(parent);
    if (g) {
        b->setIcon(glyph(*g));
        b->setIconSize(QSize(16, 16));
    }
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(false);
    return b;
}

QToolButton *speedButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint, QRect r)
{
    QToolButton *b = speedButton(parent, g, caption, hint);
    b->setGeometry(r);
    return b;
}

} // namespace movrek::ui
