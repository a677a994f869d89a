#include "core/wording/textfold.h"

#include "core/base/codec.h"
#include "core/base/parallel.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace movrek {

namespace {

// The root collation: no language's tailoring. Japanese tailoring gives the
// long-vowel mark ー the vowel of the kana before it, so that ア would be
// found in カー; the root keeps ー a character of its own. Opened once and
// never changed, it may be read from every thread; each fold has an element
// iterator of its own.
const UCollator *rootCollator()
{
    static const UCollator *c = [] {
        UErrorCode e = U_ZERO_ERROR;
        UCollator *opened = ucol_open("", &e);
        if (U_FAILURE(e)) {
            std::fprintf(stderr, "movrek: ICU cannot open its root collation: %s\n", u_errorName(e));
            std::abort();
        }
        return opened;
    }();
    return c;
}

// ICU hands collation elements out in 32 bits: the first 16 bits of the first
// level, 8 of the second, 8 of the third; a first level too long for them
// goes on in a continuation element, marked by the two low bits of its third
// byte.
constexpr std::uint32_t kThirdLevel = 0xFFu;
constexpr std::uint32_t kContinuation = 0xC0u;
constexpr std::uint32_t kFirstLevel = 0xFFFF0000u;

bool isContinuation(std::uint32_t e)
{
    return (e & kContinuation) == kContinuation;
}

// Where a character begins: an element of the first level that does not go
// on from the one before. A mark (an element of the second level only) or a
// continuation belongs to the character before it.
bool beginsCharacter(std::uint32_t e)
{
    return !isContinuation(e) && (e & kFirstLevel) != 0;
}

class Elements {
public:
    Elements()
    {
        UErrorCode e = U_ZERO_ERROR;
        it_ = ucol_openElements(rootCollator(), nullptr, 0, &e);
        if (U_FAILURE(e))
            throw std::bad_alloc();
    }
    ~Elements() { ucol_closeElements(it_); }
    Elements(const Elements &) = delete;
    Elements &operator=(const Elements &) = delete;

    void fold(QStringView text, FoldedText &out)
    {
        if (text.isEmpty())
            return;
        // The collation keeps the katakana iteration marks apart from the
        // hiragana ones; here they are the same as every other kana.
        QString marks;
        if (text.contains(u'\u30FD') || text.contains(u'\u30FE')) {
            marks = text.toString();
            marks.replace(u'\u30FD', u'\u309D').replace(u'\u30FE', u'\u309E');
            text = marks;
        }
        UErrorCode e = U_ZERO_ERROR;
        ucol_setText(it_, reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()), &e);
        if (U_FAILURE(e))
            throw std::bad_alloc();
        for (;;) {
            const std::int32_t order = ucol_next(it_, &e);
            if (order == UCOL_NULLORDER || U_FAILURE(e))
                break;
            const auto raw = static_cast<std::uint32_t>(order);
            const std::uint32_t kept = raw & ~kThirdLevel;
            if (kept == 0)
                continue; // nothing but a third-level difference: it counts for nothing
            out.push_back(isContinuation(raw) ? kept | kContinuation : kept);
        }
    }

private:
    UCollationElements *it_ = nullptr;
};

} // namespace

void foldInto(QStringView text, FoldedText &out)
{
    Elements().fold(text, out);
}

FoldedText fold(QStringView text)
{
    FoldedText out;
    foldInto(text, out);
    return out;
}

FoldedNeedle::FoldedNeedle(QStringView typed)
{
    // Through the code page and back: the text as the database would hold it.
    if (const auto stored = codec::fromDisplay(typed))
        elements_ = fold(codec::toDisplay(*stored));
    else
        elements_ = fold(typed);
}

bool FoldedNeedle::foundIn(std::span<const std::uint32_t> folded) const
{
    const std::size_t m = elements_.size();
    if (m == 0)
        return true;
    if (folded.size() < m)
        return false;
    const std::uint32_t first = elements_[0];
    const std::size_t last = folded.size() - m;
    for (std::size_t i = 0; i <= last; ++i) {
        if (folded[i] != first)
            continue;
        if (!std::equal(elements_.begin() + 1, elements_.end(), folded.begin() + static_cast<std::ptrdiff_t>(i + 1)))
            continue;
        // The found part must end where a character ends: not before the mark
        // or the continuation of its last character.
        const std::size_t end = i + m;
        if (end == folded.size() || beginsCharacter(folded[end]))
            return true;
    }
    return false;
}

FoldedTexts FoldedTexts::ofSjis(std::size_t n, const std::function<std::string_view(std::size_t)> &text)
{
    std::vector<std::uint32_t> starts(n + 1, 0);
    FoldedText elements;
    if (n > 0) {
        // Pieces of a few hundred texts or more, folded side by side, then put
        // together.
        const std::size_t pieces = pieceCount(n, 256, 4);
        std::vector<FoldedText> folded(pieces);
        parallelPieces(n, pieces, [&](std::size_t p, std::size_t from, std::size_t to) {
            Elements e;
            FoldedText &f = folded[p];
            f.reserve((to - from) * 12);
            for (std::size_t i = from; i < to; ++i) {
                const std::size_t before = f.size();
                e.fold(codec::toDisplay(text(i)), f);
                // The length for now; the start once the pieces are joined.
                starts[i + 1] = static_cast<std::uint32_t>(f.size() - before);
            }
        });
        for (std::size_t i = 0; i < n; ++i)
            starts[i + 1] += starts[i];
        elements.resize(starts[n]);
        parallelPieces(n, pieces, [&](std::size_t p, std::size_t from, std::size_t) {
            if (!folded[p].empty())
                std::memcpy(elements.data() + starts[from], folded[p].data(), folded[p].size() * sizeof(std::uint32_t));
        });
    }
    return *fromParts(std::move(starts), std::move(elements));
}

namespace {

bool fitTogether(std::span<const std::uint32_t> starts, std::span<const std::uint32_t> elements)
{
    return !starts.empty() && starts.front() == 0 && starts.back() == elements.size()
           && std::is_sorted(starts.begin(), starts.end());
}

struct OwnParts {
    std::vector<std::uint32_t> starts;
    FoldedText elements;
};

} // namespace

std::optional<FoldedTexts> FoldedTexts::fromParts(std::vector<std::uint32_t> starts, FoldedText elements)
{
    if (!fitTogether(starts, elements))
        return std::nullopt;
    auto own = std::make_shared<OwnParts>(OwnParts{std::move(starts), std::move(elements)});
    FoldedTexts t;
    t.starts_ = own->starts;
    t.elements_ = own->elements;
    t.keep_ = std::move(own);
    return t;
}

std::optional<FoldedTexts> FoldedTexts::inPlace(std::shared_ptr<const void> keep, std::span<const std::uint32_t> starts,
                                                std::span<const std::uint32_t> elements)
{
    if (!fitTogether(starts, elements))
        return std::nullopt;
    FoldedTexts t;
    t.starts_ = starts;
    t.elements_ = elements;
    t.keep_ = std::move(keep);
    return t;
}

} // namespace movrek
