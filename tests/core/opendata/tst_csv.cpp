// The CSV export, read back as other programs read it: Python's csv module
// and the sqlite3 command's .import.

#include "opendata/csv.h"
#include "filelimit.h"
#include "opendatadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace movrek;
using namespace movrek::opendata;
using namespace movrek::test;
using namespace Qt::StringLiterals;

// Exports the sample or a small in-memory database to a fresh temporary folder in each test, then
// checks the raw bytes and what outside readers make of them. The _data slots fill the rows that
// QTest feeds, one at a time, to the test of the same name. The first tests cover complete
// exports, their quoting and the report of bytes that had to be replaced. The later ones make the
// export fail through a bad reference, a file size limit or a folder in a file's place, and demand
// that the target be left as it was.
class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void sampleReadBack_data();
    void sampleReadBack();
    void form();
    void quoting_data();
    void quoting();
    void undecodableBytes_data();
    void undecodableBytes();
    void replacementsInRecordOrder();
    void danglingReferenceWritesNothing_data();
    void danglingReferenceWritesNothing();
    void failingWriteKeepsTheOldFiles();
    void failingWriteLeavesNoNewFolder();
    void folderInPlaceOfAFileKeepsTheOldFiles();
};

void TestCsv::sampleReadBack_data()
{
    addTableRows();
}

void TestCsv::sampleReadBack()
{
    QFETCH(Table, table);
    SampleDb db;
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    QVERIFY(w.written());
    QVERIFY(w.replaced.empty());
    // The last two counts agree because results has one row per match; the first three are
    // affiliations, fighters and events.
    QCOMPARE(w.counts, (std::array<int, 5>{10, 80, 40, 400, 400}));
    const Rows expected = expectedRows(table, db.source());
    const QString file = out.filePath(csvFileName(table));
    // Two independent readers must agree with the expected rows, so a quirk that one parser
    // happens to forgive still shows up in the other.
    QCOMPARE(pythonCsv(file), expected);
    QCOMPARE(sqliteImport(file), expected);
}

void TestCsv::form()
{
    SampleDb db;
    QTemporaryDir out;
    writeCsv(db.source(), out.path());
    for (const Table t : AllTables) {
        const std::string bytes = readBytes(out.filePath(csvFileName(t)));
        // A byte-order mark, the header row, CR LF after every row and
        // nowhere else (no text of the sample holds a line end).
        QVERIFY(bytes.starts_with("\xEF\xBB\xBFid,"));
        QVERIFY(bytes.ends_with("\r\n"));
        const auto rows = static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\n'));
        // expectedRows includes the header row, so the 10 affiliations of the sample must give 11
        // line feeds. Equal counts of CR and LF then rule out a stray one of either kind.
        QCOMPARE(rows, expectedRows(t, db.source()).size());
        QCOMPARE(static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\r')), rows);
    }
    const std::string results = readBytes(out.filePath(u"results.csv"_s));
    // The first line is taken up to and including its line feed, so the byte-order mark, the
    // column order and the CR LF are all pinned. Programs that read the columns by position depend
    // on this order.
    QCOMPARE(results.substr(0, results.find('\n') + 1),
             std::string("\xEF\xBB\xBFid,date,event_id,event_short_name,event_name,venue,winner_id,winner,loser_id,"
                         "loser,draw,kind,timing,match_time,technique,remarks\r\n"));
}

void TestCsv::quoting_data()
{
    QTest::addColumn<std::string>("name");   // Shift-JIS
    QTest::addColumn<std::string>("field");  // as written, UTF-8
    QTest::newRow("japanese") << sj(u"山田　太郎") << std::string("山田　太郎");
    QTest::newRow("half-width kana") << sj(u"ｶﾀｶﾅ") << std::string("ｶﾀｶﾅ");
    QTest::newRow("comma") << sj(u"龍,虎") << std::string("\"龍,虎\"");
    // A quote inside a field is doubled and the whole field quoted, so each of the two quotes
    // around Kid comes out as two.
    QTest::newRow("quote") << std::string("Bob \"Kid\" Moore") << std::string("\"Bob \"\"Kid\"\" Moore\"");
    QTest::newRow("comma and quote") << sj(u"a,\"虎\"") << std::string("\"a,\"\"虎\"\"\"");
    QTest::newRow("line feed") << std::string("a\nb") << std::string("\"a\nb\"");
    QTest::newRow("carriage return") << std::string("a\rb") << std::string("\"a\rb\"");
    // Blanks at the ends are part of the value: they need no quotes, but neither the export nor
    // the readers may trim them.
    QTest::newRow("blanks kept") << std::string("  x  ") << std::string("  x  ");
    QTest::newRow("empty") << std::string() << std::string();
}

void TestCsv::quoting()
{
    QFETCH(std::string, name);
    QFETCH(std::string, field);
    MemoryDb db = smallDb();
    // The same text goes into an affiliation and into fighter 0, the winner of the single match,
    // so one export tests both a plain table and the joined results.
    db.rk[0].Name.assign(name);
    db.sk[0].NipName.assign(name);
    QTemporaryDir out;
    QVERIFY(writeCsv(db.source(), out.path()).replaced.empty());

    // The whole file is compared, not just the field: an empty name must give the row 0,0, with
    // nothing after the last comma.
    QCOMPARE(readBytes(out.filePath(u"affiliations.csv"_s)), "\xEF\xBB\xBFid,flag,name\r\n0,0," + field + "\r\n");
    const QString shown = codec::toDisplay(name);
    const QList<Rows> read = pythonCsv({out.filePath(u"affiliations.csv"_s), out.filePath(u"results.csv"_s)});
    // value() yields an empty list where a row is absent, so a reader that returned too little
    // fails the comparison instead of indexing out of range.
    QCOMPARE(read.value(0).value(1), (QStringList{u"0"_s, u"0"_s, shown}));
    QCOMPARE(sqliteImport(out.filePath(u"affiliations.csv"_s)).at(1), (QStringList{u"0"_s, u"0"_s, shown}));
    const Rows results = read.value(1);
    // The line feed and carriage return cases put a line end inside a field; a reader must still
    // see one header and one record. This check also guards the indexing below.
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[1][static_cast<int>(ResultColumn::Winner)], shown);
    QCOMPARE(results[1][static_cast<int>(ResultColumn::Loser)], u"Mike Thunder"_s);
}

void TestCsv::undecodableBytes_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("replaced");
    QTest::newRow("clean") << sj(u"日本") << u"日本"_s << 0;
    QTest::newRow("0x80") << std::string("a\x80z") << u"a\uFFFDz"_s << 1;
    QTest::newRow("0xA0") << std::string("a\xA0z") << u"a\uFFFDz"_s << 1;
    QTest::newRow("0xFD and 0xFF") << std::string("\xFD\xFF") << u"\uFFFD\uFFFD"_s << 2;
    // A blank cannot be the second byte of a Shift-JIS pair, so the lead byte alone is replaced
    // and the blank survives.
    QTest::newRow("lead before a blank") << std::string("\x81 z") << u"\uFFFD z"_s << 1;
    // The two bytes have the form of a pair but map to no character, so together they become one
    // U+FFFD and count once, unlike 0xFD and 0xFF, which count as two.
    QTest::newRow("pair with no character") << std::string("\x85\x40z") << u"\uFFFDz"_s << 1;
    // The explicit length 3 is needed: without it the string would end at the NUL and the case
    // would test just "a".
    QTest::newRow("NUL") << std::string("a\0z", 3) << u"a\uFFFDz"_s << 1;
    // The import keeps a field's first N bytes, which may cut a character in
    // two; its first half is left out, as the windows show the text.
    constexpr std::size_t full = decltype(TBatlerRec::NipName)::Capacity;
    QTest::newRow("cut by the capacity") << std::string(full - 2, 'a') + sj(u"日本").substr(0, 3)
                                         << QString(full - 2, u'a') + u"日"_s << 0;
    // Short of the capacity, a lead byte alone at the end is no cut character.
    QTest::newRow("lead alone at the end") << std::string("ZZ\x81") << u"ZZ\uFFFD"_s << 1;
}

void TestCsv::undecodableBytes()
{
    QFETCH(std::string, bytes);
    QFETCH(QString, written);
    QFETCH(int, replaced);
    MemoryDb db = smallDb();
    // Fighter 1 is the loser of the single match, so the name is written twice, to fighters.csv
    // and results.csv. The counts below show that it is still reported once.
    db.sk[1].NipName.assign(bytes);
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    const QList<Rows> read = pythonCsv({out.filePath(u"fighters.csv"_s), out.filePath(u"results.csv"_s)});
    QCOMPARE(read.value(0).value(2).value(2), written);
    QCOMPARE(read.value(1).value(1).value(static_cast<int>(ResultColumn::Loser)), written);
    QCOMPARE(w.replaced.characters(), static_cast<std::size_t>(replaced));
    // characters() counts replacements and fieldCount() the fields that hold them: 0xFD 0xFF gives
    // 2 characters in 1 field.
    QCOMPARE(w.replaced.fieldCount(), static_cast<std::size_t>(replaced ? 1 : 0));
    if (replaced) {
        const ExportProblem &p = w.replaced.fields().at(0);
        QCOMPARE(p.file, TextFile::SKT);
        QCOMPARE(p.record, 1);
        QCOMPARE(p.column, column(SktColumn::NipName));
        QVERIFY2(messageLines(w).contains(u"SK.Dat のレコード 1: 氏名（列2）の 読めない文字 %1 個を U+FFFD（\uFFFD）で書きました"_s.arg(replaced)),
                 qPrintable(messageLines(w).join(u'\n')));
    } else {
        // Without replacements the messages are exactly the lines with the counts, so a clean
        // export raises no needless warning.
        QCOMPARE(messageLines(w), exportMessageLines(w.counts));
    }
}

void TestCsv::replacementsInRecordOrder()
{
    // Matches in many ranges, formatted side by side: what they report comes
    // in record order, the first Listed fields named and all of them counted.
    MemoryDb db = smallDb();
    // A copy is needed because vector::assign must not be given a reference to one of the vector's
    // own elements. All 30000 matches keep its valid event and fighter numbers, so no reference
    // check stops the export.
    const TMatchRec m = db.mk[0];
    db.mk.assign(30000, m);
    std::vector<std::int64_t> bad;
    // Steps of 97 from 13 give 310 bad records spread over the whole table. With two bad bytes
    // each, 620 characters must be counted.
    for (std::int64_t n = 13; n < 30000; n += 97) {
        db.mk[static_cast<std::size_t>(n)].Biko.assign("\x80\x80");
        bad.push_back(n);
    }
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    QCOMPARE(w.replaced.fieldCount(), bad.size());
    QCOMPARE(w.replaced.characters(), 2 * bad.size());
    QCOMPARE(w.replaced.fields().size(), Replacements::Listed);
    for (std::size_t i = 0; i < Replacements::Listed; ++i) {
        QCOMPARE(w.replaced.fields()[i].record, bad[i]);
        QCOMPARE(w.replaced.fields()[i].column, column(MktColumn::Biko));
    }
    const QStringList lines = replacementLines(w.replaced);
    // One line for each listed field, then the line that says how many more there are, here 310
    // less Listed, and one closing line.
    QCOMPARE(lines.size(), static_cast<qsizetype>(Replacements::Listed) + 2);
    QCOMPARE(lines[Replacements::Listed], u"ほかに %1 項目"_s.arg(bad.size() - Replacements::Listed));
}

void TestCsv::danglingReferenceWritesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("problem");
    // Records are numbered from 0, so with a single event number 1 is already the first that does
    // not exist. For the two fighters of the small database it is number 2.
    QTest::newRow("event") << 0 << u"MK.Dat のレコード 0: 大会番号（列2）の 1 は TK.Dat にありません（TK.Dat は 1 件）"_s;
    QTest::newRow("fighter A") << 1 << u"MK.Dat のレコード 0: 選手A番号（列4）の 2 は SK.Dat にありません（SK.Dat は 2 件）"_s;
    QTest::newRow("fighter B") << 2 << u"MK.Dat のレコード 0: 選手B番号（列5）の 2 は SK.Dat にありません（SK.Dat は 2 件）"_s;
    QTest::newRow("affiliation") << 3 << u"SK.Dat のレコード 1: 所属番号（列5）の 1 は RK.Dat にありません（RK.Dat は 1 件）"_s;
}

void TestCsv::danglingReferenceWritesNothing()
{
    QFETCH(int, which);
    QFETCH(QString, problem);
    MemoryDb db = smallDb();
    switch (which) {
    case 0: db.mk[0].TaikaiNo = 1; break;
    case 1: db.mk[0].BatlerA = 2; break;
    case 2: db.mk[0].BatlerB = 2; break;
    // Row 3, the affiliation: the bad number sits in a fighter, not in the match, so references
    // between the other tables are checked as well.
    default: db.sk[1].TarsaNo = 1; break;
    }
    QTemporaryDir parent;
    // The target folder does not exist yet, so the test can tell that the references are checked
    // before even the folder is made.
    const QString out = parent.filePath(u"out"_s);
    const Written w = writeCsv(db.source(), out);
    QVERIFY(!w.written());
    QCOMPARE(problemLines(w).value(0), problem);
    QVERIFY(!QFileInfo::exists(out));
}

void TestCsv::failingWriteKeepsTheOldFiles()
{
    QTemporaryDir out;
    // The old files come from the small database and the new export from the sample, so a file
    // replaced too early would differ from what was read here.
    writeCsv(smallDb().source(), out.path());
    std::vector<std::string> before;
    for (const Table t : AllTables)
        before.push_back(readBytes(out.filePath(csvFileName(t))));

    SampleDb db;
    // Room for the first files of the sample, not for all five.
    for (const rlim_t limit : {rlim_t(300), rlim_t(20000), rlim_t(60000)}) {
        bool failed = false;
        {
            // The limit holds for this process until the inner block ends, so it is lifted before
            // the checks run.
            FileSizeLimit full(limit);
            try {
                writeCsv(db.source(), out.path());
            } catch (const IoError &e) {
                // An IoError with another code leaves failed false: the cause must be reported as
                // a full disk, not merely as some failure.
                failed = e.code() == iocode::DiskFull;
            }
        }
        QVERIFY2(failed, qPrintable(QString::number(limit)));
        for (std::size_t i = 0; i < AllTables.size(); ++i)
            QCOMPARE(readBytes(out.filePath(csvFileName(AllTables[i]))), before[i]);
        QCOMPARE(leftovers(out.path()), QStringList());
    }
}

void TestCsv::failingWriteLeavesNoNewFolder()
{
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    SampleDb db;
    {
        FileSizeLimit full(20000);
        // Here the export makes the folder itself and so has to take it away again when a write
        // fails; the empty parent also shows that nothing was put beside it.
        QVERIFY_THROWS_EXCEPTION(IoError, writeCsv(db.source(), out));
    }
    QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(folderEntries(parent.path()), QStringList());
}

void TestCsv::folderInPlaceOfAFileKeepsTheOldFiles()
{
    // matches.csv is a folder: its rename would fail after the files before it
    // had replaced theirs, so nothing may be written at all.
    QTemporaryDir out;
    writeCsv(smallDb().source(), out.path());
    QVERIFY(QFile::remove(out.filePath(u"matches.csv"_s)));
    QVERIFY(QDir(out.path()).mkdir(u"matches.csv"_s));
    std::vector<std::string> before;
    for (const Table t : AllTables)
        if (t != Table::Matches)
            before.push_back(readBytes(out.filePath(csvFileName(t))));
    SampleDb db;
    QVERIFY_THROWS_EXCEPTION(IoError, writeCsv(db.source(), out.path()));
    // Indexes before, which has no entry for Matches. It advances just for the tables compared, so
    // both loops must walk AllTables with the same exception.
    std::size_t i = 0;
    for (const Table t : AllTables)
        if (t != Table::Matches)
            QCOMPARE(readBytes(out.filePath(csvFileName(t))), before[i++]);
    QVERIFY(QFileInfo(out.filePath(u"matches.csv"_s)).isDir());
    QCOMPARE(leftovers(out.path()), QStringList());
}

// The guiless main makes a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
