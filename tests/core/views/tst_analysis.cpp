// A fighter's analysis, the head-to-head and the records, on databases whose
// every figure is known by hand (analysisdb.h).

#include "core/views/analysis.h"
#include "tests/support/analysisdb.h"
#include "tests/support/searchdb.h"

#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// The fixture of analysisdb.h, imported.
struct Fixture {
    // Declared before the store, so that the store is destroyed first and the folder is removed
    // only after it.
    QTemporaryDir dir;
    std::unique_ptr<DataStore> store;
    Fixture()
    {
        writeAnalysisDb(dir.path());
        store = std::make_unique<DataStore>(dir.path());
        // An import that stops early would leave figures that no test expects, so the program ends
        // here instead of failing later in every comparison.
        if (importAll(*store, ImportMode::Startup).stoppedEarly())
            qFatal("the analysis database does not import");
        store->openAll();
    }
    // Made anew at each call, so a test that imports again and reopens the store takes its next
    // source from the new state.
    GridSource src() const { return GridSource::of(*store); }
};

// A table's rows as "cell|cell|…[hidden…]".
QStringList rows(const TextTable &t)
{
    // Cells are held as Shift-JIS bytes and are turned into display text before they are joined.
    // The numbers hidden behind a row follow its last cell: a row that leads to fighter 1 ends in
    // " #1".
    QStringList out;
    for (int r = 0; r < t.rows(); ++r) {
        QStringList cells;
        for (const std::string &c : t.cells[static_cast<std::size_t>(r)])
            cells << codec::toDisplay(c);
        QString line = cells.join(u'|');
        for (const std::uint32_t n : t.hidden[static_cast<std::size_t>(r)])
            line += u" #"_s + QString::number(n);
        out << line;
    }
    return out;
}

QString display(const std::string &sjis)
{
    return codec::toDisplay(sjis);
}

// Fighter 0's matches against fighter 1, by the outcome letters W, L, D from 0's side.
std::unique_ptr<DataStore> career(SearchDb &db, QStringView outcomes)
{
    // The order of these two calls gives the record numbers: the first fighter is 0 and the second
    // is 1, as the matches below name them.
    db.fighter(u"山田　太郎", u"やまだ");
    db.fighter(u"鈴木　一郎", u"すずき");
    db.event(2021, 1, 16, u"E");
    for (const QChar c : outcomes) {
        // A match has no field for a loss here: side a is the winner unless draw is set, so a loss
        // of fighter 0 is written as fighter 1 on side a.
        if (c == u'L')
            db.match({.a = 1, .b = 0});
        else
            db.match({.a = 0, .b = 1, .draw = c == u'D'});
    }
    return db.open();
}

} // namespace

// Qt Test carries the values of a data row in QVariant, so these types must be declared at global
// scope before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(Streak)
Q_DECLARE_METATYPE(RecordTable)
Q_DECLARE_METATYPE(std::vector<RecordRow>)

class TestAnalysis : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: a slot ending in _data fills the table, then the slot
    // without that ending runs once for each of its rows.
    void winRate_data();
    void winRate();
    void technique_data();
    void technique();
    void streaks_data();
    void streaks();
    void fighterFigures();
    void fighterTables();
    void fighterWithoutMatches();
    void headToHead();
    void records_data();
    void records();
    void recordsTexts();
    void oneFighterOnBothSides();
    void lookUpsPastTheEnd_data();
    void lookUpsPastTheEnd();
};

void TestAnalysis::winRate_data()
{
    QTest::addColumn<int>("wins");
    QTest::addColumn<int>("losses");
    QTest::addColumn<QString>("text");
    QTest::newRow("4 of 7") << 4 << 3 << u"57.1"_s;
    QTest::newRow("2 of 3 rounds up") << 2 << 1 << u"66.7"_s;
    // 1 of 16 is 6.25 and 1 of 80 is 1.25. Rounding a half to the even digit would give 6.2 and
    // 1.2, so these two rows tell the two ways of rounding apart.
    QTest::newRow("1 of 16: a half rounds up") << 1 << 15 << u"6.3"_s;
    QTest::newRow("1 of 80: a half rounds up") << 1 << 79 << u"1.3"_s;
    QTest::newRow("1 of 8 exactly") << 1 << 7 << u"12.5"_s;
    QTest::newRow("all won") << 5 << 0 << u"100.0"_s;
    QTest::newRow("none won") << 0 << 3 << u"0.0"_s;
    // With no wins and no losses there is nothing to divide by, so the text is a dash and not 0.0,
    // which stands for matches that were all lost.
    QTest::newRow("nothing decided") << 0 << 0 << u"—"_s;
}

void TestAnalysis::winRate()
{
    QFETCH(int, wins);
    QFETCH(int, losses);
    QFETCH(QString, text);
    QCOMPARE(winRateText(wins, losses), text);
}

void TestAnalysis::technique_data()
{
    QTest::addColumn<QString>("winCD");
    QTest::addColumn<QString>("technique");
    QTest::newRow("as stored") << u"腕ひしぎ逆十字固め"_s << u"腕ひしぎ逆十字固め"_s;
    QTest::newRow("ASCII blanks trimmed") << u"  KO "_s << u"KO"_s;
    QTest::newRow("tabs trimmed as blanks") << u"\tKO \t"_s << u"KO"_s;
    QTest::newRow("inner blanks kept") << u" 体固め 2 "_s << u"体固め 2"_s;
    QTest::newRow("an ideographic blank is no ASCII blank") << u"　KO"_s << u"　KO"_s;
    QTest::newRow("empty") << QString() << u"（記録なし）"_s;
    QTest::newRow("blanks only") << u"   "_s << u"（記録なし）"_s;
    QTest::newRow("tabs and blanks only") << u" \t "_s << u"（記録なし）"_s;
}

void TestAnalysis::technique()
{
    QFETCH(QString, winCD);
    QFETCH(QString, technique);
    TMatchRec m;
    // The record holds Shift-JIS, so the text is converted on its way in, and display converts the
    // result back for the comparison.
    m.WinCD.assign(sj(winCD));
    QCOMPARE(display(techniqueOf(m)), technique);
}

void TestAnalysis::streaks_data()
{
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<Streak>("wins"); // length, first and last match
    QTest::addColumn<Streak>("losses");
    QTest::addColumn<Streak>("unbeaten");
    QTest::addColumn<QString>("current");
    QTest::newRow("no matches") << QString() << Streak{} << Streak{} << Streak{} << u"—"_s;
    QTest::newRow("one win") << u"W"_s << Streak{1, 0, 0} << Streak{} << Streak{1, 0, 0} << u"1連勝"_s;
    // Matches 0 and 1 make the win run of two. The draw at 2 ends it, so the win at 3 starts a new
    // run of one, which is the current one; unbeaten goes on from 0 to 3.
    QTest::newRow("a draw ends a win run, not an unbeaten one")
        << u"WWDW"_s << Streak{2, 0, 1} << Streak{} << Streak{4, 0, 3} << u"1連勝"_s;
    // The runs 0 to 1 and 3 to 4 are both two long. A later run takes the place of the longest
    // only when it is longer, while the current run is still the later one.
    QTest::newRow("of two equal runs the earlier")
        << u"WWLWW"_s << Streak{2, 0, 1} << Streak{1, 2, 2} << Streak{2, 0, 1} << u"2連勝"_s;
    // No other outcome follows the run from 2 to 4, so it must be counted without waiting for a
    // match that ends it.
    QTest::newRow("the longest run ends the record")
        << u"WLWWW"_s << Streak{3, 2, 4} << Streak{1, 1, 1} << Streak{3, 2, 4} << u"3連勝"_s;
    // The draws at 2 and 4 are two unbeaten runs of one, of which the earlier is kept. The current
    // run is the draw at the end, counted apart from wins and losses.
    QTest::newRow("losses") << u"LLDLD"_s << Streak{} << Streak{2, 0, 1} << Streak{1, 2, 2} << u"1分"_s;
    QTest::newRow("draws in a row") << u"LDD"_s << Streak{} << Streak{1, 0, 0} << Streak{2, 1, 2} << u"2分"_s;
    QTest::newRow("a loss after draws") << u"WDDL"_s << Streak{1, 0, 0} << Streak{1, 3, 3} << Streak{3, 0, 2}
                                        << u"1連敗"_s;
}

void TestAnalysis::streaks()
{
    QFETCH(QString, outcomes);
    QFETCH(Streak, wins);
    QFETCH(Streak, losses);
    QFETCH(Streak, unbeaten);
    QFETCH(QString, current);
    SearchDb db;
    const auto store = career(db, outcomes);
    const FighterAnalysis a = analyseFighter(GridSource::of(*store), 0);
    QCOMPARE(a.longestWins, wins);
    QCOMPARE(a.longestLosses, losses);
    QCOMPARE(a.longestUnbeaten, unbeaten);
    QCOMPARE(a.currentText(), current);
    // Seen from the opponent, wins and losses change places.
    const FighterAnalysis b = analyseFighter(GridSource::of(*store), 1);
    QCOMPARE(b.longestWins, losses);
    QCOMPARE(b.longestLosses, wins);
}

void TestAnalysis::fighterFigures()
{
    Fixture f;
    const FighterAnalysis a = analyseFighter(f.src(), 0);
    // The fixture has thirteen matches, 0 to 12. Matches 1 and 12 are between other fighters and
    // must not appear.
    QCOMPARE(a.matches, (std::vector<std::uint32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // A tally reads matches, wins, losses, draws. The three kinds add up to this total (6 + 3 + 2
    // = 11 matches), and so do the two timings (7 + 4). The rate leaves draws out: 7 of 9 is 77.8.
    QCOMPARE(a.total, (Tally{11, 7, 2, 2}));
    QCOMPARE(winRateText(a.total), u"77.8"_s);
    QCOMPARE(a.byKind[KindOrdinary], (Tally{6, 4, 1, 1}));
    QCOMPARE(a.byKind[KindRanking], (Tally{3, 2, 1, 0}));
    QCOMPARE(a.byKind[KindTournament], (Tally{2, 1, 0, 1}));
    QCOMPARE(a.byTiming[TimingOneFall], (Tally{7, 5, 1, 1}));
    QCOMPARE(a.byTiming[TimingRounds], (Tally{4, 2, 1, 1}));
    QCOMPARE(a.currentText(), u"3連勝"_s);
    QCOMPARE(a.longestWins, (Streak{3, 9, 11}));
    QCOMPARE(a.longestLosses, (Streak{2, 5, 6}));
    // Match 8 is a draw: it keeps the unbeaten run from 7 to 11 whole, but makes the win run start
    // only at 9.
    QCOMPARE(a.longestUnbeaten, (Streak{5, 7, 11}));
    QCOMPARE(a.fastestWin, std::optional<std::uint32_t>(10));
    QCOMPARE(a.fastestWinSeconds, 90);
    // 303 + 190 + 427 + 500 + 90 seconds over five one-fall wins.
    QCOMPARE(a.oneFallWins, 5);
    // The sum is 1510 seconds, and 1510 / 5 is 302. The two wins in matches by rounds have no part
    // in it.
    QCOMPARE(a.averageOneFallWin(), std::optional<int>(302));

    // Years ascending, though the 2019 event is stored after the 2020 ones.
    QStringList years;
    for (const YearRow &y : a.years)
        years << u"%1 %2-%3-%4/%5"_s.arg(y.year)
                     .arg(y.tally.wins)
                     .arg(y.tally.losses)
                     .arg(y.tally.draws)
                     .arg(y.tally.matches);
    QCOMPARE(years, (QStringList{u"2019 1-0-0/1"_s, u"2020 2-0-1/3"_s, u"2021 2-2-1/5"_s, u"2022 2-0-0/2"_s}));

    // Most decided first, equals by their Shift-JIS bytes: K (4B) before
    // （ (8169) before 判 (94BB). 時間切れ was met only in a draw.
    QStringList techniques;
    for (const TechniqueRow &t : a.techniques)
        techniques << display(t.technique) + u' ' + QString::number(t.wins) + u'-' + QString::number(t.losses);
    QCOMPARE(techniques, (QStringList{u"腕ひしぎ逆十字固め 3-0"_s, u"KO 2-0"_s, u"（記録なし） 1-1"_s, u"判定 1-1"_s}));

    // Opponents 1 and 2 were met equally often: by record number.
    QStringList opponents;
    for (const OpponentRow &o : a.opponents)
        opponents << u"%1 %2 last m%3"_s.arg(o.opponent).arg(o.tally.matches).arg(o.lastMatch);
    QCOMPARE(opponents, (QStringList{u"1 4 last m7"_s, u"2 4 last m9"_s, u"3 3 last m11"_s}));
}

void TestAnalysis::fighterTables()
{
    Fixture f;
    const FighterAnalysis a = analyseFighter(f.src(), 0);
    // Draws count as matches but not in the rate: the ordinary matches give 4 of 5, 80.0%, and the
    // tournament ones 1 of 1, 100.0%.
    QCOMPARE(rows(a.splitTable()), (QStringList{u"全体|11|7|2|2|77.8%"_s, u"通常|6|4|1|1|80.0%"_s,
                                                u"ランキング戦|3|2|1|0|66.7%"_s, u"トーナメント|2|1|0|1|100.0%"_s,
                                                u"1本勝負|7|5|1|1|83.3%"_s, u"ラウンド制|4|2|1|1|66.7%"_s}));
    // The first match is the one with the lowest record number, match 0 in 2020, although the year
    // table begins with 2019: the summary goes by the order of the records, not by date.
    QCOMPARE(rows(a.summaryTable()),
             (QStringList{u"現在|3連勝中"_s, u"最長連勝|3連勝　2021/11/11 秋21 ～ 2022/01/09 新春22"_s,
                          u"最長連敗|2連敗　2021/03/03 春21 ～ 2021/03/03 春21"_s,
                          u"最長無敗|5戦無敗　2021/03/03 春21 ～ 2022/01/09 新春22"_s,
                          u"初戦|2020/01/12 新春20　○ 鈴木　一郎"_s, u"最終戦|2022/01/09 新春22　○ 佐藤　花子"_s,
                          u"最速勝利（1本勝負）|01:30　2022/01/09 新春22　○ 佐藤　花子"_s,
                          u"平均勝利時間（1本勝負）|05:02（5勝）"_s}));
    QCOMPARE(rows(a.yearTable()), (QStringList{u"2019|1|1|0|0|100.0%"_s, u"2020|3|2|0|1|100.0%"_s,
                                               u"2021|5|2|2|1|50.0%"_s, u"2022|2|2|0|0|100.0%"_s}));
    // The percentages are shares of the fighter's own wins, 3 of 7 being 42.9%. Each is rounded by
    // itself, so the column may add up to 100.1. The loss table below takes its shares of the two
    // losses.
    QCOMPARE(rows(a.techniqueTable(Outcome::Win)), (QStringList{u"腕ひしぎ逆十字固め|3|42.9%"_s, u"KO|2|28.6%"_s,
                                                                u"（記録なし）|1|14.3%"_s, u"判定|1|14.3%"_s}));
    QCOMPARE(rows(a.techniqueTable(Outcome::Loss)), (QStringList{u"（記録なし）|1|50.0%"_s, u"判定|1|50.0%"_s}));
    QCOMPARE(rows(a.opponentTable()),
             (QStringList{u"鈴木　一郎|4|2|1|1|2021/03/03 #1"_s, u"あんとん|4|2|1|1|2021/11/11 #2"_s,
                          u"佐藤　花子|3|3|0|0|2022/01/09 #3"_s}));
    QCOMPARE(a.opponentTable().columns(), static_cast<int>(a.opponentTable().widths.size()));
}

void TestAnalysis::fighterWithoutMatches()
{
    Fixture f;
    const FighterAnalysis a = analyseFighter(f.src(), 4);
    QCOMPARE(a.total, Tally{});
    QCOMPARE(a.currentText(), u"—"_s);
    // Without a one-fall win there is no average at all, rather than an average of 0 seconds.
    QVERIFY(!a.averageOneFallWin());
    QVERIFY(a.years.empty() && a.techniques.empty() && a.opponents.empty());
    // The window's dash is the Shift-JIS one (815C).
    QCOMPARE(rows(a.summaryTable()).first(), u"現在|―"_s);
    QCOMPARE(rows(a.splitTable()).first(), u"全体|0|0|0|0|―"_s);
    QCOMPARE(a.opponentTable().rows(), 0);
}

void TestAnalysis::headToHead()
{
    Fixture f;
    const HeadToHeadGrid g = HeadToHeadGrid::fill(f.src(), 0, 1);
    QCOMPARE(g.tally(), (Tally{4, 2, 1, 1}));
    QStringList shown;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < HeadToHeadGrid::Columns; ++c)
            cells << display(g.cell(r, c));
        const auto h = g.hidden(r);
        shown << cells.join(u'|') + u" #%1 #%2"_s.arg(h[HeadToHeadGrid::HTaikai]).arg(h[HeadToHeadGrid::HMatch]);
    }
    // The event name is padded by its Shift-JIS bytes to ten: 新春20 takes six and gets four blanks,
    // 夏20 takes four and gets six. A match without a technique has an empty cell here, not the
    // （記録なし） of the analysis.
    QCOMPARE(shown,
             (QStringList{u"2020/01/12   新春20    |○|05:03|腕ひしぎ逆十字固め #0 #0"_s,
                          u"2020/06/06   夏20      |△|30:00|時間切れ #1 #3"_s,
                          u"2021/03/03   春21      |×|12:00| #3 #5"_s, u"2021/03/03   春21      |○|07:07| #3 #7"_s}));
    // From the other side the wins change places; two who never met have no rows.
    QCOMPARE(HeadToHeadGrid::fill(f.src(), 1, 0).tally(), (Tally{4, 1, 2, 1}));
    // Row 2 is match 5, which fighter 0 lost, so from the side of fighter 1 the same row shows a
    // win.
    QCOMPARE(display(HeadToHeadGrid::fill(f.src(), 1, 0).cell(2, 1)), u"○"_s);
    QCOMPARE(HeadToHeadGrid::fill(f.src(), 3, 4).rows(), 0);
}

void TestAnalysis::records_data()
{
    QTest::addColumn<RecordTable>("table");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("minDecided");
    QTest::addColumn<std::vector<RecordRow>>("expected"); // fighter, other, technique, value
    using R = std::vector<RecordRow>;
    // Fields that a table does not use stay 0. Each match counts for both of its fighters: 11 + 6
    // + 5 + 4 = 26, twice the thirteen matches.
    QTest::newRow("matches: fighter 4 has none")
        << RecordTable::Matches << 20 << 10 << R{{0, 0, 0, 11}, {2, 0, 0, 6}, {1, 0, 0, 5}, {3, 0, 0, 4}};
    // Fighter 3 has matches but no win. A count of 0 gives no row, here as in the two streak
    // tables.
    QTest::newRow("wins: equals by record number")
        << RecordTable::Wins << 20 << 10 << R{{0, 0, 0, 7}, {1, 0, 0, 2}, {2, 0, 0, 2}};
    QTest::newRow("wins: the top two") << RecordTable::Wins << 2 << 10 << R{{0, 0, 0, 7}, {1, 0, 0, 2}};
    QTest::newRow("win rate: nobody has 10 decided") << RecordTable::WinRate << 20 << 10 << R{};
    // A rate is held in tenths of a percent: 778 is 77.8%. Fighter 0 has nine decided matches, one
    // too few for the row above, and fighter 2 won two of five.
    QTest::newRow("win rate: 5 decided") << RecordTable::WinRate << 20 << 5 << R{{0, 0, 0, 778}, {2, 0, 0, 400}};
    QTest::newRow("win rate: 4 decided, a rate of 0 too")
        << RecordTable::WinRate << 20 << 4 << R{{0, 0, 0, 778}, {1, 0, 0, 500}, {2, 0, 0, 400}, {3, 0, 0, 0}};
    // A minimum of 0 still asks for one decided match, so fighter 4, who has no rate, stays out,
    // while fighter 3 with none of four won is listed with 0.
    QTest::newRow("win rate: at least one decided")
        << RecordTable::WinRate << 20 << 0 << R{{0, 0, 0, 778}, {1, 0, 0, 500}, {2, 0, 0, 400}, {3, 0, 0, 0}};
    QTest::newRow("win streak") << RecordTable::WinStreak << 20 << 10 << R{{0, 0, 0, 3}, {1, 0, 0, 1}, {2, 0, 0, 1}};
    QTest::newRow("unbeaten: a draw inside")
        << RecordTable::Unbeaten << 20 << 10 << R{{0, 0, 0, 5}, {1, 0, 0, 2}, {2, 0, 0, 2}};
    // Each match belongs to exactly one pair, so the values add up to thirteen. Equal counts are
    // ordered by the first number, then by the second.
    QTest::newRow("meetings: each pair once, the lower number first")
        << RecordTable::Meetings << 20 << 10 << R{{0, 1, 0, 4}, {0, 2, 0, 4}, {0, 3, 0, 3}, {1, 2, 0, 1}, {2, 3, 0, 1}};
    QTest::newRow("nothing asked") << RecordTable::Matches << 0 << 10 << R{};
}

void TestAnalysis::records()
{
    QFETCH(RecordTable, table);
    QFETCH(int, top);
    QFETCH(int, minDecided);
    QFETCH(std::vector<RecordRow>, expected);
    Fixture f;
    const Records r = Records::compute(f.src());
    QCOMPARE(r.table(table, top, minDecided), expected);
}

void TestAnalysis::recordsTexts()
{
    Fixture f;
    const Records r = Records::compute(f.src());
    // Techniques: a recorded one only (m5 and m7 have none), the blanks of m2
    // trimmed; equals by fighter, then by the technique's bytes.
    QCOMPARE(
        rows(r.textTable(RecordTable::TechniqueWins, 20, 10)),
        (QStringList{u"1|山田　太郎|腕ひしぎ逆十字固め|3 #0"_s, u"2|山田　太郎|KO|2 #0"_s, u"3|山田　太郎|判定|1 #0"_s,
                     u"4|鈴木　一郎|KO|1 #1"_s, u"5|あんとん|KO|1 #2"_s, u"6|あんとん|判定|1 #2"_s}));
    QCOMPARE(rows(r.textTable(RecordTable::WinRate, 2, 4)),
             (QStringList{u"1|山田　太郎|77.8%|7|2 #0"_s, u"2|鈴木　一郎|50.0%|2|2 #1"_s}));
    // A pair hides two record numbers, one for each fighter named in the row; the tables of single
    // fighters hide one.
    QCOMPARE(rows(r.textTable(RecordTable::Meetings, 1, 10)), QStringList{u"1|山田　太郎|鈴木　一郎|4 #0 #1"_s});
    // Every table must give one width for each of its columns, also those whose rows are not
    // compared above.
    for (const RecordTable t : AllRecordTables) {
        const TextTable table = r.textTable(t, 20, 10);
        QCOMPARE(table.widths.size(), static_cast<std::size_t>(table.columns()));
    }
}

void TestAnalysis::oneFighterOnBothSides()
{
    // A match naming one fighter on both sides is a win, as in the results
    // grid, and no meeting of two fighters.
    SearchDb db;
    db.fighter(u"山田　太郎", u"やまだ");
    db.fighter(u"鈴木　一郎", u"すずき");
    db.event(2021, 1, 16, u"E");
    db.match({.a = 0, .b = 0});
    db.match({.a = 1, .b = 0});
    const auto store = db.open();
    const FighterAnalysis a = analyseFighter(GridSource::of(*store), 0);
    // The first match counts once, as a win, and not also as a loss; the only loss comes from the
    // second match.
    QCOMPARE(a.total, (Tally{2, 1, 1, 0}));
    const Records r = Records::compute(GridSource::of(*store));
    QCOMPARE(r.table(RecordTable::Matches, 20, 10), (std::vector<RecordRow>{{0, 0, 0, 2}, {1, 0, 0, 1}}));
    QCOMPARE(r.table(RecordTable::Meetings, 20, 10), (std::vector<RecordRow>{{0, 1, 0, 1}}));
}

void TestAnalysis::lookUpsPastTheEnd_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("a");       // the fighter asked for
    QTest::addColumn<int>("b");       // the head-to-head's second
    QTest::addColumn<int>("badSide"); // a match's fighter 9 (past the end) on side 0 (A) or 1 (B); -1 none
    QTest::addColumn<int>("code");
    // The fixture has fighters 0 to 4, so 5 is the first number past the end. A code of 0 means
    // that nothing was thrown.
    QTest::newRow("analysis of a fighter past the end") << u"analysis"_s << 5 << 0 << -1 << 100;
    QTest::newRow("analysis: an opponent past the end") << u"analysis"_s << 0 << 0 << 1 << 100;
    // The bad match is between fighters 0 and 9. The analysis of fighter 1 does not look up the
    // opponents of others, so it succeeds on the same database.
    QTest::newRow("analysis of another fighter") << u"analysis"_s << 1 << 0 << 1 << 0;
    QTest::newRow("head-to-head with a fighter past the end") << u"h2h"_s << 0 << 5 << -1 << 100;
    QTest::newRow("records: a winner past the end") << u"records"_s << 0 << 0 << 0 << 100;
    QTest::newRow("records: a loser past the end") << u"records"_s << 0 << 0 << 1 << 100;
    QTest::newRow("records") << u"records"_s << 0 << 0 << -1 << 0;
}

void TestAnalysis::lookUpsPastTheEnd()
{
    QFETCH(QString, view);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, badSide);
    QFETCH(int, code);
    Fixture f;
    if (badSide >= 0) {
        // The added line takes number 13, the next after the fixture's matches. Fields five and
        // six are the two sides; one of them names fighter 9.
        std::string mkt = readBytes(f.dir.filePath(u"MKT.TXT"_s));
        mkt += badSide == 0 ? "13,0,0,1,9,0,0,0,30,0,0,KO,0,1,0,0,0,0,\r\n"
                            : "13,0,0,1,0,9,0,0,30,0,0,KO,0,1,0,0,0,0,\r\n";
        writeBytes(f.dir.filePath(u"MKT.TXT"_s), mkt);
        // The fixture has already imported and opened the old text, so the changed file must be
        // imported and the store opened again before the added match can be seen.
        importAll(*f.store, ImportMode::Menu);
        f.store->openAll();
    }
    int got = 0;
    try {
        if (view == u"analysis")
            (void)analyseFighter(f.src(), a);
        else if (view == u"h2h")
            (void)HeadToHeadGrid::fill(f.src(), a, b);
        else
            (void)Records::compute(f.src());
    } catch (const IoError &e) {
        // Only an IoError is turned into a code; an exception of another type is not caught here.
        got = e.code();
    }
    QCOMPARE(got, code);
}

// The tests need no window, so the main function made here sets up a QCoreApplication without the
// GUI.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
