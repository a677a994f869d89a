/*
 * Turns packed colour numbers into QColor, whitens a chart's background and picks axis steps.
 */
#include "ui/analysis/chartparts.h"

#include <QWidget>

namespace movrek::ui {

QColor rgbColour(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

QColor colourOf(Outcome o)
{
    return rgbColour(outcomeColour(o));
}

void paintOnWhite(QWidget *chart)
{
    chart->setAutoFillBackground(true);
    QPalette p = chart->palette();
    p.setColor(QPalette::Window, Qt::white);
    chart->setPalette(p);
}

// The smallest fitting step wins: for 37, five steps of 5 reach only 25, so 10 is returned; 0
// gives 1.
int niceStep(int most)
{
    for (int scale = 1;; scale *= 10)
        for (const int s : {1, 2, 5})
            if (most <= 5 * s * scale)
                return s * scale;
}

} // namespace movrek::ui
