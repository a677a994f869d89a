/*
 * Builds the three result tables: all matches, one fighter's matches and one event's matches. A
 * grid keeps a copy of its record source and the record numbers of its matches; the text of a cell
 * is made only when asked for. The fill steps check the fighter numbers the rows refer to, and the
 * event numbers where a grid shows events, before cells are read. hidden() gives the record
 * numbers behind a row. In each grid the headers, cells and column widths must keep the same
 * column order.
 */
#include "core/views/resultgrids.h"

#include "core/wording/kana.h"
#include "core/wording/texts.h"
#include "core/wording/timeedit.h"

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// The match fields the fills look at without reading whole records.
constexpr std::size_t kTaikaiNo = TMatchRec::At::TaikaiNo;
constexpr std::size_t kBatlerA = TMatchRec::At::BatlerA;
constexpr std::size_t kBatlerB = TMatchRec::At::BatlerB;

std::string finishText(const TMatchRec &m)
{
    std::string s;
    appendShortFinish(s, m);
    return s;
}

} // namespace

// Reads the fighter's record at each call, which suits the two smaller grids; ZenkenGrid takes its
// names from a ListNames made once.
std::string fighterName(const RecordImage &sk, std::uint32_t n)
{
    return std::string(ListName(sk.at<TBatlerRec>(n)));
}

// Names are stored by record number, so BatlerA and BatlerB index them directly; no record may be
// skipped.
ListNames::ListNames(const RecordImage &sk)
{
    const std::int64_t n = sk.count();
    names_.reserve(static_cast<std::size_t>(n));
    TBatlerRec b;
    for (std::int64_t i = 0; i < n; ++i) {
        load(b, sk.raw(i));
        names_.emplace_back(ListName(b));
    }
}

// Compares address, length and path of the three images, not their contents, so equal records
// loaded anew count as different.
bool sameRecords(const GridSource &a, const GridSource &b)
{
    const auto same = [](const RecordImage &x, const RecordImage &y) {
        return x.bytes().data() == y.bytes().data() && x.bytes().size() == y.bytes().size() && x.path() == y.path();
    };
    return same(a.mk, b.mk) && same(a.tk, b.tk) && same(a.sk, b.sk);
}

GridSource GridSource::of(DataStore &store)
{
    return {store.MK().snapshot(), store.TK().snapshot(), store.SK().snapshot()};
}

int gridRowHeight(int fontPixelHeight)
{
    // The height may come with either sign: 16 and -16 both give 18.
    return std::abs(fontPixelHeight) + 2;
}

// ---- all matches ----

ZenkenGrid ZenkenGrid::fill(const GridSource &src)
{
    // The numbers are checked here, once for the whole table, since the cells use them later to
    // look up names and events.
    ZenkenGrid g;
    g.src_ = src;
    const std::int64_t n = src.mk.count();
    auto rows = std::make_shared<std::vector<Row>>();
    rows->reserve(static_cast<std::size_t>(n));
    // Wider than the 16-bit event number and outside its range, so the first row always shows its
    // event. Events 7, 7, 9, 7 give shown, hidden, shown, shown: only the row directly above
    // counts.
    std::int64_t lastEvent = -1;
    for (std::int64_t m = 0; m < n; ++m) {
        const std::uint16_t t = src.mk.u16(m, kTaikaiNo);
        const bool show = t != lastEvent;
        // An event number equal to the one above was checked with that row.
        if (show) {
            src.tk.check(t);
            lastEvent = t;
        }
        src.sk.check(src.mk.u16(m, kBatlerA));
        src.sk.check(src.mk.u16(m, kBatlerB));
        rows->push_back({static_cast<std::uint32_t>(m), show});
    }
    g.rows_ = std::move(rows);
    g.names_ = std::make_shared<const ListNames>(src.sk);
    return g;
}

// Narrows the table to the given matches without building the names again; the numbers must be
// valid for this grid's records, as nothing is checked here. Which rows show the event is worked
// out afresh, because the row that showed it may have dropped out: if matches 0 and 1 share an
// event and only 1 is kept, 1 now shows it.
ZenkenGrid ZenkenGrid::only(const std::vector<std::uint32_t> &matches) const
{
    ZenkenGrid g;
    g.src_ = src_;
    g.names_ = names_;
    auto rows = std::make_shared<std::vector<Row>>();
    rows->reserve(matches.size());
    std::int64_t lastEvent = -1;
    for (const std::uint32_t m : matches) {
        const std::uint16_t t = src_.mk.u16(m, kTaikaiNo);
        rows->push_back({m, t != lastEvent});
        lastEvent = t;
    }
    g.rows_ = std::move(rows);
    return g;
}

const QStringList &ZenkenGrid::headers()
{
    static const QStringList h = {u"大会"_s, QString(), u"選手A"_s, QString(), u"選手B"_s, u"試合時間"_s, u"決め技"_s};
    return h;
}

std::string ZenkenGrid::cell(int row, int column) const
{
    const Row &r = (*rows_)[static_cast<std::size_t>(row)];
    const TMatchRec m = src_.mk.at<TMatchRec>(r.match);
    // Unless the match is a draw, BatlerA is the winner: the mark before A is a win and the one
    // before B a loss, with no other field asked.
    switch (column) {
    case 0: return r.showEvent ? eventLine(src_.tk.at<TTaikaiRec>(m.TaikaiNo)) : std::string();
    case 1: return m.Draw ? markDraw() : markWin();
    case 2: return std::string((*names_)[m.BatlerA]);
    case 3: return m.Draw ? markDraw() : markLoss();
    case 4: return std::string((*names_)[m.BatlerB]);
    case 5: return finishText(m);
    case 6: return std::string(m.WinCD.view());
    default: return {};
    }
}

// Gives a whole row the same texts as cell() but reads the match only once, and writes into the
// caller's strings so their storage can be used again. The two must be changed together.
void ZenkenGrid::cells(int row, std::array<std::string, Columns> &out) const
{
    const Row &r = (*rows_)[static_cast<std::size_t>(row)];
    const TMatchRec m = src_.mk.at<TMatchRec>(r.match);
    // Columns 0 and 5 are appended to, so the text of the row before must be cleared first; in
    // column 0 this also leaves the cell empty when the event is not shown.
    out[0].clear();
    if (r.showEvent)
        appendEventLine(out[0], src_.tk.at<TTaikaiRec>(m.TaikaiNo));
    out[1] = m.Draw ? markDraw() : markWin();
    out[2] = (*names_)[m.BatlerA];
    out[3] = m.Draw ? markDraw() : markLoss();
    out[4] = (*names_)[m.BatlerB];
    out[5].clear();
    appendShortFinish(out[5], m);
    out[6] = m.WinCD.view();
}

std::array<std::uint32_t, ZenkenGrid::Hidden> ZenkenGrid::hidden(int row) const
{
    const std::uint32_t m = (*rows_)[static_cast<std::size_t>(row)].match;
    return {src_.mk.u16(m, kTaikaiNo), m, src_.mk.u16(m, kBatlerA), src_.mk.u16(m, kBatlerB)};
}

std::vector<int> ZenkenGrid::columnWidths(int h, const ColumnSwitches &s)
{
    // A column switched off keeps its place with width 0, so column numbers do not shift. With h =
    // 16 the event column is 144 wide, or 0.
    return {s.taikai ? 9 * h : 0, 2 * h, 6 * h, 2 * h, 6 * h, s.time ? 4 * h : 0, s.winCD ? 10 * h : 0};
}

// ---- one fighter ----

BatlerGrid BatlerGrid::fill(const GridSource &src, int n, TSensekiRec &s)
{
    // The single condition lists a match naming n on both sides once, as MatchIndex::ofFighter
    // does, so either source gives of() the same rows.
    std::vector<std::uint32_t> matches;
    const std::int64_t count = src.mk.count();
    for (std::int64_t m = 0; m < count; ++m)
        if (src.mk.u16(m, kBatlerA) == n || src.mk.u16(m, kBatlerB) == n)
            matches.push_back(static_cast<std::uint32_t>(m));
    return of(src, n, matches, s);
}

// Makes the rows and the record `s` in one pass, so the totals cover exactly the matches listed.
// Each match must name n: one that does not would be counted as a loss.
BatlerGrid BatlerGrid::of(const GridSource &src, int n, std::span<const std::uint32_t> matches, TSensekiRec &s)
{
    BatlerGrid g;
    g.src_ = src;
    g.n_ = n;
    // Whatever the caller had in `s` is dropped, so counts do not add up over several calls.
    s = {};
    g.rows_.reserve(matches.size());
    for (const std::uint32_t m : matches) {
        const TMatchRec match = src.mk.at<TMatchRec>(m);
        const std::uint16_t a = match.BatlerA;
        const std::uint16_t b = match.BatlerB;
        src.tk.check(match.TaikaiNo);
        src.sk.check(n == a ? b : a);
        // n is compared with BatlerA first: a match naming n on both sides is a win.
        std::uint16_t *total;
        std::uint16_t *rank;
        std::uint16_t *tour;
        if (match.Draw) {
            total = &s.Draws, rank = &s.RankDraws, tour = &s.TourDraws;
        } else if (n == a) {
            total = &s.Wins, rank = &s.RankWins, tour = &s.TourWins;
        } else {
            total = &s.Losses, rank = &s.RankLosses, tour = &s.TourLosses;
        }
        // Every match counts in the total, and kinds 1 and 2 also in a counter of their own. A
        // lost match of kind 2 raises Losses and TourLosses; one of any other kind raises Losses
        // alone.
        ++*total;
        if (match.MatchKind == 1)
            ++*rank;
        else if (match.MatchKind == 2)
            ++*tour;
        g.rows_.push_back(m);
    }
    return g;
}

const QStringList &BatlerGrid::headers()
{
    static const QStringList h = {u"大会"_s, u"勝敗"_s, u"対戦相手"_s, u"試合時間"_s, u"決め技"_s};
    return h;
}

std::string BatlerGrid::cell(int row, int column) const
{
    const std::uint32_t mn = rows_[static_cast<std::size_t>(row)];
    const TMatchRec m = src_.mk.at<TMatchRec>(mn);
    // Tests BatlerA first, as of() does, so the mark in a row agrees with how the match was
    // counted.
    const bool isA = n_ == m.BatlerA;
    switch (column) {
    case 0: return eventLine(src_.tk.at<TTaikaiRec>(m.TaikaiNo));
    case 1: return m.Draw ? markDraw() : isA ? markWin() : markLoss();
    case 2: return fighterName(src_.sk, isA ? m.BatlerB : m.BatlerA);
    case 3: return finishText(m);
    case 4: return std::string(m.WinCD.view());
    default: return {};
    }
}

std::array<std::uint32_t, BatlerGrid::Hidden> BatlerGrid::hidden(int row) const
{
    const std::uint32_t m = rows_[static_cast<std::size_t>(row)];
    const std::uint16_t a = src_.mk.u16(m, kBatlerA);
    const std::uint16_t b = src_.mk.u16(m, kBatlerB);
    // The last two are the fighter of this grid and the opponent, not sides A and B. When n is on
    // both sides, the opponent is n as well.
    return {src_.mk.u16(m, kTaikaiNo), m, static_cast<std::uint32_t>(n_), static_cast<std::uint32_t>(n_ == a ? b : a)};
}

std::vector<int> BatlerGrid::columnWidths(int h, const ColumnSwitches &s)
{
    return {s.taikai ? 9 * h : 0, 2 * h, 6 * h, s.time ? 4 * h : 0, s.winCD ? 10 * h : 0};
}

// ---- one event ----

TaikaiGrid TaikaiGrid::fill(const GridSource &src, int t)
{
    std::vector<std::uint32_t> matches;
    const std::int64_t count = src.mk.count();
    for (std::int64_t m = 0; m < count; ++m)
        if (src.mk.u16(m, kTaikaiNo) == t)
            matches.push_back(static_cast<std::uint32_t>(m));
    return of(src, matches);
}

// Only the fighters are checked, as no cell of this grid reads the event record. That the matches
// belong to one event is left to the caller.
TaikaiGrid TaikaiGrid::of(const GridSource &src, std::span<const std::uint32_t> matches)
{
    TaikaiGrid g;
    g.src_ = src;
    for (const std::uint32_t m : matches) {
        src.sk.check(src.mk.u16(m, kBatlerA));
        src.sk.check(src.mk.u16(m, kBatlerB));
    }
    g.rows_.assign(matches.begin(), matches.end());
    return g;
}

const QStringList &TaikaiGrid::headers()
{
    static const QStringList h = {QString(), u"選手A"_s, QString(), u"選手B"_s, u"試合時間"_s, u"決め技"_s};
    return h;
}

// The columns are those of ZenkenGrid without the event, so each number is one lower: the finish
// is column 4 here and 5 there.
std::string TaikaiGrid::cell(int row, int column) const
{
    const TMatchRec m = src_.mk.at<TMatchRec>(rows_[static_cast<std::size_t>(row)]);
    switch (column) {
    case 0: return m.Draw ? markDraw() : markWin();
    case 1: return fighterName(src_.sk, m.BatlerA);
    case 2: return m.Draw ? markDraw() : markLoss();
    case 3: return fighterName(src_.sk, m.BatlerB);
    case 4: return finishText(m);
    case 5: return std::string(m.WinCD.view());
    default: return {};
    }
}

std::array<std::uint32_t, TaikaiGrid::Hidden> TaikaiGrid::hidden(int row) const
{
    const std::uint32_t m = rows_[static_cast<std::size_t>(row)];
    // The event number is not among these, unlike in the other two grids, so the match number
    // comes first.
    return {m, src_.mk.u16(m, kBatlerA), src_.mk.u16(m, kBatlerB)};
}

std::vector<int> TaikaiGrid::columnWidths(int h, const ColumnSwitches &s)
{
    // The marks and names have no switch and keep their width. With h = 10 and both switches off
    // this gives 20, 60, 20, 60, 0, 0.
    return {2 * h, 6 * h, 2 * h, 6 * h, s.time ? 4 * h : 0, s.winCD ? 10 * h : 0};
}

} // namespace movrek
