/*
 * Checks the texts and seconds that TimeEdit() makes from a match's scheduled length and finish
 * time. Each data row sets eight time fields of a TMatchRec; the test then asks for the long and
 * the short form and checks that appendShortFinish() agrees with the short one.
 */
#include "core/wording/timeedit.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestTimeEdit : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void drawIsNotLookedAt();
};

void TestTimeEdit::texts_data()
{
    QTest::addColumn<int>("roundSys");
    QTest::addColumn<QList<int>>(
        "fields"); // MatchMin, RoundMin, Rounds, FinMin, FinSec, FinRound, FinRoundMin, FinRoundSec
    QTest::addColumn<QString>("longSched");
    QTest::addColumn<QString>("longFin");
    QTest::addColumn<QString>("shortSched");
    QTest::addColumn<QString>("shortFin");
    QTest::addColumn<int>("scheduled");
    QTest::addColumn<int>("elapsed");
    // One fall: 30 * 60 = 1800 seconds scheduled and 5 * 60 + 3 = 303 elapsed. Numbers are padded
    // to two digits here, but not in the round texts.
    QTest::newRow("one fall 30, 5:03") << 0 << QList<int>{30, 0, 0, 5, 3, 0, 0, 0} << u"30分１本勝負"_s << u"05分03秒"_s
                                       << u"30M"_s << u"05:03"_s << 1800 << 303;
    // Three rounds of 5 minutes make 900 seconds. In round 2 one full round is over: (2 - 1) * 300
    // + 3 * 60 + 5 = 485.
    QTest::newRow("rounds 5x3, round 2 at 3:05") << 1 << QList<int>{0, 5, 3, 0, 0, 2, 3, 5} << u"5分 3ラウンド"_s
                                                 << u"2ラウンド 3分 5秒"_s << u"5M3R"_s << u"2R 3:5"_s << 900 << 485;
    QTest::newRow("120 minutes print all digits") << 0 << QList<int>{120, 0, 0, 100, 59, 0, 0, 0} << u"120分１本勝負"_s
                                                  << u"100分59秒"_s << u"120M"_s << u"100:59"_s << 7200 << 6059;
    // Round 0 is not clamped: (0 - 1) * 180 + 70 = -110.
    QTest::newRow("round 0 gives a negative elapsed time")
        << 2 << QList<int>{0, 3, 5, 0, 0, 0, 1, 10} << u"3分 5ラウンド"_s << u"0ラウンド 1分 10秒"_s << u"3M5R"_s
        << u"0R 1:10"_s << 900 << -110;
    QTest::newRow("zero length") << 0 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << u"00分１本勝負"_s << u"00分00秒"_s
                                 << u"00M"_s << u"00:00"_s << 0 << 0;
}

void TestTimeEdit::texts()
{
    QFETCH(int, roundSys);
    QFETCH(QList<int>, fields);
    QFETCH(QString, longSched);
    QFETCH(QString, longFin);
    QFETCH(QString, shortSched);
    QFETCH(QString, shortFin);
    QFETCH(int, scheduled);
    QFETCH(int, elapsed);
    TMatchRec m;
    m.RoundSys = static_cast<std::uint8_t>(roundSys);
    // Must keep the order given beside the "fields" column, since values are assigned by position.
    std::uint8_t *f[] = {&m.MatchMin, &m.RoundMin, &m.Rounds,      &m.FinMin,
                         &m.FinSec,   &m.FinRound, &m.FinRoundMin, &m.FinRoundSec};
    for (int i = 0; i < 8; ++i)
        *f[i] = static_cast<std::uint8_t>(fields[i]);
    const MatchTimes l = TimeEdit(m, true);
    const MatchTimes s = TimeEdit(m, false);
    QCOMPARE(codec::toDisplay(l.scheduled), longSched);
    QCOMPARE(codec::toDisplay(l.finish), longFin);
    QCOMPARE(codec::toDisplay(s.scheduled), shortSched);
    QCOMPARE(codec::toDisplay(s.finish), shortFin);
    QCOMPARE(l.scheduledSec, scheduled);
    QCOMPARE(l.elapsedSec, elapsed);
    // The form changes the texts only; the seconds must be equal in both.
    QCOMPARE(s.scheduledSec, scheduled);
    QCOMPARE(s.elapsedSec, elapsed);
    std::string shortOnly;
    appendShortFinish(shortOnly, m);
    QCOMPARE(shortOnly, s.finish);
}

void TestTimeEdit::drawIsNotLookedAt()
{
    TMatchRec m;
    m.MatchMin = 30;
    m.FinMin = 30;
    const MatchTimes a = TimeEdit(m, true);
    // Nothing but this flag differs between the two calls.
    m.Draw = true;
    const MatchTimes b = TimeEdit(m, true);
    QCOMPARE(b.finish, a.finish);
    QCOMPARE(b.elapsedSec, a.elapsedSec);
}

QTEST_APPLESS_MAIN(TestTimeEdit)
#include "tst_timeedit.moc"
