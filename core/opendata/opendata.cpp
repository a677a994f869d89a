/*
 * Describes the exported tables as constant column arrays and supplies the value texts, checks and
 * message lines that a writer such as writeSqlite() builds on. Source::of() takes images of the
 * four record files, and danglingReferences() must find nothing in them before rows are written,
 * because the result list joins on those numbers. During writing, unreadable characters are
 * tallied in Replacements, which the message functions later turn into lines. The two refuse
 * functions stand apart and throw when an export path would hit the database's own files. The
 * column arrays, visitRow() and the results view depend on one shared column order.
 */
#include "core/opendata/opendata.h"

#include "core/base/format.h"
#include "core/store/export.h"
#include "core/store/importstamp.h"
#include "core/wording/timeedit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <chrono>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

// These names go unquoted into the SQL of the SQLite export, so each must stay a plain identifier.
// Results names a view there, not a table.
QString tableName(Table t)
{
    switch (t) {
    case Table::Affiliations: return u"affiliations"_s;
    case Table::Fighters: return u"fighters"_s;
    case Table::Events: return u"events"_s;
    case Table::Matches: return u"matches"_s;
    case Table::Results: return u"results"_s;
    }
    return {};
}

QString formatVersion()
{
    return u"%1.%2"_s.arg(FormatMajor).arg(FormatMinor);
}

QString exportTime()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

namespace {

constexpr Column integer(const char *name, const char *what)
{
    return {name, Type::Integer, what};
}
constexpr Column boolean(const char *name, const char *what)
{
    return {name, Type::Boolean, what};
}
constexpr Column text(const char *name, const char *what)
{
    return {name, Type::Text, what};
}
// The false is the optional mark and the true is hasRef. In SQLite such a column becomes NOT NULL
// with a REFERENCES clause, and in the four record tables it also gets an index.
constexpr Column ref(const char *name, Table t, const char *what)
{
    return {name, Type::Integer, what, false, true, t};
}
// The true marks the column optional, which leaves out NOT NULL in the created table so that an
// empty derived value can be bound as NULL.
constexpr Column derived(const char *name, Type type, const char *what)
{
    return {name, type, what, true};
}

constexpr const char *kFlag = "Record mark carried from the text file and back, 1 or 0; nothing else reads it";

// Rows are inserted by position, so the order here must be the order in which visitRow() hands
// over the fields of the record.
constexpr Column kAffiliations[] = {
    integer("id", "Record number: the line of RKT.TXT, counted from 0"),
    boolean("flag", kFlag),
    text("name", "The affiliation's name"),
};
// This compares only the number of columns with the text file's. Two entries swapped by mistake
// would still compile and put values under the wrong names.
static_assert(static_cast<int>(std::size(kAffiliations)) == column(RktColumn::Count));

constexpr Column kFighters[] = {
    integer("id", "Record number: the line of SKT.TXT, counted from 0"),
    boolean("flag", kFlag),
    text("name", "Full name (氏名), as the program shows it"),
    text("index_name", "Index name (索引名), by which the fighter search sorts"),
    text("latin_name", "Name in Latin letters (英字名)"),
    ref("affiliation_id", Table::Affiliations, "The fighter's affiliation: an id of affiliations"),
    integer("birth_year", "Year of birth; 0 when not known"),
    integer("birth_month", "Month of birth, 1 to 12; 0 when not known"),
    integer("birth_day", "Day of birth; 0 when not known"),
    boolean("flag2", "Second record mark carried from the text file and back, 1 or 0; nothing else reads it"),
    text("remarks", "Remarks (備考)"),
};
static_assert(static_cast<int>(std::size(kFighters)) == column(SktColumn::Count));

// Kept apart from kFighters so that the count check above covers the text file's columns alone.
// visitRow() hands this value over last.
constexpr Column kFightersDerived[] = {
    derived("birth_date", Type::Date,
            "Date of birth, YYYY-MM-DD, from birth_year, birth_month and birth_day"
            "; empty unless all three are known (not 0) and make a day the calendar has"),
};

constexpr Column kEvents[] = {
    integer("id", "Record number: the line of TKT.TXT, counted from 0"),
    boolean("flag", kFlag),
    integer("year", "Year the event was held; 0 when not known"),
    integer("month", "Month, 1 to 12; 0 when not known"),
    integer("day", "Day of the month; 0 when not known"),
    text("venue", "Venue (会場)"),
    text("name", "The event's full name"),
    text("short_name", "The event's short name, which the program's lists show"),
};
static_assert(static_cast<int>(std::size(kEvents)) == column(TktColumn::Count));

constexpr Column kEventsDerived[] = {
    derived("date", Type::Date,
            "The day of the event, YYYY-MM-DD, from year, month and day"
            "; empty unless all three are known (not 0) and make a day the calendar has"),
};

constexpr Column kMatches[] = {
    integer("id", "Record number: the line of MKT.TXT, counted from 0"),
    boolean("flag", kFlag),
    ref("event_id", Table::Events, "The event the match was fought at: an id of events"),
    integer("match_no", "Number of the match within its event"),
    ref("fighter_a_id", Table::Fighters, "The winner, or the first fighter of a draw: an id of fighters"),
    ref("fighter_b_id", Table::Fighters, "The loser, or the second fighter of a draw: an id of fighters"),
    integer("round_system", "0: one fall of match_minutes minutes; any other value: rounds of round_minutes minutes"),
    integer("kind", "0 ordinary match, 1 ranking match (ランキング戦), 2 tournament match (トーナメント)"),
    integer("match_minutes", "Length of the fall in minutes; 0 for a rounds match"),
    integer("round_minutes", "Minutes per round; 0 for a one-fall match"),
    integer("rounds", "Number of rounds; 0 for a one-fall match"),
    text("technique", "The deciding technique (決め技)"),
    boolean("draw", "1 when the match was drawn, 0 when fighter_a won"),
    integer("fin_minute", "Minutes into the fall when it ended; 0 for a rounds match (0:00, no end time recorded)"),
    integer("fin_second", "Seconds part of that time; 0 for a rounds match"),
    integer("fin_round", "Round in which the match ended, from 1; 0 for a one-fall match, or when not recorded"),
    integer("fin_round_minute", "Minutes into that round; 0 for a one-fall match"),
    integer("fin_round_second", "Seconds part of that time; 0 for a one-fall match"),
    text("remarks", "Remarks; for a tournament match the stage, which the match detail shows after トーナメント"),
};
static_assert(static_cast<int>(std::size(kMatches)) == column(MktColumn::Count));

// The order follows ResultColumn: resultsViewSql() fills its expressions by that enum and takes
// the names from here by index. The date is plain text rather than derived because a missing one
// is an empty string here, not NULL.
constexpr Column kResults[] = {
    ref("id", Table::Matches, "The match: an id of matches; one row per match, in file order"),
    text("date", "The event's day in ISO 8601: YYYY-MM-DD; YYYY-MM when the day is 0, YYYY when month and day are 0"
                 "; empty when the fields make no date"),
    ref("event_id", Table::Events, "The event: an id of events"),
    text("event_short_name", "The event's short name"),
    text("event_name", "The event's full name"),
    text("venue", "The event's venue"),
    ref("winner_id", Table::Fighters, "The winner, or the first fighter of a draw: an id of fighters"),
    text("winner", "The winner's full name"),
    ref("loser_id", Table::Fighters, "The loser, or the second fighter of a draw: an id of fighters"),
    text("loser", "The loser's full name"),
    boolean("draw", "1 when the match was drawn"),
    text("kind", "ordinary, ranking or tournament; empty for any other kind number"),
    text("timing", "one_fall or rounds"),
    text("match_time", "The end time as the program's grids show it: 05:03 for a fall, 2R 3:5 for 3:05 into round 2"
                       "; a text, not a clock time (compute with duration_seconds)"),
    text("technique", "The deciding technique"),
    text("remarks", "The match's remarks"),
    derived("duration_seconds", Type::Integer,
            "Seconds from the start of the match to its end: a fall's fin_minute × 60 + fin_second; for rounds "
            "(fin_round - 1) × round_minutes × 60 + fin_round_minute × 60 + fin_round_second"
            "; empty when no end is recorded (0:00, or round 0)"),
    derived("round", Type::Integer, "The round a rounds match ended in; empty for a fall, or when no end is recorded"),
};
static_assert(std::size(kResults) == static_cast<std::size_t>(ResultColumn::Count));

// The columns of a record table: its text file's, then the derived ones.
template <std::size_t N, std::size_t D>
constexpr std::array<Column, N + D> joined(const Column (&raw)[N], const Column (&more)[D])
{
    std::array<Column, N + D> all{};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = raw[i];
    // The raw columns keep their indexes and the derived ones follow. With the 11 columns of
    // kFighters, birth_date lands at index 11, so text file column numbers remain valid in the
    // joined array.
    for (std::size_t i = 0; i < D; ++i)
        all[N + i] = more[i];
    return all;
}
constexpr auto kFightersAll = joined(kFighters, kFightersDerived);
constexpr auto kEventsAll = joined(kEvents, kEventsDerived);

} // namespace

// The spans point into constants that live as long as the program, so callers may keep them.
std::span<const Column> columns(Table t)
{
    switch (t) {
    case Table::Affiliations: return kAffiliations;
    case Table::Fighters: return kFightersAll;
    case Table::Events: return kEventsAll;
    case Table::Matches: return kMatches;
    case Table::Results: return kResults;
    }
    return {};
}

Source Source::of(DataStore &store)
{
    // All four members have the same type, so the compiler would not notice a wrong order here; it
    // must be rk, sk, tk, mk.
    return {store.RK().snapshot(), store.SK().snapshot(), store.TK().snapshot(), store.MK().snapshot()};
}

std::array<int, 5> Source::counts() const
{
    const auto n = [](const RecordImage &r) { return static_cast<int>(r.count()); };
    // The match count stands twice because the results hold one row per match. That is true only
    // when every event and fighter number names a record, since the view's inner joins would drop
    // a match otherwise.
    return {n(rk), n(sk), n(tk), n(mk), n(mk)};
}

namespace {

// Whether year, month and day are a day of the calendar (years 1 to 9999).
bool isDay(unsigned y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    // The lower bound is tested explicitly because chrono accepts a year 0. ok() then settles the
    // length of the month: 2024-02-29 passes and 2023-02-29 does not.
    return y >= 1 && y <= 9999 && (year{static_cast<int>(y)} / month{m} / day{d}).ok();
}

void appendYmd(std::string &out, unsigned y, unsigned m, unsigned d)
{
    fmt::appendZeroPad(out, y, 4);
    out.push_back('-');
    fmt::appendZeroPad(out, m, 2);
    out.push_back('-');
    fmt::appendZeroPad(out, d, 2);
}

} // namespace

// Leaves the string untouched when there is no such day. visitRow() passes a fresh string, so no
// day reaches the sink as an empty text.
void appendIsoDay(std::string &out, unsigned y, unsigned m, unsigned d)
{
    if (isDay(y, m, d))
        appendYmd(out, y, m, d);
}

// The tests run from the least known date to the full one, and resultsViewSql() repeats them in
// SQL, so both must change together. Year 2021 with month 0 and day 5 passes the first two tests,
// fails the month range and gives nothing, although the year is known.
void appendIsoDate(std::string &out, const TTaikaiRec &e)
{
    if (e.Year < 1 || e.Year > 9999)
        return;
    if (e.Month == 0 && e.Day == 0) {
        fmt::appendZeroPad(out, e.Year, 4);
        return;
    }
    if (e.Month < 1 || e.Month > 12)
        return;
    if (e.Day == 0) {
        fmt::appendZeroPad(out, e.Year, 4);
        out.push_back('-');
        fmt::appendZeroPad(out, e.Month, 2);
        return;
    }
    appendIsoDay(out, e.Year, e.Month, e.Day);
}

// resultsViewSql() counts up from 0 until it meets an empty name, so the named kinds must stay
// without gaps. The names go into SQL literals without escaping and must hold no quote.
std::string_view kindName(std::uint8_t matchKind)
{
    switch (matchKind) {
    case 0: return "ordinary";
    case 1: return "ranking";
    case 2: return "tournament";
    default: return {};
    }
}

std::string_view timingName(std::uint8_t roundSys)
{
    return roundSys == 0 ? "one_fall" : "rounds";
}

std::optional<Finish> finishOf(const TMatchRec &m)
{
    const std::int32_t seconds = elapsedSeconds(m);
    // Round 0 needs its own test, since a positive time does not rule it out. By the view's
    // formula, round 0 at 6:00 with 5-minute rounds would come to -300 + 360 = 60 seconds.
    if (seconds <= 0 || (m.RoundSys != 0 && m.FinRound == 0))
        return std::nullopt;
    return Finish{seconds, m.RoundSys == 0 ? 0 : m.FinRound};
}

namespace {

struct ReferenceScan {
    std::vector<ExportProblem> &out;
    std::size_t limit;
    void check(TextFile file, std::int64_t record, int column, unsigned value, TextFile target, std::int64_t count)
    {
        // Record numbers run from 0 to count - 1, so in an empty target file every number dangles.
        // The size test keeps the list within the limit even when one match has several bad
        // numbers.
        if (value < count || out.size() >= limit)
            return;
        out.push_back({file, record, column,
                       u"%1 は %2 にありません（%2 は %3 件）"_s.arg(value).arg(recordFileName(target)).arg(count)});
    }
};

} // namespace

// An empty result is what allows an export to go on. The numbers are read straight from the
// images, without loading whole records.
std::vector<ExportProblem> danglingReferences(const Source &src, std::size_t limit)
{
    std::vector<ExportProblem> out;
    ReferenceScan scan{out, limit};
    // Fighters are checked before matches, so bad affiliations can use up the whole limit and
    // leave bad matches unlisted until those are corrected.
    for (std::int64_t n = 0; n < src.sk.count(); ++n)
        scan.check(TextFile::SKT, n, column(SktColumn::TarsaNo), src.sk.u16(n, TBatlerRec::At::TarsaNo), TextFile::RKT,
                   src.rk.count());
    for (std::int64_t n = 0; n < src.mk.count() && out.size() < limit; ++n) {
        scan.check(TextFile::MKT, n, column(MktColumn::TaikaiNo), src.mk.u16(n, TMatchRec::At::TaikaiNo), TextFile::TKT,
                   src.tk.count());
        scan.check(TextFile::MKT, n, column(MktColumn::BatlerA), src.mk.u16(n, TMatchRec::At::BatlerA), TextFile::SKT,
                   src.sk.count());
        scan.check(TextFile::MKT, n, column(MktColumn::BatlerB), src.mk.u16(n, TMatchRec::At::BatlerB), TextFile::SKT,
                   src.sk.count());
    }
    return out;
}

void Replacements::add(TextFile file, std::int64_t record, int column, std::size_t count)
{
    // Callers report every text field they write, including those with nothing replaced, so a zero
    // must not count as a field.
    if (count == 0)
        return;
    // The totals go on growing after the list is full, which lets the message tell how many fields
    // it leaves out.
    ++fields_;
    chars_ += count;
    if (listed_.size() < Listed)
        listed_.push_back({file, record, column, u"読めない文字 %1 個を U+FFFD（\uFFFD）で書きました"_s.arg(count)});
}

// Parts must be appended in record order, since only the first ones fit in the list. Joining 150
// listed fields with 100 more keeps 200 listed and gives a field count of 250.
void Replacements::append(const Replacements &later)
{
    for (const ExportProblem &p : later.listed_)
        if (listed_.size() < Listed)
            listed_.push_back(p);
    fields_ += later.fields_;
    chars_ += later.chars_;
}

QStringList replacementLines(const Replacements &r)
{
    return replacementLines(r, u"（results にも同じ文字列があります）"_s);
}

QStringList replacementLines(const Replacements &r, const QString &note)
{
    QStringList lines;
    if (r.empty())
        return lines;
    for (const ExportProblem &p : r.fields())
        lines << describe(p);
    // The list is never longer than the count, so the unsigned difference cannot wrap. With 250
    // fields and 200 listed, the line speaks of 50 more.
    if (r.fieldCount() > r.fields().size())
        lines << u"ほかに %1 項目"_s.arg(r.fieldCount() - r.fields().size());
    // Chained arg() calls each fill the lowest marker left. The caller's note goes in last, so a
    // percent sign and digit inside it are not taken for a marker.
    lines << u"Shift-JIS として読めない文字が %1 項目に %2 個あり、U+FFFD（\uFFFD）で書きました%3。"
             u"テキストファイルのその行を直して取り込み直してください。"_s.arg(r.fieldCount())
                 .arg(r.characters())
                 .arg(note);
    return lines;
}

QStringList messageLines(const Written &w)
{
    QStringList lines = exportMessageLines(w.counts);
    if (const QStringList more = replacementLines(w.replaced); !more.isEmpty())
        lines << QString() << more;
    return lines;
}

// Meant for a result whose written() is false: the closing line says that nothing was exported
// even if the list of problems is empty.
QStringList problemLines(const Written &w)
{
    QStringList lines;
    for (const ExportProblem &p : w.problems)
        lines << describe(p);
    lines
        << u"ないレコードを指す番号があるため、何も書き出していません。テキストファイルを直して取り込み直してください。"_s;
    return lines;
}

QStringList ExportFailed::lines() const
{
    // The base class must be named here. text() is overridden to call lines(), so an unqualified
    // call would recurse without end.
    QString first = IoError::text();
    if (!path().isEmpty())
        first += u": "_s + path();
    switch (left_) {
    case Left::Unchanged: return {first, u"書き出しをやめました。前のファイルはそのままです"_s};
    case Left::NothingMade: return {first, u"書き出しをやめました。何も作っていません"_s};
    case Left::Replaced:
        return {first, u"新しいファイルに置き換えましたが、ディスクに書き込めたかを確かめられませんでした"_s};
    }
    return {first};
}

namespace {

[[noreturn]] void refuse(const QString &path, const char16_t *what)
{
    // Both markers are filled by one arg() call, so a "%2" that is part of the path stays as it
    // is.
    throw MessageError(u"%1 はデータベースの%2です。書き出し先には別の名前を指定してください"_s.arg(path, what));
}

// The review notes: the Review folder and anything in it, at any depth.
bool inReview(const QString &data, const QString &folder)
{
    // Both paths must be canonical already, because this compares text only. The first component
    // decides: "Review/2021" matches, "csv/Review" does not.
    const QString inside = QDir(data).relativeFilePath(folder);
    return inside != u"."_s && inside != u".."_s && !inside.startsWith(u"../"_s)
           && inside.section(u'/', 0, 0).compare(u"Review"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

void refuseDatabaseFile(const QString &dataFolder, const QString &path)
{
    const QFileInfo target(path);
    // The folder is resolved rather than the file, since the file may not exist yet. Resolving
    // links makes a linked way into the data folder compare equal to the folder itself.
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString data = QFileInfo(dataFolder).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist, and then there is nothing to
    // compare.
    if (folder.isEmpty() || data.isEmpty())
        return;
    // This must come before the test for the data folder itself, which would let subfolders
    // through. In the Review folder any file name is refused.
    if (inReview(data, folder))
        refuse(path, u"ファイル");
    if (folder != data)
        return;
    QStringList own{u"TARSA.TXT"_s, importStampName(), u"movrek.INI"_s};
    for (const TextFile f : AllTextFiles)
        own << textFileName(f) << recordFileName(f);
    // Case is ignored, so "tarsa.txt" is refused even where the file system would treat it as a
    // different file.
    for (const QString &name : own)
        if (target.fileName().compare(name, Qt::CaseInsensitive) == 0)
            refuse(path, u"ファイル");
}

void refuseDatabaseFolder(const QString &dataFolder, const QString &folder)
{
    const QString data = QFileInfo(dataFolder).canonicalFilePath();
    // Cleaning removes a trailing slash. Without that, "csv/" would have an empty fileName(), and
    // the path put together below would lose its last part.
    const QFileInfo target(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    // One still to be made is where its parent is.
    QString real = target.canonicalFilePath();
    if (real.isEmpty()) {
        const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
        if (parent.isEmpty())
            return;
        // A Review folder not made yet is caught this way: with the data folder at /db, the path
        // /db/Review resolves through its parent and is refused.
        real = parent + u'/' + target.fileName();
    }
    if (!data.isEmpty() && (real == data || inReview(data, real)))
        refuse(folder, u"フォルダ");
}

} // namespace movrek::opendata
