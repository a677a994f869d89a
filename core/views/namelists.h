#pragma once
// The lists of the two searches: fighters by name, events by date.

#include "store/recordfile.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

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

} // namespace movrek
