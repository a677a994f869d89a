// movrek-cli export-csv and export-sqlite, as a separate process, and what
// the sqlite3 command and Python's csv module make of what they write.

#include "core/base/ioerror.h"
#include "core/store/folderlock.h"
#include "core/wording/kana.h"
#include "tests/support/clirun.h"
#include "tests/support/faultshim.h"
#include "tests/support/filelimit.h"
#include "tests/support/tablereaders.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using movrek::test::Rows;
using movrek::test::Run;
using movrek::test::sj;

namespace {

// A temporary data folder with the sample in it, on which the commands run. Tests that change the
// text before the first import, or that need a folder without one, pass false.
class Folder : public movrek::test::CliFolder {
public:
    explicit Folder(bool import = true)
    {
        movrek::test::copySample(dir.path());
        if (import)
            QCOMPARE(cli({u"import"_s}).exit, 0);
    }
    // Appends a line to a text file.
    void append(const QString &file, const std::string &line) const
    {
        // The line is taken as raw bytes, so a test can add bytes that are no valid Shift-JIS. The
        // record files do not follow until the caller runs an import.
        movrek::test::writeBytes(path(file), movrek::test::readBytes(path(file)) + line + "\r\n");
    }
};

// A fighter as the result grids name them, in SQL: the index name when the
// full name begins with one of the grids' katakana.
QString gridName(const QString &f)
{
    QStringList kana;
    // Each code is a two-byte Shift-JIS character, high byte first: 0x8341 would give the bytes 83
    // 41. The view gets its length of 2 because the array has no terminating zero.
    for (const std::uint16_t code : movrek::KanaTable) {
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        kana << u"'"_s + movrek::codec::toDisplay(std::string_view(bytes, 2)) + u"'"_s;
    }
    // %1 is the alias of the fighters table in the query around it. It stands in three places, and
    // one arg call fills them all along with the list.
    return u"CASE WHEN substr(%1.name, 1, 1) IN (%2) THEN %1.index_name ELSE %1.name END"_s.arg(f, kana.join(u','));
}

// The all-matches grid from the view: its event cell (date and the short name
// in the grids' "%-10.10s" over Shift-JIS bytes, shown when the event differs
// from the row before), marks, names as the grids have them, time, technique,
// then the record numbers.
QString matchesGridSql()
{
    // The width of the next character in Shift-JIS bytes: one for ASCII and for the half-width
    // forms U+FF61 to U+FF9F (65377 to 65439), two for the rest.
    const QString width = u"(CASE WHEN unicode(substr(rest, 1, 1)) < 128"
                          u" OR unicode(substr(rest, 1, 1)) BETWEEN 65377 AND 65439 THEN 1 ELSE 2 END)"_s;
    // cut takes one character at a time from the short name while the total stays within 10 bytes;
    // the row with the most bytes is the final cut. A name of 3 bytes gets 7 blanks. One stopped
    // at 9 bytes by a two-byte character gets one blank. The event cell compares with IS, not =,
    // because lag gives NULL on the first row and the event must be shown there.
    return u"WITH RECURSIVE cut(id, rest, shown, bytes) AS ("
           u"  SELECT id, short_name, '', 0 FROM events"
           u"  UNION ALL SELECT id, substr(rest, 2), shown || substr(rest, 1, 1), bytes + %1 FROM cut"
           u"  WHERE rest <> '' AND bytes + %1 <= 10),"
           // A character the tenth byte would cut in two is left out, a
           // blank in its place.
           u" short(id, text) AS (SELECT id, shown || CASE WHEN rest = '' THEN substr('          ', 1, 10 - bytes)"
           u"  WHEN bytes < 10 THEN ' ' ELSE '' END"
           u"  FROM cut AS c WHERE bytes = (SELECT max(bytes) FROM cut WHERE id = c.id))"
           u" SELECT CASE WHEN r.event_id IS lag(r.event_id) OVER (ORDER BY r.id) THEN ''"
           u"   ELSE replace(r.date, '-', '/') || '   ' || s.text END,"
           u"  CASE r.draw WHEN 1 THEN '△' ELSE '○' END, %2,"
           u"  CASE r.draw WHEN 1 THEN '△' ELSE '×' END, %3,"
           u"  r.match_time, r.technique, r.event_id, r.id, r.winner_id, r.loser_id"
           u" FROM results AS r JOIN short AS s ON s.id = r.event_id"
           u"  JOIN fighters AS a ON a.id = r.winner_id JOIN fighters AS b ON b.id = r.loser_id"
           u" ORDER BY r.id"_s.arg(width, gridName(u"a"_s), gridName(u"b"_s));
}

// The six files of a CSV export.
const QStringList kCsvFiles{u"affiliations.csv"_s, u"datapackage.json"_s, u"events.csv"_s,
                            u"fighters.csv"_s,     u"matches.csv"_s,      u"results.csv"_s};

// Every file under a folder, hidden ones too, by its path in it; the time
// of the export in datapackage.json left out, so that two exports of the
// same records compare equal.
QMap<QString, QByteArray> filesIn(const QString &dir)
{
    static const QRegularExpression created(u"\"created\": *\"[^\"]*\""_s);
    QMap<QString, QByteArray> files;
    // Hidden files are listed so that a temporary file left behind shows up. Folders are not
    // entries themselves, so an empty one goes unseen here and the tests check for it with
    // folderEntries.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString bytes = QString::fromStdString(movrek::test::readBytes(path));
        files.insert(QDir(dir).relativeFilePath(path), bytes.replace(created, u"\"created\": \"\""_s).toUtf8());
    }
    return files;
}

using movrek::test::Fault;
using Call = movrek::test::FaultCall;

// movrek-cli under the fault library, which counts the calls on the files of
// `watched` and fails the one the fault names; the calls it counted go to
// `calls`.
Run underShim(const QStringList &args, const QString &watched, const Fault *fault, QList<Call> &calls)
{
    // The log has a folder of its own, outside the watched one, so it does not turn up among the
    // files that the tests compare.
    QTemporaryDir logDir;
    const QString log = logDir.filePath(u"calls.log"_s);
    QProcess p;
    p.setProcessEnvironment(movrek::test::faultEnvironment(QStringLiteral(MOVREK_FAULT_SHIM), watched, log, fault));
    p.start(QStringLiteral(MOVREK_CLI), args);
    p.waitForFinished(60000);
    // Read only after the process has ended, when the list of calls is complete.
    calls = movrek::test::readFaultLog(log);
    // A crash becomes -1, which matches none of the exit codes the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestCliOpenData : public QObject {
    Q_OBJECT
private slots:
    void sqliteAnswersTheMatchesGrid();
    void countsAsTheTextExport_data();
    void countsAsTheTextExport();
    void refusals_data();
    void refusals();
    void undecodableBytesAreNamed_data();
    void undecodableBytesAreNamed();
    void failingWriteLeavesNothing_data();
    void failingWriteLeavesNothing();
    void neverWritesOverTheDatabase();
    void csvNeverIntoTheDatabase_data();
    void csvNeverIntoTheDatabase();
    void sqliteReplacesOnlyItsOwn_data();
    void sqliteReplacesOnlyItsOwn();
    // Qt Test runs this slot before the others wherever it is declared. csvFaults_data and
    // csvSwapWithoutExchange depend on that, as they use the calls counted in it.
    void initTestCase();
    void csvFaults_data();
    void csvFaults();
    void csvSwapWithoutExchange();

private:
    // The data folder the fault cases export, and what a fault-free export
    // counted and wrote: over an old set, and into a folder not yet there.
    std::unique_ptr<Folder> faultData_;
    struct Counted {
        QList<Call> calls;
        QMap<QString, QByteArray> written;
    };
    // Indexed by whether an old set was there: 0 for the export into a new folder, 1 for the one
    // over an old set.
    Counted counted_[2];
    // A folder of the cases' own, holding the old set or not, and the
    // arguments of the export into it.
    static void prepareTarget(const QString &out, bool old);
    // underShim starts the program directly and not through Folder::cli, so the data folder has to
    // be named here.
    QStringList exportArgs(const QString &out) const
    {
        return {u"--data"_s, faultData_->dir.path(), u"export-csv"_s, out + u"/csv"_s};
    }
};

void TestCliOpenData::sqliteAnswersTheMatchesGrid()
{
    Folder f;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    QCOMPARE(f.cli({u"export-sqlite"_s, db}).exit, 0);
    const Run matches = f.cli({u"matches"_s});
    QCOMPARE(matches.exit, 0);
    QStringList expected = matches.lines();
    // The view prints a header line, which the query does not give.
    expected.removeFirst(); // the header
    QStringList rows;
    // The view separates its columns with tabs, so a row joined with tabs can be compared with a
    // printed line as a whole.
    for (const QStringList &r : movrek::test::sqliteRows(db, {matchesGridSql()}))
        rows << r.join(u'\t');
    // Checked apart from the comparison, so that two empty results cannot pass as equal.
    QCOMPARE(rows.size(), 400);
    QCOMPARE(rows, expected);
}

// undecodableBytesAreNamed and failingWriteLeavesNothing take their rows from here as well, so a
// row added here runs in all three tests.
void TestCliOpenData::countsAsTheTextExport_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::newRow("csv") << u"export-csv"_s << u"csv"_s;
    QTest::newRow("sqlite") << u"export-sqlite"_s << u"tarsa.sqlite"_s;
}

void TestCliOpenData::countsAsTheTextExport()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f;
    QTemporaryDir out;
    const Run r = f.cli({command, out.filePath(target)});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    // The text export is the measure: the two other exports must print the same counts in the same
    // lines.
    const Run text = f.cli({u"export"_s});
    QCOMPARE(text.exit, 0);
    QCOMPARE(r.lines(), text.lines());
    // The files read back.
    if (command == u"export-csv") {
        // 400 results and the header row.
        QCOMPARE(movrek::test::pythonCsv(out.filePath(u"csv/results.csv"_s)).size(), 401);
        QCOMPARE(movrek::test::folderEntries(out.filePath(target)),
                 (QStringList{u"affiliations.csv"_s, u"datapackage.json"_s, u"events.csv"_s, u"fighters.csv"_s,
                              u"matches.csv"_s, u"results.csv"_s}));
    } else {
        QCOMPARE(movrek::test::sqliteRows(out.filePath(target), {u"SELECT count(*) FROM results"_s}),
                 (Rows{{u"400"_s}}));
        // The format version is a row of the meta table, the application id a value SQLite keeps
        // for the database itself. Both come back as text. sqliteReplacesOnlyItsOwn shows that a
        // database with another id, 7, is not overwritten unasked.
        QCOMPARE(movrek::test::sqliteRows(out.filePath(target),
                                          {u"SELECT (SELECT value FROM meta WHERE key = 'format_version'),"
                                           u" (SELECT application_id FROM pragma_application_id)"_s}),
                 (Rows{{u"1.1"_s, u"1297502795"_s}}));
    }
}

void TestCliOpenData::refusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("message");
    // refusals() uses these values as plain numbers, 0 to 4 in this order, so a change here must
    // be made there too.
    enum { NoTarget, TwoTargets, NoImport, Busy, Dangling };
    for (const QString &c : {u"export-csv"_s, u"export-sqlite"_s}) {
        // The command goes in front of the row name, since both commands have the same five cases
        // and the names must tell them apart.
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(c + u' ' + QLatin1StringView(what)));
        };
        row("without a target") << c << int(NoTarget) << c + u" には書き出し先を一つ指定してください"_s;
        row("with two") << c << int(TwoTargets) << c + u" には書き出し先を一つ指定してください"_s;
        row("before an import") << c << int(NoImport) << u"ﾌｧｲﾙが見つかりません"_s;
        row("while an import runs") << c << int(Busy) << u"データベースは使用中です"_s;
        row("with a fighter that is not there")
            << c << int(Dangling)
            << u"MK.Dat のレコード 400: 選手B番号（列5）の 99 は SK.Dat にありません（SK.Dat は 80 件）"_s;
    }
}

void TestCliOpenData::refusals()
{
    QFETCH(QString, command);
    QFETCH(int, what);
    QFETCH(QString, message);
    // 2 is NoImport: the text files are there but the record files are not.
    Folder f(what != 2);
    if (what == 4) {
        // The import takes a fighter number that leads nowhere and exits with 0; it is the export
        // that finds it. SK.Dat has 80 fighters, so 99 is past the last one, 79.
        f.append(u"MKT.TXT"_s, "400,0,0,1,0,99,0,0,30,0,0,KO,0,5,3,0,0,0,");
        QCOMPARE(f.cli({u"import"_s}).exit, 0);
    }
    QTemporaryDir out;
    const QString target = out.filePath(u"x"_s);
    QStringList args{command};
    // No target for case 0, one for most cases, and the same one twice for case 1.
    if (what != 0)
        args << target;
    if (what == 1)
        args << target;
    // Made in every case but locked only in case 3. This test process then holds the folder as a
    // running import would, until the end of the test.
    movrek::FolderLock importing(f.dir.path());
    if (what == 3)
        QVERIFY(importing.lock(movrek::FolderLock::Exclusive));
    const Run r = f.cli(args);
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.errText().startsWith(message), qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray());
    // A refused export must leave no folder, file or temporary file at the target.
    QCOMPARE(movrek::test::folderEntries(out.path()), QStringList());
}

void TestCliOpenData::undecodableBytesAreNamed_data()
{
    countsAsTheTextExport_data();
}

void TestCliOpenData::undecodableBytesAreNamed()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f(false);
    // 82 A0 is あ, the 80 after it is no character, and neither is either FD. That makes one
    // unreadable character in the name and two in the notes, 3 in 2 columns as the last message
    // says.
    f.append(u"SKT.TXT"_s, "80,0,\x82\xA0\x80,x,x,0,0,0,0,0,\xFD\xFD");
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    QTemporaryDir out;
    const Run r = f.cli({command, out.filePath(target)});
    // 1 and not 2: the export is written and its five counts are printed, but some text was lost
    // on the way.
    QCOMPARE(r.exit, 1);
    QCOMPARE(r.lines().size(), 5);
    QCOMPARE(
        r.errText().split(u'\n', Qt::SkipEmptyParts),
        (QStringList{u"SK.Dat のレコード 80: 氏名（列2）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました"_s,
                     u"SK.Dat のレコード 80: 備考（列10）の 読めない文字 2 個を U+FFFD（\uFFFD）で書きました"_s,
                     u"Shift-JIS として読めない文字が 2 項目に 3 個あり、U+FFFD（\uFFFD）で書きました（results にも"
                     u"同じ文字列があります）。テキストファイルのその行を直して取り込み直してください。"_s}));
    // The added fighter is the last row of the CSV file and the one with id 80 in the database.
    // Both have the columns in the same order, so the name is at 2 and the notes at 10 for either.
    const QStringList last =
        command == u"export-csv"
            ? movrek::test::pythonCsv(out.filePath(u"csv/fighters.csv"_s)).last()
            : movrek::test::sqliteRows(out.filePath(target), {u"SELECT * FROM fighters WHERE id = 80"_s}).value(0);
    QCOMPARE(last.value(2), u"あ\uFFFD"_s);
    QCOMPARE(last.value(10), u"\uFFFD\uFFFD"_s);
}

void TestCliOpenData::failingWriteLeavesNothing_data()
{
    countsAsTheTextExport_data();
}

void TestCliOpenData::failingWriteLeavesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f;
    QTemporaryDir out;
    // The limit is set in the child process only, so the test can still write its own files. It is
    // lower than what the export needs, so a write fails partway.
    const Run r = f.cli({command, out.filePath(target)}, [] { movrek::test::limitFileSizeInChild(20000); });
    QCOMPARE(r.exit, 2);
    // Reaching the limit is told as a full disk.
    QVERIFY2(r.errText().startsWith(u"ﾃﾞｨｽｸがいっぱいです"_s), qPrintable(r.errText()));
    QVERIFY2(r.errText().endsWith(u"\n書き出しをやめました。何も作っていません\n"_s), qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(movrek::test::folderEntries(out.path()), QStringList());
}

void TestCliOpenData::neverWritesOverTheDatabase()
{
    Folder f;
    const std::string before = movrek::test::readBytes(f.path(u"MKT.TXT"_s));
    // The record file is named MK.Dat in the folder; mk.dat shows that the names are compared
    // without regard to case.
    for (const QString &name : {u"MKT.TXT"_s, u"mk.dat"_s, u"movrek-import.stamp"_s}) {
        const Run r = f.cli({u"export-sqlite"_s, f.path(name)});
        QCOMPARE(r.exit, 2);
        QVERIFY2(r.errText().contains(u"データベースのファイルです"_s), qPrintable(r.errText()));
    }
    QCOMPARE(movrek::test::readBytes(f.path(u"MKT.TXT"_s)), before);
    // The record files still serve a view after the refusals.
    QCOMPARE(f.cli({u"matches"_s}).exit, 0);

    // The review notes are the database's too, at any depth of the Review folder.
    QVERIFY(QDir(f.dir.path()).mkpath(u"Review/0012"_s));
    const QString note = f.path(u"Review/0012/M0012_01.TXT"_s);
    movrek::test::writeBytes(note, "note");
    // The two .sqlite names do not exist yet. They are refused for where they are, not because
    // something would be lost.
    for (const QString &name : {u"Review/0012/M0012_01.TXT"_s, u"Review/0012/new.sqlite"_s, u"Review/x.sqlite"_s}) {
        const Run r = f.cli({u"export-sqlite"_s, f.path(name)});
        QCOMPARE(r.exit, 2);
        QVERIFY2(r.errText().contains(u"データベースのファイルです"_s), qPrintable(r.errText()));
    }
    QCOMPARE(movrek::test::readBytes(note), std::string("note"));
    QCOMPARE(movrek::test::folderEntries(f.path(u"Review/0012"_s)), QStringList{u"M0012_01.TXT"_s});
}

void TestCliOpenData::csvNeverIntoTheDatabase_data()
{
    QTest::addColumn<QString>("folder");
    // An empty name stands for the data folder itself.
    QTest::newRow("the data folder") << QString();
    QTest::newRow("the Review folder") << u"Review"_s;
    QTest::newRow("a folder of notes") << u"Review/0012"_s;
    QTest::newRow("a new folder in Review") << u"Review/csv"_s;
}

void TestCliOpenData::csvNeverIntoTheDatabase()
{
    QFETCH(QString, folder);
    Folder f;
    QVERIFY(QDir(f.dir.path()).mkpath(u"Review/0012"_s));
    movrek::test::writeBytes(f.path(u"Review/0012/M0012_01.TXT"_s), "note");
    // Taken over the whole data folder, so a change to a text file, a record file or a note would
    // be found.
    const auto before = filesIn(f.dir.path());
    const QString target = folder.isEmpty() ? f.dir.path() : f.path(folder);
    const Run r = f.cli({u"export-csv"_s, target});
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.errText(), u"%1 はデータベースのフォルダです。書き出し先には別の名前を指定してください\n"_s.arg(target));
    QCOMPARE(filesIn(f.dir.path()), before);
    // filesIn lists no empty folders, so this is what shows that Review/csv was not made.
    QCOMPARE(movrek::test::folderEntries(f.path(u"Review"_s)), QStringList{u"0012"_s});
}

void TestCliOpenData::sqliteReplacesOnlyItsOwn_data()
{
    // What is at FILE before, and what the refusal calls it (empty: it is
    // replaced unasked).
    QTest::addColumn<int>("there");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("described");
    // sqliteReplacesOnlyItsOwn() switches on these values as plain numbers, 0 to 6 in this order;
    // Missing is its default case.
    enum { Missing, Empty, Ours, OtherDb, Program, Text, Dir };
    const struct {
        const char *name;
        int there;
        QString described;
    } cases[] = {
        {"nothing", Missing, {}},
        {"an empty file", Empty, {}},
        {"an earlier export", Ours, {}},
        {"another SQLite database", OtherDb, u"ほかの SQLite データベース（application_id 0x00000007）"_s},
        {"the program itself", Program, u"プログラム（実行ファイルかスクリプト）"_s},
        {"a text file", Text, u"中身が SQLite のデータベースでないファイル（8 バイト）"_s},
        {"a folder", Dir, u"フォルダ"_s},
    };
    // Each case runs with and without --force, 14 rows in all.
    for (const auto &c : cases)
        for (const bool force : {false, true})
            QTest::addRow("%s%s", c.name, force ? ", --force" : "") << c.there << force << c.described;
}

void TestCliOpenData::sqliteReplacesOnlyItsOwn()
{
    QFETCH(int, there);
    QFETCH(bool, force);
    QFETCH(QString, described);
    Folder f;
    QTemporaryDir out;
    QString target = out.filePath(u"tarsa.sqlite"_s);
    switch (there) {
    case 1: movrek::test::writeBytes(target, ""); break;
    case 2: QCOMPARE(f.cli({u"export-sqlite"_s, target}).exit, 0); break;
    // The query makes the file. Its id of 7 appears as 0x00000007 in the refusal.
    case 3: movrek::test::sqliteRows(target, {u"PRAGMA application_id = 7; CREATE TABLE t (x)"_s}); break;
    case 4:
        // A portable data folder holds the program too.
        target = f.path(u"movrek"_s);
        QVERIFY(QFile::copy(QStringLiteral(MOVREK_CLI), target));
        break;
    // Three characters of 2 bytes and CR LF make the 8 bytes named in the refusal.
    case 5: movrek::test::writeBytes(target, sj(u"見出し\r\n")); break;
    case 6: QVERIFY(QDir(out.path()).mkdir(u"tarsa.sqlite"_s)); break;
    default: break;
    }
    const bool folder = there == 6;
    const std::string before = folder ? std::string() : movrek::test::readBytes(target);
    struct stat st {};
    // 0 when nothing is there yet. The number tells later whether the file was replaced by a new
    // one or written over in place.
    const ino_t inode = ::stat(QFile::encodeName(target).constData(), &st) == 0 ? st.st_ino : 0;

    QStringList args{u"export-sqlite"_s, target};
    if (force)
        args << u"--force"_s;
    const Run r = f.cli(args);
    // Has to come before the next branch, which would otherwise take a folder with --force for a
    // file that may be replaced.
    if (folder) {
        // Not even with --force.
        QCOMPARE(r.exit, 2);
        QVERIFY2(
            r.errText().startsWith(movrek::ioErrorText(movrek::ioCodeFromErrno(EISDIR)) + u": "_s + target + u'\n'),
            qPrintable(r.errText()));
        QVERIFY(QFileInfo(target).isDir());
    } else if (described.isEmpty() || force) {
        QCOMPARE(r.exit, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(movrek::test::sqliteRows(target, {u"SELECT count(*) FROM results"_s}), (Rows{{u"400"_s}}));
        // The old file keeps its inode until the new one takes its place, so a finished
        // replacement has a different number. The same number would mean that the old file was
        // written over, and a failure halfway would have lost it.
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0 && st.st_ino != inode);
    } else {
        QCOMPARE(r.exit, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.errText(),
                 u"%1 は%2で、このプログラムが書き出した SQLite ファイルではありません。置き換えずにやめました\n"
                 u"置き換えるときは --force を付けてください\n"_s.arg(target, described));
        QCOMPARE(movrek::test::readBytes(target), before);
    }
    // Names that begin with a dot would be temporary files left beside the target, whether the
    // export was done or refused.
    QCOMPARE(movrek::test::folderEntries(QFileInfo(target).path()).filter(QRegularExpression(u"^\\."_s)),
             QStringList());
}

void TestCliOpenData::initTestCase()
{
    faultData_ = std::make_unique<Folder>();
    for (const bool old : {false, true}) {
        QTemporaryDir d;
        // The path without symbolic links, so that the watched path, the logged calls and the
        // messages name the files alike.
        const QString out = QDir(d.path()).canonicalPath();
        prepareTarget(out, old);
        Counted &c = counted_[old];
        // No fault is given, so this run only counts. Its calls become the rows of csvFaults, and
        // its files the set that a completed swap must leave.
        const Run r = underShim(exportArgs(out), out, nullptr, c.calls);
        QVERIFY2(r.exit == 0, r.err.constData());
        c.written = filesIn(out + u"/csv"_s);
        // keys() comes sorted, so kCsvFiles has to be in sorted order too.
        QCOMPARE(c.written.keys(), kCsvFiles);
        // With no calls counted, csvFaults would have no rows from this half and its cases would
        // be missing unnoticed.
        QVERIFY(!c.calls.isEmpty());
    }
}

void TestCliOpenData::prepareTarget(const QString &out, bool old)
{
    if (!old)
        return;
    QVERIFY(QDir(out).mkdir(u"csv"_s));
    // Each file holds "old" and its own name, which no new export writes, so filesIn can tell the
    // old set from the new.
    for (const QString &name : kCsvFiles)
        movrek::test::writeBytes(out + u"/csv/"_s + name, "old " + name.toStdString());
}

void TestCliOpenData::csvFaults_data()
{
    // Each call that the export makes on the files beside and in the
    // target fails in turn: the making of each file, each write, sync,
    // close and rename, and those of the folders.
    QTest::addColumn<bool>("old");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("at");
    // The name goes to the fault library, the number is for the message that csvFaults expects.
    QTest::addColumn<QString>("errnoName");
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<bool>("shortWrite");
    const struct {
        const char *name;
        int value;
    } errnos[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}};
    for (const bool old : {true, false}) {
        // A kind and a number together name one call. This works because the export makes the same
        // calls each time on the same data, up to the one that fails.
        for (const Call &call : counted_[old].calls) {
            for (const auto &e : errnos) {
                // A disk that fills up can take part of a write before it fails, so ENOSPC on a
                // write is tried that way. EIO fails the call outright.
                const bool shortWrite = e.value == ENOSPC && call.kind == u"write";
                // A rename is named by where it leads, since the source can have a temporary name.
                QTest::addRow("%s: %s#%d %s %s%s", old ? "over an old set" : "into a new folder", qPrintable(call.kind),
                              call.n, qPrintable(QFileInfo(call.kind == u"rename" ? call.to : call.path).fileName()),
                              e.name, shortWrite ? " after a short write" : "")
                    << old << call.kind << call.n << QString::fromLatin1(e.name) << e.value << shortWrite;
            }
        }
    }
}

void TestCliOpenData::csvFaults()
{
    QFETCH(bool, old);
    QFETCH(QString, kind);
    QFETCH(int, at);
    QFETCH(QString, errnoName);
    QFETCH(int, errnoValue);
    QFETCH(bool, shortWrite);
    QTemporaryDir d;
    const QString out = QDir(d.path()).canonicalPath();
    prepareTarget(out, old);
    const auto before = filesIn(out);
    const Fault fault{kind, at, errnoName, shortWrite};
    QList<Call> calls;
    const Run r = underShim(exportArgs(out), out, &fault, calls);
    // Makes sure the fault took effect. If the export made its calls in another order, the case
    // would otherwise test nothing.
    QVERIFY2(std::any_of(calls.begin(), calls.end(),
                         [&](const Call &c) {
                             return c.kind == kind && c.n == at
                                    && (shortWrite ? c.outcome == u"short" : c.outcome.startsWith(u"inject:"));
                         }),
             "the call to fail was not made");

    // The failure is told, on the file as the user knows it.
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    const QStringList told = r.errText().split(u'\n', Qt::SkipEmptyParts);
    // One line for the failure and one for the state in which the target was left.
    QCOMPARE(told.size(), 2);
    const QString prefix = movrek::ioErrorText(movrek::ioCodeFromErrno(errnoValue)) + u": "_s;
    // The export works in a folder named .csv. and more, which means nothing to the user; the
    // message has to give the path under csv.
    QVERIFY2(told[0].startsWith(prefix + out + u"/csv"_s) && !told[0].contains(u"/.csv."_s), qPrintable(told[0]));

    // The old set whole, or the new one; nothing beside it.
    const auto after = filesIn(out);
    // Where there was no old set, csv may exist only if the new set has arrived in it.
    QCOMPARE(movrek::test::folderEntries(out), old || !after.isEmpty() ? QStringList{u"csv"_s} : QStringList());
    // Equal means that the failure came before the swap, and the message depends on whether there
    // was an old set to keep. Otherwise the new set is already in place and must be complete; only
    // its safe arrival on the disk is in doubt, and the exit code is still 2.
    if (after == before) {
        QCOMPARE(told[1], old ? u"書き出しをやめました。前のファイルはそのままです"_s
                              : u"書き出しをやめました。何も作っていません"_s);
    } else {
        QCOMPARE(filesIn(out + u"/csv"_s), counted_[old].written);
        QCOMPARE(told[1], u"新しいファイルに置き換えましたが、ディスクに書き込めたかを確かめられませんでした"_s);
    }
}

void TestCliOpenData::csvSwapWithoutExchange()
{
    // A file system without RENAME_EXCHANGE: the old folder goes aside, the
    // new one takes its place, the old one is removed.
    const QList<Call> &counted = counted_[true].calls;
    QTemporaryDir d;
    const QString out = QDir(d.path()).canonicalPath();
    // The exchange is the last rename the export makes, the one onto the target.
    int last = 0;
    // The calls are in the order they were made, so the last rename seen gives the number.
    for (const Call &c : counted)
        if (c.kind == u"rename")
            last = c.n;
    prepareTarget(out, true);
    // By number: the library knows EINVAL by no name.
    const Fault fault{u"rename"_s, last, QString::number(EINVAL), false};
    QList<Call> calls;
    const Run r = underShim(exportArgs(out), out, &fault, calls);
    // EINVAL on the exchange leads to the other way of swapping, and the export succeeds. In
    // csvFaults the same call fails with ENOSPC or EIO, and the export ends with 2.
    QVERIFY2(r.exit == 0, r.err.constData());
    QCOMPARE(filesIn(out + u"/csv"_s), counted_[true].written);
    QCOMPARE(movrek::test::folderEntries(out), QStringList{u"csv"_s});
    QStringList renames;
    // Only the renames from the exchange on. The outcome is cut at its colon and the names to five
    // characters, because the temporary names go on after ".csv." with a part that is not fixed.
    for (const Call &c : calls)
        if (c.kind == u"rename" && c.n >= last)
            renames << c.outcome.section(u':', 0, 0) + u' ' + QFileInfo(c.path).fileName().left(5) + u" -> "_s
                           + QFileInfo(c.to).fileName().left(5);
    // The exchange that failed, then the old folder moved aside, then the new one moved in. In
    // this order the old set is still there under another name if the last rename fails.
    QCOMPARE(renames, (QStringList{u"inject .csv. -> csv"_s, u"ok csv -> .csv."_s, u"ok .csv. -> csv"_s}));
}

QTEST_GUILESS_MAIN(TestCliOpenData)
#include "tst_cli_opendata.moc"
