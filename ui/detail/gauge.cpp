/*
 * Draws a horizontal bar from a percentage and two colours: the setters store a value and call
 * update(), and paintEvent later paints from what is stored.
 */
#include "ui/detail/gauge.h"

#include <QPainter>

#include <algorithm>

namespace movrek::ui {

namespace {
constexpr int kFrame = 1;

QColor fromRgb(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}
} // namespace

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    // paintEvent covers the whole widget, so Qt need not erase it first; a pixel left unpainted
    // there could show stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::setProgress(int progress)
{
    progress = std::clamp(progress, 0, 100);
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

void TGauge::setForeColor(const QColor &c)
{
    fore_ = c;
    update();
}

void TGauge::setBackColor(const QColor &c)
{
    back_ = c;
    update();
}

void TGauge::setForeRgb(std::uint32_t rgb)
{
    setForeColor(fromRgb(rgb));
}

void TGauge::setBackRgb(std::uint32_t rgb)
{
    setBackColor(fromRgb(rgb));
}

int TGauge::filledWidth() const
{
    const int inner = std::max(0, width() - 2 * kFrame);
    // Rounds down: a gauge 213 wide has 211 pixels inside, and 50 % fills 105; with 98 inside, 1 %
    // fills none.
    return inner * progress_ / 100;
}

void TGauge::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    p.fillRect(rect(), Qt::black);
    p.fillRect(inner, back_);
    p.fillRect(QRect(inner.left(), inner.top(), filledWidth(), inner.height()), fore_);
}

} // namespace movrek::ui
