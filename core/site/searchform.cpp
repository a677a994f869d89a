// The plain normalised form of names for the site's search.

#include "core/site/searchform.h"

#include "core/base/codec.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace movrek::site {

namespace {

const icu::Normalizer2 &nfkd()
{
    // Made once, on the first call; C++ lets just one thread run the initialiser, which matters
    // because the index calls searchForm from several threads. ICU owns the instance, so nothing
    // deletes it.
    static const icu::Normalizer2 *n = [] {
        UErrorCode e = U_ZERO_ERROR;
        const icu::Normalizer2 *got = icu::Normalizer2::getNFKDInstance(e);
        if (U_FAILURE(e)) {
            std::fprintf(stderr, "movrek: ICU has no NFKD: %s\n", u_errorName(e));
            std::abort();
        }
        return got;
    }();
    return *n;
}

// The small hiragana and the kana of full size they stand for.
char16_t fullSize(char16_t c)
{
    // Only hiragana are listed because searchForm has already shifted katakana down: ッ arrives
    // here as っ and leaves as つ.
    switch (c) {
    case u'ぁ': return u'あ';
    case u'ぃ': return u'い';
    case u'ぅ': return u'う';
    case u'ぇ': return u'え';
    case u'ぉ': return u'お';
    case u'っ': return u'つ';
    case u'ゃ': return u'や';
    case u'ゅ': return u'ゆ';
    case u'ょ': return u'よ';
    case u'ゎ': return u'わ';
    case u'ゕ': return u'か';
    case u'ゖ': return u'け';
    default: return c;
    }
}

bool isCombiningMark(char32_t c)
{
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

} // namespace

QString searchForm(QStringView text)
{
    UErrorCode e = U_ZERO_ERROR;
    // This constructor borrows the caller's characters without copying them, and false says no
    // terminating zero follows. The text must therefore outlive this string, which is only read.
    const icu::UnicodeString in(false, reinterpret_cast<const UChar *>(text.utf16()),
                                static_cast<int32_t>(text.size()));
    icu::UnicodeString normal = nfkd().normalize(in, e);
    // On failure the text comes back as it was, neither lower-cased nor folded.
    if (U_FAILURE(e))
        return text.toString();
    normal.toLower(icu::Locale::getRoot());
    QString out(reinterpret_cast<const QChar *>(normal.getBuffer()), normal.length());
    for (QChar &q : out) {
        char16_t c = q.unicode();
        // Katakana lie 0x60 above their hiragana: カ (U+30AB) becomes か (U+304B). The long vowel
        // mark ー (U+30FC) falls between the two ranges and stays.
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
            c = static_cast<char16_t>(c - 0x60);
        q = QChar(fullSize(c));
    }
    return out;
}

bool searchFormContains(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    // A rejected place does not end the search, since a later one may do. For か in か U+3099 か, the
    // place at 0 is refused for the voicing mark after it, and the one at 2 ends the text and
    // counts.
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        if (end == haystack.size())
            return true;
        char32_t next = haystack[end].unicode();
        // Some combining marks lie beyond the BMP, and half a surrogate pair has no mark category,
        // so the pair is joined before the test.
        if (QChar::isHighSurrogate(next) && end + 1 < haystack.size())
            next = QChar::surrogateToUcs4(haystack[end], haystack[end + 1]);
        if (!isCombiningMark(next))
            return true;
    }
    return false;
}

const std::vector<std::pair<QChar, QChar>> &typedSubstitutes()
{
    // Every character of the BMP that goes into code page 932 and comes back
    // as another.
    static const std::vector<std::pair<QChar, QChar>> list = [] {
        std::vector<std::pair<QChar, QChar>> out;
        for (char32_t c = 0x20; c < 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QChar q(static_cast<char16_t>(c));
            const auto stored = codec::fromDisplay(QStringView(&q, 1));
            if (!stored)
                continue;
            const QString back = codec::toDisplay(*stored);
            // A character that comes back as itself needs no substitute, and only a single unit
            // fits the pair.
            if (back.size() == 1 && back[0] != q)
                out.emplace_back(q, back[0]);
        }
        return out;
    }();
    return list;
}

QString typedSearchForm(QStringView typed)
{
    QString t = typed.toString();
    // This must come before searchForm: NFKD turns ～ into a plain ~ but leaves 〜 alone, so a typed
    // 〜 would no longer match a stored ～.
    for (const auto &[from, to] : typedSubstitutes())
        t.replace(from, to);
    return searchForm(t);
}

} // namespace movrek::site
