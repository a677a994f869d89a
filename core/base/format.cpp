/*
 * Appends numbers and text to byte strings in fixed-width forms, independent of the locale. The
 * append functions extend the caller's string, and those that return a string wrap one of them. A
 * width is a minimum for numbers, whose digits are not cut, but an exact length for text.
 */
#include "core/base/format.h"

#include <charconv>

namespace movrek::fmt {
namespace {

// Digits of |value| into buf (no sign); returns the count.
int digits(char (&buf)[24], std::int64_t value)
{
    // Negating as unsigned avoids the overflow of the lowest int64 value, whose magnitude is
    // 9223372036854775808.
    const std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto r = std::to_chars(buf, buf + sizeof buf, mag);
    return static_cast<int>(r.ptr - buf);
}

} // namespace

void appendDecimal(std::string &out, std::int64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string decimal(std::int64_t value)
{
    std::string s;
    appendDecimal(s, value);
    return s;
}

void appendZeroPad(std::string &out, std::int64_t value, int width)
{
    char buf[24];
    const int n = digits(buf, value);
    if (value < 0)
        out.push_back('-');
    // The sign is outside the width: -5 at width 4 gives -0005.
    if (n < width)
        out.append(static_cast<std::size_t>(width - n), '0');
    out.append(buf, static_cast<std::size_t>(n));
}

std::string zeroPad(std::int64_t value, int width)
{
    std::string s;
    appendZeroPad(s, value, width);
    return s;
}

void appendLeftBytes(std::string &out, std::string_view text, int width)
{
    const auto w = static_cast<std::size_t>(width);
    const std::string_view cut = text.substr(0, w);
    out.append(cut);
    out.append(w - cut.size(), ' ');
}

void appendRight(std::string &out, std::int64_t value, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const int n = static_cast<int>(r.ptr - buf);
    // Here the sign counts in the width: -5 at width 4 gets two blanks.
    if (n < width)
        out.append(static_cast<std::size_t>(width - n), ' ');
    out.append(buf, r.ptr);
}

std::string right(std::int64_t value, int width)
{
    std::string s;
    appendRight(s, value, width);
    return s;
}

} // namespace movrek::fmt
