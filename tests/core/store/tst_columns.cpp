/*
 * Tests how a line of text is split into columns, how a column is read as a 32-bit integer, and
 * how columns are written so that they can be split again. The tables feed split(), toInteger()
 * and LineBuilder::text() one case at a time. The last test joins the two directions: columns full
 * of blanks, commas and quotes are written to one line and must come back unchanged.
 */
#include "core/base/columns.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::string)

namespace {
// Puts the columns into one value that a table row can hold. No columns and a single empty column
// both give an empty result, which is why the tests compare the count as well.
QByteArray joinCols(const text::Columns &c)
{
    QByteArrayList parts;
    for (const auto v : c.all())
        parts << QByteArray(v.data(), static_cast<qsizetype>(v.size()));
    return parts.join('|');
}
} // namespace

class TestColumns : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void longLineIsCutAt4095();
    void integer_data();
    void integer();
    void join_data();
    void join();
    void joinedColumnsReadBack();
};

void TestColumns::split_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("columns"); // joined with '|'
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << QByteArray("0,1,abc") << QByteArray("0|1|abc") << 3;
    QTest::newRow("empty line") << QByteArray("") << QByteArray("") << 0;
    QTest::newRow("blanks only") << QByteArray(" \t \n ") << QByteArray("") << 0;
    QTest::newRow("leading blanks skipped") << QByteArray("  \t0,x") << QByteArray("0|x") << 2;
    QTest::newRow("empty columns") << QByteArray("0,,2") << QByteArray("0||2") << 3;
    // A comma promises another column: two values and a comma at the end give three columns, the
    // last one empty.
    QTest::newRow("comma at the end adds an empty column") << QByteArray("0,1,") << QByteArray("0|1|") << 3;
    QTest::newRow("comma first") << QByteArray(",1") << QByteArray("|1") << 2;
    // Blanks next to a comma belong to that separator and add no empty columns.
    QTest::newRow("blanks around commas") << QByteArray("0 , 1 ,\t2") << QByteArray("0|1|2") << 3;
    QTest::newRow("space separates columns") << QByteArray("A B") << QByteArray("A|B") << 2;
    QTest::newRow("lone LF is a blank") << QByteArray("0,a\nb") << QByteArray("0|a|b") << 3;
    QTest::newRow("quoted with comma and space") << QByteArray("0,\"a, b\",c") << QByteArray("0|a, b|c") << 3;
    QTest::newRow("doubled quotes") << QByteArray("0,\"say \"\"hi\"\"\",x") << QByteArray("0|say \"hi\"|x") << 3;
    // Of the four quotes the outer two enclose the column, and the inner two stand for one quote.
    QTest::newRow("only a doubled quote") << QByteArray("\"\"\"\"") << QByteArray("\"") << 1;
    QTest::newRow("empty quoted") << QByteArray("0,\"\",1") << QByteArray("0||1") << 3;
    QTest::newRow("unclosed quote runs to the end") << QByteArray("0,\"a,b c") << QByteArray("0|a,b c") << 2;
    // The closing quote ends the column even with no comma after it, so cd becomes a column of its
    // own.
    QTest::newRow("text after closing quote starts a column") << QByteArray("\"ab\"cd,e") << QByteArray("ab|cd|e") << 3;
    // A quote opens quoted text just at the start of a column. Later in a column it is an ordinary
    // character.
    QTest::newRow("quote inside unquoted text") << QByteArray("a\"b,c") << QByteArray("a\"b|c") << 2;
    // The second byte of a double-byte character is 0x40 or above, so it can't be taken for a
    // comma, a quote or a blank. The last two characters here both end in 0x5C, the backslash,
    // which has no special meaning either.
    QTest::newRow("double-byte text needs no quotes") << QByteArray::fromStdString(test::sj(u"0,山田　太郎,ソ表"))
                                                      << QByteArray::fromStdString(test::sj(u"0|山田　太郎|ソ表")) << 3;
    // The literal is in pieces because a hex escape takes in as many hex digits as follow: \x01b
    // would be read as one escape.
    QTest::newRow("control bytes are blanks") << QByteArray("a\x01"
                                                            "b\x1f"
                                                            "c")
                                              << QByteArray("a|b|c") << 3;
    // Lines longer than the 16 and 64 bytes looked at at once: commas on
    // either side of an edge, a last part shorter than 16 bytes, and a blank
    // or a quote first met past the first 64 bytes.
    QTest::newRow("long plain line") << QByteArray("0,1,2,3,4,5,6,7,,9,10,11,12,,")
                                     << QByteArray("0|1|2|3|4|5|6|7||9|10|11|12||") << 15;
    // Fifteen letters put the two commas at offsets 15 and 16, the last byte of one block of 16
    // and the first of the next. The empty column between them must not get lost.
    QTest::newRow("commas at an edge") << QByteArray("abcdefghijklmno,,pqrstuvwxyzabcd,e")
                                       << QByteArray("abcdefghijklmno||pqrstuvwxyzabcd|e") << 4;
    QByteArray numbers = "0"; // 0,1,...,29: 79 bytes
    for (int i = 1; i < 30; ++i)
        numbers += ',' + QByteArray::number(i);
    QByteArray split = numbers;
    split.replace(',', '|');
    // Thirty numbers and the empty column after the last comma make 31.
    QTest::newRow("past 64 bytes") << numbers + ',' << split + '|' << 31;
    // The blank and the comma after it are one separator, so x is column 31 and no empty column
    // comes before it.
    QTest::newRow("blank past 64 bytes") << numbers + " ,x" << split + "|x" << 31;
    QTest::newRow("quoted text past 64 bytes") << numbers + ",\"a,b\",x" << split + "|a,b|x" << 32;
    // After the column of a blank or a quote, the plain columns again.
    QTest::newRow("plain after quoted") << "\"a b\"," + numbers + ",\"c\",,"
                                        << "a b|" + split + "|c||" << 34;
    // The tab after the last comma is skipped, but the comma still gives its empty column: 30
    // numbers, x, y and the empty one make 33.
    QTest::newRow("blank after a comma") << numbers + ", x y,\t" << split + "|x|y|" << 33;
    QTest::newRow("blank inside a column after commas") << QByteArray("0,1,ab c,2") << QByteArray("0|1|ab|c|2") << 5;
    // The length 26 is given because the literal holds a NUL, where the one-argument constructor
    // would stop. NUL is text although it is below the blanks, and ! (0x21) is the first byte
    // above them.
    QTest::newRow("NUL and ! are text, space and 0x1F are blanks")
        << QByteArray("0,1,2,3,4,5,6,a\0!b,c d\x1f"
                      "e,f",
                      26)
        << QByteArray("0|1|2|3|4|5|6|a\0!b|c|d|e|f", 26) << 12;
}

void TestColumns::split()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, columns);
    QFETCH(int, count);
    text::Columns c;
    c.split(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    QCOMPARE(static_cast<int>(c.size()), count);
    QCOMPARE(joinCols(c), columns);
}

void TestColumns::longLineIsCutAt4095()
{
    // The comma after the 4093 letters is byte 4096, the first one cut off. Were it still read,
    // there would be a third column.
    std::string line = "0," + std::string(4093, 'a'); // 4095 bytes
    line += ",tail";
    text::Columns c;
    c.split(line);
    QCOMPARE(static_cast<int>(c.size()), 2);
    QCOMPARE(c[1].size(), std::size_t{4093});
}

void TestColumns::integer_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // Wider than the 32-bit result, so the expected values are held exactly. In refused rows the 0
    // is a filler that integer() doesn't compare.
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << QByteArray("123") << true << 123ll;
    QTest::newRow("leading spaces") << QByteArray("   7") << true << 7ll;
    QTest::newRow("plus") << QByteArray("+5") << true << 5ll;
    QTest::newRow("minus") << QByteArray("-1") << true << -1ll;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7ll;
    QTest::newRow("hex") << QByteArray("$1F") << true << 31ll;
    // Hex digits give the bit pattern of 32 bits, so eight F are -1, whereas decimal 2147483648 is
    // refused as too big. Hex is refused from the 33rd bit on, as in $100000000.
    QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << true << -1ll;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16ll;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647ll;
    QTest::newRow("min") << QByteArray("-2147483648") << true << -2147483648ll;
    QTest::newRow("too big") << QByteArray("2147483648") << false << 0ll;
    QTest::newRow("hex too big") << QByteArray("$100000000") << false << 0ll;
    QTest::newRow("empty") << QByteArray("") << false << 0ll;
    QTest::newRow("spaces only") << QByteArray("  ") << false << 0ll;
    QTest::newRow("sign only") << QByteArray("-") << false << 0ll;
    QTest::newRow("dollar only") << QByteArray("$") << false << 0ll;
    // Spaces are skipped in front of a number but not after it.
    QTest::newRow("trailing space") << QByteArray("1 ") << false << 0ll;
    QTest::newRow("letter") << QByteArray("a") << false << 0ll;
    QTest::newRow("decimal point") << QByteArray("1.5") << false << 0ll;
    // A tab is a blank to split(), but toInteger() skips just spaces.
    QTest::newRow("tab is not a space here") << QByteArray("\t1") << false << 0ll;
    QTest::newRow("0x") << QByteArray("0x1F") << true << 31ll;
    QTest::newRow("0X, either case of digit") << QByteArray("0X1f") << true << 31ll;
    QTest::newRow("x") << QByteArray("x1F") << true << 31ll;
    QTest::newRow("X") << QByteArray("X1F") << true << 31ll;
    QTest::newRow("0x, the sign bit") << QByteArray("0x80000000") << true << -2147483648ll;
    QTest::newRow("negative 0x") << QByteArray(" -0x10") << true << -16ll;
    QTest::newRow("0x only") << QByteArray("0x") << false << 0ll;
    QTest::newRow("x only") << QByteArray("x") << false << 0ll;
    QTest::newRow("0x too big") << QByteArray("0x100000000") << false << 0ll;
    QTest::newRow("0x with a bad digit") << QByteArray("0x1G") << false << 0ll;
    // The prefix may have one zero at most. With two the text is read as decimal, and x is no
    // decimal digit.
    QTest::newRow("00x is decimal") << QByteArray("00x1") << false << 0ll;
    QTest::newRow("full-width digit") << QByteArray::fromStdString(test::sj(u"１")) << false << 0ll;
}

void TestColumns::integer()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const auto v = text::toInteger(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(static_cast<qint64>(*v), value);
}

// text() writes the separating comma in front of its column, so the expected values begin with
// one. Quotes are added where split() would otherwise break the column: for a space, a tab, a
// comma or a quote.
void TestColumns::join_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QByteArray("abc") << QByteArray(",abc");
    // An empty column needs no quotes, since two commas in a row, or a comma at the end, read back
    // as one.
    QTest::newRow("empty") << QByteArray("") << QByteArray(",");
    QTest::newRow("space") << QByteArray("A B") << QByteArray(",\"A B\"");
    QTest::newRow("comma") << QByteArray("a,b") << QByteArray(",\"a,b\"");
    QTest::newRow("double quote doubled") << QByteArray("say \"hi\"") << QByteArray(",\"say \"\"hi\"\"\"");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray(",\"a\tb\"");
    // The full-width space is the bytes 0x81 0x40, neither of them a blank to split(), so the name
    // stays unquoted.
    QTest::newRow("full-width space is text")
        << QByteArray::fromStdString(test::sj(u"山田　太郎"))
        << QByteArray::fromStdString(std::string(",").append(test::sj(u"山田　太郎")));
}

void TestColumns::join()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    text::LineBuilder line;
    line.text(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(QByteArray(line.view().data(), static_cast<qsizetype>(line.view().size())), written);
}

void TestColumns::joinedColumnsReadBack()
{
    // These are the columns that would change or fall apart if written bare: blanks at either end,
    // a lone quote, a tab, a comma, and quotes next to double-byte text. The empty ones check that
    // no column is dropped or moved.
    const std::vector<std::string> cols = {
        "0", "", "A B", "a,b", "\"", "x\"y\"", " lead", "trail ", test::sj(u"ア\"イ"), "\t", "", ","};
    text::LineBuilder line;
    // The first column must go without the comma that text() puts in front, or the line would
    // start with an extra empty column and the counts would differ.
    line.number(0, true);
    for (std::size_t i = 1; i < cols.size(); ++i)
        line.text(cols[i]);
    text::Columns c;
    c.split(line.view());
    QCOMPARE(c.size(), cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i)
        QCOMPARE(std::string(c[i]), cols[i]);
}

QTEST_APPLESS_MAIN(TestColumns)
#include "tst_columns.moc"
