#pragma once
// The pieces the three detail windows are made of.

#include "app/platform/form.h"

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

QLabel *fixedLabel(QWidget *parent, const QString &text, QRect r, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
// Read-only, out of the tab order, in the button-face colour.
QLineEdit *readOnlyEdit(QWidget *parent, QRect r);
// 記: opens the review notes of the record shown.
QToolButton *reviewButton(QWidget *parent, QRect r);

void setBoxColors(QLineEdit *e, const QColor &back, const QColor &text);
void setBackground(QWidget *w, const QColor &back);
// Shift-JIS text into the controls; an edit box shows its text from the start.
void setSjisText(QLabel *l, std::string_view sjis);
void setSjisText(QLineEdit *e, std::string_view sjis);

using movrek::ui::showInFront;

} // namespace movrek::ui::detailparts
