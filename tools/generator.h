#pragma once
// Generated databases: the four text files of a fictional organisation of any
// size, for the sample data, manual testing and the benchmarks.
//
// The same sizes and seed always give the same bytes.

#include "core/ratings/ratings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrek::gen {

struct Sizes {
    std::int64_t tarsa = 0; // affiliations
    std::int64_t fighters = 0;
    std::int64_t events = 0;
    std::int64_t matches = 0;
};

// "sample", "large" or "ceiling"; std::nullopt for any other name.
std::optional<Sizes> presetSizes(std::string_view name);

// Why these sizes cannot be generated, or an empty text when they can: record
// numbers are 16-bit, a fighter needs an affiliation, a match two fighters and
// an event, and an event holds at most 255 matches (MatchNo is 8-bit).
std::string checkSizes(const Sizes &sizes);

struct Written {
    std::array<std::int64_t, 4> records{}; // RKT, SKT, TKT, MKT
    std::array<std::int64_t, 4> bytes{};
};

// How the fighters' matches lie over the events: each fighter's career a run of
// the organisation's history (as in life: a match's fighters are near each
// other in the fighter file), or spread evenly over all of it (a match's two
// fighters anywhere in the file, which is the harder case for the caches).
enum class Careers { Clustered, Spread };

// Results from hidden strengths, as the ratings' own model has them: each
// fighter's strength on their first day drawn from the logistic distribution
// (the virtual win and loss against 1500 of the whole-history rating), then
// a random walk from one of their days to the next, of variance w2 (Elo
// points² per day) times the days between; a match not drawn is won by A
// with the chance 1 / (1 + e^(r_B − r_A)). Draws stay where the plain
// database has them, whatever the strengths. The same cards as without it,
// but for who won (and so who reaches a tournament's next round).
struct Skill {
    double w2 = 14;
};

// Writes RKT.TXT, SKT.TXT, TKT.TXT and MKT.TXT into the folder (which must
// exist), replacing files of those names; with a skill, also truth.csv: a
// header "fighter,day,strength", then for each fighter (by record number) and
// each of their days (ascending) the record number, the day (YYYY-MM-DD) and
// the true strength in Elo points (1500 + r · 400 / ln 10, three decimals).
// Raises IoError when a file cannot be written; the sizes must pass checkSizes.
Written writeDatabase(const QString &folder, const Sizes &sizes, std::uint64_t seed,
                      Careers careers = Careers::Clustered, std::optional<Skill> skill = std::nullopt);

// The name of the truth file.
inline constexpr const char *TruthFileName = "truth.csv";

// A line of truth.csv.
struct TruthRow {
    std::uint32_t fighter = 0;
    std::int32_t day = 0; // days since 1970-01-01
    double strength = 0;  // Elo points
};
// The lines of a truth file; IoError when it cannot be read, and for a line
// that is not one of its lines (its number as the path).
std::vector<TruthRow> readTruth(const QString &path);

// The ratings measured against the truth: the log-loss of the true
// strengths' own predictions (the best any system can do), and the
// Spearman rank correlation of each system's ranking on the last day with
// the true strengths of the same days (each fighter's last day), over the
// fighters with at least minMatches matches.
struct TruthComparison {
    double truthLogLoss = 0;
    std::int64_t fighters = 0;
    double spearmanWholeHistory = 0;
    double spearmanElo = 0;
};
TruthComparison compareWithTruth(const Ratings &ratings, const std::vector<TruthRow> &truth, int minMatches = 10);

} // namespace movrek::gen
