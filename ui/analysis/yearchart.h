#pragma once
// The chart of a fighter's years: wins, draws and losses of each year as one
// stacked bar (wins at the bottom), in the gauges' colours, over an axis of
// match counts, with the years below and a legend above. Painted here rather
// than with Qt Charts, which Debian has only under the GPL 3.

#include "core/views/analysis.h"

#include <QWidget>

#include <vector>

namespace movrek::ui {

class TYearChart : public QWidget {
    Q_OBJECT
public:
    explicit TYearChart(QWidget *parent = nullptr);

    void setYears(std::vector<YearRow> years);
    const std::vector<YearRow> &years() const { return years_; }

    // Where a bar's part for wins, draws or losses is drawn (empty for a count of 0).
    QRect segment(int bar, Outcome part) const;
    // The highest count of the axis: the largest year rounded up to a whole step.
    int axisTop() const;

    QSize sizeHint() const override { return {320, 180}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    struct Layout {
        QRect plot;      // the area of the bars, the axis on its left edge
        int step = 1;    // between two ticks of the axis
        int top = 1;     // the count at the top of the plot
        double slot = 0; // the width each year has
        int bar = 0;     // the width of a bar
    };
    Layout layout() const;
    std::vector<YearRow> years_;
};

} // namespace movrek::ui
