/*
 * Splits a text line into columns held as views, converts a column's text to a 32-bit integer, and
 * joins columns into a line. Splitting and joining share isBlank and the doubled-quote rule, so a
 * column that appendColumn put in quotes comes back from split() as it was, provided the line
 * keeps within MaxLineBytes.
 */
#include "store/columns.h"

#include "store/format.h"

#include <cstring>

namespace movrek::text {

Columns::Columns()
{
    // More than 32 columns only make the vector copy its views; the bytes they point to stay where
    // they are. Growth of scratch_ would instead leave earlier views dangling.
    cols_.reserve(32);
    // Unquoted text never grows, so the buffer never moves while one line is split.
    scratch_.reserve(MaxLineBytes + 1);
}

void Columns::split(std::string_view line)
{
    cols_.clear();
    scratch_.clear();
    if (line.size() > MaxLineBytes)
        line = line.substr(0, MaxLineBytes);
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const std::size_t n = line.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(p[i]))
            ++i;
    };
    skipBlanks();
    if (i == n)
        return; // empty or blank line: no columns at all
    // Each turn begins at a column's first byte, blanks already skipped, and adds exactly one
    // column. The line a, "b c", gives three: a, then b c, then an empty one for the closing
    // comma.
    for (;;) {
        if (i == n) {
            cols_.emplace_back(); // a comma at the very end adds one empty column
            break;
        }
        if (p[i] == '"') {
            ++i;
            const std::size_t start = i;
            // Fast path: no doubled quote before the closing one.
            const void *q = std::memchr(p + i, '"', n - i);
            std::size_t close = q ? static_cast<std::size_t>(static_cast<const unsigned char *>(q) - p) : n;
            // Here the column can be a view into the line itself. An opening quote that is never
            // closed takes the rest of the line.
            if (close == n || close + 1 >= n || p[close + 1] != '"') {
                cols_.emplace_back(line.data() + start, close - start);
                i = close == n ? n : close + 1;
            } else {
                // Several quoted columns of one line may share scratch_; from marks where this one
                // begins.
                const std::size_t from = scratch_.size();
                while (i < n) {
                    if (p[i] == '"') {
                        // Both quotes are consumed together, or the second would be taken for the
                        // closing one: "a""b" gives a"b.
                        if (i + 1 < n && p[i + 1] == '"') {
                            scratch_.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    scratch_.push_back(static_cast<char>(p[i]));
                    ++i;
                }
                cols_.emplace_back(scratch_.data() + from, scratch_.size() - from);
            }
        } else {
            const std::size_t start = i;
            // A quote inside an unquoted column is an ordinary byte. Starting on a comma gives an
            // empty column, so a,,b has three.
            while (i < n && p[i] != ',' && !isBlank(p[i]))
                ++i;
            cols_.emplace_back(line.data() + start, i - start);
        }
        skipBlanks();
        if (i == n)
            break;
        // At most one comma is taken here, which leaves a second one to form an empty column.
        // Blanks alone also separate: a b gives two columns.
        if (p[i] == ',') {
            ++i;
            skipBlanks();
        }
        // Any other byte starts the next column right there.
    }
}

std::optional<std::int32_t> toInteger(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    // The range is tested after every digit, so 64 bits never overflow however long the text is.
    std::uint64_t v = 0;
    if (text[i] == '$') {
        ++i;
        if (i == n)
            return std::nullopt;
        for (; i < n; ++i) {
            const char c = text[i];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
            v = v * 16 + d;
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        auto bits = static_cast<std::uint32_t>(v);
        // Negation is done unsigned, where it wraps by definition: "-$1" gives the pattern
        // FFFFFFFF, which is -1, just as "$FFFFFFFF" does.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        // One more than the largest positive value, to let "-2147483648" through; without the
        // minus sign that number is refused further down.
        if (v > 2147483648ull)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    if (v > 2147483647ull)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

namespace {
// Must cover every byte at which split() ends an unquoted column, or the text would come back in
// pieces.
bool needsQuotes(std::string_view text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (isBlank(b) || b == ',' || b == '"')
            return true;
    }
    return false;
}
} // namespace

void appendColumn(std::string &line, std::string_view text, bool first)
{
    if (!first)
        line.push_back(',');
    if (!needsQuotes(text)) {
        line.append(text);
        return;
    }
    // a "b" is written as "a ""b""".
    line.push_back('"');
    for (const char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

void appendColumn(std::string &line, std::int64_t value, bool first)
{
    if (!first)
        line.push_back(',');
    fmt::appendDecimal(line, value);
}

// The comma is unconditional, so this column cannot be the first of a line.
void appendBoolColumn(std::string &line, bool value)
{
    line.push_back(',');
    line.push_back(value ? '1' : '0');
}

} // namespace movrek::text
