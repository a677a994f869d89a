#pragma once
// The few printf forms the texts need, over Shift-JIS bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace movrek::fmt {

// "%d": plain decimal.
void appendDecimal(std::string &out, std::int64_t value);
std::string decimal(std::int64_t value);

// "%W.Wd": at least W digits with leading zeros (all digits when longer), "-" first
// for a negative value ("%4.4d", "%2.2d").
void appendZeroPad(std::string &out, std::int64_t value, int width);
std::string zeroPad(std::int64_t value, int width);

// "%-W.Ws" over bytes: the first W bytes, blank-padded on the right to W bytes.
void appendLeftBytes(std::string &out, std::string_view text, int width);

// "%W.d" as the program's number formatting has it: right-aligned in W
// characters with blanks on the left, at least one digit (0 prints as "0").
void appendRight(std::string &out, std::int64_t value, int width);
std::string right(std::int64_t value, int width);

} // namespace movrek::fmt
