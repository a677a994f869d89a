// Text files saved as UTF-8: how the import, the check and the export read and
// write them, alone and beside Shift-JIS files in one folder.

#include "core/base/codec.h"
#include "core/store/check.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

QByteArray utf8(QStringView t)
{
    return t.toUtf8();
}

QByteArray sjis(QStringView t)
{
    return QByteArray::fromStdString(test::sj(t));
}

std::string_view view(const QByteArray &b)
{
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

// Fighters' lines of SKT.TXT, in either form.
QByteArray fighters(int from, int n, bool asUtf8, const char *end = "\r\n")
{
    QByteArray out;
    for (int i = from; i < from + n; ++i) {
        const QString line = u"%1,0,山田太郎%1,ヤマダタロウ,\"Taro Yamada\",0,1980,1,2,0,元大相撲力士"_s.arg(i);
        out += (asUtf8 ? utf8(line) : sjis(line)) + end;
    }
    return out;
}

struct Folder {
    QTemporaryDir dir;
    void text(TextFile f, const QByteArray &bytes) { test::writeBytes(dir.filePath(textFileName(f)), view(bytes)); }
    QByteArray bytes(const QString &name) const
    {
        return QByteArray::fromStdString(test::readBytes(dir.filePath(name)));
    }
    void emptyFiles()
    {
        for (const TextFile f : AllTextFiles)
            text(f, {});
    }
};

} // namespace

class TestUtf8Files : public QObject {
    Q_OBJECT
private slots:
    void import_data();
    void import();
    void checkAgreesWithTheImport();
    void exportKeepsEachFilesForm();
    void stampKeepsTheForm();
    void wholeCharactersOnly();
};

void TestUtf8Files::import_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("failure"); // "line:column:kind", or empty
    QTest::addColumn<QString>("name");    // the first record's full name

    const QString first = u"山田太郎0"_s;
    const int sj = int(TextEncoding::ShiftJis), u8 = int(TextEncoding::Utf8), bom = int(TextEncoding::Utf8Bom);
    QTest::newRow("Shift-JIS") << fighters(0, 40, false) << sj << 40 << QString() << first;
    QTest::newRow("UTF-8") << fighters(0, 40, true) << u8 << 40 << QString() << first;
    QTest::newRow("UTF-8, LF ends") << fighters(0, 40, true, "\n") << u8 << 40 << QString() << first;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + fighters(0, 40, true) << bom << 40 << QString()
                                         << first;
    QTest::newRow("ASCII first, then UTF-8")
        << QByteArray("0,0,Bob,,,0,0,0,0,0,\r\n") + fighters(1, 40, true) << u8 << 41 << QString() << u"Bob"_s;
    QTest::newRow("the mark alone") << QByteArray("\xEF\xBB\xBF") << bom << 0 << QString() << QString();
    // A line appended from a UTF-8 terminal to a Shift-JIS file is named.
    QTest::newRow("a UTF-8 line in Shift-JIS")
        << fighters(0, 10, false) + fighters(10, 1, true) + fighters(11, 5, false) << sj << 10
        << u"11:-1:%1"_s.arg(LineFault::Utf8Line) << first;
    // Not valid UTF-8 as a whole: Shift-JIS, and its first UTF-8 line fails.
    QTest::newRow("UTF-8, then a Shift-JIS line") << fighters(0, 10, true) + fighters(10, 1, false) << sj << 0
                                                  << u"1:-1:%1"_s.arg(LineFault::Utf8Line) << QString();
    QTest::newRow("UTF-8, a bad line, then Shift-JIS")
        << fighters(0, 5, true) + "x,0,a,b,c,0,0,0,0,0,d\r\n" + fighters(6, 1, false) << sj << 0
        << u"1:-1:%1"_s.arg(LineFault::Utf8Line) << QString();
    QTest::newRow("UTF-8 with a bad line") << fighters(0, 5, true) + "x,0,a,b,c,0,0,0,0,0,d\r\n" + fighters(6, 4, true)
                                           << u8 << 5 << u"6:0:%1"_s.arg(LineFault::NotInteger) << first;
    // Shift-JIS words that are valid UTF-8 as well stay Shift-JIS.
    QTest::newRow("Shift-JIS that reads as UTF-8")
        << sjis(u"0,0,茗荷谷,,,0,0,0,0,0,\r\n1,0,逍遥,,,0,0,0,0,0,讒臣\r\n") << sj << 2 << QString() << u"茗荷谷"_s;
    QTest::newRow("a character outside code page 932")
        << fighters(0, 3, true) + utf8(u"3,0,山田,ヤマダ,Yamada,0,0,0,0,0,本日😀\r\n") + fighters(4, 2, true) << u8 << 3
        << u"4:10:%1"_s.arg(LineFault::Unmappable) << first;
    QTest::newRow("bytes that are no UTF-8 after a mark")
        << QByteArray("\xEF\xBB\xBF") + fighters(0, 3, true) + fighters(3, 1, false) << bom << 3
        << u"4:-1:%1"_s.arg(LineFault::NotUtf8) << first;
}

void TestUtf8Files::import()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(int, records);
    QFETCH(QString, failure);
    QFETCH(QString, name);
    // Through pieces of several sizes, so that the form is decided, and
    // begun again with, wherever a piece ends.
    for (const std::size_t piece : {std::size_t{7}, std::size_t{300}, DefaultChunkBytes}) {
        Folder f;
        f.text(TextFile::SKT, bytes);
        RecordFile rf;
        rf.bind(f.dir.filePath(u"SK.Dat"_s));
        const TextImport r = importTextFile<TBatlerRec>(f.dir.filePath(u"SKT.TXT"_s), rf, true, piece);
        QCOMPARE(int(r.encoding), encoding);
        QCOMPARE(r.source.hash, contentHash(view(bytes)));
        QCOMPARE(r.sourceSum.digest(), r.source.hash);
        const QString got =
            r.failure ? u"%1:%2:%3"_s.arg(r.failure->line).arg(r.failure->fault.column).arg(r.failure->fault.kind)
                      : QString();
        QCOMPARE(got, failure);
        rf.open(TBatlerRec::Size);
        QCOMPARE(rf.recordCount(), records);
        if (records > 0) {
            TBatlerRec b;
            rf.readAt(0, b);
            QCOMPARE(codec::toDisplay(b.NipName.view()), name);
        }
    }
}

void TestUtf8Files::checkAgreesWithTheImport()
{
    // One folder: a UTF-8 file, one with its mark, a Shift-JIS file with a
    // line typed in UTF-8, and one with a character outside code page 932.
    Folder f;
    f.text(TextFile::RKT, utf8(u"0,0,山田道場\r\n1,0,鈴木ジム\r\n"));
    f.text(TextFile::SKT, QByteArray("\xEF\xBB\xBF") + fighters(0, 2, true));
    f.text(TextFile::TKT,
           sjis(u"0,0,2021,3,5,後楽園,第1回大会,第1回\r\n") + utf8(u"1,0,2021,4,1,後楽園,第2回大会,第2回\r\n"));
    f.text(TextFile::MKT,
           utf8(u"0,0,0,1,0,1,0,0,10,0,0,腕固め,0,5,10,0,0,0,\r\n1,0,0,2,1,0,0,0,10,0,0,腕固め,0,5,10,0,0,0,😀\r\n"));
    const CheckReport rep = checkTextFiles(f.dir.path());
    QCOMPARE(int(rep.files[0].encoding), int(TextEncoding::Utf8));
    QCOMPARE(int(rep.files[1].encoding), int(TextEncoding::Utf8Bom));
    QCOMPARE(int(rep.files[2].encoding), int(TextEncoding::ShiftJis));
    QCOMPARE(int(rep.files[3].encoding), int(TextEncoding::Utf8));
    const QStringList lines = reportLines(rep);
    QVERIFY2(lines.contains(
                 u"TKT.TXT 2行目: UTF-8 で書かれた行です（UTF-8 として読むと「1,0,2021,4,1,後楽園,第2回大会,第2回」）。"
                 u"ファイルのほかの行は Shift-JIS なので、この行も Shift-JIS で保存し直してください"
                 u"（そのままでは別の文字として取り込まれます）"_s),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(
        lines.contains(u"MKT.TXT 2行目: 列18（備考）の「😀」（U+1F600）は Shift-JIS（コードページ 932）にない文字です。"
                       u"データベースは Shift-JIS で文字を持つので、別の文字にしてください"_s),
        qPrintable(lines.join(u'\n')));
    // Said once, at the end.
    QCOMPARE(lines.last(),
             u"RKT.TXT・SKT.TXT（BOM 付き）・MKT.TXT は UTF-8 で保存されていたので、UTF-8 として読みました。"
             u"出力と追加・修正でも UTF-8 のまま書きます"_s);
    // The import stops at the same lines and says the same of the forms.
    DataStore store(f.dir.path());
    const ImportAllResult all = importAll(store, ImportMode::Startup);
    for (const FileCheck &fc : rep.files) {
        const auto i = static_cast<std::size_t>(fc.file);
        QCOMPARE(all.counts[i], fc.lines);
        QCOMPARE(all.failures[i].has_value(), !fc.faults.empty());
        if (all.failures[i])
            QCOMPARE(describe(*all.failures[i]), describe(fc.faults.front()));
        QCOMPARE(int(all.encodings[i]), int(fc.encoding));
    }
    QCOMPARE(encodingLines(all.encodings), QStringList{lines.last()});
}

void TestUtf8Files::exportKeepsEachFilesForm()
{
    // SKT.TXT in UTF-8, TKT.TXT in UTF-8 with its mark, the others in
    // Shift-JIS; written in the export's own form (CR LF, row numbers), so
    // that the export gives the same bytes back.
    Folder f;
    const QByteArray rkt = sjis(u"0,0,山田道場\r\n");
    const QByteArray skt = fighters(0, 3, true);
    const QByteArray tkt =
        QByteArray("\xEF\xBB\xBF") + utf8(u"0,0,2021,3,5,後楽園ホール,\"第1回 全日本選手権\",第1回\r\n");
    const QByteArray mkt = sjis(u"0,0,0,1,0,1,0,0,10,0,0,腕固め,0,5,10,0,0,0,\r\n");
    f.text(TextFile::RKT, rkt);
    f.text(TextFile::SKT, skt);
    f.text(TextFile::TKT, tkt);
    f.text(TextFile::MKT, mkt);
    {
        DataStore store(f.dir.path());
        importAll(store, ImportMode::Startup);
        store.openAll();
        TTaikaiRec e;
        store.TK().readAt(0, e);
        QCOMPARE(e.TaikaiName.view(), test::sj(u"第1回 全日本選手権")); // Shift-JIS in the record
    }
    // A new process: the forms come from the stamp.
    DataStore store(f.dir.path());
    store.openAll();
    const ExportResult r = exportAll(store);
    QVERIFY(r.written);
    QCOMPARE(f.bytes(u"RKT.TXT"_s), rkt);
    QCOMPARE(f.bytes(u"SKT.TXT"_s), skt);
    QCOMPARE(f.bytes(u"TKT.TXT"_s), tkt);
    QCOMPARE(f.bytes(u"MKT.TXT"_s), mkt);
    // The result list stays Shift-JIS.
    QVERIFY(f.bytes(u"TARSA.TXT"_s).contains(sjis(u"山田太郎0")));
    // And the export's stamp knows the forms for the next export.
    const auto stamp = readImportStamp(f.dir.path());
    QVERIFY(stamp);
    QCOMPARE(int((*stamp)[TextFile::SKT].encoding), int(TextEncoding::Utf8));
    QCOMPARE(int((*stamp)[TextFile::TKT].encoding), int(TextEncoding::Utf8Bom));
    QCOMPARE(int((*stamp)[TextFile::RKT].encoding), int(TextEncoding::ShiftJis));
}

void TestUtf8Files::stampKeepsTheForm()
{
    Folder f;
    f.emptyFiles();
    f.text(TextFile::SKT, fighters(0, 2, true));
    DataStore store(f.dir.path());
    importAll(store, ImportMode::Startup);
    const auto stamp = readImportStamp(f.dir.path());
    QVERIFY(stamp);
    QCOMPARE(int((*stamp)[TextFile::SKT].encoding), int(TextEncoding::Utf8));
    // The sum of the text goes on where the import left it.
    QVERIFY((*stamp)[TextFile::SKT].textSum);
    ContentHash sum = *(*stamp)[TextFile::SKT].textSum;
    sum.update("more");
    QCOMPARE(sum.digest(), contentHash(view(fighters(0, 2, true) + "more")));
    // A start that finds the import current knows the forms from the stamp.
    DataStore again(f.dir.path());
    const auto opened = openIfCurrent(again);
    QVERIFY(opened);
    QCOMPARE(int(opened->encodings[1]), int(TextEncoding::Utf8));
    QCOMPARE(int(again.encoding(TextFile::SKT)), int(TextEncoding::Utf8));
}

void TestUtf8Files::wholeCharactersOnly()
{
    // A UTF-8 name too long for its field is cut before the character that
    // would not fit whole, so that it is written back as UTF-8 unchanged.
    Folder f;
    f.emptyFiles();
    const QString name = u"a"_s + QString(25, QChar(u'山')); // 51 bytes in Shift-JIS, 40 fit
    f.text(TextFile::SKT, utf8(u"0,0,%1,,,0,0,0,0,0,\r\n"_s.arg(name)));
    f.text(TextFile::RKT, sjis(u"0,0,%1\r\n"_s.arg(name)));
    DataStore store(f.dir.path());
    importAll(store, ImportMode::Startup);
    store.openAll();
    TBatlerRec b;
    store.SK().readAt(0, b);
    QCOMPARE(b.NipName.view(), test::sj(name.left(20))); // 39 bytes
    TTarsaRec t;
    store.RK().readAt(0, t);
    QCOMPARE(t.Name.view(), test::sj(name).substr(0, 50)); // Shift-JIS as ever: 50 bytes, half a character at the end
    QVERIFY(exportProblems(store).empty());
}

QTEST_APPLESS_MAIN(TestUtf8Files)
#include "tst_utf8files.moc"
