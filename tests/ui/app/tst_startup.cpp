// Where the program finds its database and what it ships with, its command
// line, and the first start in a folder without text files.

#include "app/commandline.h"
#include "app/firststart.h"
#include "app/places.h"
#include "kit/messages.h"
#include "asuser.h"
#include "testutil.h"

#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

const QStringList kTextFiles = {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};

void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    test::writeBytes(path, "x");
}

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
    void noSampleStartsEmptyAfterSaying();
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
    QTest::newRow("help wins over a bad option") << QStringList{u"--bogus"_s, u"--help"_s} << int(CommandLine::Help) << QString();
    QTest::newRow("version after a folder") << QStringList{u"db"_s, u"--version"_s} << int(CommandLine::Version) << QString();
    QTest::newRow("unknown option") << QStringList{u"--data"_s} << int(CommandLine::Error) << QString();
    QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << int(CommandLine::Error) << QString();
    QTest::newRow("empty folder name") << QStringList{QString()} << int(CommandLine::Error) << QString();
    QTest::newRow("a folder named -") << QStringList{u"-"_s} << int(CommandLine::Run) << u"-"_s;
    QTest::newRow("Qt's own options") << QStringList{u"-platform"_s, u"offscreen"_s, u"-style=fusion"_s, u"-reverse"_s, u"db"_s}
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
    const QString user = u"/home/u/.local/share/Movrek"_s;
    for (int i = 0; i < present; ++i)
        touch(exe.filePath(kTextFiles[i]));
    // Other files of a database do not make one.
    touch(exe.filePath(u"movrek.INI"_s));
    touch(exe.filePath(u"MK.Dat"_s));
    QCOMPARE(defaultDataFolder(exe.path(), user), portable ? exe.path() : user);
    QCOMPARE(holdsNoTextFile(exe.path()), present == 0);
}

void TestStartup::shippedFilesInstalledFirstThenBeside()
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString share = u"../share/movrek"_s;
    const QString installed = prefix.filePath(u"share/movrek/movrek-help.html"_s);
    const QString beside = QDir(bin).filePath(u"movrek-help.html"_s);
    // Neither: the installed place, for the message that it is missing.
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), installed);
    touch(beside);
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), beside);
    touch(installed);
    QCOMPARE(shippedPath(bin, share, u"movrek-help.html"_s), installed);
    // Folders as well as files.
    QVERIFY(QDir().mkpath(prefix.filePath(u"share/movrek/sample"_s)));
    QCOMPARE(shippedPath(bin, share, u"sample"_s), prefix.filePath(u"share/movrek/sample"_s));
}

void TestStartup::firstStart_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("the sample") << true;
    QTest::newRow("an empty database") << false;
}

void TestStartup::firstStart()
{
    QFETCH(bool, yes);
    QTemporaryDir data;
    // Settings brought in before the first start stay as they are.
    test::writeBytes(data.filePath(u"movrek.INI"_s), "[Application]\r\nVersion=55\r\n");
    msg::queueAnswer(yes);
    QCOMPARE(startFirstTime(nullptr, data.path(), QStringLiteral(MOVREK_SAMPLE_DIR)),
             yes ? FirstStart::Sample : FirstStart::Empty);

    const QList<msg::Record> said = msg::takeRecords();
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].kind, msg::Record::Question);
    QVERIFY(said[0].defaultYes);
    QCOMPARE(said[0].text, firstStartText(data.path(), true));
    // It names the folder, the files to bring and the folder of the notes.
    for (const QString &what : kTextFiles + QStringList{data.path(), u"Review"_s, u"movrek.INI"_s})
        QVERIFY2(said[0].text.contains(what), qPrintable(what));

    QStringList expected = kTextFiles + QStringList{u"movrek.INI"_s};
    expected.sort();
    QCOMPARE(filesIn(data.path()), expected);
    for (const QString &name : kTextFiles) {
        const QString copy = data.filePath(name);
        QCOMPARE(test::readBytes(copy), yes ? test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + name) : std::string());
        QVERIFY(QFileInfo(copy).permissions() & QFile::WriteOwner);
    }
    QCOMPARE(test::readBytes(data.filePath(u"movrek.INI"_s)), std::string("[Application]\r\nVersion=55\r\n"));
    QVERIFY(holdsDatabase(data.path()));
}

void TestStartup::noSampleStartsEmptyAfterSaying()
{
    QTemporaryDir data;
    QTemporaryDir noSample;
    msg::queueAnswer(true);
    QCOMPARE(startFirstTime(nullptr, data.path(), noSample.path()), FirstStart::Empty);
    const QList<msg::Record> said = msg::takeRecords();
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].kind, msg::Record::Info);
    QCOMPARE(said[0].text, firstStartText(data.path(), false));
    QCOMPARE(filesIn(data.path()).size(), 4);
    for (const QString &name : kTextFiles)
        QCOMPARE(QFileInfo(data.filePath(name)).size(), 0);
}

void TestStartup::aFolderWithATextFileIsNotAFirstStart()
{
    QTemporaryDir data;
    test::writeBytes(data.filePath(u"SKT.TXT"_s), "0,0\r\n");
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
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1].kind, msg::Record::Error);
    QVERIFY2(said[1].text.contains(u"MKT.TXT"_s), qPrintable(said[1].text));
    QVERIFY(filesIn(data.path()).isEmpty());
    QVERIFY(holdsNoTextFile(data.path()));
}

void TestStartup::aReadOnlyFolderIsToldAndLeftAlone()
{
    if (test::ranAsUser())
        return;
    QTemporaryDir data;
    QVERIFY(QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::ExeOwner));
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
