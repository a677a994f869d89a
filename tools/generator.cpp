/*
 * Generates a plausible wrestling database from a seed, and measures ratings against the strengths
 * hidden in it. writeDatabase runs four writers in turn, each with its own random stream. Their
 * order matters: the fighters' traits and the events' plans, kept in memory by record number, are
 * what the matches are made from. With Skill, the hidden strengths decide the winners and are
 * written out last, once the matches have walked them through all the days. readTruth and
 * compareWithTruth take that file up again and set it against the computed ratings.
 */
#include "tools/generator.h"

#include "core/base/codec.h"
#include "core/base/columns.h"
#include "core/base/format.h"
#include "core/base/records.h"
#include "core/base/savefile.h"
#include "core/store/textfiles.h"
#include "tools/wordlists.h"

#include "core/base/ioerror.h"
#include "core/ratings/days.h"
#include "core/ratings/evaluate.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <unordered_set>
#include <vector>

namespace movrek::gen {
namespace {

// splitmix64: small, fast, and the same sequence on every platform and library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    // The state moves on by a fixed odd step, so it passes through all 2^64 values before it
    // repeats. The mixing works on the copy z alone; writing a mixed value back into state_ would
    // lose that full cycle.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; 0 when n is 0.
    std::uint32_t below(std::uint64_t n) { return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32); }
    // Both ends are included: range(1, 12) adds below(12), which is 0 to 11, to 1. hi must not be
    // less than lo.
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1))); }
    // One number is drawn whatever p is, so changing a percentage does not by itself shift the
    // draws that follow. Code that draws more in one branch than in the other does shift them.
    bool percent(int p) { return below(100) < static_cast<std::uint32_t>(p); }
    bool permille(int p) { return below(1000) < static_cast<std::uint32_t>(p); }
    template <class T>
    const T &pick(const std::vector<T> &v)
    {
        // The list must not be empty: below(0) gives 0, and there would be no element 0 to refer
        // to.
        return v[below(v.size())];
    }
    // (0, 1).
    double unit() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }
    // The Box-Muller method: two uniform numbers give one value of mean 0 and variance 1, and the
    // second value the method could give is not used. unit() never returns 0, which keeps the
    // logarithm finite.
    double normal() { return std::sqrt(-2 * std::log(unit())) * std::cos(2 * std::numbers::pi * unit()); }

private:
    std::uint64_t state_;
};

// Each file draws from its own stream, so that a change in how one file is made
// leaves the others as they were.
Rng stream(std::uint64_t seed, std::uint64_t file)
{
    // Generators of this kind all walk the same cycle, and seeds a few steps apart would give
    // overlapping sequences. Starting from the first output instead of the combined seed scatters
    // the starting points.
    Rng r(seed ^ (file * 0xD1B54A32D192ED03ull));
    return Rng(r.next());
}

// Ends the program with abort instead of an exception: a text that is too long comes from the word
// lists or the rules that join them, and no choice of options by the user can be blamed for it.
[[noreturn]] void fail(const char *what, std::size_t size, std::size_t capacity)
{
    std::fprintf(stderr, "movrek-gendb: %s of %zu bytes exceeds its %zu bytes\n", what, size, capacity);
    std::abort();
}

// The generator never relies on the import's cut: a text that does not fit is
// a fault of the word lists.
template <std::size_t N>
void put(ShortString<N> &field, const std::string &text, const char *what)
{
    // The size is in bytes of the encoded text, where a double-byte character counts as two: a
    // field of 20 bytes holds ten kanji.
    if (text.size() > N)
        fail(what, text.size(), N);
    field.assign(text);
}

std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string s;
    for (const std::string_view p : parts)
        s.append(p);
    return s;
}

std::string num(std::int64_t v)
{
    return fmt::decimal(v);
}

// The first candidate that fits in cap bytes (the last one when none does).
std::string firstFitting(std::size_t cap, std::initializer_list<std::string> candidates)
{
    for (const std::string &c : candidates)
        if (c.size() <= cap)
            return c;
    // Even this one may be too long. It is returned all the same, and put() then stops the program
    // when the field cannot hold it.
    return *(candidates.end() - 1);
}

// The first byte of a double-byte character in Shift-JIS. The bytes 0xA1 to 0xDF between the two
// ranges are half-width katakana, which stand alone.
bool isLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The text without its "・" (0x81 0x45), stepping over double-byte characters whole.
std::string withoutDots(std::string_view s)
{
    // A search for the two bytes would go wrong: 0x81 can also be the second byte of a character,
    // and 0x45 is the letter E, so such a character followed by an E would look like a dot. A lead
    // byte at the very end of the text is copied as it is.
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (isLead(b) && i + 1 < s.size()) {
            if (!(b == 0x81 && s[i + 1] == 0x45))
                out.append(s.substr(i, 2));
            i += 2;
        } else {
            out.push_back(s[i]);
            ++i;
        }
    }
    return out;
}

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// For ASCII text such as the latin spellings only. In Shift-JIS the second byte of a character can
// lie in the range a to z, and changing it would give another character.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// ---------------------------------------------------------------- fighters

struct Name {
    std::string nip;   // NipName, up to 40 bytes
    std::string index; // IndexName, up to 20 bytes
    std::string alp;   // AlpName, up to 30 bytes
    // Set from the given name, so just the kinds built with one (KanjiFull and KanjiRingGiven)
    // yield women; the others leave it false.
    bool female = false;
};

// Hands out fighter names of several kinds, each kind walking through all its
// combinations in a shuffled order, so that names repeat only once every kind
// is used up.
class FighterNames {
public:
    // The generator is held by reference: names and the caller's other draws come from one stream
    // in turn, so asking for one name more changes everything drawn after it. The word pointers
    // lead into the vocabulary, which must outlive this object.
    FighterNames(const Vocabulary &v, Rng &rng) : v_(v), rng_(rng)
    {
        // A prefix that ends in the dot needs a core after it and cannot stand directly before a
        // surname, so it is left out of the words for RingWordSurname.
        for (const Word &w : v.ringPrefixes)
            if (!endsWith(w.text, v.dot))
                ringWords_.push_back(&w);
        for (const Word &w : v.ringCores)
            ringWords_.push_back(&w);
        const auto S = v.surnames.size(), G = v.givenNames.size(), P = v.ringPrefixes.size(), C = v.ringCores.size(),
                   X = v.ringSuffixes.size(), K = v.kanjiRingNames.size(), FF = v.foreignFirst.size(),
                   FL = v.foreignLast.size(), FS = v.foreignSuffixes.size(), W = ringWords_.size();
        // Per kind: its id, its weight, and its number of combinations. The weights add up to
        // 1010, so KanjiFull comes up in about 40 of 100 names while every kind still has names
        // left. The capacity must be the product of exactly the list sizes that build() takes
        // digits for; a larger one would repeat names, a smaller one would leave some out.
        kinds_ = {
            {KanjiFull, 400, S * G, 0, {}},
            {RingDot, 100, P * C, 0, {}},
            {RingDotSuffix, 60, P * C * X, 0, {}},
            {RingWordSurname, 150, W * S, 0, {}},
            {RingSuffix, 25, C * X, 0, {}},
            {ForeignKana, 65, FF * FL, 0, {}},
            {ForeignKanaSuffix, 15, FF * FL * FS, 0, {}},
            {ForeignLatin, 50, FF * FL, 0, {}},
            {ForeignLatinSuffix, 10, FF * FL * FS, 0, {}},
            {ForeignLatinNick, 10, FF * FL * C, 0, {}},
            {KanjiRingBare, 50, K, 0, {}},
            {KanjiRingSuffix, 25, K * X, 0, {}},
            {KanjiRingGiven, 50, K * G, 0, {}},
        };
    }

    // Chooses a kind by weight among those not used up, then takes the next index of its shuffled
    // order. The weights of exhausted kinds drop out of the total, so the remaining ones share
    // their part in proportion.
    Name next()
    {
        int total = 0;
        for (const Kind &k : kinds_)
            if (k.used < k.capacity)
                total += k.weight;
        if (total == 0) {
            // Starts all kinds over at once. The shuffled orders are kept, so each kind goes
            // through its names in the same sequence as before.
            for (Kind &k : kinds_)
                k.used = 0;
            return next();
        }
        int r = static_cast<int>(rng_.below(static_cast<std::uint64_t>(total)));
        for (Kind &k : kinds_) {
            if (k.used >= k.capacity)
                continue;
            // Walks down the weights: with 400 and 100 in front, a draw of 450 passes KanjiFull,
            // becomes 50 and stops at RingDot.
            if (r >= k.weight) {
                r -= k.weight;
                continue;
            }
            // Shuffled at the first use of the kind, so one that is never chosen costs neither
            // memory nor draws. Going down from the end and swapping with a place in 0 .. i-1
            // makes every order equally likely.
            if (k.order.empty()) {
                k.order.resize(k.capacity);
                for (std::size_t i = 0; i < k.capacity; ++i)
                    k.order[i] = static_cast<std::uint32_t>(i);
                for (std::size_t i = k.capacity; i > 1; --i)
                    std::swap(k.order[i - 1], k.order[rng_.below(i)]);
            }
            return build(k.id, k.order[k.used++]);
        }
        return {};
    }

private:
    enum Id {
        KanjiFull,          // 山田　太郎
        RingDot,            // ブラック・タイガー
        RingDotSuffix,      // ブラック・タイガー二世
        RingWordSurname,    // サンダー山田
        RingSuffix,         // タイガーＸ
        ForeignKana,        // マイク・サンダー
        ForeignKanaSuffix,  // マイク・サンダーJr.
        ForeignLatin,       // Mike Thunder
        ForeignLatinSuffix, // Mike Thunder Jr.
        ForeignLatinNick,   // Mike "Hammer" Thunder
        KanjiRingBare,      // 雷電
        KanjiRingSuffix,    // 雷電二世
        KanjiRingGiven,     // 疾風　翔太
    };
    struct Kind {
        Id id;
        int weight;
        std::size_t capacity;
        // How many entries of order have been handed out; also the position of the next one.
        std::size_t used = 0;
        std::vector<std::uint32_t> order;
    };

    // Takes the next digit of a mixed-radix index.
    static std::size_t digit(std::uint32_t &index, std::size_t radix)
    {
        // With a radix of 100 the index 1234 gives 34 and leaves 12 for the next list. Distinct
        // indices below the product of the radices therefore give distinct combinations of words.
        const std::size_t d = index % radix;
        index = static_cast<std::uint32_t>(index / radix);
        return d;
    }

    // Between family and given name: mostly a full-width space, often an ASCII
    // one (which the text file must quote), sometimes none.
    std::string separator()
    {
        const auto r = rng_.below(100);
        return r < 60 ? v_.fullSpace : r < 85 ? std::string(" ") : std::string();
    }

    // Some prefixes bring their own dot at the end; adding another would double it.
    std::string ringName(const Word &prefix, const Word &core)
    {
        return endsWith(prefix.text, v_.dot) ? cat({prefix.text, core.text}) : cat({prefix.text, v_.dot, core.text});
    }

    // Joins the words with spaces as long as they fit in the 30 bytes of AlpName, and drops the
    // rest at a word boundary: after 20 bytes a word of 10 would make 31 with its space and is
    // left out. Empty words are passed over without leaving a double space.
    std::string alp(std::initializer_list<std::string_view> words)
    {
        if (rng_.percent(4))
            return {}; // not known
        std::string s;
        for (const std::string_view w : words) {
            if (w.empty())
                continue;
            if (s.size() + (s.empty() ? 0 : 1) + w.size() > 30)
                break;
            if (!s.empty())
                s.push_back(' ');
            s.append(w);
        }
        return s;
    }

    // Turns an index into the three spellings of a name. Each case takes its digits list by list,
    // and the lists must be those multiplied in kinds_ for that id. The index spelling has 20
    // bytes, so most cases offer shorter candidates, giving up the less important part first.
    Name build(Id id, std::uint32_t index)
    {
        const Vocabulary &v = v_;
        Name n;
        switch (id) {
        case KanjiFull: {
            const Word &s = v.surnames[digit(index, v.surnames.size())];
            const Word &g = v.givenNames[digit(index, v.givenNames.size())];
            n.nip = cat({s.text, separator(), g.text});
            n.female = g.female;
            // One fighter in five is indexed in hiragana, the others in katakana, so the data
            // holds both ways of writing. When the full reading is too long, the family name alone
            // remains.
            if (rng_.percent(20))
                n.index = firstFitting(20, {s.hira + g.hira, s.hira});
            else
                n.index = firstFitting(20, {s.kana + g.kana, s.kana});
            n.alp = rng_.percent(70) ? alp({g.latin, s.latin}) : alp({upper(s.latin), g.latin});
            break;
        }
        case RingDot:
        case RingDotSuffix: {
            const Word &p = v.ringPrefixes[digit(index, v.ringPrefixes.size())];
            const Word &c = v.ringCores[digit(index, v.ringCores.size())];
            const Word *x = id == RingDotSuffix ? &v.ringSuffixes[digit(index, v.ringSuffixes.size())] : nullptr;
            n.nip = ringName(p, c);
            const std::string xk = x ? x->kana : std::string();
            if (x)
                n.nip += x->text;
            // The prefix is given up first, then the suffix, so the core of the name survives in
            // the index.
            n.index = firstFitting(20, {withoutDots(p.text) + c.text + xk, c.text + xk, c.text});
            n.alp = alp({p.latin, c.latin, x ? std::string_view(x->latin) : std::string_view()});
            break;
        }
        case RingWordSurname: {
            const Word &w = *ringWords_[digit(index, ringWords_.size())];
            const Word &s = v.surnames[digit(index, v.surnames.size())];
            n.nip = w.text + s.text;
            n.index = firstFitting(20, {w.text + s.kana, n.nip});
            n.alp = alp({w.latin, s.latin});
            break;
        }
        case RingSuffix: {
            const Word &c = v.ringCores[digit(index, v.ringCores.size())];
            const Word &x = v.ringSuffixes[digit(index, v.ringSuffixes.size())];
            n.nip = c.text + x.text;
            n.index = firstFitting(20, {c.text + x.kana, c.text});
            n.alp = alp({c.latin, x.latin});
            break;
        }
        case ForeignKana:
        case ForeignKanaSuffix:
        case ForeignLatin:
        case ForeignLatinSuffix: {
            const Word &f = v.foreignFirst[digit(index, v.foreignFirst.size())];
            const Word &l = v.foreignLast[digit(index, v.foreignLast.size())];
            const bool suffixed = id == ForeignKanaSuffix || id == ForeignLatinSuffix;
            const Word *x = suffixed ? &v.foreignSuffixes[digit(index, v.foreignSuffixes.size())] : nullptr;
            const std::string latin = x ? cat({f.latin, " ", l.latin, " ", x->latin}) : cat({f.latin, " ", l.latin});
            // The kana suffix gets a dot only when it starts with the byte 0x83, the lead byte of
            // full-width katakana in Shift-JIS.
            if (id == ForeignKana || id == ForeignKanaSuffix) {
                n.nip = cat({f.text, v.dot, l.text});
                if (x) // マイク・サンダー・ジュニア, but マイク・サンダー三世
                    n.nip += cat({static_cast<unsigned char>(x->kana[0]) == 0x83 ? v.dot : std::string(), x->kana});
            } else {
                n.nip = latin;
            }
            n.index = firstFitting(20, {cat({f.text, v.dot, l.text}), l.text});
            n.alp = latin;
            break;
        }
        case ForeignLatinNick: {
            const Word &f = v.foreignFirst[digit(index, v.foreignFirst.size())];
            const Word &l = v.foreignLast[digit(index, v.foreignLast.size())];
            const Word &c = v.ringCores[digit(index, v.ringCores.size())];
            // The quotation marks belong to the name itself, so these records make the text format
            // deal with quotes inside a field.
            n.nip = cat({f.latin, " \"", c.latin, "\" ", l.latin});
            n.index = firstFitting(20, {cat({f.text, v.dot, l.text}), l.text});
            n.alp = n.nip;
            break;
        }
        case KanjiRingBare: {
            const Word &k = v.kanjiRingNames[digit(index, v.kanjiRingNames.size())];
            n.nip = k.text;
            n.index = k.kana;
            n.alp = alp({k.latin});
            break;
        }
        case KanjiRingSuffix: {
            const Word &k = v.kanjiRingNames[digit(index, v.kanjiRingNames.size())];
            const Word &x = v.ringSuffixes[digit(index, v.ringSuffixes.size())];
            n.nip = k.text + x.text;
            n.index = firstFitting(20, {k.kana + x.kana, k.kana});
            n.alp = alp({k.latin, x.latin});
            break;
        }
        case KanjiRingGiven: {
            const Word &k = v.kanjiRingNames[digit(index, v.kanjiRingNames.size())];
            const Word &g = v.givenNames[digit(index, v.givenNames.size())];
            n.nip = cat({k.text, separator(), g.text});
            n.female = g.female;
            n.index = firstFitting(20, {k.kana + g.kana, k.kana});
            n.alp = alp({g.latin, k.latin});
            break;
        }
        }
        return n;
    }

    const Vocabulary &v_;
    Rng &rng_;
    std::vector<const Word *> ringWords_; // prefixes that stand alone, and cores
    std::vector<Kind> kinds_;
};

// ---------------------------------------------------------------- writing

class TextWriter {
public:
    explicit TextWriter(const QString &path) : out_(path) {}

    template <class R>
    void add(const R &rec)
    {
        // Counts the bytes as the growth of the buffer, and has to do so before flushIfFull(),
        // which may empty it. formatLine gets the number of the row before it is raised, so the
        // first record is row 0, the same number by which other records refer to it.
        std::string &b = out_.buffer();
        const std::size_t before = b.size();
        formatLine(b, rows_, rec);
        b.append(text::LineEnd);
        bytes_ += static_cast<std::int64_t>(b.size() - before);
        ++rows_;
        out_.flushIfFull();
    }
    void commit() { out_.commit(); }
    std::int64_t rows() const { return rows_; }
    std::int64_t bytes() const { return bytes_; }

private:
    SaveFile out_;
    std::int64_t rows_ = 0;
    std::int64_t bytes_ = 0;
};

QString pathIn(const QString &folder, TextFile f)
{
    if (folder.endsWith(u'/'))
        return folder + textFileName(f);
    return folder + u'/' + textFileName(f);
}

// ---------------------------------------------------------------- affiliations

// Clubs are named after the animals, storms and blades at the head of the
// ring-name words, not after the Kid or the Robo.
const Word &clubWord(const Vocabulary &v, Rng &r)
{
    // Takes from the first 40 cores, or from all of them when the list is shorter. The order of
    // that word list therefore matters.
    return v.ringCores[r.below(std::min<std::size_t>(40, v.ringCores.size()))];
}

std::string affiliationName(const Vocabulary &v, Rng &r)
{
    // The limits are cumulative: 25 in 100 names are city, core and suffix, the next 10 go without
    // the city, the next 20 are named after a person, and so on to the last 5 with TEAM.
    const auto k = r.below(100);
    if (k < 25)
        return cat({r.pick(v.cities).text, r.pick(v.dojoCores).text, r.pick(v.dojoSuffixes).text});
    if (k < 35)
        return cat({r.pick(v.dojoCores).text, r.pick(v.dojoSuffixes).text});
    if (k < 55) {
        static const std::vector<std::string> own = {codec::encodeLiteral(u"道場"), codec::encodeLiteral(u"ジム"),
                                                     codec::encodeLiteral(u"塾")};
        return cat({r.pick(v.surnames).text, r.pick(own)});
    }
    if (k < 75) {
        // A dot stands between two katakana words only: ファルコン・ジム, ファルコン柔術アカデミー.
        const std::string &suffix = r.pick(v.clubSuffixes).text;
        const bool kana = static_cast<unsigned char>(suffix[0]) == 0x83;
        return cat({clubWord(v, r).text, kana && r.percent(50) ? v.dot : std::string(), suffix});
    }
    if (k < 90)
        return cat({r.pick(v.cities).text, r.pick(v.clubSuffixes).text});
    if (k < 95)
        return cat({codec::encodeLiteral(u"チーム"), v.dot, clubWord(v, r).text});
    return cat({"TEAM ", upper(clubWord(v, r).latin), r.percent(50) ? " JAPAN" : ""});
}

// Record 0 is always the entry for fighters without an affiliation, and writeFighters relies on it
// when it sets TarsaNo to 0. A count of 0 gives a file without records.
std::int64_t writeAffiliations(const QString &folder, std::int64_t count, Rng r, std::int64_t &bytes)
{
    const Vocabulary &v = vocabulary();
    TextWriter out(pathIn(folder, TextFile::RKT));
    std::unordered_set<std::string> seen;
    TTarsaRec rec;
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name;
        if (i == 0) {
            name = codec::encodeLiteral(u"フリー"); // fighters of no affiliation
        } else {
            // Up to twenty tries for a name not used yet. After that a repeated name is accepted,
            // so a large count cannot hang the loop when the combinations run short.
            for (int attempt = 0; attempt < 20; ++attempt) {
                name = affiliationName(v, r);
                if (!seen.count(name))
                    break;
            }
        }
        seen.insert(name);
        rec.Flag = r.percent(3);
        put(rec.Name, name, "affiliation name");
        out.add(rec);
    }
    out.commit();
    bytes = out.bytes();
    return out.rows();
}

// ---------------------------------------------------------------- time line

constexpr int kLastYear = 2024;

// Years of history: a small organisation a few years, a large one decades.
int historyYears(std::int64_t events)
{
    // 40 events give the minimum of 4 years, 15000 give 50, and 65535 would give 218 and are held
    // at 60. Fighters and events both take their first year from here, which keeps careers and
    // events in the same span.
    return static_cast<int>(std::clamp<std::int64_t>(events / 300, 4, 60));
}

int daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

// What the matches need to know of a fighter.
struct Traits {
    std::uint8_t strength = 0; // 2..100: the stronger fighter wins more often
    bool female = false;       // women fight women
};

// Writes the fighters in order of debut, so that neighbouring record numbers belong to the same
// time; MatchMaker's window over the numbers depends on this. The affiliation is the smaller of
// two even draws, which favours low numbers: with 10 affiliations, number 1 gets 17 of 81 such
// fighters on average and number 9 gets 1.
std::int64_t writeFighters(const QString &folder, const Sizes &sizes, Rng r, std::vector<Traits> &traits,
                           std::int64_t &bytes)
{
    const Vocabulary &v = vocabulary();
    TextWriter out(pathIn(folder, TextFile::SKT));
    FighterNames names(v, r);
    const int years = historyYears(sizes.events);
    const int firstYear = kLastYear - years + 1;
    const std::int64_t F = sizes.fighters, T = sizes.tarsa;
    traits.resize(static_cast<std::size_t>(F));
    // Champions are counted per weight class: 第1代, 第2代 ...
    std::vector<int> champions(v.weightClasses.size(), 0);
    auto remark = [&](bool female) -> std::string {
        const auto k = r.below(100);
        if (k < 60) {
            // Draws again until the remark suits a woman. The list must hold at least one remark
            // that is not for men only, or this would not end.
            const Word *w = &r.pick(v.fighterRemarks);
            while (female && w->menOnly)
                w = &r.pick(v.fighterRemarks);
            return w->text;
        }
        if (k < 70)
            return cat({v.nickname, "\"", r.pick(v.nicknames).text, "\""});
        const std::size_t w = r.below(v.weightClasses.size());
        if (k < 78)
            return cat({v.dai, num(++champions[w]), v.generation, v.weightClasses[w].text, v.champion});
        if (k < 90)
            return cat({v.former, v.weightClasses[w].text, num(r.range(1, 10)), v.rank});
        return cat({v.height, num(r.range(160, 195)), "cm, ", v.weight, num(r.range(55, 120)), "kg"});
    };
    // One record is reused for all rows, so every field must be set in each pass; a field left out
    // would carry over the previous fighter's value.
    TBatlerRec rec;
    for (std::int64_t i = 0; i < F; ++i) {
        const Name n = names.next();
        rec.Flag = r.percent(5);
        put(rec.NipName, n.nip, "NipName");
        put(rec.IndexName, n.index, "IndexName");
        put(rec.AlpName, n.alp, "AlpName");
        // Some fighters are free, the others mostly in the older, larger affiliations.
        if (T == 1 || r.percent(8))
            rec.TarsaNo = 0;
        else
            rec.TarsaNo = static_cast<std::uint16_t>(
                1 + std::min(r.below(static_cast<std::uint64_t>(T - 1)), r.below(static_cast<std::uint64_t>(T - 1))));
        // Fighters are entered as they debut, at 17 to 32.
        const int debut = firstYear + static_cast<int>(i * years / std::max<std::int64_t>(F, 1));
        const int born = debut - r.range(17, 32);
        // One draw decides how much of the birth date is known: below 8 nothing, below 15 only the
        // year, below 20 year and month, otherwise all of it. Since the limits rise, a day is
        // drawn only when the month is there, which daysInMonth needs.
        const auto known = r.below(100);
        rec.BirthYear = known < 8 ? 0 : static_cast<std::uint16_t>(born);
        rec.BirthMonth = known < 15 ? 0 : static_cast<std::uint8_t>(r.range(1, 12));
        rec.BirthDay = known < 20 ? 0 : static_cast<std::uint8_t>(r.range(1, daysInMonth(born, rec.BirthMonth)));
        rec.Flag2 = r.percent(10);
        put(rec.Biko, r.percent(40) ? remark(n.female) : std::string(), "fighter Biko");
        out.add(rec);
        // Two draws of 0 to 49 are added, so middling strengths around 51 are common and extremes
        // rare. The lowest is 2, so the sum of two strengths, by which a winner is drawn, is never
        // 0.
        traits[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(2 + r.below(50) + r.below(50)), n.female};
    }
    out.commit();
    bytes = out.bytes();
    return out.rows();
}

// ---------------------------------------------------------------- events

struct EventPlan {
    std::uint8_t roundShare = 0; // per cent of matches fought in rounds
    bool big = false;            // a long card
    std::int32_t day = 0;        // days since 1970-01-01
};

struct Venue {
    std::string name;
    int city = -1; // index into the city list; -1 for the home halls
};

std::vector<Venue> venues(const Vocabulary &v)
{
    std::vector<Venue> out;
    for (const Word &w : v.capitalVenues)
        out.push_back({w.text, -1});
    // One or two halls per city, always the same ones.
    for (std::size_t c = 0; c < v.cities.size(); ++c) {
        // Fixed steps through the kinds of hall instead of random ones: the halls depend on the
        // word lists alone and not on the seed. Every third city gets a second hall.
        const std::size_t kinds = v.venueKinds.size();
        out.push_back({v.cities[c].text + v.venueKinds[(c * 5) % kinds].text, static_cast<int>(c)});
        if (c % 3 == 0)
            out.push_back({v.cities[c].text + v.venueKinds[(c * 5 + 3) % kinds].text, static_cast<int>(c)});
    }
    return out;
}

// Writes the events in order of date and leaves a plan for each, under its record number, for the
// matches. Events that share a day are possible and needed at the ceiling: 65535 events meet some
// 21900 days.
std::int64_t writeEvents(const QString &folder, const Sizes &sizes, Rng r, std::vector<EventPlan> &plans,
                         std::int64_t &bytes)
{
    const Vocabulary &v = vocabulary();
    TextWriter out(pathIn(folder, TextFile::TKT));
    const std::vector<Venue> halls = venues(v);
    const std::size_t capitalHalls = v.capitalVenues.size();
    const int years = historyYears(sizes.events);
    const int firstYear = kLastYear - years + 1;
    // Days are counted from the first of January of the first year, with Julian day numbers doing
    // the arithmetic across months and leap years. Four years, 2021 to 2024, make 1461 days.
    const std::int64_t firstDay = QDate(firstYear, 1, 1).toJulianDay();
    const std::int64_t days = QDate(kLastYear, 12, 31).toJulianDay() - firstDay + 1;
    const std::int64_t E = sizes.events;

    // Only series without a month take part in the general draw; the seasonal ones come in further
    // down.
    int generalWeight = 0;
    for (const Series &s : v.series)
        generalWeight += s.month == 0 ? s.weight : 0;
    // The running number of each series. For series numbered by year it starts again when
    // counterYear no longer matches; for the others it runs on through the whole history.
    std::vector<std::int64_t> counter(v.series.size(), 0);
    std::vector<int> counterYear(v.series.size(), 0);
    int anniversaryYear = firstYear;
    const std::string wave = codec::encodeLiteral(u"旗揚げ");

    plans.resize(static_cast<std::size_t>(E));
    TTaikaiRec rec;
    for (std::int64_t i = 0; i < E; ++i) {
        // Events in order of holding: each takes a day in its own slot of the
        // history, mostly a Saturday or a Sunday.
        const std::int64_t from = i * days / E, to = std::max(from + 1, (i + 1) * days / E);
        // With 40 events in 1461 days the first slot is days 0 to 35 and the second 36 to 72.
        // Slots do not go back in time, so the dates never fall from one event to the next, and
        // Strengths counts on that.
        std::int64_t day = from + r.below(static_cast<std::uint64_t>(to - from));
        // Moves forward to the next Saturday or Sunday, but only inside the slot. When the slot
        // ends first, the drawn day stays, so the order of the events holds.
        if (r.percent(70)) {
            std::int64_t d = day;
            while (d < to && QDate::fromJulianDay(firstDay + d).dayOfWeek() < 6)
                ++d;
            if (d < to)
                day = d;
        }
        const QDate date = QDate::fromJulianDay(firstDay + day);
        rec.Year = static_cast<std::uint16_t>(date.year());
        rec.Month = static_cast<std::uint8_t>(date.month());
        rec.Day = static_cast<std::uint8_t>(date.day());
        rec.Flag = r.percent(2);

        // The list of halls has the capital's venues first, then those of the cities. 45 in 100
        // events go to the capital, half of these to the very first hall, the rest to the others
        // there.
        const Venue &hall = r.percent(45) ? (r.percent(50) ? halls[0] : halls[1 + r.below(capitalHalls - 1)])
                                          : halls[capitalHalls + r.below(halls.size() - capitalHalls)];
        put(rec.Kaijo, hall.name, "Kaijo");

        std::string name, shortName;
        bool big = false;
        const bool place = hall.city >= 0 && r.percent(50);
        const std::string city = hall.city >= 0 ? v.cities[static_cast<std::size_t>(hall.city)].text : std::string();
        // Once a year, from the second year on: with 2021 as the first year, the first event from
        // April 2022 is number 1. anniversaryYear remembers that the year has had its event.
        if (date.month() >= 4 && date.year() > anniversaryYear) {
            // The first event of the business year after the founding month.
            anniversaryYear = date.year();
            const std::string n = num(date.year() - firstYear);
            name = cat({v.orgKana, wave, n, v.shuunen, v.kinen, v.taikai});
            shortName = cat({wave, n, v.shuunen});
            big = true;
        } else {
            // A draw by weight: each series takes its weight off the draw until what is left lies
            // within its own share. Seasonal series count as 0 here, which no draw can fall below,
            // so they are passed over.
            std::size_t s = 0;
            for (auto left = r.below(static_cast<std::uint64_t>(generalWeight)); s < v.series.size(); ++s) {
                const auto w = static_cast<std::uint32_t>(v.series[s].month == 0 ? v.series[s].weight : 0);
                if (left < w)
                    break;
                left -= w;
            }
            // A series in season displaces the general choice in 40 of 100 cases. When several are
            // in season, the last one to succeed wins.
            for (std::size_t k = 0; k < v.series.size(); ++k) {
                const int m = v.series[k].month;
                const bool inSeason = (m == 1 && date.month() == 1)
                                      || (m == 8 && (date.month() == 7 || date.month() == 8))
                                      || (m == 12 && date.month() == 12 && date.day() >= 20);
                if (inSeason && r.percent(40))
                    s = k;
            }
            const Series &se = v.series[s];
            big = se.bigShow;
            if (se.numbering == Series::Year || se.numbering == Series::Kai) {
                // Numbered by the year; a second event of the series in one year is its 第2戦.
                if (counterYear[s] != date.year()) {
                    counterYear[s] = date.year();
                    counter[s] = 0;
                }
                // Counts the events of this series within the year; from the second on, the number
                // is added to both names so that they can be told apart.
                const std::int64_t k = ++counter[s];
                if (se.numbering == Series::Year) {
                    name = cat({se.name, se.latin ? " " : "", num(date.year())});
                    shortName = cat({se.shortName, fmt::zeroPad(date.year() % 100, 2)});
                } else {
                    const std::string edition = num(date.year() - firstYear + 1);
                    name = cat({v.dai, edition, v.kai, se.name});
                    shortName = se.shortName + edition;
                }
                if (k > 1) {
                    name += cat({" ", v.dai, num(k), v.sen});
                    shortName += cat({"-", num(k)});
                }
            } else {
                const std::string n = num(++counter[s]);
                if (se.numbering == Series::Count)
                    name = cat({v.dai, n, v.kai, se.name});
                else if (se.numbering == Series::Sen)
                    name = cat({se.name, v.dai, n, v.sen});
                else
                    name = cat({se.name, " Vol.", n});
                shortName = se.shortName + n;
            }
            if (!se.latin && r.percent(35))
                name = cat({v.orgKana, r.percent(50) ? " " : "", name});
        }
        // Name, place, the title fights of the night, a subtitle.
        std::string headline;
        // Drawn before the place but appended after it, so the headline stands behind the city in
        // the finished name.
        if (r.percent(big ? 40 : 12))
            headline = cat({" ", r.pick(v.headlines).text});
        if (place) {
            // After Latin letters or digits the place name needs a space to stand apart.
            const bool latinEnd = static_cast<unsigned char>(name.back()) < 0x80;
            name += cat({latinEnd || r.percent(50) ? " " : "", city, v.taikai});
            if (r.percent(40))
                shortName = firstFitting(20, {shortName + city, shortName});
        }
        name += headline;
        if (r.percent(30)) {
            const Word &sub = r.pick(v.subtitles);
            // For subtitles the latin field holds a month. atoi gives 0 for a text that is no
            // number, and 0 means any time of the year; month 8 is also allowed in July. A
            // subtitle that does not suit the date is dropped without a second draw.
            const int season = std::atoi(sub.latin.c_str());
            const bool fits = season == 0 || season == date.month() || (season == 8 && date.month() == 7);
            if (fits)
                name = firstFitting(100, {cat({name, " ", sub.text}), name});
        }
        put(rec.TaikaiName, name, "TaikaiName");
        put(rec.ShortName, shortName, "ShortName");
        out.add(rec);

        // A fifth of the events are fought mostly in rounds (85 per cent of matches), half of them
        // rarely (15), and the remaining 30 in 100 are evenly mixed.
        const auto style = r.below(100);
        plans[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(style < 20   ? 85
                                                                        : style < 70 ? 15
                                                                                     : 50),
                                              big, dayOfDate(date)};
    }
    out.commit();
    bytes = out.bytes();
    return out.rows();
}

// ---------------------------------------------------------------- matches

// Matches per event: every event at least one when there are enough, the rest
// spread by a random weight per event (big shows twice as long), at most 255.
std::vector<int> matchesPerEvent(const std::vector<EventPlan> &plans, std::int64_t matches, Rng &r)
{
    const std::int64_t E = static_cast<std::int64_t>(plans.size());
    std::vector<int> n(plans.size(), 0);
    if (E == 0)
        return n;
    // With fewer matches than events nobody is guaranteed one, and some events end up with 0;
    // writeMatches skips those.
    const int base = matches >= E ? 1 : 0;
    const std::int64_t rest = matches - base * E;
    std::vector<std::int64_t> w(plans.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // A weight of 50 to 150, doubled for big shows. It is never 0, so the total can be used as
        // a divisor.
        w[i] = (50 + r.below(101)) * (plans[i].big ? 2 : 1);
        total += w[i];
    }
    // Each event gets the difference between two rounded running totals rather than its own
    // rounded share. At the last event cum equals total, so the shares add up to rest exactly and
    // no match is lost to rounding.
    std::int64_t cum = 0, given = 0, carry = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        cum += w[i];
        const std::int64_t upto = rest * cum / total;
        std::int64_t k = base + (upto - given) + carry;
        given = upto;
        // What exceeds 255, the most an 8-bit match number can count, moves on to the next event.
        // An event due 270 keeps 255 and passes 15 on.
        carry = std::max<std::int64_t>(0, k - 255);
        n[i] = static_cast<int>(std::min<std::int64_t>(k, 255));
    }
    // What the last events could not hold goes to the earlier ones.
    for (std::size_t i = plans.size(); carry > 0 && i-- > 0;) {
        // Goes back from the last event and fills the free places. checkSizes has made sure that
        // there are at most 255 matches per event overall, so the carry runs out here.
        const std::int64_t room = 255 - n[i];
        const std::int64_t add = std::min(room, carry);
        n[i] += static_cast<int>(add);
        carry -= add;
    }
    return n;
}

// The hidden strengths of Skill, in natural units, walked day by day as the
// events come, and every fighter's strength on each of their days.
class Strengths {
public:
    // Takes the variance from Elo points to natural units, where 400 points are ln 10: the 14 of
    // the default becomes about 0.00046 per day. The strengths use a random stream of their own,
    // by value, so that walking them does not disturb the draws for the matches.
    Strengths(std::size_t fighters, const Skill &skill, Rng r)
        : r_(r), w2_(std::pow(std::sqrt(skill.w2) * std::numbers::ln10 / 400, 2)), day_(fighters, kNone),
          now_(fighters, 0.0), days_(fighters)
    {}

    // Fighter f's strength on the day (the days come in order).
    double on(std::uint16_t f, std::int32_t day)
    {
        // A fighter moves at most once a day; further calls on the same day return the same
        // strength and add no row.
        if (day_[f] != day) {
            if (day_[f] == kNone) {
                // Turns an even draw into a logistic one: u = 0.5 gives 0, or 1500 Elo points, and
                // u = 0.75 gives 1.10, or about 1691.
                const double u = r_.unit();
                now_[f] = std::log(u / (1 - u));
            } else {
                // The variance grows with the days passed, so the step grows with their square
                // root: at 14 per day, nine days without a match give a spread of about 11 Elo
                // points. A day earlier than the last one would put a negative number under the
                // root.
                now_[f] += std::sqrt(w2_ * (day - day_[f])) * r_.normal();
            }
            day_[f] = day;
            days_[f].push_back({day, now_[f]});
        }
        return now_[f];
    }
    // Whether A, not drawn, beats B on the day.
    bool aWins(std::uint16_t a, std::uint16_t b, std::int32_t day)
    {
        // Both strengths are brought to the day first, then the result is drawn. Two declarations
        // in sequence fix the order of the draws, A before B, which keeps the file the same for
        // the same seed.
        const double ra = on(a, day), rb = on(b, day);
        return r_.unit() < 1 / (1 + std::exp(rb - ra));
    }

    // Writes the rows fighter by fighter, each fighter's days rising. Someone who never fought has
    // no row. Call it after the last match, as the rows come into being through on().
    void write(const QString &path) const
    {
        SaveFile out(path);
        std::string &b = out.buffer();
        b.append("fighter,day,strength\n");
        for (std::size_t f = 0; f < days_.size(); ++f) {
            for (const auto &[day, r] : days_[f]) {
                std::string date = dayText(day);
                std::replace(date.begin(), date.end(), '/', '-');
                char strength[32];
                // Back from natural units to Elo points around 1500, the reverse of the conversion
                // in the constructor and of the one in compareWithTruth.
                std::snprintf(strength, sizeof strength, "%.3f", 1500 + r * 400 / std::numbers::ln10);
                b.append(num(static_cast<std::int64_t>(f)))
                    .append(",")
                    .append(date)
                    .append(",")
                    .append(strength)
                    .append("\n");
                out.flushIfFull();
            }
        }
        out.commit();
    }

private:
    // Marks a fighter who has not fought yet. No date of the generated history comes near this
    // number, so it cannot be taken for a real day.
    static constexpr std::int32_t kNone = INT32_MIN;
    Rng r_;
    double w2_;
    std::vector<std::int32_t> day_;
    std::vector<double> now_;
    std::vector<std::vector<std::pair<std::int32_t, double>>> days_;
};

// Makes the cards one event after another. Before each call of card() the caller sets event_,
// which goes into the records. The events must come in rising order, since the count of
// tournaments and the hidden strengths build on the events before.
class MatchMaker {
public:
    MatchMaker(const Sizes &sizes, const std::vector<Traits> &traits, Rng &r, Careers careers, Strengths *skill)
        : F_(sizes.fighters), E_(sizes.events), traits_(traits), r_(r), v_(vocabulary()), skill_(skill)
    {
        for (std::size_t i = 0; i < traits.size(); ++i)
            (traits[i].female ? women_ : men_).push_back(static_cast<std::uint16_t>(i));
        // A division of one cannot fight: she meets the men then.
        if (women_.size() < 2) {
            // She is merged into the men's list, which is sorted again because pick() searches it
            // by halves. Her trait stays female, so ordinaryMatch finds the empty women's list for
            // her and falls back on everyone.
            men_.insert(men_.end(), women_.begin(), women_.end());
            std::sort(men_.begin(), men_.end());
            women_.clear();
        }
        all_.resize(traits.size());
        for (std::size_t i = 0; i < traits.size(); ++i)
            all_[i] = static_cast<std::uint16_t>(i);
        // Fighters active at one time: a window over the fighters in order of debut.
        pool_ = std::clamp<std::int64_t>(std::max<std::int64_t>(40, F_ * 8 / 100), std::min<std::int64_t>(F_, 2), F_);
        // The window then always starts at 0 and covers all fighters. Otherwise it holds 8 per
        // cent of them but at least 40: 800 of 10000, and 40 of 80.
        if (careers == Careers::Spread)
            pool_ = F_;         // every fighter active at every event
        drawPerMille_ = 56;     // of the matches outside tournaments: about 5% of all
        rankingPerMille_ = 167; // of the matches outside tournaments: about 15% of all
    }

    // The card of event e with n matches, in order of MatchNo.
    void card(std::int64_t e, int n, const EventPlan &plan, std::vector<TMatchRec> &out)
    {
        // Builds the card front to back so that MatchNo rises with the position. The order of
        // steps fixes the order of the random draws, and so the file.
        out.clear();
        day_ = plan.day;
        used_.clear();
        // The window moves through the fighters in step with the events, reaching a fifth of its
        // width ahead. With 80 fighters, 40 events and a window of 40, event 0 draws from 0 to 39,
        // event 20 from 8 to 47, and the last from 40 to 79.
        const std::int64_t top = std::min(F_, std::max(pool_, e * F_ / std::max<std::int64_t>(E_, 1) + pool_ / 5));
        lo_ = top - pool_;
        roundShare_ = plan.roundShare;

        // Tournaments make up about a tenth of all matches.
        int entrants = 0;
        // How many tournament matches are lacking to a tenth of everything so far, this card
        // included. After 100 matches with 8 in tournaments, a card of 10 lacks 11 - 8 = 3, just
        // enough for a field of four with its three matches.
        const std::int64_t deficit = (done_ + n) / 10 - tournamentDone_;
        if (n >= 5 && men_.size() >= 8 && deficit >= 3 && r_.percent(60))
            entrants = n >= 9 && deficit >= 5 ? 8 : 4;
        const int tMatches = entrants ? entrants - 1 : 0;
        const int ordinary = n - tMatches;
        // Sometimes an ordinary match follows the final and becomes the main event. For 10 matches
        // with a field of four there are 7 ordinary ones; with one kept for the end, the card is 3
        // ordinary, 2 semifinals, 3 ordinary, the final, 1 ordinary.
        const int afterFinal = entrants && ordinary > 0 && r_.percent(40) ? 1 : 0;
        const int before = (ordinary - afterFinal + 1) / 2;
        const int between = ordinary - afterFinal - before;

        int no = 0;
        // The number is raised before each match, and the tournament matches share the same
        // counter, so that the card is numbered without gaps from 1 to n.
        auto addOrdinary = [&](int count) {
            for (int k = 0; k < count; ++k)
                out.push_back(ordinaryMatch(++no, n));
        };
        addOrdinary(before);
        if (entrants) {
            std::vector<std::uint16_t> field;
            for (int k = 0; k < entrants; ++k)
                field.push_back(pick(men_));
            const bool rounds = r_.below(100) < roundShare_;
            const WordList &names = entrants == 8 ? v_.tournamentRounds8 : v_.tournamentRounds4;
            std::size_t round = 0;
            while (field.size() > 1) {
                // Halves the field each round. baseMatch puts the winner into BatlerA, and no draw
                // is asked for, so everyone in BatlerA goes on. The pairs follow the order of the
                // field, as in a fixed bracket.
                std::vector<std::uint16_t> winners;
                for (std::size_t k = 0; k + 1 < field.size(); k += 2) {
                    TMatchRec m = baseMatch(++no, n, rounds, field[k], field[k + 1], false);
                    m.MatchKind = 2;
                    put(m.Biko, names[round].text, "match Biko");
                    winners.push_back(m.BatlerA);
                    out.push_back(m);
                }
                field = std::move(winners);
                ++round;
                // The ordinary matches go between the first round and the rest, giving the winners
                // time to recover before they fight again.
                if (round == 1)
                    addOrdinary(between);
            }
            tournamentDone_ += tMatches;
            addOrdinary(afterFinal);
        } else {
            addOrdinary(between);
        }
        done_ += n;

        // A few cards were entered out of order.
        if (n >= 3 && r_.percent(6)) {
            // Only the order of the rows changes; every match keeps its MatchNo. Readers of the
            // file can therefore not rely on rows within an event being sorted. The three ways are
            // a full reversal, the last row put first, and two neighbours exchanged.
            const auto how = r_.below(3);
            if (how == 0)
                std::reverse(out.begin(), out.end());
            else if (how == 1)
                std::rotate(out.begin(), out.end() - 1, out.end());
            else {
                const auto k = r_.below(static_cast<std::uint64_t>(n - 1));
                std::swap(out[k], out[k + 1]);
            }
        }
    }

private:
    // A fighter of the list active at this event and not on its card yet, when
    // one can be found.
    std::uint16_t pick(const std::vector<std::uint16_t> &list, std::int64_t other = -1)
    {
        // The lists are sorted, so the fighters of the window lo_ to lo_ + pool_ - 1 form one
        // unbroken stretch, found by two binary searches. The women's list can have very few in
        // it, which leads to the fallback below.
        auto b = std::lower_bound(list.begin(), list.end(), lo_);
        auto e = std::lower_bound(list.begin(), list.end(), lo_ + pool_);
        if (e - b < 2) { // few of them at this time: any of them then
            b = list.begin();
            e = list.end();
        }
        const auto n = static_cast<std::uint64_t>(e - b);
        std::uint16_t j = b[0];
        // Twenty tries for somebody not yet on the card. When a long card has used up the window,
        // the last draw stands and a fighter appears twice; only the opponent himself is ruled
        // out, by the step that follows.
        for (int attempt = 0; attempt < 20; ++attempt) {
            j = b[static_cast<std::ptrdiff_t>(r_.below(n))];
            if (j != other && std::find(used_.begin(), used_.end(), j) == used_.end())
                break;
        }
        if (j == other) // every draw hit the opponent: take a neighbour in the list
            j = b[0] != other ? b[0] : b[1];
        used_.push_back(j);
        return j;
    }

    TMatchRec ordinaryMatch(int no, int n)
    {
        // The first fighter comes from the whole pool, so that women fight as
        // often as their share; the opponent from the same division.
        const std::uint16_t a = pick(all_);
        // The division is empty or too small to hold an opponent when there are fewer than two
        // women or men; then everyone is allowed.
        const std::vector<std::uint16_t> *division = traits_[a].female ? &women_ : &men_;
        if (division->size() < 2)
            division = &all_;
        const std::uint16_t b = pick(*division, a);
        const bool rounds = r_.below(100) < roundShare_;
        TMatchRec m = baseMatch(no, n, rounds, a, b, r_.permille(drawPerMille_));
        m.MatchKind = r_.permille(rankingPerMille_) ? 1 : 0;
        // The remark follows the place on the card: 40 per cent for the last match, 15 for the one
        // before. A match that gets neither may still draw one of the other remarks, which start
        // at index 2.
        std::string biko;
        if (no == n && r_.percent(40))
            biko = v_.matchRemarks[0].text; // メインイベント
        else if (no == n - 1 && r_.percent(15))
            biko = v_.matchRemarks[1].text; // セミファイナル
        else if (r_.percent(4))
            biko = v_.matchRemarks[2 + r_.below(v_.matchRemarks.size() - 2)].text;
        put(m.Biko, biko, "match Biko");
        return m;
    }

    // Fills in everything but the kind and the remark, which the callers add. On return BatlerA is
    // the winner unless the match is a draw.
    TMatchRec baseMatch(int no, int n, bool rounds, std::uint16_t a, std::uint16_t b, bool draw)
    {
        TMatchRec m;
        m.Flag = r_.percent(2);
        m.TaikaiNo = static_cast<std::uint16_t>(event_);
        m.MatchNo = static_cast<std::uint8_t>(no);
        // The stronger fighter wins more often.
        if (!draw) {
            const std::uint32_t sa = traits_[a].strength, sb = traits_[b].strength;
            // A wins with the chance sa / (sa + sb): strengths of 60 and 40 give 60 per cent. The
            // number is drawn even when the hidden strengths decide, so the stream stays in step
            // and --skill changes who wins but not the pairings, times or finishes.
            const bool bWins = r_.below(sa + sb) >= sa;
            if (skill_ ? !skill_->aWins(a, b, day_) : bWins)
                std::swap(a, b);
        } else if (skill_) {
            // A draw is not decided by strength, but both fighters fought that day and need their
            // row among the true strengths.
            skill_->on(a, day_);
            skill_->on(b, day_);
        }
        m.BatlerA = a;
        m.BatlerB = b;
        m.Draw = draw;
        const bool main = no == n;
        // In a card of 10, matches 1 to 3 count as early, 4 to 7 as middle and 8 to 10 as late,
        // with longer time limits towards the end.
        const int place = no * 10 / std::max(n, 1); // 0..10 along the card
        if (!rounds) {
            static const int early[] = {10, 15, 20}, middle[] = {15, 20, 30}, late[] = {30, 45, 60};
            const int *mins = place < 4 ? early : place < 8 ? middle : late;
            m.RoundSys = 0;
            m.MatchMin = static_cast<std::uint8_t>(mins[r_.below(3)]);
            if (draw) {
                m.FinMin = m.MatchMin;
                m.FinSec = 0;
                put(m.WinCD, r_.pick(v_.oneFallDraws).text, "WinCD");
            } else {
                // Any second from 20 up to one before the limit, since the limit itself means a
                // draw: for 10 minutes 20 to 599, and 599 is written as 9 minutes 59.
                const int t = r_.range(20, m.MatchMin * 60 - 1);
                m.FinMin = static_cast<std::uint8_t>(t / 60);
                m.FinSec = static_cast<std::uint8_t>(t % 60);
                put(m.WinCD, r_.pick(v_.oneFallFinishes).text, "WinCD");
            }
        } else {
            m.RoundSys = 1;
            m.RoundMin = r_.percent(65) ? 3 : 5;
            // Five rounds for half of the main events, and for 15 in 100 of the matches left over.
            // The || binds before the ?:, so both conditions choose between 5 and 3.
            m.Rounds = (main && r_.percent(50)) || r_.percent(15) ? 5 : 3;
            if (draw || r_.percent(35)) {
                // Full time: a decision, or a drawn one.
                m.FinRound = m.Rounds;
                m.FinRoundMin = m.RoundMin;
                m.FinRoundSec = 0;
                put(m.WinCD, r_.pick(draw ? v_.roundDraws : v_.decisions).text, "WinCD");
            } else {
                // The time runs within the round, not from the start of the match, and stays below
                // the full length, which is kept for decisions and draws.
                const int t = r_.range(5, m.RoundMin * 60 - 1);
                m.FinRound = static_cast<std::uint8_t>(r_.range(1, m.Rounds));
                m.FinRoundMin = static_cast<std::uint8_t>(t / 60);
                m.FinRoundSec = static_cast<std::uint8_t>(t % 60);
                put(m.WinCD, r_.pick(v_.roundFinishes).text, "WinCD");
            }
        }
        return m;
    }

public:
    // The event's record number. It is narrowed to 16 bits on its way into TaikaiNo; checkSizes
    // keeps the events within that range.
    std::int64_t event_ = 0;

private:
    std::int64_t F_, E_;
    const std::vector<Traits> &traits_;
    std::vector<std::uint16_t> all_, men_, women_; // fighter numbers, ascending
    Rng &r_;
    const Vocabulary &v_;
    // How many consecutive fighter numbers are active at one event, fixed for the whole run.
    std::int64_t pool_ = 0;
    // The first number of the window for the current card.
    std::int64_t lo_ = 0;
    std::uint32_t roundShare_ = 0;
    int drawPerMille_ = 0;
    int rankingPerMille_ = 0;
    // Matches and tournament matches of all earlier cards, from which card() reckons whether a
    // tournament is due.
    std::int64_t done_ = 0;
    std::int64_t tournamentDone_ = 0;
    // The fighters already drawn for the current card, emptied for each new one.
    std::vector<std::uint16_t> used_;
    // Null without --skill; then the traits' strengths decide. Owned by writeDatabase.
    Strengths *skill_ = nullptr;
    std::int32_t day_ = 0;
};

// Shares the matches out among the events, then has the maker build one card after another. Both
// steps draw from the same stream r, the sharing first. The card vector is reused, and card()
// empties it.
std::int64_t writeMatches(const QString &folder, const Sizes &sizes, Rng r, const std::vector<Traits> &traits,
                          const std::vector<EventPlan> &plans, Careers careers, Strengths *skill, std::int64_t &bytes)
{
    TextWriter out(pathIn(folder, TextFile::MKT));
    const std::vector<int> perEvent = matchesPerEvent(plans, sizes.matches, r);
    MatchMaker maker(sizes, traits, r, careers, skill);
    std::vector<TMatchRec> card;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        if (perEvent[e] == 0)
            continue;
        maker.event_ = static_cast<std::int64_t>(e);
        maker.card(static_cast<std::int64_t>(e), perEvent[e], plans[e], card);
        for (const TMatchRec &m : card)
            out.add(m);
    }
    out.commit();
    bytes = out.bytes();
    return out.rows();
}

} // namespace

std::optional<Sizes> presetSizes(std::string_view name)
{
    if (name == "sample")
        return Sizes{10, 80, 40, 400};
    if (name == "large")
        return Sizes{100, 10'000, 15'000, 100'000};
    if (name == "ceiling")
        return Sizes{200, 65'535, 65'535, 1'000'000};
    return std::nullopt;
}

// Returns the first objection, or an empty text when the sizes can be generated. The writers take
// these limits for granted, so sizes from elsewhere should pass through here before writeDatabase.
std::string checkSizes(const Sizes &s)
{
    constexpr std::int64_t maxRecords = 65'536; // record numbers 0..65535
    if (s.tarsa < 0 || s.fighters < 0 || s.events < 0 || s.matches < 0)
        return "counts cannot be negative";
    if (s.tarsa > maxRecords || s.fighters > maxRecords || s.events > maxRecords)
        return "affiliations, fighters and events are named by 16-bit record numbers: at most 65536 each";
    if (s.fighters > 0 && s.tarsa == 0)
        return "fighters need at least one affiliation";
    if (s.matches > 0 && (s.fighters < 2 || s.events == 0))
        return "matches need at least two fighters and one event";
    if (s.matches > s.events * 255)
        return "an event holds at most 255 matches (MatchNo is 8-bit)";
    return {};
}

// Each file has its stream number, 1 to 4 for the text files and 5 for the hidden strengths. The
// numbers must stay: a different one gives different data for the same seed. An IoError passes
// through to the caller, with the files finished before it already committed.
Written writeDatabase(const QString &folder, const Sizes &sizes, std::uint64_t seed, Careers careers,
                      std::optional<Skill> skill)
{
    Written w;
    std::vector<Traits> traits;
    std::vector<EventPlan> plans;
    w.records[0] = writeAffiliations(folder, sizes.tarsa, stream(seed, 1), w.bytes[0]);
    w.records[1] = writeFighters(folder, sizes, stream(seed, 2), traits, w.bytes[1]);
    w.records[2] = writeEvents(folder, sizes, stream(seed, 3), plans, w.bytes[2]);
    std::optional<Strengths> strengths;
    if (skill)
        strengths.emplace(static_cast<std::size_t>(sizes.fighters), *skill, stream(seed, 5));
    w.records[3] = writeMatches(folder, sizes, stream(seed, 4), traits, plans, careers,
                                strengths ? &*strengths : nullptr, w.bytes[3]);
    // Only now are the strengths complete, because writeMatches has called for each fighter and
    // day in turn.
    if (strengths)
        strengths->write(folder + u'/' + QString::fromLatin1(TruthFileName));
    return w;
}

// Strict on purpose of the comparison: a row with a missing cell, a bad number or an impossible
// date raises an IoError naming path and line instead of being passed over. An empty line counts
// as such a row.
std::vector<TruthRow> readTruth(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw IoError(iocode::FileNotFound, path);
    std::vector<TruthRow> out;
    // Skips the heading, which is why the line numbers in the errors start at 2.
    f.readLine();
    for (int line = 2; !f.atEnd(); ++line) {
        const QList<QByteArray> cells = f.readLine().trimmed().split(',');
        bool okF = false, okS = false;
        TruthRow row;
        if (cells.size() == 3) {
            row.fighter = cells[0].toUInt(&okF);
            row.strength = cells[2].toDouble(&okS);
        }
        const QDate date =
            cells.size() == 3 ? QDate::fromString(QString::fromLatin1(cells[1]), u"yyyy-MM-dd") : QDate();
        if (!okF || !okS || !date.isValid())
            throw IoError(iocode::NotANumber, path + u':' + QString::number(line));
        row.day = dayOfDate(date);
        out.push_back(row);
    }
    return out;
}

// Measures how well the true strengths themselves predict the matches, and how closely the two
// rating systems rank the fighters like the truth. The log loss of the truth gives a mark to hold
// the systems' own log loss against.
TruthComparison compareWithTruth(const Ratings &ratings, const std::vector<TruthRow> &truth, int minMatches)
{
    const MatchHistory &h = ratings.history();
    // One strength per slot, that is per fighter and day. A slot without a row in truth keeps 0,
    // which is 1500 Elo points. Rows whose fighter or exact day is not in the history are ignored.
    std::vector<double> strength(h.slotCount(), 0.0);
    for (const TruthRow &t : truth)
        if (t.fighter < h.fighters())
            if (const std::optional<std::uint32_t> s = h.slotOn(t.fighter, t.day); s && h.day(*s) == t.day)
                strength[*s] = (t.strength - 1500) / eloPerNatural();
    TruthComparison c;
    PredictionScore score;
    // The score of A is half of halves: 2 counts as 1, 1 as 0.5, a draw. The chance is worked out
    // with the formula that aWins uses, in the same natural units.
    for (const RatedMatch &m : h.matches())
        score.add(1 / (1 + std::exp(strength[m.slotB] - strength[m.slotA])), 0.5 * m.halves);
    c.truthLogLoss = score.logLoss();
    std::vector<double> real, whr, elo;
    for (std::size_t f = 0; f < h.fighters(); ++f) {
        // Each fighter is judged by the last slot up to the latest day of the history. Those with
        // fewer than minMatches are left out, as a few results say little about strength.
        const std::optional<std::uint32_t> last = h.slotOn(f, h.latestDay());
        if (!last || h.matchesUpTo(*last) < static_cast<std::uint32_t>(minMatches))
            continue;
        real.push_back(strength[*last]);
        whr.push_back(ratings.rating(RatingSystem::WholeHistory, *last));
        elo.push_back(ratings.rating(RatingSystem::Elo, *last));
    }
    // The three lists were filled together, so the same position means the same fighter in each.
    // Rank correlation looks at the order alone, so it does not matter that real is in natural
    // units whatever scale the ratings use.
    c.fighters = static_cast<std::int64_t>(real.size());
    c.spearmanWholeHistory = spearman(real, whr);
    c.spearmanElo = spearman(real, elo);
    return c;
}

} // namespace movrek::gen
