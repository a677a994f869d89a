#include "ui/kit/keys.h"

#include "ui/kit/guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace movrek::ui {

QAction *addKey(QWidget *window, const QKeySequence &key, std::function<void()> handler)
{
    auto *a = new QAction(window);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    QObject::connect(a, &QAction::triggered, window,
                     [window, handler = std::move(handler)] { guarded(window, handler); });
    return a;
}

void setButtonKey(QAbstractButton *button, const QKeySequence &key)
{
    // Not the button's own shortcut: that would take the focus to the button
    // and press it only a moment later.
    addKey(button->window(), key, [button] { button->click(); });
    button->setToolTip(withKey(button->toolTip(), key));
}

QString withKey(const QString &hint, const QKeySequence &key)
{
    return hint + u"（"_s + key.toString(QKeySequence::NativeText) + u"）"_s;
}

} // namespace movrek::ui
