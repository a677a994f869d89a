/*
 * Turns the raw match records into flat arrays in which every rating system can walk a fighter's
 * days and the games of each day. The build keeps the matches that count, groups them by fighter,
 * sorts each group by day and numbers the days by prefix sums. The day numbers are then written
 * into the matches, and only after that can each game look up its opponent's day. Later queries
 * find a fighter's day by binary search in the finished arrays.
 */
#include "core/ratings/history.h"

#include "core/base/parallel.h"
#include "core/ratings/days.h"

#include <algorithm>

namespace movrek {

namespace {
constexpr std::size_t kTaikaiNo = TMatchRec::At::TaikaiNo;
constexpr std::size_t kBatlerA = TMatchRec::At::BatlerA;
constexpr std::size_t kBatlerB = TMatchRec::At::BatlerB;
constexpr std::size_t kDraw = TMatchRec::At::Draw;

} // namespace

// The piece number is dropped here, so fn cannot keep a result per piece; code that needs one
// calls parallelPieces itself.
void forFighters(std::size_t n, const std::function<void(std::size_t, std::size_t)> &fn)
{
    parallelPieces(n, pieceCount(n, 1024, 4), [&](std::size_t, std::size_t from, std::size_t to) { fn(from, to); });
}

MatchHistory MatchHistory::build(const GridSource &src)
{
    MatchHistory h;
    // Qualified because the member eventDays() hides the free function of that name inside the
    // class.
    h.eventDays_ = movrek::eventDays(src.tk);
    if (!h.eventDays_.empty())
        h.latestDay_ = *std::max_element(h.eventDays_.begin(), h.eventDays_.end());
    const std::int64_t fighters = src.sk.count();
    const std::int64_t events = src.tk.count();
    const std::int64_t count = src.mk.count();

    h.matches_.reserve(static_cast<std::size_t>(count));
    for (std::int64_t m = 0; m < count; ++m) {
        const std::uint8_t *p = src.mk.raw(m);
        // Low byte first: bytes 0x34 0x12 give 0x1234, or 4660.
        const auto a = static_cast<std::uint16_t>(p[kBatlerA] | p[kBatlerA + 1] << 8);
        const auto b = static_cast<std::uint16_t>(p[kBatlerB] | p[kBatlerB + 1] << 8);
        if (a == b || a >= fighters || b >= fighters)
            continue;
        const int t = p[kTaikaiNo] | p[kTaikaiNo + 1] << 8;
        // Tested after the skip above, so that a match that does not count may name a missing
        // event without raising. For the others t must be valid, as it indexes eventDays_ below.
        if (t >= events)
            src.tk.check(t);
        RatedMatch r;
        // Skipped matches make the index in matches_ fall behind the record number, so the record
        // number is stored.
        r.match = static_cast<std::uint32_t>(m);
        r.a = a;
        r.b = b;
        r.day = h.eventDays_[static_cast<std::size_t>(t)];
        r.halves = p[kDraw] != 0 ? 1 : 2;
        h.matches_.push_back(r);
    }

    // Each fighter's matches in record order (a counting sort by fighter),
    // each as its index in matches_ and the side: 0 A, 1 B.
    const auto F = static_cast<std::size_t>(fighters);
    // Counts go one place up, so that the running sum leaves each fighter's first position at
    // start[f]: two games for fighter 0 and one for fighter 1 give 0, 2, 1 and then 0, 2, 3.
    std::vector<std::uint32_t> start(F + 1, 0);
    for (const RatedMatch &r : h.matches_) {
        ++start[r.a + 1];
        ++start[r.b + 1];
    }
    for (std::size_t f = 0; f < F; ++f)
        start[f + 1] += start[f];
    std::vector<std::uint32_t> games(start[F]);
    {
        // A copy that moves on as games are placed; start itself is still needed as the bounds of
        // each fighter's range.
        std::vector<std::uint32_t> at(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < h.matches_.size(); ++i) {
            // Index and side packed in one number: match 5 gives 10 for side A and 11 for side B;
            // 11 >> 1 is 5 again and 11 & 1 the side.
            games[at[h.matches_[i].a]++] = static_cast<std::uint32_t>(i << 1);
            games[at[h.matches_[i].b]++] = static_cast<std::uint32_t>(i << 1 | 1);
        }
    }

    // Then by day, record order kept within a day; a fighter's days counted.
    std::vector<std::uint32_t> days(F + 1, 0);
    const auto dayOf = [&](std::uint32_t g) { return h.matches_[g >> 1].day; };
    forFighters(F, [&](std::size_t from, std::size_t to) {
        for (std::size_t f = from; f < to; ++f) {
            const auto b = games.begin() + start[f], e = games.begin() + start[f + 1];
            const auto byDay = [&](std::uint32_t x, std::uint32_t y) { return dayOf(x) < dayOf(y); };
            if (!std::is_sorted(b, e, byDay))
                std::stable_sort(b, e, byDay);
            std::uint32_t n = 0;
            // Counts the places where the day changes: days 3, 3, 7 give 2. The test for b comes
            // first, so nothing before the range is read.
            for (auto g = b; g != e; ++g)
                n += g == b || dayOf(*g) != dayOf(*(g - 1));
            days[f + 1] = n;
        }
    });
    for (std::size_t f = 0; f < F; ++f)
        days[f + 1] += days[f];
    h.slotStart_ = days;
    const std::size_t total = days[F];
    h.slotDay_.resize(total);
    h.slotFighter_.resize(total);
    h.gameStart_.resize(total + 1);
    // A closing entry, so that the last slot's games also end at gameStart_[slot + 1].
    h.gameStart_[total] = static_cast<std::uint32_t>(games.size());
    forFighters(F, [&](std::size_t from, std::size_t to) {
        for (std::size_t f = from; f < to; ++f) {
            // A fighter without games has the next fighter's first slot here, but the loop below
            // does not run and nothing is written.
            std::uint32_t slot = h.slotStart_[f];
            for (std::uint32_t g = start[f]; g < start[f + 1]; ++g) {
                const bool newDay = g == start[f] || dayOf(games[g]) != dayOf(games[g - 1]);
                if (newDay && g != start[f])
                    ++slot;
                if (newDay) {
                    h.gameStart_[slot] = g;
                    h.slotDay_[slot] = dayOf(games[g]);
                    h.slotFighter_[slot] = static_cast<std::uint32_t>(f);
                }
                // Two threads may hold the same match at once, one for each fighter. They write
                // different members, slotA and slotB, because a match of a fighter against himself
                // was skipped.
                RatedMatch &r = h.matches_[games[g] >> 1];
                ((games[g] & 1) ? r.slotB : r.slotA) = slot;
            }
        }
    });
    // A pass of its own: the opponent's slot is known only when all fighters have been numbered.
    h.gameOpponent_.resize(games.size());
    h.gameHalves_.resize(games.size());
    h.gameMatch_.resize(games.size());
    parallelPieces(games.size(), pieceCount(games.size(), 1 << 16, 2),
                   [&](std::size_t, std::size_t from, std::size_t to) {
                       for (std::size_t g = from; g < to; ++g) {
                           const RatedMatch &r = h.matches_[games[g] >> 1];
                           const bool sideB = games[g] & 1;
                           h.gameOpponent_[g] = sideB ? r.slotA : r.slotB;
                           // B's score is what A left of the two halves: 2 becomes 0, and a draw
                           // stays 1.
                           h.gameHalves_[g] = static_cast<std::uint8_t>(sideB ? 2 - r.halves : r.halves);
                           h.gameMatch_[g] = games[g] >> 1;
                       }
                   });
    return h;
}

std::optional<std::uint32_t> MatchHistory::slotOn(std::size_t f, std::int32_t day) const
{
    const auto b = slotDay_.begin() + slotStart_[f], e = slotDay_.begin() + slotStart_[f + 1];
    // The first day after the one asked for, so the slot before it is the answer: with days 10,
    // 20, 30, day 20 finds 30 and returns the slot of 20, while day 9 finds the first and returns
    // none.
    const auto after = std::upper_bound(b, e, day);
    if (after == b)
        return std::nullopt;
    return static_cast<std::uint32_t>(after - slotDay_.begin() - 1);
}

} // namespace movrek
