#pragma once
// Generated databases: the four text files of a fictional organisation of any
// size, for the sample data, manual testing and the benchmarks.
//
// The same sizes and seed always give the same bytes.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace movrek::gen {

struct Sizes {
    std::int64_t tarsa = 0;     // affiliations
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
    std::array<std::int64_t, 4> records{};  // RKT, SKT, TKT, MKT
    std::array<std::int64_t, 4> bytes{};
};

// How the fighters' matches lie over the events: each fighter's career a run of
// the organisation's history (as in life: a match's fighters are near each
// other in the fighter file), or spread evenly over all of it (a match's two
// fighters anywhere in the file, which is the harder case for the caches).
enum class Careers { Clustered, Spread };

// Writes RKT.TXT, SKT.TXT, TKT.TXT and MKT.TXT into the folder (which must
// exist), replacing files of those names. Raises IoError when a file cannot be
// written; the sizes must pass checkSizes.
Written writeDatabase(const QString &folder, const Sizes &sizes, std::uint64_t seed,
                      Careers careers = Careers::Clustered);

} // namespace movrek::gen
