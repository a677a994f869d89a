#include "core/base/hash.h"

#include <QTest>

#include <random>
#include <string>

using namespace movrek;

class TestHash : public QObject {
    Q_OBJECT
private slots:
    void piecesAndCoresGiveOneChecksum_data();
    void piecesAndCoresGiveOneChecksum();
    void anyChangeShows();
    void goesOnFromItsState_data();
    void goesOnFromItsState();
};

void TestHash::piecesAndCoresGiveOneChecksum_data()
{
    QTest::addColumn<qsizetype>("size");
    const qsizetype mib = qsizetype{1} << 20;
    for (const qsizetype n :
         {qsizetype{0}, qsizetype{1}, qsizetype{31}, qsizetype{32}, qsizetype{33}, mib - 1, mib, mib + 1, 9 * mib + 5})
        QTest::addRow("%lld bytes", static_cast<long long>(n)) << n;
}

void TestHash::piecesAndCoresGiveOneChecksum()
{
    // Hashed whole (on several cores from 8 MiB up) or fed in pieces as a file
    // is written, the same bytes give the same checksum.
    QFETCH(qsizetype, size);
    // Seeding with the size makes a failing row repeat exactly.
    std::mt19937 rnd(static_cast<unsigned>(size));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char &c : bytes)
        c = static_cast<char>(rnd());
    ContentHash h;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The 1 + keeps a piece from being empty, so the loop always advances.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + rnd() % 300000);
        h.update(bytes.data() + at, n);
        at += n;
    }
    QCOMPARE(h.bytes(), static_cast<std::uint64_t>(size));
    QCOMPARE(h.digest(), contentHash(bytes));
}

void TestHash::anyChangeShows()
{
    std::string bytes(3 << 20, 'a');
    const std::uint64_t base = contentHash(bytes);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1} << 20, bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] = 'b';
        QVERIFY(contentHash(changed) != base);
    }
    QVERIFY(contentHash(bytes.substr(1)) != base); // length counts
    // A zero byte added at the end must count too.
    QVERIFY(contentHash(bytes + std::string(1, '\0')) != base);
}

void TestHash::goesOnFromItsState_data()
{
    QTest::addColumn<qsizetype>("size");
    const qsizetype mib = qsizetype{1} << 20;
    for (const qsizetype n : {qsizetype{0}, qsizetype{5}, qsizetype{32}, mib - 3, mib, 9 * mib + 77})
        QTest::addRow("%lld bytes", static_cast<long long>(n)) << n;
}

void TestHash::goesOnFromItsState()
{
    // A sum kept as text (as the import stamp keeps it) and taken up again
    // gives, with bytes appended, the checksum of the whole.
    QFETCH(qsizetype, size);
    std::mt19937 rnd(static_cast<unsigned>(size) + 7);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char &c : bytes)
        c = static_cast<char>(rnd());
    const ContentHash whole = ContentHash::of(bytes);
    QCOMPARE(whole.digest(), contentHash(bytes));
    const std::optional<ContentHash> again = ContentHash::restoreState(whole.saveState());
    QVERIFY(again);
    QCOMPARE(again->digest(), whole.digest());
    const std::string more(3 << 19, 'x');
    ContentHash h = *again;
    h.update(more);
    QCOMPARE(h.digest(), contentHash(bytes + more));
    // Text that is no state of a sum is refused.
    std::string state = whole.saveState();
    QVERIFY(!ContentHash::restoreState(state.substr(1)));
    QVERIFY(!ContentHash::restoreState(state + "00"));
    state[0] = state[0] == 'f' ? '0' : 'f'; // another length than its parts hold
    QVERIFY(!ContentHash::restoreState(state));
}

QTEST_APPLESS_MAIN(TestHash)
#include "tst_hash.moc"
