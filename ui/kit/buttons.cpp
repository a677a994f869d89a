/*
 * Makes push buttons and tool buttons with their focus rules already set, so callers only pass
 * texts, an optional glyph and perhaps a place. Push buttons are of a private subclass that turns
 * Enter into a click.
 */
#include "kit/buttons.h"

#include <QKeyEvent>

namespace movrek::ui {

namespace {

class BitmapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so it is masked out before the test for
        // no modifiers; Shift+Enter still goes to the base class.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            // A held key repeats; only the first press clicks, and the repeats are still accepted
            // so they don't travel to the parent.
            if (!e->isAutoRepeat())
                click();
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

} // namespace

QPushButton *bitmapButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint)
{
    auto *b = new BitmapButton(caption, parent);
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
    auto *b = new QToolButton(parent);
    if (g) {
        b->setIcon(glyph(*g));
        b->setIconSize(QSize(16, 16));
    }
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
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
