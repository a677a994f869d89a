// The browsing views of the program, as tab-separated text: the grids' rows
// (the header row first, the hidden record numbers after the visible cells)
// and the detail windows' texts.

#include "cli/cli.h"

#include "core/base/codec.h"
#include "core/base/parallel.h"
#include "core/settings/usersettings.h"
#include "core/views/details.h"
#include "core/views/matchfilter.h"
#include "core/views/namelists.h"
#include "core/views/resultgrids.h"

#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// The command's first argument as a number of 0 or more. There must be an argument, as front() is
// called unchecked, and n is overwritten even when false is returned.
bool recordNumber(Context &c, int &n)
{
    bool ok = false;
    n = c.args.front().toInt(&ok);
    if (!ok || n < 0) {
        c.err.line(u"番号ではありません: "_s + c.args.front());
        return false;
    }
    return true;
}

// Works for a type with static headers() and Columns, and with rows(), cell() and hidden().
// headers() must hold at least Columns entries.
template <class Grid>
void writeGrid(Output &out, const Grid &g)
{
    const QStringList &h = Grid::headers();
    for (int col = 0; col < Grid::Columns; ++col) {
        if (col)
            out.tab();
        out.text(h[col]);
    }
    out.endl();
    for (int r = 0; r < g.rows(); ++r) {
        for (int col = 0; col < Grid::Columns; ++col) {
            if (col)
                out.tab();
            out.bytes(g.cell(r, col));
        }
        // The hidden numbers have no heading, so each row is longer than the header row by as many
        // fields as hidden() gives.
        for (const std::uint32_t n : g.hidden(r))
            out.tab().raw(std::to_string(n));
        out.endl();
    }
}

// One line of a detail window: the program's own heading goes through text(), the database's bytes
// through bytes(), which keeps them to one field.
void label(Output &out, const QString &name, std::string_view sjis)
{
    out.text(name).tab().bytes(sjis).endl();
}

// Padded with zeros to six digits, so 0xFF becomes #0000FF. A value above 0xFFFFFF would give more
// than six, as rightJustified() does not cut here.
QString colour(std::uint32_t rgb)
{
    return u"#"_s + QString::number(rgb, 16).toUpper().rightJustified(6, u'0');
}

// Four fields: name, width, progress and colour.
void gaugeLine(Output &out, const QString &name, const Gauge &g)
{
    out.text(name)
        .tab()
        .raw(std::to_string(g.width))
        .tab()
        .raw(std::to_string(g.progress))
        .tab()
        .text(colour(g.fore))
        .endl();
}

} // namespace

// QDir matches name filters without regard to case unless told otherwise, so MOVREK.INI is found
// too, where a fixed path would miss it on a case-sensitive file system. The loop returns at the
// first match; with no such file the order is by index name.
NameOrder settingsNameOrder(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"movrek.ini"_s}, QDir::Files))
        return nameOrderOf(IniLoad(IniFile(dir.filePath(name))).NameOrder);
    return NameOrder::IndexName;
}

// The all-matches grid, which may hold a million rows: windows of rows are
// formatted on every core, each fighter's name converted for the output once.
void writeMatches(Output &out, const ZenkenGrid &g, const RecordImage &sk)
{
    const QStringList &h = ZenkenGrid::headers();
    for (int col = 0; col < ZenkenGrid::Columns; ++col) {
        if (col)
            out.tab();
        out.text(h[col]);
    }
    out.endl();
    const ListNames names(sk);
    // Indexed by fighter record number. Each call of the loop body writes only its own element, so
    // the workers need no lock.
    std::vector<std::string> shown(static_cast<std::size_t>(sk.count()));
    parallelFor(shown.size(), [&](std::size_t n) { out.encode(shown[n], names[static_cast<std::uint32_t>(n)]); });

    // The rows one worker formats in a round. A round covers kRows * workers rows, so memory holds
    // the text of one round and not of the whole grid.
    constexpr int kRows = 16384;
    const auto workers = static_cast<int>(workerCount());
    std::vector<std::string> bufs(static_cast<std::size_t>(workers));
    for (int from = 0; from < g.rows(); from += kRows * workers) {
        // The windows left, rounded up, but no more than there are workers. With 100000 rows and 4
        // workers the first round takes 4 windows (65536 rows); for the remaining 34464 the second
        // takes 3, the last of them with 1696 rows.
        const int parts = std::min(workers, (g.rows() - from + kRows - 1) / kRows);
        parallelFor(static_cast<std::size_t>(parts), [&](std::size_t i) {
            // Buffer i belongs to window i alone during a round and is used again in the next one,
            // hence the clear().
            std::string &b = bufs[i];
            b.clear();
            // Outside the row loop, so that the strings are filled again for each row instead of
            // being made anew.
            std::array<std::string, ZenkenGrid::Columns> cells;
            const int first = from + static_cast<int>(i) * kRows;
            const int last = std::min(g.rows(), first + kRows);
            for (int r = first; r < last; ++r) {
                g.cells(r, cells);
                const auto hidden = g.hidden(r);
                for (int col = 0; col < ZenkenGrid::Columns; ++col) {
                    if (col)
                        b.push_back('\t');
                    // Columns 2 and 4 are the two fighters' names, and their record numbers are
                    // hidden[2] and hidden[3]. The names were converted above, so they are copied;
                    // the numbers must be below sk.count(). A change to the grid's columns or
                    // hidden numbers has to be followed here.
                    if (col == 2 || col == 4)
                        b.append(shown[hidden[col == 2 ? 2 : 3]]);
                    else
                        out.encode(b, cells[static_cast<std::size_t>(col)]);
                }
                for (const std::uint32_t n : hidden) {
                    b.push_back('\t');
                    b.append(std::to_string(n));
                }
                b.push_back('\n');
            }
        });
        // Written one after another in window order, so the rows keep the grid's order whichever
        // worker was done first.
        for (int i = 0; i < parts; ++i)
            out.raw(bufs[static_cast<std::size_t>(i)]);
    }
}

namespace {

// The filters of `matches`: --event TEXT, --venue TEXT, --from YYYY-MM-DD,
// --to YYYY-MM-DD, --technique TEXT, --fighter TEXT, --kind all|ranking|
// tournament, --result all|decided|draw.
bool matchFilter(Context &c, MatchFilter &f)
{
    f.event = c.value(u"event"_s);
    f.venue = c.value(u"venue"_s);
    f.technique = c.value(u"technique"_s);
    f.fighter = c.value(u"fighter"_s);
    // An option not given leaves its end of the period unset.
    for (const QString &name : {u"from"_s, u"to"_s}) {
        if (!c.has(name))
            continue;
        const std::optional<Day> d = parseDay(c.value(name));
        if (!d) {
            c.err.line(u"--"_s + name + u" は YYYY-MM-DD の日付です: "_s + c.value(name));
            return false;
        }
        (name == u"from" ? f.from : f.to) = d;
    }
    // The && stops at the first bad choice, so only one message is written.
    return choice(
               c, u"kind"_s,
               {{u"all", KindFilter::All}, {u"ranking", KindFilter::Ranking}, {u"tournament", KindFilter::Tournament}},
               f.kind)
           && choice(c, u"result"_s,
                     {{u"all", ResultFilter::All}, {u"decided", ResultFilter::Decided}, {u"draw", ResultFilter::Draw}},
                     f.result);
}

} // namespace

// The options are checked before the store is made, so a mistyped filter costs no reading of the
// database.
int matchesCommand(Context &c)
{
    MatchFilter filter;
    if (!matchFilter(c, filter))
        return Failed;
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const GridSource src = GridSource::of(store);
        const ZenkenGrid all = ZenkenGrid::fill(src);
        // Filtered, the rows are the grid's of the matches kept, as the window
        // shows them; written the same way.
        if (filter.empty()) {
            // With no filter the grid is written as filled, and no finder is built.
            writeMatches(c.out, all, src.sk);
            return;
        }
        MatchFinder finder(src);
        // The folded names serve the fighter filter only, so they are fetched only for it, and
        // before keep() runs.
        if (!filter.fighter.isEmpty())
            finder.useFighterNames(keptNameKeys(c.dataFolder, src.sk, collationLocale()).folded);
        // The full fighter image goes along even for a filtered grid: the hidden numbers of the
        // kept rows still count from its start.
        writeMatches(c.out, all.only(finder.keep(filter)), src.sk);
    });
}

int fighterCommand(Context &c)
{
    int n = 0;
    if (!recordNumber(c, n))
        return Failed;
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        // As the program opens a fighter: the results grid counts, then the
        // detail shows the fighter with those counts.
        TSensekiRec s;
        const GridSource src = GridSource::of(store);
        const BatlerGrid grid = BatlerGrid::of(src, n, matchesOf(c, src, n), s);
        const FighterDetail d = fighterDetail(store.SK().snapshot(), store.RK().snapshot(), n, s);
        Output &o = c.out;
        label(o, u"氏名"_s, d.edNipName);
        label(o, u"英字"_s, d.laAlpName);
        label(o, u"所属"_s, d.laTarsa);
        label(o, u"生年月日"_s, d.laSei);
        label(o, u"備考"_s, d.laBiko);
        label(o, u"通算成績"_s, d.laResult);
        gaugeLine(o, u"勝率 全体"_s, d.ggWin);
        gaugeLine(o, u"ランキング戦"_s, d.ggR);
        gaugeLine(o, u"トーナメント"_s, d.ggT);
        o.endl();
        writeGrid(o, grid);
        o.endl();
        o.text(u"戦績"_s);
        // Nine numbers in a fixed order: wins, losses and draws over all matches, then of ranking
        // matches, then of tournament matches.
        for (const std::uint16_t v :
             {s.Wins, s.Losses, s.Draws, s.RankWins, s.RankLosses, s.RankDraws, s.TourWins, s.TourLosses, s.TourDraws})
            o.tab().raw(std::to_string(v));
        o.endl();
    });
}

int eventCommand(Context &c)
{
    int n = 0;
    if (!recordNumber(c, n))
        return Failed;
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const EventDetail d = eventDetail(store.TK().snapshot(), n);
        const GridSource src = GridSource::of(store);
        const std::optional<MatchIndex> index = keptIndex(c, src);
        // With an index the event's matches are looked up; without one the grid is filled from the
        // source and the number. The cast to unsigned relies on n not being negative.
        const TaikaiGrid grid = index && n >= 0 ? TaikaiGrid::of(src, index->ofEvent(static_cast<std::uint32_t>(n)))
                                                : TaikaiGrid::fill(src, n);
        Output &o = c.out;
        label(o, u"日付"_s, d.laDate);
        label(o, u"会場"_s, d.laKaijo);
        // Not done with label(), because this line has a third field, the point size of the name's
        // font.
        o.text(u"大会名"_s).tab().bytes(d.laTaikaiName).tab().raw(std::to_string(d.nameFontPoints)).endl();
        o.endl();
        writeGrid(o, grid);
    });
}

int matchCommand(Context &c)
{
    int n = 0;
    if (!recordNumber(c, n))
        return Failed;
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const MatchDetail d = matchDetail(GridSource::of(store), n);
        Output &o = c.out;
        label(o, u"日付"_s, d.laDate);
        label(o, u"会場"_s, d.laKaijo);
        label(o, u"試合"_s, d.laMatchName);
        label(o, u"試合形式"_s, d.laMatchTime);
        // Three fields each for winner and loser, so label() does not fit here either.
        o.text(u"勝者"_s).tab().bytes(d.laWin).tab().bytes(d.edBatlerA).endl();
        o.text(u"敗者"_s).tab().bytes(d.laLoss).tab().bytes(d.edBatlerB).endl();
        label(o, u"決着"_s, d.edFinTime);
        label(o, u"決め技"_s, d.edWinName);
        o.text(u"時間バー"_s).tab().raw(std::to_string(d.pbTime)).endl();
        label(o, u"備考"_s, d.laBiko);
    });
}

int fightersCommand(Context &c)
{
    // -1 stands for no --tarsa; it cannot clash with a typed number, as negative ones are refused
    // below.
    int filter = -1;
    std::optional<NameOrder> order;
    if (c.has(u"tarsa"_s)) {
        bool ok = false;
        filter = c.value(u"tarsa"_s).toInt(&ok);
        if (!ok || filter < 0) {
            c.err.line(u"所属の番号ではありません: "_s + c.value(u"tarsa"_s));
            return Failed;
        }
    }
    // choice() fills a plain NameOrder, which cannot show whether --order was given. So the result
    // goes to a separate variable and reaches order only if the option is there; otherwise the
    // settings decide.
    NameOrder chosen = NameOrder::IndexName;
    if (!choice(c, u"order"_s, {{u"full", NameOrder::FullName}, {u"index", NameOrder::IndexName}}, chosen))
        return Failed;
    if (c.has(u"order"_s))
        order = chosen;
    const QString find = c.value(u"find"_s);
    if (!order)
        order = settingsNameOrder(c.dataFolder);
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const RecordImage sk = store.SK().snapshot();
        const NameKeys keys = keptNameKeys(c.dataFolder, sk, collationLocale());
        // The value of the name order is also the index into the arrays of the keys, one list for
        // each order.
        const auto o = static_cast<std::size_t>(*order);
        // entries() gives positions in the sorted list, not record numbers: order[o][at] leads to
        // the record whose name is shown, and opens[o][at] is the number written beside it.
        for (const int e : keys.entries(*order, sk, filter, FoldedNeedle(find))) {
            const auto at = static_cast<std::size_t>(e);
            const TBatlerRec b = sk.at<TBatlerRec>(keys.order[o][at]);
            c.out.field(codec::toDisplay(*order == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view()))
                .tab()
                .raw(std::to_string(keys.opens[o][at]))
                .endl();
        }
    });
}

int eventsCommand(Context &c)
{
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        // Each line is written as a single field, so a tab within it would come out as a blank.
        for (const std::string &line : eventLines(store.TK().snapshot()))
            c.out.bytes(line).endl();
    });
}

} // namespace movrek::cli
