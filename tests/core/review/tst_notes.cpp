/*
 * Checks the note files kept under a data folder: how they are named, listed and numbered, how
 * text is loaded and saved as Shift-JIS, which paths are accepted, and what caption a note gets.
 * Slots ending in _data fill a table, and the slot of the same name without the ending runs once
 * for each row. Tests that touch the disk make their own temporary folders, so they share no state
 * and may run in any order. An expected refusal is caught as NoteError; where its text matters, it
 * is compared after the catch, so a call that fails to throw leaves the text empty and the test
 * fails.
 */
#include "core/review/caption.h"
#include "core/review/notes.h"
#include "tests/support/filelimit.h"
#include "tests/support/links.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestNotes : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void scheme_data();
    void scheme();
    void folders_data();
    void folders();
    void listsOnlyItsOwnKind();
    void nextNumber_data();
    void nextNumber();
    void hundredNotesAtMost_data();
    void hundredNotesAtMost();
    void loadMakesEveryLineEndOne();
    void saveWritesShiftJisWithCrLf();
    void unstorableCharacterIsNamed();
    void failedSaveLeavesTheOldNote();
    void savesThroughALink();
    void createNeverOverwrites();
    void staysInsideTheDataFolder_data();
    void staysInsideTheDataFolder();
    void caption();
};

// The match and event columns hold the names for note 0 and note 3, the two numbers names() passes
// in. The record is padded to at least four digits and never cut: 12 gives 0012, while 10000 keeps
// its five digits.
void TestNotes::names_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("mask");
    QTest::newRow("12") << 12 << u"/data/Review/0012"_s << u"M0012_00.TXT"_s << u"T0012_03.TXT"_s << u"M0012_*.TXT"_s;
    QTest::newRow("0") << 0 << u"/data/Review/0000"_s << u"M0000_00.TXT"_s << u"T0000_03.TXT"_s << u"M0000_*.TXT"_s;
    QTest::newRow("9999") << 9999 << u"/data/Review/9999"_s << u"M9999_00.TXT"_s << u"T9999_03.TXT"_s
                          << u"M9999_*.TXT"_s;
    // Past four digits, as "%4.4d" prints them: all the digits.
    QTest::newRow("10000") << 10000 << u"/data/Review/10000"_s << u"M10000_00.TXT"_s << u"T10000_03.TXT"_s
                           << u"M10000_*.TXT"_s;
    QTest::newRow("12345") << 12345 << u"/data/Review/12345"_s << u"M12345_00.TXT"_s << u"T12345_03.TXT"_s
                           << u"M12345_*.TXT"_s;
    QTest::newRow("1000000") << 1000000 << u"/data/Review/1000000"_s << u"M1000000_00.TXT"_s << u"T1000000_03.TXT"_s
                             << u"M1000000_*.TXT"_s;
}

// Goes both ways with one row: the number is turned into a folder, two file names and a mask, then
// the names and the last part of the folder are parsed back to the number.
void TestNotes::names()
{
    QFETCH(int, record);
    QFETCH(QString, folder);
    QFETCH(QString, match);
    QFETCH(QString, event);
    QFETCH(QString, mask);
    QCOMPARE(noteFolder(u"/data"_s, record), folder);
    QCOMPARE(noteFileName(NoteKind::Match, record, 0), match);
    QCOMPARE(noteFileName(NoteKind::Event, record, 3), event);
    QCOMPARE(noteMask(NoteKind::Match, record), mask);
    // What is written is read back as the same record.
    for (const QString &name : {match, event}) {
        const std::optional<NoteName> n = parseNoteName(name);
        // QVERIFY leaves the test on failure, so the empty optional is not dereferenced on the
        // next line.
        QVERIFY(n);
        QCOMPARE(n->record, record);
    }
    QCOMPARE(parseNoteFolder(QFileInfo(folder).fileName()), std::optional<int>(record));
}

void TestNotes::scheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // empty: not a name of the scheme
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("note");
    QTest::newRow("match 12") << u"M0012_00.TXT"_s << u"M"_s << 12 << 0;
    QTest::newRow("event 12") << u"T0012_03.TXT"_s << u"T"_s << 12 << 3;
    QTest::newRow("any letter case") << u"m0012_07.txt"_s << u"M"_s << 12 << 7;
    QTest::newRow("record 0") << u"M0000_99.TXT"_s << u"M"_s << 0 << 99;
    QTest::newRow("five digits") << u"M12345_07.TXT"_s << u"M"_s << 12345 << 7;
    QTest::newRow("nine digits") << u"T999999999_01.TXT"_s << u"T"_s << 999999999 << 1;
    // Read as a plain number this would be record 12, which already has the name M0012_00.TXT.
    // Zeros are accepted only as padding up to four digits, so a record has one spelling.
    QTest::newRow("leading zeros beyond four digits") << u"M00012_00.TXT"_s << QString() << 0 << 0;
    QTest::newRow("a leading zero on five digits") << u"M01234_00.TXT"_s << QString() << 0 << 0;
    QTest::newRow("three digits") << u"M012_00.TXT"_s << QString() << 0 << 0;
    // 1000000000 still fits in an int, so it is the count of digits, nine at most, that rules this
    // out and not an overflow.
    QTest::newRow("ten digits") << u"M1000000000_00.TXT"_s << QString() << 0 << 0;
    // The note number is exactly two digits. This is why a folder cannot go past note 99, which
    // hundredNotesAtMost() checks from the other side.
    QTest::newRow("three-digit note") << u"M0012_100.TXT"_s << QString() << 0 << 0;
    QTest::newRow("one-digit note") << u"M0012_1.TXT"_s << QString() << 0 << 0;
    QTest::newRow("letters for the note") << u"M0012_ab.TXT"_s << QString() << 0 << 0;
    QTest::newRow("letters in the record") << u"M01AB_00.TXT"_s << QString() << 0 << 0;
    QTest::newRow("a backup") << u"M0012_00.TXT~"_s << QString() << 0 << 0;
    QTest::newRow("another extension") << u"M0012_00.DOC"_s << QString() << 0 << 0;
    QTest::newRow("another letter") << u"X0012_00.TXT"_s << QString() << 0 << 0;
    QTest::newRow("the mark") << u"renumbered-55.txt"_s << QString() << 0 << 0;
}

void TestNotes::scheme()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, record);
    QFETCH(int, note);
    const std::optional<NoteName> n = parseNoteName(name);
    QCOMPARE(n.has_value(), !kind.isEmpty());
    // The comparison above has already settled the rows with an empty kind. There is no name to
    // look into for them, and kind[0] would be out of range.
    if (!n)
        return;
    // The letter comes from the parsed kind and not from the text, so m0012_07.txt must still give
    // a capital M.
    QCOMPARE(letter(n->kind), kind[0]);
    QCOMPARE(n->record, record);
    QCOMPARE(n->note, note);
}

void TestNotes::folders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("record"); // -1: not a note folder
    QTest::newRow("0012") << u"0012"_s << 12;
    QTest::newRow("0000") << u"0000"_s << 0;
    QTest::newRow("12345") << u"12345"_s << 12345;
    QTest::newRow("00012") << u"00012"_s << -1;
    QTest::newRow("012") << u"012"_s << -1;
    QTest::newRow("12") << u"12"_s << -1;
    QTest::newRow("1000000000") << u"1000000000"_s << -1;
    QTest::newRow("0012a") << u"0012a"_s << -1;
    QTest::newRow("a file's name") << u"renumbered-55.txt"_s << -1;
}

void TestNotes::folders()
{
    QFETCH(QString, name);
    QFETCH(int, record);
    // Optionals are compared, not plain numbers, so that the folder 0000, which is record 0, stays
    // distinct from a name that is no note folder.
    QCOMPARE(parseNoteFolder(name), record < 0 ? std::nullopt : std::optional<int>(record));
}

void TestNotes::listsOnlyItsOwnKind()
{
    QTemporaryDir dir;
    const QString f = noteFolder(dir.path(), 12);
    // The temporary folder starts empty, so this has to make the Review level as well as 0012
    // below it.
    ensureNoteFolder(f);
    QVERIFY(QFileInfo(f).isDir());
    // Note 01 is written before note 00 to show that the list comes back sorted and not in order
    // of creation. The file of record 13 and the lower-case extension test the filter: the first
    // must be left out, the second kept with its own spelling.
    for (const char16_t *n : {u"M0012_01.TXT", u"T0012_00.TXT", u"M0012_00.TXT", u"M0013_00.TXT", u"M0012_02.txt"})
        test::writeBytes(f + u'/' + QString::fromUtf16(n), "x");
    QDir().mkpath(f + u"/M0012_09.TXT"_s); // a folder is no note
    QCOMPARE(listNotes(f, NoteKind::Match, 12), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_02.txt"_s}));
    QCOMPARE(listNotes(f, NoteKind::Event, 12), QStringList{u"T0012_00.TXT"_s});
    // The folder of record 99 was never made. Listing it gives an empty list and does not throw.
    QCOMPARE(listNotes(noteFolder(dir.path(), 99), NoteKind::Match, 99), QStringList());

    // A record is matched exactly, whatever the width of its number.
    const QString wide = noteFolder(dir.path(), 12345);
    ensureNoteFolder(wide);
    // The last two names share their leading digits with 12345, one being longer and one shorter,
    // so a comparison by prefix would let one of them in.
    for (const char16_t *n : {u"M12345_01.TXT", u"M12345_00.TXT", u"T12345_00.TXT", u"M123456_00.TXT", u"M1234_00.TXT"})
        test::writeBytes(wide + u'/' + QString::fromUtf16(n), "x");
    // Placed in the folder of record 12, where its digits have the value 12. The last comparison
    // of this test shows that it is still not listed.
    test::writeBytes(f + u"/M00012_00.TXT"_s, "x");
    QCOMPARE(listNotes(wide, NoteKind::Match, 12345), (QStringList{u"M12345_00.TXT"_s, u"M12345_01.TXT"_s}));
    QCOMPARE(listNotes(wide, NoteKind::Event, 12345), QStringList{u"T12345_00.TXT"_s});
    QCOMPARE(listNotes(f, NoteKind::Match, 12), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_02.txt"_s}));
}

// A next of -1 marks a row where nextNoteNumber() must throw instead of returning a number.
void TestNotes::nextNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("next");
    QTest::newRow("first") << QStringList{} << 0;
    // The result is the highest number plus one: 0, 1 and 3 give 4, and the free number 2 is
    // passed over.
    QTest::newRow("gaps are not refilled") << QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_03.TXT"_s} << 4;
    QTest::newRow("the highest counts, not the last") << QStringList{u"M0012_07.TXT"_s, u"M0012_02.TXT"_s} << 8;
    // The limit is not applied at this level. nextNoteNumber() returns 100, and it is
    // newNoteName() that refuses it.
    QTest::newRow("99 gives 100") << QStringList{u"M0012_99.TXT"_s} << 100;
    // The note number follows the record number, however long that is.
    QTest::newRow("five digits") << QStringList{u"M12345_07.TXT"_s, u"M12345_02.TXT"_s} << 8;
    QTest::newRow("seven digits") << QStringList{u"T1000000_41.TXT"_s} << 42;
    QTest::newRow("no number after the record") << QStringList{u"M12345_ab.TXT"_s} << -1;
}

void TestNotes::nextNumber()
{
    QFETCH(QStringList, names);
    QFETCH(int, next);
    if (next >= 0) {
        QCOMPARE(nextNoteNumber(names), next);
        return;
    }
    QString text;
    try {
        nextNoteNumber(names);
    } catch (const NoteError &e) {
        text = e.text();
    }
    // The quoted part is what stands between the underscore and the extension in M12345_ab.TXT.
    QCOMPARE(text, u"'ab' は整数ではありません"_s);
}

void TestNotes::hundredNotesAtMost_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a match of five digits") << u"M"_s << 12345
                                            << u"試合 12345 の観戦記は 100 件（番号 00～99）までです。"
                                               u"番号 99 まで使われているので、これ以上は作れません"_s;
    QTest::newRow("an event") << u"T"_s << 12
                              << u"大会 12 の観戦記は 100 件（番号 00～99）までです。"
                                 u"番号 99 まで使われているので、これ以上は作れません"_s;
}

void TestNotes::hundredNotesAtMost()
{
    QFETCH(QString, kind);
    QFETCH(int, record);
    QFETCH(QString, refusal);
    // The kind travels through the table as its letter and is turned back into a NoteKind here.
    const NoteKind k = noteKindOf(kind[0]);
    QStringList names;
    // Makes 99 names, numbered 00 to 98, so that the next free number is 99, the last one allowed.
    for (int i = 0; i < 99; ++i)
        names << noteFileName(k, record, i);
    // The 100th is made, numbered 99.
    QCOMPARE(newNoteName(k, record, names), noteFileName(k, record, 99));
    // With 99 taken the next number would be 100, which does not fit two digits, so the same call
    // must now throw.
    names << noteFileName(k, record, 99);
    QString text;
    try {
        newNoteName(k, record, names);
    } catch (const NoteError &e) {
        text = e.text();
    }
    QCOMPARE(text, refusal);
}

void TestNotes::loadMakesEveryLineEndOne()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    // Holds a CR LF pair, a lone CR, a lone LF and an empty last line. The pair has to count as
    // one line end, or a blank line would appear after the first line; the two line ends at the
    // close must both survive.
    test::writeBytes(p, test::sj(u"一行目\r\n二行目\r三行目\n四行目\n\n"));
    QCOMPARE(loadNote(p), u"一行目\n二行目\n三行目\n四行目\n\n"_s);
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
    // The dash saved above is U+301C and the one expected here is U+FF5E. They look alike but are
    // different characters, and both must end up as the same Shift-JIS bytes. Replacing one with
    // the other in this source would empty the test of that meaning.
    QCOMPARE(test::readBytes(p), test::sj(u"熱戦でした。\r\n延長～判定\r\n"));
    // Saving an empty text is allowed and leaves a file of zero bytes; the earlier content must
    // not remain.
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
        // The emoji takes two UTF-16 units in a QString. The message must give the whole code
        // point, U+1F600, and the line counted from 1.
        saveNote(p, u"一行目\n二行目に😀\n"_s);
    } catch (const NoteError &e) {
        text = e.text();
    }
    QVERIFY2(text.startsWith(u"2 行目の「😀」（U+1F600）は Shift-JIS で保存できません"_s), qPrintable(text));
    // The old bytes are still there, so a text that cannot be stored must be refused before the
    // note is touched.
    QCOMPARE(test::readBytes(p), std::string("old"));
}

void TestNotes::failedSaveLeavesTheOldNote()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    test::writeBytes(p, "the old note, whole");
    QString text;
    try {
        // The limit object belongs to the try block and is destroyed before the handler runs, so
        // it covers the save and nothing after it. The text is 40 characters long, well past 4.
        const test::FileSizeLimit full(4);
        saveNote(p, u"a much longer note than the limit allows"_s);
    } catch (const NoteError &e) {
        text = e.text();
    }
    QCOMPARE(text, u"ﾌｧｲﾙ %1 を作成できません"_s.arg(p));
    QCOMPARE(test::readBytes(p), std::string("the old note, whole"));
    // Hidden files are listed too, so a temporary file left beside the note by the failed save
    // would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"M0001_00.TXT"_s});
}

// A note that is a link to a file elsewhere in the data folder: saved
// through the link, which stays.
void TestNotes::savesThroughALink()
{
    QTemporaryDir data;
    const QString folder = noteFolder(data.path(), 12);
    ensureNoteFolder(folder);
    QVERIFY(QDir(data.path()).mkpath(u"shared"_s));
    const QString real = data.filePath(u"shared/kept.TXT"_s);
    const QString note = folder + u"/M0012_00.TXT"_s;
    test::writeBytes(real, test::sj(u"前の観戦記\r\n"));
    // A relative target is resolved from the folder of the link: two levels up from Review/0012 is
    // the data folder, which holds shared.
    QVERIFY(QFile::link(u"../../shared/kept.TXT"_s, note));
    requireInsideDataFolder(data.path(), note);
    saveNote(note, u"書き直した観戦記\n二行目"_s);
    // If the save had renamed a new file over the note, the link would be gone and there would be
    // no link text to read.
    QCOMPARE(test::linkText(note), u"../../shared/kept.TXT"_s);
    QCOMPARE(test::readBytes(real), test::sj(u"書き直した観戦記\r\n二行目"));
    QCOMPARE(loadNote(note), u"書き直した観戦記\n二行目"_s);
    // Both folders are searched, since a temporary file could be left next to the link or next to
    // its target.
    QCOMPARE(test::temporaryFiles(folder) + test::temporaryFiles(data.filePath(u"shared"_s)), QStringList());
}

void TestNotes::createNeverOverwrites()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M0001_00.TXT"_s);
    createNote(p);
    QCOMPARE(QFileInfo(p).size(), 0);
    test::writeBytes(p, "written");
    bool refused = false;
    try {
        // The file now has content, so this call must throw and must not empty it.
        createNote(p);
    } catch (const NoteError &) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(test::readBytes(p), std::string("written"));
}

void TestNotes::staysInsideTheDataFolder_data()
{
    QTest::addColumn<QString>("path"); // under the data folder
    QTest::addColumn<bool>("allowed");
    QTest::newRow("a note") << u"Review/0012/M0012_00.TXT"_s << true;
    // Neither the file nor the folder 0013 exists in the test. A path that is merely missing is
    // allowed as long as it would lie inside.
    QTest::newRow("a note not made yet") << u"Review/0013/M0013_00.TXT"_s << true;
    QTest::newRow("a link to a note inside") << u"Review/0012/M0012_01.TXT"_s << true;
    QTest::newRow("a note linked outside") << u"Review/0012/M0012_02.TXT"_s << false;
    QTest::newRow("a folder linked outside") << u"Review/0014/M0014_00.TXT"_s << false;
    // No such file exists at the far end of the link, so the linked folder alone must be enough
    // for a refusal.
    QTest::newRow("a new note in a folder linked outside") << u"Review/0014/M0014_09.TXT"_s << false;
    QTest::newRow("a note of five digits") << u"Review/12345/M12345_00.TXT"_s << true;
    QTest::newRow("a note of five digits linked outside") << u"Review/12346/M12346_00.TXT"_s << false;
    // A write through a link whose target is missing makes that target.
    QTest::newRow("a link to a note not made yet, inside") << u"Review/0012/M0012_03.TXT"_s << true;
    QTest::newRow("a link to a file not made yet, outside") << u"Review/0012/M0012_04.TXT"_s << false;
    QTest::newRow("a link out through a folder not made yet") << u"Review/0012/M0012_05.TXT"_s << false;
}

void TestNotes::staysInsideTheDataFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    QTemporaryDir data;
    QTemporaryDir outside;
    const QString f12 = noteFolder(data.path(), 12);
    // Has to come first: it creates Review and 0012, in which the links below are placed.
    ensureNoteFolder(f12);
    test::writeBytes(f12 + u"/M0012_00.TXT"_s, "inside");
    test::writeBytes(outside.filePath(u"secret.txt"_s), "outside");
    QVERIFY(QFile::link(f12 + u"/M0012_00.TXT"_s, f12 + u"/M0012_01.TXT"_s));
    QVERIFY(QFile::link(outside.filePath(u"secret.txt"_s), f12 + u"/M0012_02.TXT"_s));
    QVERIFY(QFile::link(outside.path(), data.filePath(u"Review/0014"_s)));
    ensureNoteFolder(noteFolder(data.path(), 12345));
    test::writeBytes(data.filePath(u"Review/12345/M12345_00.TXT"_s), "inside");
    QVERIFY(QFile::link(outside.path(), data.filePath(u"Review/12346"_s)));
    test::writeBytes(outside.filePath(u"M0014_00.TXT"_s), "outside");
    // The target is relative and is never created, so this is a dangling link that stays inside
    // the folder.
    QVERIFY(QFile::link(u"M0012_09.TXT"_s, f12 + u"/M0012_03.TXT"_s));
    QVERIFY(QFile::link(outside.filePath(u"new.txt"_s), f12 + u"/M0012_04.TXT"_s));
    // From Review/0012 the path goes to Review, into 0015, which does not exist, back to Review,
    // up to the data folder and then to its parent. It ends in a sibling whose name begins with
    // the data folder's own name, so comparing the two paths as bare text prefixes would wrongly
    // accept it.
    QVERIFY(QFile::link(u"../0015/../../../"_s + QFileInfo(data.path()).fileName() + u"-elsewhere/x.TXT"_s,
                        f12 + u"/M0012_05.TXT"_s));

    const QString full = data.filePath(path);
    bool refused = false;
    try {
        requireInsideDataFolder(data.path(), full);
    } catch (const NoteError &e) {
        refused = true;
        // The message begins with the path as it was passed in, not with the place the link leads
        // to.
        QVERIFY2(e.text().startsWith(full + u" はデータフォルダの外"_s), qPrintable(e.text()));
    }
    QCOMPARE(refused, !allowed);
}

void TestNotes::caption()
{
    TTaikaiRec e;
    e.Year = 2021;
    e.Month = 2;
    e.Day = 13;
    // In Shift-JIS the letter takes one byte and a kanji two, so four kanji end at byte 9 and the
    // fifth would fill bytes 10 and 11. Cut at ten bytes it is halved, and the caption shows a
    // space in its place.
    e.ShortName.assign(test::sj(u"A水戸市民体育館"));
    TBatlerRec a, b;
    a.IndexName.assign(test::sj(u"ヤマダ"));
    b.IndexName.assign(test::sj(u"スズキ"));
    TMatchRec m;
    // These are positions in the vector {b, a} below: 1 is ヤマダ and 0 is スズキ. The reversed order
    // makes a mix-up of the two sides visible.
    m.BatlerA = 1;
    m.BatlerB = 0;
    const RecordImage tk = imageOf(std::vector{e}), mk = imageOf(std::vector{m}), sk = imageOf(std::vector{b, a});
    // The event's date and the ten bytes of its short name, without the half character.
    QCOMPARE(codec::toDisplay(noteCaption(NoteKind::Event, 0, tk, mk, sk)), u"2021/02/13 A水戸市民 "_s);
    QCOMPARE(codec::toDisplay(noteCaption(NoteKind::Match, 0, tk, mk, sk)), u"ヤマダ VS スズキ"_s);
    // The image holds one match, so position 1 is past its end. This is reported as IoError, not
    // as NoteError.
    QVERIFY_THROWS_EXCEPTION(IoError, noteCaption(NoteKind::Match, 1, tk, mk, sk));
}

QTEST_APPLESS_MAIN(TestNotes)
#include "tst_notes.moc"
