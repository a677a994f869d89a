#pragma once
// How a text line is split into columns and how columns are joined into a line,
// and the conversion of a column's text into an integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrek::text {

// Only the first MaxLineBytes bytes of a line are split; a joined line is limited
// to as many.
constexpr std::size_t MaxLineBytes = 4095;

// Bytes 0x01..0x20 are blanks (space, tab, CR, LF and the other control bytes).
inline bool isBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

// The columns of one line. The views point into the line or into the object's
// own buffer (for quoted text with doubled quotes); they stay valid until the
// next split() into the same object or until the line is gone.
class Columns {
public:
    Columns();
    std::size_t size() const { return cols_.size(); }
    std::string_view operator[](std::size_t i) const { return cols_[i]; }
    const std::vector<std::string_view> &all() const { return cols_; }

    void split(std::string_view line);

private:
    std::vector<std::string_view> cols_;
    std::string scratch_;
};

// Integer conversion: optional leading spaces, an optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$". The value must fit in 32 bits
// with sign (hexadecimal up to $FFFFFFFF, taken as its 32-bit pattern). Empty
// text or any other character gives std::nullopt.
std::optional<std::int32_t> toInteger(std::string_view text);

// Appends one column by the join rules: text holding a blank, a comma or a double
// quote is written inside double quotes with every double quote doubled; other
// text unchanged; nothing for empty text. A comma goes before every column but
// the first of a line (first == true).
void appendColumn(std::string &line, std::string_view text, bool first = false);
void appendColumn(std::string &line, std::int64_t value, bool first = false);
void appendColumn(std::string &line, bool value, bool first = false) = delete;
void appendBoolColumn(std::string &line, bool value);

// The line ending of every text file the program writes.
inline constexpr std::string_view LineEnd = "\r\n";

} // namespace movrek::text
