/*
 * Pins the byte layout of the four record types and the behaviour of the file class that stores
 * them. The layout tests store a filled record, compare the bytes with an image built by hand and
 * load that image back, so both directions are held to the same bytes and not merely to each
 * other. The file tests take a RecordFile through bind, then create, open or openEmpty, then reads
 * and writes, then close, and check which IoError code comes when a call is out of that order or
 * past the end.
 */
#include "core/base/records.h"
#include "core/store/recordfile.h"
#include "tests/support/testutil.h"

#include <QFileInfo>
#include <QTest>

#include <vector>

using namespace movrek;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Writes a length byte at `at` and the text right behind it. Bytes after the text keep what they
// held, so the caller's fill decides what the rest of the slot looks like. The image must have
// room for 1 + s.size() bytes from `at`.
void putStr(Bytes &b, std::size_t at, std::string_view s)
{
    b[at] = static_cast<std::uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

template <class R>
Bytes stored(const R &r)
{
    // Filled with 0xEE, not zero, so that a byte store() leaves untouched shows up against the
    // zeros the layout tests expect in gaps and after short texts.
    Bytes b(R::Size, 0xEE);
    store(r, b.data());
    return b;
}

// Gives 0 when f raises an IoError with the wanted code, the other code when it raises a different
// one, and -1 when it raises none. Comparing with 0 thus prints the code that came instead.
int expectIoError(int code, const std::function<void()> &f)
{
    try {
        f();
    } catch (const IoError &e) {
        return e.code() == code ? 0 : e.code();
    }
    return -1;
}

} // namespace

// Each slot builds its own records and, where it needs files, its own temporary folder, so none
// depends on another having run.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void tarsaLayout();
    void batlerLayout();
    void taikaiLayout();
    void matchLayout();
    void shortStringMeansOnlyItsText();
    void damagedLengthByteIsHeldToCapacity();
    void fileSizes();
    void emptyFileScansNothingAndFailsLookups();
    void lookupPastTheEnd();
    void closedFileFailsWith103();
    void missingFileFailsWith2();
    void openedEmptyWithoutAFile();
    void openedReadOnlyIsNeverWritten();
    void sixteenBitReferences();
};

void TestRecords::tarsaLayout()
{
    TTarsaRec r;
    r.Flag = true;
    r.Name.assign("ABC");
    // 1 flag byte, 1 length byte and 50 bytes of text make 52.
    Bytes want(52, 0);
    want[0] = 1;
    putStr(want, 1, "ABC");
    QCOMPARE(stored(r), want);
    TTarsaRec back;
    load(back, want.data());
    QCOMPARE(back, r);
}

void TestRecords::batlerLayout()
{
    TBatlerRec r;
    r.Flag = true;
    r.NipName.assign("Nip");
    r.IndexName.assign("Idx");
    r.AlpName.assign("Alp");
    r.TarsaNo = 0x1234;
    r.BirthYear = 1970;
    r.BirthMonth = 5;
    r.BirthDay = 9;
    r.Flag2 = true;
    r.Biko.assign("Biko");
    Bytes want(152, 0);
    want[0] = 1;
    putStr(want, 1, "Nip");
    putStr(want, 42, "Idx");
    putStr(want, 63, "Alp");
    // Numbers of two bytes lie low byte first: 0x1234 is 34 12, and 1970 (0x07B2) is B2 07.
    want[94] = 0x34;
    want[95] = 0x12;
    want[96] = 1970 & 0xFF;
    want[97] = 1970 >> 8;
    want[98] = 5;
    want[99] = 9;
    want[100] = 1;
    putStr(want, 101, "Biko");
    QCOMPARE(stored(r), want);
    TBatlerRec back;
    load(back, want.data());
    QCOMPARE(back, r);
}

void TestRecords::taikaiLayout()
{
    TTaikaiRec r;
    r.Flag = false;
    r.Year = 1995;
    r.Month = 3;
    r.Day = 7;
    r.Kaijo.assign("Hall");
    r.TaikaiName.assign(std::string(100, 'N'));
    r.ShortName.assign("ABC");
    Bytes want(160, 0);
    // Byte 1 stays 0: it is a gap that puts the year at an even offset.
    want[2] = 1995 & 0xFF;
    want[3] = 1995 >> 8;
    want[4] = 3;
    want[5] = 7;
    putStr(want, 6, "Hall");
    // The text fills its slot to the last byte: length byte at 37, text from 38 to 137, and the
    // next string starts at 138.
    putStr(want, 37, std::string(100, 'N'));
    putStr(want, 138, "ABC");
    QCOMPARE(stored(r), want);
    TTaikaiRec back;
    load(back, want.data());
    QCOMPARE(back, r);
}

void TestRecords::matchLayout()
{
    TMatchRec r;
    r.Flag = true;
    r.TaikaiNo = 0x0102;
    r.MatchNo = 3;
    r.BatlerA = 0x0405;
    r.BatlerB = 0xFFFF;
    r.RoundSys = 1;
    r.MatchKind = 2;
    r.MatchMin = 6;
    r.RoundMin = 7;
    r.Rounds = 8;
    r.WinCD.assign("KO");
    r.Draw = true;
    r.FinMin = 9;
    r.FinSec = 10;
    r.FinRound = 11;
    r.FinRoundMin = 12;
    r.FinRoundSec = 13;
    r.Biko.assign("B");
    Bytes want(124, 0);
    want[0] = 1;
    want[2] = 0x02;
    want[3] = 0x01;
    want[4] = 3;
    // Byte 5 is a gap like byte 1, so BatlerA starts at 6. Both must be stored as 0.
    want[6] = 0x05;
    want[7] = 0x04;
    want[8] = 0xFF;
    want[9] = 0xFF;
    want[10] = 1;
    want[11] = 2;
    want[12] = 6;
    want[13] = 7;
    want[14] = 8;
    putStr(want, 15, "KO");
    want[66] = 1;
    // FinMin to FinRoundSec hold 9 to 13 and lie in single bytes from 67 to 71, in that order.
    for (int i = 0; i < 5; ++i)
        want[67 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(9 + i);
    putStr(want, 72, "B");
    QCOMPARE(stored(r), want);
    TMatchRec back;
    load(back, want.data());
    QCOMPARE(back, r);
}

void TestRecords::shortStringMeansOnlyItsText()
{
    Bytes a(52, 0);
    Bytes b(52, 0x5A); // leftovers of an earlier record after the text and in the gap
    putStr(a, 1, "same");
    putStr(b, 1, "same");
    // The flag byte is made equal to the one in a, which leaves the leftovers as the only
    // difference between the two images.
    b[0] = 0;
    TTarsaRec ra;
    TTarsaRec rb;
    load(ra, a.data());
    load(rb, b.data());
    QCOMPARE(ra, rb);
    QCOMPARE(ra.Name.view(), std::string_view("same"));
}

void TestRecords::damagedLengthByteIsHeldToCapacity()
{
    Bytes b(52, 'x');
    b[0] = 0;
    // Taken at its word, the length would reach to byte 201 of a record that ends at byte 51.
    b[1] = 200; // more than the capacity of 50
    TTarsaRec r;
    load(r, b.data());
    QCOMPARE(r.Name.view().size(), std::size_t{50});
}

void TestRecords::fileSizes()
{
    QTemporaryDir dir;
    // Takes any record type and gets the record size from it. The size on disk is taken after
    // close(), when the file is finished.
    auto writeThree = [&](const QString &name, auto rec) {
        RecordFile f;
        f.bind(dir.filePath(name));
        f.create(decltype(rec)::Size);
        for (int i = 0; i < 3; ++i)
            f.write(rec);
        f.close();
        return QFileInfo(dir.filePath(name)).size();
    };
    // Three records with no header or separator: 3 * 52 = 156, 3 * 152 = 456, 3 * 160 = 480, 3 *
    // 124 = 372.
    QCOMPARE(writeThree(QStringLiteral("RK.Dat"), TTarsaRec{}), 156);
    QCOMPARE(writeThree(QStringLiteral("SK.Dat"), TBatlerRec{}), 456);
    QCOMPARE(writeThree(QStringLiteral("TK.Dat"), TTaikaiRec{}), 480);
    QCOMPARE(writeThree(QStringLiteral("MK.Dat"), TMatchRec{}), 372);
}

void TestRecords::emptyFileScansNothingAndFailsLookups()
{
    QTemporaryDir dir;
    // The file exists with 0 bytes, so open() succeeds, unlike for a missing file.
    test::writeBytes(dir.filePath(QStringLiteral("MK.Dat")), "");
    RecordFile f;
    f.bind(dir.filePath(QStringLiteral("MK.Dat")));
    f.open(TMatchRec::Size);
    f.seek(0);
    QVERIFY(f.atEnd());
    TMatchRec m;
    QCOMPARE(expectIoError(iocode::ReadPastEnd, [&] { f.readAt(0, m); }), 0);
}

void TestRecords::lookupPastTheEnd()
{
    QTemporaryDir dir;
    RecordFile f;
    f.bind(dir.filePath(QStringLiteral("SK.Dat")));
    f.create(TBatlerRec::Size);
    TBatlerRec a;
    a.NipName.assign("first");
    TBatlerRec b;
    b.NipName.assign("second");
    f.write(a);
    f.write(b);
    f.close();
    // A trailing part of a record does not count as a record.
    QFile raw(dir.filePath(QStringLiteral("SK.Dat")));
    QVERIFY(raw.open(QIODevice::Append));
    raw.write("partial");
    raw.close();

    f.open(TBatlerRec::Size);
    // The file now has 2 * 152 + 7 = 311 bytes, which hold two whole records.
    QCOMPARE(f.recordCount(), 2);
    TBatlerRec got;
    f.readAt(1, got);
    QCOMPARE(got, b);
    // readAt() leaves the position behind the record it read. After record 1 that is the end,
    // although 7 bytes follow; after record 0 it is not.
    QVERIFY(f.atEnd());
    f.readAt(0, got);
    QCOMPARE(got, a);
    QVERIFY(!f.atEnd());
    // Record 2 would start at byte 304, where the 7 stray bytes are; they must give an error and
    // not a half-filled record.
    QCOMPARE(expectIoError(iocode::ReadPastEnd, [&] { f.readAt(2, got); }), 0);
    QCOMPARE(expectIoError(iocode::NegativeSeek, [&] { f.seek(-1); }), 0);
    QCOMPARE(ioErrorText(iocode::ReadPastEnd), QStringLiteral("ﾌｧｲﾙの末尾以降を読み込みました"));
}

void TestRecords::closedFileFailsWith103()
{
    RecordFile f;
    // bind() only names the file. The calls below must fail for not being open, not for the path
    // that does not exist.
    f.bind(QStringLiteral("/nonexistent/RK.Dat"));
    TTarsaRec r;
    QCOMPARE(expectIoError(iocode::NotOpen, [&] { f.seek(0); }), 0);
    QCOMPARE(expectIoError(iocode::NotOpen, [&] { f.read(r); }), 0);
    QCOMPARE(expectIoError(iocode::NotOpen, [&] { (void)f.atEnd(); }), 0);
    QCOMPARE(expectIoError(iocode::NotOpen, [&] { f.close(); }), 0);
    QCOMPARE(ioErrorText(iocode::NotOpen), QStringLiteral("I/O ｴﾗｰ (103)"));
}

void TestRecords::missingFileFailsWith2()
{
    QTemporaryDir dir;
    RecordFile f;
    f.bind(dir.filePath(QStringLiteral("TK.Dat")));
    QCOMPARE(expectIoError(iocode::FileNotFound, [&] { f.open(TTaikaiRec::Size); }), 0);
    // A failed open must not leave the file counted as open.
    QVERIFY(!f.isOpen());
    QCOMPARE(ioErrorText(2), QStringLiteral("ﾌｧｲﾙが見つかりません"));
}

void TestRecords::openedEmptyWithoutAFile()
{
    QTemporaryDir dir;
    RecordFile f;
    f.bind(dir.filePath(QStringLiteral("MK.Dat")));
    f.openEmpty(TMatchRec::Size);
    // Open, with no records: scans find nothing, look-ups fail as past the end.
    QVERIFY(f.isOpen());
    QCOMPARE(f.recordCount(), 0);
    QCOMPARE(f.snapshot().count(), 0);
    f.seek(0);
    QVERIFY(f.atEnd());
    TMatchRec m;
    QCOMPARE(expectIoError(iocode::ReadPastEnd, [&] { f.readAt(0, m); }), 0);
    f.close();
    QVERIFY(!f.isOpen());
    // After close() even the count is refused, so an empty open file and a closed one stay
    // distinct.
    QCOMPARE(expectIoError(iocode::NotOpen, [&] { (void)f.recordCount(); }), 0);
    // Nothing was made on disk.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("MK.Dat"))));
}

void TestRecords::openedReadOnlyIsNeverWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RK.Dat"));
    RecordFile f;
    f.bind(path);
    f.create(TTarsaRec::Size);
    TTarsaRec r;
    r.Name.assign("kept");
    f.write(r);
    f.close();
    // Set between close() and open(), since the record above had to be written first.
    f.setReadOnly(true);
    f.open(TTarsaRec::Size);
    TTarsaRec got;
    f.readAt(0, got);
    QCOMPARE(got, r);
    // The file is writable, but it was opened for reading only.
    TTarsaRec other;
    other.Name.assign("lost");
    f.seek(0);
    // Any IoError counts as a refusal here; the code is not checked.
    bool refused = false;
    try {
        f.write(other);
    } catch (const IoError &) {
        refused = true;
    }
    QVERIFY(refused);
    f.close();
    // Opened afresh so that the record compared is read after the refused write and a new open.
    f.open(TTarsaRec::Size);
    f.readAt(0, got);
    QCOMPARE(got, r);
}

void TestRecords::sixteenBitReferences()
{
    TMatchRec m;
    // The highest value two bytes can hold, stored as FF FF; read as a signed number it would come
    // back as -1.
    m.BatlerA = 65535;
    TMatchRec back;
    const Bytes b = stored(m);
    load(back, b.data());
    QCOMPARE(back.BatlerA, std::uint16_t{65535});
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
