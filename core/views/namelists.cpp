#include "core/views/namelists.h"

#include "core/wording/texts.h"
#include "core/base/codec.h"
#include "core/base/parallel.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <functional>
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

namespace {

// Runs fn(piece, from, to) over pieces of [0, n) on every core.
void inPieces(std::size_t n, const std::function<void(std::size_t, std::size_t, std::size_t)> &fn)
{
    parallelPieces(n, pieceCount(n, 2048, 2), fn);
}

// The positions of the texts in the order of the locale's collation; texts
// the collation counts as equal in the order of their code units, equal
// texts in their own order. The collation keys are made on every core, each
// piece with a collator of its own.
std::vector<std::uint32_t> collationOrder(const QStringList &shown, const QLocale &locale)
{
    const auto n = static_cast<std::size_t>(shown.size());
    std::vector<std::vector<QCollatorSortKey>> pieces(workerCount() * 2);
    std::vector<std::pair<std::size_t, std::size_t>> spans(pieces.size());
    inPieces(n, [&](std::size_t p, std::size_t from, std::size_t to) {
        const QCollator collator(locale);
        std::vector<QCollatorSortKey> &keys = pieces[p];
        keys.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            keys.push_back(collator.sortKey(shown[static_cast<qsizetype>(i)]));
        spans[p] = {from, to};
    });
    std::vector<const QCollatorSortKey *> key(n);
    for (std::size_t p = 0; p < pieces.size(); ++p)
        for (std::size_t i = spans[p].first; i < spans[p].second; ++i)
            key[i] = &pieces[p][i - spans[p].first];
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        const int c = key[a]->compare(*key[b]);
        // Names the collation counts as equal keep a fixed order of their own.
        return c != 0 ? c < 0 : shown[a] < shown[b];
    };
    // Each piece sorted on its own core, then the pieces merged in pairs, a
    // level at a time: a merge takes the left one of two equals, so the order
    // is that of one stable sort of the whole.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<std::size_t> bounds;
    for (const auto &[from, to] : spans)
        if (from < to)
            bounds.push_back(from);
    bounds.push_back(n);
    std::vector<std::uint32_t> merged(n);
    const auto at = [](std::vector<std::uint32_t> &v, std::size_t i) {
        return v.begin() + static_cast<std::ptrdiff_t>(i);
    };
    parallelFor(bounds.size() - 1,
                [&](std::size_t p) { std::stable_sort(at(order, bounds[p]), at(order, bounds[p + 1]), less); });
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        parallelFor((runs + 1) / 2, [&](std::size_t j) {
            const std::size_t a = bounds[2 * j];
            const std::size_t m = bounds[2 * j + 1];
            const std::size_t e = 2 * j + 2 < bounds.size() ? bounds[2 * j + 2] : m;
            std::merge(at(order, a), at(order, m), at(order, m), at(order, e), at(merged, a), less);
        });
        // The starts of the merged runs, then the end.
        std::vector<std::size_t> next;
        for (std::size_t i = 0; i + 1 < bounds.size(); i += 2)
            next.push_back(bounds[i]);
        next.push_back(n);
        bounds = std::move(next);
        order.swap(merged);
    }
    return order;
}

} // namespace

QStringList sortedForList(const std::vector<std::string> &names, const QLocale &locale)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string &n : names)
        shown << codec::toDisplay(n);
    QStringList sorted;
    sorted.reserve(shown.size());
    for (const std::uint32_t i : collationOrder(shown, locale))
        sorted << shown[i];
    return sorted;
}

FighterList FighterList::build(const RecordImage &sk, NameOrder order, const QLocale &locale)
{
    FighterList f;
    f.sk_ = sk;
    f.order_ = order;
    const auto n = static_cast<std::size_t>(sk.count());
    std::vector<TBatlerRec> records(n);
    QStringList shown;
    shown.resize(static_cast<qsizetype>(n));
    QString *out = shown.data();
    inPieces(n, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            sk.read(static_cast<std::int64_t>(i), records[i]);
            const TBatlerRec &b = records[i];
            out[i] = codec::toDisplay(order == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view());
        }
    });
    f.fighters_ = collationOrder(shown, locale);
    f.names_.reserve(shown.size());
    f.tarsa_.reserve(n);
    for (const std::uint32_t i : f.fighters_) {
        f.names_ << shown[i];
        f.tarsa_.push_back(records[i].TarsaNo);
    }
    f.folded_ = FoldedTexts::ofSjis(3 * n, [&](std::size_t i) {
        const TBatlerRec &b = records[f.fighters_[i / 3]];
        switch (i % 3) {
        case 0: return b.NipName.view();
        case 1: return b.IndexName.view();
        default: return b.AlpName.view();
        }
    });
    return f;
}

bool FighterList::isOf(const RecordImage &sk, NameOrder order) const
{
    const std::string_view mine = sk_.bytes();
    const std::string_view theirs = sk.bytes();
    return order == order_ && mine.data() == theirs.data() && mine.size() == theirs.size() && sk_.path() == sk.path();
}

std::vector<int> FighterList::entries(int filter, const FoldedNeedle &find) const
{
    const auto n = fighters_.size();
    std::vector<std::vector<int>> kept(workerCount() * 2);
    inPieces(n, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::vector<int> &mine = kept[p];
        for (std::size_t e = from; e < to; ++e) {
            if (filter != -1 && filter != tarsa_[e])
                continue;
            if (!find.empty() && !folded_.contains(3 * e, find) && !folded_.contains(3 * e + 1, find)
                && !folded_.contains(3 * e + 2, find))
                continue;
            mine.push_back(static_cast<int>(e));
        }
    });
    std::vector<int> out;
    for (const std::vector<int> &k : kept)
        out.insert(out.end(), k.begin(), k.end());
    return out;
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
