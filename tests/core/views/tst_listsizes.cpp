// The folding, the fighter list and the match filter over every list size
// from 0 to a few hundred and a few large ones: the work is cut into pieces by
// the size and the number of worker threads (CTest runs this with 1, 2 and
// many), and a fault in the cut shows only at some sizes.

#include "core/base/parallel.h"
#include "core/views/matchfilter.h"
#include "core/views/namelists.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <memory>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

const QLocale japanese(QLocale::Japanese, QLocale::Japan);

// Every size up to a few hundred, then sizes around the pieces' grains and
// the largest list a database can hold.
std::vector<std::size_t> sizes()
{
    std::vector<std::size_t> out;
    for (std::size_t n = 0; n <= 300; ++n)
        out.push_back(n);
    for (const std::size_t n : {511u, 1000u, 2047u, 2048u, 2049u, 4095u, 4096u, 4097u, 20000u, 65535u})
        out.push_back(n);
    return out;
}

// Fighter i: every seventh is a すずき (in katakana for every other one of
// those), the rest たなか.
bool isSuzuki(std::size_t i)
{
    return i % 7 == 3;
}

RecordImage fighters(std::size_t n)
{
    std::vector<TBatlerRec> all(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool suzuki = isSuzuki(i);
        all[i].NipName.assign(sj(suzuki ? u"鈴木" : u"田中") + std::to_string(i));
        all[i].IndexName.assign(sj(!suzuki ? u"たなか" : i % 2 ? u"スズキ" : u"すずき") + std::to_string(i));
        all[i].TarsaNo = static_cast<std::uint16_t>(i % 3);
    }
    return imageOf(all);
}

// Event i is 大会 i; every fifth is a 記念大会. Match i is fought at event i
// between fighters 0 and 1.
GridSource database(std::size_t n)
{
    std::vector<TTaikaiRec> events(n);
    std::vector<TMatchRec> matches(n);
    for (std::size_t i = 0; i < n; ++i) {
        events[i].TaikaiName.assign(sj(i % 5 == 0 ? u"記念大会" : u"大会") + std::to_string(i));
        events[i].ShortName.assign(sj(u"第") + std::to_string(i) + sj(u"回"));
        events[i].Year = 2000;
        events[i].Month = 1;
        events[i].Day = 1;
        matches[i].TaikaiNo = static_cast<std::uint16_t>(i);
        matches[i].BatlerA = 0;
        matches[i].BatlerB = 1;
        matches[i].WinCD.assign(i % 2 ? "KO" : "TKO");
    }
    return GridSource{imageOf(matches), imageOf(events), fighters(2)};
}

} // namespace

class TestListSizes : public QObject {
    Q_OBJECT
private slots:
    void piecesCoverEverySize();
    void foldingAgreesAtEverySize();
    void fighterListAtEverySize();
    void matchFilterAtEverySize();
};

void TestListSizes::piecesCoverEverySize()
{
    for (std::size_t n = 0; n <= 300; ++n)
        for (std::size_t pieces = 1; pieces <= 70; ++pieces) {
            std::size_t at = 0;
            for (std::size_t p = 0; p < pieces; ++p) {
                const Piece piece = pieceOf(n, pieces, p);
                QCOMPARE(piece.from, at);
                QVERIFY(piece.to >= piece.from);
                QVERIFY(piece.to - piece.from <= n / pieces + 1);
                at = piece.to;
            }
            QCOMPARE(at, n);
        }
    // Each index is handed out once, whatever the size.
    for (const std::size_t n : sizes()) {
        const std::size_t pieces = pieceCount(n, 16, 4);
        QVERIFY(pieces >= 1 && pieces <= workerCount() * 4);
        std::vector<int> seen(n);
        parallelPieces(n, pieces, [&](std::size_t, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
        });
        QVERIFY2(std::all_of(seen.begin(), seen.end(), [](int s) { return s == 1; }), qPrintable(QString::number(n)));
    }
}

void TestListSizes::foldingAgreesAtEverySize()
{
    const std::vector<std::string> words{sj(u"鈴木"), sj(u"ｽｽﾞｷ"), "", sj(u"ばゝ"), "Tiger", sj(u"ガッツ")};
    for (const std::size_t n : sizes()) {
        const auto text = [&](std::size_t i) { return std::string_view(words[i % words.size()]); };
        const FoldedTexts all = FoldedTexts::ofSjis(n, text);
        QCOMPARE(all.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const FoldedText one = fold(codec::toDisplay(text(i)));
            QVERIFY2(std::equal(one.begin(), one.end(), all[i].begin(), all[i].end()),
                     qPrintable(u"text %1 of %2"_s.arg(i).arg(n)));
        }
    }
}

void TestListSizes::fighterListAtEverySize()
{
    for (const std::size_t n : sizes()) {
        const RecordImage sk = fighters(n);
        const FighterList list = FighterList::build(sk, NameOrder::IndexName, japanese);
        QCOMPARE(static_cast<std::size_t>(list.size()), n);
        QCOMPARE(list.entries(-1).size(), n);
        QCOMPARE(list.entries(-1, FoldedNeedle(u""_s)).size(), n);
        // Katakana typed finds the names written in either kana, and only them.
        std::vector<std::uint32_t> found;
        for (const int e : list.entries(-1, FoldedNeedle(u"スズキ"_s)))
            found.push_back(list.fighter(e));
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> want;
        for (std::size_t i = 0; i < n; ++i)
            if (isSuzuki(i))
                want.push_back(static_cast<std::uint32_t>(i));
        QVERIFY2(found == want, qPrintable(QString::number(n)));
        // Within an affiliation, in the list's order.
        const std::vector<int> one = list.entries(1);
        QCOMPARE(one.size(), (n + 1) / 3);
        QVERIFY(std::is_sorted(one.begin(), one.end()));
    }
}

void TestListSizes::matchFilterAtEverySize()
{
    for (const std::size_t n : sizes()) {
        const GridSource src = database(n);
        const MatchFinder finder(src);
        MatchFilter f;
        QCOMPARE(finder.keep(f).size(), n);
        f.event = u"記念"_s;
        const std::vector<std::uint32_t> kept = finder.keep(f);
        QCOMPARE(kept.size(), (n + 4) / 5);
        for (std::size_t i = 0; i < kept.size(); ++i)
            QCOMPARE(kept[i], static_cast<std::uint32_t>(5 * i));
        f.event.clear();
        f.technique = u"tko"_s;
        QCOMPARE(finder.keep(f).size(), (n + 1) / 2);
        f.technique.clear();
        f.fighter = u"すずき"_s; // fighter 1 is no すずき, fighter 0 neither
        QCOMPARE(finder.keep(f).size(), std::size_t{0});
    }
}

QTEST_GUILESS_MAIN(TestListSizes)
#include "tst_listsizes.moc"
