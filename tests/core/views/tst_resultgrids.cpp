/*
 * Checks three grids of match results, one over all matches, one for a single fighter and one for
 * a single event, against small databases built on the spot. A test adds fighters, events and
 * matches to a SearchDb, opens it as a store, fills a grid through GridSource and compares cells,
 * hidden values and row counts; only the column widths need no database. Records are known by
 * their position, counted from 0 in the order added, so a record put in earlier shifts the numbers
 * expected further down. The fighter grid also hands back a record of wins and losses through its
 * last argument.
 */
#include "core/views/resultgrids.h"
#include "tests/support/searchdb.h"

#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Says which grid a data row is about, so that one test body can serve all three.
enum class Kind { Zenken, Batler, Taikai };

// Reads one column from top to bottom, so that a single comparison covers the cells and the number
// of rows. The auto parameter takes any grid that has rows() and cell().
std::vector<std::string> column(const auto &grid, int c)
{
    std::vector<std::string> out;
    for (int r = 0; r < grid.rows(); ++r)
        out.push_back(grid.cell(r, c));
    return out;
}

// Builds an expected column for comparison with column(). Each text goes through sj() because the
// grids hold byte strings, not QString.
std::vector<std::string> sjList(std::initializer_list<QStringView> texts)
{
    std::vector<std::string> out;
    for (QStringView t : texts)
        out.push_back(sj(t));
    return out;
}

// A database of two fighters and one event, enough for one match.
struct Pair {
    SearchDb db;
    Pair()
    {
        db.tarsa(u"フリー");
        // Fighter 0, then fighter 1; the event below is event 0. The tests rely on a match added
        // with no fields set being won by fighter 0 over fighter 1 in event 0.
        db.fighter(u"山田　太郎", u"やまだ");
        db.fighter(u"鈴木　一郎", u"すずき");
        db.event(2021, 1, 16, u"新春21");
    }
};

} // namespace

// Lets a QTest column and QFETCH carry the type. The macro has to stand outside every namespace,
// so it comes after the anonymous one is closed.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(std::vector<int>)

class TestResultGrids : public QObject {
    Q_OBJECT
private slots:
    void eventTextOnTheFirstRowOfARun();
    // QTest runs a slot ending in _data first to fill a table, then runs the slot of the same name
    // once for each row of it.
    void marks_data();
    void marks();
    void nameRule_data();
    void nameRule();
    void fighterOnBothSides();
    void counters();
    void storedOrder();
    void emptyResults();
    void failingLookUps_data();
    void failingLookUps();
    void hiddenCells();
    void rowsKeepTheirFill();
    void columnWidths_data();
    void columnWidths();
};

void TestResultGrids::eventTextOnTheFirstRowOfARun()
{
    SearchDb db;
    db.fighter(u"山田　太郎", u"やまだ");
    db.fighter(u"鈴木　一郎", u"すずき");
    // Event t is held on day t + 1, so event 5 reads 1995/03/06 and event 7 reads 1995/03/08.
    for (int t = 0; t < 8; ++t)
        db.event(1995, 3, t + 1, t == 5 ? u"ABC" : u"Other");
    // Event 5 comes back after event 7. Its text must be printed again in the last row, because a
    // cell stays blank only while the event is the same as in the row above.
    for (const int t : {5, 5, 5, 7, 5})
        db.match({.taikai = t});
    const auto store = db.open();
    const ZenkenGrid g = ZenkenGrid::fill(GridSource::of(*store));
    QCOMPARE(g.rows(), 5);
    // Data rows 0, 3 and 4 are the grid's rows 1, 4 and 5 under the header.
    QCOMPARE(column(g, 0), (std::vector<std::string>{"1995/03/06   ABC       ", "", "", "1995/03/08   Other     ",
                                                     "1995/03/06   ABC       "}));
    // The fighter grid shows the event on every row.
    TSensekiRec s;
    // Fighter 0 takes part in all five matches, since none of them names its fighters, so this
    // grid has five rows too.
    const BatlerGrid b = BatlerGrid::fill(GridSource::of(*store), 0, s);
    QCOMPARE(column(b, 0),
             (std::vector<std::string>{"1995/03/06   ABC       ", "1995/03/06   ABC       ", "1995/03/06   ABC       ",
                                       "1995/03/08   Other     ", "1995/03/06   ABC       "}));
}

void TestResultGrids::marks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("fighter"); // whose grid, for the fighter grid
    QTest::addColumn<bool>("draw");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QStringList>("marks");
    // Side A gets ○ and side B ×, or both get △ for a draw. The mark columns are 1 and 3 over all
    // matches, but 0 and 2 in the event grid, which has no event column in front.
    QTest::newRow("all matches, win") << Kind::Zenken << 0 << false << QList<int>{1, 3} << QStringList{u"○"_s, u"×"_s};
    QTest::newRow("all matches, draw") << Kind::Zenken << 0 << true << QList<int>{1, 3} << QStringList{u"△"_s, u"△"_s};
    QTest::newRow("event, win") << Kind::Taikai << 0 << false << QList<int>{0, 2} << QStringList{u"○"_s, u"×"_s};
    QTest::newRow("event, draw") << Kind::Taikai << 0 << true << QList<int>{0, 2} << QStringList{u"△"_s, u"△"_s};
    QTest::newRow("fighter A") << Kind::Batler << 0 << false << QList<int>{1} << QStringList{u"○"_s};
    // Fighter 1 stands on side B, so the match that fighter 0 wins is a loss in this grid.
    QTest::newRow("fighter B") << Kind::Batler << 1 << false << QList<int>{1} << QStringList{u"×"_s};
    QTest::newRow("fighter A, draw") << Kind::Batler << 0 << true << QList<int>{1} << QStringList{u"△"_s};
    QTest::newRow("fighter B, draw") << Kind::Batler << 1 << true << QList<int>{1} << QStringList{u"△"_s};
}

void TestResultGrids::marks()
{
    QFETCH(Kind, kind);
    QFETCH(int, fighter);
    QFETCH(bool, draw);
    QFETCH(QList<int>, columns);
    QFETCH(QStringList, marks);
    Pair p;
    p.db.match({.draw = draw});
    const auto store = p.db.open();
    const GridSource src = GridSource::of(*store);
    TSensekiRec s;
    // All three grids are filled for every data row although one is read, so each must at least
    // fill without an exception.
    const ZenkenGrid z = ZenkenGrid::fill(src);
    const BatlerGrid b = BatlerGrid::fill(src, fighter, s);
    const TaikaiGrid t = TaikaiGrid::fill(src, 0);
    // The two lists run in parallel: marks[i] is expected in column columns[i] of the only row.
    for (int i = 0; i < columns.size(); ++i) {
        const std::string got = kind == Kind::Zenken   ? z.cell(0, columns[i])
                                : kind == Kind::Batler ? b.cell(0, columns[i])
                                                       : t.cell(0, columns[i]);
        QCOMPARE(got, sj(marks[i]));
    }
}

void TestResultGrids::nameRule_data()
{
    QTest::addColumn<QString>("nip");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("shown");
    // The first character decides which name is shown. A katakana found in KanaTable, ヴ and ン
    // included, brings up the index name; a long vowel mark, small or half-width katakana, kanji
    // or a Latin letter leaves the other name in place.
    QTest::newRow("katakana of the table") << u"ガッツ石松"_s << u"がっつ"_s << u"がっつ"_s;
    QTest::newRow("ヴ") << u"ヴァンダレイ"_s << u"ばんだれい"_s << u"ばんだれい"_s;
    QTest::newRow("ン") << u"ンドゥール"_s << u"んどぅ"_s << u"んどぅ"_s;
    QTest::newRow("long vowel mark") << u"ーロン"_s << u"ろん"_s << u"ーロン"_s;
    QTest::newRow("small katakana") << u"ッタ"_s << u"った"_s << u"ッタ"_s;
    QTest::newRow("half-width katakana") << u"ｱﾝﾄﾝ"_s << u"あんとん"_s << u"ｱﾝﾄﾝ"_s;
    QTest::newRow("kanji") << u"山田　太郎"_s << u"やまだ"_s << u"山田　太郎"_s;
    QTest::newRow("Latin") << u"Anton"_s << u"あんとん"_s << u"Anton"_s;
}

void TestResultGrids::nameRule()
{
    QFETCH(QString, nip);
    QFETCH(QString, index);
    QFETCH(QString, shown);
    SearchDb db;
    // Added first to be fighter 0, the opponent; the fighter whose name is under test becomes
    // number 1.
    db.fighter(u"相手　次郎", u"あいて");
    db.fighter(nip, index);
    db.event(2021, 1, 16, u"E");
    db.match({.a = 1, .b = 0}); // as A
    db.match({.a = 0, .b = 1}); // as B
    const auto store = db.open();
    const GridSource src = GridSource::of(*store);
    const ZenkenGrid z = ZenkenGrid::fill(src);
    // Row 0 has the fighter as A and row 1 as B, so both name columns are checked. In the event
    // grid they sit one place further left.
    QCOMPARE(z.cell(0, 2), sj(shown));
    QCOMPARE(z.cell(1, 4), sj(shown));
    const TaikaiGrid t = TaikaiGrid::fill(src, 0);
    QCOMPARE(t.cell(0, 1), sj(shown));
    QCOMPARE(t.cell(1, 3), sj(shown));
    TSensekiRec s;
    // The grid of the opponent shows the tested name in both rows, whichever side it stood on.
    const BatlerGrid b = BatlerGrid::fill(src, 0, s);
    QCOMPARE(column(b, 2), (std::vector<std::string>{sj(shown), sj(shown)}));
}

void TestResultGrids::fighterOnBothSides()
{
    Pair p;
    // A fighter matched against itself must give one row, not two. It is read from side A, so it
    // counts as one win and no loss, and the hidden cells hold number 1 as both fighter and
    // opponent.
    p.db.match({.a = 1, .b = 1, .kind = 2});
    const auto store = p.db.open();
    TSensekiRec s;
    const BatlerGrid b = BatlerGrid::fill(GridSource::of(*store), 1, s);
    QCOMPARE(b.rows(), 1);
    QCOMPARE(b.cell(0, 1), sj(u"○"));
    QCOMPARE(b.cell(0, 2), sj(u"鈴木　一郎"));
    QCOMPARE(b.hidden(0), (std::array<std::uint32_t, 4>{0, 0, 1, 1}));
    QCOMPARE(s, (TSensekiRec{.Wins = 1, .TourWins = 1}));
}

void TestResultGrids::counters()
{
    SearchDb db;
    db.fighter(u"山田　太郎", u"やまだ");
    db.fighter(u"鈴木　一郎", u"すずき");
    db.fighter(u"佐藤　三郎", u"さとう");
    db.event(2021, 1, 16, u"E");
    db.match({.a = 0, .b = 1, .kind = 1});               // won as A, ranking
    db.match({.a = 1, .b = 2, .kind = 1});               // not fighter 0's
    db.match({.a = 2, .b = 0, .kind = 2});               // lost as B, tournament
    db.match({.a = 1, .b = 0, .draw = true, .kind = 0}); // drew as B, ordinary
    const auto store = db.open();
    TSensekiRec s{7, 7, 7, 7, 7, 7, 7, 7, 7}; // written only: what it held does not count
    const BatlerGrid b = BatlerGrid::fill(GridSource::of(*store), 0, s);
    // Match 1 leaves no row, so four matches give three. The marks are turned to fighter 0's view:
    // side B of a match won by A shows ×.
    QCOMPARE(column(b, 1), sjList({u"○", u"×", u"△"}));
    QCOMPARE(column(b, 2), sjList({u"鈴木　一郎", u"佐藤　三郎", u"鈴木　一郎"}));
    // Each row adds to one of the three totals, and a ranking or tournament match also to a
    // counter of its own: RankWins for the first match, TourLosses for the third. The ordinary
    // draw shows in Draws alone.
    QCOMPARE(s, (TSensekiRec{.Wins = 1, .Losses = 1, .Draws = 1, .RankWins = 1, .TourLosses = 1}));
    QCOMPARE(s.Wins + s.Losses + s.Draws, b.rows());
}

void TestResultGrids::storedOrder()
{
    Pair p;
    p.db.event(2021, 2, 13, u"F");
    // The match numbers of event 0 are stored as 3, 1, 2 with a match of event 1 in between, so
    // sorting by number or letting in the other event would change column 5.
    p.db.match({.taikai = 0, .matchNo = 3, .winCD = u"三"_s});
    p.db.match({.taikai = 1, .matchNo = 1, .winCD = u"他"_s});
    p.db.match({.taikai = 0, .matchNo = 1, .winCD = u"一"_s});
    p.db.match({.taikai = 0, .matchNo = 2, .winCD = u"二"_s});
    const auto store = p.db.open();
    const TaikaiGrid t = TaikaiGrid::fill(GridSource::of(*store), 0);
    QCOMPARE(column(t, 5), sjList({u"三", u"一", u"二"}));
    // The first hidden cell is the position of the match in the whole store, not the grid row.
    // Position 1 belongs to event 1, so the rows hold 0, 2 and 3.
    QCOMPARE(t.hidden(0)[0], 0u);
    QCOMPARE(t.hidden(1)[0], 2u);
    QCOMPARE(t.hidden(2)[0], 3u);
}

void TestResultGrids::emptyResults()
{
    Pair p;
    {
        // The inner block lets go of this store before more records are added and the database is
        // opened again.
        const auto store = p.db.open();
        QCOMPARE(ZenkenGrid::fill(GridSource::of(*store)).rows(), 0);
    }
    p.db.event(2021, 2, 13, u"F");
    // Fighter 0 stands on both sides in event 0, which leaves fighter 1 and event 1 without a
    // match.
    p.db.match({.taikai = 0, .a = 0, .b = 0});
    const auto store = p.db.open();
    // Starts from ones to prove that fill() resets the counters even when it finds no row to
    // count.
    TSensekiRec s{1, 1, 1, 1, 1, 1, 1, 1, 1};
    QCOMPARE(BatlerGrid::fill(GridSource::of(*store), 1, s).rows(), 0);
    QCOMPARE(s, TSensekiRec{});
    QCOMPARE(TaikaiGrid::fill(GridSource::of(*store), 1).rows(), 0);
}

void TestResultGrids::failingLookUps_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("arg");    // the fighter or the event of the grid
    QTest::addColumn<int>("taikai"); // of the second match
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("fails");
    // Pair has fighters 0 and 1 and event 0, so a fighter number from 2 up or an event number from
    // 1 up is past the end.
    QTest::newRow("all matches: fighter A past the end") << Kind::Zenken << 0 << 0 << 2 << 1 << true;
    QTest::newRow("all matches: fighter B past the end") << Kind::Zenken << 0 << 0 << 0 << 2 << true;
    QTest::newRow("all matches: event past the end") << Kind::Zenken << 0 << 1 << 0 << 1 << true;
    QTest::newRow("fighter: opponent past the end") << Kind::Batler << 0 << 0 << 0 << 9 << true;
    QTest::newRow("fighter: event past the end") << Kind::Batler << 0 << 4 << 1 << 0 << true;
    // Fighter 0 is not in this match, so its bad numbers must not stop the grid. The last row
    // checks the same for a match of another event.
    QTest::newRow("fighter: another's broken match") << Kind::Batler << 0 << 4 << 1 << 9 << false;
    QTest::newRow("event: fighter past the end") << Kind::Taikai << 0 << 0 << 1 << 9 << true;
    QTest::newRow("event: another event's broken match") << Kind::Taikai << 0 << 3 << 9 << 9 << false;
}

void TestResultGrids::failingLookUps()
{
    QFETCH(Kind, kind);
    QFETCH(int, arg);
    QFETCH(int, taikai);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, fails);
    Pair p;
    p.db.match({});
    p.db.match({.taikai = taikai, .a = a, .b = b});
    const auto store = p.db.open();
    const GridSource src = GridSource::of(*store);
    int code = 0;
    // Stays -1 when fill() throws, because the assignment is then not reached. One bad match thus
    // fails the whole grid, even with a good one before it.
    int rows = -1;
    try {
        TSensekiRec s;
        rows = kind == Kind::Zenken   ? ZenkenGrid::fill(src).rows()
               : kind == Kind::Batler ? BatlerGrid::fill(src, arg, s).rows()
                                      : TaikaiGrid::fill(src, arg).rows();
    } catch (const IoError &e) {
        code = e.code();
    }
    QCOMPARE(code, fails ? 100 : 0);
    // Where nothing fails, the good first match is the only row, as the second belongs to another
    // fighter or event.
    QCOMPARE(rows, fails ? -1 : 1);
}

void TestResultGrids::hiddenCells()
{
    SearchDb db;
    for (int i = 0; i < 4; ++i)
        db.fighter(QString(u"選手"_s + QString::number(i)), u"せんしゅ");
    db.event(2021, 1, 16, u"E");
    db.event(2021, 2, 13, u"F");
    db.match({.taikai = 1, .a = 2, .b = 3, .winCD = u"腕ひしぎ逆十字固め"_s, .finMin = 12, .finSec = 7});
    db.match({.taikai = 0, .a = 3, .b = 1});
    db.match({.taikai = 1, .a = 0, .b = 3});
    const auto store = db.open();
    const GridSource src = GridSource::of(*store);

    const ZenkenGrid z = ZenkenGrid::fill(src);
    // The order is event, match, side A, side B: match 0 took place in event 1 between fighters 2
    // and 3.
    QCOMPARE(z.hidden(0), (std::array<std::uint32_t, 4>{1, 0, 2, 3}));
    QCOMPARE(z.hidden(1), (std::array<std::uint32_t, 4>{0, 1, 3, 1}));
    QCOMPARE(z.hidden(2), (std::array<std::uint32_t, 4>{1, 2, 0, 3}));
    // Seconds are padded to two digits, so 7 becomes 07.
    QCOMPARE(z.cell(0, 5), std::string("12:07"));
    QCOMPARE(z.cell(0, 6), sj(u"腕ひしぎ逆十字固め"));

    TSensekiRec s;
    const BatlerGrid b = BatlerGrid::fill(src, 3, s);
    QCOMPARE(b.rows(), 3);
    // Here the grid's own fighter comes third and the opponent fourth. Fighter 3 was side B in
    // match 0, so 2, 3 in the grid above turns into 3, 2.
    QCOMPARE(b.hidden(0), (std::array<std::uint32_t, 4>{1, 0, 3, 2}));
    QCOMPARE(b.hidden(1), (std::array<std::uint32_t, 4>{0, 1, 3, 1}));
    QCOMPARE(b.hidden(2), (std::array<std::uint32_t, 4>{1, 2, 3, 0}));
    QCOMPARE(b.cell(0, 3), std::string("12:07"));
    QCOMPARE(b.cell(0, 4), sj(u"腕ひしぎ逆十字固め"));

    const TaikaiGrid t = TaikaiGrid::fill(src, 1);
    QCOMPARE(t.rows(), 2);
    // The event grid holds three values, without the event: match, side A, side B. Its second row
    // is match 2, since match 1 belongs to event 0.
    QCOMPARE(t.hidden(0), (std::array<std::uint32_t, 3>{0, 2, 3}));
    QCOMPARE(t.hidden(1), (std::array<std::uint32_t, 3>{2, 0, 3}));
    QCOMPARE(t.cell(0, 4), std::string("12:07"));
    QCOMPARE(t.cell(0, 5), sj(u"腕ひしぎ逆十字固め"));
}

void TestResultGrids::rowsKeepTheirFill()
{
    Pair p;
    p.db.match({});
    auto store = p.db.open();
    const ZenkenGrid z = ZenkenGrid::fill(GridSource::of(*store));
    // A text import rebuilds the files; the grid shows what it was filled from.
    SearchDb other;
    other.fighter(u"別人", u"べつじん");
    other.fighter(u"別人二", u"べつじん");
    other.event(1999, 9, 9, u"X");
    other.write();
    for (const char16_t *name : {u"SKT.TXT", u"TKT.TXT"}) {
        const QString n = QString::fromUtf16(name);
        // QFile::copy does not overwrite a file, so the old one has to go first.
        QFile::remove(p.db.dir.filePath(n));
        QVERIFY(QFile::copy(other.dir.filePath(n), p.db.dir.filePath(n)));
    }
    importAll(*store, ImportMode::Menu);
    // The event name is padded to 10 places, where a kanji takes two: 新春21 fills 6 and gets four
    // spaces.
    QCOMPARE(z.cell(0, 0), std::string("2021/01/16   ") + sj(u"新春21") + "    ");
    QCOMPARE(z.cell(0, 2), sj(u"山田　太郎"));
    // A new grid from the same store shows the new name. This proves that the import took effect,
    // so the checks above did not pass merely because nothing had changed.
    QCOMPARE(ZenkenGrid::fill(GridSource::of(*store)).cell(0, 2), sj(u"別人"));
}

void TestResultGrids::columnWidths_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<std::vector<int>>("widths");
    // Widths are multiples of the row height, 15 here: 9 for the event, 2 for a mark, 6 for a
    // name, 4 for the time and 10 for the finish. A column switched off gets width 0 and is not
    // dropped, so the column numbers stay the same.
    QTest::newRow("all matches, switches on") << Kind::Zenken << true << std::vector<int>{135, 30, 90, 30, 90, 60, 150};
    QTest::newRow("all matches, switches off") << Kind::Zenken << false << std::vector<int>{0, 30, 90, 30, 90, 0, 0};
    QTest::newRow("fighter, switches on") << Kind::Batler << true << std::vector<int>{135, 30, 90, 60, 150};
    QTest::newRow("fighter, switches off") << Kind::Batler << false << std::vector<int>{0, 30, 90, 0, 0};
    QTest::newRow("event, switches on") << Kind::Taikai << true << std::vector<int>{30, 90, 30, 90, 60, 150};
    QTest::newRow("event, switches off") << Kind::Taikai << false << std::vector<int>{30, 90, 30, 90, 0, 0};
}

void TestResultGrids::columnWidths()
{
    QFETCH(Kind, kind);
    QFETCH(bool, on);
    QFETCH(std::vector<int>, widths);
    // A 10-point font at 96 dots per inch is 13 pixels high.
    const int h = gridRowHeight(13);
    QCOMPARE(h, 15);
    // A negative font height gives the same row height as the positive one.
    QCOMPARE(gridRowHeight(-13), 15);
    // All three switches move together; the event grid has just two columns that answer to them.
    const ColumnSwitches s{on, on, on};
    const std::vector<int> got = kind == Kind::Zenken   ? ZenkenGrid::columnWidths(h, s)
                                 : kind == Kind::Batler ? BatlerGrid::columnWidths(h, s)
                                                        : TaikaiGrid::columnWidths(h, s);
    QCOMPARE(got, widths);
}

// Runs the tests with a QCoreApplication and no GUI. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestResultGrids)
#include "tst_resultgrids.moc"
