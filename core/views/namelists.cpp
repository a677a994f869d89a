#include "views/namelists.h"

#include "wording/texts.h"
#include "store/codec.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace movrek {

FighterNames FighterNames::ListSet(const RecordImage &sk)
{
    FighterNames f;
    const std::int64_t n = sk.count();
    f.NipList.reserve(static_cast<std::size_t>(n));
    f.IndexList.reserve(static_cast<std::size_t>(n));
    TBatlerRec b;
    for (std::int64_t i = 0; i < n; ++i) {
        sk.read(i, b);
        f.NipList.emplace_back(b.NipName.view());
        f.IndexList.emplace_back(b.IndexName.view());
    }
    return f;
}

std::vector<std::string> fighterEntries(const RecordImage &sk, int filter, NameOrder order)
{
    std::vector<std::string> out;
    TBatlerRec b;
    for (std::int64_t i = 0; i < sk.count(); ++i) {
        sk.read(i, b);
        if (filter == -1 || filter == b.TarsaNo)
            out.emplace_back(order == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view());
    }
    return out;
}

QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Japanese, QLocale::Japan);
    return system;
}

QStringList sortedForList(const std::vector<std::string> &names, const QLocale &locale)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string &n : names)
        shown << codec::toDisplay(n);
    QCollator collator(locale);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &s : shown)
        keys.push_back(collator.sortKey(s));
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        // Names the collation counts as equal keep a fixed order of their own.
        return c != 0 ? c < 0 : shown[a] < shown[b];
    });
    QStringList sorted;
    sorted.reserve(shown.size());
    for (const qsizetype i : order)
        sorted << shown[i];
    return sorted;
}

namespace {
// Names compare without regard to letter case only: kana, width and accents
// still count.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}
} // namespace

int lookupFighter(const FighterNames &names, NameOrder order, const QString &text)
{
    const std::vector<std::string> &list = names.forOrder(order);
    const QString wanted = folded(text);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (folded(codec::toDisplay(list[i])) == wanted)
            return static_cast<int>(i);
    return -1;
}

FighterLookup::FighterLookup(const FighterNames &names, NameOrder order)
{
    const std::vector<std::string> &list = names.forOrder(order);
    first_.reserve(static_cast<qsizetype>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QString key = folded(codec::toDisplay(list[i]));
        if (!first_.contains(key))
            first_.insert(key, static_cast<int>(i));
    }
}

int FighterLookup::find(const QString &text) const
{
    return first_.value(folded(text), -1);
}

QStringList tarsaItems(const RecordImage &rk)
{
    QStringList items{u"全選手"_s};
    TTarsaRec t;
    for (std::int64_t i = 0; i < rk.count(); ++i) {
        rk.read(i, t);
        items << codec::toDisplay(t.Name.view());
    }
    return items;
}

std::vector<std::string> eventLines(const RecordImage &tk)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(tk.count()));
    TTaikaiRec e;
    for (std::int64_t i = 0; i < tk.count(); ++i) {
        tk.read(i, e);
        lines.push_back(eventLine(e));
    }
    return lines;
}

} // namespace movrek
