/*
 * Gives the stored Japanese face names substitute families and makes fonts sized in pixels.
 * pointFont() converts points with the screen's vertical dots per inch and hands the result to
 * pixelFont(), which sets up every font made here.
 */
#include "ui/kit/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace movrek::ui {

void installFontSubstitutions()
{
    // Proportional and fixed-pitch faces, most wanted first; whatever is
    // installed of them serves.
    const QStringList proportional = {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAexGothic"_s,
                                      u"VL PGothic"_s, u"TakaoPGothic"_s,     u"IPAGothic"_s};
    // Proportional faces close the list, so Japanese text still has a candidate when no
    // fixed-pitch face is installed, though its columns may then not line up.
    const QStringList fixed = {u"IPAGothic"_s,  u"Noto Sans Mono CJK JP"_s, u"VL Gothic"_s, u"TakaoGothic"_s,
                               u"IPAPGothic"_s, u"Noto Sans CJK JP"_s};
    const QStringList mincho = {u"IPAPMincho"_s, u"IPAMincho"_s, u"Noto Serif CJK JP"_s, u"IPAPGothic"_s,
                                u"Noto Sans CJK JP"_s};
    QFont::insertSubstitutions(u"ＭＳ Ｐゴシック"_s, proportional);
    QFont::insertSubstitutions(u"MS PGothic"_s, proportional);
    QFont::insertSubstitutions(u"ＭＳ ゴシック"_s, fixed);
    QFont::insertSubstitutions(u"MS Gothic"_s, fixed);
    QFont::insertSubstitutions(u"ＭＳ Ｐ明朝"_s, mincho);
    QFont::insertSubstitutions(u"ＭＳ 明朝"_s, mincho);
}

int pixelsFromPoints(int points, double dpi)
{
    // 9 points at 96 dots per inch give 12 pixels; 10 points give 13.33, rounded to 13.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

double screenDpi(const QWidget *w)
{
    const QScreen *screen = w ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QFont pixelFont(const QString &face, int pixels, bool bold)
{
    QFont f(face);
    // Qt rejects a pixel size of zero or less, so such values become 1.
    f.setPixelSize(std::max(1, pixels));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont pointFont(const QString &face, int points, const QWidget *on)
{
    return pixelFont(face, pixelsFromPoints(points, screenDpi(on)));
}

} // namespace movrek::ui
