// The generator: the sample database is what it writes for its seed, and what
// it writes imports whole with every reference in range; with hidden
// strengths, the truth file holds every fighter's every day, and the ratings
// find the strong again.

#include "core/ratings/evaluate.h"
#include "core/ratings/ratings.h"
#include "core/store/check.h"
#include "core/store/datastore.h"
#include "tests/support/testutil.h"
#include "tools/generator.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestGenDb : public QObject {
    Q_OBJECT
private slots:
    void sampleIsReproduced();
    void generatedDatabasesAreClean_data();
    void generatedDatabasesAreClean();
    void sizesBeyondTheRecordNumbersAreRefused();
    void skillWritesTheTruth();
};

// The comparison is byte for byte, so any change to the generator's output for seed 74 needs the
// sample files made anew.
void TestGenDb::sampleIsReproduced()
{
    QTemporaryDir dir;
    gen::writeDatabase(dir.path(), *gen::presetSizes("sample"), 74);
    for (const char *name : {"RKT.TXT", "SKT.TXT", "TKT.TXT", "MKT.TXT"})
        QVERIFY2(test::readBytes(dir.filePath(QString::fromLatin1(name)))
                     == test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + QString::fromLatin1(name)),
                 name);
}

void TestGenDb::generatedDatabasesAreClean_data()
{
    QTest::addColumn<qint64>("fighters");
    QTest::addColumn<qint64>("events");
    QTest::addColumn<qint64>("matches");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("small") << 30ll << 5ll << 60ll << 1ull;
    QTest::newRow("another seed") << 200ll << 40ll << 2000ll << 99ull;
}

// Runs once for each data row: the sizes are checked, the files written, then read back by the
// text file checker.
void TestGenDb::generatedDatabasesAreClean()
{
    QFETCH(qint64, fighters);
    QFETCH(qint64, events);
    QFETCH(qint64, matches);
    QFETCH(quint64, seed);
    QTemporaryDir dir;
    const gen::Sizes sizes{5, fighters, events, matches};
    // An empty string from checkSizes means the sizes are accepted; otherwise it holds text.
    QCOMPARE(QString::fromStdString(gen::checkSizes(sizes)), QString());
    const gen::Written w = gen::writeDatabase(dir.path(), sizes, seed);
    // Index 3 counts the matches, and index 1 in the report below is the fighters' file.
    QCOMPARE(w.records[3], matches);
    const CheckReport rep = checkTextFiles(dir.path());
    QVERIFY2(rep.clean(), qPrintable(reportLines(rep).join(u'\n')));
    QCOMPARE(rep.files[1].lines, static_cast<int>(fighters));
}

// The first case has 65537 fighters, one more than 16 bits can number. In the second, 10 events
// take at most 10 * 255 = 2550 matches, far fewer than 100000.
void TestGenDb::sizesBeyondTheRecordNumbersAreRefused()
{
    QVERIFY(!gen::checkSizes({1, 65537, 10, 10}).empty());
    QVERIFY(!gen::checkSizes({1, 10, 10, 100000}).empty()); // at most 255 matches an event
}

void TestGenDb::skillWritesTheTruth()
{
    QTemporaryDir plain, skill;
    const gen::Sizes sizes{10, 1500, 1500, 30000};
    gen::writeDatabase(plain.path(), sizes, 5);
    gen::writeDatabase(skill.path(), sizes, 5, gen::Careers::Clustered, gen::Skill{14});
    // The same cards, but for who won: the same events, in the same order.
    QCOMPARE(test::readBytes(skill.filePath(u"TKT.TXT"_s)), test::readBytes(plain.filePath(u"TKT.TXT"_s)));
    QVERIFY(test::readBytes(skill.filePath(u"MKT.TXT"_s)) != test::readBytes(plain.filePath(u"MKT.TXT"_s)));
    QVERIFY(!QFile::exists(plain.filePath(u"truth.csv"_s)));
    QVERIFY(test::readBytes(skill.filePath(u"truth.csv"_s)).starts_with("fighter,day,strength\n0,"));

    DataStore store(skill.path());
    QVERIFY(!importAll(store, ImportMode::Startup).stoppedEarly());
    store.openAll();
    const Ratings r = Ratings::compute(GridSource::of(store));
    const std::vector<gen::TruthRow> truth = gen::readTruth(skill.filePath(u"truth.csv"_s));
    // A line for each day of each fighter, and none besides.
    QCOMPARE(truth.size(), r.history().slotCount());
    for (const gen::TruthRow &t : truth) {
        const auto slot = r.history().slotOn(t.fighter, t.day);
        QVERIFY(slot && r.history().day(*slot) == t.day);
    }
    const gen::TruthComparison c = gen::compareWithTruth(r, truth);
    QVERIFY(c.fighters > 500);
    // The truth predicts best; the whole-history rating ranks the fighters
    // nearly as the truth does, and better than Elo.
    QVERIFY2(c.truthLogLoss < predictWholeHistory(r.history(), 14).logLoss(),
             qPrintable(QString::number(c.truthLogLoss)));
    QVERIFY2(c.spearmanWholeHistory > 0.85, qPrintable(QString::number(c.spearmanWholeHistory)));
    QVERIFY2(c.spearmanWholeHistory > c.spearmanElo, qPrintable(QString::number(c.spearmanElo)));
}

QTEST_APPLESS_MAIN(TestGenDb)
#include "tst_gendb.moc"
