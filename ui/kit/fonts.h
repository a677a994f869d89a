#pragma once
// Fonts. The settings keep the Windows face names ("ＭＳ Ｐゴシック",
// "ＭＳ ゴシック"); on screen they are drawn with an installed Japanese font.

#include <QFont>
#include <QString>

class QWidget;

namespace movrek::ui {

// Maps the stored face names onto the installed Japanese fonts. Run once, after
// the application object exists.
void installFontSubstitutions();

// The pixel height of a font of p points at d dots per inch: p x d / 72, rounded.
int pixelsFromPoints(int points, double dpi);

// The logical dots per inch of the screen the widget is on (the primary screen
// without one).
double screenDpi(const QWidget *w = nullptr);

// A font given by face name and pixel height, as the forms are designed.
QFont pixelFont(const QString &face, int pixels, bool bold = false);
// A font given by face name and size in points (the settings' fonts), with its
// pixel height by the rule above.
QFont pointFont(const QString &face, int points, const QWidget *on = nullptr);

} // namespace movrek::ui
