#pragma once
// Elo points, as the results sites count them: every fighter starts at 1500;
// before each match the expected score of A is
// E = 1 / (1 + 10^((R_B − R_A) / 400)); after it R_A += K (S − E) and
// R_B −= K (S − E). The counting matches in record order (history.h).

#include "core/ratings/history.h"

#include <vector>

namespace movrek {

inline constexpr double DefaultK = 32;
inline constexpr double EloStart = 1500;

// A's expected score against B.
double eloExpected(double a, double b);

struct EloRatings {
    std::vector<double> after; // per counting match: A's and B's points after it, 2i and 2i + 1
    std::vector<double> slot;  // per slot: after the fighter's last match of that day, in record order
    // A fighter's points after counting match i (side 0 A, 1 B).
    double afterMatch(std::size_t i, int side) const { return after[2 * i + static_cast<std::size_t>(side)]; }
};

EloRatings eloRatings(const MatchHistory &h, double k);

} // namespace movrek
