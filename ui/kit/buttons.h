#pragma once
// The program's buttons, all made here.
//
// A bitmap button is a push button with a caption (its accelerator after "&"),
// a hint and, mostly, a glyph. It takes the focus by Tab and by a click, and
// Enter on it runs it as Space does, in every window: Qt's push buttons take
// Enter only inside dialogs, and a keyboard user expects the focused button to
// run. It is never a dialog's automatic default button.
//
// A speed button is a small button with a glyph or a one-character caption.
// Tab reaches it and Enter runs it, as a bitmap button; a click leaves the
// focus where it was, so the keyboard stays where the user was.

#include "ui/kit/glyphs.h"

#include <QPushButton>
#include <QRect>
#include <QString>
#include <QToolButton>

#include <optional>

namespace movrek::ui {

QPushButton *bitmapButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint = {});
// The same, at its designed place in its parent.
QPushButton *bitmapButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint,
                          QRect r);

QToolButton *speedButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint);
QToolButton *speedButton(QWidget *parent, std::optional<Glyph> g, const QString &caption, const QString &hint, QRect r);

} // namespace movrek::ui
