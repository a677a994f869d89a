/*
 * Checks field values and puts typed ones into a record, always in the form of a text file's
 * column. Typed text goes through typedBytes, which turns it into Shift-JIS, and then checkColumn,
 * which judges the bytes by the rule its file's table holds for that column. setTyped passes the
 * accepted bytes through a formatted line and the import's own parser, and checkAll formats a
 * whole record and judges each column the import would read. The tables are constant and nothing
 * is kept between calls. An empty optional means no fault was found; otherwise it holds the
 * Japanese message.
 */
#include "core/store/entryfields.h"

#include "core/base/codec.h"
#include "core/base/columns.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// What a column holds, for its check.
struct Rule {
    enum Kind { Row, Mark, Text, Number } kind = Row;
    std::int64_t most = 0; // Text: the capacity in bytes; Number: the highest value
};

// Row and Mark leave most at 0, and checkColumn does not look at it for them.
constexpr Rule row{Rule::Row};
constexpr Rule mark{Rule::Mark};
constexpr Rule textOf(std::size_t capacity)
{
    return {Rule::Text, static_cast<std::int64_t>(capacity)};
}
constexpr Rule number(std::int64_t most)
{
    return {Rule::Number, most};
}
// The lower limit is 0 for all of these, set in checkColumn, so month 0 and day 0 pass. Each
// column is judged alone: day 31 passes whatever the month column holds.
constexpr Rule u8 = number(0xFF), u16 = number(0xFFFF), month = number(12), day = number(31), second = number(59);

// The capacity is taken from the record's field type, so the limit follows when a field is
// resized.
template <class S>
constexpr std::size_t cap = S::Capacity;

// The rules in the order of each file's column enum.
constexpr std::array<Rule, column(RktColumn::Count)> kRkt = {row, mark, textOf(cap<decltype(TTarsaRec::Name)>)};
// The position in the list is the column number, so entries must stay in step with the enum. Too
// many do not compile, but too few do: the rest become default Rules, which are Row and accept any
// integer.
constexpr std::array<Rule, column(SktColumn::Count)> kSkt = {row,
                                                             mark,
                                                             textOf(cap<decltype(TBatlerRec::NipName)>),
                                                             textOf(cap<decltype(TBatlerRec::IndexName)>),
                                                             textOf(cap<decltype(TBatlerRec::AlpName)>),
                                                             u16,
                                                             u16,
                                                             month,
                                                             day,
                                                             mark,
                                                             textOf(cap<decltype(TBatlerRec::Biko)>)};
constexpr std::array<Rule, column(TktColumn::Count)> kTkt = {row,
                                                             mark,
                                                             u16,
                                                             month,
                                                             day,
                                                             textOf(cap<decltype(TTaikaiRec::Kaijo)>),
                                                             textOf(cap<decltype(TTaikaiRec::TaikaiName)>),
                                                             textOf(cap<decltype(TTaikaiRec::ShortName)>)};
constexpr std::array<Rule, column(MktColumn::Count)> kMkt = {row,
                                                             mark,
                                                             u16,
                                                             u8,
                                                             u16,
                                                             u16,
                                                             u8,
                                                             number(2),
                                                             u8,
                                                             u8,
                                                             u8,
                                                             textOf(cap<decltype(TMatchRec::WinCD)>),
                                                             mark,
                                                             u8,
                                                             second,
                                                             u8,
                                                             u8,
                                                             second,
                                                             textOf(cap<decltype(TMatchRec::Biko)>)};

std::optional<Rule> ruleOf(TextFile f, int c)
{
    auto at = [c](const auto &rules) -> std::optional<Rule> {
        // The sign is tested before the cast, as a negative column would otherwise become a huge
        // index.
        if (c < 0 || static_cast<std::size_t>(c) >= rules.size())
            return std::nullopt;
        return rules[static_cast<std::size_t>(c)];
    };
    switch (f) {
    case TextFile::RKT: return at(kRkt);
    case TextFile::SKT: return at(kSkt);
    case TextFile::TKT: return at(kTkt);
    case TextFile::MKT: return at(kMkt);
    }
    return std::nullopt;
}

// A number as it may be typed: full-width digits and signs are the ASCII ones.
QString asciiDigits(QStringView typed)
{
    QString s = typed.trimmed().toString();
    for (QChar &ch : s) {
        const char16_t u = ch.unicode();
        // The full-width digits lie in a row from U+FF10, so U+FF15 gives '0' + 5, the ASCII 5.
        // Other characters stay as they are and are left for checkColumn to refuse.
        if (u >= 0xFF10 && u <= 0xFF19)
            ch = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0D || u == 0x2212)
            ch = u'-';
        else if (u == 0xFF0B)
            ch = u'+';
    }
    return s;
}

// The typed value as the Shift-JIS bytes of its column, or what is wrong.
std::optional<QString> typedBytes(TextFile f, int c, QStringView typed, std::string &out)
{
    const std::optional<Rule> rule = ruleOf(f, c);
    // Only values that are not text are trimmed and made ASCII. In a text column full-width digits
    // and outer spaces are part of the value, and their bytes count towards the capacity.
    const QString value = rule && rule->kind != Rule::Text ? asciiDigits(typed) : typed.toString();
    codec::Unmappable bad;
    std::optional<std::string> bytes = codec::fromDisplay(value, &bad);
    if (!bytes)
        return u"%1は Shift-JIS（コードページ 932）にない文字です。別の文字にしてください"_s.arg(
            codec::describe(bad.codePoint));
    out = *std::move(bytes);
    return std::nullopt;
}

template <class R>
std::optional<QString> checkTyped(int c, QStringView typed)
{
    constexpr TextFile f = TextFileOf<R>::value;
    std::string bytes;
    // A character that has no Shift-JIS form is reported first, as there are then no bytes for
    // checkColumn to judge.
    if (auto bad = typedBytes(f, c, typed, bytes))
        return columnName(f, c) + u"の"_s + *bad;
    if (auto bad = checkColumn(f, c, bytes))
        return columnName(f, c) + u"は"_s + *bad;
    return std::nullopt;
}

// The record with one column replaced, read back as the import reads a line:
// every field keeps its value but that one, and a match's other timing
// system is stored as zeros.
template <class R>
std::optional<QString> setTyped(R &r, int c, QStringView typed)
{
    constexpr TextFile f = TextFileOf<R>::value;
    if (auto bad = checkTyped<R>(c, typed))
        return bad;
    std::string bytes;
    // The result can be ignored: checkTyped has just made the same conversion without a fault, and
    // it is repeated here only to get the bytes.
    typedBytes(f, c, typed, bytes);
    text::LineBuilder line;
    formatLine(line, 0, r);
    text::Columns cols;
    cols.split(line.view());
    // The columns are copied into strings of their own because cols is split again below, from the
    // second line.
    std::vector<std::string> values;
    for (std::size_t i = 0; i < cols.size(); ++i)
        values.emplace_back(cols[i]);
    values[static_cast<std::size_t>(c)] = bytes;
    text::LineBuilder again;
    for (std::size_t i = 0; i < values.size(); ++i)
        again.text(values[i], i == 0);
    cols.split(again.view());
    // The parser works on a copy, so a fault part of the way through a line leaves the caller's
    // record untouched.
    R changed = r;
    if (auto fault = parseLine(cols, changed))
        return describe(f, *fault);
    r = changed;
    return std::nullopt;
}

template <class R>
std::vector<FieldProblem> checkAll(const R &r)
{
    constexpr TextFile f = TextFileOf<R>::value;
    text::LineBuilder line;
    formatLine(line, 0, r);
    text::Columns cols;
    cols.split(line.view());
    std::vector<FieldProblem> out;
    // Starts at 1 because column 0 is the row number, which formatLine was given as 0 and is no
    // field of the record.
    for (std::size_t i = 1; i < cols.size(); ++i) {
        const int c = static_cast<int>(i);
        // Columns of a match's other timing system are passed over, so whatever they hold is not
        // reported.
        if (!columnRead(f, c, cols))
            continue;
        if (auto bad = checkColumn(f, c, cols[i]))
            out.push_back({c, u"列%1（%2）は"_s.arg(c).arg(columnName(f, c)) + *bad});
    }
    return out;
}

} // namespace

// Reports the first fault only. The messages leave out the field's name, which the callers put in
// front with a particle.
std::optional<QString> checkColumn(TextFile f, int c, std::string_view b)
{
    const std::optional<Rule> rule = ruleOf(f, c);
    if (!rule)
        return std::nullopt;
    switch (rule->kind) {
    case Rule::Row:
        if (!text::toInteger(b))
            return u"整数で書いてください（「%1」）"_s.arg(codec::toDisplay(b));
        return std::nullopt;
    case Rule::Mark:
        // Compared as bytes, not as a number: 01 and +1 are refused, while an empty column passes.
        if (b.empty() || b == "0" || b == "1")
            return std::nullopt;
        return u" 0 か 1 です（「%1」）"_s.arg(codec::toDisplay(b));
    case Rule::Number: {
        const std::optional<std::int32_t> v = text::toInteger(b);
        if (!v)
            return b.empty() ? u"空です。整数で書いてください"_s
                             : u"整数で書いてください（「%1」）"_s.arg(codec::toDisplay(b));
        // The value is compared before it is narrowed to its field. In a one-byte column 256 is
        // refused with the range 0 to 255 instead of wrapping to 0, and -1 is refused instead of
        // becoming 255.
        if (*v < 0 || *v > rule->most)
            return u" 0～%1 です（%2）"_s.arg(rule->most).arg(*v);
        return std::nullopt;
    }
    case Rule::Text: {
        for (std::size_t i = 0; i < b.size(); ++i) {
            const char ch = b[i];
            // Looking at single bytes is enough, since the second byte of a Shift-JIS character is
            // 0x40 or higher and cannot be mistaken for one of these.
            if (ch == '\r' || ch == '\n' || ch == 0x1A || ch == 0)
                return u"改行（CR・LF）・^Z・NUL を持てません（%1 バイト目）"_s.arg(i + 1);
        }
        if (!codec::wholeSjis(b))
            return u"Shift-JIS の文字にならないバイトを持っています（「%1」）"_s.arg(codec::toDisplay(b));
        const auto bytes = static_cast<std::int64_t>(b.size());
        // The limit counts bytes, not characters: with a capacity of 10, five two-byte characters
        // fit, and six make 12 bytes, reported as 2 too many.
        if (bytes > rule->most)
            return u" %1 バイトまでです（Shift-JIS で %2 バイト、%3 バイト多すぎます）"_s.arg(rule->most)
                .arg(bytes)
                .arg(bytes - rule->most);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool columnRead(TextFile f, int c, const text::Columns &cols)
{
    if (c < 0 || c >= neededColumns(f))
        return false;
    if (f != TextFile::MKT)
        return true;
    using C = MktColumn;
    const auto roundSys = static_cast<std::size_t>(column(C::RoundSys));
    // RoundSys is narrowed to a byte before the test, so 256 counts as 0. A missing or unreadable
    // column counts as 0 too, which selects the system without rounds.
    const bool rounds =
        roundSys < cols.size() && static_cast<std::uint8_t>(text::toInteger(cols[roundSys]).value_or(0)) != 0;
    if (c == column(C::MatchMin) || c == column(C::FinMin) || c == column(C::FinSec))
        return !rounds;
    if (c == column(C::RoundMin) || c == column(C::Rounds) || c == column(C::FinRound) || c == column(C::FinRoundMin)
        || c == column(C::FinRoundSec))
        return rounds;
    return true;
}

// The overloads tie each column enum to its record type, so a column of one file cannot be checked
// by another file's rules.
std::optional<QString> checkField(RktColumn c, QStringView typed)
{
    return checkTyped<TTarsaRec>(column(c), typed);
}
std::optional<QString> checkField(SktColumn c, QStringView typed)
{
    return checkTyped<TBatlerRec>(column(c), typed);
}
std::optional<QString> checkField(TktColumn c, QStringView typed)
{
    return checkTyped<TTaikaiRec>(column(c), typed);
}
std::optional<QString> checkField(MktColumn c, QStringView typed)
{
    return checkTyped<TMatchRec>(column(c), typed);
}

std::optional<QString> setField(TTarsaRec &r, RktColumn c, QStringView typed)
{
    return setTyped(r, column(c), typed);
}
std::optional<QString> setField(TBatlerRec &r, SktColumn c, QStringView typed)
{
    return setTyped(r, column(c), typed);
}
std::optional<QString> setField(TTaikaiRec &r, TktColumn c, QStringView typed)
{
    return setTyped(r, column(c), typed);
}
std::optional<QString> setField(TMatchRec &r, MktColumn c, QStringView typed)
{
    return setTyped(r, column(c), typed);
}

std::vector<FieldProblem> checkRecord(const TTarsaRec &r)
{
    return checkAll(r);
}
std::vector<FieldProblem> checkRecord(const TBatlerRec &r)
{
    return checkAll(r);
}
std::vector<FieldProblem> checkRecord(const TTaikaiRec &r)
{
    return checkAll(r);
}
std::vector<FieldProblem> checkRecord(const TMatchRec &r)
{
    return checkAll(r);
}

} // namespace movrek
