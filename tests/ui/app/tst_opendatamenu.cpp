// The main window's ファイル → CSV ファイル出力 and SQLite ファイル出力.

#include "kit/filedialogs.h"
#include "kit/messages.h"
#include "registry.h"
#include "tablereaders.h"
#include "testutil.h"

#include <QAction>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

using Program = test::SampleProgram;

// Runs the two export commands of the main window from the menu action to the finished output. A
// test starts a sample program, queues the path the file dialog will answer with, triggers the
// action, then checks the recorded messages and reads the output back. Kind picks the action, the
// target and the reader together, so one test body serves both formats through the rows of
// kinds(). The answer must be queued before trigger(), and the messages taken after it.
enum class Kind { Csv, Sqlite };

QAction *item(Program &p, Kind k)
{
    return k == Kind::Csv ? p.main().mnCsv : p.main().mnSqlite;
}

// What each writes, and how many results rows a reader finds in it.
QString targetIn(const QTemporaryDir &out, Kind k)
{
    // The CSV target names a folder and the SQLite one a file. The tests pass a fresh temporary
    // folder, so neither target exists when the command starts.
    return out.filePath(k == Kind::Csv ? u"csv"_s : u"tarsa.sqlite"_s);
}

// The CSV list counts the header line too, so 401 lines read mean 400 results. The SQLite count is
// a single value in the first row, and value() yields a default, hence 0, if there is no row.
qsizetype resultsRead(const QString &target, Kind k)
{
    if (k == Kind::Csv)
        return test::pythonCsv(target + u"/results.csv"_s).size() - 1;
    return test::sqliteRows(target, {u"SELECT count(*) FROM results"_s}).value(0).value(0).toInt();
}

// Compared character by character, so the full-width spaces matter, as does the last line, which
// has neither a space before its number nor a line end.
const QString kCountLines = u"所属管理ファイル　10件出力\n選手管理ファイル　80件出力\n大会管理ファイル　40件出力\n"
                            u"試合管理ファイル　400件出力\n試合結果一覧ファイル400件出力"_s;

} // namespace

// Has to stand at global scope, because the macro specialises a Qt template; that is why the
// unnamed namespace is closed and opened again around it.
Q_DECLARE_METATYPE(Kind)

namespace {

// The two commands, with the caption of the dialog each asks in.
void kinds()
{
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
        // The result is dropped on purpose: some tests never take the captions they cause, and a
        // leftover would spoil the exact list comparison in a later one.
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
    QCOMPARE(files::takeAsked(), QStringList{caption});
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    QCOMPARE(shown[0].text, kCountLines);
    QCOMPARE(resultsRead(targetIn(out, kind), kind), 400);
}

void TestOpenDataMenu::cancelledWritesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    Program p;
    p.start();
    // Listed after start(), so files that starting the program makes are not blamed on the
    // command.
    const QStringList before = QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // No answer is queued here, which stands for a cancelled dialog; its caption is recorded all
    // the same.
    item(p, kind)->trigger();
    QCOMPARE(files::takeAsked(), QStringList{caption});
    QCOMPARE(msg::takeRecords().size(), 0);
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestOpenDataMenu::undecodableBytesAreTold()
{
    QFETCH(Kind, kind);
    Program p;
    // Added before start(), so that the program loads it. Fields count from 0, so the bad byte is
    // in column 2, as the message below says. The comma after \x80 also ends the hex escape, which
    // would otherwise swallow following hex digits.
    test::writeBytes(p.path(u"SKT.TXT"_s), test::readBytes(p.path(u"SKT.TXT"_s)) + "80,0,\x80,x,x,0,0,0,0,0,\r\n");
    p.start();
    QTemporaryDir out;
    files::queueAnswer(targetIn(out, kind));
    item(p, kind)->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    // Record 80 follows records 0 to 79, so only the fighter count changes, from 80 to 81. The
    // export still succeeds and is reported as Info.
    QVERIFY2(shown[0].text.startsWith(QString(kCountLines).replace(u"選手管理ファイル　80件"_s, u"選手管理ファイル　81件"_s)
                                      + u"\n\nSK.Dat のレコード 80: 氏名（列2）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました\n"_s),
             qPrintable(shown[0].text));
    QCOMPARE(resultsRead(targetIn(out, kind), kind), 400);
}

void TestOpenDataMenu::missingRecordIsAnError()
{
    QFETCH(Kind, kind);
    Program p;
    // Column 2 holds 45, while the 40 tournaments are numbered 0 to 39, so the new match points at
    // a record that does not exist.
    test::writeBytes(p.path(u"MKT.TXT"_s),
                     test::readBytes(p.path(u"MKT.TXT"_s)) + "400,0,45,1,0,1,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n");
    p.start();
    QTemporaryDir out;
    files::queueAnswer(targetIn(out, kind));
    item(p, kind)->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.startsWith(u"MK.Dat のレコード 400: 大会番号（列2）の 45 は TK.Dat にありません（TK.Dat は 40 件）\n"_s),
             qPrintable(shown[0].text));
    // Hidden entries are listed too, so a partly written or temporary file left after the error
    // would be noticed.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestOpenDataMenu::neverWritesOverTheDatabase()
{
    Program p;
    p.start();
    const std::string before = test::readBytes(p.path(u"SKT.TXT"_s));
    // The answer is one of the program's own text files. The refusal must come before anything is
    // written, which the byte comparison at the end proves.
    files::queueAnswer(p.path(u"SKT.TXT"_s));
    p.main().mnSqlite->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.contains(u"データベースのファイルです"_s), qPrintable(shown[0].text));
    QCOMPARE(test::readBytes(p.path(u"SKT.TXT"_s)), before);
}

QTEST_MAIN(TestOpenDataMenu)
#include "tst_opendatamenu.moc"
