#pragma once
// How a text line is split into columns and how columns are joined into a line,
// and the conversion of a column's text into an integer.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrek::text {

// Only the first MaxLineBytes bytes of a line are split; a joined line is limited
// to as many.
constexpr std::size_t MaxLineBytes = 4095;

// Bytes 0x01..0x20 are blanks (space, tab, CR, LF and the other control bytes).
inline bool isBlank(unsigned char b)
{
    return b >= 0x01 && b <= 0x20;
}

// The columns of one line. The views point into the line or into the object's
// own buffer (for quoted text with doubled quotes); they stay valid until the
// next split() into the same object or until the line is gone.
class Columns {
public:
    Columns();
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const { return cols_[i]; }
    std::vector<std::string_view> all() const
    {
        return {cols_.begin(), cols_.begin() + static_cast<std::ptrdiff_t>(count_)};
    }

    void split(std::string_view line);

private:
    // The columns from p on, split at their commas as far as the column
    // that holds the first blank or double quote, into out: nullptr when
    // there is none (the last column is in out), else where that column starts.
    const unsigned char *splitAtCommas(const unsigned char *p, const unsigned char *end, std::string_view *&out);

    std::vector<std::string_view> cols_;
    std::size_t count_ = 0;
    std::string scratch_;
};

// Integer conversion: optional leading spaces, an optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". The
// value must fit in 32 bits with sign (hexadecimal up to $FFFFFFFF, taken as
// its 32-bit pattern: $80000000 is -2147483648). Empty text or any other
// character gives std::nullopt.
std::optional<std::int32_t> toIntegerSlow(std::string_view text);
inline std::optional<std::int32_t> toInteger(std::string_view text)
{
    // Most columns are a few plain digits.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t v = 0;
        for (const char c : text) {
            const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
            if (d > 9)
                return toIntegerSlow(text);
            v = v * 10 + static_cast<std::int32_t>(d);
        }
        return v;
    }
    return toIntegerSlow(text);
}

// Builds one line by the join rules in a buffer of its own, to be appended to
// the output in one piece. A line is limited to MaxLineBytes; what would go past
// that is dropped (no record comes near it).
class LineBuilder {
public:
    void clear() { n_ = 0; }
    std::string_view view() const { return {buf_, n_}; }

    // A column holding text: quoted when it holds a blank, a comma or a double
    // quote, with each double quote doubled.
    void text(std::string_view t, bool first = false);
    // A column holding a number, in plain decimal.
    void number(std::uint64_t v, bool first = false)
    {
        if (!first)
            put(',');
        char digits[20];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (n_ + static_cast<std::size_t>(k) > MaxLineBytes)
            return;
        while (k)
            buf_[n_++] = digits[--k];
    }
    void boolean(bool b) { put(','), put(b ? '1' : '0'); }
    // Bytes as they are, no quoting (the parts of a column of one's own).
    void raw(std::string_view t)
    {
        const std::size_t k = std::min(t.size(), MaxLineBytes - n_);
        if (k == 0)
            return; // an empty view may have no bytes behind it at all
        std::memcpy(buf_ + n_, t.data(), k);
        n_ += k;
    }
    void put(char c)
    {
        if (n_ < MaxLineBytes)
            buf_[n_++] = c;
    }

private:
    char buf_[MaxLineBytes];
    std::size_t n_ = 0;
};

// The line ending of every text file the program writes.
inline constexpr std::string_view LineEnd = "\r\n";

} // namespace movrek::text
