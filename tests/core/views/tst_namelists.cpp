#include "views/namelists.h"
#include "searchdb.h"

#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

const QLocale japanese(QLocale::Japanese, QLocale::Japan);

std::vector<std::string> sjList(const QStringList &texts)
{
    std::vector<std::string> out;
    for (const QString &t : texts)
        out.push_back(sj(t));
    return out;
}

QStringList shown(const std::vector<std::string> &names)
{
    QStringList out;
    for (const std::string &n : names)
        out << codec::toDisplay(n);
    return out;
}

// Affiliations 0 to 3; fighters: index name, full name, affiliation.
struct Roster {
    SearchDb db;
    std::unique_ptr<DataStore> store;
    explicit Roster(const QList<std::tuple<QString, QString, int>> &fighters)
    {
        for (const char16_t *t : {u"フリー", u"ダイナマイト道場", u"チーム・ブル", u"空き道場"})
            db.tarsa(t);
        for (const auto &[index, nip, tarsa] : fighters)
            db.fighter(nip, index, tarsa);
        store = db.open();
    }
    RecordImage sk() const { return store->SK().snapshot(); }
};

} // namespace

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
    void tarsaItems();
    void eventLines_data();
    void eventLines();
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
    Roster r({{u"やまだ"_s, u"山田　太郎"_s, 1}, {u"あおき"_s, u"青木"_s, 2}, {u"やまだ"_s, u"山田　花子"_s, 3}});
    QCOMPARE(sortedForList(fighterEntries(r.sk(), -1, NameOrder::IndexName), japanese), (QStringList{u"あおき"_s, u"やまだ"_s, u"やまだ"_s}));
}

void TestNameLists::affiliationFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("every fighter") << -1 << QStringList{u"さとう"_s, u"あおき"_s, u"いとう"_s, u"うえだ"_s};
    QTest::newRow("affiliation 1") << 1 << QStringList{u"さとう"_s, u"いとう"_s};
    QTest::newRow("affiliation 0") << 0 << QStringList{u"うえだ"_s};
    QTest::newRow("affiliation without fighters") << 3 << QStringList{};
    QTest::newRow("no such affiliation") << 9 << QStringList{};
}

void TestNameLists::affiliationFilter()
{
    QFETCH(int, filter);
    QFETCH(QStringList, names);
    Roster r({{u"さとう"_s, u"佐藤"_s, 1}, {u"あおき"_s, u"青木"_s, 2}, {u"いとう"_s, u"伊藤"_s, 1}, {u"うえだ"_s, u"上田"_s, 0}});
    // In file order; the list sorts them afterwards.
    QCOMPARE(shown(fighterEntries(r.sk(), filter, NameOrder::IndexName)), names);
}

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
    QCOMPARE(lookupFighter(f, nameOrderOf(order), names[1]), 1);
    QCOMPARE(lookupFighter(f, nameOrderOf(order == 0 ? 1 : 0), names[1]), -1);
}

void TestNameLists::lookup_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::newRow("exact") << 0 << u"MIKE"_s << 1;
    QTest::newRow("other case") << 0 << u"Mike"_s << 1;
    QTest::newRow("full-width letters in other case") << 0 << u"ｔａｒｏ"_s << 2;
    QTest::newRow("kana is not case") << 1 << u"マイク"_s << -1;
    QTest::newRow("width is not case") << 0 << u"ＭＩＫＥ"_s << -1;
    QTest::newRow("missing") << 0 << u"Nobody"_s << -1;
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
    Roster r({{u"あおき"_s, u"青木"_s, 2}, {u"やまだ"_s, u"山田　一"_s, 1}, {u"いとう"_s, u"伊藤"_s, 2}, {u"やまだ"_s, u"山田　三"_s, 3},
              {u"いとう"_s, u"伊藤"_s, 3}});
    const FighterNames f = FighterNames::ListSet(r.sk());
    QCOMPARE(shown(fighterEntries(r.sk(), 3, NameOrder::IndexName)), (QStringList{u"やまだ"_s, u"いとう"_s}));
    QCOMPARE(lookupFighter(f, NameOrder::IndexName, u"やまだ"_s), 1);
    QCOMPARE(lookupFighter(f, NameOrder::IndexName, u"いとう"_s), 2);
    // The same full name in full-name order.
    QCOMPARE(lookupFighter(f, NameOrder::FullName, u"伊藤"_s), 2);
}

void TestNameLists::tarsaItems()
{
    Roster r({});
    QCOMPARE(movrek::tarsaItems(r.store->RK().snapshot()),
             (QStringList{u"全選手"_s, u"フリー"_s, u"ダイナマイト道場"_s, u"チーム・ブル"_s, u"空き道場"_s}));
}

void TestNameLists::eventLines_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QByteArray>("line"); // Shift-JIS
    QTest::newRow("short name padded") << 1995 << 3 << 7 << u"ABC"_s << QByteArray("1995/03/07   ABC       ");
    QTest::newRow("exactly 10 bytes") << 2021 << 12 << 31 << u"ABCDEFGHIJ"_s << QByteArray("2021/12/31   ABCDEFGHIJ");
    QTest::newRow("cut at 10 bytes") << 2021 << 1 << 16 << u"ABCDEFGHIJKL"_s << QByteArray("2021/01/16   ABCDEFGHIJ");
    QTest::newRow("kanji cut at 10 bytes") << 2021 << 1 << 16 << u"新春格闘祭21"_s
                                           << QByteArray::fromStdString("2021/01/16   " + sj(u"新春格闘祭"));
    QTest::newRow("kanji padded by bytes") << 2021 << 1 << 16 << u"新春21"_s
                                           << QByteArray::fromStdString("2021/01/16   " + sj(u"新春21") + "    ");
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
    db.event(2000, 1, 1, u"first");
    db.event(year, month, day, shortName);
    const auto store = db.open();
    const std::vector<std::string> lines = movrek::eventLines(store->TK().snapshot());
    QCOMPARE(lines.size(), 2u);
    QCOMPARE(lines[0], std::string("2000/01/01   first     "));
    QCOMPARE(lines[1], line.toStdString());
    QCOMPARE(lines[1].size(), 23u);
}

QTEST_GUILESS_MAIN(TestNameLists)
#include "tst_namelists.moc"
