#include "review/datapatch.h"
#include "testutil.h"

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
        out << QDir(root).relativeFilePath(p) + u'=' + QString::fromStdString(test::readBytes(p));
    }
    out.sort();
    return out;
}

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
};

void TestDataPatch::numbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("to");
    for (const auto &[n, to] : std::initializer_list<std::pair<int, int>>{{0, 0}, {78, 78}, {79, 80}, {241, 242}, {242, 244}, {999, 1001}})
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
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("two notes move up one")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0100/M0100_01.TXT"_s}
        << QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0101/M0101_01.TXT=0100/M0100_01.TXT"_s};
    QTest::newRow("two up from 242") << QStringList{u"0300/M0300_02.TXT"_s} << QStringList{u"0302/M0302_02.TXT=0300/M0300_02.TXT"_s};
    QTest::newRow("the edges")
        << QStringList{u"0078/M0078_00.TXT"_s, u"0079/M0079_00.TXT"_s, u"0241/M0241_00.TXT"_s, u"0242/M0242_00.TXT"_s}
        << QStringList{u"0078/M0078_00.TXT=0078/M0078_00.TXT"_s, u"0080/M0080_00.TXT=0079/M0079_00.TXT"_s,
                       u"0242/M0242_00.TXT=0241/M0241_00.TXT"_s, u"0244/M0244_00.TXT=0242/M0242_00.TXT"_s};
    // Neighbouring folders: each note lands in the folder of its new number,
    // and no note is overwritten on the way.
    QTest::newRow("a run of folders")
        << QStringList{u"0100/M0100_00.TXT"_s, u"0101/M0101_00.TXT"_s, u"0102/M0102_00.TXT"_s}
        << QStringList{u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0102/M0102_00.TXT=0101/M0101_00.TXT"_s,
                       u"0103/M0103_00.TXT=0102/M0102_00.TXT"_s};
    QTest::newRow("event notes stay")
        << QStringList{u"0100/T0100_00.TXT"_s, u"0100/M0100_00.TXT"_s}
        << QStringList{u"0100/T0100_00.TXT=0100/T0100_00.TXT"_s, u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s};
    // Every folder there is, however many digits its number has.
    QTest::newRow("folders from 1000 on")
        << QStringList{u"0999/M0999_00.TXT"_s, u"1000/M1000_00.TXT"_s, u"1001/M1001_00.TXT"_s}
        << QStringList{u"1001/M1001_00.TXT=0999/M0999_00.TXT"_s, u"1002/M1002_00.TXT=1000/M1000_00.TXT"_s,
                       u"1003/M1003_00.TXT=1001/M1001_00.TXT"_s};
    QTest::newRow("five digits") << QStringList{u"12345/M12345_00.TXT"_s, u"12345/M12345_07.TXT"_s, u"12345/T12345_00.TXT"_s}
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
                       u"0100/Memo.TXT"_s, u"0100/M0200_00.TXT"_s, u"0100/m0100_01.txt"_s}
        << QStringList{u"0100/M0100_00.TXT~=0100/M0100_00.TXT~"_s, u"0100/M0100_100.TXT=0100/M0100_100.TXT"_s,
                       u"0100/M01AB_00.TXT=0100/M01AB_00.TXT"_s, u"0100/Memo.TXT=0100/Memo.TXT"_s,
                       u"0101/M0101_00.TXT=0100/M0100_00.TXT"_s, u"0101/M0101_01.txt=0100/m0100_01.txt"_s,
                       u"0201/M0201_00.TXT=0100/M0200_00.TXT"_s};
}

void TestDataPatch::renumbers()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    make(dir, before);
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
        << QStringList{u"0012/M0012_00.TXT~"_s, u"0012/Memo.TXT"_s, u"00012/M00012_00.TXT"_s, u"M0012_00.TXT"_s} << false;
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

QTEST_APPLESS_MAIN(TestDataPatch)
#include "tst_datapatch.moc"
