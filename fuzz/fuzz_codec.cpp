// The Shift-JIS codec over arbitrary bytes.
//
// The input is decoded as Shift-JIS bytes and, read as UTF-16 units, encoded.
// Checked:
// - decoding is the decoding of each piece of the byte structure in turn (a
//   lead byte and a trail byte, or one byte): one UTF-16 unit (never a
//   surrogate) for a piece, or, for a pair with no character whose second byte
//   is ASCII, U+FFFD and that byte as itself; a byte that begins no character
//   and a lead byte alone (also at the very end) give one U+FFFD;
// - appendUtf8 appends the UTF-8 of what toDisplay gives;
// - text decoded without U+FFFD encodes, to as many bytes, and decodes back to
//   the same text: ASCII and half-width katakana as the same bytes, a
//   double-byte character as the code the codec stores it under;
// - an encoding is its own fixed point: encoding what it decodes to gives the
//   same bytes;
// - a refused text names its first character that cannot be stored (in
//   decoded text, its first U+FFFD);
// - UTF-16 (of files with a byte-order mark) is written with its mark and
//   reads back as the same text, in either byte order, when the text holds no
//   surrogate without its pair.

#include "core/base/codec.h"
#include "fuzz/support.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace movrek;
using fuzz::escaped;

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The pieces of the bytes by the Shift-JIS structure: a lead byte with the
// trail byte after it, or one byte.
std::vector<std::string_view> piecesOf(std::string_view b)
{
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        const std::size_t n = isLead(c) && i + 1 < b.size() && isTrail(static_cast<unsigned char>(b[i + 1])) ? 2 : 1;
        pieces.push_back(b.substr(i, n));
        i += n;
    }
    return pieces;
}

void decodeBytes(std::string_view bytes)
{
    const QString text = codec::toDisplay(bytes);
    QString joined;
    for (const std::string_view piece : piecesOf(bytes)) {
        const QString part = codec::toDisplay(piece);
        const auto first = static_cast<unsigned char>(piece[0]);
        if (piece.size() == 2 && part.size() == 2) {
            const auto second = static_cast<unsigned char>(piece[1]);
            FUZZ_CHECK_MSG(part[0] == QChar(kReplacement) && second < 0x80 && part[1] == QChar(char16_t(second)),
                           escaped(piece));
        } else {
            FUZZ_CHECK_MSG(part.size() == 1, escaped(piece));
            if (piece.size() == 1 && first >= 0x80 && !(first >= 0xA1 && first <= 0xDF))
                FUZZ_CHECK_MSG(part[0] == QChar(kReplacement), escaped(piece));
        }
        joined += part;
    }
    FUZZ_CHECK_MSG(text == joined, escaped(bytes));
    for (const QChar c : text)
        FUZZ_CHECK_MSG(!c.isSurrogate(), escaped(bytes));

    std::string utf8 = "\xEF\xBC\xA1"; // appended to, not replaced
    codec::appendUtf8(utf8, bytes);
    FUZZ_CHECK_MSG(utf8 == "\xEF\xBC\xA1" + text.toUtf8().toStdString(), escaped(bytes));

    codec::Unmappable bad;
    const auto encoded = codec::fromDisplay(text, &bad);
    if (const qsizetype invalid = text.indexOf(QChar(kReplacement)); invalid >= 0) {
        // U+FFFD is no character of the code page: the first one is refused.
        FUZZ_CHECK_MSG(!encoded && bad.index == invalid, escaped(bytes));
        return;
    }
    FUZZ_CHECK_MSG(encoded.has_value(), "decoded U+" + QString::number(bad.codePoint, 16).toStdString()
                                            + " does not encode; bytes " + escaped(bytes));
    FUZZ_CHECK_MSG(encoded->size() == bytes.size(), escaped(bytes) + " -> " + escaped(*encoded));
    FUZZ_CHECK_MSG(codec::toDisplay(*encoded) == text, escaped(bytes) + " -> " + escaped(*encoded));
    FUZZ_CHECK_MSG(codec::fromDisplay(codec::toDisplay(*encoded)) == encoded, escaped(*encoded));
}

void encodeText(const QString &text)
{
    codec::Unmappable bad;
    const auto encoded = codec::fromDisplay(text, &bad);
    if (!encoded) {
        FUZZ_CHECK(bad.index >= 0 && bad.index < text.size());
        const char16_t u = text[bad.index].unicode();
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && bad.index + 1 < text.size() && text[bad.index + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(u, text[bad.index + 1].unicode());
        FUZZ_CHECK(bad.codePoint == cp);
        FUZZ_CHECK(codec::fromDisplay(text.left(bad.index)).has_value());
        FUZZ_CHECK(!codec::fromDisplay(text.mid(bad.index, 1)).has_value());
        (void)codec::describe(bad.codePoint);
        return;
    }
    const QString back = codec::toDisplay(*encoded);
    FUZZ_CHECK_MSG(back.size() == text.size(), escaped(*encoded));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() < 0x80)
            FUZZ_CHECK_MSG(back[i] == text[i], escaped(*encoded));
    FUZZ_CHECK_MSG(codec::fromDisplay(back) == encoded, escaped(*encoded));
}

bool wellFormed(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

void utf16(const QString &text, std::string_view bytes)
{
    for (const bool bigEndian : {false, true}) {
        (void)codec::fromUtf16(bytes, bigEndian);
        const std::string out = codec::toUtf16(text, bigEndian);
        FUZZ_CHECK(out.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"));
        if (wellFormed(text))
            FUZZ_CHECK_MSG(codec::fromUtf16(std::string_view(out).substr(2), bigEndian) == text, escaped(out));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    decodeBytes(std::string_view(reinterpret_cast<const char *>(data), size));

    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    encodeText(units);
    utf16(units, std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
