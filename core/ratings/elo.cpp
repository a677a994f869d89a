#include "core/ratings/elo.h"

#include <cmath>
#include <numbers>

namespace movrek {

double eloExpected(double a, double b)
{
    // 10^x as e^(x ln 10): the same value to the last bits or so, at a fraction of pow's cost.
    return 1 / (1 + std::exp((b - a) * (std::numbers::ln10 / 400)));
}

EloRatings eloRatings(const MatchHistory &h, double k)
{
    EloRatings e;
    const std::vector<RatedMatch> &m = h.matches();
    e.after.resize(2 * m.size());
    e.slot.resize(h.slotCount());
    std::vector<double> points(h.fighters(), EloStart);
    for (std::size_t i = 0; i < m.size(); ++i) {
        double &a = points[m[i].a];
        double &b = points[m[i].b];
        const double change = k * (0.5 * m[i].halves - eloExpected(a, b));
        a += change;
        b -= change;
        e.after[2 * i] = e.slot[m[i].slotA] = a;
        e.after[2 * i + 1] = e.slot[m[i].slotB] = b;
    }
    return e;
}

} // namespace movrek
