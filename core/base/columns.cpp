#include "core/base/columns.h"

#include "core/base/format.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {
std::string_view view(const unsigned char *from, const unsigned char *to)
{
    return {reinterpret_cast<const char *>(from), static_cast<std::size_t>(to - from)};
}
} // namespace

#if defined(__SSE2__)
namespace {
// Of some bytes, those that are commas, and those that are blanks or double
// quotes, as bits.
struct Marks {
    std::uint64_t commas = 0;
    std::uint64_t others = 0;
    void add(__m128i v, int at)
    {
        const __m128i less = _mm_sub_epi8(v, _mm_set1_epi8(1));
        // Blanks 0x01..0x20 became 0x00..0x1F, every other byte lies above.
        const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(0x1F)), less);
        const __m128i other = _mm_or_si128(blank, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        others |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(other))} << at;
        commas |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))))}
                  << at;
    }
    // The 16 bytes at q, of which only the first n (1..16) count.
    void add(const unsigned char *q, std::size_t n, const unsigned char *lineStart, int at)
    {
        if (n == 16) {
            add(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q)), at);
            return;
        }
        Marks m;
        if (q + n - lineStart >= 16) {
            // The 16 bytes that end where these do, shifted.
            m.add(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q + n - 16)), 0);
            m.commas >>= 16 - n;
            m.others >>= 16 - n;
        } else {
            alignas(16) unsigned char copy[16] = {};
            std::memcpy(copy, q, n);
            m.add(_mm_load_si128(reinterpret_cast<const __m128i *>(copy)), 0);
        }
        commas |= m.commas << at;
        others |= m.others << at;
    }
};
} // namespace
#endif

const unsigned char *Columns::splitAtCommas(const unsigned char *p, const unsigned char *end, std::string_view *&out)
{
    const unsigned char *start = p;
#if defined(__SSE2__)
    // 64 bytes at a time, 16 at once.
    for (const unsigned char *q = p; q < end; q += 64) {
        const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - q, 64));
        Marks m;
        for (std::size_t k = 0; k < n; k += 16)
            m.add(q + k, std::min<std::size_t>(n - k, 16), p, static_cast<int>(k));
        std::uint64_t commas = m.commas;
        if (m.others) {
            // The columns before the one the first blank or quote is in.
            const int first = __builtin_ctzll(m.others);
            commas &= (std::uint64_t{1} << first) - 1;
        }
        for (; commas; commas &= commas - 1) {
            const unsigned char *at = q + __builtin_ctzll(commas);
            *out++ = view(start, at);
            start = at + 1;
        }
        if (m.others)
            return start;
    }
#else
    for (const unsigned char *q = p; q != end; ++q) {
        const std::uint8_t k = kClass[*q];
        if (k == Comma) {
            *out++ = view(start, q);
            start = q + 1;
        } else if (k != Plain) {
            return start;
        }
    }
#endif
    *out++ = view(start, end);
    return nullptr;
}

void Columns::split(std::string_view line)
{
    count_ = 0;
    scratch_.clear();
    if (line.size() > MaxLineBytes)
        line = line.substr(0, MaxLineBytes);
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = p + line.size();
    if (p == end)
        return;
    std::string_view *out = cols_.data();
    // Runs of columns of neither blanks nor quoted text, most lines whole,
    // are split at their commas; the byte rules take over at the column
    // that holds a blank or a double quote, and hand the columns after the
    // next comma back.
    const unsigned char *from = splitAtCommas(p, end, out);
    bool scanned = true; // the columns from `from` on were just looked at
    if (!from)
        goto done;
    if (from == p) {
        while (p != end && kClass[*p] == Blank)
            ++p;
        if (p == end)
            return; // empty or blank line: no columns at all
    } else {
        goto pastComma;
    }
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
                const std::size_t at = scratch_.size();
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
                *out++ = {scratch_.data() + at, scratch_.size() - at};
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
            from = ++p;
            scanned = false;
        pastComma:
            p = from;
            while (p != end && kClass[*p] == Blank)
                ++p;
            if (p == end) {
                *out++ = {}; // a comma at the very end adds one empty column
                break;
            }
            if (p == from && !scanned) {
                // Right after the comma: perhaps plain columns again.
                from = splitAtCommas(p, end, out);
                if (!from)
                    break;
                scanned = true;
                if (from != p)
                    goto pastComma;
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
