// What the program does with files as people leave them: settings files it
// cannot read or may not write, in other encodings and line ends, read-only
// notes and export files, a read-only data folder. The cases about file modes
// run as an ordinary user (see support/asuser.h).

#include "app/forms.h"
#include "app/mainwindow.h"
#include "kit/messages.h"
#include "review/notes.h"
#include "store/datastore.h"
#include "support/asuser.h"
#include "registry.h"
#include "testutil.h"

#include <QTest>

#include <sys/stat.h>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The sample with a match note that the renumbering would move.
struct Program : test::SampleProgram {
    Program()
    {
        QDir().mkpath(path(u"Review/0100"_s));
        test::writeBytes(path(u"Review/0100/M0100_00.TXT"_s), "note");
    }
    // Start, show, close and end, as a user's run does.
    QList<msg::Record> run()
    {
        start();
        forms->fmMain->show();
        forms->fmMain->close();
        forms.reset();
        return msg::takeRecords();
    }
    bool renumbered() const { return QFileInfo::exists(path(u"Review/0101/M0101_00.TXT"_s)); }
};

QStringList texts(const QList<msg::Record> &shown)
{
    QStringList out;
    for (const msg::Record &r : shown)
        out << r.text;
    return out;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestFileModes : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void settingsFiles_data();
    void settingsFiles();
    void readOnlyNote();
    void readOnlyExportFile();
    void readOnlyDataFolder();
    void notesFolderThatCannotBeWritten();
};

void TestFileModes::settingsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");    // the settings file before the run
    QTest::addColumn<int>("mode");            // its mode
    QTest::addColumn<int>("listFontSize");    // what the run read
    QTest::addColumn<bool>("renumbers");
    QTest::addColumn<QString>("says");        // the one message, "" for none
    QTest::addColumn<bool>("keptAsItWas");    // byte for byte afterwards
    QTest::addColumn<QByteArray>("startsWith");
    const QByteArray sjis = QByteArray::fromStdString(test::sj(u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"));
    QTest::newRow("Shift-JIS") << sjis << 0644 << 12 << false << QString() << false << QByteArray("[Application]\r\n");
    QTest::newRow("unreadable") << sjis << 0 << 10 << false << u"を読めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s << true
                                << QByteArray();
    QTest::newRow("read-only, an old version")
        << QByteArray::fromStdString(test::sj(u"[Application]\r\nVersion=50\r\n[一覧Font]\r\nSize=12\r\n")) << 0444 << 12
        << false << u"に書き込めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s << true << QByteArray();
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF") + u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"_s.toUtf8() << 0644 << 12
        << false << QString() << false << QByteArray("\xEF\xBB\xBF[Application]\r\n");
    const QString text16 = u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"_s;
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text16.utf16()), text16.size() * 2) << 0644 << 12
        << false << QString() << false << QByteArray("\xFF\xFE[\0A\0", 6);
    QTest::newRow("CR line ends") << QByteArray(sjis).replace("\r\n", "\r") << 0644 << 12 << false << QString() << false
                                  << QByteArray("[Application]\rVersion=55\r");
    QTest::newRow("a DOS end mark") << QByteArray(sjis).replace("55\r\n", "55\x1a\r\n") + "\x1a" << 0644 << 12 << false
                                    << QString() << false << QByteArray("[Application]\r\nVersion=55\r\n");
    QTest::newRow("hexadecimal as Windows reads it") << QByteArray(sjis).replace("=55", "=x37").replace("=12", "=0xC") << 0644
                                                     << 12 << false << QString() << false << QByteArray();
    QTest::newRow("none") << QByteArray() << -1 << 10 << true << QString() << false << QByteArray("[Application]\r\nVersion=55\r\n");
}

void TestFileModes::settingsFiles()
{
    if (test::ranAsUser())
        return;
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);
    QFETCH(int, listFontSize);
    QFETCH(bool, renumbers);
    QFETCH(QString, says);
    QFETCH(bool, keptAsItWas);
    QFETCH(QByteArray, startsWith);
    Program p;
    if (mode >= 0) {
        test::writeBytes(p.ini, bytes.toStdString());
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), static_cast<mode_t>(mode)) == 0);
    }
    p.start();
    QCOMPARE(p.forms->fmMain->settings().ListFontSize, listFontSize);
    QCOMPARE(p.renumbered(), renumbers);
    p.forms->fmMain->show();
    p.forms->fmMain->close();
    p.forms.reset();
    const QStringList shown = texts(msg::takeRecords());
    if (says.isEmpty()) {
        QCOMPARE(shown, QStringList());
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(u"設定ファイル "_s + p.ini) || shown[0].startsWith(p.ini), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(says), qPrintable(shown[0]));
    }
    if (keptAsItWas) {
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), 0600) == 0);
        QCOMPARE(QByteArray::fromStdString(test::readBytes(p.ini)), bytes);
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), static_cast<mode_t>(mode)) == 0);
        QCOMPARE(modeOf(p.ini), static_cast<mode_t>(mode));
    } else {
        const QByteArray after = QByteArray::fromStdString(test::readBytes(p.ini));
        QVERIFY2(after.startsWith(startsWith), after.toHex(' ').constData());
        // Written back in its own form, with the windows' places.
        QCOMPARE(IniFile(p.ini).readInteger(u"fmMain", u"Left", -1), 3);
        QCOMPARE(IniFile(p.ini).readInteger(u"一覧Font", u"Size", -1), mode >= 0 ? 12 : -1);
    }
}

void TestFileModes::readOnlyNote()
{
    if (test::ranAsUser())
        return;
    QTemporaryDir dir;
    const QString note = dir.filePath(u"M0012_00.TXT"_s);
    test::writeBytes(note, test::sj(u"大事な観戦記"));
    QVERIFY(::chmod(QFile::encodeName(note).constData(), 0444) == 0);
    QString refused;
    try {
        saveNote(note, u"上書き"_s);
    } catch (const NoteError &e) {
        refused = e.text();
    }
    QCOMPARE(refused, u"ﾌｧｲﾙ %1 を作成できません"_s.arg(note));
    QCOMPARE(test::readBytes(note), test::sj(u"大事な観戦記"));
    QCOMPARE(modeOf(note), mode_t(0444));
}

void TestFileModes::readOnlyExportFile()
{
    if (test::ranAsUser())
        return;
    QTemporaryDir dir;
    test::copySample(dir.path());
    DataStore store(dir.path());
    QVERIFY(!importAll(store, ImportMode::Startup).stoppedEarly());
    store.openAll();
    const QString tarsa = dir.filePath(u"TARSA.TXT"_s);
    test::writeBytes(tarsa, "kept\r\n");
    QVERIFY(::chmod(QFile::encodeName(tarsa).constData(), 0444) == 0);
    std::map<QString, std::string> before;
    for (const TextFile f : AllTextFiles)
        before[textFileName(f)] = test::readBytes(dir.filePath(textFileName(f)));
    int code = 0;
    QString where;
    try {
        exportAll(store);
    } catch (const IoError &e) {
        code = e.code();
        where = e.path();
    }
    QCOMPARE(code, iocode::AccessDenied);
    QCOMPARE(where, tarsa);
    // Refused before anything was replaced.
    QCOMPARE(test::readBytes(tarsa), std::string("kept\r\n"));
    for (const auto &[name, bytes] : before)
        QVERIFY2(test::readBytes(dir.filePath(name)) == bytes, qPrintable(name));
}

void TestFileModes::readOnlyDataFolder()
{
    if (test::ranAsUser())
        return;
    Program p;
    QVERIFY(::chmod(QFile::encodeName(p.dir.path()).constData(), 0555) == 0);
    const QStringList shown = texts(p.run());
    QVERIFY(::chmod(QFile::encodeName(p.dir.path()).constData(), 0755) == 0);
    // Once, at start-up, naming what cannot be written and why; nothing at the end.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(p.ini + u" に書き込めません（フォルダ %1 は書き込めません）"_s.arg(p.dir.path())), qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(p.path(u"RK.Dat"_s) + u": ﾌｧｲﾙへのｱｸｾｽが拒否されました"_s), qPrintable(shown[0]));
    QVERIFY(!QFileInfo::exists(p.ini));
}

// The renumbering is owed (no settings file) but its mark cannot be written in
// the notes folder: said among the start-up's messages, and nothing moves;
// the settings file does not take the new version, so the next start that
// can write the mark renumbers.
void TestFileModes::notesFolderThatCannotBeWritten()
{
    if (test::ranAsUser())
        return;
    Program p;
    const QString review = p.path(u"Review"_s);
    QVERIFY(::chmod(QFile::encodeName(review).constData(), 0555) == 0);
    const QStringList shown = texts(p.run());
    QVERIFY(::chmod(QFile::encodeName(review).constData(), 0755) == 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(u"観戦記の番号の付け替えを始められません。付け替えの途中の印 %1 を書き込めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s.arg(
                 p.path(u"Review/renumbering-55.txt"_s))),
             qPrintable(shown[0]));
    QVERIFY(!p.renumbered());
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 50), 50);

    QCOMPARE(texts(p.run()), QStringList());
    QVERIFY(p.renumbered());
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 50), 55);
}

QTEST_MAIN(TestFileModes)
#include "tst_filemodes.moc"
