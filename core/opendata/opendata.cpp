/*
 * Supplies what an export needs around its rows: column lists, texts for the joined result list, a
 * check of record numbers, a tally of unreadable characters and the message lines. The CSV writer
 * runs the reference check on a Source first and stops if it reports anything. Otherwise it
 * formats rows, adds each string field's replacement count to a Replacements, and leaves counts
 * and tally in a Written for the message functions.
 */
#include "opendata/opendata.h"

#include "store/codec.h"
#include "store/format.h"
#include "store/importstamp.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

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

namespace {

// Here and in text() hasRef is false and the last member only a filler, so test hasRef before
// using ref.
constexpr Column number(const char *name) { return {name, false, false, Table::Affiliations}; }
constexpr Column text(const char *name) { return {name, true, false, Table::Affiliations}; }
constexpr Column ref(const char *name, Table t) { return {name, false, true, t}; }

constexpr Column kAffiliations[] = {number("id"), number("flag"), text("name")};
// The assertions compare counts only. Two swapped names would still compile and put headings over
// the wrong values, since rows are filled by position.
static_assert(static_cast<int>(std::size(kAffiliations)) == column(RktColumn::Count));

constexpr Column kFighters[] = {
    number("id"), number("flag"), text("name"), text("index_name"), text("latin_name"),
    ref("affiliation_id", Table::Affiliations), number("birth_year"), number("birth_month"), number("birth_day"),
    number("flag2"), text("remarks"),
};
static_assert(static_cast<int>(std::size(kFighters)) == column(SktColumn::Count));

constexpr Column kEvents[] = {
    number("id"), number("flag"), number("year"), number("month"), number("day"),
    text("venue"), text("name"), text("short_name"),
};
static_assert(static_cast<int>(std::size(kEvents)) == column(TktColumn::Count));

constexpr Column kMatches[] = {
    number("id"), number("flag"), ref("event_id", Table::Events), number("match_no"),
    ref("fighter_a_id", Table::Fighters), ref("fighter_b_id", Table::Fighters), number("round_system"),
    number("kind"), number("match_minutes"), number("round_minutes"), number("rounds"), text("technique"),
    number("draw"), number("fin_minute"), number("fin_second"), number("fin_round"), number("fin_round_minute"),
    number("fin_round_second"), text("remarks"),
};
static_assert(static_cast<int>(std::size(kMatches)) == column(MktColumn::Count));

// The ids here are plain numbers without a ref. The winner columns carry BatlerA and the loser
// columns BatlerB even when draw is 1.
constexpr Column kResults[] = {
    number("id"), text("date"), number("event_id"), text("event_short_name"), text("event_name"), text("venue"),
    number("winner_id"), text("winner"), number("loser_id"), text("loser"), number("draw"), text("kind"),
    text("timing"), text("match_time"), text("technique"), text("remarks"),
};
static_assert(std::size(kResults) == static_cast<std::size_t>(ResultColumn::Count));

} // namespace

std::span<const Column> columns(Table t)
{
    switch (t) {
    case Table::Affiliations: return kAffiliations;
    case Table::Fighters: return kFighters;
    case Table::Events: return kEvents;
    case Table::Matches: return kMatches;
    case Table::Results: return kResults;
    }
    return {};
}

Source Source::of(DataStore &store)
{
    // All four images have the same type, so the compiler would not notice a swap; the order must
    // follow the members rk, sk, tk, mk.
    return {store.RK().snapshot(), store.SK().snapshot(), store.TK().snapshot(), store.MK().snapshot()};
}

std::array<int, 5> Source::counts() const
{
    const auto n = [](const RecordImage &r) { return static_cast<int>(r.count()); };
    return {n(rk), n(sk), n(tk), n(mk), n(mk)};
}

void appendIsoDate(std::string &out, const TTaikaiRec &e)
{
    using namespace std::chrono;
    // The tests come before anything is appended, so a refused date leaves out untouched: 2021, 2,
    // 29 adds nothing, and neither does month 0 with day 5.
    if (e.Year < 1 || e.Year > 9999)
        return;
    if (e.Month == 0 && e.Day == 0) {
        fmt::appendZeroPad(out, e.Year, 4);
        return;
    }
    if (e.Month < 1 || e.Month > 12)
        return;
    const year_month ym{year{e.Year}, month{e.Month}};
    if (e.Day != 0 && !(ym / day{e.Day}).ok())
        return;
    fmt::appendZeroPad(out, e.Year, 4);
    out.push_back('-');
    fmt::appendZeroPad(out, e.Month, 2);
    if (e.Day == 0)
        return;
    out.push_back('-');
    fmt::appendZeroPad(out, e.Day, 2);
}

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

namespace {

struct ReferenceScan {
    std::vector<ExportProblem> &out;
    std::size_t limit;
    void check(TextFile file, std::int64_t record, int column, unsigned value, TextFile target, std::int64_t count)
    {
        // Record numbers count from 0: with 3 records, 0 to 2 pass and 3 is reported; with an
        // empty target file every number is. As long as limit is at least 1, an empty list means
        // that nothing dangles.
        if (value < count || out.size() >= limit)
            return;
        out.push_back({file, record, column,
                       u"%1 は %2 にありません（%2 は %3 件）"_s.arg(value).arg(recordFileName(target)).arg(count)});
    }
};

} // namespace

// writeCsv relies on an empty result: its result rows look up events and names by these numbers
// without a range check.
std::vector<ExportProblem> danglingReferences(const Source &src, std::size_t limit)
{
    std::vector<ExportProblem> out;
    ReferenceScan scan{out, limit};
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

std::size_t appendText(std::string &out, StoredText text)
{
    return codec::appendUtf8Text(out, text.bytes, text.full);
}

void Replacements::add(TextFile file, std::int64_t record, int column, std::size_t count)
{
    if (count == 0)
        return;
    // The totals grow for every field with a replacement, the list only up to Listed: 250 such
    // fields give 200 entries and a fieldCount of 250.
    ++fields_;
    chars_ += count;
    if (listed_.size() < Listed)
        listed_.push_back({file, record, column, u"読めない文字 %1 個を U+FFFD（\uFFFD）で書きました"_s.arg(count)});
}

void Replacements::append(const Replacements &later)
{
    // writeRows calls this in row order and each part lists its own earliest fields, so the merged
    // list holds the earliest overall. With 150 listed here and 100 in later, 50 are copied while
    // all 100 are counted.
    for (const ExportProblem &p : later.listed_)
        if (listed_.size() < Listed)
            listed_.push_back(p);
    fields_ += later.fields_;
    chars_ += later.chars_;
}

QStringList replacementLines(const Replacements &r)
{
    QStringList lines;
    if (r.empty())
        return lines;
    for (const ExportProblem &p : r.fields())
        lines << describe(p);
    if (r.fieldCount() > r.fields().size())
        lines << u"ほかに %1 項目"_s.arg(r.fieldCount() - r.fields().size());
    lines << u"Shift-JIS として読めない文字が %1 項目に %2 個あり、U+FFFD（\uFFFD）で書きました"
             u"（results にも同じ文字列があります）。テキストファイルのその行を直して取り込み直してください。"_s
                 .arg(r.fieldCount())
                 .arg(r.characters());
    return lines;
}

QStringList messageLines(const Written &w)
{
    QStringList lines = exportMessageLines(w.counts);
    if (const QStringList more = replacementLines(w.replaced); !more.isEmpty())
        lines << QString() << more;
    return lines;
}

QStringList problemLines(const Written &w)
{
    QStringList lines;
    for (const ExportProblem &p : w.problems)
        lines << describe(p);
    // This line is added even when problems is empty, so call the function only when written() is
    // false.
    lines << u"ないレコードを指す番号があるため、何も書き出していません。テキストファイルを直して取り込み直してください。"_s;
    return lines;
}

void refuseDatabaseFile(const QString &dataFolder, const QString &path)
{
    const QFileInfo target(path);
    // Canonical paths make the same folder compare equal when it is reached through a link or a
    // relative path. The target file may not exist yet, so its folder is resolved instead; a
    // missing folder gives an empty string and nothing is refused.
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString data = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty() || data.isEmpty())
        return;
    const auto refuse = [&] {
        throw MessageError(u"%1 はデータベースのファイルです。書き出し先には別の名前を指定してください"_s.arg(path));
    };
    // The review notes: anything in the Review folder, at any depth.
    const QString inside = QDir(data).relativeFilePath(folder);
    // For data folder /d and target /d/Review/2021/x.csv, inside is Review/2021 and its first part
    // matches. For /d/out/x.csv it is out, which passes.
    if (inside != u"."_s && !inside.startsWith(u".."_s)
        && inside.section(u'/', 0, 0).compare(u"Review"_s, Qt::CaseInsensitive) == 0)
        refuse();
    if (folder != data)
        return;
    QStringList own{u"TARSA.TXT"_s, importStampName(), u"movrek.INI"_s};
    for (const TextFile f : AllTextFiles)
        own << textFileName(f) << recordFileName(f);
    // Case is ignored whatever the file system does, so movrek.ini is refused as well as
    // movrek.INI.
    for (const QString &name : own)
        if (target.fileName().compare(name, Qt::CaseInsensitive) == 0)
            refuse();
}

} // namespace movrek::opendata
