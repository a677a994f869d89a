#pragma once
// The filters of the all-matches grid and of `movrek-cli matches`: which
// matches are kept by the event, the venue, the date, the technique, a
// fighter, the kind of match and the result. Every text is found as the
// fighter search finds names (wording/textfold.h); an empty field keeps every
// match.

#include "core/views/resultgrids.h"
#include "core/wording/textfold.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace movrek {

enum class KindFilter { All, Ranking, Tournament };
enum class ResultFilter { All, Decided, Draw };

// A day as an event holds it: year, month and day, compared as numbers in
// that order (an event of month 0 comes before the first of its year).
struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
    friend auto operator<=>(const Day &, const Day &) = default;
};
// "YYYY-MM-DD" of a day of the calendar; nullopt for anything else.
std::optional<Day> parseDay(QStringView text);

struct MatchFilter {
    QString event;           // part of the event's full or short name
    QString venue;           // part of the event's venue
    std::optional<Day> from; // the event's date, both ends included
    std::optional<Day> to;
    QString technique; // part of the finishing technique (WinCD)
    QString fighter;   // part of a name (full, index, Latin) of either fighter
    KindFilter kind = KindFilter::All;
    ResultFilter result = ResultFilter::All;

    // Keeps every match.
    bool empty() const;
    friend bool operator==(const MatchFilter &, const MatchFilter &) = default;
};

// The matches of the record files that filters keep. The texts a filter looks
// in are folded once, when a filter first needs them, and kept for the next:
// the names of every fighter, the names and venues of every event, every
// technique. Safe to use from one thread at a time, any thread; the record
// images are those of the source given.
class MatchFinder {
public:
    explicit MatchFinder(GridSource src);
    MatchFinder(const MatchFinder &) = delete;
    MatchFinder &operator=(const MatchFinder &) = delete;

    // The match numbers the filter keeps, in file order. The matches'
    // references must point into their files (as ZenkenGrid::fill checks).
    std::vector<std::uint32_t> keep(const MatchFilter &f) const;
    // Every fighter's names folded already (NameKeys::folded: 3 per record,
    // full, index and Latin name), for the fighter filter to use instead of
    // folding them itself.
    void useFighterNames(std::shared_ptr<const FoldedTexts> folded) { keptFighterNames_ = std::move(folded); }
    std::int64_t matches() const { return src_.mk.count(); }

private:
    const FoldedTexts &eventNames() const;
    const FoldedTexts &venues() const;
    const FoldedTexts &fighterNames() const;
    void foldTechniques() const;

    GridSource src_;
    mutable std::once_flag eventsOnce_, venuesOnce_, fightersOnce_, techniquesOnce_;
    mutable FoldedTexts eventNames_;   // 2 per event: TaikaiName, ShortName
    mutable FoldedTexts venues_;       // 1 per event: Kaijo
    mutable FoldedTexts fighterNames_; // 3 per fighter: NipName, IndexName, AlpName
    std::shared_ptr<const FoldedTexts> keptFighterNames_;
    mutable FoldedTexts techniques_;                 // each WinCD once
    mutable std::vector<std::uint32_t> techniqueOf_; // per match: its WinCD in techniques_
};

} // namespace movrek
