#include "core/base/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace movrek::codec {
namespace {

// Qt reaches code page 932 through ICU ("windows-31j"). ICU's table agrees with
// Windows for every double-byte code and for half-width katakana, but it swaps
// the control bytes 0x1A, 0x1C and 0x7F as IBM code pages do. So bytes below 0x80
// are mapped here as themselves, and ICU is asked only about the rest, once, to
// fill two lookup tables.
constexpr char16_t kInvalid = 0xFFFD;

bool isLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

struct Tables {
    // Double-byte code (lead << 8 | trail) to UTF-16; kInvalid where cp932 has none.
    std::array<char16_t, 0x10000> decode{};
    // UTF-16 (BMP) to cp932 code: one byte (< 0x100) or lead << 8 | trail; 0 = none.
    std::array<std::uint16_t, 0x10000> encode{};
};

const Tables &tables()
{
    static const std::unique_ptr<Tables> t = [] {
        auto tb = std::make_unique<Tables>();
        tb->decode.fill(kInvalid);
        QStringDecoder dec("windows-31j", QStringConverter::Flag::Stateless);
        QStringEncoder enc("windows-31j", QStringConverter::Flag::Stateless);
        if (!dec.isValid() || !enc.isValid()) {
            std::fputs("movrek: this Qt has no code page 932 (windows-31j) converter\n", stderr);
            std::abort();
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrail(static_cast<unsigned char>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString s = dec.decode(QByteArrayView(pair, 2));
                if (dec.hasError()) {
                    // The error flag outlives resetState(); start a new converter.
                    dec = QStringDecoder("windows-31j", QStringConverter::Flag::Stateless);
                    continue;
                }
                if (s.size() != 1)
                    continue;
                tb->decode[static_cast<std::size_t>(lead << 8 | trail)] = s.at(0).unicode();
            }
        }
        // Several codes decode to the same character (NEC and IBM rows); the
        // encoder's own choice decides which code a character is stored as.
        for (std::size_t code = 0; code < tb->decode.size(); ++code) {
            const char16_t u = tb->decode[code];
            if (u == kInvalid || tb->encode[u] != 0)
                continue;
            const QChar ch(u);
            const QByteArray b = enc.encode(QStringView(&ch, 1));
            if (enc.hasError()) {
                enc = QStringEncoder("windows-31j", QStringConverter::Flag::Stateless);
                continue;
            }
            if (b.size() != 2)
                continue;
            tb->encode[u] =
                static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1]));
        }
        for (unsigned b = 0xA1; b <= 0xDF; ++b)
            tb->encode[0xFF61 + (b - 0xA1)] = static_cast<std::uint16_t>(b);
        // The same JIS characters in the form other systems (and their input
        // methods) give them: 〜 for ～, − for －, and so on. They are stored
        // under the code of the character they stand for and read back as that.
        const std::pair<char16_t, std::uint16_t> jisForms[] = {
            {0x301C, 0x8160}, {0x2016, 0x8161}, {0x2212, 0x817C}, {0x00A2, 0x8191},
            {0x00A3, 0x8192}, {0x00AC, 0x81CA}, {0x2014, 0x815C},
        };
        for (const auto &[u, code] : jisForms)
            if (tb->encode[u] == 0)
                tb->encode[u] = code;
        return tb;
    }();
    return *t;
}

} // namespace

// Calls put(char16_t) for every character of the bytes. Every character of
// code page 932 lies in the BMP, so one UTF-16 unit is one character. Bytes
// that make no character give one U+FFFD each time, by one rule for the views
// and the exports alike (the Shift_JIS decoder of the WHATWG Encoding
// Standard, which Python's cp932 codec follows too):
// - a lead byte alone, at the end (the first half of a character that a
//   field's capacity cut) or before a byte that is no trail byte: one U+FFFD,
//   and the next byte is read afresh;
// - a lead and a trail byte that code page 932 has no character for: one
//   U+FFFD for both, except that a trail byte below 0x80 is read afresh as
//   the ASCII character it is, so that no letter is lost to the byte before;
// - a byte that begins no character (0x80, 0xA0, 0xFD to 0xFF): one U+FFFD.
template <class Put>
void decode(const char *data, std::size_t size, Put put)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const Tables *tb = nullptr;
    for (std::size_t i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            put(char16_t(b));
            ++i;
        } else if (b >= 0xA1 && b <= 0xDF) {
            put(char16_t(0xFF61 + (b - 0xA1)));
            ++i;
        } else if (isLead(b)) {
            const unsigned char t = i + 1 < size ? p[i + 1] : 0;
            if (i + 1 == size || !isTrail(t)) {
                put(kInvalid);
                ++i; // the second byte, if any, starts afresh
                continue;
            }
            if (!tb)
                tb = &tables();
            const char16_t u = tb->decode[static_cast<std::size_t>(b << 8 | t)];
            put(u);
            i += u == kInvalid && t < 0x80 ? 1 : 2;
        } else {
            put(kInvalid);
            ++i;
        }
    }
}

std::string_view wholeCharacters(std::string_view sjis, std::size_t limit)
{
    if (sjis.size() <= limit)
        return sjis;
    std::size_t i = 0;
    while (i < limit) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        const std::size_t n = isLead(b) && isTrail(static_cast<unsigned char>(sjis[i + 1])) ? 2 : 1;
        if (i + n > limit)
            break;
        i += n;
    }
    return sjis.substr(0, i);
}

QString toDisplay(const char *data, std::size_t size)
{
    QString out;
    out.reserve(static_cast<qsizetype>(size));
    decode(data, size, [&](char16_t u) { out.append(QChar(u)); });
    return out;
}

namespace {

void putUtf8(std::string &out, char16_t u)
{
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

} // namespace

void appendUtf8(std::string &out, std::string_view sjis)
{
    decode(sjis.data(), sjis.size(), [&](char16_t u) { putUtf8(out, u); });
}

std::size_t appendUtf8Text(std::string &out, std::string_view sjis)
{
    std::size_t replaced = 0;
    decode(sjis.data(), sjis.size(), [&](char16_t u) {
        if (u == 0)
            u = kInvalid;
        replaced += u == kInvalid;
        putUtf8(out, u);
    });
    return replaced;
}

QString toDisplay(std::string_view sjis)
{
    return toDisplay(sjis.data(), sjis.size());
}

std::optional<std::string> fromDisplay(QStringView text, Unmappable *bad)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    const Tables *tb = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        std::uint16_t code = 0;
        if (!QChar::isSurrogate(u)) {
            if (!tb)
                tb = &tables();
            code = tb->encode[u];
        }
        if (code == 0) {
            if (bad) {
                bad->index = i;
                bad->codePoint = u;
                if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
                    bad->codePoint = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            }
            return std::nullopt;
        }
        if (code > 0xFF)
            out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

std::string encodeLiteral(QStringView text)
{
    Unmappable bad;
    auto bytes = fromDisplay(text, &bad);
    if (!bytes) {
        std::fprintf(stderr, "movrek: built-in text holds U+%04X, which code page 932 lacks\n",
                     static_cast<unsigned>(bad.codePoint));
        std::abort();
    }
    return *std::move(bytes);
}

QString describe(char32_t codePoint)
{
    const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
    return u"「%1」（U+%2）"_s.arg(QString::fromUcs4(&codePoint, 1), hex);
}

std::size_t firstHighByte(std::string_view bytes)
{
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // Eight bytes at a time: most text is ASCII up to its first character.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return i;
    return std::string_view::npos;
}

namespace {

// The character of valid UTF-8 that starts at p[i], and its length; 0 when
// the bytes there make none.
int utf8Char(const unsigned char *p, std::size_t n, std::size_t i, char32_t &cp)
{
    const unsigned char b = p[i];
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i + k < n && p[i + k] >= lo && p[i + k] <= hi;
    };
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        cp = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF; // no surrogates
        if (!cont(1, lo, hi) || !cont(2))
            return 0;
        cp = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
        if (!cont(1, lo, hi) || !cont(2) || !cont(3))
            return 0;
        cp = char32_t(b & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 | char32_t(p[i + 2] & 0x3F) << 6
             | (p[i + 3] & 0x3F);
        return 4;
    }
    return 0;
}

} // namespace

std::size_t firstNonUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t high = firstHighByte(bytes.substr(i));
        if (high == std::string_view::npos)
            break;
        i += high;
        // A run of characters of several bytes, as Japanese text is.
        while (i < n && p[i] >= 0x80) {
            char32_t cp = 0;
            const int len = utf8Char(p, n, i, cp);
            if (len == 0)
                return i;
            i += static_cast<std::size_t>(len);
        }
    }
    return std::string_view::npos;
}

Utf8Kind utf8Kind(std::string_view bytes)
{
    const std::size_t high = firstHighByte(bytes);
    if (high == std::string_view::npos)
        return Utf8Kind::Ascii;
    return firstNonUtf8(bytes.substr(high)) == std::string_view::npos ? Utf8Kind::Utf8 : Utf8Kind::Invalid;
}

bool utf8ToSjis(std::string_view utf8, std::string &out, char32_t *bad, std::size_t *badAt)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    const Tables *tb = nullptr;
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.push_back(static_cast<char>(p[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = utf8Char(p, n, i, cp);
        std::uint16_t code = 0;
        if (len > 0 && cp <= 0xFFFF) {
            if (!tb)
                tb = &tables();
            code = tb->encode[cp];
        }
        if (code == 0) {
            if (bad)
                *bad = len > 0 ? cp : char32_t(0xFFFD);
            if (badAt)
                *badAt = i;
            return false;
        }
        if (code > 0xFF)
            out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
        i += static_cast<std::size_t>(len);
    }
    return true;
}

bool hasAsciiTrail(std::string_view sjis)
{
    const auto *p = reinterpret_cast<const unsigned char *>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = firstHighByte(sjis); i < n; ++i) {
        if (!isLead(p[i]) || i + 1 == n)
            continue;
        if (p[i + 1] >= 0x40 && p[i + 1] <= 0x7E)
            return true;
        ++i;
    }
    return false;
}

bool surelyUtf8(std::string_view bytes)
{
    if (utf8Kind(bytes) != Utf8Kind::Utf8 || hasAsciiTrail(bytes))
        return false;
    std::string sjis;
    return utf8ToSjis(bytes, sjis);
}

bool wholeSjis(std::string_view sjis)
{
    if (firstHighByte(sjis) == std::string_view::npos)
        return true;
    bool whole = true;
    decode(sjis.data(), sjis.size(), [&](char16_t u) { whole = whole && u != kInvalid; });
    return whole;
}

QString fromUtf8(std::string_view utf8, qsizetype limit)
{
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (limit >= 0 && s.size() > limit) {
        qsizetype cut = limit;
        if (cut > 0 && s.at(cut - 1).isHighSurrogate())
            --cut;
        s = s.left(cut) + u"…"_s;
    }
    return s;
}

QString fromUtf16(std::string_view bytes, bool bigEndian)
{
    // The file's own mark is gone already: a U+FEFF at the start is text.
    QStringDecoder dec(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                       QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return dec(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toUtf16(const QString &text, bool bigEndian)
{
    QStringEncoder enc(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray b = enc(text);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace movrek::codec
