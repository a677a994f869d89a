/*
 * Runs the import of text files into files of fixed-size records and checks the records written,
 * the count returned, and the line and column where a bad text stops it. Most tests write a text
 * into a temporary folder, import it through a DataStore and read the record file back through
 * that same store. The chunk and parallel tests call importTextFile directly, with chunk sizes
 * they choose, and the chunk test takes its expected result from a plain readLines pass over the
 * same bytes. Tests share no state, but inside one the order counts: the text has to be on disk
 * before the import, and the record file open before its records are read.
 */
#include "core/base/parallel.h"
#include "core/store/datastore.h"
#include "core/store/textimport.h"
#include "tests/support/filelimit.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// The member order matters: store is built from dir.path(), so dir has to be constructed first. On
// the way out store goes before dir, so the folder is still there while the store is torn down.
struct Folder {
    QTemporaryDir dir;
    DataStore store{dir.path()};
    void text(TextFile f, std::string_view bytes) { test::writeBytes(dir.filePath(textFileName(f)), bytes); }
};

// Reads a record file from its first record to its end. R has to be the type the file holds, as
// nothing here checks it. The file must be open; one without records gives an empty vector.
template <class R>
std::vector<R> records(RecordFile &rf)
{
    std::vector<R> out;
    // The position may be anywhere after an import or an earlier read, so start from the first
    // record.
    rf.seek(0);
    while (!rf.atEnd()) {
        R r;
        rf.read(r);
        out.push_back(r);
    }
    return out;
}

// What a failure says, as "line:column:kind", or "" when the import ran through.
QString where(const ImportResult &r)
{
    if (!r.failure)
        return {};
    // Lines count from 1 and columns from 0; column -1 marks a fault of the whole line. So "2:0:0"
    // is the first column of the second line, not an integer.
    return u"%1:%2:%3"_s.arg(r.failure->line).arg(r.failure->fault.column).arg(r.failure->fault.kind);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name without the ending, which then runs once for each row.
class TestTextImport : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void failingLines_data();
    void failingLines();
    void batlerFields();
    void flag2_data();
    void flag2();
    void quotedAndCut();
    void matchTimingColumns();
    void integersKeepTheirLowBits();
    void failureIsDescribed();
    void menuModeReopens();
    void missingTextFileLeavesRecordFileClosedAndWhole();
    void writeFailureKeepsWholeRecords_data();
    void writeFailureKeepsWholeRecords();
    void messageLines();
    void startupOpensACurrentImport();
    void chunksReadAsOneFile_data();
    void chunksReadAsOneFile();
    void importsInsideParallelWork();
};

// The ends CR LF, CR and LF each close a line, also when mixed in one file, and the last line may
// go without one.
void TestTextImport::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArrayList>("names");
    QTest::newRow("CR LF") << QByteArray("0,1,a\r\n1,0,b\r\n") << 2 << QByteArrayList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("0,1,a\r1,0,b\r") << 2 << QByteArrayList{"a", "b"};
    QTest::newRow("last line without an end") << QByteArray("0,1,a\r\n1,0,b") << 2 << QByteArrayList{"a", "b"};
    QTest::newRow("LF alone") << QByteArray("0,1,a\n1,0,b\n") << 2 << QByteArrayList{"a", "b"};
    QTest::newRow("mixed ends") << QByteArray("0,1,a\n1,0,b\r\n2,0,c\r3,0,d") << 4
                                << QByteArrayList{"a", "b", "c", "d"};
    // A Ctrl-Z with nothing after it, or just a line end, closes the text. It makes no third line
    // here, and in the next row it does not become part of the name "b".
    QTest::newRow("Ctrl-Z at the very end") << QByteArray("0,1,a\r\n1,0,b\r\n\x1a") << 2 << QByteArrayList{"a", "b"};
    QTest::newRow("Ctrl-Z ending the last line")
        << QByteArray("0,1,a\r\n1,0,b\x1a\r\n") << 2 << QByteArrayList{"a", "b"};
    // No bytes means no lines: count 0 and no failure, unlike an empty line, which fails for want
    // of columns.
    QTest::newRow("empty file") << QByteArray("") << 0 << QByteArrayList{};
    // Both lines carry the number 7 and still give two records. A record's place comes from the
    // order of the lines, not from the first column.
    QTest::newRow("row number is not the record number")
        << QByteArray("7,1,a\r\n7,1,b") << 2 << QByteArrayList{"a", "b"};
}

void TestTextImport::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QByteArrayList, names);
    Folder f;
    f.text(TextFile::RKT, bytes.toStdString());
    const ImportResult r = f.store.RKTRead(ImportMode::Startup);
    QCOMPARE(r.count, count);
    QCOMPARE(where(r), QString());
    QByteArrayList got;
    // The QByteArray copies the bytes, so the names outlive the record t they were taken from.
    for (const TTarsaRec &t : records<TTarsaRec>(f.store.RK()))
        got << QByteArray(t.Name.view().data(), static_cast<qsizetype>(t.Name.view().size()));
    QCOMPARE(got, names);
    // An affiliation record takes 52 bytes, so the four names of the mixed row make 208. A remnant
    // or a gap in the file would show here.
    QCOMPARE(QFileInfo(f.dir.filePath(u"RK.Dat"_s)).size(), 52 * names.size());
}

void TestTextImport::failingLines_data()
{
    // The number is cast to TextFile in the test: 0 for affiliations, 1 for fighters, 2 for
    // events, 3 for matches.
    QTest::addColumn<int>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>(
        "where"); // line:column:kind (0 not an integer, 1 too few columns, 3 a Ctrl-Z with more after it)
    // A one-fall match: column 6 is 0, and the round columns 9, 10 and 15 to 17 hold "x", which
    // would fail if they were read as integers.
    const QByteArray m0 = "0,0,0,1,0,1,0,0,30,x,x,KO,0,5,3,x,x,x,";
    QTest::newRow("empty line at the end") << 0 << QByteArray("0,1,a\r\n\r\n") << 2 << 1 << u"2:-1:1"_s;
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows:
    // joined, the "1" of the next line would become part of it. The rows with a Ctrl-Z before more
    // text expect kind 2 and column -1.
    QTest::newRow("Ctrl-Z with lines after it") << 0
                                                << QByteArray("0,1,a\r\n\x1a"
                                                              "1,0,b\r\n")
                                                << 2 << 1 << u"2:-1:2"_s;
    // The mark falls in the middle of the first line, so that line is the failing one and no
    // record is stored, not even one with the name "ab".
    QTest::newRow("Ctrl-Z inside a line") << 0
                                          << QByteArray("0,1,ab\x1a"
                                                        "cd\r\n")
                                          << 1 << 0 << u"1:-1:2"_s;
    QTest::newRow("letter as row number") << 0 << QByteArray("0,1,a\r\nx,1,b\r\n2,1,c\r\n") << 2 << 1 << u"2:0:0"_s;
    QTest::newRow("line 5 of 6 fails") << 0 << QByteArray("0,1,a\r\n1,1,b\r\n2,1,c\r\n3,1,d\r\n4,1\r\n5,1,f\r\n") << 5
                                       << 4 << u"5:-1:1"_s;
    QTest::newRow("fighter with a bad month") << 1 << QByteArray("0,1,N,I,A,0,1970,May,9,1,") << 1 << 0 << u"1:7:0"_s;
    // Without the trailing comma there are 10 columns. The comma at the end of the row above makes
    // the eleventh, which is empty but present.
    QTest::newRow("fighter missing Biko column") << 1 << QByteArray("0,1,N,I,A,0,1970,5,9,1") << 1 << 0 << u"1:-1:1"_s;
    QTest::newRow("event with a bad year") << 2 << QByteArray("0,0,19x5,3,5,V,N,S") << 1 << 0 << u"1:2:0"_s;
    QTest::newRow("match of 18 columns") << 3 << QByteArray("0,0,0,1,0,1,0,0,30,0,0,KO,0,5,3,0,0,0") << 1 << 0
                                         << u"1:-1:1"_s;
    QTest::newRow("one fall ignores round columns") << 3 << m0 << 1 << 1 << QString();
    // Column 6 becomes 1, so the same text is now read as a match in rounds, and the "x" in column
    // 9 is the first fault met.
    QTest::newRow("rounds read the round columns")
        << 3 << QByteArray(m0).replace("0,0,0,1,0,1,0,0,", "0,0,0,1,0,1,1,0,") << 1 << 0 << u"1:9:0"_s;
    // A number that does not fit in 32 bits is refused as no integer. One that fits in 32 bits but
    // not in its field is cut instead, as integersKeepTheirLowBits shows.
    QTest::newRow("number past 32 bits") << 3 << QByteArray("0,0,99999999999,1,0,1,0,0,30,0,0,KO,0,5,3,0,0,0,") << 1
                                         << 0 << u"1:2:0"_s;
}

// A bad line is returned in the result, not thrown. The records before it stay, the record file is
// left open, and the store remembers the failure for that text file.
void TestTextImport::failingLines()
{
    QFETCH(int, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(int, records);
    QFETCH(QString, where);
    Folder f;
    const auto tf = static_cast<TextFile>(file);
    f.text(tf, bytes.toStdString());
    const ImportResult r = f.store.read(tf, ImportMode::Startup);
    QCOMPARE(r.count, count);
    // The fetched QString named where hides the function of that name, so the call needs the
    // leading colons. The local records hides the template above in the same way.
    QCOMPARE(::where(r), where);
    QCOMPARE(f.store.recordFile(tf).recordCount(), records);
    QVERIFY(f.store.recordFile(tf).isOpen());
    QCOMPARE(f.store.lastImportFailure(tf).has_value(), !where.isEmpty());
    if (r.failure)
        QCOMPARE(r.failure->file, tf);
}

void TestTextImport::batlerFields()
{
    Folder f;
    // The last column holds a comma inside its quotes, and doubled quotes that stand for single
    // ones. Neither may split the column or be lost.
    f.text(TextFile::SKT, test::sj(u"0,1,アントン,あんとん,Anton,3,1970,5,9,0,\"元祖, \"\"燃える闘魂\"\"\"\r\n"));
    QCOMPARE(f.store.SKTRead(ImportMode::Startup).count, 1);
    const auto all = records<TBatlerRec>(f.store.SK());
    QCOMPARE(all.size(), std::size_t{1});
    const TBatlerRec &b = all[0];
    QVERIFY(b.Flag);
    QCOMPARE(std::string(b.NipName.view()), test::sj(u"アントン"));
    QCOMPARE(std::string(b.IndexName.view()), test::sj(u"あんとん"));
    QCOMPARE(std::string(b.AlpName.view()), std::string("Anton"));
    QCOMPARE(b.TarsaNo, std::uint16_t{3});
    QCOMPARE(b.BirthYear, std::uint16_t{1970});
    QCOMPARE(b.BirthMonth, std::uint8_t{5});
    QCOMPARE(b.BirthDay, std::uint8_t{9});
    QVERIFY(!b.Flag2);
    QCOMPARE(std::string(b.Biko.view()), test::sj(u"元祖, \"燃える闘魂\""));
}

// This column is compared as text, not read as a number: "01" is false although its value is 1.
// Blanks before an unquoted value are skipped, those inside quotes are kept. Any other text, even
// none, means false and does not stop the import.
void TestTextImport::flag2_data()
{
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<bool>("value");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("blanks before 1") << QByteArray("  1") << true;
    QTest::newRow("quoted 1") << QByteArray("\"1\"") << true;
    QTest::newRow("01") << QByteArray("01") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("quoted blank 1") << QByteArray("\" 1\"") << false;
}

void TestTextImport::flag2()
{
    QFETCH(QByteArray, column);
    QFETCH(bool, value);
    Folder f;
    f.text(TextFile::SKT, "0,0,N,I,A,0,0,0,0," + column.toStdString() + ",B");
    const ImportResult r = f.store.SKTRead(ImportMode::Startup);
    QCOMPARE(where(r), QString());
    QCOMPARE(records<TBatlerRec>(f.store.SK()).at(0).Flag2, value);
}

void TestTextImport::quotedAndCut()
{
    Folder f;
    // Twenty kana of two bytes each in Shift-JIS, then one letter. The field holds 40 bytes, so
    // the cut drops the "x" and leaves the last kana whole.
    const std::string nip41 = test::sj(u"あいうえおかきくけこさしすせそたちつてと") + "x"; // 41 bytes
    // The same name quoted and unquoted: a blank ends an unquoted value, so the second line gives
    // "Tiger".
    f.text(TextFile::RKT, "0,1,\"Tiger Gym\"\r\n1,1,Tiger Gym\r\n");
    // The second line is too long in two fields: 41 bytes are cut to 40 and 25 to 20. The import
    // counts such lines as read and reports nothing.
    f.text(TextFile::SKT, "0,0," + nip41 + ",I,A,0,0,0,0,0,\r\n1,0," + std::string(41, 'n') + "," + std::string(25, 'i')
                              + ",A,0,0,0,0,0,\r\n");
    QCOMPARE(f.store.RKTRead(ImportMode::Startup).count, 2);
    QCOMPARE(f.store.SKTRead(ImportMode::Startup).count, 2);
    const auto t = records<TTarsaRec>(f.store.RK());
    QCOMPARE(std::string(t[0].Name.view()), std::string("Tiger Gym"));
    QCOMPARE(std::string(t[1].Name.view()), std::string("Tiger"));
    const auto b = records<TBatlerRec>(f.store.SK());
    QCOMPARE(std::string(b[0].NipName.view()), nip41.substr(0, 40));
    QCOMPARE(std::string(b[1].NipName.view()), std::string(40, 'n'));
    QCOMPARE(std::string(b[1].IndexName.view()), std::string(20, 'i'));
}

// Column 6 picks the timing system, and the columns of the other system are stored as zero
// whatever the text holds. The first line is a one-fall match with 9 in its round columns; the
// second is in rounds, with 30, 7 and 7 in the one-fall columns.
void TestTextImport::matchTimingColumns()
{
    Folder f;
    f.text(TextFile::MKT, "0,1,2,3,4,5,0,2,30,9,9,KO,1,5,3,9,9,9,memo\r\n"
                          "1,0,2,4,5,4,1,1,30,5,3,\"Arm bar\",0,7,7,2,3,5,\r\n");
    QCOMPARE(f.store.MKTRead(ImportMode::Startup).count, 2);
    const auto m = records<TMatchRec>(f.store.MK());
    QCOMPARE(m.size(), std::size_t{2});
    QVERIFY(m[0].Flag);
    QCOMPARE(m[0].TaikaiNo, std::uint16_t{2});
    QCOMPARE(m[0].MatchNo, std::uint8_t{3});
    QCOMPARE(m[0].BatlerA, std::uint16_t{4});
    QCOMPARE(m[0].BatlerB, std::uint16_t{5});
    QCOMPARE(m[0].MatchKind, std::uint8_t{2});
    QCOMPARE(m[0].MatchMin, std::uint8_t{30});
    // The fields are unsigned and add up as int, so the sum is 0 only when each of them is.
    QCOMPARE(m[0].RoundMin + m[0].Rounds + m[0].FinRound + m[0].FinRoundMin + m[0].FinRoundSec, 0);
    QCOMPARE(m[0].FinMin, std::uint8_t{5});
    QCOMPARE(m[0].FinSec, std::uint8_t{3});
    QVERIFY(m[0].Draw);
    QCOMPARE(std::string(m[0].Biko.view()), std::string("memo"));
    QCOMPARE(m[1].RoundSys, std::uint8_t{1});
    QCOMPARE(m[1].MatchMin + m[1].FinMin + m[1].FinSec, 0);
    QCOMPARE(m[1].RoundMin, std::uint8_t{5});
    QCOMPARE(m[1].Rounds, std::uint8_t{3});
    QCOMPARE(m[1].FinRound, std::uint8_t{2});
    QCOMPARE(m[1].FinRoundMin, std::uint8_t{3});
    QCOMPARE(m[1].FinRoundSec, std::uint8_t{5});
    QCOMPARE(std::string(m[1].WinCD.view()), std::string("Arm bar"));
    QVERIFY(m[1].Biko.empty());
}

// A number wider than its field keeps its low bits: -1 in 16 bits is 65535, 300 in 8 bits is 300 -
// 256 = 44, and 65536 in 16 bits is 0. A leading $ marks hexadecimal, so $10 is 16.
void TestTextImport::integersKeepTheirLowBits()
{
    Folder f;
    // RoundSys 256 is stored as 0, so the one-fall columns are the ones read.
    f.text(TextFile::MKT, "0,0,-1,300,65536,$10,256,0,30,x,x,KO,0,5,3,x,x,x,\r\n");
    QCOMPARE(where(f.store.MKTRead(ImportMode::Startup)), QString());
    const auto m = records<TMatchRec>(f.store.MK());
    QCOMPARE(m[0].TaikaiNo, std::uint16_t{65535});
    QCOMPARE(m[0].MatchNo, std::uint8_t{44});
    QCOMPARE(m[0].BatlerA, std::uint16_t{0});
    QCOMPARE(m[0].BatlerB, std::uint16_t{16});
    QCOMPARE(m[0].RoundSys, std::uint8_t{0});
    QCOMPARE(m[0].MatchMin, std::uint8_t{30});
}

void TestTextImport::failureIsDescribed()
{
    Folder f;
    f.text(TextFile::MKT, "0,0,0,1,0,1,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n1,0,0,1,0,1,1,0,0,abc,3,KO,0,0,0,1,2,3,\r\n");
    const ImportResult r = f.store.MKTRead(ImportMode::Startup);
    QVERIFY(r.failure);
    QCOMPARE(describe(*r.failure), u"MKT.TXT 2行目: 列9（ラウンド分数）の「abc」は整数ではありません"_s);
    f.text(TextFile::MKT, "0,0,0,1,0,1,0,0,30,0,0,KO,0,5,3,0,0\r\n");
    const ImportResult s = f.store.MKTRead(ImportMode::Menu);
    QCOMPARE(describe(*s.failure), u"MKT.TXT 1行目: 17列しかありません（19列必要です）"_s);
    // One place for each text file, in the order affiliations, fighters, events, matches. A file
    // without a failure adds no line, so a single one comes back.
    const QStringList lines = stoppedImportLines({std::nullopt, std::nullopt, std::nullopt, s.failure});
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(u"MKT.TXT 1行目: 17列しかありません"_s));
}

// A menu import runs while the program may have the record file open. It has to replace the old
// records, here one by three, and leave the file open for use.
void TestTextImport::menuModeReopens()
{
    Folder f;
    f.text(TextFile::RKT, "0,1,a\r\n");
    f.store.RKTRead(ImportMode::Startup);
    f.store.RK().open(TTarsaRec::Size);
    f.text(TextFile::RKT, "0,1,a\r\n1,1,b\r\n2,1,c\r\n");
    QCOMPARE(f.store.RKTRead(ImportMode::Menu).count, 3);
    QVERIFY(f.store.RK().isOpen());
    QCOMPARE(f.store.RK().recordCount(), 3);
    // A record file that is not open (its last import failed) is rebuilt too.
    f.store.RK().close();
    QCOMPARE(f.store.RKTRead(ImportMode::Menu).count, 3);
    QVERIFY(f.store.RK().isOpen());
}

// A text file that is missing is thrown as an IoError, unlike a bad line, which is returned. The
// record file ends up closed but keeps its bytes, so the earlier import is not lost.
void TestTextImport::missingTextFileLeavesRecordFileClosedAndWhole()
{
    Folder f;
    f.text(TextFile::TKT, "0,0,1995,3,5,V,N,S\r\n");
    f.store.TKTRead(ImportMode::Startup);
    QVERIFY(QFile::remove(f.dir.filePath(u"TKT.TXT"_s)));
    // Taken before the failing import, and compared with the bytes on disk, as the store can no
    // longer read the closed file.
    const std::string before = test::readBytes(f.dir.filePath(u"TK.Dat"_s));
    int code = 0;
    try {
        f.store.TKTRead(ImportMode::Menu);
    } catch (const IoError &e) {
        code = e.code();
    }
    QCOMPARE(code, iocode::FileNotFound);
    QVERIFY(!f.store.TK().isOpen());
    QCOMPARE(test::readBytes(f.dir.filePath(u"TK.Dat"_s)), before);
    // Every later read of it fails until an import succeeds.
    TTaikaiRec t;
    // Set back to 0, so that a read that throws nothing is not mistaken for the failure caught
    // above.
    code = 0;
    try {
        f.store.TK().readAt(0, t);
    } catch (const IoError &e) {
        code = e.code();
    }
    QCOMPARE(code, iocode::NotOpen);
}

void TestTextImport::writeFailureKeepsWholeRecords_data()
{
    // The records go to disk in blocks of the file system; wherever the disk
    // fills, the record file keeps the records whole on it.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("written");
    // The limit is 520020 bytes: 10000 records and 20 bytes of the next, which must not count.
    QTest::newRow("in the middle of the text") << 30000 << 52 * 10000 + 20 << 10000;
    // 409600 / 52 rounds down to 7876 records, which take 409552 bytes. The block ends 48 bytes
    // into the next record.
    QTest::newRow("at the end of a block") << 30000 << 4096 * 100 << 409600 / 52;
    // All 50 records take 2600 bytes, less than one block of 4096. The limit of 1050 leaves room
    // for 20 of them and 10 bytes more.
    QTest::newRow("in the records short of a block") << 50 << 52 * 20 + 10 << 20;
}

void TestTextImport::writeFailureKeepsWholeRecords()
{
    QFETCH(int, lines);
    QFETCH(int, limit);
    QFETCH(int, written);
    // A file size limit makes the system refuse writes past it, as a full disk does.
    Folder f;
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + ",1,name\r\n";
    f.text(TextFile::RKT, text);
    // The limit holds for the lambda alone. The text file is written before it, as the limit would
    // stop that write as well, and the checks come after it.
    const ImportResult r = [&] {
        const test::FileSizeLimit full(static_cast<rlim_t>(limit));
        return f.store.RKTRead(ImportMode::Startup);
    }();
    // No line is to blame: the record file could not be written.
    QVERIFY(!r.failure);
    QCOMPARE(r.writeError, iocode::DiskFull);
    // After a write failure the count is that of the records on disk, not of the lines read.
    QCOMPARE(r.count, written);
    QCOMPARE(f.store.RK().recordCount(), written);
    // The size is an exact multiple of 52, so the piece of a record written before the limit was
    // hit has been cut off again.
    QCOMPARE(QFileInfo(f.dir.filePath(u"RK.Dat"_s)).size(), 52 * written);
    // Built by hand to check the message: place 0 belongs to the affiliations, so the line names
    // RK.Dat and RKT.TXT.
    ImportAllResult all;
    all.writeErrors[0] = r.writeError;
    QVERIFY(all.writeFailed());
    QCOMPARE(importProblemLines(all),
             QStringList{u"RK.Dat に書き込めません: ﾃﾞｨｽｸがいっぱいです（RKT.TXT の取り込みは終わっていません。"
                         u"RKT.TXT はそのままです。書き込めるようにしてから、取り込み直してください）"_s});
}

// The texts are compared to the letter. The blank before the number is a full-width one, and the
// fifth export line, for the result list, has none.
void TestTextImport::messageLines()
{
    QCOMPARE(importMessageLines({12, 80, 40, 400}),
             (QStringList{u"所属管理ファイル　12件取り込み"_s, u"選手管理ファイル　80件取り込み"_s,
                          u"大会管理ファイル　40件取り込み"_s, u"試合管理ファイル　400件取り込み"_s}));
    QCOMPARE(
        exportMessageLines({1, 2, 3, 4, 4}),
        (QStringList{u"所属管理ファイル　1件出力"_s, u"選手管理ファイル　2件出力"_s, u"大会管理ファイル　3件出力"_s,
                     u"試合管理ファイル　4件出力"_s, u"試合結果一覧ファイル4件出力"_s}));
}

void TestTextImport::startupOpensACurrentImport()
{
    Folder f;
    test::copySample(f.dir.path());
    QVERIFY(!importAll(f.store, ImportMode::Startup).stoppedEarly());
    f.store.closeAll();
    const QString mk = f.dir.filePath(u"MK.Dat"_s);
    const std::string records = test::readBytes(mk);
    const QDateTime written = QFileInfo(mk).lastModified();
    // Lets the clock move on, so that a record file written again would get another time. Without
    // the wait the comparison of times could pass by chance.
    QTest::qWait(20);

    // Nothing changed: the record files are only opened.
    const auto opened = [&] {
        // A new store each time: what it knows of the last import has to come from the folder, not
        // from memory.
        DataStore s(f.dir.path());
        const ImportAllResult r = openOrImport(s);
        // QCOMPARE returns from the function around it when it fails. Here that is the inner
        // lambda; the failure is recorded and the test goes on.
        [&] {
            QCOMPARE(r.counts[3], 400);
            QVERIFY(s.MK().isOpen());
            QCOMPARE(s.MK().recordCount(), 400);
        }();
    };
    opened();
    QCOMPARE(QFileInfo(mk).lastModified(), written);

    // A record file changed by hand is rebuilt.
    test::writeBytes(mk, records.substr(0, 124 * 3));
    // The file was cut to 372 bytes, yet opened() asks for 400 matches again, which only a rebuild
    // can give.
    opened();
    QCOMPARE(test::readBytes(mk), records);

    // So is one whose text file changed.
    const QDateTime rebuilt = QFileInfo(mk).lastModified();
    QTest::qWait(20);
    // The same bytes are written back, which gives the file a new time but no new content. The
    // decision to import again must rest on the content.
    test::writeBytes(f.dir.filePath(u"MKT.TXT"_s), test::readBytes(f.dir.filePath(u"MKT.TXT"_s)));
    opened();
    QCOMPARE(QFileInfo(mk).lastModified(), rebuilt); // the same bytes: nothing to do
    std::string mkt = test::readBytes(f.dir.filePath(u"MKT.TXT"_s));
    // Keeps the text up to and including its first CR LF, so a new import gives one match.
    test::writeBytes(f.dir.filePath(u"MKT.TXT"_s), mkt.substr(0, mkt.find("\r\n") + 2));
    // opened() expects 400 matches, so this case needs a store of its own.
    DataStore s(f.dir.path());
    QCOMPARE(openOrImport(s).counts[3], 1);
    QCOMPARE(s.MK().recordCount(), 1);
}

// The rows give just the text; the test works out the expected result itself. Each text is there
// for a place where a cut could do harm: inside a line end, a long line, a mark, or before the
// encoding is known.
void TestTextImport::chunksReadAsOneFile_data()
{
    QTest::addColumn<QByteArray>("text");
    auto lines = [](int n, const char *end) {
        QByteArray t;
        for (int i = 0; i < n; ++i)
            t += QByteArray::number(i) + ",1,name" + QByteArray::number(i % 17) + end;
        return t;
    };
    QByteArray mixed;
    for (int i = 0; i < 300; ++i)
        mixed += QByteArray::number(i) + ",0,m" + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    QTest::newRow("CR LF") << lines(300, "\r\n");
    QTest::newRow("LF") << lines(300, "\n");
    QTest::newRow("CR") << lines(300, "\r");
    QTest::newRow("mixed") << mixed;
    // The bad line is number 151, with good lines after it. Chunks past it may not add records or
    // change which line is reported.
    QTest::newRow("a bad line") << lines(150, "\r\n") + "x,1,bad\r\n" + lines(100, "\r\n");
    QTest::newRow("an empty line") << lines(120, "\n") + "\n" + lines(100, "\n");
    QTest::newRow("a mark with text after it") << lines(200, "\r\n") + "\x1a" + lines(50, "\r\n");
    QTest::newRow("a mark in a line") << lines(200, "\r\n")
                                             + "7,1,ab\x1a"
                                               "cd\r\n";
    QTest::newRow("the DOS end of file") << lines(200, "\r\n") + "\x1a";
    QTest::newRow("no end on the last line") << lines(99, "\r\n") + "99,0,last";
    // The quoted name alone is 5000 bytes, so even with chunks of 4096 the line does not fit in
    // one.
    QTest::newRow("a line longer than the buffer")
        << lines(50, "\r\n") + "50,0,\"" + QByteArray(5000, 'L') + "\"\r\n" + lines(50, "\r\n");
    QTest::newRow("a line longer than a piece's room for it")
        << lines(50, "\n") + "50,0,\"" + QByteArray(20000, 'L') + "\"\n" + lines(50, "\n");
    // With chunks of one byte the CR and the LF are always apart. They still have to make one line
    // end; taken as two, they would leave an empty line, and that fails.
    QTest::newRow("a CR LF split between pieces") << lines(3, "\r\n") + "3,0,ab\r" + "\n4,0,c\r\n";
    QTest::newRow("empty") << QByteArray();
    // Saved as UTF-8: the form is decided, and the import begun again, at
    // whatever piece the deciding line falls in.
    auto japanese = [](int from, int n, bool utf8) {
        // Numbers the lines on from the given start, so that blocks in different encodings join
        // into one text with running numbers.
        QByteArray t;
        for (int i = from; i < from + n; ++i) {
            const QString line = u"%1,0,山田道場%2"_s.arg(i).arg(i % 7);
            t += (utf8 ? line.toUtf8() : QByteArray::fromStdString(test::sj(line))) + "\r\n";
        }
        return t;
    };
    QTest::newRow("UTF-8") << lines(40, "\r\n") + japanese(40, 200, true);
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + japanese(0, 200, true);
    QTest::newRow("a UTF-8 line in Shift-JIS")
        << japanese(0, 100, false) + japanese(100, 1, true) + japanese(101, 9, false);
    // The other way round from the row above: the text begins as UTF-8, and the lines that do not
    // fit come at the end.
    QTest::newRow("UTF-8, then Shift-JIS") << japanese(0, 100, true) + japanese(100, 9, false);
    // Here the bad line comes before the first Shift-JIS line, so the import has a reason to stop
    // before it meets the other encoding.
    QTest::newRow("UTF-8, a bad line, then Shift-JIS")
        << japanese(0, 100, true) + "x,1,bad\r\n" + japanese(101, 9, false);
}

void TestTextImport::chunksReadAsOneFile()
{
    // However the text is cut into windows and chunks, the import reads what
    // a reading from the first byte to the last reads.
    QFETCH(QByteArray, text);
    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    std::string expected;
    std::optional<LineFailure> expectedFailure;
    TTarsaRec rec{};
    TextEncoding expectedEncoding{};
    // The reference reading has all the bytes at once. Each record is stored in the form it has on
    // disk, so expected is the whole record file, byte for byte. The failure callback returns
    // false to end at the first bad line, as the import does.
    const int expectedCount = readLines(
        all, rec,
        [&](int, const TTarsaRec &r) {
            std::uint8_t b[TTarsaRec::Size];
            store(r, b);
            expected.append(reinterpret_cast<const char *>(b), sizeof b);
            return true;
        },
        [&](LineFailure f) {
            expectedFailure = std::move(f);
            return false;
        },
        &expectedEncoding);
    // A chunk of 1 cuts between all bytes, also inside a two-byte character; 3, 8 and 64 shift the
    // cuts to other places, and the larger ones hold many lines.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{64}, std::size_t{4096}, DefaultChunkBytes}) {
        // A new folder and record file for each size, so that no result is left over from the size
        // before.
        QTemporaryDir dir;
        test::writeBytes(dir.filePath(u"RKT.TXT"_s), all);
        RecordFile rf;
        rf.bind(dir.filePath(u"RK.Dat"_s));
        const TextImport got = importTextFile<TTarsaRec>(dir.filePath(u"RKT.TXT"_s), rf, true, chunk);
        // The sizes are not rows of the table, so the message has to say which one failed.
        const QByteArray tag = "chunk " + QByteArray::number(qulonglong(chunk));
        QVERIFY2(got.count == expectedCount, tag.constData());
        QVERIFY2(got.encoding == expectedEncoding, tag.constData());
        QVERIFY2(got.failure.has_value() == expectedFailure.has_value(), tag.constData());
        if (got.failure) {
            QVERIFY2(got.failure->line == expectedFailure->line, tag.constData());
            QVERIFY2(got.failure->fault.kind == expectedFailure->fault.kind, tag.constData());
            QVERIFY2(got.failure->fault.after == expectedFailure->fault.after, tag.constData());
        }
        const std::string written = test::readBytes(dir.filePath(u"RK.Dat"_s));
        QVERIFY2(written == expected, tag.constData());
        // The size and hash cover the whole text, also in the rows where a bad line stops the
        // import early. A change after the bad line is therefore noticed too.
        QCOMPARE(got.source.size, static_cast<std::int64_t>(text.size()));
        QCOMPARE(got.source.hash, contentHash(all));
        QCOMPARE(got.recordBytes, static_cast<std::int64_t>(written.size()));
        QCOMPARE(got.recordHash, contentHash(written));
        // The image kept is what the next open() reads.
        rf.open(TTarsaRec::Size);
        QCOMPARE(rf.snapshot().bytes(), std::string_view(written));
    }
}

void TestTextImport::importsInsideParallelWork()
{
    // Imports started from work already spread over the cores run on the
    // thread they are given, each through all of its stages.
    std::string text;
    // 2000 good lines and then a bad one. With chunks of 64 bytes each import has many pieces to
    // work through, and its failure comes at the very end.
    for (int i = 0; i < 2000; ++i)
        text += std::to_string(i) + ",1,name" + std::to_string(i % 13) + "\r\n";
    text += "x,1,bad\r\n";
    constexpr std::size_t n = 4;
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    std::vector<std::unique_ptr<RecordFile>> files;
    for (std::size_t i = 0; i < n; ++i) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        test::writeBytes(dirs[i]->filePath(u"RKT.TXT"_s), text);
        files.push_back(std::make_unique<RecordFile>());
        files[i]->bind(dirs[i]->filePath(u"RK.Dat"_s));
    }
    // Sized before the work starts and not resized during it. Each job writes to its own element
    // and uses its own folder and record file, so no lock is needed.
    std::vector<TextImport> got(n);
    parallelFor(n, [&](std::size_t i) {
        got[i] = importTextFile<TTarsaRec>(dirs[i]->filePath(u"RKT.TXT"_s), *files[i], false, 64);
    });
    // The results are checked after all the jobs are done, outside the parallel work. The count of
    // 2001 includes the bad line; the record file holds the 2000 before it, 104000 bytes.
    for (std::size_t i = 0; i < n; ++i) {
        QCOMPARE(got[i].count, 2001);
        QVERIFY(got[i].failure);
        QCOMPARE(got[i].failure->line, 2001);
        QCOMPARE(got[i].failure->fault.kind, LineFault::NotInteger);
        QCOMPARE(QFileInfo(dirs[i]->filePath(u"RK.Dat"_s)).size(), 52 * 2000);
        QCOMPARE(got[i].source.hash, contentHash(text));
    }
}

QTEST_APPLESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
