/*
 * Checks IniFile against the way Windows reads and writes INI files. The tests mostly put exact
 * bytes into a temporary folder and read them back through an IniFile. Those that write then
 * compare the whole file byte for byte, so an unwanted change anywhere in it shows. One test
 * instead reads a fixture file and checks it against a table of expected values stored beside it.
 */
#include "core/settings/inifile.h"
#include "tests/support/links.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {
// The file lasts as long as dir: QTemporaryDir deletes its folder when it goes out of scope, so
// the caller must keep dir alive while it uses the path returned.
QString writeIni(const QTemporaryDir &dir, std::string_view bytes)
{
    const QString p = dir.filePath(u"MOVREK.INI"_s);
    test::writeBytes(p, bytes);
    return p;
}
} // namespace

// Qt Test runs private slots in the order declared. A slot ending in _data fills a table, and the
// slot of the same name without that ending runs once for each row.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readsWhatWindowsWrote();
    void integers_data();
    void integers();
    void texts_data();
    void texts();
    void namesIgnoreAsciiCaseOnly();
    void firstOfTwoWins();
    void writeReplacesValueAndKeepsOtherLines();
    void writeAddsKeyAtEndOfSection();
    void writeAddsSectionAndCreatesFile();
    void refusedWriteLeavesFileWhole();
    void writesThroughALink();
    void sectionsAndLinesAsWindowsReadsThem_data();
    void sectionsAndLinesAsWindowsReadsThem();
    void unicodeFilesMatchJapaneseNames_data();
    void unicodeFilesMatchJapaneseNames();
};

void TestIniFile::readsWhatWindowsWrote()
{
    QFile tsv(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.values.tsv"));
    QVERIFY(tsv.open(QIODevice::ReadOnly));
    const IniFile ini(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI"));
    int checked = 0;
    tsv.readLine(); // header
    while (!tsv.atEnd()) {
        // A row is section, key and value. trimmed() removes a trailing tab as well as the line
        // end, so a row with an empty value would split into two fields and fail the size check.
        const QStringList f = QString::fromUtf8(tsv.readLine()).trimmed().split(u'\t');
        QCOMPARE(f.size(), 3);
        // The default is a text of its own, so a key that is not found cannot pass for an empty
        // value.
        QCOMPARE(ini.readString(f[0], f[1], u"<missing>"), f[2]);
        ++checked;
    }
    // Keeps a shortened table from passing unnoticed, since the loop alone would accept a file
    // with no rows.
    QCOMPARE(checked, 47);
    QCOMPARE(ini.readInteger(u"fmTaikai", u"TopIndex", 0), 7);
    // The default is true, so false can come from the file alone.
    QCOMPARE(ini.readBool(u"fmBatlerG", u"大会名", true), false);
}

void TestIniFile::integers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("read");
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("0x hexadecimal") << QByteArray("0x1F") << 31;
    QTest::newRow("0X hexadecimal") << QByteArray("0X32") << 50;
    // -99 is the default that integers() passes, so in this table it means that the value was not
    // accepted as a number.
    QTest::newRow("0x alone") << QByteArray("0x") << -99;
    QTest::newRow("dollar hexadecimal") << QByteArray("$10") << 16;
    QTest::newRow("quoted with leading blanks") << QByteArray("\"  12\"") << 12;
    QTest::newRow("letters") << QByteArray("abc") << -99;
    QTest::newRow("trailing letters") << QByteArray("12abc") << -99;
    QTest::newRow("empty") << QByteArray("") << -99;
    QTest::newRow("too big") << QByteArray("99999999999") << -99;
    QTest::newRow("blanks around") << QByteArray("   8   ") << 8;
    QTest::newRow("a DOS end mark after it") << QByteArray("8\x1a") << 8;
    // The literal is split because a hexadecimal escape takes every hex digit after it: written in
    // one piece, \x0b8 would be a single escape.
    QTest::newRow("control blanks around") << QByteArray("\x0b"
                                                         "8\x0c")
                                           << 8;
    QTest::newRow("x hexadecimal") << QByteArray("x32") << 50;
    // The 32 bits are taken as a signed number, while a decimal value too large for an int falls
    // back to the default. The smallest int is spelled as a subtraction because 2147483648 is no
    // int literal.
    QTest::newRow("the sign bit") << QByteArray("0x80000000") << -2147483647 - 1;
}

void TestIniFile::integers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, read);
    QTemporaryDir dir;
    const IniFile ini(writeIni(dir, "[S]\r\nK=" + value.toStdString() + "\r\n"));
    QCOMPARE(ini.readInteger(u"S", u"K", -99), read);
    // readBool follows the number: -1 and 42 are true, and a value that is no number gives the
    // default, here false.
    QCOMPARE(ini.readBool(u"S", u"K", false), read != -99 && read != 0);
}

void TestIniFile::texts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << QByteArray("K=abc") << u"abc"_s;
    QTest::newRow("blanks around =") << QByteArray("  K  =  a b  ") << u"a b"_s;
    // Blanks outside the quotes are trimmed but those inside stay, so quoting is how a value keeps
    // its outer blanks. A lone quote, as two rows below, is part of the value.
    QTest::newRow("double quotes") << QByteArray("K=\" x \"") << u" x "_s;
    QTest::newRow("single quotes") << QByteArray("K='y'") << u"y"_s;
    QTest::newRow("unmatched quote kept") << QByteArray("K=\"z") << u"\"z"_s;
    QTest::newRow("empty value") << QByteArray("K=") << u""_s;
    QTest::newRow("equals in value") << QByteArray("K=a=b") << u"a=b"_s;
    QTest::newRow("japanese") << QByteArray::fromStdString(test::sj(u"K=ＭＳ Ｐゴシック")) << u"ＭＳ Ｐゴシック"_s;
    // 1100 bytes are written and 1023 come back: the rest is cut off without an error.
    QTest::newRow("1023 bytes at most") << QByteArray("K=" + QByteArray(1100, 'v')) << QString(1023, u'v');
    QTest::newRow("comment line is no key") << QByteArray(";K=no") << u"<missing>"_s;
    QTest::newRow("line without =") << QByteArray("K") << u"<missing>"_s;
}

void TestIniFile::texts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const IniFile ini(writeIni(dir, "[S]\r\n" + line.toStdString() + "\r\n"));
    QCOMPARE(ini.readString(u"S", u"K", u"<missing>"), read);
}

void TestIniFile::namesIgnoreAsciiCaseOnly()
{
    QTemporaryDir dir;
    // ア is 83 41 and ヂ is 83 61: a letter-case fold of the second byte would
    // make them equal.
    const IniFile ini(writeIni(dir, test::sj(u"[FMMAIN]\r\ntOp=5\r\n[ア]\r\nk=1\r\n[一覧font]\r\nNAME=x\r\n")));
    QCOMPARE(ini.readInteger(u"fmMain", u"Top", 0), 5);
    QCOMPARE(ini.readInteger(u"ア", u"K", 0), 1);
    QCOMPARE(ini.readInteger(u"ヂ", u"K", 0), 0);
    // A name may mix both kinds of letters: the kanji have to match exactly while font and Font
    // are the same.
    QCOMPARE(ini.readString(u"一覧Font", u"Name", u""), u"x"_s);
}

void TestIniFile::firstOfTwoWins()
{
    QTemporaryDir dir;
    const QString p = writeIni(dir, "[S]\r\nK=1\r\nK=2\r\n[S]\r\nK=3\r\n");
    IniFile ini(p);
    QCOMPARE(ini.readInteger(u"S", u"K", 0), 1);
    ini.writeInteger(u"S", u"K", 9);
    // The write has to change the same line that a read finds. Changing K=2 or K=3 instead would
    // leave the old 1 in force.
    QCOMPARE(test::readBytes(p), std::string("[S]\r\nK=9\r\nK=2\r\n[S]\r\nK=3\r\n"));
}

void TestIniFile::writeReplacesValueAndKeepsOtherLines()
{
    QTemporaryDir dir;
    const std::string before = "; made by hand\r\n\r\n[fmMain]\r\n  top = 40 \r\nLeft=60\r\nodd line\n[Other]\r\nX=1";
    const QString p = writeIni(dir, before);
    IniFile ini(p);
    ini.writeInteger(u"fmMain", u"Top", 123);
    // The changed line loses its blanks but keeps the file's own spelling, top and not Top. The
    // line ending in a bare LF and the last line without an end stay as they were.
    QCOMPARE(test::readBytes(p),
             std::string("; made by hand\r\n\r\n[fmMain]\r\ntop=123\r\nLeft=60\r\nodd line\n[Other]\r\nX=1"));
    // A second IniFile reads the file from disk, so the value cannot come from something the first
    // one holds in memory.
    QCOMPARE(IniFile(p).readInteger(u"fmMain", u"Top", 0), 123);
}

void TestIniFile::writeAddsKeyAtEndOfSection()
{
    QTemporaryDir dir;
    const QString p = writeIni(dir, "[A]\r\nK=1\r\n\r\n[B]\r\nL=2");
    IniFile ini(p);
    ini.writeString(u"A", u"New", u"v");
    ini.writeBool(u"B", u"Sw", true);
    // New goes after the last key of [A] and before the blank line that sets [B] apart. L=2 has no
    // line end, so one is added first; otherwise the new key would run into the value as L=2Sw=1.
    QCOMPARE(test::readBytes(p), std::string("[A]\r\nK=1\r\nNew=v\r\n\r\n[B]\r\nL=2\r\nSw=1\r\n"));
}

void TestIniFile::writeAddsSectionAndCreatesFile()
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"NEW.INI"_s);
    IniFile ini(p);
    QCOMPARE(ini.readInteger(u"Application", u"Version", 50), 50);
    ini.writeInteger(u"Application", u"Version", 55);
    ini.writeString(u"観戦記Font", u"Name", u"ＭＳ 明朝");
    ini.writeInteger(u"観戦記Font", u"Size", -3);
    QCOMPARE(test::readBytes(p),
             test::sj(u"[Application]\r\nVersion=55\r\n[観戦記Font]\r\nName=ＭＳ 明朝\r\nSize=-3\r\n"));
    // Hidden files are listed too, so a temporary file left behind by one of the three writes
    // would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"NEW.INI"_s});
}

void TestIniFile::refusedWriteLeavesFileWhole()
{
    // A missing folder makes the write fail for any user, whereas taking away write permission
    // would not stop root.
    IniFile ini(u"/nonexistent-folder/MOVREK.INI"_s);
    QString message;
    try {
        ini.writeInteger(u"fmMain", u"Top", 1);
    } catch (const IniWriteError &e) {
        message = e.text();
    }
    // message stays empty if nothing is thrown, so this comparison also proves that the write was
    // refused.
    QCOMPARE(message, u"/nonexistent-folder/MOVREK.INI に書き込めません"_s);
    // The failed write is not remembered either.
    QCOMPARE(ini.readInteger(u"fmMain", u"Top", 3), 3);
}

// A settings file kept elsewhere and linked beside the program: read and
// written through the link, which stays, and the file keeps its mode.
void TestIniFile::writesThroughALink()
{
    // Link and target lie in different folders, so a temporary file left in either can be told
    // apart from the settings file.
    QTemporaryDir data;
    QTemporaryDir synced;
    const QString real = synced.filePath(u"movrek.INI"_s);
    const QString linked = data.filePath(u"movrek.INI"_s);
    test::writeBytes(real, "[fmMain]\r\nTop=5\r\n");
    // Owner-only access differs from the 0644 that a common umask gives a new file, so a
    // replacement that forgets the mode is noticed.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(real, linked));
    IniFile ini(linked);
    QCOMPARE(ini.readInteger(u"fmMain", u"Top", 0), 5);
    ini.writeInteger(u"fmMain", u"Left", 7);
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the real one stale.
    QCOMPARE(test::linkText(linked), real);
    QCOMPARE(test::readBytes(real), std::string("[fmMain]\r\nTop=5\r\nLeft=7\r\n"));
    QCOMPARE(test::modeOf(real), 0600);
    QCOMPARE(test::temporaryFiles(data.path()) + test::temporaryFiles(synced.path()), QStringList());
}

void TestIniFile::sectionsAndLinesAsWindowsReadsThem_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("read");
    QTest::newRow("a name runs to the last ]") << QByteArray("[Brack]et]\r\nK=1\r\n") << u"Brack]et"_s << 1;
    QTest::newRow("text after the last ] is no part of it") << QByteArray("[A] ; note\r\nK=2\r\n") << u"A"_s << 2;
    // The line [B is passed over and the section goes on, so K=3 still belongs to [A].
    QTest::newRow("[ without ] is no header") << QByteArray("[A]\r\n[B\r\nK=3\r\n") << u"A"_s << 3;
    QTest::newRow("CR line ends") << QByteArray("[X]\rK=4\r[A]\rK=5\r") << u"A"_s << 5;
    QTest::newRow("LF line ends") << QByteArray("[X]\nK=4\n[A]\nK=6") << u"A"_s << 6;
    QTest::newRow("runs of line ends") << QByteArray("[A]\r\r\n\n\rK=7\n\r") << u"A"_s << 7;
    QTest::newRow("a UTF-8 mark") << QByteArray("\xEF\xBB\xBF[A]\r\nK=8\r\n") << u"A"_s << 8;
}

void TestIniFile::sectionsAndLinesAsWindowsReadsThem()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(int, read);
    QTemporaryDir dir;
    const QString p = writeIni(dir, file.toStdString());
    IniFile ini(p);
    QCOMPARE(ini.readInteger(section, u"K", -1), read);
    // Written back, every other byte stays as it was.
    ini.writeInteger(section, u"K", 99);
    QByteArray expected = file;
    const QByteArray old = "K=" + QByteArray::number(read);
    // For the row with CR line ends, K=5 becomes K=99 and the file must then read [X], K=4, [A],
    // K=99, with bare CRs throughout.
    expected.replace(expected.lastIndexOf(old), old.size(), "K=99");
    QCOMPARE(QByteArray::fromStdString(test::readBytes(p)), expected);
}

void TestIniFile::unicodeFilesMatchJapaneseNames_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString text = u"[索引]\r\n索引氏名=0\r\n"_s;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // size() counts UTF-16 units of two bytes. The FF FE mark announces little-endian order, which
    // is what utf16() gives on a little-endian machine.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE")
                                   + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

void TestIniFile::unicodeFilesMatchJapaneseNames()
{
    // Names end in bytes that would be Shift-JIS lead bytes; in a Unicode file
    // they are not, and a name still matches itself.
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString p = writeIni(dir, file.toStdString());
    IniFile ini(p);
    QCOMPARE(ini.readInteger(u"索引", u"索引氏名", 1), 0);
    ini.writeInteger(u"索引", u"索引氏名", 5);
    QCOMPARE(IniFile(p).readInteger(u"索引", u"索引氏名", 1), 5);
    // 0 and 5 are one digit each, so the size stays the same if the mark and the encoding are
    // kept. Rewriting the file in another encoding would change it.
    QCOMPARE(QByteArray::fromStdString(test::readBytes(p)).size(), file.size());
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
