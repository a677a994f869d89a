#include "store/datastore.h"
#include "filelimit.h"
#include "testutil.h"

#include <QTest>

#include <csignal>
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

} // namespace

class TestTextExport : public QObject {
    Q_OBJECT
private slots:
    void emptyRecordFilesGiveEmptyFiles();
    void linesAndQuoting();
    void resultList();
    void sampleRoundTrip();
    void failedWriteLeavesOldFilesWhole();
    void missingReferenceStopsTheResultList();
    void closedRecordFileCreatesNothing();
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
    f.text(TextFile::SKT, test::sj(u"0,0,アントン,あんとん,A,0,0,0,0,0,\r\n1,0,\"Mike Thunder\",マイク,M,0,0,0,0,0,\r\n"));
    f.text(TextFile::TKT, test::sj(u"0,0,1995,3,5,後楽園ホール,\"新春 大会\",新春\r\n"));
    f.text(TextFile::MKT, test::sj(u"0,0,0,7,0,1,0,0,30,0,0,卍固め,0,5,3,0,0,0,\r\n"
                                   u"1,0,0,8,1,0,1,1,0,5,3,判定,1,0,0,3,5,0,\r\n"));
    f.importAllOk();
    QCOMPARE(f.store.ResultListWrite(), 2);
    QCOMPARE(f.read(u"TARSA.TXT"_s),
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
        QCOMPARE(f.read(textFileName(t)),
                 test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + textFileName(t)));

    f.store.closeAll();
    f.importAllOk();
    for (const TextFile t : AllTextFiles)
        QVERIFY2(f.read(recordFileName(t)) == records[static_cast<std::size_t>(t)], qPrintable(recordFileName(t)));
}

void TestTextExport::failedWriteLeavesOldFilesWhole()
{
    Folder f;
    test::copySample(f.dir.path());
    f.importAllOk();
    test::writeBytes(f.path(u"TARSA.TXT"_s), "old list\r\n");
    const std::string oldMkt = f.read(u"MKT.TXT"_s);
    const std::string oldTarsa = f.read(u"TARSA.TXT"_s);
    // Room for the three smaller files but not for MKT.TXT.
    const auto limit = std::max({QFileInfo(f.path(u"RKT.TXT"_s)).size(), QFileInfo(f.path(u"SKT.TXT"_s)).size(),
                                 QFileInfo(f.path(u"TKT.TXT"_s)).size()}) + 16;
    QVERIFY(limit < static_cast<qint64>(oldMkt.size()));
    test::writeBytes(f.path(u"SKT.TXT"_s), "will be rewritten\r\n");

    const int code = ioCodeOf([&] {
        const test::FileSizeLimit full(static_cast<rlim_t>(limit));
        exportAll(f.store, true);
    });

    QCOMPARE(code, iocode::DiskFull);
    QCOMPARE(f.read(u"MKT.TXT"_s), oldMkt);
    QCOMPARE(f.read(u"TARSA.TXT"_s), oldTarsa);
    QCOMPARE(f.read(u"SKT.TXT"_s), test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u"/SKT.TXT"_s));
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

QTEST_APPLESS_MAIN(TestTextExport)
#include "tst_textexport.moc"
