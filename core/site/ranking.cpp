// The front page's ranking, from the ratings.

#include "core/site/ranking.h"

#include "core/base/codec.h"
#include "core/ratings/days.h"

using namespace Qt::StringLiterals;

namespace movrek::site {

// Both outputs are cleared first, so null ratings or a history without matches leave no ranking at
// all instead of the rows of an earlier call.
void setRanking(Options &options, const std::shared_ptr<const Ratings> &ratings, int top)
{
    options.ranking.clear();
    options.rankingNote.clear();
    if (!ratings || ratings->history().matches().empty())
        return;
    RankingQuery q;
    q.system = RatingSystem::WholeHistory;
    q.day = ratings->history().latestDay();
    q.top = top;
    const RatingRanking k = RatingRanking::of(ratings, q);
    for (int row = 0; row < k.rows(); ++row) {
        RankingRow r;
        // Ranks follow the row, so fighters with equal ratings still get different numbers: row 0
        // is rank 1, row 1 rank 2.
        r.rank = row + 1;
        r.fighter = k.row(row).fighter;
        r.name = codec::toDisplay(k.cell(row, 1));
        r.rating = codec::toDisplay(k.cell(row, 2));
        const std::string sd = k.cell(row, 3);
        // An empty cell leaves the rating alone, without a dangling ±.
        if (!sd.empty())
            r.rating += u" ±"_s + codec::toDisplay(sd);
        options.ranking.push_back(std::move(r));
    }
    // The two limits are read back from the query, so the note states the values the rows were
    // chosen by.
    options.rankingNote =
        u"%1 の全履歴レーティング（%2 試合以上、最後の試合が %3 年以内の選手）"_s.arg(codec::toDisplay(dayText(q.day)))
            .arg(q.minMatches)
            .arg(q.activeYears);
}

} // namespace movrek::site
