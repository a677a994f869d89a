/*
 * Checks how fighter, match and event records become display texts, gauges and a time bar. The
 * helpers build records in memory, pack them into record images and turn the encoded results back
 * into QString for comparison. Table-driven slots take their rows from the slot of the same name
 * ending in _data, fill a record from a row and compare the finished detail. The look-up tests go
 * through images by record number instead, and expect an IoError code when a number leads outside
 * an image. Each slot builds its own records, so the slots share no state and need no order.
 */
#include "core/base/ioerror.h"
#include "core/views/details.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// The detail texts are encoded byte strings. Decoding them here lets a failed comparison print
// readable text and lets the expected values be written as UTF-16 literals.
QString show(const std::string &sjis)
{
    return codec::toDisplay(sjis);
}

// A record image of the given records, as the record files hand them out.
template <class R>
RecordImage image(const std::vector<R> &records)
{
    // Records lie back to back, each exactly R::Size bytes, so record n begins at n * R::Size.
    // That is what makes the zero-based numbers in the look-up tests work: in an image of two
    // records, 1 is the last valid number and 2 is past the end.
    auto bytes = std::make_shared<ByteImage>(records.size() * R::Size);
    for (const R &r : records) {
        std::uint8_t buf[R::Size];
        store(r, buf);
        bytes->append(buf, R::Size);
    }
    return RecordImage(bytes, R::Size, u"test.Dat"_s);
}

// Sets just the name and the affiliation number; a test that needs more fields sets them on the
// returned record. The number is narrowed to 16 bits, so tarsa has to stay within 0 to 65535.
TBatlerRec fighter(QStringView name, int tarsa = 0)
{
    TBatlerRec b;
    b.NipName.assign(test::sj(name));
    b.TarsaNo = static_cast<std::uint16_t>(tarsa);
    return b;
}

// Month and day have one digit on purpose: the expected texts "1997/04/05" and "1997 年 04 月 05 日"
// then also prove the zero padding.
TTaikaiRec event1997()
{
    TTaikaiRec e;
    e.Year = 1997;
    e.Month = 4;
    e.Day = 5;
    e.Kaijo.assign(test::sj(u"東都ホール"));
    return e;
}

// The list follows the order of the pointer array below, and a change to one needs the same change
// in the other.
TSensekiRec counts(const QList<int> &c)
{
    TSensekiRec s;
    std::uint16_t *f[] = {&s.Wins,      &s.Losses,   &s.Draws,      &s.RankWins, &s.RankLosses,
                          &s.RankDraws, &s.TourWins, &s.TourLosses, &s.TourDraws};
    // QList::value gives 0 past the end of the list, so rows may leave off trailing zeros: {3, 1}
    // means 3 wins, 1 loss and nothing else. Indexing with [] would be out of range there.
    for (int i = 0; i < 9; ++i)
        *f[i] = static_cast<std::uint16_t>(c.value(i));
    return s;
}

// Packed as 0xRRGGBB, which is why a failed Gauge comparison prints them with six hex digits.
constexpr std::uint32_t Red = 0xFF0000, Yellow = 0xFFFF00, Teal = 0x008080, Blue = 0x0000FF, White = 0xFFFFFF;

// The background is White in each expected gauge, so the rows name just the foreground.
Gauge gauge(int width, int progress, std::uint32_t fore)
{
    return {width, progress, fore, White};
}

// Reduces a call to one comparable number: the code of the IoError it throws, or 0 when it returns
// normally. Rows that expect success therefore carry 0. Any other exception type passes through
// and is not mistaken for a result.
int ioCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const IoError &e) {
        return e.code();
    }
    return 0;
}

} // namespace

// Lets addColumn and QFETCH carry a Gauge through Qt's meta-type system. The macro specialises a
// Qt template, so it must stand outside the namespaces and before the first use.
Q_DECLARE_METATYPE(Gauge)

namespace QTest {
// QCOMPARE calls this to describe both values when two gauges differ. Qt Test frees the returned
// string with delete[], so it has to be newly allocated, as the QString overload of
// QTest::toString does.
template <>
char *toString(const Gauge &g)
{
    return QTest::toString(
        QString::asprintf("width %d, progress %d, fore %06X, back %06X", g.width, g.progress, g.fore, g.back));
}
} // namespace QTest

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data is not a test itself; it is called first to fill the table for its partner.
class TestDetails : public QObject {
    Q_OBJECT
private slots:
    void birth_data();
    void birth();
    void result_data();
    void result();
    void colour_data();
    void colour();
    void gauges_data();
    void gauges();
    void fighterTexts();
    void match_data();
    void match();
    void matchLooksUpItsRecords();
    void matchLookUpFails_data();
    void matchLookUpFails();
    void fighterLookUpFails_data();
    void fighterLookUpFails();
    void event_data();
    void event();
    void eventLookUp();
};

void TestDetails::birth_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("text");
    QTest::newRow("year only") << 1970 << 0 << 0 << u"1970 年生"_s;
    QTest::newRow("year and month") << 1970 << 5 << 0 << u"1970 年 05 月生"_s;
    QTest::newRow("whole date") << 1970 << 5 << 9 << u"1970 年 05 月 09 日生"_s;
    // A missing year empties the whole text even though month and day are known. A day without a
    // month does the same, rather than falling back to the year alone.
    QTest::newRow("no year") << 0 << 5 << 9 << QString();
    QTest::newRow("day without month") << 1970 << 0 << 9 << QString();
    QTest::newRow("nothing") << 0 << 0 << 0 << QString();
    QTest::newRow("short year is padded") << 899 << 12 << 31 << u"0899 年 12 月 31 日生"_s;
}

void TestDetails::birth()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QString, text);
    QCOMPARE(show(birthText(y, m, d)), text);
}

void TestDetails::result_data()
{
    QTest::addColumn<QList<int>>("c");
    QTest::addColumn<QString>("text");
    // The first number is the sum of wins, losses and draws, and the draws part appears only when
    // there are some. Numbers are padded to three places but may grow wider: 999 + 12 gives 1011.
    QTest::newRow("3-1") << QList<int>{3, 1, 0} << u"  4 戦   3 勝   1 敗"_s;
    QTest::newRow("3-1-1") << QList<int>{3, 1, 1} << u"  5 戦   3 勝   1 敗   1 引き分け"_s;
    QTest::newRow("no match") << QList<int>{0, 0, 0} << u"  0 戦   0 勝   0 敗"_s;
    QTest::newRow("wide numbers") << QList<int>{999, 12, 0} << u"1011 戦 999 勝  12 敗"_s;
    // The six ranking and tournament counts are set to 5 here to show that they are not added in;
    // the total stays 1.
    QTest::newRow("ranking counts are not totals")
        << QList<int>{1, 0, 0, 5, 5, 5, 5, 5, 5} << u"  1 戦   1 勝   0 敗"_s;
}

void TestDetails::result()
{
    QFETCH(QList<int>, c);
    QFETCH(QString, text);
    QCOMPARE(show(resultText(counts(c))), text);
}

// The rows sit on both sides of each limit: below 25 is red, from 25 yellow, from 50 teal and from
// 75 blue.
void TestDetails::colour_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<uint>("fore");
    QTest::newRow("0") << 0 << uint(Red);
    QTest::newRow("24") << 24 << uint(Red);
    QTest::newRow("25") << 25 << uint(Yellow);
    QTest::newRow("49") << 49 << uint(Yellow);
    QTest::newRow("50") << 50 << uint(Teal);
    QTest::newRow("74") << 74 << uint(Teal);
    QTest::newRow("75") << 75 << uint(Blue);
    QTest::newRow("100") << 100 << uint(Blue);
}

void TestDetails::colour()
{
    QFETCH(int, progress);
    QFETCH(uint, fore);
    // Both start at 1, a value that is none of the expected colours, so the test fails if ggColor
    // leaves either output unwritten.
    std::uint32_t f = 1, b = 1;
    ggColor(progress, f, b);
    QCOMPARE(f, fore);
    QCOMPARE(b, White);
}

// Width grows with decided matches and progress is the whole-number percentage won. The win gauge
// takes 6 per match up to 300: 2-1 gives 3 * 6 = 18 and 200 / 3 = 66, cut down rather than
// rounded. The tournament gauge takes 10 per match, so 1-1 is 20 wide. With nothing decided, width
// and progress are both 0 and the colour is red, so there is no division by zero.
void TestDetails::gauges_data()
{
    // Counts: Wins, Losses, Draws, RankWins, RankLosses, RankDraws, TourWins, TourLosses, TourDraws.
    QTest::addColumn<QList<int>>("c");
    QTest::addColumn<Gauge>("win");
    QTest::addColumn<Gauge>("rank");
    QTest::addColumn<Gauge>("tour");
    QTest::newRow("3-1") << QList<int>{3, 1} << gauge(24, 75, Blue) << gauge(0, 0, Red) << gauge(0, 0, Red);
    // Were the 4 draws counted, the width would be 48 and the progress 37.
    QTest::newRow("draws do not count") << QList<int>{3, 1, 4} << gauge(24, 75, Blue) << gauge(0, 0, Red)
                                        << gauge(0, 0, Red);
    QTest::newRow("2-1") << QList<int>{2, 1} << gauge(18, 66, Teal) << gauge(0, 0, Red) << gauge(0, 0, Red);
    QTest::newRow("1-3 is yellow") << QList<int>{1, 3} << gauge(24, 25, Yellow) << gauge(0, 0, Red) << gauge(0, 0, Red);
    QTest::newRow("6-19 is red") << QList<int>{6, 19} << gauge(150, 24, Red) << gauge(0, 0, Red) << gauge(0, 0, Red);
    QTest::newRow("50 decided fill the cap")
        << QList<int>{25, 25} << gauge(300, 50, Teal) << gauge(0, 0, Red) << gauge(0, 0, Red);
    // 60 * 6 would be 360, so the width stops at 300, while the progress still comes from the full
    // counts: 45 of 60 is 75.
    QTest::newRow("60 decided are held to 300")
        << QList<int>{45, 15} << gauge(300, 75, Blue) << gauge(0, 0, Red) << gauge(0, 0, Red);
    QTest::newRow("12 ranking matches are held to 100")
        << QList<int>{12, 0, 0, 9, 3} << gauge(72, 100, Blue) << gauge(100, 75, Blue) << gauge(0, 0, Red);
    QTest::newRow("tournament 1-1") << QList<int>{1, 1, 0, 0, 0, 0, 1, 1} << gauge(12, 50, Teal) << gauge(0, 0, Red)
                                    << gauge(20, 50, Teal);
    QTest::newRow("ranking draws only") << QList<int>{0, 0, 2, 0, 0, 2, 0, 0, 1} << gauge(0, 0, Red) << gauge(0, 0, Red)
                                        << gauge(0, 0, Red);
    QTest::newRow("tournament losses only")
        << QList<int>{0, 3, 0, 0, 0, 0, 0, 3} << gauge(18, 0, Red) << gauge(0, 0, Red) << gauge(30, 0, Red);
}

void TestDetails::gauges()
{
    QFETCH(QList<int>, c);
    QFETCH(Gauge, win);
    QFETCH(Gauge, rank);
    QFETCH(Gauge, tour);
    // The fighter and affiliation records are left empty because the gauges depend on the counts
    // alone.
    const FighterDetail d = fighterDetail(TBatlerRec{}, TTarsaRec{}, counts(c));
    QCOMPARE(d.ggWin, win);
    QCOMPARE(d.ggR, rank);
    QCOMPARE(d.ggT, tour);
}

void TestDetails::fighterTexts()
{
    TBatlerRec b = fighter(u"山田太郎");
    b.AlpName.assign("Taro Yamada");
    b.BirthYear = 1970;
    // No day is set, so the birth line is expected to end at the month.
    b.BirthMonth = 5;
    b.Biko.assign(test::sj(u"右構え"));
    TTarsaRec t;
    t.Name.assign(test::sj(u"ダイナマイト道場"));
    const FighterDetail d = fighterDetail(b, t, counts({3, 1}));
    QCOMPARE(show(d.edNipName), u"山田太郎"_s);
    QCOMPARE(show(d.laAlpName), u"Taro Yamada"_s);
    QCOMPARE(show(d.laTarsa), u"ダイナマイト道場"_s);
    QCOMPARE(show(d.laSei), u"1970 年 05 月生"_s);
    QCOMPARE(show(d.laBiko), u"右構え"_s);
    QCOMPARE(show(d.laResult), u"  4 戦   3 勝   1 敗"_s);
}

void TestDetails::match_data()
{
    // Fields: RoundSys, MatchKind, MatchMin, RoundMin, Rounds, FinMin, FinSec, FinRound, FinRoundMin, FinRoundSec, Draw.
    QTest::addColumn<QList<int>>("f");
    QTest::addColumn<QString>("biko");
    QTest::addColumn<QString>("matchName");
    QTest::addColumn<QString>("matchTime");
    QTest::addColumn<QString>("finTime");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("loserWhite");
    QTest::addColumn<QString>("laBiko");
    // The bar is elapsed time as a whole percentage of the scheduled time: 5:03 is 303 of 1800
    // seconds, which gives 16.
    QTest::newRow("one fall 30, end 5:03") << QList<int>{0, 0, 30, 0, 0, 5, 3, 0, 0, 0, 0} << QString() << QString()
                                           << u"30分１本勝負"_s << u"05分03秒"_s << 16 << u"○×"_s << false << QString();
    // Rounds already finished count in full: one round of 300 seconds plus 185 is 485 of 900,
    // which gives 53.
    QTest::newRow("rounds 5x3, round 2 at 3:05")
        << QList<int>{1, 0, 0, 5, 3, 0, 0, 2, 3, 5, 0} << QString() << QString() << u"5分 3ラウンド"_s
        << u"2ラウンド 3分 5秒"_s << 53 << u"○×"_s << false << QString();
    QTest::newRow("past the scheduled time")
        << QList<int>{0, 0, 10, 0, 0, 12, 0, 0, 0, 0, 0} << QString() << QString() << u"10分１本勝負"_s << u"12分00秒"_s
        << 100 << u"○×"_s << false << QString();
    QTest::newRow("draw") << QList<int>{0, 0, 30, 0, 0, 30, 0, 0, 0, 0, 1} << u"引退試合"_s << QString()
                          << u"30分１本勝負"_s << QString() << 100 << u"△△"_s << true << u"引退試合"_s;
    // By time alone this would be 10 of 900 seconds, a bar of 1. A draw overrides that with 100,
    // and also empties the finish time and marks both sides alike.
    QTest::newRow("drawn early still shows a full bar")
        << QList<int>{1, 0, 0, 3, 5, 0, 0, 1, 0, 10, 1} << QString() << QString() << u"3分 5ラウンド"_s << QString()
        << 100 << u"△△"_s << true << QString();
    QTest::newRow("tournament, no remarks")
        << QList<int>{0, 2, 30, 0, 0, 5, 3, 0, 0, 0, 0} << QString() << u"トーナメント"_s << u"30分１本勝負"_s
        << u"05分03秒"_s << 16 << u"○×"_s << false << QString();
    // For kind 2 the remarks are appended to the match name and the separate remarks text stays
    // empty. The other kinds tested keep the remarks in their own text.
    QTest::newRow("tournament, remarks in the name")
        << QList<int>{0, 2, 30, 0, 0, 5, 3, 0, 0, 0, 0} << u"準決勝"_s << u"トーナメント準決勝"_s << u"30分１本勝負"_s
        << u"05分03秒"_s << 16 << u"○×"_s << false << QString();
    QTest::newRow("ranking, remarks below")
        << QList<int>{0, 1, 30, 0, 0, 5, 3, 0, 0, 0, 0} << u"王座決定戦"_s << u"ランキング戦"_s << u"30分１本勝負"_s
        << u"05分03秒"_s << 16 << u"○×"_s << false << u"王座決定戦"_s;
    // Round 0 counts as minus one finished round: -180 + 70 is -110 seconds, which is held to an
    // empty bar.
    QTest::newRow("round 0: negative elapsed, empty bar")
        << QList<int>{1, 0, 0, 3, 5, 0, 0, 0, 1, 10, 0} << QString() << QString() << u"3分 5ラウンド"_s
        << u"0ラウンド 1分 10秒"_s << 0 << u"○×"_s << false << QString();
    // With a scheduled length of 0 there is nothing to divide by: the bar is full if some time has
    // elapsed and empty if none has.
    QTest::newRow("no scheduled length, with an end time")
        << QList<int>{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0} << QString() << QString() << u"00分１本勝負"_s << u"03分00秒"_s
        << 100 << u"○×"_s << false << QString();
    QTest::newRow("no scheduled length, no end time")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QString() << QString() << u"00分１本勝負"_s << u"00分00秒"_s
        << 0 << u"○×"_s << false << QString();
    QTest::newRow("no rounds, with an end time")
        << QList<int>{1, 0, 0, 3, 0, 0, 0, 1, 1, 0, 0} << QString() << QString() << u"3分 0ラウンド"_s
        << u"1ラウンド 1分 0秒"_s << 100 << u"○×"_s << false << QString();
    QTest::newRow("unknown kind shows no kind")
        << QList<int>{0, 7, 30, 0, 0, 5, 3, 0, 0, 0, 0} << u"特別試合"_s << QString() << u"30分１本勝負"_s
        << u"05分03秒"_s << 16 << u"○×"_s << false << u"特別試合"_s;
}

void TestDetails::match()
{
    QFETCH(QList<int>, f);
    QFETCH(QString, biko);
    QFETCH(QString, matchName);
    QFETCH(QString, matchTime);
    QFETCH(QString, finTime);
    QFETCH(int, bar);
    QFETCH(QString, marks);
    QFETCH(bool, loserWhite);
    QFETCH(QString, laBiko);
    TMatchRec m;
    // The order must match the field list given above the table. Draw comes last in the row and is
    // set separately, since it is a flag and not a byte that this array could point to.
    std::uint8_t *fields[] = {&m.RoundSys, &m.MatchKind, &m.MatchMin, &m.RoundMin,    &m.Rounds,
                              &m.FinMin,   &m.FinSec,    &m.FinRound, &m.FinRoundMin, &m.FinRoundSec};
    for (int i = 0; i < 10; ++i)
        *fields[i] = static_cast<std::uint8_t>(f[i]);
    m.Draw = f[10] != 0;
    m.Biko.assign(test::sj(biko));
    m.WinCD.assign(test::sj(u"腕ひしぎ逆十字固め"));
    const MatchDetail d = matchDetail(m, event1997(), fighter(u"山田太郎"), fighter(u"鈴木一郎"));
    QCOMPARE(show(d.laDate), u"1997/04/05"_s);
    QCOMPARE(show(d.laKaijo), u"東都ホール"_s);
    QCOMPARE(show(d.edBatlerA), u"山田太郎"_s);
    QCOMPARE(show(d.edBatlerB), u"鈴木一郎"_s);
    // The winning technique is set for each row and expected back unchanged, draws included.
    QCOMPARE(show(d.edWinName), u"腕ひしぎ逆十字固め"_s);
    QCOMPARE(show(d.laMatchName), matchName);
    QCOMPARE(show(d.laMatchTime), matchTime);
    QCOMPARE(show(d.edFinTime), finTime);
    QCOMPARE(d.pbTime, bar);
    QCOMPARE(show(d.laWin + d.laLoss), marks);
    QCOMPARE(d.loserWhite, loserWhite);
    QCOMPARE(show(d.laBiko), laBiko);
}

void TestDetails::matchLooksUpItsRecords()
{
    TMatchRec m;
    m.TaikaiNo = 1;
    m.BatlerA = 2;
    m.BatlerB = 0;
    m.MatchMin = 30;
    TTaikaiRec other;
    other.Year = 2001;
    // The wanted match and event are at number 1 behind different records, and the fighters are at
    // 2 and 0 with another between them. Counting from one, or swapping the two fighters, would
    // show up as a wrong name or date.
    const GridSource src{image(std::vector<TMatchRec>{TMatchRec{}, m}),
                         image(std::vector<TTaikaiRec>{other, event1997()}),
                         image(std::vector<TBatlerRec>{fighter(u"鈴木一郎"), fighter(u"佐藤"), fighter(u"山田太郎")})};
    const MatchDetail d = matchDetail(src, 1);
    QCOMPARE(show(d.laDate), u"1997/04/05"_s);
    QCOMPARE(show(d.edBatlerA), u"山田太郎"_s);
    QCOMPARE(show(d.edBatlerB), u"鈴木一郎"_s);
}

void TestDetails::matchLookUpFails_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("taikai");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("code");
    QTest::newRow("all there") << 0 << 0 << 1 << 0 << 0;
    QTest::newRow("match past the end") << 1 << 0 << 1 << 0 << iocode::ReadPastEnd;
    QTest::newRow("event past the end") << 0 << 1 << 1 << 0 << iocode::ReadPastEnd;
    QTest::newRow("winner past the end") << 0 << 0 << 2 << 0 << iocode::ReadPastEnd;
    // 65535 is the largest number the 16-bit field can hold. It has to be read as a large position
    // past the end, not as -1, which would give NegativeSeek instead.
    QTest::newRow("loser past the end") << 0 << 0 << 1 << 65535 << iocode::ReadPastEnd;
    QTest::newRow("negative number") << -1 << 0 << 1 << 0 << iocode::NegativeSeek;
}

void TestDetails::matchLookUpFails()
{
    QFETCH(int, n);
    QFETCH(int, taikai);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, code);
    TMatchRec m;
    m.TaikaiNo = static_cast<std::uint16_t>(taikai);
    m.BatlerA = static_cast<std::uint16_t>(a);
    m.BatlerB = static_cast<std::uint16_t>(b);
    const GridSource src{image(std::vector<TMatchRec>{m}), image(std::vector<TTaikaiRec>{event1997()}),
                         image(std::vector<TBatlerRec>{fighter(u"甲"), fighter(u"乙")})};
    // Each failing row has one bad number, so the code can come only from that look-up. The
    // returned detail is dropped because only the outcome matters.
    QCOMPARE(ioCode([&] { matchDetail(src, n); }), code);
}

void TestDetails::fighterLookUpFails_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("tarsa");
    QTest::addColumn<int>("code");
    QTest::newRow("all there") << 1 << 0 << 0;
    QTest::newRow("fighter past the end") << 2 << 0 << iocode::ReadPastEnd;
    // Fighter 1 exists, but its record names affiliation 1 in an image that holds just number 0.
    // The second look-up must report its own failure.
    QTest::newRow("affiliation past the end") << 1 << 1 << iocode::ReadPastEnd;
}

void TestDetails::fighterLookUpFails()
{
    QFETCH(int, n);
    QFETCH(int, tarsa);
    QFETCH(int, code);
    TTarsaRec t;
    t.Name.assign(test::sj(u"フリー"));
    const RecordImage sk = image(std::vector<TBatlerRec>{fighter(u"甲"), fighter(u"乙", tarsa)});
    const RecordImage rk = image(std::vector<TTarsaRec>{t});
    FighterDetail d;
    QCOMPARE(ioCode([&] { d = fighterDetail(sk, rk, n, counts({1, 0})); }), code);
    // When the look-up throws, the assignment inside the lambda never happens and d keeps its
    // initial state, so the texts are worth comparing only on success.
    if (code == 0) {
        QCOMPARE(show(d.edNipName), u"乙"_s);
        QCOMPARE(show(d.laTarsa), u"フリー"_s);
    }
}

// The font size depends on the encoded length in bytes, not on the number of characters: 14 points
// up to 30 bytes, 10 from 31 to 49, and 8 from 50 on. The single-byte letters in front make the
// odd lengths and the exact limit of 50 possible.
void TestDetails::event_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("points");
    const QString kanji = u"闘"_s;
    QTest::newRow("15 double-byte characters") << kanji.repeated(15) << 30 << 14;
    QTest::newRow("16 double-byte characters") << kanji.repeated(16) << 32 << 10;
    QTest::newRow("31 bytes") << u"A"_s + kanji.repeated(15) << 31 << 10;
    QTest::newRow("49 bytes") << u"A"_s + kanji.repeated(24) << 49 << 10;
    QTest::newRow("exactly 50 bytes") << u"Vol.1 "_s + kanji.repeated(22) << 50 << 8;
    QTest::newRow("100 bytes") << kanji.repeated(50) << 100 << 8;
    QTest::newRow("empty") << QString() << 0 << 14;
}

void TestDetails::event()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    QFETCH(int, points);
    TTaikaiRec e = event1997();
    e.TaikaiName.assign(test::sj(name));
    // Confirms that the stored name really has the length the row is about. If the field cut the
    // name short, the font size check would be testing another case.
    QCOMPARE(int(e.TaikaiName.view().size()), bytes);
    const EventDetail d = eventDetail(e);
    QCOMPARE(d.nameFontPoints, points);
    QCOMPARE(show(d.laTaikaiName), name);
    QCOMPARE(show(d.laDate), u"1997 年 04 月 05 日"_s);
    QCOMPARE(show(d.laKaijo), u"東都ホール"_s);
}

void TestDetails::eventLookUp()
{
    TTaikaiRec first;
    first.Year = 2021;
    first.Month = 12;
    first.Day = 31;
    const RecordImage tk = image(std::vector<TTaikaiRec>{first, event1997()});
    QCOMPARE(show(eventDetail(tk, 0).laDate), u"2021 年 12 月 31 日"_s);
    QCOMPARE(show(eventDetail(tk, 1).laDate), u"1997 年 04 月 05 日"_s);
    // Two records are numbered 0 and 1, so 2 is the first number past the end.
    QCOMPARE(ioCode([&] { eventDetail(tk, 2); }), iocode::ReadPastEnd);
}

// These tests need no application object, so this main creates none. The moc output is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestDetails)
#include "tst_details.moc"
