// movrek-cli add and set: lines read on standard input written into the
// master copy, as scripts run them.

#include "core/base/codec.h"
#include "core/store/changelog.h"
#include "tests/support/clirun.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::CliFolder;
using movrek::test::Run;

namespace {

// Goes through sj, so a UTF-16 literal in a test becomes the Shift-JIS bytes that the sample's
// text files hold. It serves both for input on standard input and for expected file contents.
QByteArray sjis(QStringView t)
{
    return QByteArray::fromStdString(movrek::test::sj(t));
}

// Raw bytes, with no decoding, so the comparisons below also cover the encoding and the line ends.
QByteArray fileBytes(const CliFolder &f, const QString &name)
{
    return QByteArray::fromStdString(movrek::test::readBytes(f.path(name)));
}

// The sample, imported.
struct Sample : CliFolder {
    // A failed import ends the program with qFatal. A QCOMPARE here would only return from the
    // constructor and the test would go on with a folder that has no records.
    Sample()
    {
        movrek::test::copySample(dir.path());
        const Run r = cli({u"import"_s});
        if (r.exit != 0)
            qFatal("import of the sample failed");
    }
};

// A valid match line without its line end; callers add one where they need it. The leading 0 is
// only a placeholder: add puts the new record number there. Columns count from 0, so 1 and 2 in
// columns 4 and 5 are the two fighters.
const QString kMatch = u"0,0,3,11,1,2,0,0,10,0,0,腕ひしぎ逆十字固め,0,5,30,0,0,0,"_s;

} // namespace

// Each test makes its own Sample, so the tests share no state and can run in any order or alone.
class TestCliEntry : public QObject {
    Q_OBJECT
private slots:
    void addAppendsAndPrintsTheNumbers();
    void addInShiftJis();
    // Qt Test finds the rows by the _data ending, so this slot and the next must keep matching
    // names.
    void addRefusesEveryLineOrNone_data();
    void addRefusesEveryLineOrNone();
    void setReplacesOneLine();
    void refusedWhenTheTextChanged();
    void busyFolder();
    void utf8File();
    void utf8FileKeepsItsForm();
};

void TestCliEntry::addAppendsAndPrintsTheNumbers()
{
    Sample f;
    const QByteArray before = fileBytes(f, u"MKT.TXT"_s);
    // The numbers given, 0 and 7, both give way to the next free ones. The sample holds matches 0
    // to 399, so the lines become 400 and 401. The quoted note has a comma in it and must stay one
    // column.
    const QByteArray lines =
        (kMatch + u"\n"_s + u"7,0,3,12,4,5,1,1,0,3,5,判定,0,0,0,5,3,0,\"再戦, 延長\"\n"_s).toUtf8();
    const Run r = f.cli({u"add"_s, u"MKT.TXT"_s}, lines);
    QCOMPARE(r.errText(), QString());
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.lines(), QStringList({u"400"_s, u"401"_s}));
    // The sample's bytes and two lines in the export's form, Shift-JIS, CR LF.
    QCOMPARE(fileBytes(f, u"MKT.TXT"_s), before
                                             + sjis(u"400,0,3,11,1,2,0,0,10,0,0,腕ひしぎ逆十字固め,0,5,30,0,0,0,\r\n"
                                                    u"401,0,3,12,4,5,1,1,0,3,5,判定,0,0,0,5,3,0,\"再戦, 延長\"\r\n"));
    // The record files are up to date: the views show them without an import.
    const Run m = f.cli({u"match"_s, u"401"_s});
    QCOMPARE(m.exit, 0);
    QVERIFY2(m.outText().contains(u"再戦, 延長"_s), qPrintable(m.outText()));
    QCOMPARE(f.cli({u"check"_s}).exit, 0);
    // Logged as the program logs.
    const movrek::ChangeLog log = movrek::readChangeLog(f.dir.path());
    // Two entries for two lines: the import in Sample logs nothing, and one add of several lines
    // logs each of them.
    QCOMPARE(log.entries.size(), std::size_t{2});
    QCOMPARE(log.entries[1].action, u"add"_s);
    QCOMPARE(log.entries[1].record, 401);
    // The logged line is decoded text with the number it was given, not the 7 that was typed, and
    // has no line end.
    QCOMPARE(log.entries[1].newLine, u"401,0,3,12,4,5,1,1,0,3,5,判定,0,0,0,5,3,0,\"再戦, 延長\""_s);
}

void TestCliEntry::addInShiftJis()
{
    Sample f;
    const Run r = f.cli({u"--sjis"_s, u"add"_s, u"RKT.TXT"_s}, sjis(u"0,0,新道場\r\n"));
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.out, QByteArray("10\n"));
    // The leading CR LF shows that the new line starts after the end of the old last line and is
    // not joined to it.
    QVERIFY(fileBytes(f, u"RKT.TXT"_s).endsWith(sjis(u"\r\n10,0,新道場\r\n")));
    // UTF-8 given as Shift-JIS is named, not written as other text.
    const QByteArray rkt = fileBytes(f, u"RKT.TXT"_s);
    const Run wrong = f.cli({u"--sjis"_s, u"add"_s, u"RKT.TXT"_s}, u"0,0,新道場\n"_s.toUtf8());
    QCOMPARE(wrong.exit, 1);
    QCOMPARE(fileBytes(f, u"RKT.TXT"_s), rkt);
}

void TestCliEntry::addRefusesEveryLineOrNone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("input");
    // 1 when a line is at fault, 2 when the command cannot start on the lines at all, as with no
    // input or a file it does not take.
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("errors");
    const QString none = u"取り込めない行があるので、何も書き込んでいません"_s;
    QTest::newRow("an integer column") << u"MKT.TXT"_s
                                       << (kMatch + u"\n0,0,3,12,x,5,0,0,10,0,0,KO,0,1,2,0,0,0,\n"_s).toUtf8() << 1
                                       << QStringList{u"標準入力 2行目: 列4（選手A番号）の「x」は整数ではありません"_s,
                                                      none};
    // Two faults in one line are told together. 21 kanji of 2 bytes make 42 bytes, 2 over the
    // limit of 40, and month 13 is past 12.
    QTest::newRow("too long, and out of range")
        << u"SKT.TXT"_s << (u"0,0,"_s + QString(21, u'山') + u",,,0,1980,13,1,0,\n"_s).toUtf8() << 1
        << QStringList{
               u"標準入力 1行目: 列2（氏名）は 40 バイトまでです（Shift-JIS で 42 バイト、2 バイト多すぎます）、"
               u"列7（生月）は 0～12 です（13）"_s,
               none};
    QTest::newRow("a character Shift-JIS lacks")
        << u"RKT.TXT"_s << u"0,0,道場😀\n"_s.toUtf8() << 1
        << QStringList{u"標準入力 1行目: 列2（所属名）の「😀」（U+1F600）は Shift-JIS（コードページ 932）"
                       u"にない文字です。データベースは Shift-JIS で文字を持つので、別の文字にしてください"_s,
                       none};
    QTest::newRow("too few columns") << u"TKT.TXT"_s << QByteArray("0,0,2024,1\n") << 1
                                     << QStringList{u"標準入力 1行目: 4列しかありません（8列必要です）"_s, none};
    // Each value is a valid integer; only the look into SKT.TXT finds the fault. The message
    // counts the good first line as 400, so this one is called 401 although neither is written.
    QTest::newRow("a fighter that is not there")
        << u"MKT.TXT"_s << (kMatch + u"\n0,0,3,12,1,80,0,0,10,0,0,KO,0,1,2,0,0,0,\n"_s).toUtf8() << 1
        << QStringList{u"標準入力 2行目（MKT.TXT の新しいレコード 401）: 列5（選手B番号）の 80 は "
                       u"SKT.TXT にありません（SKT.TXT は 80 件、番号は 0～79）"_s,
                       none};
    // The four characters of "0,0," are ASCII, so the first byte of 道 in Shift-JIS is the fifth
    // byte, and it cannot begin a UTF-8 character.
    QTest::newRow("not UTF-8") << u"RKT.TXT"_s << sjis(u"0,0,道場\n") << 1
                               << QStringList{u"標準入力 1行目: 5 バイト目から UTF-8 として読めないバイトがあります"
                                              u"（Shift-JIS の行なら --sjis を付けてください）"_s,
                                              none};
    QTest::newRow("no lines") << u"MKT.TXT"_s << QByteArray() << 2 << QStringList{u"標準入力に行がありません"_s};
    QTest::newRow("another file") << u"TARSA.TXT"_s << kMatch.toUtf8() << 2
                                  << QStringList{
                                         u"ファイルは RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT のどれかです: TARSA.TXT"_s};
}

void TestCliEntry::addRefusesEveryLineOrNone()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, input);
    QFETCH(int, exit);
    QFETCH(QStringList, errors);
    Sample f;
    // The text files, the record files and the import's stamp: a refused add may change none of
    // them.
    QStringList names{u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s,
                      u"MKT.TXT"_s, u"RK.Dat"_s,  u"SK.Dat"_s,
                      u"TK.Dat"_s,  u"MK.Dat"_s,  u"movrek-import.stamp"_s};
    std::vector<QByteArray> before;
    for (const QString &n : names)
        before.push_back(fileBytes(f, n));
    const Run r = f.cli({u"add"_s, file}, input);
    QCOMPARE(r.exit, exit);
    QCOMPARE(r.errText(), errors.join(u'\n') + u'\n');
    QCOMPARE(r.out, QByteArray());
    for (std::size_t i = 0; i < before.size(); ++i)
        QCOMPARE(fileBytes(f, names[static_cast<qsizetype>(i)]), before[i]);
    // The import makes no change log, so one found here would come from the refused add.
    QVERIFY(!QFile::exists(f.path(movrek::changeLogName())));
}

void TestCliEntry::setReplacesOneLine()
{
    Sample f;
    const QByteArray before = fileBytes(f, u"SKT.TXT"_s);
    // The number on the command line decides which record is replaced; the 99 in the line becomes
    // 3.
    const Run r = f.cli({u"set"_s, u"SKT.TXT"_s, u"3"_s},
                        u"99,0,山田太郎,ヤマダタロウ,\"Taro Yamada\",2,1980,1,2,0,引退\n"_s.toUtf8());
    QCOMPARE(r.errText(), QString());
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.lines(), QStringList{u"3"_s});
    // Splitting at LF leaves the CR on each piece, which is why the expected line ends in CR and
    // the logged old line is compared with its last byte cut off. Records start at 0 with one to a
    // line, so piece 3 is record 3.
    QList<QByteArray> old = before.split('\n');
    QList<QByteArray> now = fileBytes(f, u"SKT.TXT"_s).split('\n');
    QCOMPARE(now.size(), old.size());
    for (qsizetype i = 0; i < old.size(); ++i)
        if (i != 3)
            QCOMPARE(now[i], old[i]);
    QCOMPARE(now[3], sjis(u"3,0,山田太郎,ヤマダタロウ,\"Taro Yamada\",2,1980,1,2,0,引退\r"));
    const movrek::ChangeLog log = movrek::readChangeLog(f.dir.path());
    QCOMPARE(log.entries.size(), std::size_t{1});
    QCOMPARE(log.entries[0].action, u"set"_s);
    QCOMPARE(log.entries[0].oldLine, movrek::codec::toDisplay(old[3].chopped(1).toStdString()));
    // A record that is not there, and more than one line.
    QCOMPARE(f.cli({u"set"_s, u"SKT.TXT"_s, u"80"_s}, u"0,0,a,,,0,0,0,0,0,\n"_s.toUtf8()).exit, 2);
    QCOMPARE(f.cli({u"set"_s, u"SKT.TXT"_s, u"1"_s}, u"0,0,a,,,0,0,0,0,0,\n0,0,b,,,0,0,0,0,0,\n"_s.toUtf8()).exit, 2);
    // Both refused calls left the log as it was.
    QCOMPARE(movrek::readChangeLog(f.dir.path()).entries.size(), std::size_t{1});
}

void TestCliEntry::refusedWhenTheTextChanged()
{
    Sample f;
    // An editor added a line since the import: nothing is written over it.
    movrek::test::writeBytes(f.path(u"MKT.TXT"_s),
                             movrek::test::readBytes(f.path(u"MKT.TXT"_s)) + movrek::test::sj(kMatch) + "\r\n");
    const QByteArray mkt = fileBytes(f, u"MKT.TXT"_s);
    const Run r = f.cli({u"add"_s, u"MKT.TXT"_s}, kMatch.toUtf8());
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.errText(),
             u"MKT.TXT は取り込みの後で変更されています（エディタなどで保存されました）。まだ読んでいない行を"
             u"上書きしないよう、何も書き込みません。先にテキストファイルを取り込んでください\n"_s);
    QCOMPARE(fileBytes(f, u"MKT.TXT"_s), mkt);
    // After the import it goes in, after the editor's line.
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    // The import made the editor's line record 400, so this one gets 401.
    const Run again = f.cli({u"add"_s, u"MKT.TXT"_s}, kMatch.toUtf8());
    QCOMPARE(again.exit, 0);
    QCOMPARE(again.lines(), QStringList{u"401"_s});
}

void TestCliEntry::busyFolder()
{
    Sample f;
    // Held shared by another process (the program, or a view): add waits for nothing.
    QProcess holder;
    holder.start(u"flock"_s, {u"-s"_s, f.dir.path(), u"sleep"_s, u"30"_s});
    QVERIFY(holder.waitForStarted());
    // waitForStarted tells only that flock runs, not that it holds the lock yet, so it gets a
    // moment to take it.
    QTest::qWait(200);
    const Run r = f.cli({u"add"_s, u"MKT.TXT"_s}, kMatch.toUtf8());
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.errText().contains(u"使用中"_s), qPrintable(r.errText()));
}

void TestCliEntry::utf8File()
{
    // A file saved as UTF-8 gets UTF-8 lines, in its LF line ends.
    Sample f;
    const QString skt =
        movrek::codec::toDisplay(movrek::test::readBytes(f.path(u"SKT.TXT"_s))).replace(u"\r\n"_s, u"\n"_s);
    movrek::test::writeBytes(f.path(u"SKT.TXT"_s), skt.toUtf8().toStdString());
    // The text has changed since Sample imported it, and add refuses such a file until it is
    // imported again.
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    const Run r = f.cli({u"add"_s, u"SKT.TXT"_s}, u"0,0,新人三郎,シンジンサブロウ,,0,2001,4,1,0,\n"_s.toUtf8());
    QCOMPARE(r.exit, 0);
    QCOMPARE(fileBytes(f, u"SKT.TXT"_s), skt.toUtf8() + u"80,0,新人三郎,シンジンサブロウ,,0,2001,4,1,0,\n"_s.toUtf8());
    // The view shows the new fighter without another import, so add brought the record files up to
    // date from the UTF-8 text too.
    const Run detail = f.cli({u"fighter"_s, u"80"_s});
    QVERIFY2(detail.outText().startsWith(u"氏名\t新人三郎"_s), qPrintable(detail.outText()));
}

void TestCliEntry::utf8FileKeepsItsForm()
{
    // Once read as UTF-8, a file stays UTF-8 when its only line that surely
    // was is replaced by one that could be Shift-JIS as well (ふあA: あ's last
    // byte and the A make a Shift-JIS character).
    Sample f;
    // As many lines as the sample has, so that the affiliation numbers in the other files still
    // lead to a record.
    const int lines = int(fileBytes(f, u"RKT.TXT"_s).count('\n'));
    QByteArray rkt = u"0,0,フリー\n"_s.toUtf8();
    for (int i = 1; i < lines; ++i)
        rkt += "%1,0,Team %1\n"_ba.replace("%1", QByteArray::number(i));
    movrek::test::writeBytes(f.path(u"RKT.TXT"_s), rkt.toStdString());
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    // ふあA is E3 81 B5 E3 81 82 41 in UTF-8. Read as Shift-JIS, these bytes pair up as E3 81, B5,
    // E3 81, 82 41 with none left over, so the bytes alone do not settle the encoding.
    QCOMPARE(f.cli({u"set"_s, u"RKT.TXT"_s, u"0"_s}, u"0,0,ふあA\n"_s.toUtf8()).exit, 0);
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    // Fighter 9 belongs to affiliation 0, the record just replaced, so the view shows how the
    // second import read it.
    const Run detail = f.cli({u"fighter"_s, u"9"_s});
    QVERIFY2(detail.outText().contains(u"所属\tふあA\n"_s), qPrintable(detail.outText()));
}

QTEST_APPLESS_MAIN(TestCliEntry)
#include "tst_cli_entry.moc"
