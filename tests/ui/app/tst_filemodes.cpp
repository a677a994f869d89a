// What the program does with files as people leave them: settings files it
// cannot read or may not write, in other encodings and line ends, read-only
// notes and export files, a read-only data folder. The cases about file modes
// run as an ordinary user (see support/asuser.h).

#include "core/review/notes.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "tests/support/asuser.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/messages.h"
#include "ui/review/logv.h"
#include "ui/search/taikai.h"
#include "ui/search/zenkeng.h"

#include <QDateTime>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The sample with a match note that the renumbering would move.
struct Program : test::SampleProgram {
    // The note sits under number 0100. A renumbering moves it to 0101, which is where renumbered()
    // looks.
    Program()
    {
        QDir().mkpath(path(u"Review/0100"_s));
        test::writeBytes(path(u"Review/0100/M0100_00.TXT"_s), "note");
    }
    // Start, show, close and end, as a user's run does.
    QList<msg::Record> run()
    {
        // The records are taken only after the forms are destroyed, so a message raised while
        // closing or tearing down is in the list too.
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

// The mask drops the file type bits, so the result compares directly with a value given to chmod.
// If stat fails, the zeroed struct gives 0.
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
    void readOnlyNoteIsOnlyRead();
    void readOnlyExportFile();
    void readOnlyDataFolder_data();
    void readOnlyDataFolder();
    void notesFolderThatCannotBeWritten();
};

void TestFileModes::settingsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the settings file before the run
    QTest::addColumn<int>("mode");         // its mode
    QTest::addColumn<int>("listFontSize"); // what the run read
    QTest::addColumn<bool>("renumbers");
    QTest::addColumn<QString>("says");     // the one message, "" for none
    QTest::addColumn<bool>("keptAsItWas"); // byte for byte afterwards
    QTest::addColumn<QByteArray>("startsWith");
    const QByteArray sjis =
        QByteArray::fromStdString(test::sj(u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"));
    QTest::newRow("Shift-JIS") << sjis << 0644 << 12 << false << QString() << false << QByteArray("[Application]\r\n");
    QTest::newRow("unreadable") << sjis << 0 << 10 << false << u"を読めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s << true
                                << QByteArray();
    QTest::newRow("read-only, an old version")
        << QByteArray::fromStdString(test::sj(u"[Application]\r\nVersion=50\r\n[一覧Font]\r\nSize=12\r\n")) << 0444
        << 12 << false << u"に書き込めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s << true << QByteArray();
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF")
                                                + u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"_s.toUtf8()
                                         << 0644 << 12 << false << QString() << false
                                         << QByteArray("\xEF\xBB\xBF[Application]\r\n");
    const QString text16 = u"[Application]\r\nVersion=55\r\n[一覧Font]\r\nSize=12\r\n"_s;
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text16.utf16()), text16.size() * 2)
        << 0644 << 12 << false << QString() << false << QByteArray("\xFF\xFE[\0A\0", 6);
    QTest::newRow("CR line ends") << QByteArray(sjis).replace("\r\n", "\r") << 0644 << 12 << false << QString() << false
                                  << QByteArray("[Application]\rVersion=55\r");
    QTest::newRow("a DOS end mark") << QByteArray(sjis).replace("55\r\n", "55\x1a\r\n") + "\x1a" << 0644 << 12 << false
                                    << QString() << false << QByteArray("[Application]\r\nVersion=55\r\n");
    QTest::newRow("hexadecimal as Windows reads it") << QByteArray(sjis).replace("=55", "=x37").replace("=12", "=0xC")
                                                     << 0644 << 12 << false << QString() << false << QByteArray();
    QTest::newRow("none") << QByteArray() << -1 << 10 << true << QString() << false
                          << QByteArray("[Application]\r\nVersion=55\r\n");
}

void TestFileModes::settingsFiles()
{
    // Permission bits do not hold root back, so the refusals expected below would not occur in a
    // process running as root.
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
        // The mode is set after the bytes are written, since 0 or 0444 would refuse the write
        // itself.
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), static_cast<mode_t>(mode)) == 0);
    }
    // The steps of Program::run() are spelled out here because the settings and the notes have to
    // be checked between start-up and closing.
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
        // The reading and the writing refusal are worded differently: the path may come first or
        // follow a lead-in.
        QVERIFY2(shown[0].startsWith(u"設定ファイル "_s + p.ini) || shown[0].startsWith(p.ini), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(says), qPrintable(shown[0]));
    }
    if (keptAsItWas) {
        // A file with mode 0 must be opened up before the test itself can read it back.
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), 0600) == 0);
        QCOMPARE(QByteArray::fromStdString(test::readBytes(p.ini)), bytes);
        QVERIFY(::chmod(QFile::encodeName(p.ini).constData(), static_cast<mode_t>(mode)) == 0);
        QCOMPARE(modeOf(p.ini), static_cast<mode_t>(mode));
    } else {
        const QByteArray after = QByteArray::fromStdString(test::readBytes(p.ini));
        QVERIFY2(after.startsWith(startsWith), after.toHex(' ').constData());
        // Written back in its own form, with the windows' places.
        QCOMPARE(IniFile(p.ini).readInteger(u"fmMain", u"Left", -1), 3);
        // In the row without a file nothing ever set a font size, so the key must still be missing
        // and the default -1 comes back: the default 10 is not written out.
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
    // This stays empty if saveNote does not throw, and the comparison below then fails.
    QString refused;
    try {
        saveNote(note, u"上書き"_s);
    } catch (const NoteError &e) {
        refused = e.text();
    }
    QCOMPARE(refused, u"ﾌｧｲﾙ %1 を作成できません"_s.arg(note));
    // The old text must survive whole: a save that emptied the file before noticing the refusal
    // would show up here.
    QCOMPARE(test::readBytes(note), test::sj(u"大事な観戦記"));
    QCOMPARE(modeOf(note), mode_t(0444));
}

void TestFileModes::readOnlyNoteIsOnlyRead()
{
    if (test::ranAsUser())
        return;
    Program p;
    test::writeBytes(p.ini, "[Application]\r\nVersion=55\r\n");
    const QString note = p.path(u"Review/0100/M0100_00.TXT"_s);
    QVERIFY(::chmod(QFile::encodeName(note).constData(), 0444) == 0);
    p.start();
    msg::takeRecords();
    TfmLogV &log = *p.forms->fmLogV;
    log.DataSet(100, u"M"_s);
    // Only read: an edit could never be saved, and would keep the window from closing.
    QVERIFY(log.mmData->isReadOnly());
    QCOMPARE(log.mmData->toolTip(), u"このファイルは読み取り専用なので、読むだけです"_s);
    QTest::keyClicks(log.mmData, u"typed"_s);
    QCOMPARE(log.mmData->toPlainText(), u"note"_s);
    // The folder may be written: new notes, and deleting this one, as ever.
    QVERIFY(log.bbNew->isEnabled() && log.bbDelete->isEnabled());
    log.show();
    log.bbClose->click();
    QVERIFY(!log.isVisible());
    QCOMPARE(msg::takeRecords().size(), 0);
    QCOMPARE(test::readBytes(note), std::string("note"));
    // A new note beside it takes edits.
    log.DataSet(100, u"M"_s);
    log.bbNewClick();
    QVERIFY(!log.mmData->isReadOnly());
    QCOMPARE(log.mmData->toolTip(), QString());
}

void TestFileModes::readOnlyExportFile()
{
    if (test::ranAsUser())
        return;
    QTemporaryDir dir;
    test::copySample(dir.path());
    DataStore store(dir.path());
    // The export writes what the record files hold, so a complete import has to come first.
    QVERIFY(!importAll(store, ImportMode::Startup).stoppedEarly());
    store.openAll();
    // TARSA.TXT is one of the files the export writes. Creating it beforehand as read-only blocks
    // that single output while the folder and the other text files stay writable.
    const QString tarsa = dir.filePath(u"TARSA.TXT"_s);
    test::writeBytes(tarsa, "kept\r\n");
    QVERIFY(::chmod(QFile::encodeName(tarsa).constData(), 0444) == 0);
    // The text files as they are before the export, by name, for comparison after the refusal.
    std::map<QString, std::string> before;
    for (const TextFile f : AllTextFiles)
        before[textFileName(f)] = test::readBytes(dir.filePath(textFileName(f)));
    // Left at 0 and empty if nothing is thrown, so a missing exception fails the checks below.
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
    // The export would also write these files, so each must still hold its old bytes.
    for (const auto &[name, bytes] : before)
        QVERIFY2(test::readBytes(dir.filePath(name)) == bytes, qPrintable(name));
}

void TestFileModes::readOnlyDataFolder_data()
{
    QTest::addColumn<QString>("before");     // what was done while the folder could be written
    QTest::addColumn<bool>("notesToo");      // the notes folder may not be written either
    QTest::addColumn<int>("matches");        // what the all-matches grid shows
    QTest::addColumn<QStringList>("says");   // what the one message says after the notice
    QTest::addColumn<QStringList>("report"); // the lines that stopped the import, as start-up reports them
    const QString rebuild =
        u"レコードファイルは今のテキストファイルを取り込んだものではありませんが、このフォルダでは作り直せません。"_s;
    const QString advice = u"今のテキストファイルの内容を見るには、データフォルダを書き込めるようにするか、"_s;
    QTest::newRow("the record files are today's import") << u"run"_s << true << 400 << QStringList() << QStringList();
    QTest::newRow("the notes folder may be written") << u"run"_s << false << 400 << QStringList() << QStringList();
    QTest::newRow("a text file changed since")
        << u"run, MKT.TXT shorter"_s << true << 400
        << QStringList{rebuild, u"MKT.TXT は取り込みの後で変更されています"_s, advice} << QStringList();
    QTest::newRow("a record file not there")
        << u"run, MK.Dat gone"_s << true << 0 << QStringList{rebuild, u"MK.Dat がないので、その中身は空です"_s, advice}
        << QStringList();
    QTest::newRow("no record files")
        << QString() << true << 0
        << QStringList{u"レコードファイル（RK.Dat など）がなく、このフォルダでは作れないので、データベースは空です。"_s,
                       advice}
        << QStringList();
    QTest::newRow("a line stopped the import")
        << u"bad line, run"_s << true << 400 << QStringList() << QStringList{u"MKT.TXT 401行目: "_s};
}

void TestFileModes::readOnlyDataFolder()
{
    if (test::ranAsUser())
        return;
    QFETCH(QString, before);
    QFETCH(bool, notesToo);
    QFETCH(int, matches);
    QFETCH(QStringList, says);
    QFETCH(QStringList, report);
    Program p;
    // Of this version: the note stays where it is.
    test::writeBytes(p.ini, "[Application]\r\nVersion=55\r\n");
    const QString mkt = p.path(u"MKT.TXT"_s);
    if (before.startsWith(u"bad line"_s)) {
        const std::string text = test::readBytes(mkt);
        test::writeBytes(mkt, text + "400,0,0,oops\r\n");
    }
    if (before.contains(u"run"_s))
        p.run();
    if (before.endsWith(u"MKT.TXT shorter"_s)) {
        std::string text = test::readBytes(mkt);
        text.erase(text.rfind("\r\n", text.size() - 3) + 2);
        test::writeBytes(mkt, text);
    }
    if (before.endsWith(u"MK.Dat gone"_s))
        QVERIFY(QFile::remove(p.path(u"MK.Dat"_s)));
    msg::takeRecords();
    const auto chmodAll = [&](mode_t mode) {
        QStringList folders{p.dir.path()};
        if (notesToo)
            folders << p.path(u"Review"_s) << p.path(u"Review/0100"_s);
        for (const QString &f : folders)
            QVERIFY(::chmod(QFile::encodeName(f).constData(), mode) == 0);
    };
    const auto state = [&] {
        QStringList out;
        for (const QFileInfo &i : QDir(p.dir.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            out << i.fileName() + u' ' + QString::number(i.size()) + u' '
                       + i.lastModified().toString(Qt::ISODateWithMs);
        return out;
    };
    const QStringList files = state();
    chmodAll(0555);
    p.start();
    TfmMain &m = p.main();

    // Said once, at start-up: what the folder cannot do, and what is shown.
    const QList<msg::Record> shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    const QString notice =
        u"データフォルダ %1 には書き込めないので、データベースを見ることだけができます（テキストファイルの取り込みと出力、"_s
            .arg(p.dir.path())
        + (notesToo ? u"観戦記の作成・変更・削除、"_s : QString()) + u"設定と画面の位置の保存はできません）。"_s;
    QStringList parts = shown[0].text.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(parts.takeFirst(), notice);
    QCOMPARE(parts.size(), says.size());
    for (qsizetype i = 0; i < says.size(); ++i)
        QVERIFY2(parts[i].startsWith(says[i]), qPrintable(parts[i]));
    QCOMPARE(m.startupReport().size(), report.size());
    for (qsizetype i = 0; i < report.size(); ++i)
        QVERIFY2(m.startupReport()[i].startsWith(report[i]), qPrintable(m.startupReport()[i]));

    // Every window browses what the record files hold.
    QVERIFY(m.recordFilesOpen());
    m.bbZenkenClick();
    QCOMPARE(p.forms->fmZenkenG->grid().rows(), matches);
    m.bbTaikaiClick();
    QVERIFY(p.forms->fmTaikai->lbTaikai->count() > 0 || before.isEmpty());
    QCOMPARE(msg::takeRecords().size(), 0);

    // The notes are read; where they cannot be written, only read.
    if (matches > 100) {
        TfmLogV &log = *p.forms->fmLogV;
        log.DataSet(100, u"M"_s);
        QCOMPARE(log.mmData->toPlainText(), u"note"_s);
        QCOMPARE(log.mmData->isReadOnly(), notesToo);
        QCOMPARE(log.bbNew->isEnabled(), !notesToo);
        QCOMPARE(log.bbDelete->isEnabled(), !notesToo);
        log.close();
    }

    // The import and the export are refused before they touch anything.
    m.mnRead->trigger();
    m.mnWrite->trigger();
    QCOMPARE(
        texts(msg::takeRecords()),
        (QStringList{
            u"データフォルダ %1 には書き込めないので、テキストファイルを取り込めません（レコードファイルを作り直せません）."_s
                .arg(p.dir.path()),
            u"データフォルダ %1 には書き込めないので、テキストファイルを出力できません."_s.arg(p.dir.path())}));
    QVERIFY(m.recordFilesOpen());
    m.bbZenkenClick();
    QCOMPARE(p.forms->fmZenkenG->grid().rows(), matches);

    m.show();
    m.close();
    p.forms.reset();
    chmodAll(0755);
    // Nothing more is said at the end, and nothing in the folder changed.
    QCOMPARE(msg::takeRecords().size(), 0);
    QCOMPARE(state(), files);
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
    QVERIFY2(
        shown[0].contains(
            u"観戦記の番号の付け替えを始められません。付け替えの途中の印 %1 を書き込めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s
                .arg(p.path(u"Review/renumbering-55.txt"_s))),
        qPrintable(shown[0]));
    QVERIFY(!p.renumbered());
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 50), 50);

    QCOMPARE(texts(p.run()), QStringList());
    QVERIFY(p.renumbered());
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 50), 55);
}

QTEST_MAIN(TestFileModes)
#include "tst_filemodes.moc"
