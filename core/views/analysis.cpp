/*
 * Turns the match records into statistics for one fighter, for the meetings of two fighters, and
 * for rankings over all fighters. Each result is built by one pass over match numbers that adds up
 * tallies and runs, and its table methods later turn those counts into text cells. The passes
 * treat the order of the match numbers as the order in time, so streaks and first and last matches
 * depend on it. A match that is no draw was won by BatlerA; the whole code rests on that. Names,
 * dates and event names are read through src_ when text is asked for, so the records must then
 * still be those that were counted.
 */
#include "core/views/analysis.h"

#include "core/base/codec.h"
#include "core/base/format.h"
#include "core/views/details.h"
#include "core/wording/kana.h"
#include "core/wording/texts.h"
#include "core/wording/timeedit.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// Byte offsets of fields within a match record. They let a scan read one field of a match, through
// u16() or a raw pointer, without loading the whole record.
constexpr std::size_t kTaikaiNo = TMatchRec::At::TaikaiNo;
constexpr std::size_t kBatlerA = TMatchRec::At::BatlerA;
constexpr std::size_t kBatlerB = TMatchRec::At::BatlerB;
constexpr std::size_t kWinCD = TMatchRec::At::WinCD;
constexpr std::size_t kDraw = TMatchRec::At::Draw;

// Table cells are byte strings in the encoding of the record text, so fixed words must be
// converted before they are joined with names and techniques from the records.
std::string sj(QStringView text)
{
    return codec::encodeLiteral(text);
}

// The fixed words of the analysis tables, converted once.
struct Words {
    std::string dash = sj(u"—");
    std::string percent = sj(u"%");
    std::string gap = sj(u"　");
    std::string until = sj(u" ～ ");
    std::string unbeaten = sj(u"戦無敗");
    std::string winsCount = sj(u"勝");
    std::string open = sj(u"（");
    std::string close = sj(u"）");
    std::string noTechnique = sj(u"（記録なし）");
    // splitTable() takes these by index, so their order must stay that of its rows.
    std::array<std::string, 6> splits = {sj(u"全体"),         sj(u"通常"),    sj(u"ランキング戦"),
                                         sj(u"トーナメント"), sj(u"1本勝負"), sj(u"ラウンド制")};
    // summaryTable() takes these by index, 0 to 7; a label moved here ends up beside another row's
    // value.
    std::array<std::string, 8> summary = {sj(u"現在"),
                                          sj(u"最長連勝"),
                                          sj(u"最長連敗"),
                                          sj(u"最長無敗"),
                                          sj(u"初戦"),
                                          sj(u"最終戦"),
                                          sj(u"最速勝利（1本勝負）"),
                                          sj(u"平均勝利時間（1本勝負）")};
};
const Words &w()
{
    // Built on the first call and kept until the program ends, so references to its strings, such
    // as the one noTechnique() hands out, stay valid.
    static const Words words;
    return words;
}

std::string number(std::int64_t v)
{
    return fmt::decimal(v);
}

// The rate is tested before the text is made so that a fighter without a decided match gets a bare
// dash, with no percent sign after it.
std::string rateCell(const Tally &t)
{
    const int r = winRateTenths(t.wins, t.losses);
    if (r < 0)
        return w().dash;
    return codec::encodeLiteral(winRateText(t.wins, t.losses)) + w().percent;
}

// techniqueTable() calls this for techniques counted at least once, so whole is above zero there.
std::string shareCell(int part, int whole)
{
    return codec::encodeLiteral(shareText(part, whole)) + w().percent;
}

// A run goes on with the match, or ends before it; the longest is kept, the
// earlier of two equal ones.
void extend(Streak &run, Streak &best, bool goesOn, std::uint32_t match)
{
    // Ending a run clears just its length; first and last keep old values until the next run
    // starts. best is a copy and is not touched.
    if (!goesOn) {
        run.length = 0;
        return;
    }
    if (run.length == 0)
        run.first = match;
    ++run.length;
    run.last = match;
    // Strictly longer, so a later run of the same length does not replace the earlier one. best is
    // updated at each step, so a run still open at the last match counts too.
    if (run.length > best.length)
        best = run;
}

std::uint32_t opponentOf(const TMatchRec &m, std::uint32_t n)
{
    // n must be one of the two sides. With n on both sides the result is n itself.
    return n == m.BatlerA ? m.BatlerB : m.BatlerA;
}

// Keys of `bits` significant bits in ascending order: an LSD radix sort, 8 bits
// a pass. A million keys take a few milliseconds; counting them in a hash
// table would cost a cache miss each.
void radixSort(std::vector<std::uint64_t> &keys, int bits)
{
    std::vector<std::uint64_t> sorted(keys.size());
    // One pass for each started byte of the key: 40 bits take five passes, 32 bits take four. Bits
    // above the last pass are not compared, so bits must cover the largest key.
    for (int shift = 0; shift < bits; shift += 8) {
        // The count for digit d is kept at d + 1, so that after the running sum at[d] is the
        // number of keys with a smaller digit, which is the first free place for d. The extra
        // 257th entry takes the count of digit 255.
        std::array<std::size_t, 257> at{};
        for (const std::uint64_t k : keys)
            ++at[((k >> shift) & 0xFF) + 1];
        for (std::size_t d = 1; d < at.size(); ++d)
            at[d] += at[d - 1];
        // Going through the keys from the front keeps those with equal digits in their order from
        // the earlier passes. Without that the work of the lower bytes would be lost.
        for (const std::uint64_t k : keys)
            sorted[at[(k >> shift) & 0xFF]++] = k;
        // The result is back in keys after each pass, so an odd number of passes needs no extra
        // copy.
        keys.swap(sorted);
    }
}

// Each distinct key with the number of times it occurs, in key order.
std::vector<Records::Count> countKeys(std::vector<std::uint64_t> keys, int bits)
{
    radixSort(keys, bits);
    std::vector<Records::Count> out;
    // Equal keys are neighbours after the sort, so each run of them is one distinct key. Keys 4,
    // 4, 9 give {4, 2} and {9, 1}; an empty list gives no entries.
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        out.push_back({keys[i], static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    return out;
}

// The keys: a fighter and a technique (there are at most 65,535 x 255
// matches, so fewer than 2^24 techniques), the two fighters of a meeting.
constexpr int kTechniqueBits = 24;
// The fighter sits above the technique, so sorted keys are grouped by fighter. Fighter 3 with
// technique 5 gives 3 x 16777216 + 5 = 50331653. A technique of 2^24 or more would spill into the
// fighter's bits.
std::uint64_t techniqueKey(std::uint32_t fighter, std::uint32_t technique)
{
    return std::uint64_t(fighter) << kTechniqueBits | technique;
}
// The smaller number goes in the upper half, so both orders of a pair give one key: 7 against 2
// and 2 against 7 are both 2 x 65536 + 7 = 131079.
std::uint64_t meetingKey(std::uint16_t a, std::uint16_t b)
{
    return std::uint64_t(std::min(a, b)) << 16 | std::max(a, b);
}

} // namespace

// Draw has to be tested first, since the sides say nothing about a winner then. n must have fought
// in the match: any number other than BatlerA comes out as a loss.
Outcome outcomeFor(const TMatchRec &m, std::uint32_t n)
{
    if (m.Draw)
        return Outcome::Draw;
    return n == m.BatlerA ? Outcome::Win : Outcome::Loss;
}

void Tally::add(Outcome o)
{
    ++matches;
    switch (o) {
    case Outcome::Win: ++wins; break;
    case Outcome::Loss: ++losses; break;
    case Outcome::Draw: ++draws; break;
    }
}

// Wins per thousand decided matches, rounded half up in whole numbers; draws are left out by the
// callers. 2 wins and 1 loss give (4000 + 3) / 6 = 667, that is 66.7%. Without a decided match it
// is -1, which callers must test for, as 0 is a real rate.
int winRateTenths(int wins, int losses)
{
    const std::int64_t d = static_cast<std::int64_t>(wins) + losses;
    if (d <= 0)
        return -1;
    // The product is taken in 64 bits because wins x 2000 passes the range of a 32-bit int from
    // 1,073,742 wins on.
    return static_cast<int>((static_cast<std::int64_t>(wins) * 2000 + d) / (2 * d));
}

namespace {
QString tenthsText(std::int64_t tenths)
{
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
}
} // namespace

QString winRateText(int wins, int losses)
{
    const int r = winRateTenths(wins, losses);
    return r < 0 ? u"—"_s : tenthsText(r);
}

// Rounds as winRateTenths() does: 1 of 3 is (2000 + 3) / 6 = 333, shown as 33.3. A whole of zero
// or less gives a dash in place of a division by zero.
QString shareText(int part, int whole)
{
    if (whole <= 0)
        return u"—"_s;
    return tenthsText((static_cast<std::int64_t>(part) * 2000 + whole) / (2 * static_cast<std::int64_t>(whole)));
}

std::string clockText(int seconds)
{
    std::string s;
    fmt::appendZeroPad(s, seconds / 60, 2);
    s.push_back(':');
    fmt::appendZeroPad(s, seconds % 60, 2);
    return s;
}

// Returns a view into the caller's bytes, so those must outlive it. Removing single bytes is sound
// in Shift-JIS text because neither space nor tab can be the second byte of a two-byte character.
// A full-width space is kept.
std::string_view trimmedTechnique(std::string_view winCD)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!winCD.empty() && blank(winCD.front()))
        winCD.remove_prefix(1);
    while (!winCD.empty() && blank(winCD.back()))
        winCD.remove_suffix(1);
    return winCD;
}

const std::string &noTechnique()
{
    return w().noTechnique;
}

// A field that is empty or all blanks gets the placeholder, so each decided match still counts
// under some technique and the shares have a complete base.
std::string techniqueOf(const TMatchRec &m)
{
    const std::string_view t = trimmedTechnique(m.WinCD.view());
    return t.empty() ? noTechnique() : std::string(t);
}

QString streakText(Outcome o, int length)
{
    const QString n = QString::number(length);
    switch (o) {
    case Outcome::Win: return n + u"連勝"_s;
    case Outcome::Loss: return n + u"連敗"_s;
    case Outcome::Draw: break;
    }
    return n + u"分"_s;
}

std::uint32_t outcomeColour(Outcome o)
{
    std::uint32_t fore = 0, back = 0;
    ggColor(o == Outcome::Win ? 100 : o == Outcome::Loss ? 0 : 25, fore, back);
    return fore;
}

// Both lists grow together, so row i of cells belongs to row i of hidden. A row without numbers
// adds an empty entry to keep them in step.
void TextTable::add(std::vector<std::string> row, std::vector<std::uint32_t> numbers)
{
    cells.push_back(std::move(row));
    hidden.push_back(std::move(numbers));
}

// ---- one fighter ----

FighterAnalysis analyseFighter(const GridSource &src, int n)
{
    src.sk.check(n);
    std::vector<std::uint32_t> matches;
    const std::int64_t count = src.mk.count();
    // The numbers come out ascending, as the other overload needs for its runs. A match with n on
    // both sides is listed once. Two fields are compared here, and whole records are loaded later
    // for the matches found.
    for (std::int64_t m = 0; m < count; ++m)
        if (src.mk.u16(m, kBatlerA) == n || src.mk.u16(m, kBatlerB) == n)
            matches.push_back(static_cast<std::uint32_t>(m));
    return analyseFighter(src, n, std::move(matches));
}

// Takes a match list the caller already has, which saves the scan. The list must hold matches of n
// in time order and without duplicates: nothing here sorts or filters it, and a repeated match
// would be counted twice.
FighterAnalysis analyseFighter(const GridSource &src, int n, std::vector<std::uint32_t> matches)
{
    src.sk.check(n);
    FighterAnalysis a;
    a.src_ = src;
    a.fighter = static_cast<std::uint32_t>(n);
    a.matches = std::move(matches);

    // Ordered maps, so years come out ascending and techniques in byte order without a separate
    // sort.
    std::map<int, Tally> years;
    std::map<std::string, TechniqueRow> techniques; // by the technique's bytes
    std::unordered_map<std::uint32_t, std::size_t> opponentRow;
    Streak wins, losses, unbeaten;
    for (const std::uint32_t m : a.matches) {
        const TMatchRec r = src.mk.at<TMatchRec>(m);
        const TTaikaiRec e = src.tk.at<TTaikaiRec>(r.TaikaiNo);
        const std::uint32_t opponent = opponentOf(r, a.fighter);
        src.sk.check(opponent);
        const Outcome o = outcomeFor(r, a.fighter);

        a.total.add(o);
        // Any MatchKind other than 1 or 2 counts as ordinary, so the three kinds add up to the
        // total. The two timings below do so as well.
        a.byKind[r.MatchKind == 1 ? KindRanking : r.MatchKind == 2 ? KindTournament : KindOrdinary].add(o);
        a.byTiming[r.RoundSys == 0 ? TimingOneFall : TimingRounds].add(o);
        years[e.Year].add(o);
        if (o != Outcome::Draw) {
            std::string t = techniqueOf(r);
            // The lookup copies t as the key, so t may be moved into the row afterwards. Moving it
            // first would file the match under an emptied string.
            TechniqueRow &row = techniques[t];
            row.technique = std::move(t);
            ++(o == Outcome::Win ? row.wins : row.losses);
        }
        // Maps an opponent to a place in a.opponents, by index because the vector may move its
        // rows as it grows. The size passed in is the place the new row takes just below. Sorting
        // at the end makes these places stale, so the map serves this loop alone.
        auto [at, isNew] = opponentRow.try_emplace(opponent, a.opponents.size());
        if (isNew)
            a.opponents.push_back({opponent, {}, m});
        OpponentRow &op = a.opponents[at->second];
        op.tally.add(o);
        op.lastMatch = m;

        // A draw ends a run of wins and a run of losses but carries on an unbeaten one. Win, win,
        // draw, win, loss gives longest wins 2, longest unbeaten 4 and longest losses 1.
        extend(wins, a.longestWins, o == Outcome::Win, m);
        extend(losses, a.longestLosses, o == Outcome::Loss, m);
        extend(unbeaten, a.longestUnbeaten, o != Outcome::Loss, m);
        // The length is tested too because current names no real outcome before the first match.
        // Draws form runs of their own here.
        if (a.currentLength > 0 && o == a.current) {
            ++a.currentLength;
        } else {
            a.current = o;
            a.currentLength = 1;
        }
        if (o == Outcome::Win && r.RoundSys == 0) {
            const int sec = r.FinMin * 60 + r.FinSec;
            // Strictly faster, so the earliest of several equally fast wins is kept. fastestWin
            // tells whether there is one yet, as zero seconds is a possible time.
            if (!a.fastestWin || sec < a.fastestWinSeconds) {
                a.fastestWin = m;
                a.fastestWinSeconds = sec;
            }
            ++a.oneFallWins;
            a.oneFallWinSeconds += sec;
        }
    }
    for (const auto &[year, tally] : years)
        a.years.push_back({year, tally});
    for (auto &[bytes, row] : techniques)
        a.techniques.push_back(std::move(row));
    // The sort is stable, so techniques with equal totals keep the byte order they had in the map.
    std::stable_sort(a.techniques.begin(), a.techniques.end(), [](const TechniqueRow &x, const TechniqueRow &y) {
        return x.wins + x.losses > y.wins + y.losses;
    });
    // The opponent's number settles equal counts. As each opponent has one row, the order is
    // complete and does not depend on how std::sort treats ties.
    std::sort(a.opponents.begin(), a.opponents.end(), [](const OpponentRow &x, const OpponentRow &y) {
        if (x.tally.matches != y.tally.matches)
            return x.tally.matches > y.tally.matches;
        return x.opponent < y.opponent;
    });
    return a;
}

QString FighterAnalysis::currentText() const
{
    return currentLength == 0 ? u"—"_s : streakText(current, currentLength);
}

std::string FighterAnalysis::headline() const
{
    return number(total.matches) + sj(u" 戦 ") + number(total.wins) + sj(u" 勝 ") + number(total.losses) + sj(u" 敗 ")
           + number(total.draws) + sj(u" 分　勝率 ") + rateCell(total);
}

std::string FighterAnalysis::fullName() const
{
    return std::string(src_.sk.at<TBatlerRec>(fighter).NipName.view());
}

// Rounded half up to whole seconds: two wins totalling 125 seconds give (250 + 2) / 4 = 63. No
// one-fall win gives no value, which also avoids dividing by zero.
std::optional<int> FighterAnalysis::averageOneFallWin() const
{
    if (oneFallWins == 0)
        return std::nullopt;
    return static_cast<int>((oneFallWinSeconds * 2 + oneFallWins) / (2 * static_cast<std::int64_t>(oneFallWins)));
}

// The techniques member is ordered by wins and losses together, so the list for one outcome needs
// its own filter and sort. A technique the fighter has lost to but not won with is missing from
// the win list.
std::vector<TechniqueRow> FighterAnalysis::byTechnique(Outcome o) const
{
    std::vector<TechniqueRow> out;
    for (const TechniqueRow &t : techniques)
        if ((o == Outcome::Win ? t.wins : t.losses) > 0)
            out.push_back(t);
    std::sort(out.begin(), out.end(), [o](const TechniqueRow &x, const TechniqueRow &y) {
        const int cx = o == Outcome::Win ? x.wins : x.losses;
        const int cy = o == Outcome::Win ? y.wins : y.losses;
        if (cx != cy)
            return cx > cy;
        return x.technique < y.technique;
    });
    return out;
}

// A match holds just its event's number, so the date is found by going from the match to its event
// record.
std::string FighterAnalysis::date(std::uint32_t match) const
{
    std::string s;
    appendEventDate(s, src_.tk.at<TTaikaiRec>(src_.mk.u16(match, kTaikaiNo)));
    return s;
}

std::string FighterAnalysis::shortName(std::uint32_t match) const
{
    return std::string(src_.tk.at<TTaikaiRec>(src_.mk.u16(match, kTaikaiNo)).ShortName.view());
}

std::string FighterAnalysis::name(std::uint32_t n) const
{
    return fighterName(src_.sk, n);
}

std::string FighterAnalysis::when(std::uint32_t match) const
{
    return date(match) + ' ' + shortName(match);
}

TextTable FighterAnalysis::splitTable() const
{
    TextTable t;
    t.headers = {u"区分"_s, u"戦"_s, u"勝"_s, u"敗"_s, u"分"_s, u"勝率"_s};
    t.widths = {6, 3, 3, 3, 3, 4};
    // The total, then the same matches split by kind, then split again by timing. Rows 1 to 3 and
    // rows 4 to 5 each add up to row 0, so the column as a whole must not be summed.
    const std::array<const Tally *, 6> rows = {&total,
                                               &byKind[KindOrdinary],
                                               &byKind[KindRanking],
                                               &byKind[KindTournament],
                                               &byTiming[TimingOneFall],
                                               &byTiming[TimingRounds]};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Tally &x = *rows[i];
        t.add({w().splits[i], number(x.matches), number(x.wins), number(x.losses), number(x.draws), rateCell(x)});
    }
    return t;
}

TextTable FighterAnalysis::summaryTable() const
{
    TextTable t;
    t.headers = {u"項目"_s, u"内容"_s};
    t.widths = {9, 27};
    const auto &label = w().summary;
    // A run of one match shows a single date and event; a longer one shows its first and last. The
    // length text is made by the caller even for an empty run, where it is dropped for the dash.
    auto run = [this](const Streak &s, const std::string &length) {
        if (s.length == 0)
            return w().dash;
        std::string text = length + w().gap + when(s.first);
        if (s.last != s.first)
            text += w().until + when(s.last);
        return text;
    };
    // The mark is from the analysed fighter's side, not from that of BatlerA.
    auto match = [this](std::uint32_t m) {
        const TMatchRec r = src_.mk.at<TMatchRec>(m);
        const Outcome o = outcomeFor(r, fighter);
        return when(m) + w().gap
               + (o == Outcome::Draw  ? markDraw()
                  : o == Outcome::Win ? markWin()
                                      : markLoss())
               + ' ' + name(opponentOf(r, fighter));
    };
    // The current run "3連勝中", "2連敗中"; a run of draws "1分".
    std::string now = w().dash;
    if (currentLength > 0)
        now = sj(QString(currentText() + (current == Outcome::Draw ? QString() : u"中"_s)));
    t.add({label[0], now});
    t.add({label[1], run(longestWins, sj(streakText(Outcome::Win, longestWins.length)))});
    t.add({label[2], run(longestLosses, sj(streakText(Outcome::Loss, longestLosses.length)))});
    t.add({label[3], run(longestUnbeaten, number(longestUnbeaten.length) + w().unbeaten)});
    t.add({label[4], matches.empty() ? w().dash : match(matches.front())});
    t.add({label[5], matches.empty() ? w().dash : match(matches.back())});
    // This tests whether a match is present, not its number, so match 0 can be the fastest win.
    t.add({label[6], fastestWin ? clockText(fastestWinSeconds) + w().gap + match(*fastestWin) : w().dash});
    const std::optional<int> average = averageOneFallWin();
    t.add({label[7],
           average ? clockText(*average) + w().open + number(oneFallWins) + w().winsCount + w().close : w().dash});
    return t;
}

TextTable FighterAnalysis::yearTable() const
{
    TextTable t;
    t.headers = {u"年"_s, u"戦"_s, u"勝"_s, u"敗"_s, u"分"_s, u"勝率"_s};
    t.widths = {3, 3, 3, 3, 3, 4};
    for (const YearRow &y : years)
        t.add({number(y.year), number(y.tally.matches), number(y.tally.wins), number(y.tally.losses),
               number(y.tally.draws), rateCell(y.tally)});
    return t;
}

TextTable FighterAnalysis::techniqueTable(Outcome o) const
{
    TextTable t;
    t.headers = {o == Outcome::Win ? u"勝った決め技"_s : u"負けた決め技"_s, u"回数"_s, u"割合"_s};
    t.widths = {10, 3, 4};
    // Wins without a recorded technique are part of this base and have a row of their own, so the
    // shares add up to 100% apart from rounding. 3 of 8 wins show as 37.5%.
    const int whole = o == Outcome::Win ? total.wins : total.losses;
    for (const TechniqueRow &r : byTechnique(o)) {
        const int c = o == Outcome::Win ? r.wins : r.losses;
        t.add({r.technique, number(c), shareCell(c, whole)});
    }
    return t;
}

TextTable FighterAnalysis::opponentTable() const
{
    TextTable t;
    t.headers = {u"対戦相手"_s, u"戦"_s, u"勝"_s, u"敗"_s, u"分"_s, u"最終対戦"_s};
    t.widths = {8, 2, 2, 2, 2, 6};
    // The opponent's number goes along as the hidden value, since the name shown need not identify
    // a fighter.
    for (const OpponentRow &o : opponents)
        t.add({name(o.opponent), number(o.tally.matches), number(o.tally.wins), number(o.tally.losses),
               number(o.tally.draws), date(o.lastMatch)},
              {o.opponent});
    return t;
}

// ---- two fighters ----

bool meets(std::uint16_t batlerA, std::uint16_t batlerB, int a, int b)
{
    return (batlerA == a && batlerB == b) || (batlerA == b && batlerB == a);
}

// Goes through all matches; of() goes through a list of a's matches instead. Both hand meetings()
// a function that feeds it match numbers, so filtering and counting exist once.
HeadToHeadGrid HeadToHeadGrid::fill(const GridSource &src, int a, int b)
{
    return meetings(src, a, b, [&](auto visit) {
        const std::int64_t count = src.mk.count();
        for (std::int64_t m = 0; m < count; ++m)
            visit(static_cast<std::uint32_t>(m));
    });
}

// matchesOfA must hold all matches of a, or meetings go missing. Those against other opponents may
// stay in, as meetings() drops them.
HeadToHeadGrid HeadToHeadGrid::of(const GridSource &src, int a, int b, std::span<const std::uint32_t> matchesOfA)
{
    return meetings(src, a, b, [&](auto visit) {
        for (const std::uint32_t m : matchesOfA)
            visit(m);
    });
}

template <class ForEach>
HeadToHeadGrid HeadToHeadGrid::meetings(const GridSource &src, int a, int b, ForEach &&forEach)
{
    src.sk.check(a);
    src.sk.check(b);
    HeadToHeadGrid g;
    g.src_ = src;
    g.a_ = a;
    g.b_ = b;
    forEach([&](std::uint32_t m) {
        // Two fields decide whether the match belongs here, so the full record is loaded just for
        // real meetings.
        if (!meets(src.mk.u16(m, kBatlerA), src.mk.u16(m, kBatlerB), a, b))
            return;
        const TMatchRec r = src.mk.at<TMatchRec>(m);
        // The event number is checked while the grid is built because cell() later uses it to load
        // the event.
        src.tk.check(r.TaikaiNo);
        // Counted from a's side: the tally's wins are a's and its losses are b's wins. Rows keep
        // the order in which the matches were visited.
        g.tally_.add(outcomeFor(r, static_cast<std::uint32_t>(a)));
        g.rows_.push_back(m);
    });
    return g;
}

std::string HeadToHeadGrid::fullName(int side) const
{
    return std::string(src_.sk.at<TBatlerRec>(side == 0 ? a_ : b_).NipName.view());
}

QString HeadToHeadGrid::scoreText(Outcome side) const
{
    switch (side) {
    case Outcome::Win: return QString::number(tally_.wins) + u" 勝"_s;
    // The second fighter's score: a's losses are the matches b won, hence the word for wins here
    // too.
    case Outcome::Loss: return QString::number(tally_.losses) + u" 勝"_s;
    case Outcome::Draw: break;
    }
    return QString::number(tally_.draws) + u" 分"_s;
}

const QStringList &HeadToHeadGrid::headers()
{
    static const QStringList h = {u"大会"_s, u"勝敗"_s, u"試合時間"_s, u"決め技"_s};
    return h;
}

// Loads the match again on each call, as the grid stores just match numbers. row must be below the
// number of rows; a column outside 0 to 3 gives an empty text. The technique is shown as stored,
// without trimming or placeholder.
std::string HeadToHeadGrid::cell(int row, int column) const
{
    const TMatchRec m = src_.mk.at<TMatchRec>(rows_[static_cast<std::size_t>(row)]);
    switch (column) {
    case 0: return eventLine(src_.tk.at<TTaikaiRec>(m.TaikaiNo));
    case 1: {
        const Outcome o = outcomeFor(m, static_cast<std::uint32_t>(a_));
        return o == Outcome::Draw ? markDraw() : o == Outcome::Win ? markWin() : markLoss();
    }
    case 2: {
        std::string s;
        appendShortFinish(s, m);
        return s;
    }
    case 3: return std::string(m.WinCD.view());
    default: return {};
    }
}

std::array<std::uint32_t, HeadToHeadGrid::Hidden> HeadToHeadGrid::hidden(int row) const
{
    const std::uint32_t m = rows_[static_cast<std::size_t>(row)];
    // Event number first, then match number; readers of the hidden values rely on this order.
    return {src_.mk.u16(m, kTaikaiNo), m};
}

std::vector<int> HeadToHeadGrid::columnWidths(int h)
{
    return {9 * h, 2 * h, 4 * h, 10 * h};
}

// ---- the records ----

QString recordTitle(RecordTable t)
{
    switch (t) {
    case RecordTable::Matches: return u"最多試合"_s;
    case RecordTable::Wins: return u"最多勝利"_s;
    case RecordTable::WinRate: return u"最高勝率"_s;
    case RecordTable::WinStreak: return u"最長連勝"_s;
    case RecordTable::Unbeaten: return u"最長無敗"_s;
    case RecordTable::TechniqueWins: return u"決め技別最多勝利"_s;
    case RecordTable::Meetings: return u"最多対戦"_s;
    }
    return {};
}

// Reads raw bytes in place of whole records, since it visits every match of the file. Runs are
// kept per fighter while passing; techniques and meetings are collected as number keys and counted
// at the end.
Records Records::compute(const GridSource &src)
{
    Records r;
    r.src_ = src;
    const std::int64_t fighters = src.sk.count();
    r.fighters_.assign(static_cast<std::size_t>(fighters), {});
    r.matches_ = src.mk.count();
    // Counted once the pass is over, by sorting what it collected.
    std::vector<std::uint64_t> techniqueWins, meetings;
    meetings.reserve(static_cast<std::size_t>(r.matches_));
    // The keys are views into the match records, so a known technique costs no string copy. The
    // records must stay where they are during the pass; techniques_ holds copies that last beyond
    // it.
    std::unordered_map<std::string_view, std::uint32_t> techniqueIds;
    PerFighter *per = r.fighters_.data();
    for (std::int64_t m = 0; m < r.matches_; ++m) {
        const std::uint8_t *p = src.mk.raw(m);
        // The number is stored low byte first: bytes 2C 01 give 0x012C = 300.
        const std::uint16_t a = static_cast<std::uint16_t>(p[kBatlerA] | p[kBatlerA + 1] << 8);
        const std::uint16_t b = static_cast<std::uint16_t>(p[kBatlerB] | p[kBatlerB + 1] << 8);
        // If either number is too large, the larger one is, so that is the one to check. check()
        // must not return here, as the numbers index the per-fighter array right below.
        if (a >= fighters || b >= fighters)
            src.sk.check(std::max(a, b));
        const bool draw = p[kDraw] != 0;
        PerFighter &fa = per[a];
        ++fa.matches;
        if (draw) {
            ++fa.draws;
            fa.winRun = 0;
            fa.bestUnbeatenRun = std::max(fa.bestUnbeatenRun, ++fa.unbeatenRun);
        } else {
            ++fa.wins;
            // The run is raised within the call, so the best value already includes this match.
            fa.bestWinRun = std::max(fa.bestWinRun, ++fa.winRun);
            fa.bestUnbeatenRun = std::max(fa.bestUnbeatenRun, ++fa.unbeatenRun);
            // The field starts with its length byte. A length above the capacity is cut to it,
            // which keeps the view inside the field.
            const std::size_t len = std::min<std::size_t>(p[kWinCD], ShortString<50>::Capacity);
            const std::string_view t = trimmedTechnique({reinterpret_cast<const char *>(p + kWinCD + 1), len});
            // A win without a technique is left out of this ranking, whereas techniqueOf() files
            // it under a placeholder.
            if (!t.empty()) {
                // Numbers are given in order of first appearance. The size is read before the new
                // text is added, so the number is that text's index in techniques_.
                const auto [at, isNew] = techniqueIds.try_emplace(t, static_cast<std::uint32_t>(r.techniques_.size()));
                if (isNew)
                    r.techniques_.emplace_back(t);
                techniqueWins.push_back(techniqueKey(a, at->second));
            }
        }
        if (a == b)
            continue; // one fighter on both sides: a win, and no meeting of two
        PerFighter &fb = per[b];
        ++fb.matches;
        if (draw) {
            ++fb.draws;
            fb.winRun = 0;
            fb.bestUnbeatenRun = std::max(fb.bestUnbeatenRun, ++fb.unbeatenRun);
        } else {
            ++fb.losses;
            fb.winRun = 0;
            fb.unbeatenRun = 0;
        }
        meetings.push_back(meetingKey(a, b));
    }
    // The bit widths must match the key layouts: a 16-bit fighter above the technique bits, and
    // two 16-bit fighters for a meeting.
    r.techniqueWins_ = countKeys(std::move(techniqueWins), 16 + kTechniqueBits);
    r.meetings_ = countKeys(std::move(meetings), 32);
    return r;
}

std::vector<RecordRow> Records::table(RecordTable t, int top, int minDecided) const
{
    const auto before = [this](const RecordRow &x, const RecordRow &y) {
        if (x.value != y.value)
            return x.value > y.value;
        if (x.fighter != y.fighter)
            return x.fighter < y.fighter;
        if (x.other != y.other)
            return x.other < y.other;
        // Compares the texts, because technique numbers follow first appearance and would order
        // ties by chance of the data. Equal numbers skip the string comparison.
        return x.technique != y.technique && techniques_[x.technique] < techniques_[y.technique];
    };
    // Every candidate, then the first `top` of them in order: a partial sort
    // costs n log top, whatever `top` is.
    std::vector<RecordRow> rows;
    if (top <= 0)
        return rows;
    const auto offer = [&](const RecordRow &r) { rows.push_back(r); };
    // A value of -1 leaves the fighter out. Zero is kept, so a fighter with losses alone can
    // appear in the win rate table with 0.0, while the other tables turn zero into -1 themselves.
    const auto perFighter = [&](auto value) {
        for (std::size_t n = 0; n < fighters_.size(); ++n) {
            const std::int64_t v = value(fighters_[n]);
            if (v >= 0)
                offer({static_cast<std::uint32_t>(n), 0, 0, v});
        }
    };
    switch (t) {
    case RecordTable::Matches:
        perFighter([](const PerFighter &f) { return f.matches ? std::int64_t(f.matches) : -1; });
        break;
    case RecordTable::Wins: perFighter([](const PerFighter &f) { return f.wins ? std::int64_t(f.wins) : -1; }); break;
    case RecordTable::WinStreak:
        perFighter([](const PerFighter &f) { return f.bestWinRun ? std::int64_t(f.bestWinRun) : -1; });
        break;
    case RecordTable::Unbeaten:
        perFighter([](const PerFighter &f) { return f.bestUnbeatenRun ? std::int64_t(f.bestUnbeatenRun) : -1; });
        break;
    case RecordTable::WinRate: {
        // At least one decided match is required whatever the caller asks, so no rate is computed
        // without a base. Draws do not count towards the minimum.
        const std::uint32_t least = static_cast<std::uint32_t>(std::max(1, minDecided));
        perFighter([least](const PerFighter &f) {
            return f.wins + f.losses >= least ? std::int64_t(winRateTenths(int(f.wins), int(f.losses))) : -1;
        });
        break;
    }
    case RecordTable::TechniqueWins:
        // Takes the key apart again: 50331653 gives fighter 3 and technique 5.
        for (const Count &c : techniqueWins_)
            offer({static_cast<std::uint32_t>(c.key >> kTechniqueBits), 0,
                   static_cast<std::uint32_t>(c.key & ((1u << kTechniqueBits) - 1)), c.count});
        break;
    case RecordTable::Meetings:
        // The lower-numbered fighter is in the upper half, so it becomes the row's fighter and the
        // pair appears once.
        for (const Count &c : meetings_)
            offer({static_cast<std::uint32_t>(c.key >> 16), static_cast<std::uint32_t>(c.key & 0xFFFF), 0, c.count});
        break;
    }
    // Keeps the sort's middle position within the rows when fewer than top were found.
    const std::size_t keep = std::min(rows.size(), static_cast<std::size_t>(top));
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(keep), rows.end(), before);
    rows.resize(keep);
    return rows;
}

std::string Records::name(std::uint32_t fighter) const
{
    return fighterName(src_.sk, fighter);
}

// A win rate is held in tenths, so 667 becomes 66.7; the percent sign is left to the caller. Other
// tables hold plain counts.
std::string Records::valueText(RecordTable t, const RecordRow &r)
{
    if (t == RecordTable::WinRate)
        return tenthsText(r.value).toStdString();
    return number(r.value);
}

TextTable Records::textTable(RecordTable t, int top, int minDecided) const
{
    TextTable out;
    switch (t) {
    case RecordTable::Matches: out.headers = {u"順位"_s, u"選手"_s, u"試合数"_s}; break;
    case RecordTable::Wins: out.headers = {u"順位"_s, u"選手"_s, u"勝利数"_s}; break;
    case RecordTable::WinRate: out.headers = {u"順位"_s, u"選手"_s, u"勝率"_s, u"勝"_s, u"敗"_s}; break;
    case RecordTable::WinStreak: out.headers = {u"順位"_s, u"選手"_s, u"連勝"_s}; break;
    case RecordTable::Unbeaten: out.headers = {u"順位"_s, u"選手"_s, u"無敗"_s}; break;
    case RecordTable::TechniqueWins: out.headers = {u"順位"_s, u"選手"_s, u"決め技"_s, u"勝利数"_s}; break;
    case RecordTable::Meetings: out.headers = {u"順位"_s, u"選手"_s, u"相手"_s, u"対戦数"_s}; break;
    }
    // Five widths, cut to the number of headers: three for plain counts, four for techniques and
    // meetings, all five for the win rate.
    out.widths = {2, 8, t == RecordTable::TechniqueWins ? 10 : t == RecordTable::Meetings ? 8 : 3, 3, 3};
    out.widths.resize(static_cast<std::size_t>(out.headers.size()));
    int rank = 0;
    for (const RecordRow &r : table(t, top, minDecided)) {
        // Ranks simply count up, so rows with equal values get different ranks, in the order
        // table() settled.
        std::vector<std::string> cells = {number(++rank), name(r.fighter)};
        std::vector<std::uint32_t> numbers = {r.fighter};
        if (t == RecordTable::TechniqueWins)
            cells.push_back(techniques_[r.technique]);
        if (t == RecordTable::Meetings) {
            cells.push_back(name(r.other));
            // A meeting carries both fighters' numbers, in the order of the two name columns.
            numbers.push_back(r.other);
        }
        cells.push_back(t == RecordTable::WinRate ? valueText(t, r) + w().percent : valueText(t, r));
        if (t == RecordTable::WinRate) {
            cells.push_back(number(fighters_[r.fighter].wins));
            cells.push_back(number(fighters_[r.fighter].losses));
        }
        out.add(std::move(cells), std::move(numbers));
    }
    return out;
}

} // namespace movrek
