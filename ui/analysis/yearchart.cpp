/*
 * Paints yearly tallies as stacked bars with QPainter. layout works out the axis and the plot
 * afresh from the years, the font and the widget's size, and nothing of it is stored. segment
 * turns one part of a bar into a rectangle, and paintEvent fills those same rectangles, so what
 * segment reports is what is on the screen.
 */
#include "ui/analysis/yearchart.h"

#include "ui/analysis/chartparts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

// From the bottom up.
constexpr Outcome kStack[] = {Outcome::Win, Outcome::Draw, Outcome::Loss};

// Whatever is neither a win nor a loss is counted as a draw.
int countOf(const Tally &t, Outcome o)
{
    return o == Outcome::Win ? t.wins : o == Outcome::Loss ? t.losses : t.draws;
}

constexpr int kGap = 4;

} // namespace

TYearChart::TYearChart(QWidget *parent) : QWidget(parent)
{
    paintOnWhite(this);
}

void TYearChart::setYears(std::vector<YearRow> years)
{
    years_ = std::move(years);
    update();
}

TYearChart::Layout TYearChart::layout() const
{
    Layout l;
    // Starting at 1 keeps the top of the axis above 0 without any matches; segment and paintEvent
    // divide by it.
    int most = 1;
    for (const YearRow &y : years_)
        most = std::max(most, y.tally.matches);
    l.step = niceStep(most);
    // Rounds up to a whole step: with a step of 5, 23 matches give 25, and 25 stay 25.
    l.top = (most + l.step - 1) / l.step * l.step;
    const QFontMetrics fm(font());
    // The top is the largest number on the axis, so its width is room enough for the other labels.
    const int left = fm.horizontalAdvance(QString::number(l.top)) + 2 * kGap;
    const int legend = fm.height() + kGap;
    // The plot gets what the legend, the year labels and the gaps leave, and at least one pixel
    // each way in a tiny widget.
    l.plot = QRect(left, legend + kGap, std::max(1, width() - left - 2 * kGap),
                   std::max(1, height() - legend - 2 * kGap - fm.height() - kGap));
    l.slot = years_.empty() ? 0 : double(l.plot.width()) / double(years_.size());
    // The bar takes 70% of its slot, between 2 and 48 pixels: a slot of 50 gives 35, one of 100
    // gives 48.
    l.bar = std::max(2, std::min(48, static_cast<int>(l.slot * 0.7)));
    return l;
}

int TYearChart::axisTop() const
{
    return layout().top;
}

QRect TYearChart::segment(int bar, Outcome part) const
{
    // A bar number out of range gives an empty rectangle.
    if (bar < 0 || bar >= static_cast<int>(years_.size()))
        return {};
    const Layout l = layout();
    const Tally &t = years_[static_cast<std::size_t>(bar)].tally;
    // Each part ends where the sum of the parts below it ends, so that rounding
    // leaves no gap between them.
    const auto yOf = [&](int count) {
        // QRect's bottom() is the last row inside the rectangle, so one more is the line of count
        // 0; a count equal to the top lands on the plot's top row.
        return l.plot.bottom() + 1 - static_cast<int>(std::lround(double(count) * l.plot.height() / l.top));
    };
    // With 3 wins and 1 draw, a plot 100 high and an axis up to 10, the draw runs from 30 to 40
    // pixels above the base line.
    int below = 0;
    for (const Outcome o : kStack) {
        const int c = countOf(t, o);
        if (o == part) {
            if (c == 0)
                return {};
            // Reckoned from the fractional slot for every bar, so that rounding does not add up
            // towards the right.
            const int x = l.plot.left() + static_cast<int>(l.slot * bar + (l.slot - l.bar) / 2);
            const int top = yOf(below + c);
            return QRect(x, top, l.bar, yOf(below) - top);
        }
        below += c;
    }
    return {};
}

void TYearChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout l = layout();
    const QFontMetrics fm(font());
    p.setFont(font());

    // The axis: a line and a tick with its count at every step.
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // Starts at the first step, since the black axis line is drawn at 0.
    for (int v = l.step; v <= l.top; v += l.step) {
        const int y = l.plot.bottom() + 1 - v * l.plot.height() / l.top;
        p.drawLine(l.plot.left(), y, l.plot.right(), y);
    }
    p.setPen(Qt::black);
    p.drawLine(l.plot.bottomLeft() + QPoint(0, 1), l.plot.bottomRight() + QPoint(0, 1));
    p.drawLine(l.plot.topLeft(), l.plot.bottomLeft());
    for (int v = 0; v <= l.top; v += l.step) {
        const int y = l.plot.bottom() + 1 - v * l.plot.height() / l.top;
        p.drawText(QRect(0, y - fm.height() / 2, l.plot.left() - kGap, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v));
    }

    // The bars, and below them the years, as many as have room.
    const int label = fm.horizontalAdvance(u"0000"_s) + kGap;
    // If a label needs 32 pixels and a slot has 10, every fourth year is written: the first, the
    // fifth and so on. Without years the slot is 0 and must not divide.
    const int every = l.slot > 0 ? std::max(1, static_cast<int>(std::ceil(label / l.slot))) : 1;
    for (int i = 0; i < static_cast<int>(years_.size()); ++i) {
        for (const Outcome o : kStack) {
            const QRect r = segment(i, o);
            // Empty for a count of 0, and also for a part so small that it rounds to no height.
            if (r.isEmpty())
                continue;
            p.fillRect(r, colourOf(o));
            p.setPen(QColor(0x40, 0x40, 0x40));
            // drawRect with a one-pixel pen reaches one pixel further right and down than the
            // rectangle; the adjustment keeps the outline on the filled area.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (i % every == 0) {
            const int centre = l.plot.left() + static_cast<int>(l.slot * (i + 0.5));
            p.setPen(Qt::black);
            p.drawText(QRect(centre - label, l.plot.bottom() + kGap, 2 * label, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(years_[static_cast<std::size_t>(i)].year));
        }
    }

    // The legend, at the top right.
    int x = width() - kGap;
    const int box = fm.ascent() - 2;
    // Laid out from the right edge leftwards, so the list is in reverse: it reads 勝, 敗, 分 on the
    // screen.
    for (const auto &[o, word] :
         {std::pair{Outcome::Draw, u"分"_s}, std::pair{Outcome::Loss, u"敗"_s}, std::pair{Outcome::Win, u"勝"_s}}) {
        x -= fm.horizontalAdvance(word);
        p.setPen(Qt::black);
        p.drawText(QPoint(x, kGap + fm.ascent()), word);
        x -= box + 3;
        const QRect r(x, kGap + (fm.height() - box) / 2, box, box);
        p.fillRect(r, colourOf(o));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        x -= 2 * kGap;
    }
}

} // namespace movrek::ui
