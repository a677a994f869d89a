// movrek-cli export-site as a separate process: what it says, its exit codes,
// what it refuses, and a full disk.

#include "tests/support/clirun.h"
#include "tests/support/filelimit.h"
#include "tests/support/testutil.h"
#include "tools/generator.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using movrek::test::Run;

namespace {

// The sample database, copied and imported afresh for each test. The expected numbers below, such
// as 140 files and fighter pages up to 79, depend on the sample's size.
class Folder : public movrek::test::CliFolder {
public:
    Folder()
    {
        movrek::test::copySample(dir.path());
        QCOMPARE(cli({u"import"_s}).exit, 0);
    }
};

// A picture of a folder as relative path and content. Two pictures are equal only when the same
// files hold the same bytes, and that is how the tests show that a site was left alone. A folder
// that does not exist gives an empty map.
QMap<QString, QByteArray> filesIn(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden files count too, so a temporary file with a leading dot would show up as a
    // difference. Empty folders do not appear.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Relative paths as keys keep the map independent of where the temporary folder lies.
        files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

// What the program prints before its line about the site: 10 affiliations, 80 fighters, 40 events
// and 400 matches. Tests cut this text off by its length to reach the line that follows.
const QString kCounts = u"所属管理ファイル　10件出力\n選手管理ファイル　80件出力\n大会管理ファイル　40件出力\n"
                        u"試合管理ファイル　400件出力\n試合結果一覧ファイル400件出力\n"_s;

} // namespace

class TestCliSite : public QObject {
    Q_OBJECT
private slots:
    void buildsAndRebuilds();
    void titleAndNotes();
    void refusals_data();
    void refusals();
    void unreadableTextExitsOne();
    void fullDiskKeepsTheOldSite();
    void killedBuildKeepsTheOldSite();
};

void TestCliSite::buildsAndRebuilds()
{
    Folder f;
    QTemporaryDir out;
    const QString site = out.filePath(u"site"_s);
    const Run first = f.cli({u"export-site"_s, site});
    QCOMPARE(first.errText(), QString());
    QCOMPARE(first.exit, 0);
    // The size in MiB may vary, so it is only matched in form. The three groups are files written,
    // files found the same and files removed.
    const QRegularExpression line(
        u"^サイトのファイル 140 個（[0-9.]+ MiB）: 書いた (\\d+)・前と同じ (\\d+)・消した (\\d+)\n$"_s);
    QVERIFY(first.outText().startsWith(kCounts));
    QRegularExpressionMatch m = line.match(first.outText().mid(kCounts.size()));
    QVERIFY2(m.hasMatch(), qPrintable(first.outText()));
    // The folder did not exist before, so every one of the 140 files is written.
    QCOMPARE(m.captured(1), u"140"_s);
    const QMap<QString, QByteArray> built = filesIn(site);
    // Records count from 0: 79 and 39 are the last of 80 fighters and 40 events.
    QVERIFY(built.contains(u"index.html"_s) && built.contains(u"fighters/79.html"_s)
            && built.contains(u"events/39.html"_s));

    // With the database unchanged, a second run writes none, finds all 140 the same and removes
    // none, and the bytes on disk agree with that.
    const Run again = f.cli({u"export-site"_s, site});
    QCOMPARE(again.exit, 0);
    m = line.match(again.outText().mid(kCounts.size()));
    QVERIFY2(m.hasMatch(), qPrintable(again.outText()));
    QCOMPARE(m.captured(1), u"0"_s);
    QCOMPARE(m.captured(2), u"140"_s);
    QCOMPARE(m.captured(3), u"0"_s);
    QCOMPARE(filesIn(site), built);
}

void TestCliSite::titleAndNotes()
{
    Folder f;
    QVERIFY(QDir().mkpath(f.path(u"Review/0003"_s)));
    // A note of match 3, in Shift-JIS, placed where the program looks for the notes of record 3.
    // It must be there before the first export, which is to leave it out.
    movrek::test::writeBytes(f.path(u"Review/0003/M0003_00.TXT"_s), movrek::test::sj(u"白熱の一戦"));
    QTemporaryDir out;
    // The target here is the temporary folder itself: a folder that exists but is empty is
    // accepted. The angle brackets in the title must arrive as entities in both the title and the
    // heading.
    QCOMPARE(f.cli({u"export-site"_s, out.path(), u"--title"_s, u"タルサ <公式> 記録"_s}).exit, 0);
    QFile front(out.filePath(u"index.html"_s));
    QVERIFY(front.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(front.readAll());
    QVERIFY(page.contains(u"<title>タルサ &lt;公式&gt; 記録</title>"_s));
    QVERIFY(page.contains(u"<h1>タルサ &lt;公式&gt; 記録</h1>"_s));
    // Finds the event page that holds match 3 by its anchor and reads the site again on each call,
    // so one lambda serves before and after the second export. If no page has the anchor it
    // returns an empty string, which the check after --notes cannot pass.
    const auto eventOfMatch3 = [&] {
        // Called on a temporary, asKeyValueRange takes the map over, so that it lives as long as
        // the loop.
        for (const auto &[path, bytes] : filesIn(out.path()).asKeyValueRange())
            if (path.startsWith(u"events/"_s) && bytes.contains("id=\"m3\""))
                return QString::fromUtf8(bytes);
        return QString();
    };
    // Notes stay out of the site unless --notes asks for them.
    QVERIFY(!eventOfMatch3().contains(u"白熱の一戦"_s));
    QCOMPARE(f.cli({u"export-site"_s, out.path(), u"--notes"_s}).exit, 0);
    QVERIFY(eventOfMatch3().contains(u"白熱の一戦"_s));
    // The form with an equals sign gives the option an empty value, which is refused like a
    // missing name.
    QCOMPARE(f.cli({u"export-site"_s, out.path(), u"--title="_s}).errText(),
             u"--title にサイトの名前を指定してください\n"_s);
}

void TestCliSite::refusals_data()
{
    // Names the kind of target that refusals() sets up; the message is a part of the expected
    // error text.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder with other files")
        << u"other"_s << u"は export-site が書き出したサイトのフォルダではありません"_s;
    QTest::newRow("the data folder") << u"data"_s << u"はデータベースのフォルダです"_s;
    QTest::newRow("a file") << u"file"_s << u"ﾌｫﾙﾀﾞの場所にﾌｧｲﾙがあります"_s;
}

void TestCliSite::refusals()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    Folder f;
    QTemporaryDir out;
    QString target = out.filePath(u"mine"_s);
    if (what == u"other") {
        QDir().mkdir(target);
        movrek::test::writeBytes(target + u"/notes.txt"_s, "mine");
    } else if (what == u"data") {
        // The folder that --data names is itself the target, and writing a site there would mix
        // pages with the database.
        target = f.dir.path();
    } else {
        movrek::test::writeBytes(target, "a file");
    }
    const QMap<QString, QByteArray> before = filesIn(out.path());
    const Run r = f.cli({u"export-site"_s, target});
    // Exit code 2 with nothing on standard output: the refusal comes before even the counts are
    // printed.
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    // Looked for anywhere in the text, as two of the messages continue a sentence that opens
    // before them.
    QVERIFY2(r.errText().contains(message), qPrintable(r.errText()));
    QCOMPARE(filesIn(out.path()), before);
}

void TestCliSite::unreadableTextExitsOne()
{
    Folder f;
    // A fighter whose name ends in half a double-byte character.
    QFile skt(f.path(u"SKT.TXT"_s));
    QVERIFY(skt.open(QIODevice::Append));
    // 0x81 opens a double-byte character, but the comma after it cannot be a second byte, so the
    // field still ends there and the columns stay in place. The comma also ends the hex escape in
    // the C++ literal.
    skt.write("80,0,Bad\x81,X,,0,0,0,0,0,\r\n");
    // Closed before the import, because another process reads the file and must find the buffered
    // line on disk.
    skt.close();
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    QTemporaryDir out;
    const Run r = f.cli({u"export-site"_s, out.path()});
    // 1 stands for a finished export with something to report, against 2 for a refusal: the page
    // of fighter 80 is written all the same.
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.errText().startsWith(u"SK.Dat のレコード 80: 氏名（列2）の 読めない文字 1 個を U+FFFD"_s),
             qPrintable(r.errText()));
    QVERIFY(r.errText().contains(u"Shift-JIS として読めない文字が 1 項目に 1 個あり"_s));
    QVERIFY(QFile::exists(out.filePath(u"fighters/80.html"_s)));
}

void TestCliSite::fullDiskKeepsTheOldSite()
{
    Folder f;
    QTemporaryDir out;
    const QString site = out.filePath(u"site"_s);
    // Another title than the default makes the old pages differ from the ones the next run builds.
    // With equal pages that run would find them the same and write nothing, so no write could
    // fail.
    QCOMPARE(f.cli({u"export-site"_s, site, u"--title"_s, u"前のサイト"_s}).exit, 0);
    const QMap<QString, QByteArray> before = filesIn(site);
    // The function handed to cli limits the size of files for the child, standing in for a full
    // disk: writing fails partway through the build.
    const Run r = f.cli({u"export-site"_s, site}, [] { movrek::test::limitFileSizeInChild(4000); });
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.errText().contains(u"書き出しをやめました。前のファイルはそのままです"_s), qPrintable(r.errText()));
    QCOMPARE(filesIn(site), before);
    // Hidden entries are listed too, so nothing half-built is left beside the site.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"site"_s});
}

// Killed at moments spread over the build: the old site is whole each time,
// and what a kill left beside it is gone after the next build.
void TestCliSite::killedBuildKeepsTheOldSite()
{
    movrek::test::CliFolder f;
    // The sample would be exported too quickly. This generated database keeps the build running
    // long enough for the kills to fall into the middle of it.
    movrek::gen::writeDatabase(f.dir.path(), {20, 3000, 1000, 60000}, 5);
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    QTemporaryDir out;
    const QString site = out.filePath(u"site"_s);
    QCOMPARE(f.cli({u"export-site"_s, site, u"--title"_s, u"前のサイト"_s}).exit, 0);
    QMap<QString, QByteArray> before = filesIn(site);
    int killed = 0;
    // Milliseconds after the start. Different moments catch different stages of the build.
    for (const int delay : {20, 60, 120, 200, 300}) {
        QProcess p;
        // Started directly and not through cli, which returns only with a finished run.
        p.start(QStringLiteral(MOVREK_CLI), {u"--data"_s, f.dir.path(), u"export-site"_s, site});
        QVERIFY(p.waitForStarted());
        QTest::qWait(delay);
        // qWait runs the event loop, so the state is up to date here. A process that has already
        // ended is not signalled. SIGKILL cannot be caught, so the program gets no chance to tidy
        // up.
        if (p.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        if (p.exitStatus() == QProcess::CrashExit) {
            ++killed;
            QCOMPARE(filesIn(site), before);
            // The old site still stands and before still describes it, so the next delay can begin
            // at once.
            continue;
        }
        // Done before the kill came: the new site stands whole, and the old
        // one is made again for the next try.
        QCOMPARE(p.exitCode(), 0);
        // The run had no --title, so the default one marks the new site.
        QVERIFY(filesIn(site).value(u"index.html"_s).contains("<title>試合結果</title>"));
        QCOMPARE(f.cli({u"export-site"_s, site, u"--title"_s, u"前のサイト"_s}).exit, 0);
        before = filesIn(site);
    }
    // Of the five tries at least two must have been cut off; otherwise the loop would have shown
    // little about interrupted builds.
    QVERIFY2(killed >= 2, "the build ended before the kills: a larger database is wanted");
    QCOMPARE(f.cli({u"export-site"_s, site}).exit, 0);
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"site"_s});
    // Proves that the last export really replaced the old site, whose title differs.
    QVERIFY(filesIn(site) != before);
}

QTEST_GUILESS_MAIN(TestCliSite)
#include "tst_cli_site.moc"
