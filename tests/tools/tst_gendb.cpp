// The generator: the sample database is what it writes for its seed, and what
// it writes imports whole with every reference in range.

#include "core/store/check.h"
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
};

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

void TestGenDb::generatedDatabasesAreClean()
{
    QFETCH(qint64, fighters);
    QFETCH(qint64, events);
    QFETCH(qint64, matches);
    QFETCH(quint64, seed);
    QTemporaryDir dir;
    const gen::Sizes sizes{5, fighters, events, matches};
    QCOMPARE(QString::fromStdString(gen::checkSizes(sizes)), QString());
    const gen::Written w = gen::writeDatabase(dir.path(), sizes, seed);
    QCOMPARE(w.records[3], matches);
    const CheckReport rep = checkTextFiles(dir.path());
    QVERIFY2(rep.clean(), qPrintable(reportLines(rep).join(u'\n')));
    QCOMPARE(rep.files[1].lines, static_cast<int>(fighters));
}

void TestGenDb::sizesBeyondTheRecordNumbersAreRefused()
{
    QVERIFY(!gen::checkSizes({1, 65537, 10, 10}).empty());
    QVERIFY(!gen::checkSizes({1, 10, 10, 100000}).empty()); // at most 255 matches an event
}

QTEST_APPLESS_MAIN(TestGenDb)
#include "tst_gendb.moc"
