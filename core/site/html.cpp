// Escaping of the database's texts for the site's pages and its script.

#include "core/site/html.h"

#include "core/base/codec.h"

#include <charconv>

namespace movrek::site {

namespace {

// U+FFFD as its three UTF-8 bytes.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Takes the byte as unsigned: bytes of a multi-byte UTF-8 character are 0x80 and above and pass,
// while a signed char would be negative there and count as below 0x20.
bool isDisallowedControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

} // namespace

std::size_t appendEscaped(std::string &out, std::string_view utf8)
{
    std::size_t replaced = 0;
    std::size_t plain = 0; // the start of the run not yet copied
    // Copies the pending run up to i and steps over the byte at i, whose substitute the caller
    // appends next. For "a<b", flush(1) copies "a" and sets plain to 2, leaving "b" for the append
    // after the loop.
    const auto flush = [&](std::size_t i) {
        out.append(utf8.substr(plain, i - plain));
        plain = i + 1;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '&':
            flush(i);
            out.append("&amp;");
            break;
        case '<':
            flush(i);
            out.append("&lt;");
            break;
        case '>':
            flush(i);
            out.append("&gt;");
            break;
        case '"':
            flush(i);
            out.append("&quot;");
            break;
        case '\'':
            flush(i);
            out.append("&#39;");
            break;
        default:
            if (isDisallowedControl(c)) {
                flush(i);
                out.append(kReplacement);
                ++replaced;
            }
        }
    }
    // When the last byte was replaced, plain equals size() and substr gives an empty view; it
    // would throw only beyond that.
    out.append(utf8.substr(plain));
    return replaced;
}

std::size_t appendText(std::string &out, std::string_view sjis)
{
    // Most texts need no escaping and are converted straight into out.
    const std::size_t at = out.size();
    std::size_t replaced = codec::appendUtf8Text(out, sjis);
    const std::string_view added(out.data() + at, out.size() - at);
    bool plain = true;
    for (const char ch : added) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || isDisallowedControl(c)) {
            plain = false;
            break;
        }
    }
    if (plain)
        return replaced;
    // The view points into out's own buffer, so it is copied before out is cut back and written
    // again.
    const std::string utf8(added);
    out.resize(at);
    // The two counts do not overlap: the bytes of a U+FFFD written by the conversion are above
    // 0x7F and are not counted again.
    return replaced + appendEscaped(out, utf8);
}

std::string text(std::string_view sjis)
{
    std::string s;
    appendText(s, sjis);
    return s;
}

void appendNumber(std::string &out, std::int64_t v)
{
    // The longest value, the lowest 64-bit one, takes 19 digits and a minus sign, so to_chars has
    // room and its error code needs no check.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
}

void appendJsString(std::string &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out.append("\\n");
        } else if (c < 0x20 || c == 0x7F) {
            out.append("\\u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80
                   && (static_cast<unsigned char>(utf8[i + 2]) == 0xA8
                       || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out.append(static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029");
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

} // namespace movrek::site
