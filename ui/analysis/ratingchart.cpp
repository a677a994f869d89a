/*
 * Paints a fighter's ratings over time and answers tooltips for the days on the curve. setCurve
 * stores a shared, read-only curve and requests a repaint; a null curve leaves just the axes and
 * legend. layout derives the value range, the day range and the plot rectangle afresh from the
 * curve, font and widget size, and xOf and yOf map days and points into it. Painting and tooltip
 * lookup both use these functions, so they agree on where a point lies.
 */
#include "ui/analysis/ratingchart.h"

#include "core/ratings/days.h"
#include "core/views/details.h"
#include "ui/analysis/chartparts.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

constexpr int kGap = 4;
constexpr int kDot = 3;  // a point's radius
constexpr int kNear = 8; // how far across from a point its tooltip reaches

QColor gaugeColour(int progress)
{
    // ggColor returns both colours through its reference arguments; only the foreground is used
    // here.
    std::uint32_t fore = 0, back = 0;
    ggColor(progress, fore, back);
    return rgbColour(fore);
}

// The whole-history rating in the gauges' blue, Elo in their teal.
QColor wholeColour()
{
    return gaugeColour(100);
}
QColor eloColour()
{
    return gaugeColour(60);
}

// A day's colour: that of its result, or of the result most of its matches had.
Outcome dayResult(const FighterRatings &f, const FighterRatings::Point &p)
{
    // Draws add nothing, so one win beside three draws gives 1 and counts as a win, while one win
    // and one loss cancel to 0, a draw.
    int score = 0;
    for (const std::size_t g : p.games) {
        const Outcome o = f.games()[g].result;
        score += o == Outcome::Win ? 1 : o == Outcome::Loss ? -1 : 0;
    }
    return score > 0 ? Outcome::Win : score < 0 ? Outcome::Loss : Outcome::Draw;
}

} // namespace

TRatingChart::TRatingChart(QWidget *parent) : QWidget(parent)
{
    paintOnWhite(this);
    setMouseTracking(true);
}

void TRatingChart::setCurve(std::shared_ptr<const FighterRatings> curve)
{
    curve_ = std::move(curve);
    update();
}

TRatingChart::Layout TRatingChart::layout() const
{
    Layout l;
    // Without points the axis runs from 1500 to 1501, because top is kept at least one step above
    // bottom.
    double lo = 1500, hi = 1500;
    if (curve_ && !curve_->points().empty()) {
        lo = hi = curve_->points().front().rating;
        for (const FighterRatings::Point &p : curve_->points()) {
            lo = std::min({lo, p.rating - p.deviation, p.elo});
            hi = std::max({hi, p.rating + p.deviation, p.elo});
        }
        // The points must be in day order, as the ends of the list supply the first and last day.
        l.first = curve_->points().front().day;
        l.last = curve_->points().back().day;
    }
    // xOf divides by last - first, which must not be zero. Widening a single day by one on each
    // side gives a span of 2 with the day at its half.
    if (l.last <= l.first) {
        // One day: in the middle.
        l.first -= 1;
        l.last += 1;
    }
    l.step = niceStep(std::max(1, static_cast<int>(std::ceil(hi - lo))));
    // Both ends are rounded outwards to whole steps. For values from 1430 to 1610 the range of 180
    // gives a step of 50, and the axis runs from 1400 to 1650.
    l.bottom = static_cast<int>(std::floor(lo / l.step)) * l.step;
    l.top = std::max(l.bottom + l.step, static_cast<int>(std::ceil(hi / l.step)) * l.step);
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QString::number(l.top)) + 2 * kGap;
    const int legend = fm.height() + kGap;
    // The extra kDot on each side leaves room for points drawn on the border, and the lower limit
    // of 1 keeps the rectangle from being empty in a tiny widget.
    l.plot = QRect(left + kDot, legend + kGap + kDot, std::max(1, width() - left - 2 * kGap - 2 * kDot),
                   std::max(1, height() - legend - 2 * kGap - fm.height() - kGap - 2 * kDot));
    return l;
}

int TRatingChart::xOf(const Layout &l, std::int32_t day) const
{
    return l.plot.left()
           + static_cast<int>(std::lround(double(day - l.first) * (l.plot.width() - 1) / double(l.last - l.first)));
}

int TRatingChart::yOf(const Layout &l, double points) const
{
    // Pixel rows grow downwards, so the height is subtracted: on an axis from 1400 to 1650 in a
    // plot 251 pixels high, 1500 lies 100 pixels above the bottom.
    return l.plot.bottom()
           - static_cast<int>(std::lround((points - l.bottom) * (l.plot.height() - 1) / double(l.top - l.bottom)));
}

QPoint TRatingChart::pointAt(std::size_t p) const
{
    const Layout l = layout();
    const FighterRatings::Point &pt = curve_->points()[p];
    return {xOf(l, pt.day), yOf(l, pt.rating)};
}

QPoint TRatingChart::eloAt(std::size_t p) const
{
    const Layout l = layout();
    const FighterRatings::Point &pt = curve_->points()[p];
    return {xOf(l, pt.day), yOf(l, pt.elo)};
}

std::optional<std::size_t> TRatingChart::pointNear(QPoint pos) const
{
    if (!curve_ || curve_->points().empty())
        return std::nullopt;
    const Layout l = layout();
    std::optional<std::size_t> best;
    // Starting one above kNear lets a distance of exactly 8 pass and rejects 9. Only the
    // horizontal distance counts, and on a tie the earlier point stays.
    int bestDistance = kNear + 1;
    for (std::size_t p = 0; p < curve_->points().size(); ++p) {
        const int d = std::abs(xOf(l, curve_->points()[p].day) - pos.x());
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

bool TRatingChart::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(e);
        // A found point implies that curve_ is set, so it can be dereferenced here.
        if (const std::optional<std::size_t> p = pointNear(help->pos()))
            QToolTip::showText(help->globalPos(), curve_->pointText(*p), this);
        else if (!toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), toolTip(), this);
        else
            QToolTip::hideText();
        // Handled here, so QWidget does not show its own tooltip as well.
        return true;
    }
    return QWidget::event(e);
}

void TRatingChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const QFontMetrics fm(font());
    p.setFont(font());

    // The axis: a line and the points at every step.
    for (int v = l.bottom; v <= l.top; v += l.step) {
        const int y = yOf(l, v);
        p.setPen(v == l.bottom ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(l.plot.left(), y, l.plot.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - fm.height() / 2, l.plot.left() - kGap - kDot, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    p.drawLine(l.plot.left(), l.plot.top(), l.plot.left(), l.plot.bottom());

    // The years below: a tick at each 1 January, labelled as room allows.
    const int firstYear = dateOfDay(l.first).year();
    const int lastYear = dateOfDay(l.last).year();
    const int label = fm.horizontalAdvance(u"0000"_s) + 2 * kGap;
    const double perYear = 365.25 * (l.plot.width() - 1) / double(l.last - l.first);
    // Labels are thinned out when the years lie close together: with a label 32 pixels wide and 10
    // pixels per year, 3.2 rounds up to 4, and only years divisible by 4 are labelled.
    const int every = std::max(1, static_cast<int>(std::ceil(label / std::max(perYear, 1.0))));
    // 1 January of the first year cannot lie right of the plot's left edge, so the ticks begin a
    // year later.
    for (int year = firstYear + 1; year <= lastYear; ++year) {
        const int x = xOf(l, dayOfDate(QDate(year, 1, 1)));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(x, l.plot.top(), x, l.plot.bottom());
        if (year % every == 0) {
            p.setPen(Qt::black);
            p.drawText(QRect(x - label / 2, l.plot.bottom() + kDot + kGap, label, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(year));
        }
    }
    // The loop above drew nothing in this case, so the single year is written in the middle.
    if (firstYear == lastYear) {
        p.setPen(Qt::black);
        p.drawText(QRect(l.plot.left(), l.plot.bottom() + kDot + kGap, l.plot.width(), fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(firstYear));
    }

    if (curve_ && !curve_->points().empty()) {
        const std::vector<FighterRatings::Point> &pts = curve_->points();
        // The ± band, the whole-history line over it, then Elo.
        QPainterPath band;
        // The outline runs forward along the upper edge and then back along the lower one, so that
        // closing it encloses the band.
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const QPointF at(xOf(l, pts[i].day), yOf(l, pts[i].rating + pts[i].deviation));
            i == 0 ? band.moveTo(at) : band.lineTo(at);
        }
        for (std::size_t i = pts.size(); i-- > 0;)
            band.lineTo(QPointF(xOf(l, pts[i].day), yOf(l, pts[i].rating - pts[i].deviation)));
        band.closeSubpath();
        QColor light = wholeColour();
        light.setAlpha(48);
        p.fillPath(band, light);
        QPolygon whole, elo;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            whole << QPoint(xOf(l, pts[i].day), yOf(l, pts[i].rating));
            elo << QPoint(xOf(l, pts[i].day), yOf(l, pts[i].elo));
        }
        // Elo is drawn first, so the thicker whole-history line covers it where they cross; the
        // dots come last and lie on top.
        p.setPen(QPen(eloColour(), 1.5));
        p.drawPolyline(elo);
        p.setPen(QPen(wholeColour(), 2));
        p.drawPolyline(whole);
        p.setPen(QColor(0x40, 0x40, 0x40));
        for (std::size_t i = 0; i < pts.size(); ++i) {
            p.setBrush(colourOf(dayResult(*curve_, pts[i])));
            p.drawEllipse(whole[static_cast<int>(i)], kDot, kDot);
        }
        p.setBrush(Qt::NoBrush);
    }

    // The legend, at the top right.
    int x = width() - kGap;
    const int y = kGap + fm.height() / 2;
    // Entries are placed from right to left, so Elo ends up rightmost. Each moves x left by its
    // word, by 21 for an 18 pixel sample and its gap, and by 8 before the next entry.
    for (const auto &[colour, word, isBand] :
         {std::tuple{eloColour(), u"Elo"_s, false}, std::tuple{wholeColour(), u"全履歴 ±"_s, true}}) {
        x -= fm.horizontalAdvance(word);
        p.setPen(Qt::black);
        p.drawText(QPoint(x, kGap + fm.ascent()), word);
        x -= 18 + 3;
        if (isBand) {
            QColor light = colour;
            light.setAlpha(48);
            p.fillRect(QRect(x, y - 4, 18, 9), light);
        }
        p.setPen(QPen(colour, 2));
        p.drawLine(x, y, x + 18, y);
        x -= 2 * kGap;
    }
}

} // namespace movrek::ui
