#pragma once
// The chart of a fighter's ratings over their days: the whole-history rating
// as a line with its ± band, and Elo points over it, in the gauges' colours,
// over an axis of rating points with the years below and a legend above;
// each day a point in the colour of its result, with a tooltip that tells the
// date, the matches and the ratings. Painted here, as the year chart is.

#include "core/ratings/ratings.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace movrek::ui {

class TRatingChart : public QWidget {
    Q_OBJECT
public:
    explicit TRatingChart(QWidget *parent = nullptr);

    // The fighter's ratings, or none (an empty chart).
    void setCurve(std::shared_ptr<const FighterRatings> curve);
    const FighterRatings *curve() const { return curve_.get(); }

    // Where a day's point is drawn: its whole-history rating, and its Elo points.
    QPoint pointAt(std::size_t p) const;
    QPoint eloAt(std::size_t p) const;
    // The day whose point is nearest to pos, within a few pixels across.
    std::optional<std::size_t> pointNear(QPoint pos) const;
    // The points at the bottom and the top of the axis.
    int axisBottom() const { return layout().bottom; }
    int axisTop() const { return layout().top; }

    QSize sizeHint() const override { return {360, 200}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    struct Layout {
        QRect plot;
        int bottom = 1400; // rating points at the plot's bottom and top
        int top = 1600;
        int step = 100;
        std::int32_t first = 0; // the days at the plot's left and right
        std::int32_t last = 1;
    };
    Layout layout() const;
    int xOf(const Layout &l, std::int32_t day) const;
    int yOf(const Layout &l, double points) const;
    std::shared_ptr<const FighterRatings> curve_;
};

} // namespace movrek::ui
