/*
 * Exercises review notes as files: how their names and folders are built, how they are listed and
 * numbered, and how their text is loaded, saved and created. Text uses a plain line feed in memory
 * and Shift-JIS with CR LF on disk, so the load and save tests compare against raw bytes. Refusals
 * arrive as NoteError, and the tests that provoke one also check that the note on disk kept its
 * old content. The last test builds symbolic links to see which paths count as lying inside the
 * data folder.
 */
#include "review/notes.h"
#include "filelimit.h"
#include "testutil.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestNotes : public QObject {
    Q_OBJECT
private slots:
    void names();
    void listsOnlyItsOwnKind();
    void nextNumber_data();
    void nextNumber();
    void loadMakesEveryLineEndOne();
    void saveWritesShiftJisWithCrLf();
    void unstorableCharacterIsNamed();
    void failedSaveLeavesTheOldNote();
    void createNeverOverwrites();
    void staysInsideTheDataFolder_data();
    void staysInsideTheDataFolder();
};

void TestNotes::names()
{
    // The match number is padded to four digits and the note number to two, so 12 and 0 give
    // M0012_00.TXT.
    QCOMPARE(noteFileName(NoteKind::Match, 12, 0), u"M0012_00.TXT"_s);
    QCOMPARE(noteFileName(NoteKind::Event, 12, 3), u"T0012_03.TXT"_s);
    QCOMPARE(noteMask(NoteKind::Match, 12), u"M0012_*.TXT"_s);
    QCOMPARE(noteFolder(u"/data"_s, 12), u"/data/Review/0012"_s);
    QCOMPARE(noteFolder(u"/data"_s, 9999), u"/data/Review/9999"_s);
}

void TestNotes::listsOnlyItsOwnKind()
{
    QTemporaryDir dir;
    const QString f = noteFolder(dir.path(), 12);
    ensureNoteFolder(f);
    QVERIFY(QFileInfo(f).isDir());
    // The names are written out of order to show that the list is sorted. M0013_00.TXT has the
    // wrong number for this folder and must be left out, while the lower-case .txt ending still
    // counts.
    for (const char16_t *n : {u"M0012_01.TXT", u"T0012_00.TXT", u"M0012_00.TXT", u"M0013_00.TXT", u"M0012_02.txt"})
        test::writeBytes(f + u'/' + QString::fromUtf16(n), "x");
    QDir().mkpath(f + u"/M0012_09.TXT"_s); // a folder is no note
    QCOMPARE(listNotes(f, NoteKind::Match, 12), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_02.txt"_s}));
    QCOMPARE(listNotes(f, NoteKind::Event, 12), QStringList{u"T0012_00.TXT"_s});
    // Folder 0099 was never made; that gives an empty list, not an error.
    QCOMPARE(listNotes(noteFolder(dir.path(), 99), NoteKind::Match, 99), QStringList());
}

void TestNotes::nextNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("next");
    QTest::newRow("first") << QStringList{} << 0;
    // The result is the highest number plus one: 00, 01 and 03 give 4, and the free 02 is not
    // handed out again.
    QTest::newRow("gaps are not refilled") << QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_03.TXT"_s} << 4;
    QTest::newRow("the highest counts, not the last") << QStringList{u"M0012_07.TXT"_s, u"M0012_02.TXT"_s} << 8;
    // The count goes on past two digits instead of wrapping to 00.
    QTest::newRow("99 gives 100") << QStringList{u"M0012_99.TXT"_s} << 100;
}

void TestNotes::nextNumber()
{
    QFETCH(QStringList, names);
    QFETCH(int, next);
    QCOMPARE(nextNoteNumber(names), next);
}

void TestNotes::loadMakesEveryLineEndOne()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    // CR LF has to be taken as one line end, or an empty line would appear after the first. The
    // empty line at the end of the text is kept.
    test::writeBytes(p, test::sj(u"一行目\r\n二行目\r三行目\n四行目\n\n"));
    QCOMPARE(loadNote(p), u"一行目\n二行目\n三行目\n四行目\n\n"_s);
    // The string stays empty if nothing is thrown, so the comparison below fails in that case too.
    QString text;
    try {
        loadNote(dir.filePath(u"missing.TXT"_s));
    } catch (const NoteError &e) {
        text = e.text();
    }
    QCOMPARE(text, u"ﾌｧｲﾙ %1 は開けません"_s.arg(dir.filePath(u"missing.TXT"_s)));
}

void TestNotes::saveWritesShiftJisWithCrLf()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"T0002_00.TXT"_s);
    saveNote(p, u"熱戦でした。\n延長〜判定\n"_s);
    // The wave dash typed as U+301C is stored as the code page's own U+FF5E, so this character
    // does not read back as it was typed.
    QCOMPARE(test::readBytes(p), test::sj(u"熱戦でした。\r\n延長～判定\r\n"));
    // Even a null string replaces the earlier text, leaving zero bytes and no stray line end.
    saveNote(p, QString());
    QCOMPARE(test::readBytes(p), std::string());
}

void TestNotes::unstorableCharacterIsNamed()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    test::writeBytes(p, "old");
    QString text;
    try {
        saveNote(p, u"一行目\n二行目に😀\n"_s);
    } catch (const NoteError &e) {
        text = e.text();
    }
    // Lines are counted from 1. The emoji takes two UTF-16 units, and the message must show the
    // whole code point, not half of the pair.
    QVERIFY2(text.startsWith(u"2 行目の「😀」（U+1F600）は Shift-JIS で保存できません"_s), qPrintable(text));
    QCOMPARE(test::readBytes(p), std::string("old"));
}

void TestNotes::failedSaveLeavesTheOldNote()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    test::writeBytes(p, "the old note, whole");
    QString text;
    try {
        // The limit is local to the try block, so unwinding destroys it before the handler and the
        // checks after it run. The text has 40 bytes, ten times the 4 given here.
        const test::FileSizeLimit full(4);
        saveNote(p, u"a much longer note than the limit allows"_s);
    } catch (const NoteError &e) {
        text = e.text();
    }
    QCOMPARE(text, u"ﾌｧｲﾙ %1 を作成できません"_s.arg(p));
    QCOMPARE(test::readBytes(p), std::string("the old note, whole"));
    // Hidden files are listed as well, so a temporary file left behind by the failed save would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"M0001_00.TXT"_s});
}

void TestNotes::createNeverOverwrites()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    createNote(p);
    QCOMPARE(QFileInfo(p).size(), 0);
    // The file gets content between the two calls, since a second call that emptied it could not
    // be told from a refusal otherwise.
    test::writeBytes(p, "written");
    bool refused = false;
    try {
        createNote(p);
    } catch (const NoteError &) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(test::readBytes(p), std::string("written"));
}

void TestNotes::staysInsideTheDataFolder_data()
{
    QTest::addColumn<QString>("path");   // under the data folder
    QTest::addColumn<bool>("allowed");
    QTest::newRow("a note") << u"Review/0012/M0012_00.TXT"_s << true;
    // Neither the note nor its folder 0013 exists when this is checked, and the path is still
    // allowed.
    QTest::newRow("a note not made yet") << u"Review/0013/M0013_00.TXT"_s << true;
    QTest::newRow("a link to a note inside") << u"Review/0012/M0012_01.TXT"_s << true;
    QTest::newRow("a note linked outside") << u"Review/0012/M0012_02.TXT"_s << false;
    QTest::newRow("a folder linked outside") << u"Review/0014/M0014_00.TXT"_s << false;
    // M0014_09.TXT does not exist, so the answer has to come from where its folder really leads.
    QTest::newRow("a new note in a folder linked outside") << u"Review/0014/M0014_09.TXT"_s << false;
}

void TestNotes::staysInsideTheDataFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    QTemporaryDir data;
    QTemporaryDir outside;
    const QString f12 = noteFolder(data.path(), 12);
    ensureNoteFolder(f12);
    test::writeBytes(f12 + u"/M0012_00.TXT"_s, "inside");
    test::writeBytes(outside.filePath(u"secret.txt"_s), "outside");
    // QFile::link() takes the target first and the new link's name second. All links are made for
    // every row, whichever path the row asks about.
    QVERIFY(QFile::link(f12 + u"/M0012_00.TXT"_s, f12 + u"/M0012_01.TXT"_s));
    QVERIFY(QFile::link(outside.filePath(u"secret.txt"_s), f12 + u"/M0012_02.TXT"_s));
    // Review must exist before a link can be put in it; ensureNoteFolder() above has made it along
    // with 0012.
    QVERIFY(QFile::link(outside.path(), data.filePath(u"Review/0014"_s)));
    // Written outside, yet reachable as Review/0014/M0014_00.TXT through the folder link.
    test::writeBytes(outside.filePath(u"M0014_00.TXT"_s), "outside");

    const QString full = data.filePath(path);
    bool refused = false;
    try {
        requireInsideDataFolder(data.path(), full);
    } catch (const NoteError &e) {
        refused = true;
        QVERIFY2(e.text().startsWith(full + u" はデータフォルダの外"_s), qPrintable(e.text()));
    }
    QCOMPARE(refused, !allowed);
}

QTEST_APPLESS_MAIN(TestNotes)
#include "tst_notes.moc"
