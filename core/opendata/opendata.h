#pragma once
// The database for other programs: the four record files and a result list
// joined for reading, as UTF-8 CSV files (csv.h) or one SQLite database
// (sqlite.h). What both forms share is here: the tables and their columns, the
// texts of the result list, the check that every record number names a
// record, and what was written.
//
// Neither writes into the database: the record files are only read.

#include "store/datastore.h"
#include "store/recordfile.h"
#include "store/textfiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace movrek::opendata {

enum class Table { Affiliations, Fighters, Events, Matches, Results };
constexpr std::array<Table, 5> AllTables = {Table::Affiliations, Table::Fighters, Table::Events, Table::Matches,
                                            Table::Results};

// The table's name: "affiliations" … "results" (the CSV file is NAME.csv).
QString tableName(Table t);

// The columns of results.csv and of the view results.
enum class ResultColumn : int {
    Id, Date, EventId, EventShortName, EventName, Venue, WinnerId, Winner, LoserId, Loser, Draw, Kind, Timing,
    MatchTime, Technique, Remarks, Count
};

struct Column {
    const char *name;
    bool text = false;     // TEXT; otherwise INTEGER (Booleans as 0 / 1)
    bool hasRef = false;   // a record number of another table
    Table ref = Table::Affiliations;
};

// The columns of a table in order. Those of the four record tables are the
// columns of their text files, column 0 (the row number) being "id", the
// record number.
std::span<const Column> columns(Table t);

// The four record files as they are now (103 for one that is not open).
struct Source {
    RecordImage rk, sk, tk, mk;
    static Source of(DataStore &store);
    // The records of each table, in the order of the text export's message.
    std::array<int, 5> counts() const;
};

// A string field's bytes, and whether they fill its capacity (where the
// import may have cut a double-byte character in two).
struct StoredText {
    std::string_view bytes;
    bool full = false;
};
template <std::size_t N>
StoredText stored(const ShortString<N> &s)
{
    return {s.view(), s.len == N};
}

// Calls sink.number(v) and sink.text(column, StoredText) for the columns of a
// record's row, in the order of columns(): the record number first.
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TTarsaRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.text(column(RktColumn::Name), stored(r.Name));
}
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TBatlerRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.text(column(SktColumn::NipName), stored(r.NipName));
    s.text(column(SktColumn::IndexName), stored(r.IndexName));
    s.text(column(SktColumn::AlpName), stored(r.AlpName));
    s.number(r.TarsaNo);
    s.number(r.BirthYear);
    s.number(r.BirthMonth);
    s.number(r.BirthDay);
    s.number(r.Flag2);
    s.text(column(SktColumn::Biko), stored(r.Biko));
}
template <class Sink>
void visitRow(Sink &s, std::int64_t id, const TTaikaiRec &r)
{
    s.number(id);
    s.number(r.Flag);
    s.number(r.Year);
    s.number(r.Month);
    s.number(r.Day);
    s.text(column(TktColumn::Kaijo), stored(r.Kaijo));
    s.text(column(TktColumn::TaikaiName), stored(r.TaikaiName));
    s.text(column(TktColumn::ShortName), stored(r.ShortName));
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
    s.text(column(MktColumn::WinCD), stored(r.WinCD));
    s.number(r.Draw);
    s.number(r.FinMin);
    s.number(r.FinSec);
    s.number(r.FinRound);
    s.number(r.FinRoundMin);
    s.number(r.FinRoundSec);
    s.text(column(MktColumn::Biko), stored(r.Biko));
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

// Every record number that names no record: a match's event or fighters, a
// fighter's affiliation (the tables declare them as foreign keys).
std::vector<ExportProblem> danglingReferences(const Source &src, std::size_t limit = 20);

// What a string field's bytes become as UTF-8 text for other programs: a
// byte that is not Shift-JIS, and a NUL byte, as U+FFFD; a lead byte alone at
// the end too, unless the field is full (the first half of a character that
// its capacity cut, dropped as on screen). Returns how many.
std::size_t appendText(std::string &out, StoredText text);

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
// The problems that kept anything from being written, and that nothing was.
QStringList problemLines(const Written &w);

// MessageError when `path` is one of the data folder's own files (the text
// and record files, TARSA.TXT, the settings, the import stamp): an export
// never writes over the database.
void refuseDatabaseFile(const QString &dataFolder, const QString &path);

} // namespace movrek::opendata
