// The main window's ファイル → CSV ファイル出力 and SQLite ファイル出力.

#include "tests/support/filelimit.h"
#include "tests/support/registry.h"
#include "tests/support/tablereaders.h"
#include "tests/support/testutil.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/messages.h"

#include <QAction>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

using Program = test::SampleProgram;

// Runs the CSV and SQLite export commands of a started main window against a sample database and
// checks both what the user is told and what lands on disk. A test prepares the data files, starts
// the program, queues the answers for the dialogs and only then triggers the action. The messages
// are taken straight after trigger(), so the tests rely on the export having ended by the time it
// returns. Kind picks the action, the target and the reader, which lets one test body serve both
// formats.
enum class Kind { Csv, Sqlite };

QAction *item(Program &p, Kind k)
{
    return k == Kind::Csv ? p.main().mnCsv : p.main().mnSqlite;
}

// What each writes, and how many results rows a reader finds in it.
QString targetIn(const QTemporaryDir &out, Kind k)
{
    // CSV goes to a folder of files, SQLite to a single file. Neither exists in a fresh temporary
    // folder, so a first export has to create its own target.
    return out.filePath(k == Kind::Csv ? u"csv"_s : u"tarsa.sqlite"_s);
}

qsizetype resultsRead(const QString &target, Kind k)
{
    // The header row is not a result: 401 rows read give 400.
    if (k == Kind::Csv)
        return test::pythonCsv(target + u"/results.csv"_s).size() - 1;
    // value() yields a default for a missing row or column, so an empty answer counts as 0 and
    // fails the comparison instead of indexing out of range.
    return test::sqliteRows(target, {u"SELECT count(*) FROM results"_s}).value(0).value(0).toInt();
}

// The first line of the message: what was written, and where.
QString writtenLine(const QString &target, Kind k)
{
    return k == Kind::Csv ? u"CSV ファイル（5つの表と datapackage.json）を次のフォルダに書き出しました:\n"_s + target
                          : u"SQLite ファイルを書き出しました:\n"_s + target;
}

// Compared character for character, so the wide spaces matter: the last name is longer and has
// none before its count. The numbers are the record counts of the unchanged sample; a test that
// adds a record must adjust its line.
const QString kCountLines = u"所属管理ファイル　10件出力\n選手管理ファイル　80件出力\n大会管理ファイル　40件出力\n"
                            u"試合管理ファイル　400件出力\n試合結果一覧ファイル400件出力"_s;

} // namespace

// The macro specializes a Qt template and must stand at global scope, which is why the unnamed
// namespace is closed here and opened again below. It comes before kinds(), which stores Kind in a
// test column.
Q_DECLARE_METATYPE(Kind)

namespace {

// The two commands, with the caption of the dialog each asks in.
void kinds()
{
    // QFETCH looks columns up by variable name and type, so these names must match the variables
    // in the tests that share the rows.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("csv") << Kind::Csv << u"CSV ファイルを書き出すフォルダ"_s;
    QTest::newRow("sqlite") << Kind::Sqlite << u"SQLite ファイルの書き出し先"_s;
}

} // namespace

class TestOpenDataMenu : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        msg::setTestMode(true);
        // Drops captions left by an earlier test. Several tests never take theirs, and those would
        // otherwise turn up in the next comparison.
        files::takeAsked();
    }
    void writesAndTellsTheCounts_data() { kinds(); }
    void writesAndTellsTheCounts();
    void cancelledWritesNothing_data() { kinds(); }
    void cancelledWritesNothing();
    void undecodableBytesAreTold_data() { kinds(); }
    void undecodableBytesAreTold();
    void missingRecordIsAnError_data() { kinds(); }
    void missingRecordIsAnError();
    void neverWritesOverTheDatabase();
    void sqliteAsksBeforeReplacingAnotherFile_data();
    void sqliteAsksBeforeReplacingAnotherFile();
    void sqliteReplacesAnEarlierExportUnasked();
    void csvFailureSaysWhatIsKept();
    void csvRefusals_data();
    void csvRefusals();
};

void TestOpenDataMenu::writesAndTellsTheCounts()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    Program p;
    p.start();
    QTemporaryDir out;
    files::queueAnswer(targetIn(out, kind));
    item(p, kind)->trigger();
    // The list has to match as a whole, so a second file dialog would fail this as well as a wrong
    // caption.
    QCOMPARE(files::takeAsked(), QStringList{caption});
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    QCOMPARE(shown[0].text, writtenLine(targetIn(out, kind), kind) + u"\n\n"_s + kCountLines);
    QCOMPARE(resultsRead(targetIn(out, kind), kind), 400);
}

void TestOpenDataMenu::cancelledWritesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    Program p;
    p.start();
    // Taken after start(), since starting the program can itself create files in this folder.
    // Hidden entries are listed too, so a leftover temporary file would show.
    const QStringList before = QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // No answer was queued, which stands for cancelling the dialog. The caption checked next
    // proves that the dialog was reached at all.
    item(p, kind)->trigger();
    QCOMPARE(files::takeAsked(), QStringList{caption});
    QCOMPARE(msg::takeRecords().size(), 0);
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestOpenDataMenu::undecodableBytesAreTold()
{
    QFETCH(Kind, kind);
    Program p;
    // Added before start(), so that the program loads it. The sample's 80 players are records 0 to
    // 79, so this one is record 80 and the count becomes 81. The lone byte \x80 is in the third
    // field, which the message calls column 2 because columns count from 0.
    test::writeBytes(p.path(u"SKT.TXT"_s), test::readBytes(p.path(u"SKT.TXT"_s)) + "80,0,\x80,x,x,0,0,0,0,0,\r\n");
    p.start();
    QTemporaryDir out;
    files::queueAnswer(targetIn(out, kind));
    item(p, kind)->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    // An unreadable character is a remark on a successful export, not an error. The count lines
    // are copied first because replace() changes the string it is called on.
    QVERIFY2(shown[0].text.startsWith(
                 writtenLine(targetIn(out, kind), kind) + u"\n\n"_s
                 + QString(kCountLines).replace(u"選手管理ファイル　80件"_s, u"選手管理ファイル　81件"_s)
                 + u"\n\nSK.Dat のレコード 80: 氏名（列2）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました\n"_s),
             qPrintable(shown[0].text));
    QCOMPARE(resultsRead(targetIn(out, kind), kind), 400);
}

void TestOpenDataMenu::missingRecordIsAnError()
{
    QFETCH(Kind, kind);
    Program p;
    // The new match, record 400, names tournament 45 in column 2, while the 40 tournaments end at
    // 39.
    test::writeBytes(p.path(u"MKT.TXT"_s),
                     test::readBytes(p.path(u"MKT.TXT"_s)) + "400,0,45,1,0,1,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n");
    p.start();
    QTemporaryDir out;
    files::queueAnswer(targetIn(out, kind));
    item(p, kind)->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.startsWith(
                 u"MK.Dat のレコード 400: 大会番号（列2）の 45 は TK.Dat にありません（TK.Dat は 40 件）\n"_s),
             qPrintable(shown[0].text));
    // A refused export leaves nothing behind, neither an empty csv folder nor a partly written or
    // hidden file.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestOpenDataMenu::neverWritesOverTheDatabase()
{
    Program p;
    p.start();
    const std::string before = test::readBytes(p.path(u"SKT.TXT"_s));
    // The chosen target is one of the program's own data files. It must be refused outright, with
    // a single error and no offer to replace it.
    files::queueAnswer(p.path(u"SKT.TXT"_s));
    p.main().mnSqlite->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.contains(u"データベースのファイルです"_s), qPrintable(shown[0].text));
    QCOMPARE(test::readBytes(p.path(u"SKT.TXT"_s)), before);
}

void TestOpenDataMenu::sqliteAsksBeforeReplacingAnotherFile_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestOpenDataMenu::sqliteAsksBeforeReplacingAnotherFile()
{
    // The file dialog asked whether to replace it; a file that is not an
    // export of ours is named and asked about once more, No first.
    QFETCH(bool, yes);
    Program p;
    p.start();
    QTemporaryDir out;
    const QString file = out.filePath(u"tarsa.sqlite"_s);
    // These are the 14 bytes that the question reports as the file's size.
    test::writeBytes(file, "not a database");
    files::queueAnswer(file);
    msg::queueAnswer(yes);
    p.main().mnSqlite->trigger();
    const auto shown = msg::takeRecords();
    // Checked before shown[0] is read, as indexing an empty list is invalid.
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown[0].kind, msg::Record::Question);
    QCOMPARE(shown[0].text,
             u"%1 は中身が SQLite のデータベースでないファイル（14 バイト）で、このプログラムが書き出した"
             u" SQLite ファイルではありません。\n置き換えると今の中身はなくなります。置き換えますか？"_s.arg(file));
    // With No as the default, confirming the box without choosing keeps the file.
    QCOMPARE(shown[0].defaultYes, false);
    if (yes) {
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, writtenLine(file, Kind::Sqlite) + u"\n\n"_s + kCountLines);
        QCOMPARE(resultsRead(file, Kind::Sqlite), 400);
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(test::readBytes(file), std::string("not a database"));
    }
    // On either answer the target is the only entry, so no temporary or backup file stays beside
    // it.
    QCOMPARE(test::folderEntries(out.path()), QStringList{u"tarsa.sqlite"_s});
}

void TestOpenDataMenu::sqliteReplacesAnEarlierExportUnasked()
{
    Program p;
    p.start();
    QTemporaryDir out;
    const QString file = out.filePath(u"tarsa.sqlite"_s);
    // The first pass creates the file and the second finds it there. Each must give one Info
    // message, so a question on the second pass would fail the size check.
    for (int i = 0; i < 2; ++i) {
        files::queueAnswer(file);
        p.main().mnSqlite->trigger();
        const auto shown = msg::takeRecords();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, msg::Record::Info);
        QCOMPARE(resultsRead(file, Kind::Sqlite), 400);
    }
}

void TestOpenDataMenu::csvFailureSaysWhatIsKept()
{
    // The disk fills up: the box names the file and says that the old ones
    // are as they were.
    Program p;
    p.start();
    QTemporaryDir out;
    const QString dir = out.filePath(u"csv"_s);
    files::queueAnswer(dir);
    p.main().mnCsv->trigger();
    QCOMPARE(msg::takeRecords().size(), 1);
    // Old files that no export of these records would write.
    const QStringList names = test::folderEntries(dir);
    // Five tables and datapackage.json. This first export is there to learn the real file names.
    QCOMPARE(names.size(), 6);
    std::vector<std::string> before;
    for (const QString &name : names) {
        before.push_back("old " + name.toStdString());
        test::writeBytes(dir + u'/' + name, before.back());
    }
    files::queueAnswer(dir);
    {
        // The limit lasts only for this block, so it is gone before the files are read back and
        // compared.
        test::FileSizeLimit full(20000);
        p.main().mnCsv->trigger();
    }
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    const QStringList lines = shown[0].text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(u"ﾃﾞｨｽｸがいっぱいです: "_s + dir + u'/'), qPrintable(lines[0]));
    // The text after the first ": " is a path. Its file name must be one of the six, so the user
    // sees the final name and not that of a temporary file.
    QVERIFY2(names.contains(QFileInfo(lines[0].section(u": "_s, 1)).fileName()), qPrintable(lines[0]));
    QCOMPARE(lines[1], u"書き出しをやめました。前のファイルはそのままです."_s);
    QCOMPARE(test::folderEntries(dir), names);
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(test::readBytes(dir + u'/' + names[i]), before[static_cast<std::size_t>(i)]);
    QCOMPARE(test::folderEntries(out.path()), QStringList{u"csv"_s});
}

void TestOpenDataMenu::csvRefusals_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("says");
    QTest::newRow("the data folder") << QString() << u"%1 はデータベースのフォルダです。"_s;
    QTest::newRow("the Review folder") << u"Review"_s << u"%1 はデータベースのフォルダです。"_s;
    // papers also lies inside the data folder, yet it is refused for its letter: being under that
    // folder does not by itself make it a database folder.
    QTest::newRow("a folder with a file of the user's")
        << u"papers"_s << u"%1 には書き出すファイルのほかに letter.txt があります。"_s;
}

void TestOpenDataMenu::csvRefusals()
{
    QFETCH(QString, folder);
    QFETCH(QString, says);
    Program p;
    QVERIFY(QDir(p.dir.path()).mkpath(u"papers"_s));
    test::writeBytes(p.path(u"papers/letter.txt"_s), "the user's");
    p.start();
    const QStringList before = test::folderEntries(p.dir.path());
    // An empty column means the data folder itself; other values are taken relative to it.
    const QString dir = folder.isEmpty() ? p.dir.path() : p.path(folder);
    files::queueAnswer(dir);
    p.main().mnCsv->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.startsWith(says.arg(dir)), qPrintable(shown[0].text));
    QCOMPARE(test::folderEntries(p.dir.path()), before);
    QCOMPARE(test::folderEntries(p.path(u"papers"_s)), QStringList{u"letter.txt"_s});
}

QTEST_MAIN(TestOpenDataMenu)
#include "tst_opendatamenu.moc"
