// Where the program finds its database and what it ships with, its command
// line, and the first start in a folder without text files.

#include "core/settings/inifile.h"
#include "tests/support/asuser.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/commandline.h"
#include "ui/app/firststart.h"
#include "ui/app/places.h"
#include "ui/kit/messages.h"

#include <QDirIterator>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Checks what is decided before the main window opens: what the command line asks for, which
// folder holds the database, where shipped files lie, and how a folder without text files is
// filled. The first three are tested as functions of their arguments and of the files on disk. The
// first-start tests queue an answer, call startFirstTime() on a temporary folder, then compare its
// result, the recorded messages and the files left there. The order of this list matters to tests
// that create only its first few names.
const QStringList kTextFiles = {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};

// Makes missing parent folders first, so callers can name a file deep in a tree that does not
// exist yet. The file gets one byte and is therefore not empty.
void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    test::writeBytes(path, "x");
}

// Lists files but not folders, which lets a test put a folder in the way without seeing it here.
// Hidden files are included to reveal leftovers, and the order by name makes lists comparable.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void cleanup() { msg::setTestMode(false); }

    void commandLine_data();
    void commandLine();
    void executableFolderServesOnlyWithAllFourFiles_data();
    void executableFolderServesOnlyWithAllFourFiles();
    void shippedFilesInstalledFirstThenBeside();

    void firstStart_data();
    void firstStart();
    void aFirstStartLeavesTheRenumberingOwed_data();
    void aFirstStartLeavesTheRenumberingOwed();
    void aFolderWithATextFileIsNotAFirstStart();
    void aFailedFillLeavesNoTextFile();
    void aReadOnlyFolderIsToldAndLeftAlone();
};

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nothing") << QStringList{} << int(CommandLine::Run) << QString();
    QTest::newRow("a folder") << QStringList{u"/data/タルサ"_s} << int(CommandLine::Run) << u"/data/タルサ"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << int(CommandLine::Help) << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << int(CommandLine::Help) << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << int(CommandLine::Version) << QString();
    QTest::newRow("help wins over a bad option")
        << QStringList{u"--bogus"_s, u"--help"_s} << int(CommandLine::Help) << QString();
    QTest::newRow("version after a folder")
        << QStringList{u"db"_s, u"--version"_s} << int(CommandLine::Version) << QString();
    QTest::newRow("unknown option") << QStringList{u"--data"_s} << int(CommandLine::Error) << QString();
    QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << int(CommandLine::Error) << QString();
    QTest::newRow("empty folder name") << QStringList{QString()} << int(CommandLine::Error) << QString();
    QTest::newRow("a folder named -") << QStringList{u"-"_s} << int(CommandLine::Run) << u"-"_s;
    QTest::newRow("Qt's own options") << QStringList{u"-platform"_s, u"offscreen"_s, u"-style=fusion"_s, u"-reverse"_s,
                                                     u"db"_s}
                                      << int(CommandLine::Run) << u"db"_s;
    QTest::newRow("a short unknown option") << QStringList{u"-v"_s} << int(CommandLine::Error) << QString();
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, folder);
    const CommandLine c = parseCommandLine(withoutQtOptions(args));
    QCOMPARE(int(c.action), action);
    QCOMPARE(c.dataFolder, folder);
    QCOMPARE(c.error.isEmpty(), action != CommandLine::Error);
}

void TestStartup::executableFolderServesOnlyWithAllFourFiles_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<bool>("portable");
    for (int n = 0; n <= 4; ++n)
        QTest::addRow("%d text files", n) << n << (n == 4);
}

void TestStartup::executableFolderServesOnlyWithAllFourFiles()
{
    QFETCH(int, present);
    QFETCH(bool, portable);
    QTemporaryDir exe;
    // This folder is never created, so the choice must not depend on whether it exists.
    const QString user = u"/home/u/.local/share/Movrek"_s;
    // Takes the first names of the list: with 3 present, MKT.TXT is the one missing and the user's
    // folder is expected.
    for (int i = 0; i < present; ++i)
        touch(exe.filePath(kTextFiles[i]));
    // Other files of a database do not make one.
    touch(exe.filePath(u"movrek.INI"_s));
    touch(exe.filePath(u"MK.Dat"_s));
    QCOMPARE(defaultDataFolder(exe.path(), user), portable ? exe.path() : user);
    // The two questions are not opposites. With 1 to 3 text files the folder is neither a usable
    // database nor free of text files.
    QCOMPARE(holdsNoTextFile(exe.path()), present == 0);
}

void TestStartup::shippedFilesInstalledFirstThenBeside()
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    // Relative to bin, so it leads to share/movrek under the prefix. The expected paths contain no
    // "..", so the result has to come back cleaned.
    const QString share = u"../share/movrek"_s;
    const QString installed = prefix.filePath(u"share/movrek/movrek-help.html"_s);
    const QString beside = QDir(bin).filePath(u"movrek-help.html"_s);
    // Neither: the installed place, for the message that it is missing.
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), installed);
    touch(beside);
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), beside);
    touch(installed);
    // Both files exist now, and the installed one must win over the one beside the program.
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), installed);
    // Folders as well as files.
    QVERIFY(QDir().mkpath(prefix.filePath(u"share/movrek/sample"_s)));
    QCOMPARE(shippedPath(bin, share, u"sample"_s), prefix.filePath(u"share/movrek/sample"_s));
}

void TestStartup::firstStart_data()
{
    QTest::addColumn<bool>("sample"); // whether the program ships its sample
    QTest::addColumn<int>("answer");  // the button pressed; -1: Escape or the close box
    QTest::addColumn<int>("outcome");
    QTest::newRow("the sample") << true << 0 << int(FirstStart::Sample);
    QTest::newRow("an empty database") << true << 1 << int(FirstStart::Empty);
    QTest::newRow("quit") << true << 2 << int(FirstStart::Quit);
    QTest::newRow("Escape quits") << true << -1 << int(FirstStart::Quit);
    QTest::newRow("no sample: an empty database") << false << 0 << int(FirstStart::Empty);
    QTest::newRow("no sample: quit") << false << 1 << int(FirstStart::Quit);
    QTest::newRow("no sample: Escape quits") << false << -1 << int(FirstStart::Quit);
}

void TestStartup::firstStart()
{
    QFETCH(bool, sample);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QTemporaryDir data;
    QTemporaryDir noSample;
    const QString sampleFolder = sample ? QStringLiteral(MOVREK_SAMPLE_DIR) : noSample.path();
    // Settings brought in before the first start stay as they are.
    test::writeBytes(data.filePath(u"movrek.INI"_s), "[Application]\r\nVersion=55\r\n");
    if (answer >= 0)
        msg::queueChoice(answer);
    QCOMPARE(int(startFirstTime(nullptr, data.path(), sampleFolder)), outcome);

    const QList<msg::Record> said = msg::takeRecords();
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].kind, msg::Record::Question);
    QCOMPARE(said[0].text, firstStartText(data.path(), sample));
    // Start (from the sample when there is one), start empty, or quit; Enter
    // starts, Escape and the close box quit.
    const QStringList buttons = sample ? QStringList{u"サンプルで始める(&S)"_s, u"空で始める(&E)"_s, u"終了(&X)"_s}
                                       : QStringList{u"空で始める(&E)"_s, u"終了(&X)"_s};
    QCOMPARE(said[0].buttons, buttons);
    QCOMPARE(firstStartButtons(sample), buttons);
    QVERIFY(said[0].defaultYes);
    QCOMPARE(said[0].escapeButton, buttons.size() - 1);
    // It names the folder, the files to bring and the folder of the notes,
    // and what each button does.
    for (const QString &what : kTextFiles
                                   + QStringList{data.path(), u"Review"_s, u"movrek.INI"_s, u"「終了」"_s,
                                                 u"終了: 何も作らずに終了します"_s, u"空で始める: "_s})
        QVERIFY2(said[0].text.contains(what), qPrintable(what));
    QCOMPARE(said[0].text.contains(u"サンプルで始める: "_s), sample);

    if (outcome == int(FirstStart::Quit)) {
        // Nothing is made: the settings file brought in is all there is.
        QCOMPARE(filesIn(data.path()), QStringList{u"movrek.INI"_s});
        QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"movrek.INI"_s});
        QVERIFY(holdsNoTextFile(data.path()));
    } else {
        QStringList expected = kTextFiles + QStringList{u"movrek.INI"_s};
        expected.sort();
        QCOMPARE(filesIn(data.path()), expected);
        const bool copied = outcome == int(FirstStart::Sample);
        for (const QString &name : kTextFiles) {
            const QString copy = data.filePath(name);
            QCOMPARE(test::readBytes(copy), copied ? test::readBytes(sampleFolder + u'/' + name) : std::string());
            QVERIFY(QFileInfo(copy).permissions() & QFile::WriteOwner);
        }
        QVERIFY(holdsDatabase(data.path()));
    }
    QCOMPARE(test::readBytes(data.filePath(u"movrek.INI"_s)), std::string("[Application]\r\nVersion=55\r\n"));
}

void TestStartup::aFirstStartLeavesTheRenumberingOwed_data()
{
    QTest::addColumn<bool>("withSettings"); // the old settings file is brought in with the notes
    QTest::newRow("notes and settings file brought in") << true;
    QTest::newRow("notes brought in without their settings file") << false;
}

void TestStartup::aFirstStartLeavesTheRenumberingOwed()
{
    QFETCH(bool, withSettings);
    test::SampleProgram p(false);
    const QString mark = p.path(u"Review/renumbered-55.txt"_s);
    // The first start, answered 空で始める: an empty database, no notes.
    msg::queueChoice(1);
    QCOMPARE(startFirstTime(nullptr, p.dir.path(), QStringLiteral(MOVREK_SAMPLE_DIR)), FirstStart::Empty);
    p.start();
    p.forms->destroyAll();
    p.forms.reset();
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 0), 55);
    // Nothing to protect, so no mark (and no notes folder).
    QVERIFY(!QFileInfo::exists(mark));
    QVERIFY(!QFileInfo::exists(p.path(u"Review"_s)));

    // The user copies in the old database's notes, and (or not) its settings
    // file, which the earlier version left at 50.
    for (const QString &n :
         {u"0012/M0012_00.TXT"_s, u"0100/M0100_00.TXT"_s, u"0300/M0300_01.TXT"_s, u"0100/T0100_00.TXT"_s}) {
        QVERIFY(QDir().mkpath(QFileInfo(p.path(u"Review/"_s + n)).path()));
        test::writeBytes(p.path(u"Review/"_s + n), n.toStdString());
    }
    if (withSettings)
        test::writeBytes(p.ini, "[Application]\r\nVersion=50\r\n");
    p.start();
    p.forms.reset();
    // With its settings file the renumbering that is owed runs, once; without
    // it the program's own settings file says the notes are numbered as now.
    // Either way the notes are marked, so no later start moves them.
    const QStringList renumbered{u"0012/M0012_00.TXT"_s, u"0100/T0100_00.TXT"_s, u"0101/M0101_00.TXT"_s,
                                 u"0302/M0302_01.TXT"_s};
    const QStringList asCopied{u"0012/M0012_00.TXT"_s, u"0100/M0100_00.TXT"_s, u"0100/T0100_00.TXT"_s,
                               u"0300/M0300_01.TXT"_s};
    const auto notes = [&] {
        QStringList out;
        QDirIterator it(p.path(u"Review"_s), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString f = it.next(); f != mark)
                out << QDir(p.path(u"Review"_s)).relativeFilePath(f);
        out.sort();
        return out;
    };
    QCOMPARE(notes(), withSettings ? renumbered : asCopied);
    QVERIFY(QFileInfo::exists(mark));
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 0), 55);

    // The settings file deleted to start afresh: the mark keeps the notes.
    QVERIFY(QFile::remove(p.ini));
    p.start();
    p.forms.reset();
    QCOMPARE(notes(), withSettings ? renumbered : asCopied);
    // And a settings file at 50 brought in again does not move them either.
    test::writeBytes(p.ini, "[Application]\r\nVersion=50\r\n");
    p.start();
    p.forms.reset();
    QCOMPARE(notes(), withSettings ? renumbered : asCopied);
    // All of it without a word beyond the first start's question.
    const QList<msg::Record> said = msg::takeRecords();
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].kind, msg::Record::Question);
}

void TestStartup::aFolderWithATextFileIsNotAFirstStart()
{
    QTemporaryDir data;
    test::writeBytes(data.filePath(u"SKT.TXT"_s), "0,0\r\n");
    // With a yes queued, a question asked by mistake would bring in the sample, and the checks
    // below would show it.
    msg::queueAnswer(true);
    QCOMPARE(startFirstTime(nullptr, data.path(), QStringLiteral(MOVREK_SAMPLE_DIR)), FirstStart::NotFirst);
    QVERIFY(msg::takeRecords().isEmpty());
    QCOMPARE(filesIn(data.path()), QStringList{u"SKT.TXT"_s});
    QCOMPARE(test::readBytes(data.filePath(u"SKT.TXT"_s)), std::string("0,0\r\n"));
}

void TestStartup::aFailedFillLeavesNoTextFile()
{
    // MKT.TXT cannot be made: a folder has its name. The three made before it
    // are taken away again, so the next start is a first start once more.
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkdir(u"MKT.TXT"_s));
    msg::queueAnswer(true);
    QCOMPARE(startFirstTime(nullptr, data.path(), QStringLiteral(MOVREK_SAMPLE_DIR)), FirstStart::Failed);
    const QList<msg::Record> said = msg::takeRecords();
    // The question is recorded first and the error second, hence the index 1 below.
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1].kind, msg::Record::Error);
    QVERIFY2(said[1].text.contains(u"MKT.TXT"_s), qPrintable(said[1].text));
    QVERIFY(filesIn(data.path()).isEmpty());
    // The folder named MKT.TXT is still there, so only real files may count as text files;
    // otherwise the next start would not be a first one.
    QVERIFY(holdsNoTextFile(data.path()));
}

void TestStartup::aReadOnlyFolderIsToldAndLeftAlone()
{
    // Permission bits do not hold root back, so the folder would not be read-only for it. When
    // ranAsUser() returns true, the rest is left out here.
    if (test::ranAsUser())
        return;
    QTemporaryDir data;
    // Read and execute rights stay, so the folder can still be listed below while no file can be
    // made in it.
    QVERIFY(QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::ExeOwner));
    // After a no, only empty files would be made, so the failure comes from the folder and not
    // from copying the sample.
    msg::queueAnswer(false);
    QCOMPARE(startFirstTime(nullptr, data.path(), QStringLiteral(MOVREK_SAMPLE_DIR)), FirstStart::Failed);
    const QList<msg::Record> said = msg::takeRecords();
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1].kind, msg::Record::Error);
    QVERIFY2(said[1].text.contains(data.path()), qPrintable(said[1].text));
    QVERIFY(filesIn(data.path()).isEmpty());
    QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
