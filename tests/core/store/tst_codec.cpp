/*
 * Tests the conversions between Shift-JIS bytes (code page 932), display text in a QString, and
 * UTF-8, and the guess whether some bytes are UTF-8. Qt runs a test once for each row that the
 * function of the same name with _data adds. The conversions are also checked against one another:
 * encoded text is decoded again, and the direct UTF-8 routes must agree with the ones through
 * QString.
 */
#include "core/base/codec.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void jisFormsOfOtherSystems();
    void unmappable_data();
    void unmappable();
    void utf8MatchesQString();
    void utf8Kinds_data();
    void utf8Kinds();
    void utf8ToShiftJis_data();
    void utf8ToShiftJis();
};

void TestCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii and controls as themselves") << QByteArray("a\x1a\x1c\x7f\\~", 6) << u"a\x1a\x1c\x7f\\~"_s;
    QTest::newRow("half-width katakana") << QByteArray("\xb1\xdd\xc4\xdd") << u"ｱﾝﾄﾝ"_s;
    QTest::newRow("kanji and kana") << QByteArray("\x8e\x52\x93\x63\x81\x40\x82\xa0\x83\x41") << u"山田　あア"_s;
    // The i-numeral has two codes in the code page. Here 0xFA40 is decoded, and encode_data()
    // checks that the same code is written back.
    QTest::newRow("NEC and IBM rows") << QByteArray("\x87\x40\xfa\x40\xed\x40") << u"①ⅰ纊"_s;
    QTest::newRow("windows forms of wave dash and minus") << QByteArray("\x81\x60\x81\x7c") << u"～－"_s;
    QTest::newRow("a cut lead byte at the end is one U+FFFD") << QByteArray("\x82\xa0\x82") << u"あ\ufffd"_s;
    QTest::newRow("bytes with no character") << QByteArray("\x80\xa0\xfd") << u"\ufffd\ufffd\ufffd"_s;
    // 0x20 is below the trail bytes, which start at 0x40. The lead byte alone becomes U+FFFD and
    // the space is kept, so a damaged character doesn't swallow a separator.
    QTest::newRow("lead byte before an ascii byte") << QByteArray("\x82\x20x") << u"\ufffd x"_s;
    // 0x7F is the gap in the trail bytes, between 0x7E and 0x80, so it too is read as itself.
    QTest::newRow("lead byte before DEL") << QByteArray("\x82\x7fx") << u"\ufffd\x7fx"_s;
    // 0xFD is no trail byte and has no character of its own, so the two bytes give two U+FFFD.
    // Reading then starts afresh at 0x82 0xA0, which is whole.
    QTest::newRow("lead byte before a byte that is no trail") << QByteArray("\x82\xfd\x82\xa0") << u"\ufffd\ufffdあ"_s;
    // A letter after a lead byte is in the range of trail bytes; the pair has
    // no character, and the letter is read as itself.
    QTest::newRow("unassigned code, ascii second byte") << QByteArray("\x85\x40z") << u"\ufffd@z"_s;
    // Unlike the 0x40 in the row above, 0x9F goes with its lead byte: the pair gives one U+FFFD,
    // and z follows.
    QTest::newRow("unassigned code, second byte above 0x7f") << QByteArray("\x85\x9fz") << u"\ufffdz"_s;
}

void TestCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(codec::toDisplay(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
}

void TestCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << u"AZ09 ,\"\x1a"_s << QByteArray("AZ09 ,\"\x1a");
    QTest::newRow("kana and kanji") << u"アントン猪木"_s
                                    << QByteArray("\x83\x41\x83\x93\x83\x67\x83\x93\x92\x96\x96\xd8");
    QTest::newRow("half-width") << u"ｱ"_s << QByteArray("\xb1");
    // Characters with two codes are stored as Windows stores them.
    QTest::newRow("≒ as the JIS code") << u"≒"_s << QByteArray("\x81\xe0");
    QTest::newRow("ⅰ as the IBM code") << u"ⅰ"_s << QByteArray("\xfa\x40");
    QTest::newRow("¬ as the JIS code") << u"￢"_s << QByteArray("\x81\xca");
}

void TestCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto got = codec::fromDisplay(text);
    QVERIFY(got.has_value());
    QCOMPARE(QByteArray::fromStdString(*got), bytes);
    // The way back gives the same text because the table holds just the code page's own
    // characters. A JIS form such as U+301C would come back as U+FF5E, which is why those have a
    // test of their own.
    QCOMPARE(codec::toDisplay(*got), text);
}

void TestCodec::jisFormsOfOtherSystems()
{
    // What Linux input methods type for the wave dash and its kin is stored as
    // the code page's own character, and reads back as that.
    const auto bytes = codec::fromDisplay(u"〜−‖¢£¬—");
    QVERIFY(bytes.has_value());
    QCOMPARE(QByteArray::fromStdString(*bytes), QByteArray("\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca\x81\x5c"));
    QCOMPARE(codec::toDisplay(*bytes), u"～－∥￠￡￢―"_s);
}

void TestCodec::unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("codePoint");
    // The index counts UTF-16 units and points at the first half of the surrogate pair, while
    // codePoint is the whole character, 0x1F600.
    QTest::newRow("emoji outside the BMP") << u"試合😀です"_s << 2 << 0x1F600u;
    // The yen sign is refused, not turned into the backslash byte 0x5C.
    QTest::newRow("half-width yen sign") << u"¥100"_s << 0 << 0xA5u;
    // The kana alone can be stored, so the fault is at index 1. The pair is not first composed
    // into the single character that the code page does have.
    QTest::newRow("hiragana with a combining mark") << u"か\u3099"_s << 1 << 0x3099u;
    QTest::newRow("hangul") << u"abc한"_s << 3 << 0xD55Cu;
}

void TestCodec::unmappable()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(uint, codePoint);
    codec::Unmappable bad;
    // A failed conversion returns no bytes and fills in the first character that can't be stored.
    // The pointer may be left out, as encode() does.
    QVERIFY(!codec::fromDisplay(text, &bad).has_value());
    QCOMPARE(bad.index, index);
    QCOMPARE(static_cast<uint>(bad.codePoint), codePoint);
}

void TestCodec::utf8MatchesQString()
{
    const std::string bytes = test::sj(u"ﾃｽﾄ 全角「テスト」①ⅰ ascii");
    std::string utf8;
    // appendUtf8() adds to the string it is given, so utf8 has to start empty for the comparison.
    codec::appendUtf8(utf8, bytes);
    QCOMPARE(QString::fromStdString(utf8), codec::toDisplay(bytes));
}

void TestCodec::utf8Kinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("surely");
    const auto sjis = [](QStringView t) { return QByteArray::fromStdString(test::sj(t)); };
    // ASCII bytes read the same in both encodings, so they are no proof of UTF-8 and surelyUtf8()
    // is false.
    QTest::newRow("ASCII") << QByteArray("12,0,abc") << int(codec::Utf8Kind::Ascii) << false;
    QTest::newRow("UTF-8 Japanese") << u"12,0,山田道場,ヤマダ"_s.toUtf8() << int(codec::Utf8Kind::Utf8) << true;
    QTest::newRow("Shift-JIS Japanese") << sjis(u"12,0,山田道場,ヤマダ") << int(codec::Utf8Kind::Invalid) << false;
    // Shift-JIS words that are valid UTF-8 too: read as UTF-8 a character
    // is followed by what is the second byte of a double-byte character.
    QTest::newRow("Shift-JIS 茗荷谷") << sjis(u"12,0,茗荷谷") << int(codec::Utf8Kind::Utf8) << false;
    QTest::newRow("Shift-JIS 讒臣") << sjis(u"12,0,讒臣") << int(codec::Utf8Kind::Utf8) << false;
    // Valid UTF-8 is not enough to be sure: the bytes F0 9F 98 80 also have the form of two
    // double-byte characters, F0 9F and 98 80.
    QTest::newRow("an emoji") << u"12,0,😀"_s.toUtf8() << int(codec::Utf8Kind::Utf8) << false;
    // C0 AF would be a slash, 0x2F, spread over two bytes. UTF-8 allows just the shortest form.
    QTest::newRow("overlong") << QByteArray("a\xC0\xAF") << int(codec::Utf8Kind::Invalid) << false;
    // These bytes would give U+D800, half of a surrogate pair, which UTF-8 may not hold.
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << int(codec::Utf8Kind::Invalid) << false;
    // One past the end: the four bytes would give U+110000.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << int(codec::Utf8Kind::Invalid) << false;
    QTest::newRow("cut short") << QByteArray("\xE5\xB1") << int(codec::Utf8Kind::Invalid) << false;
}

void TestCodec::utf8Kinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(bool, surely);
    const std::string_view b(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(int(codec::utf8Kind(b)), kind);
    QCOMPARE(codec::surelyUtf8(b), surely);
}

void TestCodec::utf8ToShiftJis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badAt"); // byte offset of the first character cp932 lacks, or -1
    QTest::newRow("kana and kanji") << u"腕ひしぎ逆十字固め"_s << -1;
    QTest::newRow("JIS forms of other systems") << u"〜−"_s << -1;
    QTest::newRow("half-width katakana") << u"ﾃｽﾄ"_s << -1;
    QTest::newRow("emoji") << u"ab😀"_s << 2;
    // The offset counts UTF-8 bytes: the kanji before the hangul takes three, so badAt is 3. In
    // unmappable_data() the same place would be index 1, as UTF-16 units are counted there.
    QTest::newRow("hangul") << u"試합"_s << 3;
}

void TestCodec::utf8ToShiftJis()
{
    QFETCH(QString, text);
    QFETCH(int, badAt);
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    char32_t bad = 0;
    std::size_t at = 0;
    const bool ok =
        codec::utf8ToSjis(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), out, &bad, &at);
    QCOMPARE(ok, badAt < 0);
    if (ok) {
        // The direct route must give the same bytes as the one through QString, including for the
        // JIS forms that are replaced by the code page's own characters.
        QCOMPARE(out, *codec::fromDisplay(text));
        QVERIFY(codec::wholeSjis(out));
    } else {
        QCOMPARE(static_cast<int>(at), badAt);
        // Compares the reported character with the one that starts at badAt. An emoji is two units
        // in a QString, so two are taken when the first is a high surrogate, and one otherwise.
        QCOMPARE(
            QString::fromUcs4(&bad, 1),
            QString::fromUtf8(utf8.mid(badAt)).left(QString::fromUtf8(utf8.mid(badAt)).at(0).isHighSurrogate() ? 2 : 1));
    }
    QVERIFY(!codec::wholeSjis(test::sj(u"ab") + "\x82")); // half a character
}

QTEST_APPLESS_MAIN(TestCodec)
#include "tst_codec.moc"
