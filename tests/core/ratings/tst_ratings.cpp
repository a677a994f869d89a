// The ratings on small databases whose maximum a posteriori is known by hand
// (two fighters, one match each way: equal; one win; a draw), a fighter who
// keeps beating the same opponent, a table of Elo updates, the days of odd
// dates, the ranking on a date, and the same ratings whatever the number of
// threads (CTest runs this with 1, 2 and 16).

#include "core/base/parallel.h"
#include "core/ratings/days.h"
#include "core/ratings/ratings.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <cstring>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// "F12": a letter and a number (GCC 12 at -O3 takes "F" + std::to_string(n)
// for an overlapping copy).
std::string named(char letter, std::size_t n)
{
    std::string s(1, letter);
    s += std::to_string(n);
    return s;
}

// A database held in memory: fighters 0..n-1, events by date, matches.
struct Db {
    explicit Db(int fighters) : sk(static_cast<std::size_t>(fighters))
    {
        for (int i = 0; i < fighters; ++i)
            sk[static_cast<std::size_t>(i)].NipName.assign(named('F', static_cast<std::size_t>(i)));
    }
    int event(int year, int month, int day)
    {
        TTaikaiRec e;
        e.Year = static_cast<std::uint16_t>(year);
        e.Month = static_cast<std::uint8_t>(month);
        e.Day = static_cast<std::uint8_t>(day);
        e.ShortName.assign(named('E', tk.size()));
        tk.push_back(e);
        return static_cast<int>(tk.size()) - 1;
    }
    // A beats B at the event (or they draw).
    void match(int event, int a, int b, bool draw = false)
    {
        TMatchRec m;
        m.TaikaiNo = static_cast<std::uint16_t>(event);
        m.BatlerA = static_cast<std::uint16_t>(a);
        m.BatlerB = static_cast<std::uint16_t>(b);
        m.Draw = draw;
        mk.push_back(m);
    }
    GridSource source() const { return {imageOf(mk), imageOf(tk), imageOf(sk)}; }
    std::shared_ptr<const Ratings> ratings(RatingParams p = {}) const
    {
        return std::make_shared<const Ratings>(Ratings::compute(source(), p));
    }

    std::vector<TBatlerRec> sk;
    std::vector<TTaikaiRec> tk;
    std::vector<TMatchRec> mk;
};

// Fighter f's whole-history rating and ± on their last day, as shown.
QString shown(const Ratings &r, int f)
{
    const std::uint32_t slot = r.history().endSlot(static_cast<std::size_t>(f)) - 1;
    return QString::fromStdString(ratingText(r.rating(RatingSystem::WholeHistory, slot)) + " ±"
                                  + ratingText(*r.deviation(RatingSystem::WholeHistory, slot)));
}

QStringList rankingRows(const RatingRanking &k)
{
    QStringList out;
    for (int row = 0; row < k.rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < RatingRanking::Columns; ++c)
            cells << QString::fromStdString(k.cell(row, c));
        out << cells.join(u'\t');
    }
    return out;
}

// A database of `fighters` fighters and about 12 matches per fighter over
// a few hundred events, the pairs drawn by a fixed sequence.
Db mixed(int fighters)
{
    Db db(fighters);
    std::uint64_t x = 88172645463325252ull;
    const auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    const int events = std::max(1, fighters / 3);
    for (int e = 0; e < events; ++e)
        db.event(2000 + e / 50, 1 + (e / 4) % 12, 1 + (e * 7) % 28);
    for (int m = 0; m < fighters * 6; ++m) {
        const int a = static_cast<int>(next() % static_cast<std::uint64_t>(fighters));
        const int b = static_cast<int>(next() % static_cast<std::uint64_t>(fighters));
        db.match(static_cast<int>(next() % static_cast<std::uint64_t>(events)), a, b, next() % 20 == 0);
    }
    return db;
}

} // namespace

class TestRatings : public QObject {
    Q_OBJECT
private slots:
    void knownByHand_data();
    void knownByHand();
    void beatingTheSameOpponentAgain();
    void eloUpdates();
    void days_data();
    void days();
    void undatedEvents();
    void matchesThatDoNotCount();
    void rankingOnADate();
    void fighterHistory();
    void sameWhateverTheThreads_data();
    void sameWhateverTheThreads();
};

void TestRatings::knownByHand_data()
{
    QTest::addColumn<bool>("eachWay"); // B also beats A
    QTest::addColumn<bool>("draw");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Each way or drawn, nothing tells them apart: 0 on either side of one
    // game (P(1 − P) = 1/4) and the virtual pair (2 · 1/4) in the ±.
    QTest::newRow("one match each way") << true << false << u"1500.0 ±173.7"_s << u"1500.0 ±173.7"_s;
    QTest::newRow("a draw") << false << true << u"1500.0 ±200.6"_s << u"1500.0 ±200.6"_s;
    // r_A = −r_B = −ln u, u the root of 2u³ + u − 1 = 0 (0.58975).
    QTest::newRow("one win") << false << false << u"1591.7 ±214.1"_s << u"1408.3 ±214.1"_s;
}

void TestRatings::knownByHand()
{
    QFETCH(bool, eachWay);
    QFETCH(bool, draw);
    QFETCH(QString, a);
    QFETCH(QString, b);
    Db db(2);
    const int e = db.event(2020, 5, 5);
    db.match(e, 0, 1, draw);
    if (eachWay)
        db.match(e, 1, 0);
    const auto r = db.ratings();
    QVERIFY(r->wholeHistory().converged);
    QCOMPARE(shown(*r, 0), a);
    QCOMPARE(shown(*r, 1), b);
}

void TestRatings::beatingTheSameOpponentAgain()
{
    // Fighter 0 beats fighter 1 once a week for ten weeks: 0 rises every
    // week and 1 falls, each the other's mirror around 1500.
    Db db(2);
    for (int week = 0; week < 10; ++week)
        db.match(db.event(2021, 1 + week / 4, 1 + 7 * (week % 4)), 0, 1);
    const auto r = db.ratings();
    const FighterRatings winner = FighterRatings::of(r, 0);
    const FighterRatings loser = FighterRatings::of(r, 1);
    QCOMPARE(winner.points().size(), std::size_t(10));
    for (std::size_t p = 0; p < 10; ++p) {
        QCOMPARE(ratingText(winner.points()[p].rating + loser.points()[p].rating), std::string("3000.0"));
        QCOMPARE(ratingText(winner.points()[p].deviation), ratingText(loser.points()[p].deviation));
        QVERIFY(winner.points()[p].rating > 1500);
        if (p > 0)
            QVERIFY2(winner.points()[p].rating > winner.points()[p - 1].rating, qPrintable(QString::number(p)));
    }
    QCOMPARE(*winner.best(RatingSystem::WholeHistory), std::size_t(9));
    QCOMPARE(*loser.best(RatingSystem::WholeHistory), std::size_t(0));
}

void TestRatings::eloUpdates()
{
    // K = 32 and K = 16; each row the two fighters' points after the match.
    Db db(3);
    const int e = db.event(2020, 1, 1);
    db.match(e, 0, 1);       // 0 beats 1
    db.match(e, 0, 1, true); // they draw
    db.match(e, 1, 0);       // 1 beats 0
    db.match(e, 2, 0);       // 2, new, beats 0
    for (const auto &[k, expected] :
         {std::pair{32.0, std::vector<std::string>{"1516.0", "1484.0", "1514.5", "1485.5", "1502.8", "1497.2", "1515.9",
                                                   "1481.3"}},
          std::pair{16.0, std::vector<std::string>{"1508.0", "1492.0", "1507.6", "1492.4", "1500.7", "1499.3", "1508.0",
                                                   "1491.3"}}}) {
        const auto r = db.ratings({DefaultW2, k});
        std::vector<std::string> got;
        const std::vector<RatedMatch> &m = r->history().matches();
        for (std::size_t i = 0; i < m.size(); ++i) {
            got.push_back(ratingText(r->elo().afterMatch(i, 0)));
            got.push_back(ratingText(r->elo().afterMatch(i, 1)));
        }
        QCOMPARE(got, expected);
    }
}

void TestRatings::days_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("shown"); // empty: no date
    QTest::newRow("a day") << 2021 << 3 << 5 << u"2021/03/05"_s;
    QTest::newRow("day 0: the 1st") << 2021 << 3 << 0 << u"2021/03/01"_s;
    QTest::newRow("month 0: January") << 2021 << 0 << 17 << u"2021/01/17"_s;
    QTest::newRow("both 0") << 1999 << 0 << 0 << u"1999/01/01"_s;
    QTest::newRow("29 February of a leap year") << 2024 << 2 << 29 << u"2024/02/29"_s;
    QTest::newRow("29 February of 1900") << 1900 << 2 << 29 << QString();
    QTest::newRow("31 April") << 2021 << 4 << 31 << QString();
    QTest::newRow("month 13") << 2021 << 13 << 1 << QString();
    QTest::newRow("year 0") << 0 << 5 << 5 << QString();
    QTest::newRow("before 1970") << 1950 << 6 << 1 << u"1950/06/01"_s;
    QTest::newRow("year 65535") << 65535 << 12 << 31 << u"65535/12/31"_s;
}

void TestRatings::days()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, shown);
    const std::optional<std::int32_t> d = dayNumber(year, month, day);
    QCOMPARE(d.has_value(), !shown.isEmpty());
    if (d)
        QCOMPARE(QString::fromStdString(dayText(*d)), shown);
}

void TestRatings::undatedEvents()
{
    // An event that is no date takes the day of the nearest dated one before
    // it in record order; those before the first dated one take its day.
    Db db(2);
    db.event(0, 0, 0);
    db.event(2021, 13, 1);
    db.event(2021, 4, 10);
    db.event(2021, 2, 30);
    db.event(2019, 1, 1);
    db.event(0, 1, 1);
    std::vector<std::string> got;
    for (const std::int32_t d : eventDays(db.source().tk))
        got.push_back(dayText(d));
    QCOMPARE(got, (std::vector<std::string>{"2021/04/10", "2021/04/10", "2021/04/10", "2021/04/10", "2019/01/01",
                                            "2019/01/01"}));
    Db none(2);
    none.event(0, 0, 0);
    none.event(2000, 2, 31);
    QCOMPARE(eventDays(none.source().tk), (std::vector<std::int32_t>{0, 0}));
}

void TestRatings::matchesThatDoNotCount()
{
    Db db(2);
    const int e = db.event(2020, 1, 1);
    db.match(e, 0, 0); // one fighter on both sides
    db.match(e, 0, 7); // no fighter 7
    db.match(e, 1, 0);
    const auto r = db.ratings();
    QCOMPARE(r->history().matches().size(), std::size_t(1));
    QCOMPARE(r->history().matches()[0].match, 2u);
    QCOMPARE(shown(*r, 1), u"1591.7 ±214.1"_s);

    // A match that counts but names no event is damage, as in every view.
    db.match(5, 0, 1);
    try {
        Ratings::compute(db.source());
        QFAIL("no error");
    } catch (const IoError &err) {
        QCOMPARE(err.code(), iocode::ReadPastEnd);
    }
}

void TestRatings::rankingOnADate()
{
    // 0 beats 1 (2018), 2 beats 3 twice (2020), 3 beats 1 (2021), 4 and 5
    // draw twice (2021).
    Db db(6);
    const int e2018 = db.event(2018, 6, 1), e2020 = db.event(2020, 6, 1), e2021 = db.event(2021, 6, 1);
    db.match(e2018, 0, 1);
    db.match(e2020, 2, 3);
    db.match(e2020, 2, 3);
    db.match(e2021, 3, 1);
    db.match(e2021, 4, 5, true);
    db.match(e2021, 4, 5, true);
    const auto r = db.ratings();
    QCOMPARE(dayText(r->history().latestDay()), std::string("2021/06/01"));
    RankingQuery q;
    q.day = r->history().latestDay();
    q.minMatches = 1;
    q.activeYears = 0;
    const QStringList all = rankingRows(RatingRanking::of(r, q));
    QCOMPARE(all.size(), 6);
    // Equal ratings by record number: 4 before 5.
    const auto at = [&](const QString &name) {
        for (int i = 0; i < all.size(); ++i)
            if (all[i].section(u'\t', 1, 1) == name)
                return i;
        return -1;
    };
    QVERIFY(at(u"F4"_s) + 1 == at(u"F5"_s));
    QCOMPARE(all[at(u"F4"_s)].section(u'\t', 2, 2), all[at(u"F5"_s)].section(u'\t', 2, 2));
    QCOMPARE(all[0].section(u'\t', 0, 1), u"1\tF2"_s);
    QCOMPARE(all[at(u"F2"_s)].section(u'\t', 4, 5), u"2\t2020/06/01"_s);

    // The day before the 2021 event: 4 and 5 have no rating yet; 1 and 3
    // keep the ratings of their days before.
    q.day = r->history().latestDay() - 1;
    const QStringList before = rankingRows(RatingRanking::of(r, q));
    QCOMPARE(before.size(), 4);
    for (const QString &row : before)
        QVERIFY2(!row.contains(u"\tF4\t"_s) && !row.contains(u"\tF5\t"_s), qPrintable(row));
    q.minMatches = 2;
    QCOMPARE(rankingRows(RatingRanking::of(r, q)).size(), 2); // 2 and 3
    // Active within one year of 2021/06/01: whoever fought since 2020/06/01.
    q.day = r->history().latestDay();
    q.minMatches = 1;
    q.activeYears = 1;
    QCOMPARE(rankingRows(RatingRanking::of(r, q)).size(), 5);
    q.top = 2;
    QCOMPARE(rankingRows(RatingRanking::of(r, q)).size(), 2);
    // Elo: no ±.
    q.system = RatingSystem::Elo;
    q.top = -1;
    const QStringList elo = rankingRows(RatingRanking::of(r, q));
    QCOMPARE(elo[0], u"1\tF2\t1530.5\t\t2\t2020/06/01"_s);
}

void TestRatings::fighterHistory()
{
    Db db(3);
    const int e1 = db.event(2020, 1, 1), e2 = db.event(2020, 2, 2);
    db.match(e2, 1, 0); // record order before the earlier day's match
    db.match(e1, 0, 2);
    db.match(e1, 2, 0, true);
    const auto r = db.ratings();
    const FighterRatings f = FighterRatings::of(r, 0);
    QCOMPARE(f.games().size(), std::size_t(3));
    QCOMPARE(f.games()[0].match, 0u);
    QCOMPARE(f.games()[0].result, Outcome::Loss);
    QCOMPARE(f.games()[1].result, Outcome::Win);
    QCOMPARE(f.games()[2].result, Outcome::Draw);
    QCOMPARE(f.date(f.games()[0]), std::string("2020/02/02"));
    QCOMPARE(f.shortName(f.games()[1]), std::string("E0"));
    QCOMPARE(f.opponentName(f.games()[0]), std::string("F1"));
    // Two days: the two matches of 2020/01/01 are one point of the curve.
    QCOMPARE(f.points().size(), std::size_t(2));
    QCOMPARE(f.points()[0].games, (std::vector<std::size_t>{1, 2}));
    QCOMPARE(f.rating(RatingSystem::WholeHistory, f.games()[1]), f.rating(RatingSystem::WholeHistory, f.games()[2]));
    // Elo after each match: the loss to 1 came first in record order.
    QCOMPARE(ratingText(f.rating(RatingSystem::Elo, f.games()[0])), std::string("1484.0"));
    QVERIFY(!f.deviation(RatingSystem::Elo, f.games()[0]));
    QVERIFY(f.pointText(0).startsWith(u"2020/01/01\nE0　F2　勝\nE0　F2　分\n格付け "_s));
    try {
        FighterRatings::of(r, 3);
        QFAIL("no error");
    } catch (const IoError &err) {
        QCOMPARE(err.code(), iocode::ReadPastEnd);
    }
}

void TestRatings::sameWhateverTheThreads_data()
{
    QTest::addColumn<int>("fighters");
    for (const int n : {2, 3, 17, 130, 1025, 5000})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestRatings::sameWhateverTheThreads()
{
    // Once on the pool's threads, once all on one thread (a job of the pool
    // runs what it asks for itself): the same bits.
    QFETCH(int, fighters);
    const Db db = mixed(fighters);
    const GridSource src = db.source();
    const Ratings spread = Ratings::compute(src);
    std::optional<Ratings> alone;
    parallelFor(2, [&](std::size_t i) {
        if (i == 0)
            alone = Ratings::compute(src);
    });
    const auto same = [](const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    QCOMPARE(spread.wholeHistory().sweeps, alone->wholeHistory().sweeps);
    QVERIFY(spread.wholeHistory().converged);
    QVERIFY(same(spread.wholeHistory().r, alone->wholeHistory().r));
    QVERIFY(same(spread.wholeHistory().sd, alone->wholeHistory().sd));
    QVERIFY(same(spread.elo().slot, alone->elo().slot));
}

QTEST_GUILESS_MAIN(TestRatings)
#include "tst_ratings.moc"
