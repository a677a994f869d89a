#pragma once
// The lists of the two searches: fighters by name, events by date.

#include "core/store/recordfile.h"
#include "core/wording/textfold.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

#include <cstdint>
#include <string>
#include <vector>

namespace movrek {

// Which name of a fighter the fighter search lists and sorts by.
enum class NameOrder { FullName, IndexName };
// The order of the settings' "索引氏名": 0 full names, any other value index names.
constexpr NameOrder nameOrderOf(std::int32_t stored)
{
    return stored != 0 ? NameOrder::IndexName : NameOrder::FullName;
}

// The full and the index name of every fighter of SK.Dat, in file order: the
// position of an entry is the fighter's record number.
struct FighterNames {
    std::vector<std::string> NipList;
    std::vector<std::string> IndexList;
    static FighterNames ListSet(const RecordImage &sk);
    const std::vector<std::string> &forOrder(NameOrder order) const
    {
        return order == NameOrder::IndexName ? IndexList : NipList;
    }
};

// The names the fighter list shows for an affiliation filter (-1: every
// fighter), in file order.
std::vector<std::string> fighterEntries(const RecordImage &sk, int filter, NameOrder order);

// The locale whose collation orders the fighter list: the user's, or Japanese
// where the system names none (the C locale sorts by code, not by reading).
QLocale collationLocale();

// The names as display text, sorted by the collation of the locale (Japanese
// readings in kana order). Equal names all stay.
QStringList sortedForList(const std::vector<std::string> &names, const QLocale &locale);

// What the fighter list is made from, once for the record files: for each
// name order the record numbers in the list's order (by the locale's
// collation), and the record each entry opens (the first of its name, letter
// case aside); and every fighter's full, index and Latin name folded.
struct NameKeys {
    std::array<std::vector<std::uint32_t>, 2> order; // by NameOrder: FullName, IndexName
    std::array<std::vector<std::int32_t>, 2> opens;  // per entry of order[k]
    std::shared_ptr<const FoldedTexts> folded;       // 3 per record: NipName, IndexName, AlpName
    // Both orders, or the one given.
    static NameKeys make(const RecordImage &sk, const QLocale &locale, std::optional<NameOrder> only = {});
    // The entries of an order, as FighterList::entries() gives them, straight
    // from the records' affiliation fields: nothing else of them is read.
    std::vector<int> entries(NameOrder order, const RecordImage &sk, int filter, const FoldedNeedle &find = {}) const;
};
// The keys of the data folder's SK.Dat, so that a search folds only what was
// typed: read from the folder's "movrek-names.keys" when that was made from
// this very SK.Dat (its size, inode, modification and change time) in this
// collation, else made, and kept there for the next time where the folder
// can be written (a failure to keep them is no error).
NameKeys keptNameKeys(const QString &dataFolder, const RecordImage &sk, const QLocale &locale);
// The file's name.
QString nameKeysFileName();

// The fighter search's list of every fighter, sorted once by the collation of
// a name order and kept until the records change (a list is built in tens of
// milliseconds; the window is shown far more often). Each fighter's full,
// index and Latin name is folded once, so that finding a typed text in 65,535
// fighters is a pass over folded names, not a fold of each at every keystroke.
class FighterList {
public:
    FighterList() = default;
    // The order of the entries is that of sortedForList; names the collation
    // counts as equal keep the order of their records.
    static FighterList build(const RecordImage &sk, NameOrder order, const QLocale &locale);
    // The same from keys made for these records.
    static FighterList of(const RecordImage &sk, NameOrder order, const NameKeys &keys);

    // Whether the list was built from these very records (not a later import
    // of the same file) in this order.
    bool isOf(const RecordImage &sk, NameOrder order) const;
    int size() const { return static_cast<int>(fighters_.size()); }
    // Entry e: the name shown, and the fighter it was made from.
    const QString &name(int e) const { return names_[e]; }
    std::uint32_t fighter(int e) const { return fighters_[static_cast<std::size_t>(e)]; }

    // The entries, in the list's order, of the fighters of affiliation record
    // `filter` (-1: every fighter) whose full, index or Latin name contains
    // `find` (textfold.h); an empty `find` keeps them all.
    std::vector<int> entries(int filter, const FoldedNeedle &find = {}) const;

private:
    RecordImage sk_;
    NameOrder order_ = NameOrder::IndexName;
    QStringList names_;
    std::vector<std::uint32_t> fighters_;
    std::vector<std::uint16_t> tarsa_;
    std::shared_ptr<const FoldedTexts> folded_; // record n's names at 3n (full), 3n + 1 (index), 3n + 2 (Latin)
};

// The record number a chosen name opens: the first entry, from record 0 up, of
// the list of the name order now set that equals the text without regard to
// letter case. -1 when there is none.
int lookupFighter(const FighterNames &names, NameOrder order, const QString &text);

// The same look-up for many names at once (the command-line list of every
// fighter): an index of the first record of each name, built once.
class FighterLookup {
public:
    FighterLookup(const FighterNames &names, NameOrder order);
    int find(const QString &text) const;

private:
    QHash<QString, int> first_;
};

// The affiliation list: "全選手", then every affiliation's name in file order.
QStringList tarsaItems(const RecordImage &rk);

// The event search's lines, one per event in file order (Shift-JIS).
std::vector<std::string> eventLines(const RecordImage &tk);

// The techniques (WinCD) the matches of MK.Dat name, each once, the most used
// first (equally used ones in the order they first appear); none empty.
// What the card of matches completes a typed technique from.
std::vector<std::string> techniqueNames(const RecordImage &mk);

// The highest match number (MatchNo) among event t's matches, 0 when it has
// none: the card of matches numbers its new rows on from it.
int lastMatchNumber(const RecordImage &mk, int t);

} // namespace movrek
