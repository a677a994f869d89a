#include "core/ratings/whr.h"

#include "core/base/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace movrek {

double eloPerNatural()
{
    return 400 / std::numbers::ln10;
}

double naturalW2(double w2)
{
    const double root = std::sqrt(w2) / eloPerNatural();
    return root * root;
}

namespace {

// 400 Elo points.
const double kLongestStep = std::numbers::ln10;

// The gradient g of the log-posterior in one fighter's ratings, and minus its
// Hessian: the diagonal d and the off-diagonal -q (q between day i and i + 1).
struct Derivatives {
    std::vector<double> g, d, q, c;
    void resize(std::size_t n)
    {
        g.resize(n);
        d.resize(n);
        q.resize(n);
        c.resize(n);
    }
};
thread_local Derivatives tWork;

double winChance(double r, double opponent)
{
    return 1 / (1 + std::exp(opponent - r));
}

void derive(const MatchHistory &h, std::uint32_t first, std::uint32_t n, double w2, const double *r, Derivatives &x)
{
    x.resize(n);
    // The opponents' ratings lie anywhere in memory: asked for ahead.
    const std::uint32_t gamesEnd = h.gameEnd(first + n - 1);
    for (std::uint32_t k = h.gameBegin(first); k < gamesEnd; ++k)
        __builtin_prefetch(r + h.opponentSlot(k));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t slot = first + i;
        const double ri = r[slot];
        double g = 0, d = 0;
        for (std::uint32_t k = h.gameBegin(slot); k < h.gameEnd(slot); ++k) {
            const double p = winChance(ri, r[h.opponentSlot(k)]);
            g += 0.5 * h.halves(k) - p;
            d += p * (1 - p);
        }
        if (i == 0) {
            // One win and one loss against strength 0.
            const double p = winChance(ri, 0);
            g += 1 - 2 * p;
            d += 2 * p * (1 - p);
        }
        x.g[i] = g;
        x.d[i] = d;
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const double q = 1 / (w2 * (h.day(first + i + 1) - h.day(first + i)));
        const double pull = q * (r[first + i + 1] - r[first + i]);
        x.g[i] += pull;
        x.g[i + 1] -= pull;
        x.d[i] += q;
        x.d[i + 1] += q;
        x.q[i] = q;
    }
}

// Runs fn(from, to) over pieces of [0, n); the largest value fn returns.
double largest(std::size_t n, std::size_t grain, const std::function<double(std::size_t, std::size_t)> &fn)
{
    const std::size_t pieces = pieceCount(n, grain, 4);
    std::vector<double> most(pieces, 0);
    parallelPieces(n, pieces, [&](std::size_t p, std::size_t from, std::size_t to) { most[p] = fn(from, to); });
    return *std::max_element(most.begin(), most.end());
}

// The fighters by colour: greedily, by record number, the first colour none
// of the fighter's opponents has.
std::vector<std::vector<std::uint32_t>> colours(const MatchHistory &h)
{
    const std::size_t F = h.fighters();
    std::vector<int> colour(F, -1);
    std::vector<std::size_t> seenBy;
    std::vector<std::vector<std::uint32_t>> out;
    for (std::size_t f = 0; f < F; ++f) {
        if (h.firstSlot(f) == h.endSlot(f))
            continue;
        for (std::uint32_t s = h.firstSlot(f); s < h.endSlot(f); ++s)
            for (std::uint32_t k = h.gameBegin(s); k < h.gameEnd(s); ++k)
                if (const int c = colour[h.fighterOf(h.opponentSlot(k))]; c >= 0)
                    seenBy[static_cast<std::size_t>(c)] = f + 1;
        std::size_t c = 0;
        while (c < out.size() && seenBy[c] == f + 1)
            ++c;
        if (c == out.size()) {
            out.emplace_back();
            seenBy.push_back(0);
        }
        colour[f] = static_cast<int>(c);
        out[c].push_back(static_cast<std::uint32_t>(f));
    }
    return out;
}

// The connected components of the match graph: of[f] numbers fighter f's.
struct Components {
    std::vector<std::uint32_t> of;
    std::size_t count = 0;
};

Components components(const MatchHistory &h)
{
    const std::size_t F = h.fighters();
    std::vector<std::uint32_t> parent(F);
    for (std::size_t f = 0; f < F; ++f)
        parent[f] = static_cast<std::uint32_t>(f);
    const auto root = [&](std::uint32_t f) {
        while (parent[f] != f)
            f = parent[f] = parent[parent[f]];
        return f;
    };
    for (const RatedMatch &m : h.matches()) {
        const std::uint32_t a = root(m.a), b = root(m.b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
    Components c;
    c.of.resize(F);
    std::vector<std::uint32_t> number(F, UINT32_MAX);
    for (std::size_t f = 0; f < F; ++f) {
        std::uint32_t &n = number[root(static_cast<std::uint32_t>(f))];
        if (n == UINT32_MAX)
            n = static_cast<std::uint32_t>(c.count++);
        c.of[f] = n;
    }
    return c;
}

} // namespace

double newtonStep(const MatchHistory &h, std::uint32_t first, std::uint32_t n, double w2Natural, const double *read,
                  double *write)
{
    Derivatives &x = tWork;
    derive(h, first, n, w2Natural, read, x);
    // Minus the Hessian times the step is the gradient: the Thomas algorithm,
    // c the eliminated upper diagonal, g the eliminated right-hand side.
    const double d0 = 1 / x.d[0];
    x.c[0] = n > 1 ? -x.q[0] * d0 : 0;
    x.g[0] *= d0;
    for (std::uint32_t i = 1; i < n; ++i) {
        const double m = 1 / (x.d[i] + x.q[i - 1] * x.c[i - 1]);
        x.c[i] = i + 1 < n ? -x.q[i] * m : 0;
        x.g[i] = (x.g[i] + x.q[i - 1] * x.g[i - 1]) * m;
    }
    double most = 0;
    for (std::uint32_t i = n; i-- > 0;) {
        if (i + 1 < n)
            x.g[i] -= x.c[i] * x.g[i + 1];
        most = std::max(most, std::abs(x.g[i]));
    }
    // Far from the maximum a logistic likelihood is nearly flat, and Newton's
    // step can leap past it to where it is flatter still: a step is never
    // longer than kLongestStep, the whole step shortened in proportion (the
    // maximum is the same; near it the steps are far shorter).
    const double scale = most > kLongestStep ? kLongestStep / most : 1.0;
    for (std::uint32_t i = 0; i < n; ++i)
        write[first + i] = read[first + i] + scale * x.g[i];
    return most * scale;
}

WholeHistory wholeHistory(const MatchHistory &h, double w2)
{
    WholeHistory out;
    const double w2n = naturalW2(w2);
    const double tolerance = SweepTolerance / eloPerNatural();
    const std::size_t F = h.fighters();
    out.r.assign(h.slotCount(), 0.0);
    const std::vector<std::vector<std::uint32_t>> byColour = colours(h);
    const Components parts = components(h);
    std::vector<double> shift(parts.count);
    std::vector<double> pull(F), stiffness(F);
    while (out.sweeps < MostSweeps) {
        // Gauss-Seidel: a colour's fighters never met, so that each one's
        // step reads the others' ratings as the colours before left them.
        double moved = 0;
        for (const std::vector<std::uint32_t> &fighters : byColour)
            moved = std::max(moved, largest(fighters.size(), 128, [&](std::size_t from, std::size_t to) {
                                 double most = 0;
                                 for (std::size_t i = from; i < to; ++i) {
                                     const std::uint32_t first = h.firstSlot(fighters[i]);
                                     const std::uint32_t n = h.endSlot(fighters[i]) - first;
                                     most = std::max(most, newtonStep(h, first, n, w2n, out.r.data(), out.r.data()));
                                 }
                                 return most;
                             }));
        // The slowest way to the maximum is a whole component's ratings moving
        // together, which only the virtual matches of its first days hold:
        // that move is made at once, a Newton step in the one shift.
        forFighters(F, [&](std::size_t from, std::size_t to) {
            for (std::size_t f = from; f < to; ++f) {
                if (h.firstSlot(f) == h.endSlot(f))
                    continue;
                const double p = winChance(out.r[h.firstSlot(f)], 0);
                pull[f] = 1 - 2 * p;
                stiffness[f] = 2 * p * (1 - p);
            }
        });
        std::fill(shift.begin(), shift.end(), 0.0);
        std::vector<double> sum(parts.count, 0.0);
        for (std::size_t f = 0; f < F; ++f) {
            if (h.firstSlot(f) != h.endSlot(f)) {
                shift[parts.of[f]] += pull[f];
                sum[parts.of[f]] += stiffness[f];
            }
        }
        double most = 0;
        for (std::size_t c = 0; c < parts.count; ++c) {
            shift[c] = sum[c] > 0 ? shift[c] / sum[c] : 0;
            most = std::max(most, std::abs(shift[c]));
        }
        forFighters(F, [&](std::size_t from, std::size_t to) {
            for (std::size_t f = from; f < to; ++f)
                for (std::uint32_t slot = h.firstSlot(f); slot < h.endSlot(f); ++slot)
                    out.r[slot] += shift[parts.of[f]];
        });
        ++out.sweeps;
        // Bounds the largest move of a rating in the sweep.
        if (moved + most <= tolerance) {
            out.converged = true;
            break;
        }
    }

    // The ± of each day: the diagonal of the inverse of minus the Hessian,
    // from the pivots of its elimination from the top (D) and from the bottom (E).
    out.sd.assign(h.slotCount(), 0.0);
    largest(F, 1024, [&](std::size_t from, std::size_t to) {
        Derivatives &x = tWork;
        for (std::size_t f = from; f < to; ++f) {
            const std::uint32_t first = h.firstSlot(f);
            const std::uint32_t n = h.endSlot(f) - first;
            if (n == 0)
                continue;
            derive(h, first, n, w2n, out.r.data(), x);
            // c: D, g: E.
            x.c[0] = x.d[0];
            for (std::uint32_t i = 1; i < n; ++i)
                x.c[i] = x.d[i] - x.q[i - 1] * x.q[i - 1] / x.c[i - 1];
            x.g[n - 1] = x.d[n - 1];
            for (std::uint32_t i = n - 1; i-- > 0;)
                x.g[i] = x.d[i] - x.q[i] * x.q[i] / x.g[i + 1];
            for (std::uint32_t i = 0; i < n; ++i)
                out.sd[first + i] = std::sqrt(1 / (x.c[i] + x.g[i] - x.d[i])) * eloPerNatural();
        }
        return 0.0;
    });
    return out;
}

} // namespace movrek
