// The import stamp vouches for the record files only as far as its own
// checksum holds: each way it could be edited, cut short, added to, mixed up,
// written by another version or put out of reach counts as no import, never
// as a good one. The views and the export then refuse and ask for an import,
// and the program's start rebuilds.

#include "core/store/datastore.h"
#include "core/store/export.h"
#include "core/store/importstamp.h"
#include "tests/support/asuser.h"
#include "tests/support/testutil.h"

#include <QRandomGenerator>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// The sample imported with line 5 of MKT.TXT unreadable: 4 of its 400 matches
// are stored, and the stamp says where the import stopped.
struct StoppedImport {
    QTemporaryDir dir;
    QString stamp;
    std::string mkt;
    StoppedImport() : stamp(dir.filePath(importStampName()))
    {
        test::copySample(dir.path());
        mkt = test::readBytes(dir.filePath(u"MKT.TXT"_s));
        std::size_t at = 0;
        for (int i = 1; i < 5; ++i)
            at = mkt.find("\r\n", at) + 2;
        mkt[mkt.find(',', mkt.find(',', at) + 1) + 1] = 'q'; // column 2, 大会番号
        test::writeBytes(dir.filePath(u"MKT.TXT"_s), mkt);
        DataStore s(dir.path());
        const ImportAllResult all = importAll(s, ImportMode::Startup);
        [&] {
            QVERIFY(all.failures[3]);
            QCOMPARE(all.failures[3]->line, 5);
            QCOMPARE(s.MK().recordCount(), 4);
        }();
    }
};

enum Attack {
    None,
    StopLineZero,
    LinesAll,
    TextSize,
    TextTime,
    TextHash,
    TextInode,
    RecordBytes,
    RecordHash,
    StopReason,
    SumDigit,
    NoSum,
    CutShort,
    AppendedLine,
    AppendedBlank,
    SwappedEntries,
    CrLf,
    OldVersion,
    Garbage,
    Empty,
    Folder,
    Unreadable,
};

// The stamp's bytes with field `field` (counted from 0, split at blanks) of
// the line that starts with `prefix` set to `value`.
QByteArray withField(const QByteArray &stamp, const QByteArray &prefix, int field, const QByteArray &value)
{
    QList<QByteArray> lines = stamp.split('\n');
    for (QByteArray &line : lines)
        if (line.startsWith(prefix)) {
            QList<QByteArray> f = line.split(' ');
            f[field] = value;
            line = f.join(' ');
        }
    return lines.join('\n');
}

QByteArray withoutLine(const QByteArray &stamp, const QByteArray &prefix)
{
    QList<QByteArray> lines = stamp.split('\n');
    lines.removeIf([&](const QByteArray &l) { return l.startsWith(prefix); });
    return lines.join('\n');
}

void attack(Attack a, const QString &path)
{
    const QByteArray st = QByteArray::fromStdString(test::readBytes(path));
    QByteArray out = st;
    switch (a) {
    case None: return;
    case StopLineZero:
        // The import stopped at line 5; the stamp says it did not, as it would
        // if line 5 had been read.
        out = withoutLine(withField(st, "text MKT.TXT", 6, "0"), "stop MKT.TXT");
        break;
    case LinesAll: out = withField(st, "text MKT.TXT", 5, "400"); break;
    case TextSize: out = withField(st, "text MKT.TXT", 2, "1"); break;
    case TextTime: out = withField(st, "text MKT.TXT", 3, "0"); break;
    case TextHash: out = withField(st, "text MKT.TXT", 4, "4d3529fc5525351d"); break;
    case TextInode: out = withField(st, "text MKT.TXT", 7, "1"); break;
    case RecordBytes: out = withField(st, "record MK.Dat", 2, "49600"); break;
    case RecordHash: out = withField(st, "record MK.Dat", 3, "b13237ddd9ec9b60"); break;
    case StopReason: out = withField(st, "stop MKT.TXT", 2, "なし"); break;
    case SumDigit: out[out.size() - 2] = out[out.size() - 2] == '0' ? '1' : '0'; break;
    case NoSum: out = withoutLine(st, "sum "); break;
    case CutShort: out = st.left(st.size() / 2); break;
    case AppendedLine: out = st + "text RKT.TXT 0 0 0 0 0 0 0\n"; break;
    case AppendedBlank: out = st + "\n"; break;
    case SwappedEntries:
        // The numbers of MKT.TXT under the name of RKT.TXT, and the other way round.
        out = withField(withField(withField(st, "text MKT.TXT", 1, "XXX"), "text RKT.TXT", 1, "MKT.TXT"), "text XXX", 1,
                        "RKT.TXT");
        break;
    case CrLf: out = QByteArray(st).replace("\n", "\r\n"); break;
    case OldVersion:
        // As the version before wrote it: the same lines, no checksum.
        out = withoutLine(st, "sum ").replace("Movrek import stamp 4", "Movrek import stamp 3");
        break;
    case Garbage: {
        QRandomGenerator rng(20);
        out.resize(4096);
        for (char &c : out)
            c = static_cast<char>(rng.bounded(256));
        break;
    }
    case Empty: out.clear(); break;
    case Folder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        return;
    case Unreadable: QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0); return;
    }
    QVERIFY2(out != st, "the attack changed nothing");
    test::writeBytes(path, out.toStdString());
}

} // namespace

Q_DECLARE_METATYPE(Attack)

class TestImportStamp : public QObject {
    Q_OBJECT
private slots:
    void attacked_data();
    void attacked();
    void roundTrip();
    void recordFileChangedInPlace_data();
    void recordFileChangedInPlace();
};

void TestImportStamp::attacked_data()
{
    QTest::addColumn<Attack>("how");
    QTest::newRow("untouched") << None;
    QTest::newRow("stop line 5 made 0, stop reason gone") << StopLineZero;
    QTest::newRow("lines read made 400") << LinesAll;
    QTest::newRow("text size edited") << TextSize;
    QTest::newRow("text time edited") << TextTime;
    QTest::newRow("text checksum edited") << TextHash;
    QTest::newRow("text inode edited") << TextInode;
    QTest::newRow("record bytes edited") << RecordBytes;
    QTest::newRow("record checksum edited") << RecordHash;
    QTest::newRow("stop reason edited") << StopReason;
    QTest::newRow("a digit of the checksum") << SumDigit;
    QTest::newRow("checksum line removed") << NoSum;
    QTest::newRow("cut short") << CutShort;
    QTest::newRow("a line appended") << AppendedLine;
    QTest::newRow("an empty line appended") << AppendedBlank;
    QTest::newRow("two files' entries swapped") << SwappedEntries;
    QTest::newRow("saved with CR LF") << CrLf;
    QTest::newRow("the version before's stamp") << OldVersion;
    QTest::newRow("garbage") << Garbage;
    QTest::newRow("empty") << Empty;
    QTest::newRow("a folder in its place") << Folder;
    QTest::newRow("unreadable (mode 000)") << Unreadable;
}

void TestImportStamp::attacked()
{
    QFETCH(Attack, how);
    // Mode 000 keeps out everyone but root.
    if (how == Unreadable && test::ranAsUser())
        return;
    StoppedImport f;
    if (QTest::currentTestFailed())
        return;
    attack(how, f.stamp);
    if (QTest::currentTestFailed())
        return;

    DataStore s(f.dir.path());
    s.openAll();
    const ExportReadiness ready = exportReadiness(s);
    QCOMPARE(ready.issues.size(), std::size_t{1});
    if (how == None) {
        // The control: the stamp holds, and says where the import stopped.
        QVERIFY(readImportStamp(f.dir.path()));
        QCOMPARE(ready.issues[0].kind, ExportReadiness::Stopped);
        QCOMPARE(ready.issues[0].line, 5);
        QVERIFY(recordsIncomplete(s).isEmpty());
        return;
    }
    QVERIFY(!readImportStamp(f.dir.path()));
    QCOMPARE(ready.issues[0].kind, ExportReadiness::NoImport);
    // The views refuse and ask for an import.
    QVERIFY2(recordsIncomplete(s).contains(u"movrek-cli import"_s), qPrintable(recordsIncomplete(s)));
    // So does the export, and the master copy stays whole.
    const ExportResult r = exportAll(s);
    QVERIFY(!r.written);
    QCOMPARE(test::readBytes(f.dir.filePath(u"MKT.TXT"_s)), f.mkt);
    s.closeAll();

    // The program's start does not take the record files as they are; it
    // rebuilds them, and so learns again where the import stops.
    DataStore started(f.dir.path());
    QVERIFY(!openIfCurrent(started));
    if (how == Folder) {
        // Nothing is removed that the user may have put there: the import says where it cannot go on.
        QString path;
        try {
            importAndOpen(started);
        } catch (const IoError &e) {
            path = e.path();
        }
        QCOMPARE(path, f.stamp);
        return;
    }
    const ImportAllResult rebuilt = importAndOpen(started);
    QVERIFY(rebuilt.failures[3]);
    QCOMPARE(rebuilt.failures[3]->line, 5);
    QCOMPARE(started.MK().recordCount(), 4);
    QVERIFY(readImportStamp(f.dir.path()));
}

void TestImportStamp::roundTrip()
{
    // What is written is read back, field for field.
    QTemporaryDir dir;
    ImportStamp st;
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = st[f];
        const auto i = static_cast<std::int64_t>(f);
        e.text = {100 + i, 1700000000123456789 + i, 0xfeedface00000000ull + static_cast<std::uint64_t>(i),
                  static_cast<std::uint64_t>(4000 + i), 1700000000987654321 + i};
        e.lines = static_cast<int>(10 + i);
        e.recordBytes = 52 * (10 + i);
        e.recordHash = 0x0123456789abcdefull ^ static_cast<std::uint64_t>(i);
        e.recordInode = static_cast<std::uint64_t>(9000 + i);
        e.recordMtimeNs = 1700000000555555555 + i;
        e.recordCtimeNs = 1700000000666666666 + i;
    }
    st[TextFile::SKT].exported = {99, 5, 0x00000000000000ffull, 77, 6};
    st[TextFile::MKT].stopLine = 13;
    st[TextFile::MKT].stopReason = u"列2（大会番号）の「q」は整数ではありません"_s;
    writeImportStamp(dir.path(), st);
    const std::optional<ImportStamp> back = readImportStamp(dir.path());
    QVERIFY(back);
    for (const TextFile f : AllTextFiles) {
        const StampEntry &a = st[f];
        const StampEntry &b = (*back)[f];
        for (const auto &[x, y] : {std::pair{a.text, b.text}, std::pair{a.exported, b.exported}}) {
            QCOMPARE(y.size, x.size);
            QCOMPARE(y.mtimeNs, x.mtimeNs);
            QCOMPARE(y.hash, x.hash);
            QCOMPARE(y.inode, x.inode);
            QCOMPARE(y.ctimeNs, x.ctimeNs);
        }
        QCOMPARE(b.lines, a.lines);
        QCOMPARE(b.stopLine, a.stopLine);
        QCOMPARE(b.stopReason, a.stopReason);
        QCOMPARE(b.recordBytes, a.recordBytes);
        QCOMPARE(b.recordHash, a.recordHash);
        QCOMPARE(b.recordInode, a.recordInode);
        QCOMPARE(b.recordMtimeNs, a.recordMtimeNs);
        QCOMPARE(b.recordCtimeNs, a.recordCtimeNs);
    }
}

void TestImportStamp::recordFileChangedInPlace_data()
{
    QTest::addColumn<bool>("timesPutBack");
    QTest::newRow("a byte changed") << false;
    QTest::newRow("a byte changed, its modification time put back") << true;
}

// The views trust a record file by the identity the import recorded (size,
// inode, modification and change time) instead of reading it all: a write to
// it in place, even one that puts its modification time back, changes its
// change time, and the file is read and found changed.
void TestImportStamp::recordFileChangedInPlace()
{
    QFETCH(bool, timesPutBack);
    QTemporaryDir dir;
    test::copySample(dir.path());
    {
        DataStore s(dir.path());
        QVERIFY(!importAll(s, ImportMode::Startup).stoppedEarly());
    }
    {
        DataStore s(dir.path());
        s.openAll();
        QCOMPARE(recordsIncomplete(s), QString());
    }
    const QString mk = dir.filePath(u"MK.Dat"_s);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(mk).constData(), &before), 0);
    std::string bytes = test::readBytes(mk);
    bytes[TMatchRec::Size * 7 + TMatchRec::At::MatchNo] ^= 1;
    {
        QFile f(mk);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }
    if (timesPutBack) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(mk).constData(), times, 0), 0);
    }
    DataStore s(dir.path());
    s.openAll();
    QVERIFY2(recordsIncomplete(s).contains(u"MK.Dat は MKT.TXT の取り込みで書いたものと違います"_s),
             qPrintable(recordsIncomplete(s)));
}

QTEST_GUILESS_MAIN(TestImportStamp)
#include "tst_importstamp.moc"
