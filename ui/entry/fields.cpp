// The checked fields of the entry forms and the Enter that moves on.

#include "ui/entry/fields.h"

#include "ui/kit/buttons.h"
#include "ui/kit/form.h"
#include "ui/kit/glyphs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

// Starts from the widget's own palette and changes two colours, so any others set on it stay. The
// normal colours come from the application's palette for this kind of widget, not from the widget,
// which may still be marked from the last call.
void markProblem(QWidget *w, const std::optional<QString> &problem, const QString &hint)
{
    QPalette p = w->palette();
    const QPalette plain = QApplication::palette(w);
    p.setColor(QPalette::Base, problem ? QColor(255, 224, 224) : plain.color(QPalette::Base));
    p.setColor(QPalette::Button, problem ? QColor(255, 224, 224) : plain.color(QPalette::Button));
    w->setPalette(p);
    w->setToolTip(problem ? *problem : hint);
}

QLabel *problemLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    l->setPalette(p);
    l->setWordWrap(true);
    return l;
}

// Only 閉じる is connected here. The caller connects bbSave, and decides when it is enabled.
EntryFoot addEntryFoot(QWidget *window, QVBoxLayout *layout, const QString &saveHint)
{
    EntryFoot f{problemLabel(window), nullptr, nullptr};
    layout->addWidget(f.laProblems);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    f.bbSave = bitmapButton(window, Glyph::Ok, u"保存(&S)"_s, saveHint);
    f.bbClose = bitmapButton(window, Glyph::Close, u"閉じる(&C)"_s, u"保存せずに閉じます"_s);
    buttons->addWidget(f.bbSave);
    buttons->addWidget(f.bbClose);
    layout->addLayout(buttons);
    f.laProblems->setObjectName(u"laProblems"_s);
    f.bbSave->setObjectName(u"bbSave"_s);
    f.bbClose->setObjectName(u"bbClose"_s);
    onClick(f.bbClose, window, [window] { window->close(); });
    return f;
}

// The check does not run yet: problem() is empty until the text changes or setProblemLabel(),
// setCheck() or recheck() is called.
CheckedEdit::CheckedEdit(QWidget *parent, QString hint, Check check)
    : QLineEdit(parent), check_(std::move(check)), hint_(std::move(hint))
{
    setToolTip(hint_);
    connect(this, &QLineEdit::textChanged, this, [this] { recheck(); });
}

void CheckedEdit::setProblemLabel(QLabel *l)
{
    problemLabel_ = l;
    recheck();
}

void CheckedEdit::setCheck(Check c)
{
    check_ = std::move(c);
    recheck();
}

void CheckedEdit::setFormProblem(std::optional<QString> p)
{
    // Lets a form call this in answer to checked(): without the early return, recheck() would emit
    // checked() again and the two would call each other without end.
    if (p == formProblem_)
        return;
    formProblem_ = std::move(p);
    recheck();
}

void CheckedEdit::recheck()
{
    // The field's own check goes first; the form's problem shows only when that one passes.
    std::optional<QString> p = check_ ? check_(text()) : std::nullopt;
    if (!p)
        p = formProblem_;
    problem_ = std::move(p);
    markProblem(this, problem_, hint_);
    if (problemLabel_)
        problemLabel_->setText(problem_.value_or(QString()));
    // Comes last, so that a listener asking problem() gets the new result. It is emitted even when
    // the result is the same as before.
    emit checked();
}

EnterMovesOn::EnterMovesOn(QObject *parent, std::function<bool(QWidget *)> first)
    : QObject(parent), first_(std::move(first))
{}

bool EnterMovesOn::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Enter on the numeric keypad carries KeypadModifier and is accepted; with Shift, Ctrl or Alt
    // the key goes on to the widget.
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    if (first_ && first_(w))
        return true;
    // The Tab is sent to the same widget, so the focus moves by the window's tab order. Returning
    // true keeps the Enter itself from the field, which would otherwise handle it as well.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}

} // namespace movrek::ui
