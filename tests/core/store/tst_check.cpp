/*
 * Runs the text-file check over a directory and compares its report with the expected one, mostly
 * as lines of text. Two tests write their own files to a temporary directory, and one reads the
 * sample directory set at build time. Faults inside readable files make clean() false, while a
 * missing file makes unreadable() true.
 */
#include "core/store/check.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestCheck : public QObject {
    Q_OBJECT
private slots:
    void reportsEveryLineAndReference();
    void sampleIsClean();
    void missingFileIsReported();
};

void TestCheck::reportsEveryLineAndReference()
{
    QTemporaryDir dir;
    auto put = [&](const char *name, std::string_view bytes) {
        test::writeBytes(dir.filePath(QString::fromLatin1(name)), bytes);
    };
    put("RKT.TXT", "0,1,G0\r\n1,1,G1\r\n");
    // Row 3 has the bad number x but still counts as a row, so MKT.TXT may refer to 0 to 3.
    put("SKT.TXT", "0,0,A,A,A,0,0,0,0,0,\r\n1,0,B,B,B,2,0,0,0,0,\r\nx,0,C,C,C,0,0,0,0,0,\r\n3,0,D,D,D,1,0,0,0,0,\r\n");
    put("TKT.TXT", "0,0,1995,3,5,V,N,S\r\n");
    put("MKT.TXT", "0,0,0,1,0,3,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n"
                   "1,0,1,2,4,0,0,0,30,0,0,KO,0,5,3,0,0,0,\r\n"
                   "2,0,0,3\r\n"
                   "3,0,0,4,0,1,1,0,0,5,3,KO,0,0,0,R,0,0,\r\n");
    const CheckReport rep = checkTextFiles(dir.path());
    QVERIFY(!rep.clean());
    QVERIFY(!rep.unreadable());
    // The order matters here: each file's row count comes before its own faults, and broken
    // references follow after the last file.
    QCOMPARE(reportLines(rep),
             (QStringList{
                 u"RKT.TXT: 2行"_s,
                 u"SKT.TXT: 4行"_s,
                 u"SKT.TXT 3行目: 列0（行番号）の「x」は整数ではありません"_s,
                 u"TKT.TXT: 1行"_s,
                 u"MKT.TXT: 4行"_s,
                 u"MKT.TXT 3行目: 4列しかありません（19列必要です）"_s,
                 u"MKT.TXT 4行目: 列15（決着ラウンド）の「R」は整数ではありません"_s,
                 u"SKT.TXT 2行目: 列5（所属番号）の 2 は RKT.TXT にありません（RKT.TXT は 2 行、番号は 0～1）"_s,
                 u"MKT.TXT 2行目: 列2（大会番号）の 1 は TKT.TXT にありません（TKT.TXT は 1 行、番号は 0～0）"_s,
                 u"MKT.TXT 2行目: 列4（選手A番号）の 4 は SKT.TXT にありません（SKT.TXT は 4 行、番号は 0～3）"_s,
             }));
    // Nothing is written by a check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

void TestCheck::sampleIsClean()
{
    const CheckReport rep = checkTextFiles(QStringLiteral(MOVREK_SAMPLE_DIR));
    QVERIFY2(rep.clean(), qPrintable(reportLines(rep).join(u'\n')));
    // Guards against a sample that is clean just because it is empty.
    QVERIFY(rep.files[3].lines >= 400);
}

void TestCheck::missingFileIsReported()
{
    QTemporaryDir dir;
    test::writeBytes(dir.filePath(u"RKT.TXT"_s), "");
    const CheckReport rep = checkTextFiles(dir.path());
    QVERIFY(rep.unreadable());
    // The empty RKT.TXT exists and takes one line of the report, so SKT.TXT is at index 1.
    QCOMPARE(reportLines(rep).at(1), u"SKT.TXT: ﾌｧｲﾙが見つかりません"_s);
}

QTEST_APPLESS_MAIN(TestCheck)
#include "tst_check.moc"
