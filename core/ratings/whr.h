#pragma once
// The whole-history rating (R. Coulom, "Whole-History Rating: A Bayesian
// Rating System for Players of Time-Varying Strength", 2008), as the ratings
// count it:
//
// - Each fighter has a strength r on each of their days (natural units; shown
//   as Elo points, 1500 + r · 400 / ln 10). P(A beats B on day t) =
//   1 / (1 + e^(r_B(t) − r_A(t))); a match with score s for A adds
//   s · log P + (1 − s) · log(1 − P) to the log-likelihood.
// - Between a fighter's consecutive days t1 < t2, r(t2) − r(t1) is normally
//   distributed with variance w² · (t2 − t1), w² in Elo points² per day.
// - On each fighter's first day, one virtual win and one virtual loss against
//   a virtual opponent of strength 0 (1500).
// - The ratings are the maximum a posteriori of all the histories together,
//   found by Newton's method on one fighter's history after another (its
//   Hessian is tridiagonal: a step costs its number of days) until no rating
//   moves by more than 0.001 Elo points in a sweep, or 200 sweeps.
// - A fighter's ± is the square root of the diagonal of the inverse of minus
//   that Hessian, in Elo points.

#include "core/ratings/history.h"

#include <cstdint>
#include <vector>

namespace movrek {

inline constexpr double DefaultW2 = 14; // Elo points² per day
inline constexpr int MostSweeps = 200;
inline constexpr double SweepTolerance = 0.001; // Elo points

// Elo points per natural unit: 400 / ln 10.
double eloPerNatural();
// A strength in natural units as Elo points.
inline double eloPoints(double natural)
{
    return 1500 + natural * eloPerNatural();
}
// w² in Elo points² per day in natural units² per day.
double naturalW2(double w2);

struct WholeHistory {
    std::vector<double> r;  // per slot, natural units
    std::vector<double> sd; // per slot, the ± in Elo points
    int sweeps = 0;
    bool converged = false; // false: it stopped at MostSweeps
};

// Every fighter's history at the maximum a posteriori. A sweep takes the
// fighters in turn by a fixed colouring (no two of one colour ever met), the
// fighters of a colour side by side: Gauss-Seidel, with the same outcome
// whatever the number of threads. After each sweep every connected group of
// fighters is shifted by the Newton step of their common level, which only
// the virtual matches hold and which the steps of single fighters approach
// slowest (a pair that meets a hundred times: 180 sweeps without, 4 with).
// The sweep's moves, the shift's included, decide when to stop.
WholeHistory wholeHistory(const MatchHistory &h, double w2);

// One Newton step on the first n days of the fighter whose first slot is
// `first`: the ratings (its own and its opponents') read from `read`, its new
// ones written to `write` (which may be `read`). Returns the largest change,
// in natural units. For the incremental rating of the evaluation as well.
double newtonStep(const MatchHistory &h, std::uint32_t first, std::uint32_t n, double w2Natural, const double *read,
                  double *write);

} // namespace movrek
