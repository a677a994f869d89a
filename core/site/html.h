#pragma once
// Text made safe for the site's pages: every text of the database goes into
// the HTML through here, escaped, so that a name holding "<", "&" or a quote,
// or a remark holding a script tag, shows as the text it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace movrek::site {

// UTF-8 text appended with &, <, >, " and ' written as character references,
// fit for element content and for quoted attribute values alike. A control
// character other than tab, line feed and carriage return (which HTML does not
// allow in a document) is written as U+FFFD. Returns how many were.
std::size_t appendEscaped(std::string &out, std::string_view utf8);

// Shift-JIS bytes from the database, escaped. Bytes that make no character
// become U+FFFD as on the screen (codec::appendUtf8Text); returns how many
// U+FFFD were written, for those and for control characters.
std::size_t appendText(std::string &out, std::string_view sjis);
std::string text(std::string_view sjis);

// A number in decimal.
void appendNumber(std::string &out, std::int64_t v);

// UTF-8 text as a JavaScript string literal in double quotes: \, " and every
// character below U+0020 escaped (a line feed as \n), and U+2028, U+2029 as
// well.
void appendJsString(std::string &out, std::string_view utf8);

} // namespace movrek::site
