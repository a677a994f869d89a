// movrek-cli run as scripts run it: a separate process, its exit status and the
// bytes it writes.

#include "core/version.h"
#include "tests/support/clirun.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::Run;
using movrek::test::sj;

namespace {

// The child gets no modifier here, so it keeps the environment and the working folder of the test
// itself. A test that has to change those starts its own QProcess instead, as
// folderWhenNoneIsGiven does.
Run cli(const QStringList &args)
{
    return movrek::test::runCli(args);
}

// Gives as many items as the output has lines. Splitting "a\nb\n" yields "a", "b" and an empty
// item after the last line end, which is dropped. Empty output gives an empty list, and a last
// line without an end is kept.
QStringList lines(const QByteArray &b)
{
    QStringList l = QString::fromUtf8(b).split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Counts CR LF pairs, so a last line without an end would not count. For files whose lines end in
// CR LF the result is the number of records an import should make.
int lineCount(const QString &path)
{
    return static_cast<int>(QByteArray::fromStdString(movrek::test::readBytes(path)).count("\r\n"));
}

} // namespace

// Slots that need a database build it in temporary folders of their own, so none relies on what
// another left behind and they can be run singly. The exit status they expect is 0 for success, 1
// when a text file has faulty lines, and 2 when the command could not be carried out.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void importSample();
    void importReportsTheFailingLine();
    void importWithMissingFile();
    void exportWritesFiveFiles();
    void exportRefusesToShortenTheMasterCopy();
    void check();
    void sjisOutput();
    void usage_data();
    void usage();
    void folderWhenNoneIsGiven_data();
    void folderWhenNoneIsGiven();
};

void TestCli::importSample()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    const Run r = cli({u"--data"_s, dir.path(), u"import"_s});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.errText(), QString());
    // The expected counts come from the text files themselves, so the sample may grow or shrink
    // without a change here.
    const int rk = lineCount(dir.filePath(u"RKT.TXT"_s));
    const int sk = lineCount(dir.filePath(u"SKT.TXT"_s));
    const int tk = lineCount(dir.filePath(u"TKT.TXT"_s));
    const int mk = lineCount(dir.filePath(u"MKT.TXT"_s));
    QCOMPARE(lines(r.out),
             (QStringList{u"所属管理ファイル　%1件取り込み"_s.arg(rk), u"選手管理ファイル　%1件取り込み"_s.arg(sk),
                          u"大会管理ファイル　%1件取り込み"_s.arg(tk), u"試合管理ファイル　%1件取り込み"_s.arg(mk)}));
    // Records have a fixed length and the file holds nothing else: 124 bytes for a match, 152 for
    // a fighter. A changed record layout shows up here as a wrong size.
    QCOMPARE(QFileInfo(dir.filePath(u"MK.Dat"_s)).size(), 124 * mk);
    QCOMPARE(QFileInfo(dir.filePath(u"SK.Dat"_s)).size(), 152 * sk);
}

void TestCli::importReportsTheFailingLine()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    // Columns are counted from 0, the row number, so the X in the second line stands in column 3,
    // the month. Lines in the message are counted from 1.
    movrek::test::writeBytes(dir.filePath(u"TKT.TXT"_s),
                             "0,0,1995,3,5,V,N,S\r\n1,0,1996,X,5,V,N,S\r\n2,0,1997,1,1,V,N,S\r\n");
    // Here --data follows the command, while the other imports put it first; both orders have to
    // work.
    const Run r = cli({u"import"_s, u"--data"_s, dir.path()});
    QCOMPARE(r.exit, 1);
    // The counts are printed in the order RKT, SKT, TKT, MKT, which makes index 2 the tournaments.
    // The count is 2 although the second line is the faulty one, and the file size below agrees
    // with it: 2 records of 80 bytes make 160.
    QCOMPARE(lines(r.out).at(2), u"大会管理ファイル　2件取り込み"_s);
    QCOMPARE(lines(r.err).size(), 1);
    QVERIFY2(r.errText().startsWith(u"TKT.TXT 2行目: 列3（月）の「X」は整数ではありません"_s), qPrintable(r.errText()));
    QCOMPARE(QFileInfo(dir.filePath(u"TK.Dat"_s)).size(), 160);
}

// A missing file is a harder failure than a bad line: the status is 2 rather than 1, and standard
// output stays empty even though RKT.TXT comes before the missing SKT.TXT.
void TestCli::importWithMissingFile()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    QFile::remove(dir.filePath(u"SKT.TXT"_s));
    const Run r = cli({u"--data"_s, dir.path(), u"import"_s});
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.errText().startsWith(u"ﾌｧｲﾙが見つかりません: "_s), qPrintable(r.errText()));
    QVERIFY(r.errText().contains(u"SKT.TXT"_s));
    // As at start-up, the imports after the failing one do not run.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"TK.Dat"_s)));
}

void TestCli::exportWritesFiveFiles()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    // Export reads the record files, which the copied sample lacks until an import has made them.
    QCOMPARE(cli({u"--data"_s, dir.path(), u"import"_s}).exit, 0);
    const Run r = cli({u"--data"_s, dir.path(), u"export"_s});
    QCOMPARE(r.exit, 0);
    const int mk = lineCount(dir.filePath(u"MKT.TXT"_s));
    QCOMPARE(lines(r.out).size(), 5);
    QCOMPARE(lines(r.out).at(3), u"試合管理ファイル　%1件出力"_s.arg(mk));
    QCOMPARE(lines(r.out).at(4), u"試合結果一覧ファイル%1件出力"_s.arg(mk));
    QCOMPARE(lineCount(dir.filePath(u"TARSA.TXT"_s)), mk);
    // A round trip: the lines were parsed into records and formatted again, and must come out byte
    // for byte as in the sample. A column that is lost or written differently on either way breaks
    // this.
    QCOMPARE(movrek::test::readBytes(dir.filePath(u"MKT.TXT"_s)),
             movrek::test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR "/MKT.TXT")));

    // Without record files there is nothing to export.
    QTemporaryDir empty;
    // The folder exists but is empty, so the complaint is about a file, not about the data folder.
    const Run e = cli({u"--data"_s, empty.path(), u"export"_s});
    QCOMPARE(e.exit, 2);
    QVERIFY(e.errText().startsWith(u"ﾌｧｲﾙが見つかりません: "_s));
}

void TestCli::exportRefusesToShortenTheMasterCopy()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    std::string skt = movrek::test::readBytes(dir.filePath(u"SKT.TXT"_s));
    const std::size_t third = skt.find("\r\n", skt.find("\r\n") + 2) + 2;
    // The row number itself is unreadable, so the import of this file stops with the two fighters
    // before it. The matches are still imported, which the forced export below depends on.
    skt.insert(third, "x,0,Bad,Bad,Bad,0,0,0,0,0,\r\n");
    movrek::test::writeBytes(dir.filePath(u"SKT.TXT"_s), skt);
    QCOMPARE(cli({u"--data"_s, dir.path(), u"import"_s}).exit, 1);

    // Writing SKT.TXT from the two records would lose the fighters after the bad line. The export
    // therefore has to refuse before it writes anything, and name the line to mend in the words
    // the import uses.
    const Run r = cli({u"--data"_s, dir.path(), u"export"_s});
    QCOMPARE(r.exit, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.errText().startsWith(u"SKT.TXT 3行目: 列0（行番号）の「x」は整数ではありません"_s),
             qPrintable(r.errText()));
    QCOMPARE(movrek::test::readBytes(dir.filePath(u"SKT.TXT"_s)), skt);
    QVERIFY(!QFileInfo::exists(dir.filePath(u"TARSA.TXT"_s)));

    // Forced, the matches name fighters the shortened records lack: the result
    // list could not be written, so nothing is.
    const Run forced = cli({u"--data"_s, dir.path(), u"export"_s, u"--force"_s});
    // The status is now 2: --force lifts the refusal over the faulty line, but not the need for
    // every fighter a match names. SKT.TXT has to be unchanged even so, which means the lookup
    // must come before the first file is replaced.
    QCOMPARE(forced.exit, 2);
    QVERIFY2(forced.errText().startsWith(u"MK.Dat のレコード "_s), qPrintable(forced.errText()));
    QVERIFY2(forced.errText().contains(u"は SK.Dat にありません（SK.Dat は 2 件）"_s), qPrintable(forced.errText()));
    QCOMPARE(movrek::test::readBytes(dir.filePath(u"SKT.TXT"_s)), skt);
    QVERIFY(!QFileInfo::exists(dir.filePath(u"TARSA.TXT"_s)));
}

void TestCli::check()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    const Run clean = cli({u"--data"_s, dir.path(), u"check"_s});
    QCOMPARE(clean.exit, 0);
    QCOMPARE(lines(clean.out).size(), 4);
    QVERIFY(lines(clean.out).at(0).startsWith(u"RKT.TXT: "_s));

    std::string mkt = movrek::test::readBytes(dir.filePath(u"MKT.TXT"_s));
    // Two faults of different kinds. The first line has its 19 columns, the last one empty after
    // the closing comma, but names fighter 60000; the second breaks off after 4 columns.
    mkt += "9999,0,0,1,60000,0,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n9999,0,0,1\r\n";
    movrek::test::writeBytes(dir.filePath(u"MKT.TXT"_s), mkt);
    // Counted after the two lines were added, so n is the short line and n - 1 the one with the
    // unknown fighter.
    const int n = lineCount(dir.filePath(u"MKT.TXT"_s));
    const Run found = cli({u"--data"_s, dir.path(), u"check"_s});
    QCOMPARE(found.exit, 1);
    const QStringList out = lines(found.out);
    QVERIFY2(out.contains(u"MKT.TXT %1行目: 4列しかありません（19列必要です）"_s.arg(n)), qPrintable(found.outText()));
    // The fault of line n - 1 comes last, after that of line n: unknown numbers are reported
    // behind the faults in the form of the lines. The findings are the result of check and so go
    // to standard output.
    QVERIFY2(out.last().startsWith(u"MKT.TXT %1行目: 列4（選手A番号）の 60000 は SKT.TXT にありません"_s.arg(n - 1)),
             qPrintable(found.outText()));
    // check writes nothing.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"MK.Dat"_s)));

    QFile::remove(dir.filePath(u"RKT.TXT"_s));
    QCOMPARE(cli({u"--data"_s, dir.path(), u"check"_s}).exit, 2);
}

void TestCli::sjisOutput()
{
    QTemporaryDir dir;
    movrek::test::copySample(dir.path());
    const Run r = cli({u"--sjis"_s, u"--data"_s, dir.path(), u"import"_s});
    QCOMPARE(r.exit, 0);
    // Compares raw bytes, because outText() would decode them as UTF-8. The line end stays a
    // single LF in this encoding too.
    QVERIFY(r.out.startsWith(QByteArray::fromStdString(sj(u"所属管理ファイル　"))));
    QVERIFY(r.out.contains(QByteArray::fromStdString(sj(u"件取り込み\n"))));
}

void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    // A fragment that has to occur somewhere in the output, so that a row need not repeat a whole
    // help text.
    QTest::addColumn<QString>("says");
    QTest::newRow("no command") << QStringList{} << 2 << u"コマンドを指定してください"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0
                             << u"movrek-cli "_s + QString::fromLatin1(movrek::Version);
    QTest::newRow("unknown option before the command") << QStringList{u"-v"_s} << 2 << u"知らないオプションです: -v"_s;
    QTest::newRow("a switch given a value")
        << QStringList{u"export"_s, u"--force=yes"_s} << 2 << u"--force は値を取りません: --force=yes"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"使い方: movrek-cli"_s;
    QTest::newRow("command help") << QStringList{u"export"_s, u"--help"_s} << 0 << u"--force"_s;
    QTest::newRow("help command") << QStringList{u"help"_s, u"check"_s} << 0
                                  << u"使い方: movrek-cli [--data フォルダ] check"_s;
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << u"知らないコマンドです: frobnicate"_s;
    // The complaint must be about the argument, although no data folder is given: arguments are
    // checked before the command starts its work.
    QTest::newRow("stray argument") << QStringList{u"import"_s, u"extra"_s} << 2 << u"import は引数を取りません"_s;
    QTest::newRow("missing folder") << QStringList{u"--data"_s, u"/nonexistent/movrek"_s, u"check"_s} << 2
                                    << u"データフォルダがありません: /nonexistent/movrek"_s;
    QTest::newRow("--data without folder") << QStringList{u"check"_s, u"--data"_s} << 2 << u"--data の後に"_s;
    // The joined form --data=folder, placed after the command. That the message names the folder
    // shows the value was split off at the equals sign.
    QTest::newRow("--data= after the command") << QStringList{u"check"_s, u"--data=/nonexistent/movrek"_s} << 2
                                               << u"データフォルダがありません: /nonexistent/movrek"_s;
}

void TestCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, says);
    const Run r = cli(args);
    QCOMPARE(r.exit, exit);
    // The status also decides the stream: help and version belong on standard output, complaints
    // on standard error. A failure prints both, so text sent to the wrong stream can be seen.
    QVERIFY2((exit == 0 ? r.outText() : r.errText()).contains(says), qPrintable(r.outText() + r.errText()));
}

void TestCli::folderWhenNoneIsGiven_data()
{
    QTest::addColumn<bool>("databaseHere");
    QTest::addColumn<bool>("xdg");
    QTest::addColumn<bool>("userFolderMade");
    QTest::addColumn<QString>("used"); // "here", "home", "xdg", or "" when none is there
    // The user's folder is made as well, so this row shows that the current folder wins, not
    // merely that it is found.
    QTest::newRow("the current folder holds the database") << true << false << true << u"here"_s;
    QTest::newRow("else the user's folder") << false << false << true << u"home"_s;
    QTest::newRow("under XDG_DATA_HOME") << false << true << true << u"xdg"_s;
    QTest::newRow("neither") << false << false << false << QString();
}

void TestCli::folderWhenNoneIsGiven()
{
    // As after installing: the program keeps its database in the user's data
    // folder, and the tool, run from anywhere, finds it there.
    QFETCH(bool, databaseHere);
    QFETCH(bool, xdg);
    QFETCH(bool, userFolderMade);
    QFETCH(QString, used);
    QTemporaryDir home, here, xdgHome;
    // The folder the tool should fall back on: Movrek under XDG_DATA_HOME when that is set, else
    // under .local/share in HOME.
    const QString user = xdg ? xdgHome.filePath(u"Movrek"_s) : home.filePath(u".local/share/Movrek"_s);
    if (userFolderMade) {
        QVERIFY(QDir().mkpath(user));
        movrek::test::copySample(user);
        QCOMPARE(movrek::test::runCli({u"--data"_s, user, u"import"_s}).exit, 0);
    }
    if (databaseHere) {
        movrek::test::copySample(here.path());
        QCOMPARE(movrek::test::runCli({u"--data"_s, here.path(), u"import"_s}).exit, 0);
        // One fighter fewer here, so that the two folders tell different counts.
        std::string skt = movrek::test::readBytes(here.filePath(u"SKT.TXT"_s));
        // Cuts off the last line. The search starts 3 bytes before the end and so passes over the
        // final CR LF: in "a\r\nb\r\n", of 6 bytes, it starts at 3 and finds the pair at 1, and
        // the new size 3 leaves "a\r\n".
        skt.resize(skt.rfind("\r\n", skt.size() - 3) + 2);
        movrek::test::writeBytes(here.filePath(u"SKT.TXT"_s), skt);
        // Imported again, since the records of the first import still hold the full number of
        // fighters.
        QCOMPARE(movrek::test::runCli({u"--data"_s, here.path(), u"import"_s}).exit, 0);
    }
    // Started by hand because runCli sets neither environment nor working folder, and the choice
    // of folder depends on both. XDG_DATA_HOME is removed when a row does not use it; a value from
    // the tester's own session would otherwise steer the tool elsewhere.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    if (xdg)
        env.insert(u"XDG_DATA_HOME"_s, xdgHome.path());
    else
        env.remove(u"XDG_DATA_HOME"_s);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(here.path());
    p.start(QStringLiteral(MOVREK_CLI), {u"fighters"_s});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (used.isEmpty()) {
        QCOMPARE(p.exitCode(), 2);
        // The message has to name the user's folder, the last place tried, so that the reader
        // learns where a database was expected.
        QVERIFY2(err.startsWith(u"movrek-cli: データフォルダがありません: "_s + user), qPrintable(err));
        return;
    }
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    const int sample = lineCount(QStringLiteral(MOVREK_SAMPLE_DIR) + u"/SKT.TXT"_s);
    // One line of output for each fighter. The rows "home" and "xdg" expect the same number; they
    // are told apart by the folder, as only the one under test was made.
    QCOMPARE(static_cast<int>(out.count('\n')), used == u"here" ? sample - 1 : sample);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
