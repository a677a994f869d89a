// The Shift-JIS codec over arbitrary bytes.
//
// The input is decoded as Shift-JIS bytes and, read as UTF-16 units, encoded.
// Checked:
// - decoding gives one UTF-16 unit (never a surrogate) per character of the
//   byte structure (a lead byte and a trail byte, or one byte), and drops only a
//   lead byte left alone at the very end;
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

#include "support.h"
#include "store/codec.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace movrek;
using fuzz::escaped;

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Characters of the bytes by the Shift-JIS structure, and whether the last byte
// is a lead byte left alone.
struct Structure {
    qsizetype characters = 0;
    bool cutLead = false;
};
Structure structureOf(std::string_view b)
{
    Structure s;
    for (std::size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (isLead(c) && i + 1 == b.size()) {
            s.cutLead = true;
            break;
        }
        i += isLead(c) && isTrail(static_cast<unsigned char>(b[i + 1])) ? 2 : 1;
        ++s.characters;
    }
    return s;
}

void decodeBytes(std::string_view bytes)
{
    const QString text = codec::toDisplay(bytes);
    const Structure s = structureOf(bytes);
    FUZZ_CHECK_MSG(text.size() == s.characters, escaped(bytes));
    if (s.cutLead)
        FUZZ_CHECK(text == codec::toDisplay(bytes.substr(0, bytes.size() - 1)));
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
    FUZZ_CHECK_MSG(encoded->size() == bytes.size() - (s.cutLead ? 1 : 0), escaped(bytes) + " -> " + escaped(*encoded));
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
