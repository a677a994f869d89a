// The line splitter, the integer rule and the line form of the four records.
//
// The input is one line. It is split, every column is converted as an integer,
// and the line is parsed as each of the four records. Checked:
// - the columns joined again by the export's rules split into the same columns;
// - toInteger() and the parsers agree with the integer rule written out below;
// - a parsed record's fields are its columns (integers cut to the field's
//   width, "1" for true, text cut to the capacity), and a refused line names a
//   fault that is there;
// - a parsed record formatted as a line, read back as a line of a text file,
//   split and parsed again is the same record.

#include "core/base/columns.h"
#include "core/store/textfiles.h"
#include "fuzz/support.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace movrek;
using fuzz::escaped;
using fuzz::holdsLineBreak;

namespace {

// Optional leading spaces, an optional sign, decimal digits or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; the value in 32 bits with sign,
// hexadecimal up to $FFFFFFFF as its bit pattern (negated as such after a "-").
std::optional<std::int32_t> integerRule(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    bool hex = false;
    if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == t.size())
        return std::nullopt;
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (v > limit)
            return std::nullopt;
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(v);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
}

std::string shown(const text::Columns &c)
{
    std::string s;
    for (std::size_t i = 0; i < c.size(); ++i)
        s += "[" + escaped(c[i]) + "]";
    return s;
}

// The fields of a parsed record against the columns they come from.
class Fields {
public:
    explicit Fields(const text::Columns &c) : c_(c) {}

    std::int32_t integer(std::size_t col)
    {
        FUZZ_CHECK_MSG(col < c_.size(), "column " + std::to_string(col) + " of " + shown(c_));
        const auto v = integerRule(c_[col]);
        FUZZ_CHECK_MSG(v.has_value(), "taken as an integer: " + escaped(c_[col]));
        return *v;
    }
    template <class T>
    void integer(std::size_t col, T field)
    {
        FUZZ_CHECK_MSG(field == static_cast<T>(integer(col)),
                       "column " + std::to_string(col) + ": " + escaped(c_[col]));
    }
    void boolean(std::size_t col, bool field)
    {
        FUZZ_CHECK_MSG(col < c_.size() && field == (c_[col] == "1"),
                       "column " + std::to_string(col) + " of " + shown(c_));
    }
    template <std::size_t N>
    void str(std::size_t col, const ShortString<N> &field)
    {
        FUZZ_CHECK_MSG(col < c_.size() && field.view() == c_[col].substr(0, N),
                       "column " + std::to_string(col) + " of " + shown(c_));
    }

private:
    const text::Columns &c_;
};

void compare(Fields &f, const TTarsaRec &r)
{
    f.integer(0);
    f.boolean(1, r.Flag);
    f.str(2, r.Name);
}

void compare(Fields &f, const TBatlerRec &r)
{
    f.integer(0);
    f.boolean(1, r.Flag);
    f.str(2, r.NipName);
    f.str(3, r.IndexName);
    f.str(4, r.AlpName);
    f.integer(5, r.TarsaNo);
    f.integer(6, r.BirthYear);
    f.integer(7, r.BirthMonth);
    f.integer(8, r.BirthDay);
    f.boolean(9, r.Flag2);
    f.str(10, r.Biko);
}

void compare(Fields &f, const TTaikaiRec &r)
{
    f.integer(0);
    f.boolean(1, r.Flag);
    f.integer(2, r.Year);
    f.integer(3, r.Month);
    f.integer(4, r.Day);
    f.str(5, r.Kaijo);
    f.str(6, r.TaikaiName);
    f.str(7, r.ShortName);
}

// The timing columns of the other round system are not read; their fields are 0.
bool oneFall(std::uint8_t roundSys)
{
    return roundSys == 0;
}

void compare(Fields &f, const TMatchRec &r)
{
    f.integer(0);
    f.boolean(1, r.Flag);
    f.integer(2, r.TaikaiNo);
    f.integer(3, r.MatchNo);
    f.integer(4, r.BatlerA);
    f.integer(5, r.BatlerB);
    f.integer(6, r.RoundSys);
    f.integer(7, r.MatchKind);
    if (oneFall(r.RoundSys)) {
        f.integer(8, r.MatchMin);
        f.integer(13, r.FinMin);
        f.integer(14, r.FinSec);
        FUZZ_CHECK(r.RoundMin == 0 && r.Rounds == 0 && r.FinRound == 0 && r.FinRoundMin == 0 && r.FinRoundSec == 0);
    } else {
        f.integer(9, r.RoundMin);
        f.integer(10, r.Rounds);
        f.integer(15, r.FinRound);
        f.integer(16, r.FinRoundMin);
        f.integer(17, r.FinRoundSec);
        FUZZ_CHECK(r.MatchMin == 0 && r.FinMin == 0 && r.FinSec == 0);
    }
    f.str(11, r.WinCD);
    f.boolean(12, r.Draw);
    f.str(18, r.Biko);
}

// A column a refused match line may name: not one of the other system's.
bool readForMatch(const text::Columns &c, int column)
{
    if (column <= 7 || c.size() <= 6)
        return column >= 0;
    const auto sys = integerRule(c[6]);
    if (!sys)
        return true;
    const bool fall = oneFall(static_cast<std::uint8_t>(*sys));
    const bool fallColumn = column == 8 || column == 13 || column == 14;
    const bool roundColumn = column == 9 || column == 10 || (column >= 15 && column <= 17);
    return fall ? !roundColumn : !fallColumn;
}

template <class R>
void parseAs(const text::Columns &cols, std::int64_t row)
{
    constexpr TextFile file = TextFileOf<R>::value;
    R rec{};
    if (const auto fault = parseLine(cols, rec)) {
        (void)describe(file, *fault);
        if (fault->kind == LineFault::NotInteger) {
            const auto at = static_cast<std::size_t>(fault->column);
            FUZZ_CHECK_MSG(fault->column >= 0 && at < cols.size() && fault->text == cols[at] && !integerRule(cols[at]),
                           "column " + std::to_string(fault->column) + " of " + shown(cols));
            if constexpr (file == TextFile::MKT)
                FUZZ_CHECK_MSG(readForMatch(cols, fault->column), shown(cols));
        } else if (fault->kind == LineFault::TooFewColumns) {
            FUZZ_CHECK_MSG(fault->columns == static_cast<int>(cols.size()) && fault->columns < neededColumns(file),
                           std::to_string(fault->columns) + " columns in " + shown(cols));
        } else {
            FUZZ_CHECK_MSG(false, "a fault of a kind no line can have: " + std::to_string(fault->kind));
        }
        return;
    }
    FUZZ_CHECK(static_cast<int>(cols.size()) >= neededColumns(file));
    Fields fields(cols);
    compare(fields, rec);

    text::LineBuilder line;
    formatLine(line, row, rec);
    FUZZ_CHECK(line.view().size() < text::MaxLineBytes);
    text::Columns again;
    again.split(line.view());
    R back{};
    const auto fault = parseLine(again, back);
    FUZZ_CHECK_MSG(!fault, escaped(line.view()));
    FUZZ_CHECK_MSG(back == rec, escaped(line.view()));

    // The same line as a text file holds it.
    if (holdsLineBreak(rec))
        return;
    const std::string fileText = std::string(line.view()) + std::string(text::LineEnd);
    LineReader reader(fileText);
    FUZZ_CHECK(!reader.atEnd());
    FUZZ_CHECK_MSG(reader.next() == line.view(), escaped(fileText));
    FUZZ_CHECK_MSG(reader.atEnd(), escaped(fileText));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string_view line = input.substr(0, text::MaxLineBytes);

    text::Columns cols;
    cols.split(input);
    FUZZ_CHECK(cols.size() <= line.size() + 1);

    for (std::size_t i = 0; i < cols.size(); ++i)
        FUZZ_CHECK_MSG(text::toInteger(cols[i]) == integerRule(cols[i]), escaped(cols[i]));
    FUZZ_CHECK_MSG(text::toInteger(line) == integerRule(line), escaped(line));

    // Joined by the export's rules, the columns split the same way. One empty
    // column joins into an empty line, which has none.
    if (cols.size() > 1 || (cols.size() == 1 && !cols[0].empty())) {
        text::LineBuilder joined;
        for (std::size_t i = 0; i < cols.size(); ++i)
            joined.text(cols[i], i == 0);
        if (joined.view().size() < text::MaxLineBytes) {
            text::Columns again;
            again.split(joined.view());
            FUZZ_CHECK_MSG(again.all() == cols.all(),
                           shown(cols) + " joined as " + escaped(joined.view()) + " splits as " + shown(again));
        }
    }

    const std::int64_t row = cols.size() > 0 ? std::max<std::int32_t>(0, integerRule(cols[0]).value_or(0)) : 0;
    parseAs<TTarsaRec>(cols, row);
    parseAs<TBatlerRec>(cols, row);
    parseAs<TTaikaiRec>(cols, row);
    parseAs<TMatchRec>(cols, row);
    return 0;
}
