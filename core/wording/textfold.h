#pragma once
// Finding a text in a name however either was written: hiragana or katakana,
// full-width or half-width, upper or lower case count for nothing (ｱ = ア = あ,
// ゝ = ヽ, ゞ = ヾ, Ｔ = T = t); voiced and semi-voiced marks and accents still
// count (カ ≠ ガ ≠ ｶﾟ, e ≠ é, ゝ ≠ ゞ). Spaces and punctuation count as they are.
//
// A text is folded into the collation elements that ICU's root collation gives
// it, with their third level (case, width, kana type) taken away: the first
// level says which letter or kana it is, the second its marks. A folded text
// contains another where that one's elements stand in it one after the other,
// starting and ending on whole characters: カ is not found in ガ, whose voiced
// mark is an element of its own after the one of カ.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace movrek {

using FoldedText = std::vector<std::uint32_t>;

// The folded form of a text, appended to out. Safe on any thread.
void foldInto(QStringView text, FoldedText &out);
FoldedText fold(QStringView text);

// What the user typed, folded once; found in many texts.
class FoldedNeedle {
public:
    // Nothing typed: found everywhere.
    FoldedNeedle() = default;
    // A text given in the form other systems write some JIS characters (〜 for
    // ～, − for －) is taken as the character the database stores for it.
    explicit FoldedNeedle(QStringView typed);

    // True when nothing was typed (or only what the collation ignores): every
    // text contains it.
    bool empty() const { return elements_.empty(); }
    bool foundIn(std::span<const std::uint32_t> folded) const;

private:
    FoldedText elements_;
};

// Many texts folded once and kept side by side: the names of every fighter,
// the event texts of every event.
class FoldedTexts {
public:
    FoldedTexts() = default;
    // Folds texts 0 .. n - 1, given as Shift-JIS bytes by text(i), on every core.
    // text must be safe to call from several threads at once.
    static FoldedTexts ofSjis(std::size_t n, const std::function<std::string_view(std::size_t)> &text);

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    std::span<const std::uint32_t> operator[](std::size_t i) const
    {
        return {elements_.data() + starts_[i], elements_.data() + starts_[i + 1]};
    }
    bool contains(std::size_t i, const FoldedNeedle &needle) const { return needle.foundIn((*this)[i]); }

    // The two arrays it is kept in, as a file holds them (texts' starts, then
    // every element), and back; nullopt for arrays that do not fit together.
    std::span<const std::uint32_t> elements() const { return elements_; }
    std::span<const std::uint32_t> starts() const { return starts_; }
    static std::optional<FoldedTexts> fromParts(std::vector<std::uint32_t> starts, FoldedText elements);
    // The arrays where they are (a mapped file's pages), nothing copied: they
    // must stay as they are for as long as `keep` lives, which the texts hold.
    static std::optional<FoldedTexts> inPlace(std::shared_ptr<const void> keep, std::span<const std::uint32_t> starts,
                                              std::span<const std::uint32_t> elements);

private:
    // Whatever holds the arrays: vectors of its own, or a mapped file. Copies
    // share it, so the views stay good.
    std::shared_ptr<const void> keep_;
    std::span<const std::uint32_t> elements_;
    std::span<const std::uint32_t> starts_; // text i is elements_[starts_[i] .. starts_[i + 1])
};

} // namespace movrek
