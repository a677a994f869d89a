/*
 * Measures how well the ratings forecast results by replaying the match history: each match is
 * scored from the ratings held beforehand, and only then allowed to change them. The predict
 * functions differ in how they come to a probability, but all feed it to PredictionScore::add, so
 * their averages can be compared. evaluate runs them for the requested parameters and over the two
 * grids as parallel jobs, then picks the grid values with the lowest log-loss. spearman stands
 * apart and compares two series by rank.
 */
#include "core/ratings/evaluate.h"

#include "core/base/parallel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace movrek {

namespace {

// Far from 0 and 1, so that a sure prediction that fails costs much, not infinitely.
constexpr double kSure = 1e-15;

// Ratings here are on the natural logarithmic scale, not in Elo points: equal ratings give 0.5,
// and a lead of ln 3 (about 1.1) gives 0.75.
double chance(double r, double opponent)
{
    return 1 / (1 + std::exp(opponent - r));
}

} // namespace

void PredictionScore::add(double p, double s)
{
    // Only the logarithms need the clamped value; the Brier sum and the accuracy use p as given.
    // For p = 0.8 and a win, the log-loss grows by about 0.223 and the Brier sum by 0.04.
    const double q = std::clamp(p, kSure, 1 - kSure);
    ++matches;
    logLossSum -= s * std::log(q) + (1 - s) * std::log(1 - q);
    brierSum += (s - p) * (s - p);
    if (s == 0.5 || p == 0.5)
        rightSum += 0.5;
    else if ((p > 0.5) == (s > 0.5))
        rightSum += 1;
}

PredictionScore predictElo(const MatchHistory &h, double k)
{
    PredictionScore score;
    std::vector<double> points(h.fighters(), EloStart);
    for (const RatedMatch &m : h.matches()) {
        double &a = points[m.a];
        double &b = points[m.b];
        // a and b refer into points, so the expectation is taken once, before either changes; both
        // updates then use the same e and the sum of the points is kept.
        const double e = eloExpected(a, b);
        const double s = 0.5 * m.halves;
        score.add(e, s);
        a += k * (s - e);
        b -= k * (s - e);
    }
    return score;
}

PredictionScore predictEven(const MatchHistory &h)
{
    PredictionScore score;
    for (const RatedMatch &m : h.matches())
        score.add(0.5, 0.5 * m.halves);
    return score;
}

PredictionScore predictWholeHistory(const MatchHistory &h, double w2, int sweeps)
{
    PredictionScore score;
    const std::vector<RatedMatch> &m = h.matches();
    std::vector<std::uint32_t> order(m.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so that matches of one day stay in record order, which also fixes the order of today
    // and thus of the Newton steps.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return m[x].day < m[y].day; });
    const double w2n = naturalW2(w2);
    std::vector<double> r(h.slotCount(), 0.0);
    // A fighter's rating before the slot's day: their day before it, or 0.
    const auto before = [&](std::uint16_t f, std::uint32_t slot) { return slot > h.firstSlot(f) ? r[slot - 1] : 0.0; };
    // Holds the start index i of the last day a fighter was seen on. That index differs for each
    // day, so nothing has to be cleared between days.
    std::vector<std::size_t> seen(h.fighters(), SIZE_MAX);
    // The day's fighters, in order of their first match, with their slot of the day.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> today;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        while (end < order.size() && m[order[end]].day == m[order[i]].day)
            ++end;
        today.clear();
        for (std::size_t j = i; j < end; ++j) {
            const RatedMatch &x = m[order[j]];
            // r does not change inside this loop, so a fighter's second match of the day is
            // predicted from the same rating as the first.
            score.add(chance(before(x.a, x.slotA), before(x.b, x.slotB)), 0.5 * x.halves);
            for (const auto &[f, slot] : {std::pair{x.a, x.slotA}, std::pair{x.b, x.slotB}}) {
                if (seen[f] != i) {
                    seen[f] = i;
                    today.emplace_back(f, slot);
                }
            }
        }
        // A new day starts at the rating of the day before.
        for (const auto &[f, slot] : today)
            r[slot] = before(f, slot);
        // Each step covers the fighter's slots from the first up to today's, never later ones:
        // first slot 10 and today's slot 12 make 3 slots. All steps work on the one array r, so
        // the order of the fighters matters.
        for (int s = 0; s < sweeps; ++s)
            for (const auto &[f, slot] : today)
                newtonStep(h, h.firstSlot(f), slot - h.firstSlot(f) + 1, w2n, r.data(), r.data());
        i = end;
    }
    return score;
}

const std::vector<double> &w2Grid()
{
    static const std::vector<double> g = {0.5, 1, 2, 4, 7, 14, 28, 56, 112, 224, 448};
    return g;
}

const std::vector<double> &kGrid()
{
    static const std::vector<double> g = {4, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
    return g;
}

Evaluation evaluate(const MatchHistory &h, const RatingParams &params)
{
    Evaluation e;
    const std::vector<double> &w2s = w2Grid();
    const std::vector<double> &ks = kGrid();
    std::vector<PredictionScore> w2Scores(w2s.size()), kScores(ks.size());
    // The slow ones first, so that the quick ones fill the gaps.
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&] { e.wholeHistory = predictWholeHistory(h, params.w2); });
    // The requested w2 is already being computed by the first job, so a grid value equal to it is
    // skipped here and takes its score from e.wholeHistory below.
    for (std::size_t i = 0; i < w2s.size(); ++i)
        jobs.push_back(
            [&, i] { w2Scores[i] = w2s[i] == params.w2 ? PredictionScore() : predictWholeHistory(h, w2s[i]); });
    jobs.push_back([&] { e.elo = predictElo(h, params.k); });
    for (std::size_t i = 0; i < ks.size(); ++i)
        jobs.push_back([&, i] { kScores[i] = predictElo(h, ks[i]); });
    jobs.push_back([&] { e.even = predictEven(h); });
    // Each job writes to its own element or member, and the vectors were sized beforehand, so the
    // jobs need no lock. The results are read only after this call.
    parallelFor(jobs.size(), [&](std::size_t j) { jobs[j](); });
    for (std::size_t i = 0; i < w2s.size(); ++i) {
        const PredictionScore &s = w2s[i] == params.w2 ? e.wholeHistory : w2Scores[i];
        e.w2.push_back({w2s[i], s.logLoss()});
    }
    for (std::size_t i = 0; i < ks.size(); ++i)
        e.k.push_back({ks[i], kScores[i].logLoss()});
    const auto lowest = [](const std::vector<Evaluation::Point> &g) {
        return std::min_element(
                   g.begin(), g.end(),
                   [](const Evaluation::Point &a, const Evaluation::Point &b) { return a.logLoss < b.logLoss; })
            ->value;
    };
    e.bestW2 = lowest(e.w2);
    e.bestK = lowest(e.k);
    return e;
}

namespace {
// Ranks count from 0, and equal values get the mean of the places they fill: 3, 1, 3 gives 1.5, 0,
// 1.5.
std::vector<double> ranks(const std::vector<double> &v)
{
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(v.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && v[order[j]] == v[order[i]])
            ++j;
        for (std::size_t k = i; k < j; ++k)
            rank[order[k]] = 0.5 * double(i + j - 1);
        i = j;
    }
    return rank;
}
} // namespace

double spearman(const std::vector<double> &x, const std::vector<double> &y)
{
    if (x.size() < 2 || x.size() != y.size())
        return 0;
    const std::vector<double> a = ranks(x), b = ranks(y);
    // Sharing ranks among ties keeps their sum, so the mean is (n - 1) / 2 for both series.
    const double mean = 0.5 * double(x.size() - 1);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - mean) * (b[i] - mean);
        saa += (a[i] - mean) * (a[i] - mean);
        sbb += (b[i] - mean) * (b[i] - mean);
    }
    // A series whose values are all equal has no spread; the result is then 0 instead of a
    // division by zero.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

} // namespace movrek
