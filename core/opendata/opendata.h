#pragma once
// The database for other programs: the four record files and a result list
// joined for reading, as UTF-8 CSV files (csv.h) or one SQLite database
// (sqlite.h). What both forms share is here: the tables and their columns, the
// texts of the result list, the check that every record number names a
// record, and what was written.
//
// Neither writes into the database: the record files are only read.

#include "core/base/ioerror.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "core/store/recordfile.h"
#include "core/store/textfiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace movrek::opendata {

// The version of this form of the open data, the same in datapackage.json
// (its "version") and in the SQLite file (the table meta): major.minor. The
// minor grows when tables or columns are added after those there were, so
// that a reader of an older minor reads on; the major when anything a reader
// relies on changes. 1.0: the five tables; 1.1: datapackage.json, the derived
// columns date, birth_date, duration_seconds and round, the SQLite table meta
// and application_id.
inline constexpr int FormatMajor = 1;
inline constexpr int FormatMinor = 1;
// "1.1".
QString formatVersion();

// PRAGMA application_id of the SQLite file, by which a file this program
// wrote is told from any other SQLite file: "MVRK" in ASCII.
inline constexpr std::int32_t SqliteApplicationId = 0x4D56524B;

// The moment of an export as both forms record it: ISO 8601 in UTC to the
// second, "2024-05-01T09:30:00Z".
QString exportTime();

enum class Table { Affiliations, Fighters, Events, Matches, Results };
constexpr std::array<Table, 5> AllTables = {Table::Affiliations, Table::Fighters, Table::Events, Table::Matches,
                                            Table::Results};

// The table's name: "affiliations" … "results" (the CSV file is NAME.csv).
QString tableName(Table t);

// The columns of results.csv and of the view results.
enum class ResultColumn : int {
    Id,
    Date,
    EventId,
    EventShortName,
    EventName,
    Venue,
    WinnerId,
    Winner,
    LoserId,
    Loser,
    Draw,
    Kind,
    Timing,
    MatchTime,
    Technique,
    Remarks,
    DurationSeconds,
    Round,
    Count
};

// What a column holds: INTEGER or TEXT in SQLite; in datapackage.json the
// Table Schema types integer, boolean (1 / 0), string, date (YYYY-MM-DD).
enum class Type { Integer, Boolean, Text, Date };

struct Column {
    const char *name;
    Type type = Type::Integer;
    // What it means, one line (datapackage.json).
    const char *description = "";
    // A value the export derives, which some rows lack: empty in the CSV
    // file, NULL in SQLite. The other columns always have a value.
    bool optional = false;
    bool hasRef = false; // a record number of another table
    Table ref = Table::Affiliations;
};

// The columns of a table in order. Those of the four record tables are the
// columns of their text files, column 0 (the row number) being "id", the
// record number, followed by what the export derives from them (the columns
// after the text file's last one).
std::span<const Column> columns(Table t);

// The four record files as they are now (103 for one that is not open).
struct Source {
    RecordImage rk, sk, tk, mk;
    static Source of(DataStore &store);
    // The records of each table, in the order of the text export's message.
    std::array<int, 5> counts() const;
};

// A day as ISO 8601, "2021-03-05", when year, month and day make one (a year
// 1 to 9999, a day the month has); nothing otherwise, as for a day or month
// of 0, which the records hold when it is not known.
void appendIsoDay(std::string &out, unsigned year, unsigned month, unsigned day);

// Calls sink.number(v), sink.text(column, Shift-JIS bytes) and
// sink.derived(ASCII text, empty for none) for the columns of a record's row,
// in the order of columns(): the record number first.
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TTarsaRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.text(column(RktColumn::Name), r.Name.view());
}
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TBatlerRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.text(column(SktColumn::NipName), r.NipName.view());
    s.text(column(SktColumn::IndexName), r.IndexName.view());
    s.text(column(SktColumn::AlpName), r.AlpName.view());
    s.number(r.TarsaNo);
    s.number(r.BirthYear);
    s.number(r.BirthMonth);
    s.number(r.BirthDay);
    s.number(r.Flag2);
    s.text(column(SktColumn::Biko), r.Biko.view());
    std::string birth;
    appendIsoDay(birth, r.BirthYear, r.BirthMonth, r.BirthDay);
    s.derived(birth);
}
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TTaikaiRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.number(r.Year);
    s.number(r.Month);
    s.number(r.Day);
    s.text(column(TktColumn::Kaijo), r.Kaijo.view());
    s.text(column(TktColumn::TaikaiName), r.TaikaiName.view());
    s.text(column(TktColumn::ShortName), r.ShortName.view());
    std::string day;
    appendIsoDay(day, r.Year, r.Month, r.Day);
    s.derived(day);
}
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TMatchRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.number(r.TaikaiNo);
    s.number(r.MatchNo);
    s.number(r.BatlerA);
    s.number(r.BatlerB);
    s.number(r.RoundSys);
    s.number(r.MatchKind);
    s.number(r.MatchMin);
    s.number(r.RoundMin);
    s.number(r.Rounds);
    s.text(column(MktColumn::WinCD), r.WinCD.view());
    s.number(r.Draw);
    s.number(r.FinMin);
    s.number(r.FinSec);
    s.number(r.FinRound);
    s.number(r.FinRoundMin);
    s.number(r.FinRoundSec);
    s.text(column(MktColumn::Biko), r.Biko.view());
}

// The texts of the result list.
// The event's date in ISO 8601: "2021-03-05"; "2021-03" when the day is 0,
// "2021" when month and day are 0; nothing when the fields are no date (a
// year outside 1..9999, a month past 12, a day the month does not have).
void appendIsoDate(std::string &out, const TTaikaiRec &event);
// MatchKind 0, 1, 2: "ordinary", "ranking", "tournament"; any other: nothing.
std::string_view kindName(std::uint8_t matchKind);
// RoundSys 0: "one_fall"; any other: "rounds".
std::string_view timingName(std::uint8_t roundSys);

// The end of a match as numbers to compute with, beside the text of
// match_time. A match has an end recorded when the time it gives is more
// than 0:00 and, in the round system, the round is 1 or more (a round of 0 is
// none): a fall that ended at fin_minute:fin_second, or round r at m:s, which
// is (r - 1) × round_minutes × 60 + m × 60 + s seconds from the start, as the
// match detail reckons the time used. A draw counts like any other match.
struct Finish {
    std::int32_t seconds = 0; // from the start of the match
    int round = 0;            // the round it ended in; 0 for a fall
};
std::optional<Finish> finishOf(const TMatchRec &match);

// Every record number that names no record: a match's event or fighters, a
// fighter's affiliation (the tables declare them as foreign keys).
std::vector<ExportProblem> danglingReferences(const Source &src, std::size_t limit = 20);

// The string fields in which something was written as U+FFFD, in record
// order, each once (results.csv repeats them).
class Replacements {
public:
    // The fields listed by fields(); the rest are counted.
    static constexpr std::size_t Listed = 200;
    void add(TextFile file, std::int64_t record, int column, std::size_t count);
    // Those of another part of the same file that comes after these.
    void append(const Replacements &later);
    const std::vector<ExportProblem> &fields() const { return listed_; }
    std::size_t fieldCount() const { return fields_; }
    std::size_t characters() const { return chars_; }
    bool empty() const { return fields_ == 0; }

private:
    std::vector<ExportProblem> listed_;
    std::size_t fields_ = 0;
    std::size_t chars_ = 0;
};

// What one export wrote.
struct Written {
    // Records written: affiliations, fighters, events, matches, results (the
    // order of the text export's message).
    std::array<int, 5> counts{};
    // Record numbers that name no record: then nothing was written.
    std::vector<ExportProblem> problems;
    Replacements replaced;
    bool written() const { return problems.empty(); }
};

// The lines of the message when it is written: the text export's five count
// lines, then where bytes were written as U+FFFD, if anywhere.
QStringList messageLines(const Written &w);
// Where bytes were written as U+FFFD, a line each, and how many in all; empty
// when nowhere.
QStringList replacementLines(const Replacements &r);
// The same with another note after the count of the last line than the CSV
// files' "（results にも同じ文字列があります）".
QStringList replacementLines(const Replacements &r, const QString &note);
// The problems that kept anything from being written, and that nothing was.
QStringList problemLines(const Written &w);

// An export that failed: the I/O error of the file it failed on (code() and
// path(), the file as the user named it) and what became of the old file or
// files there. text() tells both.
class ExportFailed : public IoError {
public:
    enum class Left {
        Unchanged,   // the old ones are as they were
        NothingMade, // there were none, and none were made
        Replaced,    // the new ones are in place, but perhaps not on disk yet
    };
    ExportFailed(int code, QString path, Left left) : IoError(code, std::move(path)), left_(left) {}
    Left left() const { return left_; }
    // "ﾃﾞｨｽｸがいっぱいです: /home/u/csv/results.csv", then what became of
    // the old files.
    QStringList lines() const;
    QString text() const override { return lines().join(u'\n'); }

private:
    Left left_;
};

// MessageError when `path` is one of the data folder's own files (the text
// and record files, TARSA.TXT, the settings, the import stamp): an export
// never writes over the database.
void refuseDatabaseFile(const QString &dataFolder, const QString &path);
// The same for the folder of the CSV files: the data folder itself, the
// Review folder or a folder in it.
void refuseDatabaseFolder(const QString &dataFolder, const QString &folder);

} // namespace movrek::opendata
