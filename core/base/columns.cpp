#include "core/base/columns.h"

#include "core/base/format.h"

#include <array>
#include <cstring>

namespace movrek::text {

Columns::Columns()
{
    // A line of MaxLineBytes bytes has at most one column more than it has
    // bytes; room for them all is made once.
    cols_.resize(MaxLineBytes + 2);
    // Unquoted text never grows, so the buffer never moves while one line is split.
    scratch_.reserve(MaxLineBytes + 1);
}

namespace {

// Byte classes of the column rules.
enum : std::uint8_t { Plain = 0, Blank = 1, Comma = 2, Quote = 4 };
constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0x01; b <= 0x20; ++b)
        t[static_cast<std::size_t>(b)] = Blank;
    t[','] = Comma;
    t['"'] = Quote;
    return t;
}();

} // namespace

void Columns::split(std::string_view line)
{
    count_ = 0;
    scratch_.clear();
    if (line.size() > MaxLineBytes)
        line = line.substr(0, MaxLineBytes);
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = p + line.size();
    std::string_view *out = cols_.data();
    auto view = [](const unsigned char *from, const unsigned char *to) {
        return std::string_view(reinterpret_cast<const char *>(from), static_cast<std::size_t>(to - from));
    };
    while (p != end && kClass[*p] == Blank)
        ++p;
    if (p == end)
        return; // empty or blank line: no columns at all
    for (;;) {
        // A column starts at p, which is not at the end.
        if (*p == '"') {
            const auto *start = ++p;
            // Fast path: no doubled quote before the closing one.
            const auto *q = static_cast<const unsigned char *>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
            if (!q || q + 1 == end || q[1] != '"') {
                *out++ = view(start, q ? q : end);
                p = q ? q + 1 : end;
            } else {
                const std::size_t from = scratch_.size();
                while (p != end) {
                    if (*p == '"') {
                        if (p + 1 != end && p[1] == '"') {
                            scratch_.push_back('"');
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    scratch_.push_back(static_cast<char>(*p++));
                }
                *out++ = {scratch_.data() + from, scratch_.size() - from};
            }
        } else {
            const auto *start = p;
            while (p != end && (kClass[*p] & (Blank | Comma)) == 0)
                ++p;
            *out++ = view(start, p);
        }
        if (p == end)
            break;
        // After a column: blanks, then the end, a comma, or the next column.
        while (kClass[*p] == Blank)
            if (++p == end)
                goto done;
        if (*p == ',') {
            do
                ++p;
            while (p != end && kClass[*p] == Blank);
            if (p == end) {
                *out++ = {}; // a comma at the very end adds one empty column
                break;
            }
        }
    }
done:
    count_ = static_cast<std::size_t>(out - cols_.data());
}

std::optional<std::int32_t> toIntegerSlow(std::string_view text)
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
    std::uint64_t v = 0;
    // Hexadecimal after "$", "x", "X", "0x" or "0X", as the Pascal runtime reads it.
    std::size_t hexFrom = 0;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        hexFrom = i + 1;
    else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hexFrom = i + 2;
    if (hexFrom) {
        i = hexFrom;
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
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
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
bool needsQuotes(std::string_view text)
{
    for (const char c : text)
        if (kClass[static_cast<unsigned char>(c)] != Plain)
            return true;
    return false;
}
} // namespace

void LineBuilder::text(std::string_view t, bool first)
{
    if (!first)
        put(',');
    if (!needsQuotes(t)) {
        raw(t);
        return;
    }
    put('"');
    for (const char c : t) {
        if (c == '"')
            put('"');
        put(c);
    }
    put('"');
}

} // namespace movrek::text
