/*
 * Checks which matches a MatchFilter keeps and how the grid looks once cut down to them. The rows
 * are written as text, match numbers with "*" where the event is shown; keep runs each filter
 * through MatchFinder, narrows the full ZenkenGrid and spells the result in the same form. The
 * small database is built again for every row, and the expected numbers hang on the order in which
 * it is filled. A second, separate table checks how typed text becomes a Day.
 */
#include "core/views/matchfilter.h"
#include "core/wording/texts.h"
#include "tests/support/searchdb.h"

#include <QTest>

#include <functional>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Three events, five fighters, seven matches:
//   match  event  A  B  kind        result  technique
//   0      0      0  1  ordinary    won     KO
//   1      0      2  3  ranking     draw    判定
//   2      1      1  0  tournament  won     腕ひしぎ逆十字固め
//   3      1      3  2  ranking     won     ＴＫＯ
//   4      0      4  0  ordinary    won     tko
//   5      2      0  4  tournament  draw    (none)
//   6      2      2  1  ranking     won     逆十字
std::unique_ptr<DataStore> database(SearchDb &db)
{
    db.tarsa(u"フリー");
    // Matches name fighters and events by their place in these calls, counted from 0, so a record
    // put in between shifts the numbers the whole table relies on.
    db.fighter(u"山田　太郎", u"やまだ", 0, u"Taro Yamada");
    db.fighter(u"鈴木　一郎", u"すずき", 0, u"Ichiro Suzuki");
    db.fighter(u"ガッツ石松", u"がっつ", 0, u"Guts Ishimatsu");
    db.fighter(u"カトウ", u"かとう", 0, u"Kato");
    db.fighter(u"MIKE", u"まいく", 0, u"Mike");
    db.event(2021, 1, 16, u"新春21", u"後楽園ホール", u"新春格闘祭2021");
    db.event(2021, 2, 13, u"ＦＳ1水戸", u"水戸市民体育館", u"ファイティング・スピリッツ Vol.1");
    db.event(2021, 4, 10, u"闘魂1", u"後楽園ホール", u"闘魂シリーズ");
    db.match({.taikai = 0, .a = 0, .b = 1, .kind = 0, .winCD = u"KO"_s});
    db.match({.taikai = 0, .a = 2, .b = 3, .draw = true, .kind = 1, .winCD = u"判定"_s});
    db.match({.taikai = 1, .a = 1, .b = 0, .kind = 2, .winCD = u"腕ひしぎ逆十字固め"_s});
    db.match({.taikai = 1, .a = 3, .b = 2, .kind = 1, .winCD = u"ＴＫＯ"_s});
    db.match({.taikai = 0, .a = 4, .b = 0, .kind = 0, .winCD = u"tko"_s});
    db.match({.taikai = 2, .a = 0, .b = 4, .draw = true, .kind = 2, .winCD = QString()});
    db.match({.taikai = 2, .a = 2, .b = 1, .kind = 1, .winCD = u"逆十字"_s});
    return db.open();
}

Day day(int y, int m, int d)
{
    return {y, m, d};
}

} // namespace

// Lets a filter travel as a test column. The macro has to stand outside every namespace and before
// the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(movrek::MatchFilter)

class TestMatchFilter : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the _data slot first, then the slot of the same name once for each row it
    // added.
    void keep_data();
    void keep();
    void parseDay_data();
    void parseDay();
};

void TestMatchFilter::keep_data()
{
    QTest::addColumn<MatchFilter>("filter");
    // The rows kept, by match number; "*" where the row shows its event.
    QTest::addColumn<QString>("rows");
    // Each row starts from a default filter and sets just the fields it is about.
    const auto row = [](const char *name, const std::function<void(MatchFilter &)> &set, const char16_t *rows) {
        MatchFilter f;
        set(f);
        QTest::newRow(name) << f << QString::fromUtf16(rows);
    };
    using F = MatchFilter;
    // The matches' events run 0 0 1 1 0 2 2, and the event is shown where it differs from the row
    // above: at 0, 2, 4 and 5.
    row(
        "nothing set", [](F &) {}, u"0* 1 2* 3 4* 5* 6");
    // Match 4 loses its "*" here: with matches 2 and 3 gone it follows match 1 of the same event.
    row(
        "event, short name", [](F &f) { f.event = u"新春"_s; }, u"0* 1 4");
    row(
        "event, full-width short name typed in ASCII", [](F &f) { f.event = u"fs"_s; }, u"2* 3");
    row(
        "event, full name in hiragana", [](F &f) { f.event = u"ふぁいてぃんぐ"_s; }, u"2* 3");
    row(
        "event, nothing like it", [](F &f) { f.event = u"夏の陣"_s; }, u"");
    // Match 4 follows match 1 of the same event once event 1 is left out.
    row(
        "venue", [](F &f) { f.venue = u"後楽園"_s; }, u"0* 1 4 5* 6");
    row(
        "from, the day itself included", [](F &f) { f.from = day(2021, 2, 13); }, u"2* 3 5* 6");
    row(
        "to, the day itself included", [](F &f) { f.to = day(2021, 2, 13); }, u"0* 1 2* 3 4*");
    // The first day is one past event 1 and the last is event 2's own, so just event 2 is left.
    row(
        "from and to",
        [](F &f) {
            f.from = day(2021, 2, 14);
            f.to = day(2021, 4, 10);
        },
        u"5* 6");
    // The ends are not swapped: such a range keeps nothing.
    row(
        "from after to",
        [](F &f) {
            f.from = day(2021, 4, 1);
            f.to = day(2021, 2, 1);
        },
        u"");
    // Finds ＴＫＯ and tko, but not the KO of match 0: the typed text must lie within the technique,
    // not the other way round.
    row(
        "technique, width and case", [](F &f) { f.technique = u"tko"_s; }, u"3* 4*");
    row(
        "technique, part of it", [](F &f) { f.technique = u"逆十字"_s; }, u"2* 6*");
    // Fighter 2 is side A in matches 1 and 6 and side B in match 3.
    row(
        "fighter, either side", [](F &f) { f.fighter = u"がっつ"_s; }, u"1* 3* 6*");
    // Fighter 3 (かとう) is found. Were がっつ found too, match 6 would be kept as well.
    row(
        "fighter, plain kana not voiced", [](F &f) { f.fighter = u"カ"_s; }, u"1* 3*");
    row(
        "fighter, Latin name in any case", [](F &f) { f.fighter = u"mIkE"_s; }, u"4* 5*");
    row(
        "fighter, full name", [](F &f) { f.fighter = u"鈴木"_s; }, u"0* 2* 6*");
    row(
        "ranking", [](F &f) { f.kind = KindFilter::Ranking; }, u"1* 3* 6*");
    row(
        "tournament", [](F &f) { f.kind = KindFilter::Tournament; }, u"2* 5*");
    row(
        "draws", [](F &f) { f.result = ResultFilter::Draw; }, u"1* 5*");
    row(
        "decided", [](F &f) { f.result = ResultFilter::Decided; }, u"0* 2* 3 4* 6*");
    // The venue leaves 0 1 4 5 6, the fighter 0 4 5 of these, and the draw of match 5 drops out.
    row(
        "venue, fighter and result",
        [](F &f) {
            f.venue = u"後楽園"_s;
            f.fighter = u"やまだ"_s;
            f.result = ResultFilter::Decided;
        },
        u"0* 4");
    row(
        "kind and technique",
        [](F &f) {
            f.technique = u"逆十字"_s;
            f.kind = KindFilter::Ranking;
        },
        u"6*");
    // 闘魂 is event 2 and 水戸 the venue of event 1; all conditions must hold for the same match.
    row(
        "event and venue that do not meet",
        [](F &f) {
            f.event = u"闘魂"_s;
            f.venue = u"水戸"_s;
        },
        u"");
}

void TestMatchFilter::keep()
{
    QFETCH(MatchFilter, filter);
    QFETCH(QString, rows);
    SearchDb db;
    const auto store = database(db);
    const GridSource src = GridSource::of(*store);
    const ZenkenGrid all = ZenkenGrid::fill(src);
    const MatchFinder finder(src);
    const ZenkenGrid kept = all.only(finder.keep(filter));
    QStringList got;
    for (int r = 0; r < kept.rows(); ++r) {
        // After filtering, r is no longer the match number; the hidden column still carries it,
        // and it is also the row in the unfiltered grid.
        const std::uint32_t m = kept.hidden(r)[ZenkenGrid::HMatch];
        // Every other cell and record number is the unfiltered row's.
        std::array<std::string, ZenkenGrid::Columns> mine, whole;
        kept.cells(r, mine);
        all.cells(static_cast<int>(m), whole);
        // Column 0 is left out because the event cell depends on the row above and may rightly
        // differ from the unfiltered one.
        for (int c = 1; c < ZenkenGrid::Columns; ++c)
            QCOMPARE(mine[static_cast<std::size_t>(c)], whole[static_cast<std::size_t>(c)]);
        QCOMPARE(kept.hidden(r), all.hidden(static_cast<int>(m)));
        const std::string event = eventLine(src.tk.at<TTaikaiRec>(kept.hidden(r)[ZenkenGrid::HTaikai]));
        QVERIFY(mine[0].empty() || mine[0] == event);
        got << QString::number(m) + (mine[0].empty() ? u""_s : u"*"_s);
    }
    QCOMPARE(got.join(u' '), rows);
    // Ties empty() to the full result: a new row whose filter is set yet keeps everything with
    // these marks would fail here.
    QCOMPARE(filter.empty(), rows == u"0* 1 2* 3 4* 5* 6");
    // The texts were folded once: asking again gives the same.
    QCOMPARE(finder.keep(filter), finder.keep(filter));
}

void TestMatchFilter::parseDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("dayOfMonth");
    QTest::newRow("a day") << u"2021-02-13"_s << true << 2021 << 2 << 13;
    QTest::newRow("leap day") << u"2020-02-29"_s << true << 2020 << 2 << 29;
    // 2021 is no leap year, so the text has the right form but names no day.
    QTest::newRow("no such day") << u"2021-02-29"_s << false << 0 << 0 << 0;
    QTest::newRow("month 13") << u"2021-13-01"_s << false << 0 << 0 << 0;
    QTest::newRow("one-digit month") << u"2021-2-13"_s << false << 0 << 0 << 0;
    QTest::newRow("slashes") << u"2021/02/13"_s << false << 0 << 0 << 0;
    QTest::newRow("no separators") << u"20210213"_s << false << 0 << 0 << 0;
    QTest::newRow("empty") << QString() << false << 0 << 0 << 0;
}

void TestMatchFilter::parseDay()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, dayOfMonth);
    // Qualified because the slot's own name hides the function inside the class.
    const std::optional<Day> d = movrek::parseDay(text);
    QCOMPARE(d.has_value(), valid);
    // Rows that are not valid carry zeros as fillers, and there is no value to compare them with.
    if (valid)
        QCOMPARE(*d, (Day{year, month, dayOfMonth}));
}

QTEST_GUILESS_MAIN(TestMatchFilter)
#include "tst_matchfilter.moc"
