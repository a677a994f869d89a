// The SQLite export, opened with the sqlite3 command.

#include "opendata/csv.h"
#include "opendata/sqlite.h"
#include "filelimit.h"
#include "opendatadb.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace movrek;
using namespace movrek::opendata;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Exports the sample or a small in-memory database to an SQLite file, then questions that file
// with SQL about its schema, its rows and the replaced bytes. The CSV export serves as a second
// witness: the results view must give the rows of results.csv, and both exports must report the
// same replacements. The failure tests look at the whole temporary folder, so partial files show
// up too. This helper runs one statement and returns its rows without a header; tests that compare
// with expectedRows or a CSV file call sqliteRows with true, which puts the column names first.
Rows query(const QString &db, const QString &sql)
{
    return sqliteRows(db, {sql});
}

} // namespace

class TestSqlite : public QObject {
    Q_OBJECT
private slots:
    void schema();
    void sampleTables_data();
    void sampleTables();
    void viewGivesTheRowsOfTheCsv_data();
    void viewGivesTheRowsOfTheCsv();
    void replacementsAsInTheCsv();
    void danglingReferenceWritesNothing();
    void replacesTheOldFileWhenComplete();
    void failingWriteKeepsTheOldFile();
    void failingWriteMakesNoFile();
};

void TestSqlite::schema()
{
    SampleDb sample;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written w = writeSqlite(sample.source(), db);
    QVERIFY(w.written());
    QCOMPARE(w.counts, (std::array<int, 5>{10, 80, 40, 400, 400}));

    // The list must match exactly, so a helper table left behind by the export would fail here.
    // Indexes are filtered out by type and checked further down.
    QCOMPARE(query(db, u"SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name"_s),
             (Rows{{u"table"_s, u"affiliations"_s}, {u"table"_s, u"events"_s}, {u"table"_s, u"fighters"_s},
                   {u"table"_s, u"matches"_s}, {u"view"_s, u"results"_s}}));
    // The columns of the CSV files; id the integer primary key, no NULLs.
    for (const Table t : AllTables) {
        // results is a view and has no primary key or NOT NULL columns of its own to check.
        if (t == Table::Results)
            continue;
        // An empty MemoryDb has no records, so its expected rows are just the header, which gives
        // the column names in order.
        const QStringList header = expectedRows(t, MemoryDb().source()).at(0);
        const Rows info = query(db, u"SELECT name, type, \"notnull\", pk FROM pragma_table_info('%1')"_s.arg(tableName(t)));
        QCOMPARE(info.size(), header.size());
        for (qsizetype i = 0; i < info.size(); ++i) {
            QCOMPARE(info[i][0], header[i]);
            QCOMPARE(info[i][3], i == 0 ? u"1"_s : u"0"_s);
            // id is left out: as an integer primary key it can't hold NULL, whether or not NOT
            // NULL is declared, and SQLite reports the flag just as declared.
            if (i > 0)
                QCOMPARE(info[i][2], u"1"_s);
        }
        // The type must be spelled INTEGER in full: only then does SQLite make the primary key an
        // alias of the rowid. INT would create a separate index instead.
        QCOMPARE(info[0][1], u"INTEGER"_s);
    }
    // SQLite keeps a type with each value, not just with the column, so the stored values are
    // asked as well as the declarations.
    QCOMPARE(query(db, u"SELECT typeof(id), typeof(name), typeof(affiliation_id) FROM fighters LIMIT 1"_s),
             (Rows{{u"integer"_s, u"text"_s, u"integer"_s}}));
    QCOMPARE(query(db, u"SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('matches') ORDER BY \"from\""_s),
             (Rows{{u"event_id"_s, u"events"_s, u"id"_s},
                   {u"fighter_a_id"_s, u"fighters"_s, u"id"_s},
                   {u"fighter_b_id"_s, u"fighters"_s, u"id"_s}}));
    QCOMPARE(query(db, u"SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('fighters')"_s),
             (Rows{{u"affiliation_id"_s, u"affiliations"_s, u"id"_s}}));
    // Joins the list of indexes with the columns of each one. The rowid key needs no index and so
    // does not appear; three rows mean one single-column index for each reference.
    QCOMPARE(query(db, u"SELECT ii.name FROM pragma_index_list('matches') AS il, pragma_index_info(il.name) AS ii "
                       u"ORDER BY ii.name"_s),
             (Rows{{u"event_id"_s}, {u"fighter_a_id"_s}, {u"fighter_b_id"_s}}));
    for (const QString &col : {u"event_id"_s, u"fighter_a_id"_s, u"fighter_b_id"_s}) {
        const Rows plan = query(db, u"EXPLAIN QUERY PLAN SELECT * FROM matches WHERE %1 = 3"_s.arg(col));
        // An index that exists may still go unused, so the planner is asked: the last cell of a
        // plan row is its description, and a full scan would not mention USING INDEX.
        QVERIFY2(!plan.isEmpty() && plan.last().last().contains(u"USING INDEX"_s), qPrintable(col));
    }
    QCOMPARE(query(db, u"PRAGMA integrity_check"_s), (Rows{{u"ok"_s}}));
    // Returns one row per broken reference, so no rows is the good result. It is asked separately
    // because integrity_check does not look for foreign key errors.
    QCOMPARE(query(db, u"PRAGMA foreign_key_check"_s), Rows());
    QCOMPARE(query(db, u"PRAGMA user_version"_s), (Rows{{QString::number(SchemaVersion)}}));
    QCOMPARE(leftovers(out.path()), QStringList());
}

void TestSqlite::sampleTables_data()
{
    addTableRows();
}

void TestSqlite::sampleTables()
{
    QFETCH(Table, table);
    SampleDb sample;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(sample.source(), db);
    // A SELECT without ORDER BY promises no order, while the expected rows are in record order.
    QCOMPARE(sqliteRows(db, {u"SELECT * FROM %1 ORDER BY id"_s.arg(tableName(table))}, true),
             expectedRows(table, sample.source()));
}

void TestSqlite::viewGivesTheRowsOfTheCsv_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("roundSys");
    QTest::addColumn<int>("finMin");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QString>("timing");
    QTest::addColumn<QString>("time");
    QTest::newRow("a date") << 2021 << 3 << 5 << 0 << 0 << 5 << u"2021-03-05"_s << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    // A day of 0 shortens the date to year and month, and a month of 0 with it to the year alone.
    // 120 minutes stay 120:03 and are not turned into hours.
    QTest::newRow("no day") << 2021 << 3 << 0 << 1 << 0 << 120 << u"2021-03"_s << u"ranking"_s << u"one_fall"_s << u"120:03"_s;
    QTest::newRow("no month") << 2021 << 0 << 0 << 2 << 1 << 5 << u"2021"_s << u"tournament"_s << u"rounds"_s << u"2R 3:5"_s;
    // A day without a month is no date at all, so the field is empty. Kind 3 has no name and gives
    // an empty field too, while any of the nonzero RoundSys values tried here, 1 and 7, means
    // rounds.
    QTest::newRow("a day, no month") << 2021 << 0 << 5 << 3 << 7 << 5 << QString() << QString() << u"rounds"_s << u"2R 3:5"_s;
    QTest::newRow("month 13") << 2021 << 13 << 1 << 0 << 0 << 0 << QString() << u"ordinary"_s << u"one_fall"_s << u"00:03"_s;
    QTest::newRow("29 February 2024") << 2024 << 2 << 29 << 0 << 0 << 5 << u"2024-02-29"_s << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    // 1900 can be divided by 100 but not by 400 and is no leap year; 2000 can be divided by 400
    // and is one. The view and the CSV must both apply the full rule.
    QTest::newRow("29 February 1900") << 1900 << 2 << 29 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    QTest::newRow("29 February 2000") << 2000 << 2 << 29 << 0 << 0 << 5 << u"2000-02-29"_s << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    QTest::newRow("31 April") << 2021 << 4 << 31 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    QTest::newRow("day 32") << 2021 << 1 << 32 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    QTest::newRow("year 0") << 0 << 1 << 1 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    // The year is padded to four digits, so 5 becomes 0005. 10000 does not fit that form and
    // leaves the date empty.
    QTest::newRow("year 5") << 5 << 1 << 1 << 0 << 0 << 5 << u"0005-01-01"_s << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
    QTest::newRow("year 10000") << 10000 << 1 << 1 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s;
}

void TestSqlite::viewGivesTheRowsOfTheCsv()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, kind);
    QFETCH(int, roundSys);
    QFETCH(int, finMin);
    QFETCH(QString, date);
    QFETCH(QString, kindName);
    QFETCH(QString, timing);
    QFETCH(QString, time);
    // The second fighter's name holds quotes and a comma, which the CSV must quote and the
    // database must store as they are.
    MemoryDb mem = smallDb(u"\"Mike\", Thunder");
    TTaikaiRec &e = mem.tk[0];
    e.Year = static_cast<std::uint16_t>(year), e.Month = static_cast<std::uint8_t>(month), e.Day = static_cast<std::uint8_t>(day);
    TMatchRec &m = mem.mk[0];
    m.MatchKind = static_cast<std::uint8_t>(kind), m.RoundSys = static_cast<std::uint8_t>(roundSys);
    // A draw still fills both name columns: fighter A stands under winner, and the draw column's 1
    // tells that nobody won.
    m.Draw = true;
    // Both kinds of time are filled in with different numbers, so choosing the wrong one shows:
    // one fall gives 05:03 from FinMin and FinSec, rounds give 2R 3:5, unpadded, from the three
    // FinRound fields.
    m.FinMin = static_cast<std::uint8_t>(finMin), m.FinSec = 3, m.FinRound = 2, m.FinRoundMin = 3, m.FinRoundSec = 5;
    m.WinCD.assign(sj(u"判定"));
    m.Biko.assign("a,b");

    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(mem.source(), db);
    writeCsv(mem.source(), out.path());
    const Rows csv = pythonCsv(out.filePath(u"results.csv"_s));
    const Rows view = sqliteRows(db, {u"SELECT * FROM results ORDER BY id"_s}, true);
    QCOMPARE(view, csv);
    // The view and the CSV could agree and both be wrong, so the row is also compared with values
    // spelled out here.
    QCOMPARE(csv.at(1), (QStringList{u"0"_s, date, u"0"_s, u"新春"_s, QString(), QString(), u"0"_s, u"山田　太郎"_s,
                                     u"1"_s, u"\"Mike\", Thunder"_s, u"1"_s, kindName, timing, time, u"判定"_s, u"a,b"_s}));
}

void TestSqlite::replacementsAsInTheCsv()
{
    MemoryDb mem = smallDb();
    mem.sk[1].IndexName.assign("\x80x");
    // The length 3 keeps the NUL and the b in the string, which would otherwise end after the a.
    mem.mk[0].WinCD.assign(std::string("a\0b", 3));
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written s = writeSqlite(mem.source(), db);
    const Written c = writeCsv(mem.source(), out.path());
    QCOMPARE(s.replaced.characters(), 2u);
    QCOMPARE(replacementLines(s.replaced), replacementLines(c.replaced));
    QCOMPARE(query(db, u"SELECT index_name FROM fighters WHERE id = 1"_s), (Rows{{u"\uFFFDx"_s}}));
    // length() in SQLite stops at the first NUL, so a NUL stored as it was would give 1. The 3
    // shows that U+FFFD really took its place.
    QCOMPARE(query(db, u"SELECT technique, length(technique) FROM results"_s), (Rows{{u"a\uFFFDb"_s, u"3"_s}}));
}

void TestSqlite::danglingReferenceWritesNothing()
{
    MemoryDb mem = smallDb();
    mem.mk[0].BatlerB = 7;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written w = writeSqlite(mem.source(), db);
    QCOMPARE(problemLines(w).value(0), u"MK.Dat のレコード 0: 選手B番号（列5）の 7 は SK.Dat にありません（SK.Dat は 2 件）"_s);
    // The folder must be empty: neither the database nor a temporary file may be left when a
    // reference has no target.
    QCOMPARE(folderEntries(out.path()), QStringList());
}

void TestSqlite::replacesTheOldFileWhenComplete()
{
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    // The old file is no database, so an export that opened it and changed it in place would fail;
    // it has to be replaced as a whole.
    writeBytes(db, "not a database");
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    SampleDb sample;
    writeSqlite(sample.source(), db);
    QCOMPARE(query(db, u"SELECT count(*) FROM results"_s), (Rows{{u"400"_s}}));
    // The new file takes over the old one's permissions. The mask drops Qt's user bits, 0x0700,
    // which describe the current user, and leaves owner, group and others: 0x6040 is expected.
    QCOMPARE(QFileInfo(db).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Written again over itself, from other records.
    writeSqlite(smallDb().source(), db);
    // One row, not 401: the second export replaces the first and adds nothing to it.
    QCOMPARE(query(db, u"SELECT count(*) FROM results"_s), (Rows{{u"1"_s}}));
    QCOMPARE(leftovers(out.path()), QStringList());
}

void TestSqlite::failingWriteKeepsTheOldFile()
{
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(smallDb().source(), db);
    const std::string before = readBytes(db);
    SampleDb sample;
    for (const rlim_t limit : {rlim_t(1000), rlim_t(50000)}) {
        bool failed = false;
        {
            FileSizeLimit full(limit);
            try {
                writeSqlite(sample.source(), db);
            } catch (const IoError &e) {
                // The error must also carry the path the caller asked for, since that is the name
                // a user would recognise in the message.
                failed = e.code() == iocode::DiskFull && e.path() == db;
            }
        }
        QVERIFY2(failed, qPrintable(QString::number(limit)));
        QCOMPARE(readBytes(db), before);
        // The exact list of entries also rules out a temporary file or an SQLite journal beside
        // the old database. As nothing changed, the next limit starts from the same state.
        QCOMPARE(folderEntries(out.path()), QStringList{u"tarsa.sqlite"_s});
    }
}

void TestSqlite::failingWriteMakesNoFile()
{
    QTemporaryDir out;
    SampleDb sample;
    {
        FileSizeLimit full(20000);
        // With no old file to keep, a failed export must not leave a partial one under the final
        // name, where it could be taken for a complete database.
        QVERIFY_THROWS_EXCEPTION(IoError, writeSqlite(sample.source(), out.filePath(u"tarsa.sqlite"_s)));
    }
    QCOMPARE(folderEntries(out.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
