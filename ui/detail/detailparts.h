#pragma once
// The pieces the three detail windows are made of.

#include "ui/kit/form.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string_view>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace movrek::ui::detailparts {

// The face every detail window is drawn in.
extern const QString kFormFace;

// A fixed-size top-level window with a close box and no minimise or maximise
// box; its client area is w x h and its font kFormFace at fontPx pixels.
void setupDetailWindow(QWidget *w, const QString &caption, int clientW, int clientH, int fontPx);

// A one-line label at its place; a text wider than the label ends in "…" and
// shows whole as the tooltip.
QLabel *fixedLabel(QWidget *parent, const QString &text, QRect r, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
// Read-only, out of the tab order, in the button-face colour; a text wider
// than the box shows whole as the tooltip.
QLineEdit *readOnlyEdit(QWidget *parent, QRect r);

// Two labels on one line from x0 to x1, the second designed to start at mid,
// gap pixels after the first.
// Where one text is longer than its half and the other leaves room, the
// second label moves (left or right) so that both texts show whole; where
// the line is too short for both, the one that fits its half keeps it and the
// other has all the rest, and only that one is cut.
void shareLine(QLabel *first, QLabel *second, int x0, int mid, int x1, int gap);
// 記: opens the review notes of the record shown; Tab reaches it, Alt+K
// presses it.
QToolButton *reviewButton(QWidget *parent, QRect r);

void setBoxColors(QLineEdit *e, const QColor &back, const QColor &text);
void setBackground(QWidget *w, const QColor &back);
// Shift-JIS text into the controls; an edit box shows its text from the start.
void setSjisText(QLabel *l, std::string_view sjis);
void setSjisText(QLineEdit *e, std::string_view sjis);

using movrek::ui::showInFront;

} // namespace movrek::ui::detailparts
