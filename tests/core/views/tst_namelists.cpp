/*
 * Checks the lists of names offered for choosing: fighters sorted by reading, filtered by
 * affiliation and searched by typed text, and also affiliations, event lines, techniques and match
 * numbers. Each test fills its own small database, opens it and passes a snapshot of the records
 * to the functions under test. Fighters are identified by record number, which is the order they
 * were added in, while a FighterList is walked by entry, a place in the sorted list that fighter()
 * turns back into a record number. The simple functions that collect and then sort serve as the
 * measure for FighterList, which is sorted once for all affiliations.
 */
#include "core/views/namelists.h"
#include "tests/support/searchdb.h"

#include <QFileInfo>
#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed here so that the expected order does not depend on the locale of the machine running the
// test.
const QLocale japanese(QLocale::Japanese, QLocale::Japan);

// The records hold Shift-JIS, so names written as Unicode literals are converted before they go to
// functions that read record text.
std::vector<std::string> sjList(const QStringList &texts)
{
    std::vector<std::string> out;
    for (const QString &t : texts)
        out.push_back(sj(t));
    return out;
}

// The way back from sjList, so that results compare, and print on failure, as readable text.
QStringList shown(const std::vector<std::string> &names)
{
    QStringList out;
    for (const std::string &n : names)
        out << codec::toDisplay(n);
    return out;
}

// Affiliations 0 to 3; fighters: index name, full name, affiliation.
struct Roster {
    // Declared before store, so the store is destroyed first and the database it was opened from
    // outlives it.
    SearchDb db;
    std::unique_ptr<DataStore> store;
    explicit Roster(const QList<std::tuple<QString, QString, int>> &fighters)
    {
        // These become affiliations 0 to 3 in this order, the numbers the fighters below refer to.
        for (const char16_t *t : {u"フリー", u"ダイナマイト道場", u"チーム・ブル", u"空き道場"})
            db.tarsa(t);
        // The tuple gives the index name first, but SearchDb::fighter takes the full name first.
        for (const auto &[index, nip, tarsa] : fighters)
            db.fighter(nip, index, tarsa);
        store = db.open();
    }
    // Asks the store anew at each call, so after an import the same call gives the new records;
    // listKeptUntilTheRecordsChange relies on this.
    RecordImage sk() const { return store->SK().snapshot(); }
};

} // namespace

// Each slot ending in _data fills the table for the slot named without it, which then runs once
// per row. No test leaves anything for another: every one that needs records builds its own Roster
// or SearchDb.
class TestNameLists : public QObject {
    Q_OBJECT
private slots:
    void sortedByReading_data();
    void sortedByReading();
    void duplicatesAllListed();
    void affiliationFilter_data();
    void affiliationFilter();
    void nameOrder_data();
    void nameOrder();
    void lookup_data();
    void lookup();
    void firstEqualEntryWins();
    void listSortedOnce_data();
    void listSortedOnce();
    void listKeptUntilTheRecordsChange();
    void find_data();
    void find();
    void kanaFoldAlike();
    void keysKeptWhileTheRecordsStay();
    void tarsaItems();
    void eventLines_data();
    void eventLines();
    void techniqueNames();
    void lastMatchNumber();
};

void TestNameLists::sortedByReading_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("hiragana") << QStringList{u"かとう"_s, u"うえだ"_s, u"あおき"_s, u"いとう"_s}
                              << QStringList{u"あおき"_s, u"いとう"_s, u"うえだ"_s, u"かとう"_s};
    QTest::newRow("katakana") << QStringList{u"カトウ"_s, u"ウエダ"_s, u"アオキ"_s, u"イトウ"_s}
                              << QStringList{u"アオキ"_s, u"イトウ"_s, u"ウエダ"_s, u"カトウ"_s};
    // Katakana readings stand among the hiragana ones, by the sound.
    QTest::newRow("both scripts") << QStringList{u"かとう"_s, u"イトウ"_s, u"さいとう"_s, u"アベ"_s, u"あおき"_s}
                                  << QStringList{u"あおき"_s, u"アベ"_s, u"イトウ"_s, u"かとう"_s, u"さいとう"_s};
    // The second kana decides here, い before と before ば. The voiced ご does not push ごとう behind
    // every name in こ.
    QTest::newRow("voiced after plain") << QStringList{u"ごとう"_s, u"こばやし"_s, u"こいけ"_s}
                                        << QStringList{u"こいけ"_s, u"ごとう"_s, u"こばやし"_s};
}

void TestNameLists::sortedByReading()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QCOMPARE(sortedForList(sjList(names), japanese), sorted);
}

void TestNameLists::duplicatesAllListed()
{
    // Fighters 0 and 2 are different people with one index name. Merging equal names would leave
    // one of them out of the list.
    Roster r({{u"やまだ"_s, u"山田　太郎"_s, 1}, {u"あおき"_s, u"青木"_s, 2}, {u"やまだ"_s, u"山田　花子"_s, 3}});
    QCOMPARE(sortedForList(fighterEntries(r.sk(), -1, NameOrder::IndexName), japanese),
             (QStringList{u"あおき"_s, u"やまだ"_s, u"やまだ"_s}));
}

void TestNameLists::affiliationFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("names");
    // -1 stands for no filter, since 0 is a real affiliation with fighters of its own.
    QTest::newRow("every fighter") << -1 << QStringList{u"さとう"_s, u"あおき"_s, u"いとう"_s, u"うえだ"_s};
    QTest::newRow("affiliation 1") << 1 << QStringList{u"さとう"_s, u"いとう"_s};
    QTest::newRow("affiliation 0") << 0 << QStringList{u"うえだ"_s};
    QTest::newRow("affiliation without fighters") << 3 << QStringList{};
    // A number beyond the last affiliation gives an empty list, just like an affiliation that has
    // no fighters.
    QTest::newRow("no such affiliation") << 9 << QStringList{};
}

void TestNameLists::affiliationFilter()
{
    QFETCH(int, filter);
    QFETCH(QStringList, names);
    Roster r({{u"さとう"_s, u"佐藤"_s, 1},
              {u"あおき"_s, u"青木"_s, 2},
              {u"いとう"_s, u"伊藤"_s, 1},
              {u"うえだ"_s, u"上田"_s, 0}});
    // In file order; the list sorts them afterwards.
    QCOMPARE(shown(fighterEntries(r.sk(), filter, NameOrder::IndexName)), names);
}

// The order arrives as a plain int. 0 means full names, and the rows 2 and -1 pin down that values
// other than 0 and 1 fall to index names.
void TestNameLists::nameOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("full names") << 0 << QStringList{u"佐藤"_s, u"青木"_s};
    QTest::newRow("index names") << 1 << QStringList{u"さとう"_s, u"あおき"_s};
    QTest::newRow("2 counts as index names") << 2 << QStringList{u"さとう"_s, u"あおき"_s};
    QTest::newRow("-1 counts as index names") << -1 << QStringList{u"さとう"_s, u"あおき"_s};
}

void TestNameLists::nameOrder()
{
    QFETCH(int, order);
    QFETCH(QStringList, names);
    Roster r({{u"さとう"_s, u"佐藤"_s, 1}, {u"あおき"_s, u"青木"_s, 2}});
    QCOMPARE(shown(fighterEntries(r.sk(), -1, nameOrderOf(order))), names);
    // The look-up searches the list of the same order.
    const FighterNames f = FighterNames::ListSet(r.sk());
    // names[1] is fighter 1 in whichever order the row lists, so it must be found in that same
    // order.
    QCOMPARE(lookupFighter(f, nameOrderOf(order), names[1]), 1);
    // The same text looked up in the other order finds nothing: 青木 is no index name and あおき no
    // full name.
    QCOMPARE(lookupFighter(f, nameOrderOf(order == 0 ? 1 : 0), names[1]), -1);
}

// The look-up wants the whole name and ignores letter case only, unlike the search in find, which
// also folds kana and width and takes parts of names.
void TestNameLists::lookup_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::newRow("exact") << 0 << u"MIKE"_s << 1;
    QTest::newRow("other case") << 0 << u"Mike"_s << 1;
    // Case is ignored for full-width letters too: ｔａｒｏ finds ＴＡＲＯ, fighter 2.
    QTest::newRow("full-width letters in other case") << 0 << u"ｔａｒｏ"_s << 2;
    QTest::newRow("kana is not case") << 1 << u"マイク"_s << -1;
    QTest::newRow("width is not case") << 0 << u"ＭＩＫＥ"_s << -1;
    QTest::newRow("missing") << 0 << u"Nobody"_s << -1;
    // Empty text finds nobody here, whereas an empty search in find keeps every fighter.
    QTest::newRow("empty") << 0 << QString() << -1;
}

void TestNameLists::lookup()
{
    QFETCH(int, order);
    QFETCH(QString, text);
    QFETCH(int, n);
    Roster r({{u"あおき"_s, u"青木"_s, 1}, {u"まいく"_s, u"MIKE"_s, 2}, {u"たろう"_s, u"ＴＡＲＯ"_s, 2}});
    QCOMPARE(lookupFighter(FighterNames::ListSet(r.sk()), nameOrderOf(order), text), n);
}

void TestNameLists::firstEqualEntryWins()
{
    // Fighter 1 (affiliation 1) and fighter 3 (affiliation 3) share an index name.
    Roster r({{u"あおき"_s, u"青木"_s, 2},
              {u"やまだ"_s, u"山田　一"_s, 1},
              {u"いとう"_s, u"伊藤"_s, 2},
              {u"やまだ"_s, u"山田　三"_s, 3},
              {u"いとう"_s, u"伊藤"_s, 3}});
    const FighterNames f = FighterNames::ListSet(r.sk());
    // Affiliation 3 lists fighters 3 and 4. The look-ups below still give 1 and 2, because they go
    // through all fighters and stop at the first equal name.
    QCOMPARE(shown(fighterEntries(r.sk(), 3, NameOrder::IndexName)), (QStringList{u"やまだ"_s, u"いとう"_s}));
    QCOMPARE(lookupFighter(f, NameOrder::IndexName, u"やまだ"_s), 1);
    QCOMPARE(lookupFighter(f, NameOrder::IndexName, u"いとう"_s), 2);
    // The same full name in full-name order.
    QCOMPARE(lookupFighter(f, NameOrder::FullName, u"伊藤"_s), 2);
}

void TestNameLists::listSortedOnce_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("filter");
    // Two orders by five filters make ten rows. Affiliation 3 has no fighters in this roster, so
    // its rows check the empty list.
    for (const int order : {0, 1})
        for (const int filter : {-1, 0, 1, 2, 3}) {
            const QByteArray name = (order ? "index names, " : "full names, ") + QByteArray::number(filter);
            QTest::newRow(name.constData()) << order << filter;
        }
}

void TestNameLists::listSortedOnce()
{
    QFETCH(int, order);
    QFETCH(int, filter);
    // The two やまだ differ in affiliation, and kana, katakana and Latin index names are mixed, so
    // equal names and both scripts go through the sort.
    Roster r({{u"やまだ"_s, u"山田　太郎"_s, 1},
              {u"カトウ"_s, u"加藤"_s, 2},
              {u"あおき"_s, u"青木"_s, 1},
              {u"やまだ"_s, u"山田　花子"_s, 0},
              {u"まいく"_s, u"Mike"_s, 2},
              {u"MIKE"_s, u"MIKE"_s, 1},
              {u"いとう"_s, u"伊藤"_s, 0},
              {u"がっつ"_s, u"ガッツ"_s, 1}});
    const NameOrder o = nameOrderOf(order);
    // Sorted once over all fighters; the filter is applied afterwards, when the entries are asked
    // for.
    const FighterList list = FighterList::build(r.sk(), o, japanese);
    // Each affiliation's entries are those the window has always sorted for it.
    QStringList names;
    // The entries are places in the sorted list, not record numbers; list.name and list.fighter
    // both take such a place.
    for (const int e : list.entries(filter))
        names << list.name(e);
    QCOMPARE(names, sortedForList(fighterEntries(r.sk(), filter, o), japanese));
    // And each entry is made from its own fighter.
    for (const int e : list.entries(filter)) {
        const TBatlerRec b = r.sk().at<TBatlerRec>(list.fighter(e));
        QCOMPARE(list.name(e), codec::toDisplay(o == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view()));
        // The name alone cannot tell the two やまだ apart. For filter 1 the entry must be fighter 0,
        // and fighter 3, of affiliation 0, would fail here.
        QVERIFY(filter == -1 || b.TarsaNo == filter);
    }
}

void TestNameLists::listKeptUntilTheRecordsChange()
{
    Roster r({{u"やまだ"_s, u"山田"_s, 1}, {u"あおき"_s, u"青木"_s, 2}});
    const FighterList list = FighterList::build(r.sk(), NameOrder::IndexName, japanese);
    QVERIFY(list.isOf(r.sk(), NameOrder::IndexName));
    // A list belongs to the records and to one name order; the right records in the other order
    // are not enough.
    QVERIFY(!list.isOf(r.sk(), NameOrder::FullName));
    // The same text imported again is other records all the same.
    QCOMPARE(importAll(*r.store, ImportMode::Menu).counts[1], 2);
    // The list is tied to the records it was built from and not to their text, so it counts as out
    // of date though every name is the same.
    QVERIFY(!list.isOf(r.sk(), NameOrder::IndexName));
    QCOMPARE(list.size(), 2); // the list itself stays as it was built
}

void TestNameLists::find_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<int>>("found"); // record numbers
    // Index names: 0 やまだたろう, 1 かとうけん, 2 がっつ, 3 あんとん, 4 タイガーマスク,
    // 5 ぱんさー, 6 はんさむ, 7 ヴォルク, 8 ビッグ～バン, 9 ばば (バヽ), 10 いすず (いすゞ).
    QTest::newRow("empty text: every fighter") << QString() << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("hiragana") << u"やまだ"_s << -1 << QList<int>{0};
    QTest::newRow("katakana for hiragana") << u"ヤマダ"_s << -1 << QList<int>{0};
    // ﾀ and the separate mark ﾞ are two characters that together must match the single だ.
    QTest::newRow("half-width kana, voiced") << u"ﾔﾏﾀﾞ"_s << -1 << QList<int>{0};
    QTest::newRow("hiragana for katakana") << u"かとう"_s << -1 << QList<int>{1};
    QTest::newRow("plain kana: not the voiced one") << u"カ"_s << -1 << QList<int>{1};
    // がっつ has it at the start and タイガーマスク in the middle: a match may begin anywhere in a name.
    QTest::newRow("voiced kana: not the plain one") << u"ガ"_s << -1 << QList<int>{2, 4};
    QTest::newRow("half-width voiced") << u"ｶﾞ"_s << -1 << QList<int>{2, 4};
    QTest::newRow("ウ is not ヴ") << u"ウ"_s << -1 << QList<int>{0, 1};
    QTest::newRow("ヴ") << u"ｳﾞｫ"_s << -1 << QList<int>{7};
    // Fighter 7 is found by the full name ヴォルク・ハン, as the index name ヴォルク has no ハ. ばば and ぱんさー
    // stay out.
    QTest::newRow("ハ: not パ") << u"は"_s << -1 << QList<int>{6, 7};
    QTest::newRow("パ: not ハ") << u"ﾊﾟ"_s << -1 << QList<int>{5};
    QTest::newRow("half-width full name, katakana typed") << u"アントン"_s << -1 << QList<int>{3};
    QTest::newRow("full-width name, Latin typed") << u"tiger"_s << -1 << QList<int>{4};
    QTest::newRow("Latin name, full-width typed") << u"ＭＡＳＫ"_s << -1 << QList<int>{4};
    QTest::newRow("letter case") << u"aNtOn"_s << -1 << QList<int>{3};
    // Ken stands in the Latin name of fighter 1 alone; the index name and the full name have no
    // Latin letters.
    QTest::newRow("Latin name only") << u"ken"_s << -1 << QList<int>{1};
    QTest::newRow("kanji") << u"石松"_s << -1 << QList<int>{2};
    // The typed character is U+301C, while the record comes from a literal with U+FF5E. Both have
    // to fold to the same character.
    QTest::newRow("the wave dash other systems type") << u"〜"_s << -1 << QList<int>{8};
    QTest::newRow("a blank counts") << u"ken kato"_s << -1 << QList<int>{1};
    QTest::newRow("no blank is no match") << u"kenkato"_s << -1 << QList<int>{};
    QTest::newRow("nobody") << u"zzz"_s << -1 << QList<int>{};
    // がっつ matches as well but belongs to affiliation 0, so just fighter 4 is left.
    QTest::newRow("within an affiliation") << u"ガ"_s << 1 << QList<int>{4};
    QTest::newRow("affiliation, empty text") << QString() << 2 << QList<int>{3, 6, 7};
    QTest::newRow("affiliation, text") << u"はん"_s << 2 << QList<int>{6, 7};
    // Fighter 9 has the index name ばば but the full name バヽ, which differs from the typed text in
    // script alone.
    QTest::newRow("hiragana iteration mark for katakana") << u"ばゝ"_s << -1 << QList<int>{9};
    QTest::newRow("katakana voiced iteration mark for hiragana") << u"イスヾ"_s << -1 << QList<int>{10};
    // The record has いすゞ with the voiced mark, so the plain mark must not match it.
    QTest::newRow("the voiced mark counts") << u"いすゝ"_s << -1 << QList<int>{};
}

void TestNameLists::find()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QList<int>, found);
    SearchDb db;
    for (const char16_t *t : {u"フリー", u"ダイナマイト道場", u"チーム・ブル"})
        db.tarsa(t);
    // The arguments are full name, index name, affiliation and Latin name. The expected numbers
    // follow the order of these calls.
    db.fighter(u"山田　太郎", u"やまだたろう", 0, u"Taro Yamada");
    db.fighter(u"カトウ健", u"かとうけん", 0, u"Ken KATO");
    db.fighter(u"ガッツ石松", u"がっつ", 0, u"Guts Ishimatsu");
    db.fighter(u"ｱﾝﾄﾝ", u"あんとん", 2, u"ANTON");
    db.fighter(u"ＴＩＧＥＲ　ＭＡＳＫ", u"タイガーマスク", 1, u"Tiger Mask");
    db.fighter(u"パンサー", u"ぱんさー", 0, u"Panther");
    db.fighter(u"ハンサム", u"はんさむ", 2, u"Handsome");
    db.fighter(u"ヴォルク・ハン", u"ヴォルク", 2, u"Volk Han");
    db.fighter(u"ビッグ～バン", u"ビッグ～バン", 0, u"Big Bang");
    db.fighter(u"バヽ", u"ばば", 0, u"Baba");
    db.fighter(u"いすゞ", u"いすず", 0, u"Isuzu");
    const auto store = db.open();
    const FighterList list = FighterList::build(store->SK().snapshot(), NameOrder::IndexName, japanese);
    // std::includes needs both ranges sorted, so this check also rests on entries being given in
    // ascending order.
    const std::vector<int> all = list.entries(filter);
    const std::vector<int> kept = list.entries(filter, FoldedNeedle(typed));
    // The list keeps its order: what is found is the list with the others left out.
    QVERIFY(std::includes(all.begin(), all.end(), kept.begin(), kept.end()));
    QList<int> got;
    for (const int e : kept)
        got << static_cast<int>(list.fighter(e));
    // The list runs by reading while the table gives record numbers in ascending order, so the
    // result is sorted before comparing.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, found);
}

void TestNameLists::kanaFoldAlike()
{
    // Every hiragana and its katakana, the iteration marks among them.
    for (char16_t h = u'ぁ'; h <= u'ゖ'; ++h)
        QCOMPARE(fold(QString(QChar(h))), fold(QString(QChar(h + 0x60))));
    // The marks lie past ゖ, the last character of the loop above, and need their own check.
    for (const auto &[h, k] : {std::pair{u"ゝ", u"ヽ"}, std::pair{u"ゞ", u"ヾ"}})
        QCOMPARE(fold(QString::fromUtf16(h)), fold(QString::fromUtf16(k)));
    // Folding joins the two scripts but must keep plain and voiced apart, or いすゝ would find いすゞ.
    QVERIFY(fold(u"ゝ"_s) != fold(u"ゞ"_s));
}

void TestNameLists::keysKeptWhileTheRecordsStay()
{
    Roster r({{u"やまだ"_s, u"山田　太郎"_s, 1},
              {u"カトウ"_s, u"加藤"_s, 2},
              {u"あおき"_s, u"青木"_s, 1},
              {u"やまだ"_s, u"山田　花子"_s, 0},
              {u"MIKE"_s, u"Mike"_s, 2},
              {u"mike"_s, u"MIKE"_s, 1}});
    const QString folder = r.db.path();
    const QString file = QDir(folder).filePath(nameKeysFileName());
    // The folded texts are held through a pointer, so their contents are compared, both where each
    // text starts and the characters themselves; comparing pointers would say nothing about two
    // sets made separately.
    const auto same = [](const NameKeys &a, const NameKeys &b) {
        return a.order == b.order && a.opens == b.opens && std::ranges::equal(a.folded->starts(), b.folded->starts())
               && std::ranges::equal(a.folded->elements(), b.folded->elements());
    };
    const NameKeys made = NameKeys::make(r.sk(), japanese);
    // mike and MIKE open the first of them (record 4), as the fighter search does.
    const auto &index = made.opens[static_cast<std::size_t>(NameOrder::IndexName)];
    // order[e] is the record at place e of the sorted list and opens[e] the record which that
    // place opens. The two can differ: the place of record 5 (mike) opens record 4 (MIKE).
    const auto &order = made.order[static_cast<std::size_t>(NameOrder::IndexName)];
    for (std::size_t e = 0; e < order.size(); ++e)
        if (order[e] == 4 || order[e] == 5)
            QCOMPARE(index[e], 4);
    // Making the keys writes nothing; the file appears with the first keptNameKeys.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(same(keptNameKeys(folder, r.sk(), japanese), made));
    QVERIFY(QFileInfo::exists(file));
    const std::string kept = test::readBytes(file);
    // Read back as they were made; a damaged file is made again.
    QVERIFY(same(keptNameKeys(folder, r.sk(), japanese), made));
    // Reading the keys back must leave the file as it was.
    QCOMPARE(test::readBytes(file), kept);
    std::string damaged = kept;
    // XOR with a value other than zero changes the byte whatever it held, so the file is sure to
    // differ from what was written.
    damaged[damaged.size() / 2] ^= 0x5A;
    test::writeBytes(file, damaged);
    QVERIFY(same(keptNameKeys(folder, r.sk(), japanese), made));
    // The file made again is the same byte for byte, so equal records and locale must always give
    // equal contents.
    QCOMPARE(test::readBytes(file), kept);
    // Another collation, or other records: made for them.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The folder still holds the keys made for Japanese, and they must not be handed out for
    // another locale.
    QVERIFY(same(keptNameKeys(folder, r.sk(), english), NameKeys::make(r.sk(), english)));
    r.db.fighter(u"伊藤", u"いとう", 0);
    // The database is opened again before the old store is let go, since the right side is
    // evaluated first. From here r.sk() shows the added fighter.
    r.store = r.db.open();
    const NameKeys again = keptNameKeys(folder, r.sk(), japanese);
    // Six fighters of the roster and the one added. Keys kept from before would have six.
    QCOMPARE(again.order[0].size(), std::size_t{7});
    QVERIFY(same(again, NameKeys::make(r.sk(), japanese)));
}

void TestNameLists::tarsaItems()
{
    // No fighters are needed: the roster adds its four affiliations in any case.
    Roster r({});
    // The entry for all fighters comes first, so affiliation n stands at row n + 1 and row 0
    // matches the filter -1.
    QCOMPARE(movrek::tarsaItems(r.store->RK().snapshot()),
             (QStringList{u"全選手"_s, u"フリー"_s, u"ダイナマイト道場"_s, u"チーム・ブル"_s, u"空き道場"_s}));
}

void TestNameLists::eventLines_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("shortName");
    // Kept as bytes because the width counts Shift-JIS bytes: 10 for the date, 3 blanks and 10 for
    // the name, 23 in all.
    QTest::addColumn<QByteArray>("line"); // Shift-JIS
    QTest::newRow("short name padded") << 1995 << 3 << 7 << u"ABC"_s << QByteArray("1995/03/07   ABC       ");
    QTest::newRow("exactly 10 bytes") << 2021 << 12 << 31 << u"ABCDEFGHIJ"_s << QByteArray("2021/12/31   ABCDEFGHIJ");
    QTest::newRow("cut at 10 bytes") << 2021 << 1 << 16 << u"ABCDEFGHIJKL"_s << QByteArray("2021/01/16   ABCDEFGHIJ");
    // Five kanji of two bytes fill the 10, and the 21 is dropped.
    QTest::newRow("kanji cut at 10 bytes")
        << 2021 << 1 << 16 << u"新春格闘祭21"_s << QByteArray::fromStdString("2021/01/16   " + sj(u"新春格闘祭"));
    // A and four kanji take 9 bytes. 体 would need bytes 10 and 11, so it is left out whole and a
    // blank fills the last byte.
    QTest::newRow("a character the width would cut in two")
        << 2021 << 2 << 13 << u"A水戸市民体育館"_s
        << QByteArray::fromStdString("2021/02/13   " + sj(u"A水戸市民") + ' ');
    QTest::newRow("half-width katakana are one byte each")
        << 2021 << 2 << 13 << u"ｱｲｳｴｵｶｷｸｹｺｻ"_s << QByteArray::fromStdString("2021/02/13   " + sj(u"ｱｲｳｴｵｶｷｸｹｺ"));
    // Two kanji and two digits make 6 bytes, so 4 blanks follow; counting characters would add 6.
    QTest::newRow("kanji padded by bytes")
        << 2021 << 1 << 16 << u"新春21"_s << QByteArray::fromStdString("2021/01/16   " + sj(u"新春21") + "    ");
    // The year is filled with zeros to four digits, and an empty name still takes its 10 blanks.
    QTest::newRow("empty name") << 800 << 1 << 2 << QString() << QByteArray("0800/01/02             ");
}

void TestNameLists::eventLines()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, shortName);
    QFETCH(QByteArray, line);
    SearchDb db;
    // A fixed first event puts the tested one second, which shows that each event gets its own
    // line, in record order.
    db.event(2000, 1, 1, u"first");
    db.event(year, month, day, shortName);
    const auto store = db.open();
    const std::vector<std::string> lines = movrek::eventLines(store->TK().snapshot());
    QCOMPARE(lines.size(), 2u);
    QCOMPARE(lines[0], std::string("2000/01/01   first     "));
    QCOMPARE(lines[1], line.toStdString());
    QCOMPARE(lines[1].size(), 23u);
}

void TestNameLists::techniqueNames()
{
    SearchDb db;
    db.tarsa(u"フリー");
    db.fighter(u"甲", u"こう");
    db.fighter(u"乙", u"おつ");
    db.event(2000, 1, 1, u"e");
    // Most used first; as often used: in the order first seen; the empty one left out.
    for (const char16_t *w : {u"腕ひしぎ", u"KO", u"", u"KO", u"体固め", u"腕ひしぎ", u"KO"})
        db.match({.winCD = QString::fromUtf16(w)});
    const auto store = db.open();
    // KO is used three times, 腕ひしぎ twice and 体固め once, so KO leads although 腕ひしぎ was seen first.
    QCOMPARE(shown(movrek::techniqueNames(store->MK().snapshot())), (QStringList{u"KO"_s, u"腕ひしぎ"_s, u"体固め"_s}));
}

void TestNameLists::lastMatchNumber()
{
    SearchDb db;
    db.tarsa(u"フリー");
    db.fighter(u"甲", u"こう");
    db.fighter(u"乙", u"おつ");
    for (int e = 0; e < 3; ++e)
        db.event(2000, 1, 1 + e, u"e");
    // Event 0 gets the numbers 3, 12 and 5, out of order and with event 1 in between, so neither
    // the last record nor the number of matches gives the right answer.
    db.match({.taikai = 0, .matchNo = 3});
    db.match({.taikai = 1, .matchNo = 7});
    db.match({.taikai = 0, .matchNo = 12});
    db.match({.taikai = 0, .matchNo = 5});
    const auto store = db.open();
    const RecordImage mk = store->MK().snapshot();
    // The highest number of the event, 12, and not the 5 written last.
    QCOMPARE(movrek::lastMatchNumber(mk, 0), 12);
    QCOMPARE(movrek::lastMatchNumber(mk, 1), 7);
    // Event 2 exists but has no match, which gives 0.
    QCOMPARE(movrek::lastMatchNumber(mk, 2), 0);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNameLists)
#include "tst_namelists.moc"
