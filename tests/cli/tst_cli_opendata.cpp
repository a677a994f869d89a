// movrek-cli export-csv and export-sqlite, as a separate process, and what
// the sqlite3 command and Python's csv module make of what they write.

#include "clirun.h"
#include "filelimit.h"
#include "store/folderlock.h"
#include "tablereaders.h"
#include "testutil.h"
#include "wording/kana.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::Rows;
using movrek::test::Run;
using movrek::test::sj;

namespace {

class Folder : public movrek::test::CliFolder {
public:
    explicit Folder(bool import = true)
    {
        movrek::test::copySample(dir.path());
        if (import)
            QCOMPARE(cli({u"import"_s}).exit, 0);
    }
    // Appends a line to a text file.
    void append(const QString &file, const std::string &line) const
    {
        movrek::test::writeBytes(path(file), movrek::test::readBytes(path(file)) + line + "\r\n");
    }
};

// A fighter as the result grids name them, in SQL: the index name when the
// full name begins with one of the grids' katakana.
QString gridName(const QString &f)
{
    QStringList kana;
    for (const std::uint16_t code : movrek::KanaTable) {
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        kana << u"'"_s + movrek::codec::toDisplay(std::string_view(bytes, 2)) + u"'"_s;
    }
    return u"CASE WHEN substr(%1.name, 1, 1) IN (%2) THEN %1.index_name ELSE %1.name END"_s.arg(f, kana.join(u','));
}

// The all-matches grid from the view: its event cell (date and the short name
// in the grids' "%-10.10s" over Shift-JIS bytes, shown when the event differs
// from the row before), marks, names as the grids have them, time, technique,
// then the record numbers.
QString matchesGridSql()
{
    const QString width = u"(CASE WHEN unicode(substr(rest, 1, 1)) < 128"
                          u" OR unicode(substr(rest, 1, 1)) BETWEEN 65377 AND 65439 THEN 1 ELSE 2 END)"_s;
    return u"WITH RECURSIVE cut(id, rest, shown, bytes) AS ("
           u"  SELECT id, short_name, '', 0 FROM events"
           u"  UNION ALL SELECT id, substr(rest, 2), shown || substr(rest, 1, 1), bytes + %1 FROM cut"
           u"  WHERE rest <> '' AND bytes + %1 <= 10),"
           // A character the tenth byte would cut in two is left out, a
           // blank in its place.
           u" short(id, text) AS (SELECT id, shown || CASE WHEN rest = '' THEN substr('          ', 1, 10 - bytes)"
           u"  WHEN bytes < 10 THEN ' ' ELSE '' END"
           u"  FROM cut AS c WHERE bytes = (SELECT max(bytes) FROM cut WHERE id = c.id))"
           u" SELECT CASE WHEN r.event_id IS lag(r.event_id) OVER (ORDER BY r.id) THEN ''"
           u"   ELSE replace(r.date, '-', '/') || '   ' || s.text END,"
           u"  CASE r.draw WHEN 1 THEN '△' ELSE '○' END, %2,"
           u"  CASE r.draw WHEN 1 THEN '△' ELSE '×' END, %3,"
           u"  r.match_time, r.technique, r.event_id, r.id, r.winner_id, r.loser_id"
           u" FROM results AS r JOIN short AS s ON s.id = r.event_id"
           u"  JOIN fighters AS a ON a.id = r.winner_id JOIN fighters AS b ON b.id = r.loser_id"
           u" ORDER BY r.id"_s.arg(width, gridName(u"a"_s), gridName(u"b"_s));
}

} // namespace

class TestCliOpenData : public QObject {
    Q_OBJECT
private slots:
    void sqliteAnswersTheMatchesGrid();
    void countsAsTheTextExport_data();
    void countsAsTheTextExport();
    void refusals_data();
    void refusals();
    void undecodableBytesAreNamed_data();
    void undecodableBytesAreNamed();
    void failingWriteLeavesNothing_data();
    void failingWriteLeavesNothing();
    void neverWritesOverTheDatabase();
};

void TestCliOpenData::sqliteAnswersTheMatchesGrid()
{
    Folder f;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    QCOMPARE(f.cli({u"export-sqlite"_s, db}).exit, 0);
    const Run matches = f.cli({u"matches"_s});
    QCOMPARE(matches.exit, 0);
    QStringList expected = matches.lines();
    expected.removeFirst(); // the header
    QStringList rows;
    for (const QStringList &r : movrek::test::sqliteRows(db, {matchesGridSql()}))
        rows << r.join(u'\t');
    QCOMPARE(rows.size(), 400);
    QCOMPARE(rows, expected);
}

void TestCliOpenData::countsAsTheTextExport_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::newRow("csv") << u"export-csv"_s << u"csv"_s;
    QTest::newRow("sqlite") << u"export-sqlite"_s << u"tarsa.sqlite"_s;
}

void TestCliOpenData::countsAsTheTextExport()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f;
    QTemporaryDir out;
    const Run r = f.cli({command, out.filePath(target)});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const Run text = f.cli({u"export"_s});
    QCOMPARE(text.exit, 0);
    QCOMPARE(r.lines(), text.lines());
    // The files read back.
    if (command == u"export-csv") {
        QCOMPARE(movrek::test::pythonCsv(out.filePath(u"csv/results.csv"_s)).size(), 401);
        QCOMPARE(movrek::test::folderEntries(out.filePath(target)),
                 (QStringList{u"affiliations.csv"_s, u"datapackage.json"_s, u"events.csv"_s, u"fighters.csv"_s,
                              u"matches.csv"_s, u"results.csv"_s}));
    } else {
        QCOMPARE(movrek::test::sqliteRows(out.filePath(target), {u"SELECT count(*) FROM results"_s}), (Rows{{u"400"_s}}));
        QCOMPARE(movrek::test::sqliteRows(out.filePath(target),
                                          {u"SELECT (SELECT value FROM meta WHERE key = 'format_version'),"
                                           u" (SELECT application_id FROM pragma_application_id)"_s}),
                 (Rows{{u"1.1"_s, u"1297502795"_s}}));
    }
}

void TestCliOpenData::refusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("message");
    enum { NoTarget, TwoTargets, NoImport, Busy, Dangling };
    for (const QString &c : {u"export-csv"_s, u"export-sqlite"_s}) {
        const auto row = [&](const char *what) -> QTestData & { return QTest::newRow(qPrintable(c + u' ' + QLatin1StringView(what))); };
        row("without a target") << c << int(NoTarget) << c + u" には書き出し先を一つ指定してください"_s;
        row("with two") << c << int(TwoTargets) << c + u" には書き出し先を一つ指定してください"_s;
        row("before an import") << c << int(NoImport) << u"ﾌｧｲﾙが見つかりません"_s;
        row("while an import runs") << c << int(Busy) << u"データベースは使用中です"_s;
        row("with a fighter that is not there")
            << c << int(Dangling) << u"MK.Dat のレコード 400: 選手B番号（列5）の 99 は SK.Dat にありません（SK.Dat は 80 件）"_s;
    }
}

void TestCliOpenData::refusals()
{
    QFETCH(QString, command);
    QFETCH(int, what);
    QFETCH(QString, message);
    Folder f(what != 2);
    if (what == 4) {
        f.append(u"MKT.TXT"_s, "400,0,0,1,0,99,0,0,30,0,0,KO,0,5,3,0,0,0,");
        QCOMPARE(f.cli({u"import"_s}).exit, 0);
    }
    QTemporaryDir out;
    const QString target = out.filePath(u"x"_s);
    QStringList args{command};
    if (what != 0)
        args << target;
    if (what == 1)
        args << target;
    movrek::FolderLock importing(f.dir.path());
    if (what == 3)
        QVERIFY(importing.lock(movrek::FolderLock::Exclusive));
    const Run r = f.cli(args);
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.errText().startsWith(message), qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(movrek::test::folderEntries(out.path()), QStringList());
}

void TestCliOpenData::undecodableBytesAreNamed_data()
{
    countsAsTheTextExport_data();
}

void TestCliOpenData::undecodableBytesAreNamed()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f(false);
    f.append(u"SKT.TXT"_s, "80,0,\x82\xA0\x80,x,x,0,0,0,0,0,\xFD\xFD");
    QCOMPARE(f.cli({u"import"_s}).exit, 0);
    QTemporaryDir out;
    const Run r = f.cli({command, out.filePath(target)});
    QCOMPARE(r.exit, 1);
    QCOMPARE(r.lines().size(), 5);
    QCOMPARE(r.errText().split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"SK.Dat のレコード 80: 氏名（列2）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました"_s,
                          u"SK.Dat のレコード 80: 備考（列10）の 読めない文字 2 個を U+FFFD（\uFFFD）で書きました"_s,
                          u"Shift-JIS として読めない文字が 2 項目に 3 個あり、U+FFFD（\uFFFD）で書きました（results にも"
                          u"同じ文字列があります）。テキストファイルのその行を直して取り込み直してください。"_s}));
    const QStringList last = command == u"export-csv"
                                 ? movrek::test::pythonCsv(out.filePath(u"csv/fighters.csv"_s)).last()
                                 : movrek::test::sqliteRows(out.filePath(target), {u"SELECT * FROM fighters WHERE id = 80"_s}).value(0);
    QCOMPARE(last.value(2), u"あ\uFFFD"_s);
    QCOMPARE(last.value(10), u"\uFFFD\uFFFD"_s);
}

void TestCliOpenData::failingWriteLeavesNothing_data()
{
    countsAsTheTextExport_data();
}

void TestCliOpenData::failingWriteLeavesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Folder f;
    QTemporaryDir out;
    const Run r = f.cli({command, out.filePath(target)}, [] { movrek::test::limitFileSizeInChild(20000); });
    QCOMPARE(r.exit, 2);
    QVERIFY2(r.errText().startsWith(u"ﾃﾞｨｽｸがいっぱいです"_s), qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(movrek::test::folderEntries(out.path()), QStringList());
}

void TestCliOpenData::neverWritesOverTheDatabase()
{
    Folder f;
    const std::string before = movrek::test::readBytes(f.path(u"MKT.TXT"_s));
    for (const QString &name : {u"MKT.TXT"_s, u"mk.dat"_s, u"movrek-import.stamp"_s}) {
        const Run r = f.cli({u"export-sqlite"_s, f.path(name)});
        QCOMPARE(r.exit, 2);
        QVERIFY2(r.errText().contains(u"データベースのファイルです"_s), qPrintable(r.errText()));
    }
    QCOMPARE(movrek::test::readBytes(f.path(u"MKT.TXT"_s)), before);
    QCOMPARE(f.cli({u"matches"_s}).exit, 0);

    // The review notes are the database's too, at any depth of the Review folder.
    QVERIFY(QDir(f.dir.path()).mkpath(u"Review/0012"_s));
    const QString note = f.path(u"Review/0012/M0012_01.TXT"_s);
    movrek::test::writeBytes(note, "note");
    for (const QString &name : {u"Review/0012/M0012_01.TXT"_s, u"Review/0012/new.sqlite"_s, u"Review/x.sqlite"_s}) {
        const Run r = f.cli({u"export-sqlite"_s, f.path(name)});
        QCOMPARE(r.exit, 2);
        QVERIFY2(r.errText().contains(u"データベースのファイルです"_s), qPrintable(r.errText()));
    }
    QCOMPARE(movrek::test::readBytes(note), std::string("note"));
    QCOMPARE(movrek::test::folderEntries(f.path(u"Review/0012"_s)), QStringList{u"M0012_01.TXT"_s});
}

QTEST_GUILESS_MAIN(TestCliOpenData)
#include "tst_cli_opendata.moc"
