// movrek-cli's views of the database, as a separate process.

#include "core/review/datapatch.h"
#include "core/review/notes.h"
#include "tests/support/clirun.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::Run;
using movrek::test::sj;

namespace {

// A database small enough to write out every expected line by hand: two affiliations, four
// fighters, two events and three matches. Fighters 1 and 3 have names that differ only in letter
// case, and fighter 3 has no match. The constructor writes the four text files first and imports
// them last; a test that changes a file has to import again.
class Db : public movrek::test::CliFolder {
public:
    Db()
    {
        put("RKT.TXT", u"0,0,\"Tiger Gym\"\r\n1,0,龍虎会\r\n");
        put("SKT.TXT", u"0,0,アントン,あんとん,Anton,0,1970,5,9,0,元祖\r\n"
                       u"1,0,\"Mike Thunder\",まいく,\"Mike Thunder\",1,0,0,0,0,\r\n"
                       u"2,0,山田　太郎,やまだ,\"Taro Yamada\",0,1980,0,0,0,\r\n"
                       u"3,0,\"MIKE THUNDER\",MIKE,MIKE,1,0,0,0,0,\r\n");
        put("TKT.TXT", u"0,0,1995,3,5,後楽園,新春大会,新春\r\n1,0,1996,4,6,大阪府立体育会館,夏の陣,夏の陣大阪大会\r\n");
        // Match 0 is a ranking match アントン wins, match 1 a tournament final he loses to 山田, and
        // match 2 a draw that is of neither kind. Between them they cover each value of --kind and
        // --result.
        put("MKT.TXT", u"0,0,0,1,0,1,0,1,30,0,0,腕ひしぎ,0,5,3,0,0,0,\r\n"
                       u"1,0,0,2,2,0,1,2,0,5,3,判定,0,0,0,2,3,5,決勝\r\n"
                       u"2,0,1,1,1,2,0,0,15,0,0,,1,15,0,0,0,0,\r\n");
        QCOMPARE(cli({u"import"_s}).exit, 0);
    }

private:
    void put(const char *name, QStringView text)
    {
        // The tables are Shift-JIS on disk, so the readable text is encoded here on its way out.
        movrek::test::writeBytes(path(QString::fromLatin1(name)), sj(text));
    }
};

} // namespace

class TestCliViews : public QObject {
    Q_OBJECT
private slots:
    void matches();
    void fighter();
    void event();
    void match();
    void fighters_data();
    void fighters();
    void filteredMatches_data();
    void filteredMatches();
    void filterUsage_data();
    void filterUsage();
    void events();
    void emptyResultPrintsTheHeaderAlone();
    void lookupPastTheEnd_data();
    void lookupPastTheEnd();
    void sjis();
    void notes();
    void notesPastRecord9999();
    void separatorsInFields_data();
    void separatorsInFields();
};

void TestCliViews::matches()
{
    Db db;
    const Run r = db.cli({u"matches"_s});
    QCOMPARE(r.exit, 0);
    // The event is written only on its first row; the second match of 新春 has an empty first field.
    // The label takes ten columns with a kanji as two: 新春 is 4 wide and gets six blanks, while
    // 夏の陣大阪大会 is cut to 夏の陣大阪. The four fields past the titles are the numbers of the event, the
    // match, fighter A and fighter B.
    QCOMPARE(r.lines(), (QStringList{
                            u"大会\t\t選手A\t\t選手B\t試合時間\t決め技"_s,
                            u"1995/03/05   新春      \t○\tあんとん\t×\tMike Thunder\t05:03\t腕ひしぎ\t0\t0\t0\t1"_s,
                            u"\t○\t山田　太郎\t×\tあんとん\t2R 3:5\t判定\t0\t1\t2\t0"_s,
                            u"1996/04/06   夏の陣大阪\t△\tMike Thunder\t△\t山田　太郎\t15:00\t\t1\t2\t1\t2"_s,
                        }));
}

void TestCliViews::fighter()
{
    Db db;
    const Run r = db.cli({u"fighter"_s, u"0"_s});
    QCOMPARE(r.exit, 0);
    // All is told from fighter 0's side. In match 1 he is fighter B, yet his number comes first
    // here, so the row ends in 0 2 where matches prints 2 0, and the event is repeated on each
    // row. The closing tally is three groups of win, loss and draw: 1 1 0 in all, 1 0 0 in ranking
    // matches and 0 1 0 in tournaments, which agrees with the 50, 100 and 0 percent above.
    QCOMPARE(r.lines(), (QStringList{
                            u"氏名\tアントン"_s,
                            u"英字\tAnton"_s,
                            u"所属\tTiger Gym"_s,
                            u"生年月日\t1970 年 05 月 09 日生"_s,
                            u"備考\t元祖"_s,
                            u"通算成績\t  2 戦   1 勝   1 敗"_s,
                            u"勝率 全体\t12\t50\t#008080"_s,
                            u"ランキング戦\t10\t100\t#0000FF"_s,
                            u"トーナメント\t10\t0\t#FF0000"_s,
                            QString(),
                            u"大会\t勝敗\t対戦相手\t試合時間\t決め技"_s,
                            u"1995/03/05   新春      \t○\tMike Thunder\t05:03\t腕ひしぎ\t0\t0\t0\t1"_s,
                            u"1995/03/05   新春      \t×\t山田　太郎\t2R 3:5\t判定\t0\t1\t0\t2"_s,
                            QString(),
                            u"戦績\t1\t1\t0\t1\t0\t0\t0\t1\t0"_s,
                        }));
}

void TestCliViews::event()
{
    Db db;
    const Run r = db.cli({u"event"_s, u"1"_s});
    QCOMPARE(r.exit, 0);
    // The event stands once at the top, so its rows carry neither the label nor the event's
    // number: the last three fields are the match and the two fighters.
    QCOMPARE(r.lines(), (QStringList{
                            u"日付\t1996 年 04 月 06 日"_s,
                            u"会場\t大阪府立体育会館"_s,
                            u"大会名\t夏の陣\t14"_s,
                            QString(),
                            u"\t選手A\t\t選手B\t試合時間\t決め技"_s,
                            u"△\tMike Thunder\t△\t山田　太郎\t15:00\t\t2\t1\t2"_s,
                        }));
}

void TestCliViews::match()
{
    Db db;
    // The time bar is the share of the full length that was fought. Three rounds of 5 minutes are
    // 900 seconds; one whole round and 3:05 of the second are 485, and 485 / 900 = 53.9 percent,
    // cut to 53. The remark 決勝 appears behind the kind of match, while 備考 stays empty.
    QCOMPARE(db.cli({u"match"_s, u"1"_s}).lines(), (QStringList{
                                                       u"日付\t1995/03/05"_s,
                                                       u"会場\t後楽園"_s,
                                                       u"試合\tトーナメント決勝"_s,
                                                       u"試合形式\t5分 3ラウンド"_s,
                                                       u"勝者\t○\t山田　太郎"_s,
                                                       u"敗者\t×\tアントン"_s,
                                                       u"決着\t2ラウンド 3分 5秒"_s,
                                                       u"決め技\t判定"_s,
                                                       u"時間バー\t53"_s,
                                                       u"備考\t"_s,
                                                   }));
    const QStringList draw = db.cli({u"match"_s, u"2"_s}).lines();
    // A draw has no winner, so fighter A takes this line with the mark for a draw.
    QCOMPARE(draw.at(4), u"勝者\t△\tMike Thunder"_s);
    // Stays empty for the draw, although the match has a time of 15:00. Being 15 minutes of 15, it
    // fills the bar to 100.
    QCOMPARE(draw.at(6), u"決着\t"_s);
    QCOMPARE(draw.at(8), u"時間バー\t100"_s);
}

void TestCliViews::fighters_data()
{
    QTest::addColumn<QStringList>("args");
    // The whole output: this view prints no header, so an empty list means no output at all.
    QTest::addColumn<QStringList>("lines");
    // A name opens the first fighter whose name equals it but for letter case.
    QTest::newRow("index names, all") << QStringList{}
                                      << QStringList{u"MIKE\t3"_s, u"あんとん\t0"_s, u"まいく\t1"_s, u"やまだ\t2"_s};
    QTest::newRow("full names") << QStringList{u"--order"_s, u"full"_s}
                                << QStringList{u"Mike Thunder\t1"_s, u"MIKE THUNDER\t1"_s, u"アントン\t0"_s,
                                               u"山田　太郎\t2"_s};
    // Fighters 3 and 1, still in the order of their index names and not of their records.
    QTest::newRow("one affiliation") << QStringList{u"--tarsa"_s, u"1"_s} << QStringList{u"MIKE\t3"_s, u"まいく\t1"_s};
    // No affiliation has number 7. That is an empty list with exit code 0, not an error.
    QTest::newRow("affiliation without fighters") << QStringList{u"--tarsa"_s, u"7"_s} << QStringList{};
    // Found in any of the three names, whatever the case, width or kana.
    QTest::newRow("find, Latin in lower case")
        << QStringList{u"--find"_s, u"mike"_s} << QStringList{u"MIKE\t3"_s, u"まいく\t1"_s};
    QTest::newRow("find, katakana for hiragana")
        << QStringList{u"--find"_s, u"ヤマダ"_s} << QStringList{u"やまだ\t2"_s};
    QTest::newRow("find, half-width, full names")
        << QStringList{u"--order"_s, u"full"_s, u"--find"_s, u"ｱﾝﾄﾝ"_s} << QStringList{u"アントン\t0"_s};
    // Both conditions must hold: the two fighters called Mike belong to affiliation 1, so none is
    // left in 0.
    QTest::newRow("find within an affiliation")
        << QStringList{u"--find"_s, u"mike"_s, u"--tarsa"_s, u"0"_s} << QStringList{};
    // An empty text filters nothing and gives the same list as no option.
    QTest::newRow("find, empty text") << QStringList{u"--find"_s, QString()}
                                      << QStringList{u"MIKE\t3"_s, u"あんとん\t0"_s, u"まいく\t1"_s, u"やまだ\t2"_s};
}

void TestCliViews::filteredMatches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("rows"); // after the header
    const QString m0 = u"1995/03/05   新春      \t○\tあんとん\t×\tMike Thunder\t05:03\t腕ひしぎ\t0\t0\t0\t1"_s;
    const QString m1 = u"\t○\t山田　太郎\t×\tあんとん\t2R 3:5\t判定\t0\t1\t2\t0"_s;
    // Match 1 as the first kept of its event: the event is written.
    const QString m1First = u"1995/03/05   新春      "_s + m1;
    const QString m2 = u"1996/04/06   夏の陣大阪\t△\tMike Thunder\t△\t山田　太郎\t15:00\t\t1\t2\t1\t2"_s;
    // With typed parameters the rows below can pass plain braces, an empty pair included, and have
    // them become string lists.
    const auto row = [](const char *name, const QStringList &args, const QStringList &rows) {
        QTest::newRow(name) << args << rows;
    };
    // An empty text and the word all count as no filter, as if the options were absent.
    row("empty texts filter nothing", {u"--event"_s, QString(), u"--kind"_s, u"all"_s, u"--result"_s, u"all"_s},
        {m0, m1, m2});
    row("fighter, hiragana", {u"--fighter"_s, u"やまだ"_s}, {m1First, m2});
    row("fighter, Latin name in other case", {u"--fighter"_s, u"THUNDER"_s}, {m0, m2});
    row("event, short name", {u"--event"_s, u"新春"_s}, {m0, m1});
    // 夏の陣 is the full name of event 1 and also begins its short name, 夏の陣大阪大会.
    row("event, full name", {u"--event"_s, u"夏の陣"_s}, {m2});
    row("venue", {u"--venue"_s, u"大阪"_s}, {m2});
    row("from, the day included", {u"--from"_s, u"1996-04-06"_s}, {m2});
    row("to, the day included", {u"--to"_s, u"1995-03-05"_s}, {m0, m1});
    // One day after the first event to one day before the second: both ends lie just inside the
    // gap, so no match is left and only the header is printed.
    row("between the events", {u"--from"_s, u"1995-03-06"_s, u"--to"_s, u"1996-04-05"_s}, {});
    row("technique, katakana for hiragana", {u"--technique"_s, u"ヒシギ"_s}, {m0});
    // Match 2 is missing here and from the tournaments below, since it is of neither kind.
    row("ranking", {u"--kind"_s, u"ranking"_s}, {m0});
    row("tournament", {u"--kind"_s, u"tournament"_s}, {m1First});
    row("draws", {u"--result"_s, u"draw"_s}, {m2});
    row("decided", {u"--result"_s, u"decided"_s}, {m0, m1});
    // The options narrow each other: あんとん fought matches 0 and 1, and only match 1 is a
    // tournament.
    row("fighter and kind", {u"--fighter"_s, u"あんとん"_s, u"--kind"_s, u"tournament"_s}, {m1First});
    // The names are chosen to tell the readings apart. The first alone would give matches 0 and 2,
    // both together only match 2; the expected 1 and 2 come from taro alone.
    row("the later of the same option", {u"--fighter"_s, u"thunder"_s, u"--fighter"_s, u"taro"_s}, {m1First, m2});
}

void TestCliViews::filteredMatches()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, rows);
    Db db;
    const Run r = db.cli(QStringList{u"matches"_s} + args);
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    // The header is compared in every case, so an empty list of rows demands the header and
    // nothing more.
    QCOMPARE(r.lines(), QStringList{u"大会\t\t選手A\t\t選手B\t試合時間\t決め技"_s} + rows);
}

void TestCliViews::filterUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown kind") << QStringList{u"--kind"_s, u"title"_s}
                                  << u"--kind は all か ranking か tournament です: title"_s;
    QTest::newRow("unknown result") << QStringList{u"--result"_s, u"won"_s}
                                    << u"--result は all か decided か draw です: won"_s;
    // The form is right but the day does not exist, so it may not slide on into March.
    QTest::newRow("no such day") << QStringList{u"--from"_s, u"1995-02-30"_s}
                                 << u"--from は YYYY-MM-DD の日付です: 1995-02-30"_s;
    // The slashes of the program's own output are not accepted as input.
    QTest::newRow("a day in another form")
        << QStringList{u"--to"_s, u"1995/03/05"_s} << u"--to は YYYY-MM-DD の日付です: 1995/03/05"_s;
    QTest::newRow("no value") << QStringList{u"--fighter"_s} << u"--fighter の後に値を指定してください"_s;
    QTest::newRow("unknown option") << QStringList{u"--winner"_s, u"x"_s} << u"matches の引数が違います: --winner"_s;
}

void TestCliViews::filterUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Db db;
    const Run r = db.cli(QStringList{u"matches"_s} + args);
    // A wrong argument stops the command before any output: no header on standard output, and
    // exactly one line on standard error.
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.errText(), error + u'\n');
}

void TestCliViews::fighters()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    Db db;
    const Run r = db.cli(QStringList{u"fighters"_s} + args);
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.lines(), lines);
}

void TestCliViews::events()
{
    Db db;
    // The same ten-column labels as in matches, trailing blanks included.
    QCOMPARE(db.cli({u"events"_s}).lines(), (QStringList{u"1995/03/05   新春      "_s, u"1996/04/06   夏の陣大阪"_s}));
}

void TestCliViews::emptyResultPrintsTheHeaderAlone()
{
    Db db;
    // Fighter 3 exists but never fought, which is different from a number past the end: the page
    // is printed with zeros.
    const Run r = db.cli({u"fighter"_s, u"3"_s});
    QCOMPARE(r.exit, 0);
    QVERIFY(r.lines().contains(u"通算成績\t  0 戦   0 勝   0 敗"_s));
    // Nine lines of particulars and percentages come first, as in fighter(). The header and the
    // tally remain even with no row between them.
    QCOMPARE(r.lines().mid(9), (QStringList{QString(), u"大会\t勝敗\t対戦相手\t試合時間\t決め技"_s, QString(),
                                            u"戦績\t0\t0\t0\t0\t0\t0\t0\t0\t0"_s}));
    // An empty text file imports as a table without matches.
    movrek::test::writeBytes(db.path(u"MKT.TXT"_s), "");
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    QCOMPARE(db.cli({u"matches"_s}).lines(), QStringList{u"大会\t\t選手A\t\t選手B\t試合時間\t決め技"_s});
}

void TestCliViews::lookupPastTheEnd_data()
{
    QTest::addColumn<QStringList>("args");
    // Each number equals the count of its table, 3 matches, 2 events and 4 fighters: counting from
    // 0, it is the first one past the end.
    QTest::newRow("match") << QStringList{u"match"_s, u"3"_s};
    QTest::newRow("event") << QStringList{u"event"_s, u"2"_s};
    QTest::newRow("fighter") << QStringList{u"fighter"_s, u"4"_s};
    QTest::newRow("matches with a missing fighter") << QStringList{u"matches"_s};
}

void TestCliViews::lookupPastTheEnd()
{
    QFETCH(QStringList, args);
    Db db;
    // This command takes no number, so the bad reference has to be in the data: match 3 names
    // fighter 9 as its second fighter. The import accepts it, and the error comes only when the
    // list looks the fighter up.
    if (args.front() == u"matches") {
        std::string mkt = movrek::test::readBytes(db.path(u"MKT.TXT"_s));
        mkt += "3,0,1,1,1,9,0,0,15,0,0,,1,15,0,0,0,0,\r\n";
        movrek::test::writeBytes(db.path(u"MKT.TXT"_s), mkt);
        QCOMPARE(db.cli({u"import"_s}).exit, 0);
    }
    const Run r = db.cli(args);
    QCOMPARE(r.exit, 2);
    // Three good matches stand before the bad one, yet none of them is printed: the view is
    // complete or not there at all.
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.errText().startsWith(u"ﾌｧｲﾙの末尾以降を読み込みました"_s), r.err.constData());
}

void TestCliViews::sjis()
{
    Db db;
    const Run r = db.cli({u"--sjis"_s, u"events"_s});
    // Compared as bytes, over the whole output: the option changes the encoding and keeps the same
    // LF at the line ends.
    QCOMPARE(r.out, QByteArray::fromStdString(sj(u"1995/03/05   新春      \n1996/04/06   夏の陣大阪\n")));
}

void TestCliViews::notes()
{
    Db db;
    // A note's folder is its record number padded to four digits.
    QDir().mkpath(db.path(u"Review/0012"_s));
    // The second note is written first, so that the order expected below has to come from the
    // names.
    movrek::test::writeBytes(db.path(u"Review/0012/M0012_01.TXT"_s), sj(u"二つ目\r\n"));
    // A CRLF and a lone CR in one note: read as UTF-8 each becomes one LF, while --sjis hands the
    // bytes over as they are in the file.
    movrek::test::writeBytes(db.path(u"Review/0012/M0012_00.TXT"_s), sj(u"熱戦\r\n最後は\r判定"));
    // Notes of match 12 and of event 12 share one folder, and the letter in front keeps them
    // apart.
    movrek::test::writeBytes(db.path(u"Review/0012/T0012_00.TXT"_s), sj(u"大会の記"));
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"12"_s}).lines(), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s}));
    QCOMPARE(db.cli({u"notes"_s, u"T"_s, u"12"_s}).lines(), QStringList{u"T0012_00.TXT"_s});
    // Record 13 has no folder, which means no notes and is no error.
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"13"_s}).lines(), QStringList());
    QCOMPARE(QString::fromUtf8(db.cli({u"note"_s, u"M"_s, u"12"_s, u"M0012_00.TXT"_s}).out), u"熱戦\n最後は\n判定"_s);
    QCOMPARE(db.cli({u"--sjis"_s, u"note"_s, u"M"_s, u"12"_s, u"M0012_00.TXT"_s}).out,
             QByteArray::fromStdString(sj(u"熱戦\r\n最後は\r判定")));
    // Only a note of that record is read, whatever path is asked for.
    for (const QString &name : {u"../../RKT.TXT"_s, u"T0012_00.TXT"_s, u"M0012_07.TXT"_s}) {
        const Run r = db.cli({u"note"_s, u"M"_s, u"12"_s, name});
        QCOMPARE(r.exit, 2);
        QCOMPARE(r.out, QByteArray());
    }
    QCOMPARE(db.cli({u"notes"_s, u"X"_s, u"12"_s}).exit, 2);
    // Below the range, not wholly digits, and one above the highest number, 999999999.
    for (const QString &bad : {u"-1"_s, u"12a"_s, u"1000000000"_s}) {
        const Run r = db.cli({u"notes"_s, u"M"_s, bad});
        QCOMPARE(r.exit, 2);
        QCOMPARE(r.errText(), u"番号は 0～999999999 です: "_s + bad + u'\n');
    }
    // A name with leading zeros beyond four digits is no note of record 12.
    movrek::test::writeBytes(db.path(u"Review/0012/M00012_02.TXT"_s), "x");
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"12"_s}).lines(), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s}));
    // note follows the same rule as notes: the file is there but cannot be read under this record.
    QCOMPARE(db.cli({u"note"_s, u"M"_s, u"12"_s, u"M00012_02.TXT"_s}).exit, 2);
}

void TestCliViews::notesPastRecord9999()
{
    using namespace movrek;
    Db db;
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"10000"_s}).lines(), QStringList());
    // Past four digits the number is used as it is, without padding or cutting.
    const QString folder = noteFolder(db.dir.path(), 12345);
    QCOMPARE(folder, db.path(u"Review/12345"_s));
    // The folder comes before the notes: this database has no Review folder yet for them to go
    // into.
    ensureNoteFolder(folder);
    saveNote(folder + u"/M12345_00.TXT"_s, u"一万二千三百四十五番\n"_s);
    saveNote(folder + u"/M12345_01.TXT"_s, u"二つ目"_s);
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"12345"_s}).lines(), (QStringList{u"M12345_00.TXT"_s, u"M12345_01.TXT"_s}));
    QCOMPARE(db.cli({u"notes"_s, u"T"_s, u"12345"_s}).lines(), QStringList());
    QCOMPARE(QString::fromUtf8(db.cli({u"note"_s, u"M"_s, u"12345"_s, u"M12345_00.TXT"_s}).out),
             u"一万二千三百四十五番\n"_s);

    // Renumbered two up, into the folder of its new number.
    DataPatch(db.dir.path());
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"12345"_s}).lines(), QStringList());
    QCOMPARE(db.cli({u"notes"_s, u"M"_s, u"12347"_s}).lines(), (QStringList{u"M12347_00.TXT"_s, u"M12347_01.TXT"_s}));
    // Asked for in lower case, the note is still found; its text has come through the renumbering
    // unchanged.
    QCOMPARE(QString::fromUtf8(db.cli({u"note"_s, u"M"_s, u"12347"_s, u"m12347_01.txt"_s}).out), u"二つ目"_s);
}

void TestCliViews::separatorsInFields_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown"); // the text with its tab as a blank
    QTest::newRow("matches") << QStringList{u"matches"_s} << u"判 定"_s;
    QTest::newRow("fighter") << QStringList{u"fighter"_s, u"0"_s} << u"判 定"_s;
    QTest::newRow("event") << QStringList{u"event"_s, u"0"_s} << u"判 定"_s;
    QTest::newRow("match") << QStringList{u"match"_s, u"1"_s} << u"判 定"_s;
    // The technique is followed by its wins and losses: fighter 0 lost once by it and never won by
    // it, so the two counts must still be separate fields.
    QTest::newRow("stats") << QStringList{u"stats"_s, u"0"_s} << u"判 定\t0\t1"_s;
    QTest::newRow("h2h") << QStringList{u"h2h"_s, u"2"_s, u"0"_s} << u"判 定"_s;
    QTest::newRow("records") << QStringList{u"records"_s} << u"判 定"_s;
    // Here the tab sits in the index name of fighter 1, not in a technique.
    QTest::newRow("fighters") << QStringList{u"fighters"_s} << u"まい く\t1"_s;
    QTest::newRow("a remark, shown as the match name")
        << QStringList{u"match"_s, u"1"_s} << u"試合\tトーナメント決 勝"_s;
}

void TestCliViews::separatorsInFields()
{
    // A tab inside a field (a quoted one in the text file) is one blank in
    // every tab-separated view, so that the columns stay where the header
    // says. (A CR or LF ends a line of a text file even within quotes, so
    // only a tab can reach a record this way.)
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    Db db;
    // Both files are replaced whole, with the tabs inside quotes so that they belong to the field.
    // The fourth fighter and the third match are dropped; the events stay as they were and every
    // reference still finds its record.
    movrek::test::writeBytes(db.path(u"SKT.TXT"_s),
                             sj(u"0,0,アントン,あんとん,Anton,0,1970,5,9,0,元祖\r\n"
                                u"1,0,\"Mike Thunder\",\"まい\tく\",\"Mike Thunder\",1,0,0,0,0,\r\n"
                                u"2,0,山田　太郎,やまだ,\"Taro Yamada\",0,1980,0,0,0,\r\n"));
    movrek::test::writeBytes(db.path(u"MKT.TXT"_s), sj(u"0,0,0,1,0,1,0,1,30,0,0,腕ひしぎ,0,5,3,0,0,0,\r\n"
                                                       u"1,0,0,2,2,0,1,2,0,5,3,\"判\t定\",0,0,0,2,3,5,\"決\t勝\"\r\n"));
    // The commands read the imported tables, so the new text files have no effect before this.
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    const Run r = db.cli(args);
    QCOMPARE(r.exit, 0);
    QVERIFY2(r.outText().contains(shown), qPrintable(r.outText()));
    // Finding the blank is not enough: the same technique may be printed in several places, and
    // none of them may keep its tab.
    QVERIFY(!r.outText().contains(u"判\t定"_s));
}

// Runs every slot with a QCoreApplication and no display. Slots whose names end in _data only fill
// the table for the test of the same name, which then runs once for each row.
QTEST_GUILESS_MAIN(TestCliViews)
#include "tst_cli_views.moc"
