/*
 * Turns the fighter, affiliation, event and match records into the lists the searches show, and
 * finds which record a chosen name opens. NameKeys::make reads the fighters once, sorts their
 * names by collation and folds them for searching; keptNameKeys puts a file in front of it,
 * checked against the state of SK.Dat before its contents are used. FighterList::of adds the shown
 * names and affiliations to such keys. Both entries() methods share one filter, passing(), and
 * report positions in the sorted list, not record numbers. The heavy steps run in pieces on
 * several cores, each writing only its own part of the result.
 */
#include "core/views/namelists.h"

#include "core/base/codec.h"
#include "core/base/filereader.h"
#include "core/base/hash.h"
#include "core/base/parallel.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"
#include "core/wording/texts.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace movrek {

// No record may be skipped here, not even one with an empty name: lookupFighter and FighterLookup
// return positions in these lists as record numbers.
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

// With a filter set, a position here is no longer a record number: with affiliations 3, 1, 3 and
// filter 3, the fighters of records 0 and 2 come out at positions 0 and 1.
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
    // Callers size their per-piece arrays as workerCount() * 2, so a piece number must stay below
    // that; change the piece count here only together with them.
    parallelPieces(n, pieceCount(n, 2048, 2), fn);
}

// The positions of the texts in the order of the locale's collation; texts
// the collation counts as equal in the order of their code units, equal
// texts in their own order. The collation keys are made on every core, each
// piece with a collator of its own.
std::vector<std::uint32_t> collationOrder(const QStringList &shown, const QLocale &locale)
{
    const auto n = static_cast<std::size_t>(shown.size());
    // Each piece fills only its own slot, so no lock is needed. A slot no piece uses keeps the
    // span {0, 0} and adds nothing below.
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
    // These point into `pieces`, which must not change or go away until the sorting is done.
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
    // The start of each piece that is not empty, then n. This relies on the spans ascending with p
    // and leaving no gaps. For n = 0 it holds just the 0 pushed last, so there is nothing to sort
    // and the merge loop is not entered.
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
    // Each round halves the number of sorted runs, rounding up, until one is left. Bounds {0, 10,
    // 20, 30, 40, 50} are five runs; they become {0, 20, 40, 50}, then {0, 40, 50}, then {0, 50}.
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        parallelFor((runs + 1) / 2, [&](std::size_t j) {
            const std::size_t a = bounds[2 * j];
            const std::size_t m = bounds[2 * j + 1];
            // With an odd number of runs the last has no partner. Its right half is then empty and
            // the merge just copies it; without that copy its part of `merged` would hold stale
            // numbers after the swap.
            const std::size_t e = 2 * j + 2 < bounds.size() ? bounds[2 * j + 2] : m;
            std::merge(at(order, a), at(order, m), at(order, m), at(order, e), at(merged, a), less);
        });
        // The starts of the merged runs, then the end.
        std::vector<std::size_t> next;
        for (std::size_t i = 0; i + 1 < bounds.size(); i += 2)
            next.push_back(bounds[i]);
        next.push_back(n);
        bounds = std::move(next);
        // The merged round becomes the source of the next one, and the old source its target. The
        // merges of one round write to separate ranges of `merged`, so they can run side by side.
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
    // The order holds positions in `shown`, so `shown` has to stay in the order of `names` until
    // each text has been copied out.
    for (const std::uint32_t i : collationOrder(shown, locale))
        sorted << shown[i];
    return sorted;
}

namespace {
// Names compare without regard to letter case only: kana, width and accents
// still count.
QString caseFolded(const QString &name)
{
    return name.toCaseFolded();
}
} // namespace

// Given `only`, the other order's `order` and `opens` stay empty, so such keys serve that one
// order. They must not go to keysBytes, which writes a single count for all four arrays. The names
// are folded in either case.
NameKeys NameKeys::make(const RecordImage &sk, const QLocale &locale, std::optional<NameOrder> only)
{
    NameKeys k;
    const auto n = static_cast<std::size_t>(sk.count());
    std::vector<TBatlerRec> records(n);
    inPieces(n, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            sk.read(static_cast<std::int64_t>(i), records[i]);
    });
    for (const NameOrder order : {NameOrder::FullName, NameOrder::IndexName}) {
        if (only && *only != order)
            continue;
        QStringList shown;
        shown.resize(static_cast<qsizetype>(n));
        // data() detaches the list here, once, before the pieces start; they then write through
        // the plain pointer, each to its own elements.
        QString *out = shown.data();
        inPieces(n, [&](std::size_t, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const TBatlerRec &b = records[i];
                out[i] = codec::toDisplay(order == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view());
            }
        });
        const auto o = static_cast<std::size_t>(order);
        k.order[o] = collationOrder(shown, locale);
        // The record each name opens: the first of it, from record 0 up.
        QHash<QString, std::int32_t> first;
        first.reserve(static_cast<qsizetype>(n));
        // Runs from the last record to the first because insert replaces the value of a key
        // already there, so the lowest record number wins. With "ABC" in record 5 and "abc" in
        // record 2, 5 goes in first and 2 then replaces it.
        for (std::size_t i = n; i-- > 0;)
            first.insert(caseFolded(shown[static_cast<qsizetype>(i)]), static_cast<std::int32_t>(i));
        k.opens[o].reserve(n);
        // Namesakes therefore all open the same record: in the example above the entries of
        // records 2 and 5 both get 2. Each name looked up was inserted just before, so none is
        // missing.
        for (const std::uint32_t r : k.order[o])
            k.opens[o].push_back(first.value(caseFolded(shown[static_cast<qsizetype>(r)])));
    }
    // Text i belongs to record i / 3, and i % 3 picks the name: text 7 is the index name of record
    // 2. passing() computes its positions from the same layout, so the two must change together.
    k.folded = std::make_shared<const FoldedTexts>(FoldedTexts::ofSjis(3 * n, [&](std::size_t i) {
        const TBatlerRec &b = records[i / 3];
        switch (i % 3) {
        case 0: return b.NipName.view();
        case 1: return b.IndexName.view();
        default: return b.AlpName.view();
        }
    }));
    return k;
}

namespace {
// The entries, in order, whose fighter passes: those of affiliation `filter`
// (-1: all) whose full, index or Latin name holds `find`. tarsa(e, n) gives
// the affiliation of entry e, fighter n.
template <class Tarsa>
std::vector<int> passing(const std::vector<std::uint32_t> &fighters, const FoldedTexts &folded, int filter,
                         const FoldedNeedle &find, Tarsa &&tarsa)
{
    const auto n = fighters.size();
    // One result list per piece, so that the pieces need not share a vector.
    std::vector<std::vector<int>> kept(workerCount() * 2);
    inPieces(n, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::vector<int> &mine = kept[p];
        for (std::size_t e = from; e < to; ++e) {
            const std::uint32_t f = fighters[e];
            if (filter != -1 && filter != tarsa(e, f))
                continue;
            // The fighter's three names lie side by side from here, and a hit in one of them is
            // enough. Each number in `fighters` must be below the number of records folded, or
            // these positions run past the texts.
            const std::size_t r = 3 * std::size_t{f};
            if (!find.empty() && !folded.contains(r, find) && !folded.contains(r + 1, find)
                && !folded.contains(r + 2, find))
                continue;
            // The position in the list is kept, not the fighter number f, so a result only has
            // meaning together with the order it was made from.
            mine.push_back(static_cast<int>(e));
        }
    });
    // Joined by piece number, not by which piece finished first, so the entries ascend as in the
    // list.
    std::vector<int> out;
    for (const std::vector<int> &k : kept)
        out.insert(out.end(), k.begin(), k.end());
    return out;
}
} // namespace

// `sk` must hold the records the keys were made from, since the numbers in `order` are used as
// record numbers in it. The affiliation is found by fighter here, while FighterList::entries finds
// it by entry.
std::vector<int> NameKeys::entries(NameOrder o, const RecordImage &sk, int filter, const FoldedNeedle &find) const
{
    return passing(order[static_cast<std::size_t>(o)], *folded, filter, find,
                   [&sk](std::size_t, std::uint32_t n) { return int{sk.u16(n, TBatlerRec::At::TarsaNo)}; });
}

// Passing the order on as `only` saves sorting the names by the other one.
FighterList FighterList::build(const RecordImage &sk, NameOrder order, const QLocale &locale)
{
    return of(sk, order, NameKeys::make(sk, locale, order));
}

// `keys` must hold this order and come from these records; keys made for only the other order give
// an empty list. names_ and tarsa_ follow the entries, but folded_ follows the record numbers and
// is shared with the keys, not copied.
FighterList FighterList::of(const RecordImage &sk, NameOrder order, const NameKeys &keys)
{
    FighterList f;
    f.sk_ = sk;
    f.order_ = order;
    f.fighters_ = keys.order[static_cast<std::size_t>(order)];
    f.folded_ = keys.folded;
    const std::size_t n = f.fighters_.size();
    f.names_.resize(static_cast<qsizetype>(n));
    f.tarsa_.resize(n);
    QString *names = f.names_.data();
    inPieces(n, [&](std::size_t, std::size_t from, std::size_t to) {
        TBatlerRec b;
        for (std::size_t e = from; e < to; ++e) {
            sk.read(f.fighters_[e], b);
            names[e] = codec::toDisplay(order == NameOrder::IndexName ? b.IndexName.view() : b.NipName.view());
            f.tarsa_[e] = b.TarsaNo;
        }
    });
    return f;
}

// Compares where the bytes lie, how many there are and the path, not the contents, so it is cheap
// enough to ask often. The same contents loaded at another address count as other records.
bool FighterList::isOf(const RecordImage &sk, NameOrder order) const
{
    const std::string_view mine = sk_.bytes();
    const std::string_view theirs = sk.bytes();
    return order == order_ && mine.data() == theirs.data() && mine.size() == theirs.size() && sk_.path() == sk.path();
}

// tarsa_ is indexed by entry, so the filter takes e and ignores the fighter number; no record is
// read.
std::vector<int> FighterList::entries(int filter, const FoldedNeedle &find) const
{
    return passing(fighters_, *folded_, filter, find, [this](std::size_t e, std::uint32_t) { return int{tarsa_[e]}; });
}

// Folds the entries one by one until the first hit, so a name that is not there costs a pass over
// the whole list. FighterLookup pays for that pass once and suits many look-ups.
int lookupFighter(const FighterNames &names, NameOrder order, const QString &text)
{
    const std::vector<std::string> &list = names.forOrder(order);
    const QString wanted = caseFolded(text);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (caseFolded(codec::toDisplay(list[i])) == wanted)
            return static_cast<int>(i);
    return -1;
}

FighterLookup::FighterLookup(const FighterNames &names, NameOrder order)
{
    const std::vector<std::string> &list = names.forOrder(order);
    first_.reserve(static_cast<qsizetype>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QString key = caseFolded(codec::toDisplay(list[i]));
        // Going up from record 0, a name already there must not be replaced, so the first record
        // keeps it. NameKeys::make gets the same result by going down and replacing.
        if (!first_.contains(key))
            first_.insert(key, static_cast<int>(i));
    }
}

int FighterLookup::find(const QString &text) const
{
    return first_.value(caseFolded(text), -1);
}

// The entry for all fighters shifts the rest by one: item k stands for affiliation record k - 1,
// and item 0 gives -1, the filter value for every fighter.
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

// Counts with views into the records' own bytes as keys and makes strings only for the result, so
// `mk` must stay as it is until the end.
std::vector<std::string> techniqueNames(const RecordImage &mk)
{
    struct Seen {
        std::int64_t count = 0;
        std::int64_t first = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    const std::uint8_t *base = nullptr;
    for (std::int64_t i = 0; i < mk.count(); ++i) {
        base = mk.raw(i) + TMatchRec::At::WinCD;
        // The field is a length byte followed by the text. The length is capped at the field's
        // capacity, so a damaged length byte cannot make the view run into the fields behind it.
        const std::size_t len = std::min<std::size_t>(base[0], decltype(TMatchRec::WinCD)::Capacity);
        if (len == 0)
            continue;
        // Seen{0, i} is stored only when the technique is new; later matches find the old entry,
        // and `first` stays. A technique in matches 4, 9 and 12 ends with count 3 and first 4.
        Seen &s =
            seen.try_emplace(std::string_view(reinterpret_cast<const char *>(base + 1), len), Seen{0, i}).first->second;
        ++s.count;
    }
    // The map has no order of its own, so the result rests on this sort alone. A match names one
    // technique, so no two share the same `first`; no ties remain, and a sort that is not stable
    // will do.
    std::vector<std::pair<std::string_view, Seen>> order(seen.begin(), seen.end());
    std::ranges::sort(order, [](const auto &a, const auto &b) {
        return a.second.count != b.second.count ? a.second.count > b.second.count : a.second.first < b.second.first;
    });
    std::vector<std::string> out;
    out.reserve(order.size());
    for (const auto &[name, s] : order)
        out.emplace_back(name);
    return out;
}

// Looks at every match, as the matches of an event need not lie together. MatchNo is read as a
// single byte, so the result is at most 255.
int lastMatchNumber(const RecordImage &mk, int t)
{
    int last = 0;
    for (std::int64_t i = 0; i < mk.count(); ++i)
        if (mk.u16(i, TMatchRec::At::TaikaiNo) == t)
            last = std::max(last, static_cast<int>(mk.raw(i)[TMatchRec::At::MatchNo]));
    return last;
}

QString nameKeysFileName()
{
    return u"movrek-names.keys"_s;
}

namespace {

// The file: "MVRKKEY1", then little-endian words: the collation's name (its
// length, its bytes padded to a word), SK.Dat's size, inode, modification and
// change time (two words each), the record count n, both orders and both
// `opens` (n words each), the folded texts' starts (3n + 1) and their element
// count and elements; last, the checksum of everything before it (two words).
constexpr std::string_view kKeysMagic = "MVRKKEY1";

// Splits the words into bytes by shifting, so the file is the same whatever the byte order of the
// machine. KeysReader must read back exactly what this writes, in the same sequence.
struct KeysWriter {
    std::string out;
    void word(std::uint32_t v)
    {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        out.append(b, 4);
    }
    void wide(std::uint64_t v)
    {
        word(static_cast<std::uint32_t>(v));
        word(static_cast<std::uint32_t>(v >> 32));
    }
    template <class Words>
    void words(const Words &v)
    {
        for (const auto x : v)
            word(static_cast<std::uint32_t>(x));
    }
};

// Takes its values off the front of `in`. A read past the end gives 0 or nothing and clears `ok`,
// which no later read sets again, so a caller may read several fields and check once.
struct KeysReader {
    std::string_view in;
    bool ok = true;
    std::uint32_t word()
    {
        if (in.size() < 4) {
            ok = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(in.data());
        in.remove_prefix(4);
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    std::uint64_t wide()
    {
        // Read in a statement of its own: two word() calls in one expression could run in either
        // order and swap the halves.
        const std::uint64_t lo = word();
        return lo | std::uint64_t{word()} << 32;
    }
    template <class T>
    std::vector<T> words(std::size_t n)
    {
        static_assert(sizeof(T) == 4);
        // Divides the size left instead of multiplying n, which could overflow, and does so before
        // allocating, so a wrong count does not ask for a huge vector.
        if (in.size() / 4 < n) {
            ok = false;
            return {};
        }
        std::vector<T> v(n);
        if constexpr (std::endian::native == std::endian::little) {
            if (n)
                std::memcpy(v.data(), in.data(), 4 * n);
            in.remove_prefix(4 * n);
        } else {
            for (T &x : v)
                x = static_cast<T>(word());
        }
        return v;
    }
    // n words where they lie, when the machine reads them as the file holds
    // them (little-endian, aligned); else nothing, and words() copies them.
    bool canView() const
    {
        return std::endian::native == std::endian::little && reinterpret_cast<std::uintptr_t>(in.data()) % 4 == 0;
    }
    // Call this only when canView() holds. The span points into the bytes of `in`, which must
    // outlive it. Whole words are taken off, so the next view is aligned as well.
    std::span<const std::uint32_t> view(std::size_t n)
    {
        if (in.size() / 4 < n) {
            ok = false;
            return {};
        }
        const std::span<const std::uint32_t> v{reinterpret_cast<const std::uint32_t *>(in.data()), n};
        in.remove_prefix(4 * n);
        return v;
    }
};

// What the keys are made from: SK.Dat as it is now, and the collation.
struct KeysOrigin {
    std::string collation;
    std::uint64_t size = 0, inode = 0;
    std::int64_t mtime = 0, ctime = 0;
    bool operator==(const KeysOrigin &) const = default;
};

// None when the file cannot be examined or its size differs from the records in memory: they are
// then not what the path now holds, and keys made from them must not be filed under its identity.
std::optional<KeysOrigin> originOf(const RecordImage &sk, const QLocale &locale)
{
    struct stat st {};
    if (::stat(QFile::encodeName(sk.path()).constData(), &st) != 0
        || static_cast<std::uint64_t>(st.st_size) != sk.bytes().size())
        return std::nullopt;
    FileState s;
    takeIdentity(st, s);
    return KeysOrigin{locale.bcp47Name().toStdString(), static_cast<std::uint64_t>(st.st_size), s.inode, s.mtimeNs,
                      s.ctimeNs};
}

std::string keysBytes(const NameKeys &k, const KeysOrigin &o)
{
    KeysWriter w;
    w.out.append(kKeysMagic);
    w.word(static_cast<std::uint32_t>(o.collation.size()));
    w.out.append(o.collation);
    // Pads the name to a full word so that all that follows stays aligned and can be viewed in
    // place. 5 bytes get 3 more; for 4 bytes the inner term is 4, and the outer remainder makes it
    // 0.
    w.out.append((4 - o.collation.size() % 4) % 4, '\0');
    w.wide(o.size);
    w.wide(o.inode);
    w.wide(static_cast<std::uint64_t>(o.mtime));
    w.wide(static_cast<std::uint64_t>(o.ctime));
    w.word(static_cast<std::uint32_t>(k.order[0].size()));
    for (const auto &v : k.order)
        w.words(v);
    for (const auto &v : k.opens)
        w.words(v);
    w.word(static_cast<std::uint32_t>(k.folded->starts().size()));
    w.words(k.folded->starts());
    w.word(static_cast<std::uint32_t>(k.folded->elements().size()));
    w.words(k.folded->elements());
    // Must come last, as it covers everything written so far.
    w.wide(contentHash(w.out));
    // A member of a local is not moved by a plain return; without the move the whole text would be
    // copied.
    return std::move(w.out);
}

std::optional<NameKeys> keysFrom(const std::shared_ptr<const ByteImage> &image, const KeysOrigin &wanted,
                                 std::size_t records)
{
    const std::string_view bytes = image->view();
    // At least the magic and the checksum must be there, or the subtraction below would wrap
    // around. An empty image ends here too.
    if (bytes.size() < kKeysMagic.size() + 8 || bytes.substr(0, kKeysMagic.size()) != kKeysMagic)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    // The checksum is compared before any count in the body is used.
    KeysReader sum{bytes.substr(body.size())};
    if (sum.wide() != contentHash(body))
        return std::nullopt;
    KeysReader r{body.substr(kKeysMagic.size())};
    KeysOrigin o;
    const std::uint32_t len = r.word();
    if (!r.ok || r.in.size() < len)
        return std::nullopt;
    o.collation.assign(r.in.substr(0, len));
    // Capped, because the bytes left may hold the name but not its padding, and remove_prefix must
    // not go past the end. The reads after it then clear `ok`.
    r.in.remove_prefix(std::min<std::size_t>(r.in.size(), len + (4 - len % 4) % 4));
    o.size = r.wide();
    o.inode = r.wide();
    o.mtime = static_cast<std::int64_t>(r.wide());
    o.ctime = static_cast<std::int64_t>(r.wide());
    if (!r.ok || !(o == wanted) || r.word() != records)
        return std::nullopt;
    NameKeys k;
    for (auto &v : k.order)
        v = r.words<std::uint32_t>(records);
    for (auto &v : k.opens)
        v = r.words<std::int32_t>(records);
    // These numbers later pick records and folded names, so one out of range turns the whole file
    // down.
    for (const auto &v : k.order)
        if (std::any_of(v.begin(), v.end(), [&](std::uint32_t n) { return n >= records; }))
            return std::nullopt;
    // The folded names, most of the file, stay in its mapped pages.
    std::optional<FoldedTexts> folded;
    // The starts must be taken before the elements, each behind its own count. In place, the image
    // is handed over along with the spans that point into it; otherwise both arrays are copied.
    if (r.canView()) {
        const auto starts = r.view(r.word());
        folded = FoldedTexts::inPlace(image, starts, r.view(r.word()));
    } else {
        auto starts = r.words<std::uint32_t>(r.word());
        folded = FoldedTexts::fromParts(std::move(starts), r.words<std::uint32_t>(r.word()));
    }
    // One check for all the reads above. Bytes left over mean that the counts do not fit the file,
    // and the folded texts must number three per record, as passing() expects.
    if (!r.ok || !r.in.empty() || !folded || folded->size() != 3 * records)
        return std::nullopt;
    k.folded = std::make_shared<const FoldedTexts>(std::move(*folded));
    return k;
}

} // namespace

NameKeys keptNameKeys(const QString &dataFolder, const RecordImage &sk, const QLocale &locale)
{
    const QString path = QDir(dataFolder).filePath(nameKeysFileName());
    // Taken once, before anything else: the stored keys are compared with it, and new ones are
    // filed under it. Without it the file is neither read nor written, and the keys are made
    // afresh.
    const std::optional<KeysOrigin> origin = originOf(sk, locale);
    if (origin) {
        // Mapped, not read: the folded names are read where they lie. None
        // yet, or not to be read: made again below.
        const auto bytes = std::make_shared<const ByteImage>(mapWholeFile(path));
        if (auto k = keysFrom(bytes, *origin, static_cast<std::size_t>(sk.count())))
            return std::move(*k);
    }
    // Both orders are made, whichever the caller needs, because the file holds both.
    NameKeys k = NameKeys::make(sk, locale);
    if (origin && QFileInfo(dataFolder).isWritable()) {
        try {
            SaveFile out(path);
            out.write(keysBytes(k, *origin));
            out.commit();
        } catch (const Error &) {
            // Kept or not, the keys are these.
        }
    }
    return k;
}

} // namespace movrek
