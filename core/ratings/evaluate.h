#pragma once
// How well the ratings predict: each match predicted only from the matches
// of earlier days, scored by log-loss, Brier score and accuracy (a draw, and
// a prediction of even chances, half right), against a baseline that always
// says 0.5.
//
// - Elo: A's expected score from the points before the match (record order).
// - Whole-history rating, incrementally as Coulom's paper runs it: the days
//   in order; a day's matches predicted from each fighter's rating on their
//   last day before it (a new fighter: 1500); then the day's fighters take
//   the day into their histories, and each of their whole histories is
//   improved by EvaluationSweeps Newton steps, the day's fighters in turn.
//
// A grid of w² and K values shows which minimise the log-loss on the records
// at hand.

#include "core/ratings/ratings.h"

#include <cstdint>
#include <vector>

namespace movrek {

inline constexpr int EvaluationSweeps = 2;

struct PredictionScore {
    std::int64_t matches = 0;
    double logLossSum = 0;
    double brierSum = 0;
    double rightSum = 0;
    // A match of score s (1, 0.5, 0) for the side given the chance p.
    void add(double p, double s);
    double logLoss() const { return matches ? logLossSum / double(matches) : 0; }
    double brier() const { return matches ? brierSum / double(matches) : 0; }
    double accuracy() const { return matches ? rightSum / double(matches) : 0; }
};

PredictionScore predictElo(const MatchHistory &h, double k);
PredictionScore predictWholeHistory(const MatchHistory &h, double w2, int sweeps = EvaluationSweeps);
PredictionScore predictEven(const MatchHistory &h);

// The values of the grid.
const std::vector<double> &w2Grid();
const std::vector<double> &kGrid();

struct Evaluation {
    PredictionScore wholeHistory; // with the parameters asked for
    PredictionScore elo;
    PredictionScore even;
    struct Point {
        double value;
        double logLoss;
    };
    std::vector<Point> w2; // the grid's, in order
    std::vector<Point> k;
    double bestW2 = DefaultW2; // the lowest log-loss; of equals, the first
    double bestK = DefaultK;
};

// The Spearman rank correlation of two series of the same length (equal
// values share their mean rank); 0 for fewer than two.
double spearman(const std::vector<double> &x, const std::vector<double> &y);

// Every system and every point of the grid, side by side on the cores (each
// on one thread: the outcome does not depend on the number of threads).
Evaluation evaluate(const MatchHistory &h, const RatingParams &params);

} // namespace movrek
