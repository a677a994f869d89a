// A result kept from the record files: counted once for the same records and
// parameters, again for those of a new import or other parameters; an error
// is kept and handed to whoever takes the result, never raised on the way out.

#include "core/views/kept.h"

#include <QTest>

#include <atomic>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

GridSource records(std::size_t matches)
{
    return GridSource{imageOf(std::vector<TMatchRec>(matches)), imageOf(std::vector<TTaikaiRec>(1)),
                      imageOf(std::vector<TBatlerRec>(2))};
}

} // namespace

class TestKept : public QObject {
    Q_OBJECT
private slots:
    void countedOncePerImportAndParameters();
    void anErrorIsKeptForWhoeverTakesIt();
};

void TestKept::countedOncePerImportAndParameters()
{
    std::atomic<int> counted{0};
    Kept<std::int64_t, int> kept([&](const GridSource &s, int times) {
        ++counted;
        return s.mk.count() * times;
    });
    const GridSource first = records(3);
    QCOMPARE(*kept.get(first, 1).result(), 3);
    QCOMPARE(*kept.get(first, 1).result(), 3);
    QCOMPARE(counted.load(), 1);
    QCOMPARE(*kept.get(first, 2).result(), 6);
    QCOMPARE(counted.load(), 2);
    // A new import: other images of the same files.
    QCOMPARE(*kept.get(records(5), 2).result(), 10);
    QCOMPARE(counted.load(), 3);
}

void TestKept::anErrorIsKeptForWhoeverTakesIt()
{
    std::atomic<int> counted{0};
    {
        Kept<std::int64_t> kept([&](const GridSource &, std::monostate) -> std::int64_t {
            ++counted;
            throw IoError(iocode::ReadPastEnd, u"MK.Dat"_s);
        });
        const GridSource src = records(1);
        QVERIFY_THROWS_EXCEPTION(IoError, kept.get(src).result());
        QVERIFY_THROWS_EXCEPTION(IoError, kept.get(src).result());
        QCOMPARE(counted.load(), 1);
        kept.get(records(2)); // under way, or failed, as the keeper goes
    }
    QVERIFY(counted.load() >= 1);
}

QTEST_GUILESS_MAIN(TestKept)
#include "tst_kept.moc"
