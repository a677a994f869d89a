/*
 * Checks which names begin with a katakana of KanaTable and what a list then shows: the index name
 * for those, the other name for the rest. Both KanaHead() and ListName() depend on the table,
 * whose order and codes are checked first.
 */
#include "core/wording/kana.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestKana : public QObject {
    Q_OBJECT
private slots:
    void tableInOrder();
    void head_data();
    void head();
    void listName();
};

void TestKana::tableInOrder()
{
    const QString kana = u"アイウエオヴカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノ"
                         u"ハヒフヘホバビブベボパピプペポマミムメモヤユヨラリルレロワン"_s;
    QCOMPARE(kana.size(), 71);
    for (int i = 0; i < 71; ++i) {
        const std::string b = test::sj(QStringView(kana).mid(i, 1));
        // The casts prevent sign extension: bytes 0x83 and 0x93 give 0x8393, while a negative char
        // 0x93 would set the upper bits and give 0xFF93.
        const auto code =
            static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1]));
        QCOMPARE(KanaTable[static_cast<std::size_t>(i)], code);
    }
}

void TestKana::head_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("head");
    for (const char16_t *k : {u"アントン", u"ヴァン", u"ガッツ", u"ンゴマ", u"ポチ", u"ヨシ", u"ワン"})
        QTest::newRow(QString::fromUtf16(k).toUtf8().constData()) << QString::fromUtf16(k) << true;
    // The empty name and the one-letter A check that input too short for a two-byte code is simply
    // refused.
    for (const char16_t *k : {u"ーロン", u"ッタ", u"ヲタ", u"ァイ", u"ヵ所", u"ヰ", u"ヱ", u"ｱﾝﾄﾝ", u"山田",
                              u"あんとん", u"Anton", u"A", u""})
        QTest::newRow(QByteArray("not " + QString::fromUtf16(k).toUtf8()).constData())
            << QString::fromUtf16(k) << false;
}

void TestKana::head()
{
    QFETCH(QString, name);
    QFETCH(bool, head);
    QCOMPARE(KanaHead(test::sj(name)), head);
}

void TestKana::listName()
{
    TBatlerRec kana;
    kana.NipName.assign(test::sj(u"ガッツ石松"));
    kana.IndexName.assign(test::sj(u"がっつ"));
    QCOMPARE(std::string(ListName(kana)), test::sj(u"がっつ"));
    TBatlerRec kanji;
    kanji.NipName.assign(test::sj(u"山田 太郎"));
    kanji.IndexName.assign(test::sj(u"やまだ"));
    QCOMPARE(std::string(ListName(kanji)), test::sj(u"山田 太郎"));
    // A lone byte 0x83 cannot make up a code, so the name is returned unchanged.
    TBatlerRec oneByte;
    oneByte.NipName.assign("\x83");
    oneByte.IndexName.assign("idx");
    QCOMPARE(std::string(ListName(oneByte)), std::string("\x83"));
}

QTEST_APPLESS_MAIN(TestKana)
#include "tst_kana.moc"
