#pragma once
// The front page's ranking, from the ratings: the whole-history ranking on the
// day of the latest match, as the ranking window shows it by default.

#include "core/ratings/ratings.h"
#include "core/site/site.h"

#include <memory>

namespace movrek::site {

inline constexpr int SiteRankingTop = 20;

// Fills options.ranking and options.rankingNote (the day and the rules the
// rows were chosen by); records without a counting match give no ranking.
void setRanking(Options &options, const std::shared_ptr<const Ratings> &ratings, int top = SiteRankingTop);

} // namespace movrek::site
