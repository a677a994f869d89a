#pragma once
// What the painted charts of the analysis share: the gauges' colours and
// the steps of an axis.

#include "core/views/analysis.h"

#include <QColor>

#include <cstdint>

class QWidget;

namespace movrek::ui {

// 0xRRGGBB as a colour.
QColor rgbColour(std::uint32_t rgb);
// The colour of wins, losses and draws (outcomeColour).
QColor colourOf(Outcome o);
// A chart's white ground.
void paintOnWhite(QWidget *chart);
// A step of 1, 2 or 5 times a power of ten that cuts 0 .. most into at most
// five steps.
int niceStep(int most);

} // namespace movrek::ui
