/*
 * Paints the button pictures in code and builds the program icon from embedded images. glyph() has
 * draw() paint one picture at three pixel sizes and gathers the results in a QIcon, from which Qt
 * picks by the size asked for. Shapes are laid out on a 16 by 16 grid that the painter scales, so
 * one set of coordinates serves all three sizes. Nothing is cached: each call to glyph() paints
 * afresh, and a QGuiApplication must exist by then, as for any QPixmap.
 */
#include "ui/kit/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace movrek::ui {

namespace {

QPixmap draw(Glyph g, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates and pen widths count in sixteenths of the picture: at 24 pixels
    // the factor is 1.5 and the 1.2 pen comes out 1.8 pixels wide. Half coordinates centre a
    // stroke inside a pixel at size 16.
    p.scale(size / 16.0, size / 16.0);
    const QColor ink(0x30, 0x30, 0x40);
    QPen pen(ink, 1.2);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // There is no default case: a Glyph value without a case here would leave the pixmap fully
    // transparent.
    switch (g) {
    case Glyph::AllMatches: // a list of results
        p.setBrush(QColor(0xFF, 0xFF, 0xF0));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        // The lines fall at y 4.5, 7.2, 9.9 and 12.6, inside the sheet that ends at 14.5; even
        // ones are blue, odd ones red.
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(i % 2 ? QColor(0xC0, 0x30, 0x30) : QColor(0x20, 0x60, 0xB0), 1.4));
            p.drawLine(QPointF(4.5, 4.5 + i * 2.7), QPointF(11.5, 4.5 + i * 2.7));
        }
        break;
    case Glyph::Fighter: // a head and shoulders
        p.setBrush(QColor(0xF2, 0xC0, 0x90));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.setBrush(QColor(0x30, 0x60, 0xC0));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
        break;
    case Glyph::Event: { // a trophy
        p.setBrush(QColor(0xE8, 0xB8, 0x20));
        QPainterPath cup;
        cup.moveTo(3.5, 2);
        cup.lineTo(12.5, 2);
        cup.quadTo(12.5, 9, 8, 9.5);
        cup.quadTo(3.5, 9, 3.5, 2);
        p.drawPath(cup);
        p.drawRect(QRectF(7, 9.5, 2, 2.5));
        p.drawRect(QRectF(4.5, 12, 7, 2.5));
        break;
    }
    case Glyph::Exit: // a door with an arrow
    case Glyph::Close:
        p.setBrush(QColor(0xB0, 0x80, 0x50));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.8));
        p.drawLine(QPointF(7.5, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        break;
    case Glyph::Help:
    case Glyph::About: {
        p.setBrush(g == Glyph::Help ? QColor(0x30, 0x80, 0xD0) : QColor(0x30, 0xA0, 0x60));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f;
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        // The circle above takes its dark outline from the pen set at the top, so the pen may turn
        // white only after it is drawn.
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter,
                   g == Glyph::Help ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    case Glyph::Ok:
    case Glyph::Go:
        p.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.2));
        p.drawLine(QPointF(2.5, 8.5), QPointF(6.5, 12.5));
        p.drawLine(QPointF(6.5, 12.5), QPointF(13.5, 3.5));
        break;
    case Glyph::Cancel:
    case Glyph::Delete:
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.2));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Glyph::New: // a sheet with a folded corner
    case Glyph::Note:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF(
            {QPointF(3.5, 1.5), QPointF(10, 1.5), QPointF(12.5, 4), QPointF(12.5, 14.5), QPointF(3.5, 14.5)}));
        p.drawLine(QPointF(5.5, 7), QPointF(10.5, 7));
        p.drawLine(QPointF(5.5, 10), QPointF(10.5, 10));
        break;
    case Glyph::Back:
    case Glyph::Next: {
        p.setBrush(QColor(0x30, 0x60, 0xC0));
        p.setPen(Qt::NoPen);
        // The two triangles mirror each other about x = 8: 11 becomes 5, and 4 becomes 12.
        QPolygonF tri = g == Glyph::Back ? QPolygonF({QPointF(11, 3), QPointF(11, 13), QPointF(4, 8)})
                                         : QPolygonF({QPointF(5, 3), QPointF(5, 13), QPointF(12, 8)});
        p.drawPolygon(tri);
        break;
    }
    case Glyph::Match: // two crossed gloves, simply: two circles
        p.setBrush(QColor(0xD0, 0x30, 0x30));
        p.drawEllipse(QRectF(1.5, 4, 7, 7));
        p.setBrush(QColor(0x30, 0x50, 0xC0));
        p.drawEllipse(QRectF(7.5, 4, 7, 7));
        break;
    case Glyph::Chart: // three bars on a base line
        p.setBrush(QColor(0x20, 0x40, 0xE0));
        // The bars share one foot at y 13.5 (7.5 + 6, 3.5 + 10, 9.5 + 4); a new height needs a
        // matching top.
        p.drawRect(QRectF(2.5, 7.5, 3, 6));
        p.setBrush(QColor(0xE0, 0x30, 0x30));
        p.drawRect(QRectF(6.5, 3.5, 3, 10));
        p.setBrush(QColor(0xF0, 0xD0, 0x20));
        p.drawRect(QRectF(10.5, 9.5, 3, 4));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        break;
    }
    return pm;
}

} // namespace

QIcon glyph(Glyph g)
{
    QIcon icon;
    for (const int size : {16, 24, 32})
        icon.addPixmap(draw(g, size));
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/movrek-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace movrek::ui
