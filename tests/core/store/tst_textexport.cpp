#include "core/base/filereader.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "tests/support/filelimit.h"
#include "tests/support/testutil.h"

#include <QTest>
#include <QThread>

#include <csignal>
#include <map>
#include <sys/resource.h>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

struct Folder {
    QTemporaryDir dir;
    DataStore store{dir.path()};
    QString path(const QString &name) const { return dir.filePath(name); }
    void text(TextFile f, std::string_view bytes) { test::writeBytes(path(textFileName(f)), bytes); }
    std::string read(const QString &name) const { return test::readBytes(path(name)); }
    // Everything but the files the program itself keeps there.
    QStringList strayFiles() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString &n) { return !n.startsWith(u'.'); });
        return names;
    }
    void importAllOk()
    {
        const ImportAllResult r = importAll(store, ImportMode::Startup);
        QVERIFY(!r.stoppedEarly());
        store.openAll();
    }
};

int ioCodeOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const IoError &e) {
        return e.code();
    }
    return 0;
}

const QStringList kExportFiles{u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s, u"TARSA.TXT"_s};

// A database of many matches, as its text files and the result list an
// export writes: files of several mebibytes, which the export writes and the
// check reads in many pieces. Its text files are in the form the export
// writes, so an export of their import gives them back byte for byte. Every
// `dangling`-th match (when not 0) names a fighter that is not there.
struct Generated {
    std::string rkt, skt, tkt, mkt, tarsa;
};

Generated generate(int matches, int dangling = 0)
{
    Generated g;
    g.rkt = "0,0,\"Tiger Gym\"\r\n1,1,Lion\r\n";
    constexpr int fighters = 40;
    std::vector<std::string> names;
    for (int i = 0; i < fighters; ++i) {
        // Some full names hold a blank, and are quoted.
        const std::string name = i % 3 == 0 ? "Fighter " + std::to_string(i) : "F" + std::to_string(i);
        names.push_back(i % 3 == 0 ? '"' + name + '"' : name);
        g.skt += std::to_string(i) + ",0," + names.back() + ",idx" + std::to_string(i) + ",A" + std::to_string(i) + ","
                 + std::to_string(i % 2) + ",1970,5,9,1,\r\n";
    }
    constexpr int events = 25;
    for (int i = 0; i < events; ++i)
        g.tkt += std::to_string(i) + ",0," + std::to_string(1990 + i) + "," + std::to_string(1 + i % 12) + ","
                 + std::to_string(1 + i % 28) + ",Hall" + std::to_string(i % 4) + ",\"Event " + std::to_string(i)
                 + "\",E" + std::to_string(i) + "\r\n";
    const std::string circle = test::sj(u"○"), cross = test::sj(u"×"), triangle = test::sj(u"△");
    const char *const wins[] = {"KO", "TKO", "", "\"arm bar\""};
    for (int m = 0; m < matches; ++m) {
        const int event = static_cast<int>(static_cast<long long>(m) * events / matches); // in runs, as held
        const int a = m % fighters;
        const int b = dangling && m % dangling == dangling - 1 ? 60000 : (m * 7 + 3) % fighters;
        const bool rounds = m % 5 == 0;
        const bool draw = m % 11 == 0;
        const std::string win = wins[m % 4];
        const std::string n = std::to_string(m);
        const int matchNo = m % 200;
        // RoundSys, MatchKind, MatchMin, RoundMin, Rounds, WinCD, Draw, FinMin, FinSec, FinRound, FinRoundMin,
        // FinRoundSec
        const std::string timing = rounds ? "1,1,0,5,3," + win + "," + (draw ? "1" : "0") + ",0,0,2,"
                                                + std::to_string(m % 5) + "," + std::to_string(m % 60)
                                          : "0,0,30,0,0," + win + "," + (draw ? "1" : "0") + ","
                                                + std::to_string(m % 30) + "," + std::to_string(m % 60) + ",0,0,0";
        g.mkt += n + "," + std::to_string(m % 2) + "," + std::to_string(event) + "," + std::to_string(matchNo) + ","
                 + std::to_string(a) + "," + std::to_string(b) + "," + timing + ","
                 + (m % 7 == 0 ? "\"note, kept\"" : "") + "\r\n";
        if (b >= fighters)
            continue; // no result list for these
        const int e = event;
        const std::string time = rounds ? "\"2R " + std::to_string(m % 5) + ":" + std::to_string(m % 60) + '"'
                                        : (m % 30 < 10 ? "0" : "") + std::to_string(m % 30) + ":"
                                              + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60);
        g.tarsa += n + "," + std::to_string(1990 + e) + "/" + std::to_string(1 + e % 12) + "/"
                   + std::to_string(1 + e % 28) + ",Hall" + std::to_string(e % 4) + ",\"Event " + std::to_string(e)
                   + "\",E" + std::to_string(e) + "," + std::to_string(matchNo) + "," + (draw ? triangle : circle) + ","
                   + names[static_cast<std::size_t>(a)] + "," + names[static_cast<std::size_t>(b)] + ","
                   + (draw ? triangle : cross) + "," + time + "," + win + "\r\n";
    }
    return g;
}

void writeTexts(Folder &f, const Generated &g)
{
    f.text(TextFile::RKT, g.rkt);
    f.text(TextFile::SKT, g.skt);
    f.text(TextFile::TKT, g.tkt);
    f.text(TextFile::MKT, g.mkt);
}

} // namespace

class TestTextExport : public QObject {
    Q_OBJECT
private slots:
    void emptyRecordFilesGiveEmptyFiles();
    void linesAndQuoting();
    void resultList();
    void sampleRoundTrip();
    void manyPiecesInOrder();
    void changeAnywhereInALargeFileIsSeen_data();
    void changeAnywhereInALargeFileIsSeen();
    void problemsInRecordOrder();
    void failedWriteLeavesOldFilesWhole_data();
    void failedWriteLeavesOldFilesWhole();
    void missingReferenceStopsTheResultList();
    void closedRecordFileCreatesNothing();
    void fileStillAsSeen_data();
    void fileStillAsSeen();
    void anEditDuringTheExportStopsIt_data();
    void anEditDuringTheExportStopsIt();
};

void TestTextExport::emptyRecordFilesGiveEmptyFiles()
{
    Folder f;
    for (const TextFile t : AllTextFiles)
        f.text(t, "");
    f.importAllOk();
    f.text(TextFile::RKT, "old content\r\n");
    // Forced: the text file changed since the import.
    QCOMPARE(exportAll(f.store, true).counts, (std::array<int, 5>{0, 0, 0, 0, 0}));
    for (const TextFile t : AllTextFiles)
        QCOMPARE(QFileInfo(f.path(textFileName(t))).size(), 0);
    QCOMPARE(QFileInfo(f.path(u"TARSA.TXT"_s)).size(), 0);
    QCOMPARE(f.strayFiles(), QStringList());
}

void TestTextExport::linesAndQuoting()
{
    Folder f;
    f.text(TextFile::RKT, "5,1,\"Tiger Gym\"\r\n9,0,\"say \"\"hi\"\"\"\r\n");
    f.text(TextFile::SKT, test::sj(u"0,0,山田　太郎,やまだ,\"Taro Yamada\",1,1970,05,9,1,\r\n"));
    f.text(TextFile::TKT, test::sj(u"0,1,1995,3,5,後楽園,\"春の祭典, 初日\",春祭\r\n"));
    f.text(TextFile::MKT, "0,0,0,1,0,0,1,0,0,5,3,KO,0,0,0,2,3,5,\r\n1,1,0,2,0,0,0,1,30,9,9,,1,30,0,9,9,9,x\r\n");
    f.importAllOk();
    exportAll(f.store);
    QCOMPARE(f.read(u"RKT.TXT"_s), std::string("0,1,\"Tiger Gym\"\r\n1,0,\"say \"\"hi\"\"\"\r\n"));
    QCOMPARE(f.read(u"SKT.TXT"_s), test::sj(u"0,0,山田　太郎,やまだ,\"Taro Yamada\",1,1970,5,9,1,\r\n"));
    QCOMPARE(f.read(u"TKT.TXT"_s), test::sj(u"0,1,1995,3,5,後楽園,\"春の祭典, 初日\",春祭\r\n"));
    // Every timing column is written; the ones of the other system hold the zeros
    // the import stored.
    QCOMPARE(f.read(u"MKT.TXT"_s), std::string("0,0,0,1,0,0,1,0,0,5,3,KO,0,0,0,2,3,5,\r\n"
                                               "1,1,0,2,0,0,0,1,30,0,0,,1,30,0,0,0,0,x\r\n"));
}

void TestTextExport::resultList()
{
    Folder f;
    f.text(TextFile::RKT, "0,0,G\r\n");
    f.text(TextFile::SKT,
           test::sj(u"0,0,アントン,あんとん,A,0,0,0,0,0,\r\n1,0,\"Mike Thunder\",マイク,M,0,0,0,0,0,\r\n"));
    f.text(TextFile::TKT, test::sj(u"0,0,1995,3,5,後楽園ホール,\"新春 大会\",新春\r\n"));
    f.text(TextFile::MKT, test::sj(u"0,0,0,7,0,1,0,0,30,0,0,卍固め,0,5,3,0,0,0,\r\n"
                                   u"1,0,0,8,1,0,1,1,0,5,3,判定,1,0,0,3,5,0,\r\n"));
    f.importAllOk();
    QCOMPARE(f.store.ResultListWrite(), 2);
    QCOMPARE(
        f.read(u"TARSA.TXT"_s),
        test::sj(u"0,1995/3/5,後楽園ホール,\"新春 大会\",新春,7,○,アントン,\"Mike Thunder\",×,05:03,卍固め\r\n"
                 u"1,1995/3/5,後楽園ホール,\"新春 大会\",新春,8,△,\"Mike Thunder\",アントン,△,\"3R 5:0\",判定\r\n"));
}

void TestTextExport::sampleRoundTrip()
{
    Folder f;
    test::copySample(f.dir.path());
    f.importAllOk();
    const std::array<std::int64_t, 4> counts = {f.store.RK().recordCount(), f.store.SK().recordCount(),
                                                f.store.TK().recordCount(), f.store.MK().recordCount()};
    QVERIFY(counts[3] > 0);
    std::array<std::string, 4> records;
    for (const TextFile t : AllTextFiles)
        records[static_cast<std::size_t>(t)] = f.read(recordFileName(t));

    const auto written = exportAll(f.store).counts;
    for (std::size_t i = 0; i < 4; ++i)
        QCOMPARE(static_cast<std::int64_t>(written[i]), counts[i]);
    QCOMPARE(static_cast<std::int64_t>(written[4]), counts[3]);
    // The sample is kept in the form the export writes.
    for (const TextFile t : AllTextFiles)
        QCOMPARE(f.read(textFileName(t)), test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + textFileName(t)));

    f.store.closeAll();
    f.importAllOk();
    for (const TextFile t : AllTextFiles)
        QVERIFY2(f.read(recordFileName(t)) == records[static_cast<std::size_t>(t)], qPrintable(recordFileName(t)));
}

void TestTextExport::manyPiecesInOrder()
{
    Folder f;
    const Generated g = generate(100000);
    writeTexts(f, g);
    QVERIFY(g.mkt.size() > 4u << 20);
    f.importAllOk();
    QVERIFY(exportReadiness(f.store).ready());

    const ExportResult r = exportAll(f.store);
    QVERIFY(r.written);
    QCOMPARE(r.counts, (std::array<int, 5>{2, 40, 25, 100000, 100000}));
    QCOMPARE(f.read(u"RKT.TXT"_s), g.rkt);
    QCOMPARE(f.read(u"SKT.TXT"_s), g.skt);
    QCOMPARE(f.read(u"TKT.TXT"_s), g.tkt);
    QVERIFY(f.read(u"MKT.TXT"_s) == g.mkt);
    QVERIFY(f.read(u"TARSA.TXT"_s) == g.tarsa);
    QCOMPARE(f.strayFiles(), QStringList());
    // The stamp holds the checksums of what was written, as a reading of the
    // files makes them: the next export goes ahead without a new import.
    QVERIFY(exportReadiness(f.store).ready());
    QVERIFY(exportAll(f.store).written);
    QVERIFY(f.read(u"MKT.TXT"_s) == g.mkt);
}

void TestTextExport::changeAnywhereInALargeFileIsSeen_data()
{
    QTest::addColumn<double>("at"); // where in MKT.TXT, as a share of its size
    QTest::newRow("first line") << 0.0;
    QTest::newRow("middle") << 0.55;
    QTest::newRow("last line") << 1.0;
}

void TestTextExport::changeAnywhereInALargeFileIsSeen()
{
    QFETCH(double, at);
    Folder f;
    const Generated g = generate(100000);
    writeTexts(f, g);
    f.importAllOk();
    // One digit of a row number changed in place: the same size, and the
    // file's time set back to what it was.
    const QString mkt = f.path(u"MKT.TXT"_s);
    const QDateTime time = QFileInfo(mkt).lastModified();
    std::string changed = g.mkt;
    std::size_t p = std::min(changed.size() - 3, static_cast<std::size_t>(at * static_cast<double>(changed.size())));
    p = changed.rfind('\n', p);
    p = p == std::string::npos ? 0 : p + 1;
    QVERIFY(changed[p] >= '0' && changed[p] <= '9');
    changed[p] = changed[p] == '9' ? '8' : static_cast<char>(changed[p] + 1);
    test::writeBytes(mkt, changed);
    {
        QFile file(mkt);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    const ExportReadiness r = exportReadiness(f.store);
    QCOMPARE(r.issues.size(), std::size_t{1});
    QCOMPARE(r.issues[0].kind, ExportReadiness::TextChanged);
    QCOMPARE(r.issues[0].file, TextFile::MKT);
    test::writeBytes(mkt, g.mkt);
    QVERIFY(exportReadiness(f.store).ready());
}

void TestTextExport::problemsInRecordOrder()
{
    Folder f;
    // Every 1500th match names a fighter that is not there: more than the
    // first twenty, spread over the whole file.
    const Generated g = generate(100000, 1500);
    writeTexts(f, g);
    f.importAllOk();
    f.store.closeAll();
    {
        // A record file made by hand: the second affiliation's name holds a CR.
        QFile rk(f.path(u"RK.Dat"_s));
        QVERIFY(rk.open(QIODevice::ReadWrite));
        QVERIFY(rk.seek(TTarsaRec::Size + TTarsaRec::At::Name + 2));
        QCOMPARE(rk.write("\r", 1), 1);
    }
    f.store.openAll();

    const std::vector<ExportProblem> found = exportProblems(f.store);
    QCOMPARE(found.size(), std::size_t{20});
    QCOMPARE(found[0].file, TextFile::RKT);
    QCOMPARE(found[0].record, std::int64_t{1});
    QCOMPARE(
        describe(found[0]),
        u"RK.Dat のレコード 1: 所属名（列2）の 2 バイト目に CR（0D）があり、テキストファイルに書くと取り込み直せません"_s);
    for (std::size_t i = 1; i < found.size(); ++i) {
        QCOMPARE(found[i].file, TextFile::MKT);
        QCOMPARE(found[i].record, static_cast<std::int64_t>(i) * 1500 - 1);
        QCOMPARE(found[i].column, column(MktColumn::BatlerB));
    }
    QCOMPARE(describe(found[1]),
             u"MK.Dat のレコード 1499: 選手B番号（列5）の 60000 は SK.Dat にありません（SK.Dat は 40 件）"_s);
    QCOMPARE(exportProblems(f.store, 3).size(), std::size_t{3});

    // Forced or not, nothing is written.
    test::writeBytes(f.path(u"TARSA.TXT"_s), "old list\r\n");
    const ExportResult r = exportAll(f.store, true);
    QVERIFY(!r.written);
    QCOMPARE(r.problems.size(), std::size_t{20});
    QVERIFY(f.read(u"MKT.TXT"_s) == g.mkt);
    QCOMPARE(f.read(u"TARSA.TXT"_s), std::string("old list\r\n"));
    QCOMPARE(f.strayFiles(), QStringList());
}

void TestTextExport::failedWriteLeavesOldFilesWhole_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("MKT.TXT") << u"MKT.TXT"_s;
    QTest::newRow("TARSA.TXT, the last") << u"TARSA.TXT"_s;
}

void TestTextExport::failedWriteLeavesOldFilesWhole()
{
    QFETCH(QString, failing);
    Folder f;
    test::copySample(f.dir.path());
    f.importAllOk();
    // What the five files hold when written whole.
    QVERIFY(exportAll(f.store).written);
    std::map<QString, std::string> written;
    for (const QString &name : kExportFiles)
        written[name] = f.read(name);
    // Room for every file before the failing one, not for that one.
    qint64 limit = 0;
    for (qsizetype i = 0; kExportFiles[i] != failing; ++i)
        limit = std::max(limit, static_cast<qint64>(written[kExportFiles[i]].size()) + 16);
    QVERIFY(limit < static_cast<qint64>(written[failing].size()));
    // Each file holds something else before the export.
    std::map<QString, std::string> old;
    for (const QString &name : kExportFiles) {
        old[name] = "old " + name.toStdString() + "\r\n";
        test::writeBytes(f.path(name), old[name]);
    }

    const int code = ioCodeOf([&] {
        const test::FileSizeLimit full(static_cast<rlim_t>(limit));
        exportAll(f.store, true);
    });

    QCOMPARE(code, iocode::DiskFull);
    // The files before the failing one are written whole; it and the later
    // ones are as they were.
    const qsizetype at = kExportFiles.indexOf(failing);
    for (qsizetype i = 0; i < kExportFiles.size(); ++i) {
        const QString &name = kExportFiles[i];
        QCOMPARE(f.read(name), i < at ? written[name] : old[name]);
    }
    QCOMPARE(f.strayFiles(), QStringList());
}

void TestTextExport::missingReferenceStopsTheResultList()
{
    Folder f;
    f.text(TextFile::RKT, "");
    f.text(TextFile::SKT, "0,0,A,A,A,0,0,0,0,0,\r\n");
    f.text(TextFile::TKT, "0,0,1995,3,5,V,N,S\r\n");
    f.text(TextFile::MKT, "0,0,0,1,0,0,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n1,0,0,2,0,3,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n");
    f.importAllOk();
    test::writeBytes(f.path(u"TARSA.TXT"_s), "old list\r\n");
    QCOMPARE(ioCodeOf([&] { f.store.ResultListWrite(); }), iocode::ReadPastEnd);
    QCOMPARE(f.read(u"TARSA.TXT"_s), std::string("old list\r\n"));
    QCOMPARE(f.strayFiles(), QStringList());
}

void TestTextExport::closedRecordFileCreatesNothing()
{
    Folder f;
    test::writeBytes(f.path(u"RKT.TXT"_s), "0,1,keep\r\n");
    QVERIFY(!exportAll(f.store).written); // no import: refused
    QCOMPARE(ioCodeOf([&] { exportAll(f.store, true); }), iocode::NotOpen);
    QCOMPARE(f.read(u"RKT.TXT"_s), std::string("0,1,keep\r\n"));
    QCOMPARE(f.strayFiles(), QStringList());
}

void TestTextExport::fileStillAsSeen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("still");
    QTest::newRow("untouched") << u"none"_s << true;
    QTest::newRow("a line appended in place") << u"append"_s << false;
    QTest::newRow("the same bytes renamed over it") << u"rename"_s << false;
    QTest::newRow("as many other bytes written in place") << u"overwrite"_s << false;
    QTest::newRow("cut short") << u"truncate"_s << false;
    QTest::newRow("removed") << u"remove"_s << false;
    QTest::newRow("missing, and missing still") << u"missing"_s << true;
    QTest::newRow("missing, then made") << u"create"_s << false;
}

// What the export asks right before it replaces a text file: is it as its
// check read it? A stat tells, without reading the file again.
void TestTextExport::fileStillAsSeen()
{
    QFETCH(QString, change);
    QFETCH(bool, still);
    Folder f;
    const QString path = f.path(u"MKT.TXT"_s);
    const std::string bytes = "0,1,a\r\n1,0,b\r\n";
    FileState seen;
    if (change == u"missing" || change == u"create") {
        seen = currentFileState(path);
        QCOMPARE(seen.size, std::int64_t{-1});
    } else {
        test::writeBytes(path, bytes);
        seen = currentFileState(path);
        QCOMPARE(seen.size, static_cast<std::int64_t>(bytes.size()));
    }
    // Past the clock tick the file was written in, so that its times can tell.
    QThread::msleep(30);
    if (change == u"append") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write("2,1,c\r\n"), qint64(7));
    } else if (change == u"rename") {
        test::writeBytes(path + u".new"_s, bytes);
        QVERIFY(::rename(QFile::encodeName(path + u".new"_s).constData(), QFile::encodeName(path).constData()) == 0);
    } else if (change == u"overwrite") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write("0,1,z"), qint64(5));
    } else if (change == u"truncate") {
        QVERIFY(QFile::resize(path, 7));
    } else if (change == u"remove") {
        QVERIFY(QFile::remove(path));
    } else if (change == u"create") {
        test::writeBytes(path, bytes);
    }
    QCOMPARE(stillAsSeen(path, seen), still);
}

void TestTextExport::anEditDuringTheExportStopsIt_data()
{
    QTest::addColumn<bool>("rename");
    QTest::newRow("a new file renamed over it") << true;
    QTest::newRow("a line appended in place") << false;
}

// An editor saves MKT.TXT once RKT.TXT is in place: the export replaces
// nothing more, says which file changed and that it is to be run again, and
// the edit stays. The file in place is one the next export accepts; MKT.TXT
// wants an import first.
void TestTextExport::anEditDuringTheExportStopsIt()
{
    QFETCH(bool, rename);
    Folder f;
    test::copySample(f.dir.path());
    // LF line ends: the export's CR LF bytes differ from the old ones.
    std::map<QString, std::string> old;
    for (const TextFile t : AllTextFiles) {
        const QString n = textFileName(t);
        old[n] = QByteArray::fromStdString(f.read(n)).replace("\r\n", "\n").toStdString();
        f.text(t, old[n]);
    }
    f.importAllOk();
    const std::string line = "400,0,0,1,2,3,0,0,10,0,0,KO,0,1,2,0,0,0,\n";
    const std::string edited = old[u"MKT.TXT"_s] + line;
    QString why;
    try {
        exportAll(f.store, false, [&](int file, int) {
            if (file != 0)
                return;
            if (rename) {
                test::writeBytes(f.path(u"MKT.new"_s), edited);
                QVERIFY(::rename(QFile::encodeName(f.path(u"MKT.new"_s)).constData(),
                                 QFile::encodeName(f.path(u"MKT.TXT"_s)).constData())
                        == 0);
            } else {
                QFile mkt(f.path(u"MKT.TXT"_s));
                QVERIFY(mkt.open(QIODevice::Append));
                QCOMPARE(mkt.write(line.data(), static_cast<qint64>(line.size())), static_cast<qint64>(line.size()));
            }
        });
        QFAIL("the export went on");
    } catch (const TextChangedDuringExport &e) {
        QCOMPARE(e.changed(), TextFile::MKT);
        QCOMPARE(e.stoppedAt(), TextFile::SKT);
        why = e.text();
    }
    QVERIFY2(why.startsWith(u"MKT.TXT は出力の途中で変更されました"_s), qPrintable(why));
    QVERIFY2(why.contains(u"SKT.TXT・TKT.TXT・MKT.TXT・TARSA.TXT は置き換えていません（RKT.TXT は出力済みです）"_s),
             qPrintable(why));
    QVERIFY2(why.endsWith(u"取り込み直してから、もう一度出力してください"_s), qPrintable(why));
    QCOMPARE(f.read(u"MKT.TXT"_s), edited);
    QVERIFY(f.read(u"RKT.TXT"_s) != old[u"RKT.TXT"_s]);
    QCOMPARE(f.read(u"SKT.TXT"_s), old[u"SKT.TXT"_s]);
    QCOMPARE(f.read(u"TKT.TXT"_s), old[u"TKT.TXT"_s]);
    QVERIFY(!QFileInfo::exists(f.path(u"TARSA.TXT"_s)));
    QCOMPARE(f.strayFiles(), QStringList());

    // The next export takes RKT.TXT as the records' own, and asks for
    // MKT.TXT to be imported; after the import it writes the edit out.
    const ExportReadiness next = exportReadiness(f.store);
    QCOMPARE(next.issues.size(), std::size_t{1});
    QCOMPARE(next.issues[0].kind, ExportReadiness::TextChanged);
    QCOMPARE(next.issues[0].file, TextFile::MKT);
    f.store.closeAll();
    f.importAllOk();
    QVERIFY(exportAll(f.store).written);
    QCOMPARE(f.store.MK().recordCount(), std::int64_t{401});
}

QTEST_APPLESS_MAIN(TestTextExport)
#include "tst_textexport.moc"
