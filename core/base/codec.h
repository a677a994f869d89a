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
    qsizetype index = -1;   // position in the QString (UTF-16 units)
    char32_t codePoint = 0; // the whole character, also outside the BMP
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

// UTF-8, as the editors of Linux desktops save text.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// How bytes read as UTF-8: no byte above 0x7F at all (the same text in
// either code), valid UTF-8 with at least one character of several bytes, or
// no valid UTF-8 (overlong forms, surrogates and codes past U+10FFFF are none).
// Shift-JIS Japanese is almost never valid UTF-8: the first double-byte
// character tells, so a Shift-JIS text is known at its first one.
enum class Utf8Kind { Ascii, Utf8, Invalid };
Utf8Kind utf8Kind(std::string_view bytes);
// Where the first byte above 0x7F is, or npos.
std::size_t firstHighByte(std::string_view bytes);
// Where the first byte is that begins no valid UTF-8 character, or npos.
std::size_t firstNonUtf8(std::string_view bytes);
// Valid UTF-8 appended to out as Shift-JIS; false when a character has no
// code in code page 932: *bad is then that character, *badAt its byte offset
// in utf8 (what was converted before it is in out).
bool utf8ToSjis(std::string_view utf8, std::string &out, char32_t *bad = nullptr, std::size_t *badAt = nullptr);
// Bytes that are valid UTF-8 and yet could be Shift-JIS: whether they surely
// are UTF-8. Some Shift-JIS words are valid UTF-8 as well (茗荷谷 and 逍遥 are
// among 231 of the 781,274 words of the IPA and SKK dictionaries); read as
// UTF-8 they give characters that code page 932 lacks, or one that a byte of
// 0x40 to 0x7E follows which Shift-JIS reads as the second byte of a
// double-byte character. Bytes that are UTF-8 of characters of code page 932
// alone, and that read as Shift-JIS hold no double-byte character ending in
// such a byte, are taken for UTF-8: no word of those dictionaries, no pair of
// them and no line of the sample or of the generated databases (1.26 million)
// is, while 98 % of their lines saved as UTF-8 are.
bool surelyUtf8(std::string_view bytes);
// Read as Shift-JIS, the bytes hold a double-byte character whose second
// byte is ASCII (0x40 to 0x7E).
bool hasAsciiTrail(std::string_view sjis);

// The bytes are whole characters of code page 932, every one of them: what
// can be written as UTF-8 and read back unchanged.
bool wholeSjis(std::string_view sjis);
// At most `limit` UTF-16 units of valid UTF-8, for messages that show a
// line as a UTF-8 editor shows it.
QString fromUtf8(std::string_view utf8, qsizetype limit = -1);

} // namespace movrek::codec
