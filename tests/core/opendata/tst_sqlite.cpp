// The SQLite export, opened with the sqlite3 command.

#include "core/opendata/csv.h"
#include "core/opendata/sqlite.h"
#include "core/version.h"
#include "tests/support/filelimit.h"
#include "tests/support/opendatadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace movrek;
using namespace movrek::opendata;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Exports small in-memory databases and a larger sample to SQLite, then reads the result back
// through SQL and holds it against the CSV export and literal values. Tests that compare the two
// formats write both from one source into a temporary folder, so a difference points at an
// exporter and not at the data. Other tests cover what happens to the target path: a refused or
// failed export must leave the folder as it was, and a finished one must leave no stray files. The
// tests share no state; queries return rows without a header unless the header is asked for, and
// NULL reads as the text <NULL>.
Rows query(const QString &db, const QString &sql)
{
    return sqliteRows(db, {sql});
}

} // namespace

// Qt Test runs the private slots in turn and calls a slot named with _data first to fill the table
// for the slot of the same name. A failing QCOMPARE or QVERIFY returns from the slot at once, so
// later lines may rely on what earlier ones established, such as a row count before indexing.
class TestSqlite : public QObject {
    Q_OBJECT
private slots:
    void schema();
    void meta();
    void sampleTables_data();
    void sampleTables();
    void viewGivesTheRowsOfTheCsv_data();
    void viewGivesTheRowsOfTheCsv();
    void derivedColumns_data();
    void derivedColumns();
    void undecodableBytesAgree_data();
    void undecodableBytesAgree();
    void replacementsAsInTheCsv();
    void danglingReferenceWritesNothing();
    void replacesTheOldFileWhenComplete();
    void failingWriteKeepsTheOldFile();
    void failingWriteMakesNoFile();
    void whatIsReplaced_data();
    void whatIsReplaced();
};

void TestSqlite::schema()
{
    SampleDb sample;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written w = writeSqlite(sample.source(), db);
    QVERIFY(w.written());
    // The last two counts are equal because results has one row for each match: 400 and 400.
    QCOMPARE(w.counts, (std::array<int, 5>{10, 80, 40, 400, 400}));

    QCOMPARE(query(db, u"SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name"_s),
             (Rows{{u"table"_s, u"affiliations"_s},
                   {u"table"_s, u"events"_s},
                   {u"table"_s, u"fighters"_s},
                   {u"table"_s, u"matches"_s},
                   {u"table"_s, u"meta"_s},
                   {u"view"_s, u"results"_s}}));
    // The columns of the CSV files; id the integer primary key, no NULLs but
    // in the derived columns.
    for (const Table t : AllTables) {
        // results is a view, with neither a primary key nor NOT NULL flags to check; its columns
        // are compared with the CSV header in the tests that read the view.
        if (t == Table::Results)
            continue;
        // A source without records still yields the header, which is row 0, so no sample is needed
        // to get the column names.
        const QStringList header = expectedRows(t, MemoryDb().source()).at(0);
        const Rows info =
            query(db, u"SELECT name, type, \"notnull\", pk FROM pragma_table_info('%1')"_s.arg(tableName(t)));
        // Has to come before the loop: with differing sizes info[i] or header[i] would run past
        // the end.
        QCOMPARE(info.size(), header.size());
        for (qsizetype i = 0; i < info.size(); ++i) {
            QCOMPARE(info[i][0], header[i]);
            QCOMPARE(info[i][3], i == 0 ? u"1"_s : u"0"_s);
            // The id is left out because SQLite sets this flag only for a declared NOT NULL, which
            // an integer primary key doesn't need in order to be free of NULLs.
            if (i > 0)
                QCOMPARE(info[i][2], columns(t)[static_cast<std::size_t>(i)].optional ? u"0"_s : u"1"_s);
        }
        // SQLite makes a column an alias of the rowid only if the declared type is exactly
        // INTEGER; INT PRIMARY KEY would be an ordinary column with an index of its own.
        QCOMPARE(info[0][1], u"INTEGER"_s);
    }
    // A declared type is just a preference in SQLite, so the stored values are asked for their
    // type too. An id bound as text to a column without integer affinity would show here.
    QCOMPARE(query(db, u"SELECT typeof(id), typeof(name), typeof(affiliation_id) FROM fighters LIMIT 1"_s),
             (Rows{{u"integer"_s, u"text"_s, u"integer"_s}}));
    // The words from, table and to are quoted since two of them are SQL keywords. Sorting by
    // column makes the order independent of how SQLite numbers the keys.
    QCOMPARE(
        query(db, u"SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('matches') ORDER BY \"from\""_s),
        (Rows{{u"event_id"_s, u"events"_s, u"id"_s},
              {u"fighter_a_id"_s, u"fighters"_s, u"id"_s},
              {u"fighter_b_id"_s, u"fighters"_s, u"id"_s}}));
    QCOMPARE(query(db, u"SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('fighters')"_s),
             (Rows{{u"affiliation_id"_s, u"affiliations"_s, u"id"_s}}));
    // Joins the list of indexes with the columns of each. Three rows mean that the three foreign
    // keys are indexed and that nothing else is; the integer primary key adds no index, being the
    // rowid itself.
    QCOMPARE(query(db, u"SELECT ii.name FROM pragma_index_list('matches') AS il, pragma_index_info(il.name) AS ii "
                       u"ORDER BY ii.name"_s),
             (Rows{{u"event_id"_s}, {u"fighter_a_id"_s}, {u"fighter_b_id"_s}}));
    // An index may exist and still not be used, so the planner is asked as well. The last field of
    // the last plan row is the description, which reads USING INDEX for a lookup and SCAN without
    // an index for a walk through the table.
    for (const QString &col : {u"event_id"_s, u"fighter_a_id"_s, u"fighter_b_id"_s}) {
        const Rows plan = query(db, u"EXPLAIN QUERY PLAN SELECT * FROM matches WHERE %1 = 3"_s.arg(col));
        QVERIFY2(!plan.isEmpty() && plan.last().last().contains(u"USING INDEX"_s), qPrintable(col));
    }
    QCOMPARE(query(db, u"PRAGMA integrity_check"_s), (Rows{{u"ok"_s}}));
    QCOMPARE(query(db, u"PRAGMA foreign_key_check"_s), Rows());
    QCOMPARE(query(db, u"PRAGMA user_version"_s), (Rows{{u"1"_s}}));
    QCOMPARE(leftovers(out.path()), QStringList());
}

// Checks the marks that identify an export: the application id in the database header, by which a
// later export recognizes the file as its own, and the key and value pairs in meta.
void TestSqlite::meta()
{
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    // Taken before and after the write, so the stored time must lie between the two and the test
    // needs no fixed clock.
    const QString before = exportTime();
    writeSqlite(smallDb().source(), db);
    const QString after = exportTime();
    // "MVRK"
    QCOMPARE(query(db, u"PRAGMA application_id"_s), (Rows{{u"1297502795"_s}}));
    // The same number as the decimal one above: 0x4D56524B is 1297502795. Changing it would make
    // files written earlier count as foreign databases, which are not replaced unasked.
    QCOMPARE(SqliteApplicationId, 0x4D56524B);
    // The indexes below rely on this order: exported_at, format_version, program_version.
    const Rows meta = query(db, u"SELECT key, value FROM meta ORDER BY key"_s);
    QCOMPARE(meta.size(), 3);
    QCOMPARE(meta[0].value(0), u"exported_at"_s);
    const QString at = meta[0].value(1);
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s).match(at).hasMatch(),
             qPrintable(at));
    // Comparing text works as comparing times here because the format has a fixed width, runs from
    // year to second and ends in Z in all three strings.
    QVERIFY2(at >= before && at <= after, qPrintable(at));
    QCOMPARE(meta[1], (QStringList{u"format_version"_s, u"1.1"_s}));
    QCOMPARE(meta[2], (QStringList{u"program_version"_s, QString::fromLatin1(Version)}));
}

void TestSqlite::sampleTables_data()
{
    addTableRows();
}

// Compares whole tables with the rows expected from the same records. The last argument of
// sqliteRows adds the header row, which expectedRows has as well, and a NULL must appear as <NULL>
// and not as an empty text.
void TestSqlite::sampleTables()
{
    QFETCH(Table, table);
    SampleDb sample;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(sample.source(), db);
    QCOMPARE(sqliteRows(db, {u"SELECT * FROM %1 ORDER BY id"_s.arg(tableName(table))}, true),
             expectedRows(table, sample.source(), u"<NULL>"_s));
}

// The rows vary the date, the kind of match and the way its end is recorded. The date in results
// may be partial: 2021-03 without a day, 2021 without month and day. A day without a month, or a
// day that the calendar doesn't have, gives no date at all rather than a shortened one.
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
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("round");
    // With round system 0 the end is minutes and seconds of the match: 5 * 60 + 3 = 303. There is
    // no round then, although the record has one filled in.
    QTest::newRow("a date") << 2021 << 3 << 5 << 0 << 0 << 5 << u"2021-03-05"_s << u"ordinary"_s << u"one_fall"_s
                            << u"05:03"_s << u"303"_s << QString();
    // Minutes aren't carried into hours: 120:03 stays as it is and gives 120 * 60 + 3 = 7203
    // seconds.
    QTest::newRow("no day") << 2021 << 3 << 0 << 1 << 0 << 120 << u"2021-03"_s << u"ranking"_s << u"one_fall"_s
                            << u"120:03"_s << u"7203"_s << QString();
    // With rounds, the full rounds before the last one count too. Rounds last 5 minutes here, so
    // round 2 at 3:05 is 1 * 300 + 3 * 60 + 5 = 485. The time text leaves the seconds unpadded,
    // 3:5, unlike the 05:03 of a single fall.
    QTest::newRow("no month") << 2021 << 0 << 0 << 2 << 1 << 5 << u"2021"_s << u"tournament"_s << u"rounds"_s
                              << u"2R 3:5"_s << u"485"_s << u"2"_s;
    // Kind 3 has no name and comes out empty, while round system 7 is still taken as rounds:
    // whatever isn't 0 is.
    QTest::newRow("a day, no month") << 2021 << 0 << 5 << 3 << 7 << 5 << QString() << QString() << u"rounds"_s
                                     << u"2R 3:5"_s << u"485"_s << u"2"_s;
    QTest::newRow("month 13") << 2021 << 13 << 1 << 0 << 0 << 0 << QString() << u"ordinary"_s << u"one_fall"_s
                              << u"00:03"_s << u"3"_s << QString();
    QTest::newRow("29 February 2024") << 2024 << 2 << 29 << 0 << 0 << 5 << u"2024-02-29"_s << u"ordinary"_s
                                      << u"one_fall"_s << u"05:03"_s << u"303"_s << QString();
    // 1900 is divisible by 100 but not by 400 and so no leap year; 2000 below is one. A check that
    // only divides by 4 would fail on this row.
    QTest::newRow("29 February 1900") << 1900 << 2 << 29 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s
                                      << u"05:03"_s << u"303"_s << QString();
    QTest::newRow("29 February 2000") << 2000 << 2 << 29 << 0 << 0 << 5 << u"2000-02-29"_s << u"ordinary"_s
                                      << u"one_fall"_s << u"05:03"_s << u"303"_s << QString();
    QTest::newRow("31 April") << 2021 << 4 << 31 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s
                              << u"05:03"_s << u"303"_s << QString();
    QTest::newRow("day 32") << 2021 << 1 << 32 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s
                            << u"05:03"_s << u"303"_s << QString();
    QTest::newRow("year 0") << 0 << 1 << 1 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s << u"05:03"_s
                            << u"303"_s << QString();
    // The year is padded to four digits. The accepted years end at 1 and 9999, as the rows for 0
    // and 10000 show.
    QTest::newRow("year 5") << 5 << 1 << 1 << 0 << 0 << 5 << u"0005-01-01"_s << u"ordinary"_s << u"one_fall"_s
                            << u"05:03"_s << u"303"_s << QString();
    QTest::newRow("year 10000") << 10000 << 1 << 1 << 0 << 0 << 5 << QString() << u"ordinary"_s << u"one_fall"_s
                                << u"05:03"_s << u"303"_s << QString();
}

// Writes one match to both formats and compares the view with results.csv, header included. The
// literal row at the end guards against both exports being wrong in the same way.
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
    QFETCH(QString, seconds);
    QFETCH(QString, round);
    // Quotes and a comma in the name, and a comma in Biko below, make the CSV writer quote and
    // double the quotes, while SQLite has to store the text unchanged.
    MemoryDb mem = smallDb(u"\"Mike\", Thunder");
    TTaikaiRec &e = mem.tk[0];
    e.Year = static_cast<std::uint16_t>(year), e.Month = static_cast<std::uint8_t>(month),
    e.Day = static_cast<std::uint8_t>(day);
    TMatchRec &m = mem.mk[0];
    m.MatchKind = static_cast<std::uint8_t>(kind), m.RoundSys = static_cast<std::uint8_t>(roundSys);
    m.RoundMin = 5, m.Rounds = 3;
    m.Draw = true;
    // Both ways of recording the end are filled in at once, so that only RoundSys decides which is
    // read. If the wrong fields were used, 303 and 485 would change places.
    m.FinMin = static_cast<std::uint8_t>(finMin), m.FinSec = 3, m.FinRound = 2, m.FinRoundMin = 3, m.FinRoundSec = 5;
    m.WinCD.assign(sj(u"判定"));
    m.Biko.assign("a,b");

    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(mem.source(), db);
    writeCsv(mem.source(), out.filePath(u"csv"_s));
    const Rows csv = pythonCsv(out.filePath(u"csv/results.csv"_s));
    Rows view = sqliteRows(db, {u"SELECT * FROM results ORDER BY id"_s}, true);
    // NULL in the view, empty in the file.
    for (QStringList &row : view)
        row.replaceInStrings(QRegularExpression(u"^<NULL>$"_s), QString());
    QCOMPARE(view, csv);
    // Row 0 is the header, so this is the match. A draw gives 1 in its column and keeps both names
    // and both ids.
    QCOMPARE(csv.at(1), (QStringList{u"0"_s, date, u"0"_s, u"新春"_s, QString(), QString(), u"0"_s, u"山田　太郎"_s,
                                     u"1"_s, u"\"Mike\", Thunder"_s, u"1"_s, kindName, timing, time, u"判定"_s,
                                     u"a,b"_s, seconds, round}));
}

// Covers the derived columns of events, fighters and results. Unlike the date in results, these
// dates are whole or absent: month 0 or day 0 gives none.
void TestSqlite::derivedColumns_data()
{
    // A day (the event's and the fighter's birth) and the end of the match.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("roundSys");
    QTest::addColumn<int>("finRound");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("round");
    QTest::newRow("whole date, a fall ended")
        << 2021 << 3 << 5 << u"2021-03-05"_s << 0 << 0 << 8 << 16 << u"496"_s << QString();
    // Rounds last 3 minutes in this test: 2 full rounds of 180 seconds and 90 more make 450.
    QTest::newRow("month 0, round 3 at 1:30") << 2021 << 0 << 5 << QString() << 1 << 3 << 1 << 30 << u"450"_s << u"3"_s;
    QTest::newRow("day 0, no end of a fall")
        << 2021 << 3 << 0 << QString() << 0 << 0 << 0 << 0 << QString() << QString();
    QTest::newRow("30 February, round 0") << 2021 << 2 << 30 << QString() << 1 << 0 << 2 << 0 << QString() << QString();
    // An end at second 0 counts as no end recorded, so the round is left out as well. Round 2 at
    // 0:00 below does count, since one full round of 180 seconds has passed.
    QTest::newRow("year 0, round 1 at 0:00") << 0 << 3 << 5 << QString() << 2 << 1 << 0 << 0 << QString() << QString();
    QTest::newRow("29 February 2024, round 2 at 0:00")
        << 2024 << 2 << 29 << u"2024-02-29"_s << 1 << 2 << 0 << 0 << u"180"_s << u"2"_s;
}

void TestSqlite::derivedColumns()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, date);
    QFETCH(int, roundSys);
    QFETCH(int, finRound);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, seconds);
    QFETCH(QString, round);
    MemoryDb mem = smallDb();
    TTaikaiRec &e = mem.tk[0];
    e.Year = static_cast<std::uint16_t>(year), e.Month = static_cast<std::uint8_t>(month),
    e.Day = static_cast<std::uint8_t>(day);
    // Fighter 1 gets the same day as the event, so one expected date serves both tables. Fighter 0
    // keeps no birth date and stands for the empty case.
    TBatlerRec &f = mem.sk[1];
    f.BirthYear = e.Year, f.BirthMonth = e.Month, f.BirthDay = e.Day;
    TMatchRec &m = mem.mk[0];
    m.RoundSys = static_cast<std::uint8_t>(roundSys);
    // The fields of the way not chosen are set to 0. Minute and second go to the fall or to the
    // last round, depending on the round system.
    if (roundSys == 0) {
        m.MatchMin = 30, m.RoundMin = 0, m.Rounds = 0;
        m.FinMin = static_cast<std::uint8_t>(minute), m.FinSec = static_cast<std::uint8_t>(second);
        m.FinRound = 0, m.FinRoundMin = 0, m.FinRoundSec = 0;
    } else {
        m.MatchMin = 0, m.RoundMin = 3, m.Rounds = 5;
        m.FinMin = 0, m.FinSec = 0;
        m.FinRound = static_cast<std::uint8_t>(finRound);
        m.FinRoundMin = static_cast<std::uint8_t>(minute), m.FinRoundSec = static_cast<std::uint8_t>(second);
    }
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeSqlite(mem.source(), db);
    writeCsv(mem.source(), out.filePath(u"csv"_s));

    // The CSV files: the derived columns last, empty for none.
    const QList<Rows> csv = pythonCsv(
        {out.filePath(u"csv/events.csv"_s), out.filePath(u"csv/fighters.csv"_s), out.filePath(u"csv/results.csv"_s)});
    QCOMPARE(csv.value(0).value(0).last(), u"date"_s);
    // Row 0 is the header, so row 1 is record 0 and row 2 is record 1. The value() calls give an
    // empty result for a missing row, so a short file fails the comparison instead of stopping the
    // program.
    QCOMPARE(csv.value(0).value(1).last(), date);
    QCOMPARE(csv.value(1).value(0).last(), u"birth_date"_s);
    QCOMPARE(csv.value(1).value(2).last(), date);
    QCOMPARE(csv.value(1).value(1).last(), QString()); // no birth date at all
    QCOMPARE(csv.value(2).value(0).mid(16), (QStringList{u"duration_seconds"_s, u"round"_s}));
    QCOMPARE(csv.value(2).value(1).mid(16), (QStringList{seconds, round}));
    // The raw columns as the records hold them.
    QCOMPARE(csv.value(0).value(1).mid(2, 3),
             (QStringList{QString::number(year), QString::number(month), QString::number(day)}));

    // SQLite: NULL for none.
    const auto sql = [](const QString &v, const QString &type) {
        return v.isEmpty() ? QStringList{u"<NULL>"_s, u"null"_s} : QStringList{v, type};
    };
    const Rows dayRow{sql(date, u"text"_s)};
    // Joined to four fields, in the order of the last query: seconds, their type, round, its type.
    const Rows endRow{sql(seconds, u"integer"_s) + sql(round, u"integer"_s)};
    QCOMPARE(query(db, u"SELECT date, typeof(date) FROM events"_s), dayRow);
    QCOMPARE(query(db, u"SELECT birth_date, typeof(birth_date) FROM fighters WHERE id = 1"_s), dayRow);
    QCOMPARE(query(db, u"SELECT duration_seconds, typeof(duration_seconds), round, typeof(round) FROM results"_s),
             endRow);
}

// The bytes are Shift JIS text with and without damage. A byte that can't be decoded becomes one
// U+FFFD, and the byte after it is kept if it stands for a character by itself.
void TestSqlite::undecodableBytesAgree_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("replaced");
    constexpr std::size_t full = decltype(TBatlerRec::NipName)::Capacity;
    QTest::newRow("lone lead at the end") << std::string("ZZ\x81") << u"ZZ\uFFFD"_s << 1;
    // The first byte of a pair lands on the last byte of the field, as when a long name is cut in
    // the middle of a character. Decoding must stop at the end of the field and not look for a
    // second byte beyond it.
    QTest::newRow("lone lead at the capacity")
        << std::string(full - 1, 'a') + "\x93" << QString(full - 1, u'a') + u"\uFFFD"_s << 1;
    // Written as two literals because a hex escape takes in all hex digits that follow: in one
    // piece, \x9f1 would be a single escape too large for a char.
    QTest::newRow("lone lead before ascii") << std::string("\x82 A\x9f"
                                                           "1")
                                            << u"\uFFFD A\uFFFD1"_s << 2;
    // 0x41 is in the range of second bytes, but the pair 0x85 0x41 has no character. Only the
    // first byte is replaced and the A survives; dropping both would lose readable text.
    QTest::newRow("pair with no character, ascii second") << std::string("\x85"
                                                                         "Ab")
                                                          << u"\uFFFDAb"_s << 1;
    // 0x7F can't be a second byte, so it stays as a character after the replaced 0xE0. 0xFD is
    // neither a second byte nor a character, which makes three replacements in all.
    QTest::newRow("invalid trail") << std::string("\xE0\x7F\xE0\xFD") << u"\uFFFD\x7F\uFFFD\uFFFD"_s << 3;
    QTest::newRow("valid pairs") << sj(u"山田　ア①") << u"山田　ア①"_s << 0;
    QTest::newRow("half-width katakana") << sj(u"ｶﾀｶﾅ") << u"ｶﾀｶﾅ"_s << 0;
}

void TestSqlite::undecodableBytesAgree()
{
    // What the windows show, what the CSV files and the SQLite file hold and
    // what the exports count: one rule.
    QFETCH(std::string, bytes);
    QFETCH(QString, text);
    QFETCH(int, replaced);
    // The display and the UTF-8 output are separate functions of codec, so the expected text is
    // checked on both before the exports are tried.
    QCOMPARE(codec::toDisplay(bytes), text);
    std::string utf8;
    codec::appendUtf8(utf8, bytes);
    QCOMPARE(QString::fromStdString(utf8), text);

    MemoryDb mem = smallDb();
    mem.sk[1].NipName.assign(bytes);
    // Makes sure that the field took the bytes whole, above all in the row that fills it to its
    // capacity.
    QCOMPARE(mem.sk[1].NipName.view(), bytes);
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written s = writeSqlite(mem.source(), db);
    const Written c = writeCsv(mem.source(), out.filePath(u"csv"_s));
    // The name is written twice, in fighters and as the loser in results, yet its replacements are
    // counted once. Both exports must agree on that, and on the lines that report them.
    QCOMPARE(s.replaced.characters(), static_cast<std::size_t>(replaced));
    QCOMPARE(c.replaced.characters(), static_cast<std::size_t>(replaced));
    QCOMPARE(replacementLines(s.replaced), replacementLines(c.replaced));
    const Rows stored{{text}};
    QCOMPARE(query(db, u"SELECT name FROM fighters WHERE id = 1"_s), stored);
    QCOMPARE(query(db, u"SELECT loser FROM results"_s), stored);
    const QList<Rows> csv = pythonCsv({out.filePath(u"csv/fighters.csv"_s), out.filePath(u"csv/results.csv"_s)});
    QCOMPARE(csv.value(0).value(2).value(2), text);
    QCOMPARE(csv.value(1).value(1).value(static_cast<int>(ResultColumn::Loser)), text);
}

// Takes the replacement rule to two other fields in two record types and to a zero byte inside a
// text.
void TestSqlite::replacementsAsInTheCsv()
{
    MemoryDb mem = smallDb();
    mem.sk[1].IndexName.assign("\x80x");
    // The length is given because a plain literal would end at the zero byte and leave just the a.
    mem.mk[0].WinCD.assign(std::string("a\0b", 3));
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written s = writeSqlite(mem.source(), db);
    const Written c = writeCsv(mem.source(), out.filePath(u"csv"_s));
    QCOMPARE(s.replaced.characters(), 2u);
    QCOMPARE(replacementLines(s.replaced), replacementLines(c.replaced));
    QCOMPARE(query(db, u"SELECT index_name FROM fighters WHERE id = 1"_s), (Rows{{u"\uFFFDx"_s}}));
    // SQLite's length() stops at the first zero character of a text, so 3 shows that it was
    // replaced and not stored.
    QCOMPARE(query(db, u"SELECT technique, length(technique) FROM results"_s), (Rows{{u"a\uFFFDb"_s, u"3"_s}}));
}

void TestSqlite::danglingReferenceWritesNothing()
{
    MemoryDb mem = smallDb();
    // smallDb has two fighters, numbered 0 and 1, so 7 points past the end.
    mem.mk[0].BatlerB = 7;
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    const Written w = writeSqlite(mem.source(), db);
    // A broken reference comes back as a problem in the result and not as an exception, so a
    // caller has to look at the result to know whether a file was written.
    QCOMPARE(problemLines(w).value(0),
             u"MK.Dat のレコード 0: 選手B番号（列5）の 7 は SK.Dat にありません（SK.Dat は 2 件）"_s);
    QCOMPARE(folderEntries(out.path()), QStringList());
}

void TestSqlite::replacesTheOldFileWhenComplete()
{
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    writeBytes(db, "not a database");
    // Read and write for the owner, read for the group: a mode unlikely to arise by default, so
    // finding it afterwards means that it was carried over to the new file.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    SampleDb sample;
    // A file that is no export of ours goes only when the caller says so.
    writeSqlite(sample.source(), db, Replace::Anything);
    QCOMPARE(query(db, u"SELECT count(*) FROM results"_s), (Rows{{u"400"_s}}));
    // The mask keeps the bits for owner, group and others. It leaves out Qt's separate bits for
    // the current user, which depend on who runs the test.
    QCOMPARE(QFileInfo(db).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Written again over itself, from other records.
    writeSqlite(smallDb().source(), db);
    // One row and not 401: the second export replaces the contents and doesn't add to them.
    QCOMPARE(query(db, u"SELECT count(*) FROM results"_s), (Rows{{u"1"_s}}));
    QCOMPARE(leftovers(out.path()), QStringList());
}

// An export that runs out of room must leave the previous one byte for byte as it was. Two limits
// are used so that the write breaks off at different points.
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
            // The inner block ends the limit before the checks that follow, so these and the
            // test's own output aren't held to it.
            FileSizeLimit full(limit);
            try {
                writeSqlite(sample.source(), db);
            } catch (const IoError &e) {
                // The error has to name the path that the caller gave, since that is the one a
                // user can make sense of.
                failed = e.code() == iocode::DiskFull && e.path() == db;
            }
        }
        QVERIFY2(failed, qPrintable(QString::number(limit)));
        QCOMPARE(readBytes(db), before);
        // Nothing but the old file may remain, neither a half-written database nor a journal.
        QCOMPARE(folderEntries(out.path()), QStringList{u"tarsa.sqlite"_s});
    }
}

// The same failure with nothing at the path before: no file may appear, not even an empty one.
void TestSqlite::failingWriteMakesNoFile()
{
    QTemporaryDir out;
    SampleDb sample;
    {
        FileSizeLimit full(20000);
        QVERIFY_THROWS_EXCEPTION(IoError, writeSqlite(sample.source(), out.filePath(u"tarsa.sqlite"_s)));
    }
    QCOMPARE(folderEntries(out.path()), QStringList());
}

void TestSqlite::whatIsReplaced_data()
{
    // What is at the place of the file before, what it is taken for, and
    // whether the export replaces it unasked.
    QTest::addColumn<int>("there");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("described");
    // The values are the case numbers in whatIsReplaced, from None = 0, which falls to its
    // default, to Dir = 10. The enum is local to this function, so an entry put in the middle
    // means renumbering the cases there.
    enum { None, Empty, Ours, PlainDb, OtherIdDb, Binary, Script, Text, CutHeader, Fifo, Dir };
    QTest::newRow("nothing") << int(None) << int(Occupant::Nothing) << u"ないファイル"_s;
    QTest::newRow("an empty file") << int(Empty) << int(Occupant::EmptyFile) << u"空のファイル"_s;
    QTest::newRow("an earlier export") << int(Ours) << int(Occupant::OurExport)
                                       << u"このプログラムが書き出した SQLite ファイル"_s;
    QTest::newRow("an SQLite database without application_id")
        << int(PlainDb) << int(Occupant::OtherDatabase) << u"ほかの SQLite データベース（application_id 0）"_s;
    // 0x0012D687 is the 1234567 set by case 4, shown in hexadecimal with eight digits.
    QTest::newRow("another program's SQLite database") << int(OtherIdDb) << int(Occupant::OtherDatabase)
                                                       << u"ほかの SQLite データベース（application_id 0x0012D687）"_s;
    QTest::newRow("a program") << int(Binary) << int(Occupant::Program) << u"プログラム（実行ファイルかスクリプト）"_s;
    QTest::newRow("a script") << int(Script) << int(Occupant::Program) << u"プログラム（実行ファイルかスクリプト）"_s;
    QTest::newRow("a text file") << int(Text) << int(Occupant::OtherFile)
                                 << u"中身が SQLite のデータベースでないファイル（14 バイト）"_s;
    // The 26 bytes are 16 of signature and 10 of filler. An SQLite header is 100 bytes long, so
    // the signature alone doesn't make the file count as a database.
    QTest::newRow("an SQLite header cut short")
        << int(CutHeader) << int(Occupant::OtherFile) << u"中身が SQLite のデータベースでないファイル（26 バイト）"_s;
    QTest::newRow("a FIFO") << int(Fifo) << int(Occupant::Special) << u"ふつうのファイルではないもの（デバイスなど）"_s;
    QTest::newRow("a folder") << int(Dir) << int(Occupant::Folder) << u"フォルダ"_s;
}

// Puts something at the path, checks what it is taken for, then exports twice: first replacing
// only our own files, then anything. The order matters, as the second pass needs what the first
// one refused to touch.
void TestSqlite::whatIsReplaced()
{
    QFETCH(int, there);
    QFETCH(int, kind);
    QFETCH(QString, described);
    QTemporaryDir out;
    const QString db = out.filePath(u"tarsa.sqlite"_s);
    switch (there) {
    case 1: writeBytes(db, ""); break;
    case 2: writeSqlite(smallDb().source(), db); break;
    case 3: query(db, u"CREATE TABLE t (x)"_s); break;
    case 4: query(db, u"PRAGMA application_id = 1234567; CREATE TABLE t (x)"_s); break;
    // The running test program itself serves as the executable.
    case 5: QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), db)); break;
    case 6: writeBytes(db, "#!/bin/sh\nexit 0\n"); break;
    case 7: writeBytes(db, "not a database"); break;
    // The length 16 includes the zero byte that ends the signature; without it the literal would
    // be cut at 15.
    case 8: writeBytes(db, std::string("SQLite format 3\0", 16) + "0123456789"); break;
    case 9: QVERIFY(::mkfifo(QFile::encodeName(db).constData(), 0644) == 0); break;
    case 10: QVERIFY(QDir(out.path()).mkdir(u"tarsa.sqlite"_s)); break;
    default: break;
    }
    const Occupant o = occupantOf(db);
    QCOMPARE(int(o.kind), kind);
    QCOMPARE(o.describe(), described);
    // Worked out here from the kind alone, so that replaceable() is checked against a separate
    // statement of the rule.
    const bool unasked = kind == Occupant::Nothing || kind == Occupant::EmptyFile || kind == Occupant::OurExport;
    QCOMPARE(o.replaceable(), unasked);

    // A FIFO can't be read here, since opening one waits for a writer and the test would hang. A
    // folder has no bytes to read.
    const std::string before = kind == Occupant::Special || kind == Occupant::Folder ? std::string() : readBytes(db);
    SampleDb sample;
    for (const Replace replace : {Replace::OnlyOurs, Replace::Anything}) {
        // Stays empty if the export goes through, so one variable tells both whether it was
        // refused and with what text.
        QString refused;
        try {
            writeSqlite(sample.source(), db, replace);
        } catch (const ForeignFile &e) {
            refused = e.text();
        } catch (const ExportFailed &e) {
            refused = e.text();
        }
        if (kind == Occupant::Folder) {
            // Not even when told.
            QVERIFY2(refused.startsWith(ioErrorText(ioCodeFromErrno(EISDIR)) + u": "_s + db), qPrintable(refused));
            QVERIFY(QFileInfo(db).isDir());
        } else if (unasked || replace == Replace::Anything) {
            // For nothing, an empty file and an earlier export this holds in both passes; the
            // second then replaces the export of the first. For the rest, the FIFO included, it
            // holds only in the second, after which a regular database stands at the path.
            QCOMPARE(refused, QString());
            QCOMPARE(query(db, u"SELECT count(*) FROM results"_s), (Rows{{u"400"_s}}));
        } else {
            QCOMPARE(
                refused,
                u"%1 は%2で、このプログラムが書き出した SQLite ファイルではありません。置き換えずにやめました"_s.arg(
                    db, described));
            // A refusal must not have changed the file. The FIFO is left out for the reason given
            // above.
            if (kind != Occupant::Special)
                QCOMPARE(readBytes(db), before);
        }
    }
    QCOMPARE(leftovers(out.path()), QStringList());
}

// Starts a QCoreApplication without a GUI, which applicationFilePath() in whatIsReplaced needs.
QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
