// A result kept from the record files: counted once for the same records, again
// for those of a new import, and handed to a window that asked while it was
// being counted once it is ready, without the window waiting for it.

#include "ui/kit/kept.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace movrek;
using namespace movrek::ui;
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
    void countedOncePerImport();
    void aWindowThatAskedEarlyIsToldLater();
    void anErrorIsHandedOver();
};

void TestKept::countedOncePerImport()
{
    std::atomic<int> counted{0};
    Kept<std::int64_t> kept([&](const GridSource &s) {
        ++counted;
        return s.mk.count();
    });
    const GridSource first = records(3);
    kept.prepare(first);
    QTRY_VERIFY(kept.ready(first));
    QCOMPARE(*kept.ready(first), 3);
    kept.prepare(first);
    QCOMPARE(*kept.ready(first, 1000), 3);
    QCOMPARE(counted.load(), 1);
    // A new import: other images, counted again.
    const GridSource second = records(5);
    QCOMPARE(*kept.ready(second, 1000), 5);
    QCOMPARE(counted.load(), 2);
}

void TestKept::aWindowThatAskedEarlyIsToldLater()
{
    std::atomic<bool> release{false};
    Kept<std::int64_t> kept([&](const GridSource &s) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return s.mk.count();
    });
    QObject window;
    const GridSource src = records(7);
    std::int64_t told = -1;
    int calls = 0;
    kept.whenReady(&window, src, [&](std::shared_ptr<const std::int64_t> r) { told = *r, ++calls; }, {});
    // Asked while it is counted: not answered yet, and the caller went on.
    QCOMPARE(calls, 0);
    // A second ask takes the place of the first: only it is answered.
    kept.whenReady(&window, src, [&](std::shared_ptr<const std::int64_t> r) { told = *r * 10, ++calls; }, {});
    release = true;
    QTRY_COMPARE(calls, 1);
    QCOMPARE(told, 70);
    QTest::qWait(50);
    QCOMPARE(calls, 1);
}

void TestKept::anErrorIsHandedOver()
{
    Kept<std::int64_t> kept([](const GridSource &) -> std::int64_t { throw IoError(iocode::ReadPastEnd, u"MK.Dat"_s); });
    QObject window;
    bool failed = false;
    kept.whenReady(&window, records(1), [](std::shared_ptr<const std::int64_t>) { QFAIL("no result"); },
                   [&](std::exception_ptr e) {
                       try {
                           std::rethrow_exception(e);
                       } catch (const IoError &err) {
                           failed = err.code() == iocode::ReadPastEnd;
                       }
                   });
    QTRY_VERIFY(failed);
}

QTEST_MAIN(TestKept)
#include "tst_kept.moc"
