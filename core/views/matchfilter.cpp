/*
 * Finds the matches a filter keeps by reading raw record bytes, without loading whole records.
 * MatchFinder::keep first turns the event, fighter and technique texts into tables of one flag per
 * event, fighter or distinct technique, then walks the matches in parallel pieces and looks their
 * numbers up in those tables. The folded texts behind the tables are made on first need under once
 * flags and reused by later filters. Each piece writes only to its own slots, and the pieces'
 * results are joined in order at the end.
 */
#include "core/views/matchfilter.h"

#include "core/base/parallel.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace movrek {

namespace {

// Byte offsets inside a match record, used on the pointer that raw() gives.
constexpr std::size_t kTaikaiNo = TMatchRec::At::TaikaiNo;
constexpr std::size_t kBatlerA = TMatchRec::At::BatlerA;
constexpr std::size_t kBatlerB = TMatchRec::At::BatlerB;
constexpr std::size_t kMatchKind = TMatchRec::At::MatchKind;
constexpr std::size_t kDraw = TMatchRec::At::Draw;
constexpr std::size_t kWinCD = TMatchRec::At::WinCD;

// A short-string field straight from the record's bytes: its length byte,
// held to the capacity as load() holds it, and its text.
template <class R, std::size_t N>
std::string_view fieldOf(const RecordImage &img, std::size_t n, ShortString<N> R::*, std::size_t at)
{
    // The unnamed member pointer serves only to deduce R and N, so the capacity follows the
    // record's declaration. A length byte of 60 in a field of capacity 20 gives 20 characters. The
    // view points into the image and lasts no longer than it.
    const std::uint8_t *field = img.raw(static_cast<std::int64_t>(n)) + at;
    return {reinterpret_cast<const char *>(field + 1), std::min<std::size_t>(field[0], N)};
}

// Runs fn(from, to) over pieces of [0, n) on every core.
void inPieces(std::size_t n, const std::function<void(std::size_t, std::size_t, std::size_t)> &fn, std::size_t &pieces)
{
    // Set before any piece runs, so the caller can size or join per-piece results by it.
    // foldTechniques relies on equal n giving equal cuts.
    pieces = pieceCount(n, 4096, 4);
    parallelPieces(n, pieces, fn);
}

} // namespace

std::optional<Day> parseDay(QStringView text)
{
    // The shape is checked first: "2024-2-03" has nine characters and stops here, while
    // "2024-02-30" passes and is refused by isValid.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const QDate d = QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return Day{d.year(), d.month(), d.day()};
}

bool MatchFilter::empty() const
{
    return event.isEmpty() && venue.isEmpty() && !from && !to && technique.isEmpty() && fighter.isEmpty()
           && kind == KindFilter::All && result == ResultFilter::All;
}

MatchFinder::MatchFinder(GridSource src) : src_(std::move(src)) {}

const FoldedTexts &MatchFinder::eventNames() const
{
    // If folding throws, the flag stays unset and the next call tries again; the same holds for
    // the other once flags here.
    std::call_once(eventsOnce_, [this] {
        // Event e has its full name at 2e and its short name at 2e + 1; keep looks them up by the
        // same sums.
        eventNames_ = FoldedTexts::ofSjis(static_cast<std::size_t>(src_.tk.count()) * 2, [this](std::size_t i) {
            return i % 2 == 0 ? fieldOf(src_.tk, i / 2, &TTaikaiRec::TaikaiName, TTaikaiRec::At::TaikaiName)
                              : fieldOf(src_.tk, i / 2, &TTaikaiRec::ShortName, TTaikaiRec::At::ShortName);
        });
    });
    return eventNames_;
}

const FoldedTexts &MatchFinder::venues() const
{
    std::call_once(venuesOnce_, [this] {
        venues_ = FoldedTexts::ofSjis(static_cast<std::size_t>(src_.tk.count()), [this](std::size_t i) {
            return fieldOf(src_.tk, i, &TTaikaiRec::Kaijo, TTaikaiRec::At::Kaijo);
        });
    });
    return venues_;
}

const FoldedTexts &MatchFinder::fighterNames() const
{
    // Names handed in are used only if they hold exactly three texts per fighter of this source.
    // With another count the indexes 3n to 3n + 2 would name the wrong fighter or run past the
    // end.
    if (keptFighterNames_ && keptFighterNames_->size() == 3 * static_cast<std::size_t>(src_.sk.count()))
        return *keptFighterNames_;
    std::call_once(fightersOnce_, [this] {
        fighterNames_ = FoldedTexts::ofSjis(static_cast<std::size_t>(src_.sk.count()) * 3, [this](std::size_t i) {
            const std::size_t n = i / 3;
            switch (i % 3) {
            case 0: return fieldOf(src_.sk, n, &TBatlerRec::NipName, TBatlerRec::At::NipName);
            case 1: return fieldOf(src_.sk, n, &TBatlerRec::IndexName, TBatlerRec::At::IndexName);
            default: return fieldOf(src_.sk, n, &TBatlerRec::AlpName, TBatlerRec::At::AlpName);
            }
        });
    });
    return fighterNames_;
}

// Gives every match the number of its technique in techniques_. techniqueOf_ holds numbers local
// to a piece after the first pass and shared numbers after the second.
void MatchFinder::foldTechniques() const
{
    std::call_once(techniquesOnce_, [this] {
        // A database uses a few dozen techniques for a million matches: each
        // is folded once. Every piece of the matches numbers the ones it
        // meets; the numbers are then made one for all pieces.
        const auto n = static_cast<std::size_t>(src_.mk.count());
        using Numbers = std::unordered_map<std::string_view, std::uint32_t>;
        // One map and one list per piece, so the threads share nothing that grows. Piece numbers
        // must stay below workerCount() * 4. The keys are views into the match image, so no text
        // is copied.
        std::vector<Numbers> seen(workerCount() * 4);
        std::vector<std::vector<std::string_view>> order(seen.size());
        techniqueOf_.assign(n, 0);
        std::size_t pieces = 0;
        inPieces(
            n,
            [&](std::size_t p, std::size_t from, std::size_t to) {
                Numbers &mine = seen[p];
                for (std::size_t m = from; m < to; ++m) {
                    const std::string_view w = fieldOf(src_.mk, m, &TMatchRec::WinCD, kWinCD);
                    // A new text takes the next local number, which is also its position in
                    // order[p].
                    const auto [it, fresh] = mine.try_emplace(w, static_cast<std::uint32_t>(order[p].size()));
                    if (fresh)
                        order[p].push_back(w);
                    techniqueOf_[m] = it->second;
                }
            },
            pieces);
        Numbers all;
        std::vector<std::string_view> texts;
        // global[p][local] is the shared number. If the shared list is A = 0, B = 1 and a piece
        // met B before A, its row is {1, 0}, and a match stored there as 0 becomes 1.
        std::vector<std::vector<std::uint32_t>> global(pieces);
        for (std::size_t p = 0; p < pieces; ++p)
            for (const std::string_view w : order[p]) {
                const auto [it, fresh] = all.try_emplace(w, static_cast<std::uint32_t>(texts.size()));
                if (fresh)
                    texts.push_back(w);
                global[p].push_back(it->second);
            }
        // This pass must cut the matches as the first did, since a local number means something
        // only with the row of the piece that gave it.
        inPieces(
            n,
            [&](std::size_t p, std::size_t from, std::size_t to) {
                for (std::size_t m = from; m < to; ++m)
                    techniqueOf_[m] = global[p][techniqueOf_[m]];
            },
            pieces);
        techniques_ = FoldedTexts::ofSjis(texts.size(), [&](std::size_t i) { return texts[i]; });
    });
}

std::vector<std::uint32_t> MatchFinder::keep(const MatchFilter &f) const
{
    const FoldedNeedle event(f.event);
    const FoldedNeedle venue(f.venue);
    const FoldedNeedle technique(f.technique);
    const FoldedNeedle fighter(f.fighter);
    std::size_t pieces = 0;

    // Which events, fighters and techniques pass: each decided once, not
    // once per match.
    const auto events = static_cast<std::size_t>(src_.tk.count());
    // Bytes and not vector<bool>: threads write neighbouring flags at once, and packed bits would
    // share a byte between them. All start at 1, so without an event, venue or date filter every
    // event passes.
    std::vector<char> eventOk(events, 1);
    if (!event.empty() || !venue.empty() || f.from || f.to) {
        // Folded here, before the pieces start, so that the threads only read the texts.
        const FoldedTexts *names = event.empty() ? nullptr : &eventNames();
        const FoldedTexts *places = venue.empty() ? nullptr : &venues();
        inPieces(
            events,
            [&](std::size_t, std::size_t from, std::size_t to) {
                for (std::size_t t = from; t < to; ++t) {
                    const std::uint8_t *r = src_.tk.raw(static_cast<std::int64_t>(t));
                    // The year is two bytes, low byte first: 232 and 7 give 232 + 7 * 256 = 2024.
                    const Day d{r[TTaikaiRec::At::Year] | r[TTaikaiRec::At::Year + 1] << 8, r[TTaikaiRec::At::Month],
                                r[TTaikaiRec::At::Day]};
                    eventOk[t] = (!names || names->contains(2 * t, event) || names->contains(2 * t + 1, event))
                                 && (!places || places->contains(t, venue)) && (!f.from || *f.from <= d)
                                 && (!f.to || d <= *f.to);
                }
            },
            pieces);
    }
    const bool byFighter = !fighter.empty();
    std::vector<char> fighterOk;
    if (byFighter) {
        const FoldedTexts &names = fighterNames();
        fighterOk.assign(static_cast<std::size_t>(src_.sk.count()), 0);
        inPieces(
            fighterOk.size(),
            [&](std::size_t, std::size_t from, std::size_t to) {
                for (std::size_t n = from; n < to; ++n)
                    fighterOk[n] = names.contains(3 * n, fighter) || names.contains(3 * n + 1, fighter)
                                   || names.contains(3 * n + 2, fighter);
            },
            pieces);
    }
    const bool byTechnique = !technique.empty();
    std::vector<char> techniqueOk;
    if (byTechnique) {
        // Must come before techniqueOf_ is read below; without a technique filter that table may
        // still be empty.
        foldTechniques();
        techniqueOk.resize(techniques_.size());
        for (std::size_t i = 0; i < techniques_.size(); ++i)
            techniqueOk[i] = techniques_.contains(i, technique);
    }

    const auto n = static_cast<std::size_t>(src_.mk.count());
    std::vector<std::vector<std::uint32_t>> kept(workerCount() * 4);
    inPieces(
        n,
        [&](std::size_t p, std::size_t from, std::size_t to) {
            std::vector<std::uint32_t> &mine = kept[p];
            for (std::size_t m = from; m < to; ++m) {
                const std::uint8_t *r = src_.mk.raw(static_cast<std::int64_t>(m));
                const auto u16 = [r](std::size_t at) { return static_cast<std::size_t>(r[at] | r[at + 1] << 8); };
                const std::size_t t = u16(kTaikaiNo);
                // The bound is tested before the flag is read, so an event number past the file
                // drops the match.
                if (t >= events || !eventOk[t])
                    continue;
                // A match whose kind is neither 1 nor 2 is kept only when the filter asks for all
                // kinds.
                if (f.kind == KindFilter::Ranking && r[kMatchKind] != 1)
                    continue;
                if (f.kind == KindFilter::Tournament && r[kMatchKind] != 2)
                    continue;
                const bool draw = r[kDraw] != 0;
                if ((f.result == ResultFilter::Draw && !draw) || (f.result == ResultFilter::Decided && draw))
                    continue;
                if (byTechnique && !techniqueOk[techniqueOf_[m]])
                    continue;
                if (byFighter) {
                    const std::size_t a = u16(kBatlerA);
                    const std::size_t b = u16(kBatlerB);
                    // One fighter's name is enough. A number past the fighter file counts as no
                    // hit, and the other side can still keep the match.
                    const bool hitA = a < fighterOk.size() && fighterOk[a];
                    const bool hitB = b < fighterOk.size() && fighterOk[b];
                    if (!hitA && !hitB)
                        continue;
                }
                mine.push_back(static_cast<std::uint32_t>(m));
            }
        },
        pieces);
    std::size_t total = 0;
    for (std::size_t p = 0; p < pieces; ++p)
        total += kept[p].size();
    std::vector<std::uint32_t> out;
    out.reserve(total);
    // Piece order is file order, and each piece pushed its matches in rising order, so no sort is
    // needed.
    for (std::size_t p = 0; p < pieces; ++p)
        out.insert(out.end(), kept[p].begin(), kept[p].end());
    return out;
}

} // namespace movrek
