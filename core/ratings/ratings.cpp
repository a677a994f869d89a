/*
 * Computes both rating systems over one shared match history and prepares the results for display.
 * Since both systems store their values by the history's slots, one slot number finds a day's
 * rating, deviation, date and match count alike. The ranking picks one slot per fighter for the
 * day asked for, filters and sorts; the fighter's view walks all slots of one fighter and links
 * games to the points of the curve. Both views share ownership of the ratings they read, so their
 * slot numbers stay valid as long as they live.
 */
#include "core/ratings/ratings.h"

#include "core/base/codec.h"
#include "core/base/format.h"
#include "core/ratings/days.h"

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {} // namespace

Ratings Ratings::compute(const GridSource &src, const RatingParams &params)
{
    Ratings r;
    r.src_ = src;
    r.params_ = params;
    // The history comes first: both systems read it and size their results by its slots.
    r.history_ = MatchHistory::build(src);
    r.whr_ = movrek::wholeHistory(r.history_, params.w2);
    r.elo_ = eloRatings(r.history_, params.k);
    return r;
}

bool Ratings::isOf(const GridSource &src, const RatingParams &params) const
{
    return params == params_ && sameRecords(src, src_);
}

// Elo is stored in points already, the whole-history rating on the natural scale, so only the
// latter is converted.
double Ratings::rating(RatingSystem s, std::uint32_t slot) const
{
    return s == RatingSystem::Elo ? elo_.slot[slot] : eloPoints(whr_.r[slot]);
}

std::optional<double> Ratings::deviation(RatingSystem s, std::uint32_t slot) const
{
    if (s == RatingSystem::Elo)
        return std::nullopt;
    // Already in Elo points: wholeHistory scales the deviations itself, unlike the ratings.
    return whr_.sd[slot];
}

std::string ratingText(double points)
{
    char buf[32];
    // 1734.46 becomes "1734.5"; a text too long for the buffer would be cut, not written past its
    // end.
    std::snprintf(buf, sizeof buf, "%.1f", points);
    return buf;
}

// ---- the ranking on a day ----

RatingRanking RatingRanking::of(std::shared_ptr<const Ratings> ratings, const RankingQuery &q)
{
    RatingRanking out;
    out.query_ = q;
    // Refers into the shared ratings, not into the pointer, so it stays good when the pointer is
    // moved into the result at the end.
    const MatchHistory &h = ratings->history();
    // The last match on or after this day: within the years before the query's.
    const std::int32_t since = q.activeYears > 0 ? dayOfDate(dateOfDay(q.day).addYears(-q.activeYears))
                                                 : std::numeric_limits<std::int32_t>::min();
    for (std::size_t f = 0; f < h.fighters(); ++f) {
        const std::optional<std::uint32_t> slot = h.slotOn(f, q.day);
        // Slot and count both stop at the query's day, so later matches neither keep a fighter
        // active nor help them reach minMatches. The cast keeps the comparison signed; as
        // unsigned, a negative minMatches would turn into a huge number and hide everyone.
        if (!slot || h.day(*slot) < since || static_cast<std::int64_t>(h.matchesUpTo(*slot)) < q.minMatches)
            continue;
        out.rows_.push_back({static_cast<std::uint32_t>(f), *slot, ratings->rating(q.system, *slot)});
    }
    // No two rows share a fighter, so the tie-break leaves no equal rows, and the order is the
    // same each time although partial_sort is not stable.
    const auto before = [](const Row &a, const Row &b) {
        return a.rating != b.rating ? a.rating > b.rating : a.fighter < b.fighter;
    };
    // With top 50, 120 rows leave 50 and 7 rows leave 7; a negative top keeps them all.
    const std::size_t keep = q.top < 0 ? out.rows_.size() : std::min(out.rows_.size(), static_cast<std::size_t>(q.top));
    // Only the first keep rows come out in order; the rest are in no set order and are cut off
    // next.
    std::partial_sort(out.rows_.begin(), out.rows_.begin() + static_cast<std::ptrdiff_t>(keep), out.rows_.end(),
                      before);
    out.rows_.resize(keep);
    out.ratings_ = std::move(ratings);
    return out;
}

// The order must match the cases in cell() and the entries of columnWidths().
const QStringList &RatingRanking::headers()
{
    static const QStringList h = {u"順位"_s, u"選手"_s, u"格付け"_s, u"±"_s, u"試合数"_s, u"最終試合"_s};
    return h;
}

std::string RatingRanking::cell(int row, int column) const
{
    const Row &r = rows_[static_cast<std::size_t>(row)];
    const MatchHistory &h = ratings_->history();
    switch (column) {
    case 0: return fmt::decimal(row + 1);
    case 1: return fighterName(ratings_->source().sk, r.fighter);
    case 2: return ratingText(r.rating);
    case 3: {
        const std::optional<double> sd = ratings_->deviation(query_.system, r.slot);
        return sd ? ratingText(*sd) : std::string();
    }
    case 4: return fmt::decimal(h.matchesUpTo(r.slot));
    case 5: return dayText(h.day(r.slot));
    default: return {};
    }
}

std::vector<int> RatingRanking::columnWidths(int h)
{
    return {2 * h, 8 * h, 4 * h, 3 * h, 3 * h, 6 * h};
}

// ---- one fighter ----

FighterRatings FighterRatings::of(std::shared_ptr<const Ratings> ratings, int fighter)
{
    // Before anything else, as the number indexes the history's arrays below without a further
    // check.
    ratings->source().sk.check(fighter);
    FighterRatings out;
    out.fighter_ = fighter;
    const MatchHistory &h = ratings->history();
    const auto f = static_cast<std::size_t>(fighter);
    for (std::uint32_t s = h.firstSlot(f); s < h.endSlot(f); ++s) {
        for (std::uint32_t k = h.gameBegin(s); k < h.gameEnd(s); ++k) {
            const std::uint32_t i = h.matchOf(k);
            const RatedMatch &m = h.matches()[i];
            // A counting match has two different fighters, so comparing with A settles the side.
            const int side = m.a == fighter ? 0 : 1;
            // The halves of a game are from this fighter's side already, so they need no turning
            // round for B.
            const Outcome o = h.halves(k) == 1 ? Outcome::Draw : h.halves(k) == 2 ? Outcome::Win : Outcome::Loss;
            out.games_.push_back({i, m.match, s, side == 0 ? m.b : m.a, o, ratings->elo().afterMatch(i, side)});
        }
    }
    // The slots gave the games by day, which need not be record order: index 7 on day 10 and index
    // 4 on day 20 arrive as 7, 4 and leave as 4, 7. Points refer to games by position, so this
    // sort must come before they are linked.
    std::sort(out.games_.begin(), out.games_.end(), [](const Game &a, const Game &b) { return a.index < b.index; });
    for (std::uint32_t s = h.firstSlot(f); s < h.endSlot(f); ++s)
        out.points_.push_back({s,
                               h.day(s),
                               ratings->rating(RatingSystem::WholeHistory, s),
                               *ratings->deviation(RatingSystem::WholeHistory, s),
                               ratings->rating(RatingSystem::Elo, s),
                               {}});
    // The points were added one per slot in slot order, so the distance from the first slot is the
    // point's position. Going through the sorted games also leaves each point's list in record
    // order.
    for (std::size_t g = 0; g < out.games_.size(); ++g)
        out.points_[out.games_[g].slot - h.firstSlot(f)].games.push_back(g);
    out.ratings_ = std::move(ratings);
    return out;
}

std::string FighterRatings::date(const Game &g) const
{
    return dayText(ratings_->history().day(g.slot));
}

std::string FighterRatings::shortName(const Game &g) const
{
    const GridSource &src = ratings_->source();
    return std::string(src.tk.at<TTaikaiRec>(src.mk.u16(g.match, TMatchRec::At::TaikaiNo)).ShortName.view());
}

std::string FighterRatings::opponentName(const Game &g) const
{
    return fighterName(ratings_->source().sk, g.opponent);
}

QString FighterRatings::resultWord(Outcome o)
{
    return o == Outcome::Win ? u"勝"_s : o == Outcome::Loss ? u"敗"_s : u"分"_s;
}

double FighterRatings::rating(RatingSystem s, const Game &g) const
{
    // Two games on one day share the whole-history rating of that day, but each has its own Elo.
    return s == RatingSystem::Elo ? g.elo : ratings_->rating(s, g.slot);
}

std::optional<double> FighterRatings::deviation(RatingSystem s, const Game &g) const
{
    return ratings_->deviation(s, g.slot);
}

std::optional<std::size_t> FighterRatings::best(RatingSystem s) const
{
    std::optional<std::size_t> at;
    for (std::size_t p = 0; p < points_.size(); ++p) {
        const double v = s == RatingSystem::Elo ? points_[p].elo : points_[p].rating;
        // Strictly greater, so the earlier of equals stays: 1700, 1720, 1720 gives position 1.
        if (!at || v > (s == RatingSystem::Elo ? points_[*at].elo : points_[*at].rating))
            at = p;
    }
    return at;
}

namespace {
QString ascii(const std::string &bytes)
{
    // Enough for the digits, dots and slashes of numbers and dates; names are Shift-JIS and go
    // through codec::toDisplay instead.
    return QString::fromLatin1(bytes);
}
} // namespace

QString FighterRatings::bestText() const
{
    const std::optional<std::size_t> whr = best(RatingSystem::WholeHistory);
    const std::optional<std::size_t> elo = best(RatingSystem::Elo);
    // Both are missing exactly when there are no points. Otherwise the two peaks are looked up
    // apart, as they may fall on different days.
    if (!whr || !elo)
        return u"試合がありません"_s;
    const Point &w = points_[*whr];
    const Point &e = points_[*elo];
    return u"最高 "_s + ascii(ratingText(w.rating)) + u" ±"_s + ascii(ratingText(w.deviation)) + u"（"_s
           + ascii(dayText(w.day)) + u"）　Elo の最高 "_s + ascii(ratingText(e.elo)) + u"（"_s + ascii(dayText(e.day))
           + u"）"_s;
}

QString FighterRatings::pointText(std::size_t p) const
{
    // p must be a position in points(); it is not checked here.
    const Point &pt = points_[p];
    QStringList lines{ascii(dayText(pt.day))};
    for (const std::size_t g : pt.games) {
        const Game &game = games_[g];
        lines << codec::toDisplay(shortName(game)) + u"　"_s + codec::toDisplay(opponentName(game)) + u"　"_s
                     + resultWord(game.result);
    }
    lines << u"格付け "_s + ascii(ratingText(pt.rating)) + u" ±"_s + ascii(ratingText(pt.deviation)) + u"　Elo "_s
                 + ascii(ratingText(pt.elo));
    return lines.join(u'\n');
}

} // namespace movrek
