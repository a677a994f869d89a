/*
 * Checks the column widths a user sets for a grid: parsing them from comma-separated text, fitting
 * them to the current row height, changing one of them, and keeping them in an INI file. A stored
 * 0 means that the user set nothing and the designed width applies. The widths belong to the row
 * height they were set at, so the two are stored together and scaled together when the font
 * changes.
 */
#include "core/settings/columnwidths.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <algorithm>

using namespace movrek;
using namespace Qt::StringLiterals;

using Widths = std::vector<int>;
Q_DECLARE_METATYPE(Widths)

class TestColumnWidths : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void shown_data();
    void shown();
    void setKeepsOneRowHeight();
    void readAndWrite();
    void badRowHeight_data();
    void badRowHeight();
};

// Fields are counted by commas, so ",,150,," gives five entries, and an empty field becomes 0.
// Text that is empty or blank gives no entries at all, not a single 0.
void TestColumnWidths::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Widths>("widths");
    QTest::newRow("empty") << QString() << Widths{};
    QTest::newRow("blanks") << u"  "_s << Widths{};
    QTest::newRow("one") << u"150"_s << Widths{150};
    QTest::newRow("designed between") << u",,150,,"_s << Widths{0, 0, 150, 0, 0};
    QTest::newRow("blanks around") << u" 90 , 40 "_s << Widths{90, 40};
    // A field must consist of digits alone. A sign, a decimal point or a hexadecimal prefix makes
    // it 0, but it keeps its place, so later columns do not shift.
    QTest::newRow("not numbers") << u"abc,9x,1.5,-3,+4,0x20"_s << Widths{0, 0, 0, 0, 0, 0};
    // Zero is not raised to the minimum of 8, because it stands for a width that is not set.
    QTest::newRow("zero") << u"0,90"_s << Widths{0, 90};
    // Set widths are held to 8 through 4000. The last field has far more digits than an int can
    // hold and must still end at 4000, not at 0 or a wrapped value.
    QTest::newRow("held to the range") << u"1,7,8,4000,4001,99999,123456789012345678901234"_s
                                       << Widths{8, 8, 8, 4000, 4000, 4000, 4000};
    QTest::newRow("full-width digits") << u"１５０"_s << Widths{0};
}

void TestColumnWidths::parse()
{
    QFETCH(QString, text);
    QFETCH(Widths, widths);
    QCOMPARE(parseColumnWidths(text), widths);
}

// The column rowHeight is the row height the user's widths were set at and h the current one. A
// designed width of 0 is a hidden column.
void TestColumnWidths::shown_data()
{
    QTest::addColumn<Widths>("user");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("h");
    QTest::addColumn<Widths>("designed");
    QTest::addColumn<Widths>("shown");
    // The designed widths of the all-matches grid at 10 points (h 15), the
    // time and technique columns switched off.
    const Widths designed{135, 30, 90, 30, 90, 0, 0};
    QTest::newRow("nothing set") << Widths{} << 0 << 15 << designed << designed;
    QTest::newRow("one set") << Widths{0, 0, 150, 0, 0, 0, 0} << 15 << 15 << designed
                             << Widths{135, 30, 150, 30, 90, 0, 0};
    // A hidden column stays hidden; its width waits.
    QTest::newRow("hidden keeps it") << Widths{0, 0, 0, 0, 0, 80, 200} << 15 << 15 << designed << designed;
    QTest::newRow("shown again") << Widths{0, 0, 0, 0, 0, 80, 200} << 15 << 15 << Widths{135, 30, 90, 30, 90, 60, 150}
                                 << Widths{135, 30, 90, 30, 90, 80, 200};
    // 14 points: h 21. Set widths scale with the row height; 150 * 21 / 15.
    QTest::newRow("larger font") << Widths{0, 0, 150, 0, 0, 0, 0} << 15 << 21 << Widths{189, 42, 126, 42, 126, 0, 0}
                                 << Widths{189, 42, 210, 42, 126, 0, 0};
    // 91 * 10 / 15 = 60.67: to the nearest pixel.
    QTest::newRow("smaller font, rounded") << Widths{91, 0} << 15 << 10 << Widths{90, 20} << Widths{61, 20};
    // 3000 * 30 / 15 is 6000, which is cut to 4000, while 8 becomes 16. The range is applied after
    // scaling.
    QTest::newRow("scaled past the range") << Widths{3000, 8} << 15 << 30 << Widths{270, 60} << Widths{4000, 16};
    // 8 * 15 / 30 is 4, raised to 8. The unset second column takes the designed 30 as it is, since
    // designed widths already fit h.
    QTest::newRow("scaled under the range") << Widths{8, 0} << 30 << 15 << Widths{135, 30} << Widths{8, 30};
    // With a row height of 0 there is no ratio to scale by, so 150 is used unchanged even though h
    // is 21.
    QTest::newRow("row height not known") << Widths{150, 0} << 0 << 21 << Widths{189, 42} << Widths{150, 42};
    // Kept for another grid or written by hand: not used.
    QTest::newRow("fewer columns") << Widths{150, 40} << 15 << 15 << designed << designed;
    QTest::newRow("more columns") << Widths{1, 2, 3, 4, 5, 6, 7, 8} << 15 << 15 << designed << designed;
}

void TestColumnWidths::shown()
{
    QFETCH(Widths, user);
    QFETCH(int, rowHeight);
    QFETCH(int, h);
    QFETCH(Widths, designed);
    QFETCH(Widths, shown);
    const ColumnWidths w{user, rowHeight};
    QCOMPARE(w.at(h, designed), shown);
    // any() looks only at the stored widths. It is true even where at() ignores them, as in the
    // rows with too few or too many columns.
    QCOMPARE(w.any(), std::any_of(user.begin(), user.end(), [](int x) { return x > 0; }));
}

void TestColumnWidths::setKeepsOneRowHeight()
{
    ColumnWidths w;
    QVERIFY(!w.any());
    // The arguments are column, width, row height and number of columns. The last one gives the
    // empty list its five entries. The calls that follow build on this same object, so their order
    // matters.
    w.set(2, 150, 15, 5);
    QCOMPARE(w, (ColumnWidths{{0, 0, 150, 0, 0}, 15}));
    // Set at another font size: the others move to it first.
    w.set(0, 200, 21, 5);
    QCOMPARE(w, (ColumnWidths{{200, 0, 210, 0, 0}, 21}));
    // Held to the range.
    w.set(1, 2, 21, 5);
    w.set(3, 5000, 21, 5);
    QCOMPARE(w, (ColumnWidths{{200, 8, 210, 4000, 0}, 21}));
    // Widths of another shape are replaced.
    w.set(1, 70, 15, 3);
    QCOMPARE(w, (ColumnWidths{{0, 70, 0}, 15}));
    // Widths without a row height are taken at the one they are set at.
    ColumnWidths unknown{{100, 0}, 0};
    // The 100 is not scaled, since its row height was unknown; it simply takes on 17 together with
    // the new width.
    unknown.set(1, 50, 17, 2);
    QCOMPARE(unknown, (ColumnWidths{{100, 50}, 17}));
}

void TestColumnWidths::readAndWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"movrek.INI"_s);
    IniFile ini(path);
    // Nothing stored: nothing set.
    QCOMPARE(readColumnWidths(ini, u"fmZenkenG", u""), ColumnWidths{});
    writeColumnWidths(ini, u"fmZenkenG", u"", {{0, 0, 150, 0, 0, 0, 210}, 15});
    // A grid name becomes a prefix of both keys, which lets one section hold several grids. An
    // empty name gives the bare keys.
    writeColumnWidths(ini, u"fmAnalysis", u"sgYear", {{80, 0, 0, 0, 0, 0}, 21});
    // The file is read right after the two writes with no separate save, so writeColumnWidths()
    // must have reached the disk by then.
    const std::string bytes = test::readBytes(path);
    QVERIFY(bytes.find("[fmZenkenG]\r\nColWidths=,,150,,,,210\r\nColWidthsRowHeight=15\r\n") != std::string::npos);
    // Six widths need five commas. The trailing ones are kept, because the number of columns is
    // recovered by counting them.
    QVERIFY(bytes.find("[fmAnalysis]\r\nsgYear.ColWidths=80,,,,,\r\nsgYear.ColWidthsRowHeight=21\r\n")
            != std::string::npos);
    // A second object reads the file afresh, so the values cannot come from what ini holds in
    // memory.
    const IniFile again(path);
    QCOMPARE(readColumnWidths(again, u"fmZenkenG", u""), (ColumnWidths{{0, 0, 150, 0, 0, 0, 210}, 15}));
    QCOMPARE(readColumnWidths(again, u"fmAnalysis", u"sgYear"), (ColumnWidths{{80, 0, 0, 0, 0, 0}, 21}));
    QCOMPARE(readColumnWidths(again, u"fmAnalysis", u""), ColumnWidths{});
    // Everything designed again: an empty key.
    writeColumnWidths(ini, u"fmZenkenG", u"", {{}, 15});
    // The default "x" would come back if the key were absent, so an empty result proves that the
    // key is there with no value.
    QCOMPARE(IniFile(path).readString(u"fmZenkenG", u"ColWidths", u"x"), QString());
    QCOMPARE(readColumnWidths(IniFile(path), u"fmZenkenG", u""), (ColumnWidths{{}, 15}));
}

// Row heights from 4 to 500 are accepted. Anything outside becomes 0, meaning not known, and is
// not moved to the nearest limit as a width would be.
void TestColumnWidths::badRowHeight_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("rowHeight");
    QTest::newRow("letters") << QByteArray("abc") << 0;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-15") << 0;
    QTest::newRow("too small") << QByteArray("3") << 0;
    QTest::newRow("smallest") << QByteArray("4") << 4;
    QTest::newRow("largest") << QByteArray("500") << 500;
    QTest::newRow("too large") << QByteArray("501") << 0;
    // Hexadecimal is read here, 0x0F being 15, whereas the widths refuse it.
    QTest::newRow("hexadecimal") << QByteArray("0x0F") << 15;
}

void TestColumnWidths::badRowHeight()
{
    QFETCH(QByteArray, value);
    QFETCH(int, rowHeight);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"movrek.INI"_s);
    test::writeBytes(path, "[fmTaikaiG]\r\nColWidths=,200\r\nColWidthsRowHeight=" + value.toStdString() + "\r\n");
    // A bad row height does not discard the widths: 0 and 200 are still read.
    QCOMPARE(readColumnWidths(IniFile(path), u"fmTaikaiG", u""), (ColumnWidths{{0, 200}, rowHeight}));
}

QTEST_GUILESS_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
