// Beyond the record, as tab-separated text: a fighter's analysis (stats), the
// matches of two fighters (h2h) and the organisation's records (records).
// Sections are separated by one empty line, as in the other views.

#include "cli/cli.h"

#include "core/views/analysis.h"
#include "core/views/resultgrids.h"
#include "core/wording/kana.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// A view, as the others (view), over the data folder's grid source.
template <class F>
int analysisView(Context &c, F &&body)
{
    // The grid source is built inside the lambda, so it is taken when view runs the body and not
    // before. The store is a local here, so nothing the body keeps may outlive this call.
    DataStore store(c.dataFolder);
    return view(c, store, [&] { body(GridSource::of(store)); });
}

// Appends the arguments to out in the order given and stops at the first that is not a whole
// number of 0 or more. The count is not looked at here: statsCommand goes on to read n[0] and
// h2hCommand n[1] as well, so they rely on at least one and two arguments.
bool fighterNumbers(Context &c, std::vector<int> &out)
{
    for (const QString &a : c.args) {
        // toInt also returns 0 on failure, so only ok tells "abc" from the valid record number 0.
        bool ok = false;
        const int n = a.toInt(&ok);
        if (!ok || n < 0) {
            c.err.line(u"番号ではありません: "_s + a);
            return false;
        }
        out.push_back(n);
    }
    return true;
}

// Returns the output so that calls chain and nest: in number(o.tab(), v).endl() the tab is written
// first, then the number, then the line end.
Output &number(Output &o, std::int64_t v)
{
    return o.raw(std::to_string(v));
}

// Each cell brings its own leading tab and the line is left open, so the caller writes the first
// cell before this and may add more after it.
void tallyCells(Output &o, const Tally &t)
{
    number(o.tab(), t.matches);
    number(o.tab(), t.wins);
    number(o.tab(), t.losses);
    number(o.tab(), t.draws);
}

void streakLine(Output &o, const QString &label, const FighterAnalysis &a, const Streak &s)
{
    number(o.text(label).tab(), s.length);
    // A streak of length 0 has no first or last match to date, so its line stops after two cells;
    // otherwise it has four.
    if (s.length > 0)
        o.tab().raw(a.date(s.first)).tab().raw(a.date(s.last));
    o.endl();
}

// A match as "date<TAB>event short name", or "—".
void matchCells(Output &o, const FighterAnalysis &a, std::optional<std::uint32_t> m)
{
    if (m)
        o.tab().raw(a.date(*m)).tab().bytes(a.shortName(*m));
    else
        o.tab().text(u"—"_s);
}

} // namespace

int statsCommand(Context &c)
{
    std::vector<int> n;
    // Bad numbers end the command before the data folder's store is created.
    if (!fighterNumbers(c, n))
        return Failed;
    return analysisView(c, [&](const GridSource &src) {
        const FighterAnalysis a = analyseFighter(src, n[0], matchesOf(c, src, n[0]));
        Output &o = c.out;
        number(o.text(u"戦数"_s).tab(), a.total.matches).endl();
        number(o.text(u"勝"_s).tab(), a.total.wins).endl();
        number(o.text(u"敗"_s).tab(), a.total.losses).endl();
        number(o.text(u"分"_s).tab(), a.total.draws).endl();
        o.text(u"勝率"_s).tab().text(winRateText(a.total)).endl();
        o.text(u"現在"_s).tab().text(a.currentText()).endl();
        streakLine(o, u"最長連勝"_s, a, a.longestWins);
        streakLine(o, u"最長連敗"_s, a, a.longestLosses);
        streakLine(o, u"最長無敗"_s, a, a.longestUnbeaten);
        // The pointers refer into a, which outlives the loop; the order here is the order of the
        // printed lines.
        const std::pair<QString, const Tally *> splits[] = {{u"通常"_s, &a.byKind[KindOrdinary]},
                                                            {u"ランキング戦"_s, &a.byKind[KindRanking]},
                                                            {u"トーナメント"_s, &a.byKind[KindTournament]},
                                                            {u"1本勝負"_s, &a.byTiming[TimingOneFall]},
                                                            {u"ラウンド制"_s, &a.byTiming[TimingRounds]}};
        for (const auto &[label, tally] : splits) {
            o.text(label);
            tallyCells(o, *tally);
            o.tab().text(winRateText(*tally)).endl();
        }
        o.text(u"初戦"_s);
        // front() and back() are undefined on an empty vector, so a fighter without matches passes
        // nullopt and gets the dash. First and last match are simply the two ends of a.matches,
        // which depends on its order.
        matchCells(o, a, a.matches.empty() ? std::nullopt : std::optional(a.matches.front()));
        o.endl().text(u"最終戦"_s);
        matchCells(o, a, a.matches.empty() ? std::nullopt : std::optional(a.matches.back()));
        o.endl().text(u"最速勝利"_s).tab();
        // With a win the label is followed by time, date and event name; without one a single dash
        // stands for all three.
        if (a.fastestWin) {
            o.raw(clockText(a.fastestWinSeconds));
            matchCells(o, a, a.fastestWin);
        } else {
            o.text(u"—"_s);
        }
        o.endl().text(u"平均勝利時間"_s).tab();
        if (const std::optional<int> s = a.averageOneFallWin())
            o.raw(clockText(*s));
        else
            o.text(u"—"_s);
        o.endl();

        // The line before is already ended, so this first endl makes the empty line between
        // sections.
        o.endl().text(u"年\t戦\t勝\t敗\t分"_s).endl();
        for (const YearRow &y : a.years) {
            number(o, y.year);
            tallyCells(o, y.tally);
            o.endl();
        }

        o.endl().text(u"決め技\t勝\t敗"_s).endl();
        for (const TechniqueRow &t : a.techniques) {
            // The inner call writes technique, tab and wins, the outer one tab and losses: 3 wins
            // and 1 loss give "technique, 3, 1".
            number(number(o.bytes(t.technique).tab(), t.wins).tab(), t.losses).endl();
        }

        o.endl().text(u"対戦相手\t戦\t勝\t敗\t分\t最終対戦"_s).endl();
        for (const OpponentRow &r : a.opponents) {
            o.bytes(a.name(r.opponent));
            tallyCells(o, r.tally);
            o.tab().raw(a.date(r.lastMatch));
            // The opponent's record number is a seventh cell, beyond the six that the heading
            // names.
            number(o.tab(), r.opponent).endl();
        }
    });
}

int h2hCommand(Context &c)
{
    std::vector<int> n;
    if (!fighterNumbers(c, n))
        return Failed;
    return analysisView(c, [&](const GridSource &src) {
        const std::vector<std::uint32_t> ofA = matchesOf(c, src, n[0]);
        // The same match list feeds this grid, used for the tally, and the results grid below,
        // used for the rows, so the matches are looked up once.
        const HeadToHeadGrid h = HeadToHeadGrid::of(src, n[0], n[1], ofA);
        // The rows of A's results grid, exactly as `fighter A` prints them.
        TSensekiRec s;
        const BatlerGrid g = BatlerGrid::of(src, n[0], ofA, s);
        Output &o = c.out;
        o.bytes(std::string(ListName(src.sk.at<TBatlerRec>(n[0]))));
        number(o.tab(), h.tally().wins);
        number(o.tab(), h.tally().losses);
        number(o.tab(), h.tally().draws).endl();
        o.endl().text(BatlerGrid::headers().join(u'\t')).endl();
        for (int r = 0; r < g.rows(); ++r) {
            const auto hidden = g.hidden(r);
            // Rows are chosen by the hidden opponent number and not by the printed name, which two
            // fighters could share.
            if (static_cast<int>(hidden[BatlerGrid::HOpponent]) != n[1])
                continue;
            for (int col = 0; col < BatlerGrid::Columns; ++col) {
                if (col)
                    o.tab();
                o.bytes(g.cell(r, col));
            }
            for (const std::uint32_t k : hidden)
                number(o.tab(), k);
            o.endl();
        }
    });
}

int recordsCommand(Context &c)
{
    int top = DefaultRecordTop;
    int minDecided = DefaultMinDecided;
    // An option that is not given keeps its default, and 0 is accepted for both. Both are checked
    // before any data is opened.
    for (const auto &[name, target] : {std::pair{u"top"_s, &top}, std::pair{u"min-decided"_s, &minDecided}}) {
        if (!c.has(name))
            continue;
        bool ok = false;
        *target = c.value(name).toInt(&ok);
        if (!ok || *target < 0) {
            c.err.line(u"0 以上の数ではありません: "_s + c.value(name));
            return Failed;
        }
    }
    return analysisView(c, [&](const GridSource &src) {
        const Records r = Records::compute(src);
        Output &o = c.out;
        bool first = true;
        for (const RecordTable t : AllRecordTables) {
            // The empty line goes before every table but the first, so none trails the last.
            if (!first)
                o.endl();
            first = false;
            o.text(u"【"_s + recordTitle(t) + u"】"_s).endl();
            // The rank restarts with each table and just counts rows: two equal values in front
            // are printed as 1 and 2.
            int rank = 0;
            for (const RecordRow &row : r.table(t, top, minDecided)) {
                number(o, ++rank).tab().bytes(r.name(row.fighter));
                // A meetings row joins both names in one cell and ends with both record numbers; a
                // technique row has the technique as an extra cell before the value.
                if (t == RecordTable::Meetings)
                    o.text(u"・"_s).bytes(r.name(row.other));
                if (t == RecordTable::TechniqueWins)
                    o.tab().bytes(r.technique(row.technique));
                o.tab().raw(Records::valueText(t, row));
                number(o.tab(), row.fighter);
                if (t == RecordTable::Meetings)
                    number(o.tab(), row.other);
                o.endl();
            }
        }
    });
}

} // namespace movrek::cli
