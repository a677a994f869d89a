#pragma once
// The one place where Shift-JIS bytes (code page 932) become display text and back.
//
// Everything the store keeps is Shift-JIS bytes. Text becomes a QString only to be
// shown, and what the user types goes back through here. A character that code
// page 932 cannot hold is reported, never replaced.

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace movrek::codec {

// Shift-JIS bytes as display text. Bytes that make no character of code page
// 932 show as U+FFFD, one for each: a lead byte alone (at the end, as when a
// field's capacity cut a character in two, or before a byte that is no trail
// byte), a pair with no character (a second byte below 0x80 then reads as
// itself), a byte that begins no character. Views and exports follow this one
// rule.
QString toDisplay(std::string_view sjis);
QString toDisplay(const char *data, std::size_t size);
// The same text appended to out as UTF-8.
void appendUtf8(std::string &out, std::string_view sjis);
// The same for files that other programs read as text (CSV, SQLite), where a
// NUL byte is no character either: it is written as U+FFFD too. Returns how
// many U+FFFD were written, so that the writer can say so.
std::size_t appendUtf8Text(std::string &out, std::string_view sjis);

// The longest start of the bytes, at most `limit` of them, that does not end
// in the first half of a double-byte character: where the program itself cuts
// a text to a width (an event's short name to ten bytes), so that it does not
// leave a character cut in two.
std::string_view wholeCharacters(std::string_view sjis, std::size_t limit);

// A character that code page 932 has no code for.
struct Unmappable {
    qsizetype index = -1;     // position in the QString (UTF-16 units)
    char32_t codePoint = 0;   // the whole character, also outside the BMP
};

// Display text as Shift-JIS bytes; std::nullopt when a character cannot be
// stored, with the first such character in *bad.
std::optional<std::string> fromDisplay(QStringView text, Unmappable *bad = nullptr);

// For texts of the program itself, known to be encodable: the bytes, or an
// abort with a message when the text holds a character that cp932 lacks.
std::string encodeLiteral(QStringView text);

// Text in UTF-16 (without its byte-order mark), for files that carry one.
QString fromUtf16(std::string_view bytes, bool bigEndian);
// The text as UTF-16 with a byte-order mark.
std::string toUtf16(const QString &text, bool bigEndian);

// "U+1F600 「😀」" style description of a character, for messages.
QString describe(char32_t codePoint);

} // namespace movrek::codec
