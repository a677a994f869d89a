/*
 * Checks what the program takes from its INI file at start and what it writes back: fonts and
 * display switches through IniLoad, the version number that decides whether a renumbering is owed,
 * window positions, and the path of the file itself. The tests build small files in a temporary
 * folder or use the shared fixture, then compare the loaded fields with defaults or with known
 * values. All reading and writing of keys goes through IniFile.
 */
#include "core/settings/usersettings.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

class TestUserSettings : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void loadsEveryKey();
    void fontNameIsCutTo30Bytes();
    void versionStep_data();
    void versionStep();
    void geometry();
    void settingsPath_data();
    void settingsPath();
};

void TestUserSettings::defaults()
{
    QTemporaryDir dir;
    // The file is never created, so each field has to come from its default.
    const UserSettings s = IniLoad(IniFile(dir.filePath(u"NONE.INI"_s)));
    QCOMPARE(s.reviewFontName(), u"ＭＳ Ｐゴシック"_s);
    QCOMPARE(s.listFontName(), u"ＭＳ Ｐゴシック"_s);
    QCOMPARE(s.ReviewFontSize, 10);
    QCOMPARE(s.ListFontSize, 10);
    QCOMPARE((QList<bool>{s.ZTaikai, s.ZTime, s.ZWinCD, s.BTaikai, s.BTime, s.BWinCD, s.TTime, s.TWinCD}),
             (QList<bool>{true, false, false, true, false, false, false, false}));
    QCOMPARE(s.NameOrder, 1);
}

void TestUserSettings::loadsEveryKey()
{
    const UserSettings s = IniLoad(IniFile(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI")));
    QCOMPARE(s.reviewFontName(), u"ＭＳ 明朝"_s);
    QCOMPARE(s.ReviewFontSize, 12);
    QCOMPARE(s.listFontName(), u"ＭＳ ゴシック"_s);
    QCOMPARE(s.ListFontSize, 9);
    // Five of these eight switches differ from their defaults, as do both fonts, both sizes and
    // NameOrder, so a loader that ignored the file would fail here.
    QCOMPARE((QList<bool>{s.ZTaikai, s.ZTime, s.ZWinCD, s.BTaikai, s.BTime, s.BWinCD, s.TTime, s.TWinCD}),
             (QList<bool>{true, true, false, false, true, true, true, false}));
    QCOMPARE(s.NameOrder, 0);
}

void TestUserSettings::fontNameIsCutTo30Bytes()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M.INI"_s);
    test::writeBytes(
        p, std::string("[").append(test::sj(u"一覧Font")).append("]\r\nName=").append(31, 'F').append("\r\n"));
    const UserSettings s = IniLoad(IniFile(p));
    // The cut happens while loading into UserSettings. IniFile itself returns all 31 letters, as
    // the last check shows.
    QCOMPARE(s.listFontName(), QString(30, u'F'));
    // The file itself keeps the whole name.
    QCOMPARE(IniFile(p).readString(u"一覧Font", u"Name", u""), QString(31, u'F'));
}

void TestUserSettings::versionStep_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("patch");
    // A null QByteArray stands for no file at all; versionStep() tests isNull() and then writes
    // nothing.
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("no key") << QByteArray("[Application]\r\n") << true;
    QTest::newRow("50") << QByteArray("[Application]\r\nVersion=50\r\n") << true;
    QTest::newRow("0x32") << QByteArray("[Application]\r\nVersion=0x32\r\n") << true;
    // A missing or unreadable version counts as 50, the one number for which renumbering is owed.
    // 0 is readable and is not 50, so it owes nothing.
    QTest::newRow("letters") << QByteArray("[Application]\r\nVersion=abc\r\n") << true;
    QTest::newRow("55") << QByteArray("[Application]\r\nVersion=55\r\n") << false;
    QTest::newRow("51") << QByteArray("[Application]\r\nVersion=51\r\n") << false;
    QTest::newRow("0") << QByteArray("[Application]\r\nVersion=0\r\n") << false;
}

void TestUserSettings::versionStep()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, patch);
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M.INI"_s);
    if (!file.isNull())
        test::writeBytes(p, file.toStdString());
    IniFile ini(p);
    QCOMPARE(renumberingOwed(ini), patch);
    writeVersion(ini);
    // The default is 0, so 55 must have been written, also where no file existed before.
    QCOMPARE(IniFile(p).readInteger(u"Application", u"Version", 0), 55);
    QVERIFY(!renumberingOwed(IniFile(p)));
}

void TestUserSettings::geometry()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"M.INI"_s);
    test::writeBytes(p, "[fmZenkenG]\r\nWidth=600\r\nLeft=-50\r\n[fmMatchD]\r\nTop=9999\r\nWidth=1\r\n");
    const IniFile ini(p);
    // The numbers are left, top, width and height. The file gives Left and Width, so 177 becomes
    // -50 and 459 becomes 600 while 134 and 304 stay. Positions off the screen are not corrected
    // here.
    QCOMPARE(readGeometry(ini, u"fmZenkenG", true, {177, 134, 459, 304}), (WindowGeometry{-50, 134, 600, 304}));
    // A fixed window reads Top and Left only.
    QCOMPARE(readGeometry(ini, u"fmMatchD", false, {5, 260, 495, 114}), (WindowGeometry{5, 9999, 495, 114}));
    QCOMPARE(readGeometry(ini, u"fmTaikai", true, {134, 18, 223, 313}), (WindowGeometry{134, 18, 223, 313}));

    const QString q = dir.filePath(u"N.INI"_s);
    IniFile out(q);
    writeGeometry(out, u"fmBatler", true, {4, 132, 236, 314});
    writeGeometry(out, u"fmBatlerD", false, {161, 4, 429, 127});
    // The file lists Top before Left although the struct holds left first: {161, 4, ...} is
    // written as Top=4, Left=161. A fixed window gets no Width or Height.
    QCOMPARE(test::readBytes(q), std::string("[fmBatler]\r\nTop=132\r\nLeft=4\r\nWidth=236\r\nHeight=314\r\n"
                                             "[fmBatlerD]\r\nTop=4\r\nLeft=161\r\n"));
}

void TestUserSettings::settingsPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("ini");
    QTest::newRow("user's folder") << u"/home/u/.local/share/Movrek"_s << u"/home/u/.local/share/Movrek/movrek.INI"_s;
    // A slash at the end of the folder must not be doubled in the result.
    QTest::newRow("trailing slash") << u"/opt/movrek/"_s << u"/opt/movrek/movrek.INI"_s;
    QTest::newRow("japanese folder") << u"/home/山田/選手"_s << u"/home/山田/選手/movrek.INI"_s;
}

void TestUserSettings::settingsPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, ini);
    QCOMPARE(settingsPathIn(folder), ini);
}

QTEST_APPLESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
