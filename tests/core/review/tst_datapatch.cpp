#include "core/review/datapatch.h"
#include "tests/support/asuser.h"
#include "tests/support/testutil.h"

#include <QDirIterator>
#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// Creates the notes (paths under Review, "0100/M0100_00.TXT"), each holding its own path.
void make(const QTemporaryDir &dir, const QStringList &notes)
{
    for (const QString &n : notes) {
        const QString path = dir.filePath(u"Review/"_s + n);
        // mkpath() also succeeds when the folder is already there, so several notes can share one.
        QDir().mkpath(QFileInfo(path).path());
        test::writeBytes(path, n.toStdString());
    }
}

// Every file under Review as "folder/name=content", sorted.
QStringList tree(const QTemporaryDir &dir)
{
    QStringList out;
    const QString root = dir.filePath(u"Review"_s);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The relative path leaves out the random name of the temporary folder, which lets the
        // expected lists be constants.
        out << QDir(root).relativeFilePath(p) + u'=' + QString::fromStdString(test::readBytes(p));
    }
    // The iterator promises no order, while the comparison depends on it, so expected lists must
    // be written in sorted order too.
    out.sort();
    return out;
}

void renumberCases();

// What a kill would have left: the notes as they were, the first `moved`
// notes of the journal's list moved, and the whole journal on disk. The
// moves are made by a renumbering that finishes a journal of just those.
void killedAfter(const QTemporaryDir &dir, const QStringList &before, const QByteArray &journal, qsizetype moved)
{
    make(dir, before);
    const QString path = renumberJournalPath(dir.path());
    QByteArray head = journal.left(journal.indexOf("--\r\n") + 4);
    const QList<QByteArray> listed = journal.mid(head.size()).split('\n');
    for (qsizetype i = 0; i < moved; ++i)
        head += listed[i] + '\n';
    head += "-- end\r\n";
    test::writeBytes(path, head.toStdString());
    QCOMPARE(renumberOnce(dir.path(), false), QStringList());
    QVERIFY(QFile::remove(renumberMarkPath(dir.path())));
    test::writeBytes(path, journal.toStdString());
}

// The notes in the list of a journal.
qsizetype listedIn(const QByteArray &journal)
{
    return journal.mid(journal.indexOf("--\r\n") + 4).count('\n') - 1;
}

struct Killed {};

} // namespace

class TestDataPatch : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void renumbers_data();
    void renumbers();
    void foldersOutsideAreLeftAlone();
    void matchNotesFound_data();
    void matchNotesFound();
    void renumberedOnceOverStarts();
    void notesInTheNewNumberingAreMarked();
    void finishedOnceAfterAKill_data();
    void finishedOnceAfterAKill();
    void marksThatCannotBeWritten_data();
    void marksThatCannotBeWritten();
    void noteThatCannotMoveKeepsTheJournal();
    void damagedJournalMovesNothing();
};

void TestDataPatch::numbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("to");
    for (const auto &[n, to] :
         std::initializer_list<std::pair<int, int>>{{0, 0}, {78, 78}, {79, 80}, {241, 242}, {242, 244}, {999, 1001}})
        QTest::addRow("%d", n) << n << to;
}

void TestDataPatch::numbers()
{
    QFETCH(int, n);
    QFETCH(int, to);
    QCOMPARE(patchedNumber(n), to);
}

void TestDataPatch::renumbers_data()
{
    renumberCases();
}

namespace {
// Notes before and after the renumbering ("folder/name" under Review, and
// "folder/name=what it held before").
void renumberCases()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("two notes move up one")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0100/M0100_01.TXT"_s}
        << QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0101/M0101_01.TXT=0100/M0100_01.TXT"_s};
    QTest::newRow("two up from 242") << QStringList{u"0300/M0300_02.TXT"_s}
                                     << QStringList{u"0302/M0302_02.TXT=0300/M0300_02.TXT"_s};
    QTest::newRow("the edges") << QStringList{u"0078/M0078_00.TXT"_s, u"0079/M0079_00.TXT"_s, u"0241/M0241_00.TXT"_s,
                                              u"0242/M0242_00.TXT"_s}
                               << QStringList{u"0078/M0078_00.TXT=0078/M0078_00.TXT"_s,
                                              u"0080/M0080_00.TXT=0079/M0079_00.TXT"_s,
                                              u"0242/M0242_00.TXT=0241/M0241_00.TXT"_s,
                                              u"0244/M0244_00.TXT=0242/M0242_00.TXT"_s};
    // Neighbouring folders: each note lands in the folder of its new number,
    // and no note is overwritten on the way.
    QTest::newRow("a run of folders") << QStringList{u"0100/M0100_00.TXT"_s, u"0101/M0101_00.TXT"_s,
                                                     u"0102/M0102_00.TXT"_s}
                                      << QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s,
                                                     u"0102/M0102_00.TXT=0101/M0101_00.TXT"_s,
                                                     u"0103/M0103_00.TXT=0102/M0102_00.TXT"_s};
    QTest::newRow("event notes stay") << QStringList{u"0100/T0100_00.TXT"_s, u"0100/M0100_00.TXT"_s}
                                      << QStringList{u"0100/T0100_00.TXT=0100/T0100_00.TXT"_s,
                                                     u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s};
    // Every folder there is, however many digits its number has.
    QTest::newRow("folders from 1000 on")
        << QStringList{u"0999/M0999_00.TXT"_s, u"1000/M1000_00.TXT"_s, u"1001/M1001_00.TXT"_s}
        << QStringList{u"1001/M1001_00.TXT=0999/M0999_00.TXT"_s, u"1002/M1002_00.TXT=1000/M1000_00.TXT"_s,
                       u"1003/M1003_00.TXT=1001/M1001_00.TXT"_s};
    QTest::newRow("five digits") << QStringList{u"12345/M12345_00.TXT"_s, u"12345/M12345_07.TXT"_s,
                                                u"12345/T12345_00.TXT"_s}
                                 << QStringList{u"12345/T12345_00.TXT=12345/T12345_00.TXT"_s,
                                                u"12347/M12347_00.TXT=12345/M12345_00.TXT"_s,
                                                u"12347/M12347_07.TXT=12345/M12345_07.TXT"_s};
    QTest::newRow("four digits become five")
        << QStringList{u"9998/M9998_00.TXT"_s, u"9999/M9999_01.TXT"_s, u"10000/M10000_00.TXT"_s}
        << QStringList{u"10000/M10000_00.TXT=9998/M9998_00.TXT"_s, u"10001/M10001_01.TXT=9999/M9999_01.TXT"_s,
                       u"10002/M10002_00.TXT=10000/M10000_00.TXT"_s};
    QTest::newRow("a million") << QStringList{u"1000000/M1000000_00.TXT"_s}
                               << QStringList{u"1000002/M1000002_00.TXT=1000000/M1000000_00.TXT"_s};
    // A name of another note already in the folder of the new number (here a
    // copy that was put in the wrong folder, so both want 0101): the first
    // one moves, the other is left where it was.
    QTest::newRow("a taken name is left where it was")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0200/M0100_00.TXT"_s}
        << QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0200/M0100_00.TXT=0200/M0100_00.TXT"_s};
    QTest::newRow("the copy in its own folder moves first")
        << QStringList{u"0050/M0100_00.TXT"_s, u"0100/M0100_00.TXT"_s}
        << QStringList{u"0050/M0100_00.TXT=0050/M0100_00.TXT"_s, u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s};
    // Two names of one note that only a file system minding the letter case
    // can hold: one moves, and its new name is taken for the other.
    QTest::newRow("taken in another letter case")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0100/m0100_00.txt"_s}
        << QStringList{u"0100/M0100_00.TXT=0100/M0100_00.TXT"_s, u"0101/M0101_00.txt=0100/m0100_00.txt"_s};
    // A note in a folder of a number not its own moves by its own number,
    // and only once, even when it moves into a folder still to be handled.
    QTest::newRow("a note in another folder moves once")
        << QStringList{u"0300/M0100_00.TXT"_s} << QStringList{u"0101/M0101_00.TXT=0300/M0100_00.TXT"_s};
    // Folders and names a record number does not write are no notes.
    QTest::newRow("leading zeros beyond four digits")
        << QStringList{u"00100/M0100_00.TXT"_s, u"0100/M00100_00.TXT"_s, u"100/M0100_01.TXT"_s}
        << QStringList{u"00100/M0100_00.TXT=00100/M0100_00.TXT"_s, u"0100/M00100_00.TXT=0100/M00100_00.TXT"_s,
                       u"100/M0100_01.TXT=100/M0100_01.TXT"_s};
    // Only names of the scheme move: a backup copy must not take the note's
    // new name, a longer name must not be cut, and neither stops the others.
    QTest::newRow("names outside the scheme stay")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0100/M0100_00.TXT~"_s, u"0100/M0100_100.TXT"_s, u"0100/M01AB_00.TXT"_s,
                       u"0100/Memo.TXT"_s,     u"0100/M0200_00.TXT"_s,  u"0100/m0100_01.txt"_s}
        << QStringList{u"0100/M0100_00.TXT~=0100/M0100_00.TXT~"_s, u"0100/M0100_100.TXT=0100/M0100_100.TXT"_s,
                       u"0100/M01AB_00.TXT=0100/M01AB_00.TXT"_s,   u"0100/Memo.TXT=0100/Memo.TXT"_s,
                       u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s,   u"0101/M0101_01.txt=0100/m0100_01.txt"_s,
                       u"0201/M0201_00.TXT=0100/M0200_00.TXT"_s};
}
} // namespace

void TestDataPatch::renumbers()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    make(dir, before);
    // The argument is the folder that holds Review, not Review itself.
    DataPatch(dir.path());
    QCOMPARE(tree(dir), after);
}

void TestDataPatch::foldersOutsideAreLeftAlone()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    test::writeBytes(outside.filePath(u"M0100_00.TXT"_s), "outside");
    QVERIFY(QDir().mkpath(dir.filePath(u"Review"_s)));
    QVERIFY(QFile::link(outside.path(), dir.filePath(u"Review/0100"_s)));
    QVERIFY(!holdsMatchNotes(dir.path()));
    DataPatch(dir.path());
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{u"M0100_00.TXT"_s});
    QVERIFY(!QFileInfo::exists(dir.filePath(u"Review/0101"_s)));
}

void TestDataPatch::matchNotesFound_data()
{
    QTest::addColumn<QStringList>("files"); // under Review
    QTest::addColumn<bool>("found");
    QTest::newRow("no Review folder") << QStringList{} << false;
    QTest::newRow("empty note folders") << QStringList{u"0012/"_s, u"12345/"_s} << false;
    QTest::newRow("event notes only") << QStringList{u"0012/T0012_00.TXT"_s} << false;
    QTest::newRow("the mark only") << QStringList{u"renumbered-55.txt"_s} << false;
    QTest::newRow("names outside the scheme")
        << QStringList{u"0012/M0012_00.TXT~"_s, u"0012/Memo.TXT"_s, u"00012/M00012_00.TXT"_s, u"M0012_00.TXT"_s}
        << false;
    QTest::newRow("a match note") << QStringList{u"0012/M0012_00.TXT"_s} << true;
    QTest::newRow("a match note of five digits") << QStringList{u"12345/m12345_03.txt"_s} << true;
}

void TestDataPatch::matchNotesFound()
{
    QFETCH(QStringList, files);
    QFETCH(bool, found);
    QTemporaryDir dir;
    for (const QString &f : files) {
        if (f.endsWith(u'/'))
            QVERIFY(QDir().mkpath(dir.filePath(u"Review/"_s + f)));
        else
            make(dir, {f});
    }
    QCOMPARE(holdsMatchNotes(dir.path()), found);
}

// The start-up's step over the life of one data folder.
void TestDataPatch::renumberedOnceOverStarts()
{
    QTemporaryDir dir;
    const QString mark = renumberMarkPath(dir.path());
    // A first start: no notes, so nothing to protect and no mark, though the
    // renumbering was owed (no settings file).
    renumberOnce(dir.path(), true);
    QVERIFY(!QFileInfo::exists(mark));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"Review"_s)));
    // A start with a settings file of this version, still without notes.
    renumberOnce(dir.path(), false);
    QVERIFY(!QFileInfo::exists(mark));
    // An old database is copied in, with its settings file saying 50: renumbered.
    make(dir, {u"0100/M0100_00.TXT"_s, u"12345/M12345_00.TXT"_s, u"0012/M0012_00.TXT"_s});
    renumberOnce(dir.path(), true);
    const QStringList renumbered{u"0012/M0012_00.TXT=0012/M0012_00.TXT"_s, u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s,
                                 u"12347/M12347_00.TXT=12345/M12345_00.TXT"_s,
                                 u"renumbered-55.txt="_s + QString::fromStdString(test::readBytes(mark))};
    QCOMPARE(tree(dir), renumbered);
    // Its settings file deleted: owed again by the settings, but marked done.
    renumberOnce(dir.path(), true);
    QCOMPARE(tree(dir), renumbered);
}

void TestDataPatch::notesInTheNewNumberingAreMarked()
{
    // Notes where the settings file says they are numbered as now (Version
    // 55: written by this version, or brought in with the notes): not moved,
    // but marked, so that a settings file deleted later cannot move them.
    QTemporaryDir dir;
    make(dir, {u"0100/M0100_00.TXT"_s});
    renumberOnce(dir.path(), false);
    QVERIFY(renumberingDone(dir.path()));
    renumberOnce(dir.path(), true);
    QCOMPARE(tree(dir).first(), u"0100/M0100_00.TXT=0100/M0100_00.TXT"_s);
    QCOMPARE(tree(dir).size(), 2);
}

void TestDataPatch::finishedOnceAfterAKill_data()
{
    renumberCases();
}

// A start killed at any point of the renumbering: after its journal was
// written and before any note moved, after each move, or before the mark of
// the end. The next start finishes it, whatever the settings file says then
// (Version 55 written, or the file deleted): every note moved once.
void TestDataPatch::finishedOnceAfterAKill()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QByteArray journal;
    {
        // The version is written once the journal is on disk; a settings file
        // that cannot be written then takes the journal back, and nothing moves.
        QTemporaryDir dir;
        make(dir, before);
        const QStringList untouched = tree(dir);
        try {
            renumberOnce(dir.path(), true, [&] {
                journal = QByteArray::fromStdString(test::readBytes(renumberJournalPath(dir.path())));
                throw Killed{};
            });
        } catch (const Killed &) {}
        QCOMPARE(tree(dir), untouched);
    }
    // A journal exactly when some note moves.
    const bool moves = std::any_of(after.begin(), after.end(),
                                   [](const QString &f) { return f.section(u'=', 0, 0) != f.section(u'=', 1); });
    QCOMPARE(journal != "<missing>", moves);
    if (!moves)
        return;
    QVERIFY(journal.startsWith("Movrek 55 renumbering\r\n"));
    for (qsizetype moved = 0; moved <= listedIn(journal); ++moved) {
        for (const bool owed : {false, true}) {
            QTemporaryDir dir;
            killedAfter(dir, before, journal, moved);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(renumberOnce(dir.path(), owed), QStringList());
            QVERIFY(renumberingDone(dir.path()));
            QVERIFY(!QFileInfo::exists(renumberJournalPath(dir.path())));
            QStringList notes = tree(dir);
            notes.removeIf([](const QString &f) { return f.startsWith(u"renumbered-55.txt="_s); });
            QVERIFY2(notes == after, qPrintable(u"%1 moved before the kill: "_s.arg(moved) + notes.join(u", ")));
        }
    }
}

void TestDataPatch::marksThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("owed");
    QTest::addColumn<QString>("mark"); // under Review
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("versionWritten");
    QTest::newRow("the journal, before anything moves")
        << true << u"renumbering-55.txt"_s << u"観戦記の番号の付け替えを始められません。"_s << false;
    QTest::newRow("the mark of notes in the new numbering")
        << false << u"renumbered-55.txt"_s << u"この印がないまま設定ファイルを消すと"_s << true;
}

// A Review folder that may not be written: said, naming the mark and the
// cause. A renumbering that is owed neither runs nor is forgotten: the
// settings file's version stays, and the next start that can write the
// journal renumbers.
void TestDataPatch::marksThatCannotBeWritten()
{
    if (test::ranAsUser())
        return;
    QFETCH(bool, owed);
    QFETCH(QString, mark);
    QFETCH(QString, says);
    QFETCH(bool, versionWritten);
    QTemporaryDir dir;
    make(dir, {u"0100/M0100_00.TXT"_s, u"0012/M0012_00.TXT"_s});
    const QStringList untouched = tree(dir);
    const QString review = dir.filePath(u"Review"_s);
    QVERIFY(QFile::setPermissions(review, QFile::ReadOwner | QFile::ExeOwner));
    bool written = false;
    const QStringList told = renumberOnce(dir.path(), owed, [&written] { written = true; });
    QVERIFY(QFile::setPermissions(review, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(says), qPrintable(told[0]));
    QVERIFY2(
        told[0].contains(dir.filePath(u"Review/"_s + mark) + u" を書き込めません（ﾌｧｲﾙへのｱｸｾｽが拒否されました）"_s),
        qPrintable(told[0]));
    QCOMPARE(written, versionWritten);
    QCOMPARE(tree(dir), untouched);

    // Writable again: the next start does what is owed, once.
    written = false;
    QCOMPARE(renumberOnce(dir.path(), owed && !versionWritten, [&written] { written = true; }), QStringList());
    QVERIFY(written);
    QVERIFY(renumberingDone(dir.path()));
    QCOMPARE(QFileInfo::exists(dir.filePath(u"Review/0101/M0101_00.TXT"_s)), owed);
}

// A note whose move fails (here a file stands where its new folder would
// be): said, and the journal stays, so the next start moves it and only it.
void TestDataPatch::noteThatCannotMoveKeepsTheJournal()
{
    QTemporaryDir dir;
    make(dir, {u"0300/M0300_02.TXT"_s, u"0100/M0100_00.TXT"_s, u"0101/M0101_00.TXT"_s});
    test::writeBytes(dir.filePath(u"Review/0302"_s), "in the way");
    const QStringList told = renumberOnce(dir.path(), true);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(u"次の 1 件を付け替えられませんでした"_s), qPrintable(told[0]));
    QVERIFY2(told[0].contains(dir.filePath(u"Review/0300/M0300_02.TXT"_s) + u"（"_s + dir.filePath(u"Review/0302"_s)
                              + u": ﾌｫﾙﾀﾞの場所にﾌｧｲﾙがあります）"_s),
             qPrintable(told[0]));
    QVERIFY(!renumberingDone(dir.path()));
    QVERIFY(QFileInfo::exists(renumberJournalPath(dir.path())));

    QVERIFY(QFile::remove(dir.filePath(u"Review/0302"_s)));
    // Its settings file now says 55; the journal finishes the work.
    QCOMPARE(renumberOnce(dir.path(), false), QStringList());
    QStringList notes = tree(dir);
    notes.removeIf([](const QString &f) { return f.startsWith(u"renumbered-55.txt="_s); });
    QCOMPARE(notes, (QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0102/M0102_00.TXT=0101/M0101_00.TXT"_s,
                                 u"0302/M0302_02.TXT=0300/M0300_02.TXT"_s}));
    QVERIFY(!QFileInfo::exists(renumberJournalPath(dir.path())));
}

// A journal cut short or edited by hand: said, and nothing moves on its say
// or anew, until the user has looked and removed it.
void TestDataPatch::damagedJournalMovesNothing()
{
    QTemporaryDir dir;
    make(dir, {u"0100/M0100_00.TXT"_s});
    const QString journal = renumberJournalPath(dir.path());
    test::writeBytes(journal, "Movrek 55 renumbering\r\n--\r\n0100/M0100_00.TXT\r\n");
    const QStringList untouched = tree(dir);
    for (const bool owed : {true, false}) {
        const QStringList told = renumberOnce(dir.path(), owed);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(
                     u"観戦記の番号の付け替えの途中の印 %1 を読めません（一覧が最後までありません）"_s.arg(journal)),
                 qPrintable(told[0]));
        QCOMPARE(tree(dir), untouched);
    }
    test::writeBytes(journal, "Movrek 55 renumbering\r\n--\r\n0100/Memo.TXT\r\n-- end\r\n");
    const QStringList told = renumberOnce(dir.path(), true);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(u"（3 行目が観戦記の名前ではありません）"_s), qPrintable(told[0]));
    QVERIFY(!renumberingDone(dir.path()));
}

QTEST_GUILESS_MAIN(TestDataPatch)
#include "tst_datapatch.moc"
