// Each fighter's and each event's matches, by counting and then placing.

#include "core/views/matchindex.h"

#include "core/base/filereader.h"
#include "core/base/ioerror.h"
#include "core/base/records.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek {

namespace {
// Holds the lists of an index built in memory. The index itself has only spans, so this sits
// behind a shared pointer that every copy of the index can hold.
struct Owned {
    std::vector<std::uint32_t> fighterAt, fighterMatches, eventAt, eventMatches;
};
} // namespace

MatchIndex MatchIndex::build(const RecordImage &mk, std::int64_t fighters, std::int64_t events)
{
    auto o = std::make_shared<Owned>();
    const std::int64_t n = mk.count();
    // One entry more than there are fighters: the matches of f lie from fighterAt[f] up to, but
    // not including, fighterAt[f + 1].
    o->fighterAt.assign(static_cast<std::size_t>(fighters) + 1, 0);
    o->eventAt.assign(static_cast<std::size_t>(events) + 1, 0);
    const auto fields = [&](std::int64_t m, std::uint16_t &t, std::uint16_t &a, std::uint16_t &b) {
        t = mk.u16(m, TMatchRec::At::TaikaiNo);
        a = mk.u16(m, TMatchRec::At::BatlerA);
        b = mk.u16(m, TMatchRec::At::BatlerB);
    };
    for (std::int64_t m = 0; m < n; ++m) {
        std::uint16_t t, a, b;
        fields(m, t, a, b);
        // Checked before anything is counted, so a bad reference raises the error instead of
        // writing outside the tables. The second pass can then do without the check.
        if (t >= events || a >= fighters || b >= fighters)
            throw IoError(iocode::ReadPastEnd);
        // Counted one place further on, so that the running sum turns counts into starts. With
        // three fighters and the matches 0-1 and 1-2, fighterAt is 0, 1, 2, 1 and becomes 0, 1, 3,
        // 4: fighter 1 owns places 1 and 2.
        ++o->eventAt[t + 1];
        ++o->fighterAt[a + 1];
        // A match with the same fighter on both sides is listed once for him. The placing pass
        // needs the same test, or it would write more entries than were counted.
        if (b != a)
            ++o->fighterAt[b + 1];
    }
    for (std::size_t i = 1; i < o->fighterAt.size(); ++i)
        o->fighterAt[i] += o->fighterAt[i - 1];
    for (std::size_t i = 1; i < o->eventAt.size(); ++i)
        o->eventAt[i] += o->eventAt[i - 1];
    o->fighterMatches.resize(o->fighterAt.back());
    o->eventMatches.resize(o->eventAt.back());
    // The next free place of each fighter, starting at his first; a copy, because the starts
    // themselves must stay. Matches are placed in file order, so each list rises.
    std::vector<std::uint32_t> fNext(o->fighterAt.begin(), o->fighterAt.end() - 1);
    std::vector<std::uint32_t> eNext(o->eventAt.begin(), o->eventAt.end() - 1);
    for (std::int64_t m = 0; m < n; ++m) {
        std::uint16_t t, a, b;
        fields(m, t, a, b);
        const auto match = static_cast<std::uint32_t>(m);
        o->eventMatches[eNext[t]++] = match;
        o->fighterMatches[fNext[a]++] = match;
        if (b != a)
            o->fighterMatches[fNext[b]++] = match;
    }
    MatchIndex x;
    x.fighterAt_ = o->fighterAt;
    x.fighterMatches_ = o->fighterMatches;
    x.eventAt_ = o->eventAt;
    x.eventMatches_ = o->eventMatches;
    // The spans point at the vectors' buffers, which do not move when the shared pointer does.
    x.keep_ = std::move(o);
    return x;
}

namespace {

// The file: "MVRKMIX1", then little-endian words: MK.Dat's size, inode,
// modification and change time (two words each); the counts of fighters and
// events and the lengths of the two lists; the two tables of where each
// fighter's and each event's matches start; the checksum of all that (two
// words); then the fighters' matches and the events' matches. The lists are
// read where they lie in the file: a damaged match number at most names a
// match the views then find not to be the fighter's (fighterMatches).
constexpr std::string_view kIndexMagic = "MVRKMIX1";
constexpr std::size_t kHeadWords = 2 + 8 + 4; // magic, identity, counts

// Low byte first by shifting, whatever the machine's own order.
void put(std::string &out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}
void put64(std::string &out, std::uint64_t v)
{
    put(out, static_cast<std::uint32_t>(v));
    put(out, static_cast<std::uint32_t>(v >> 32));
}
void putAll(std::string &out, std::span<const std::uint32_t> v)
{
    for (const std::uint32_t x : v)
        put(out, x);
}

std::uint32_t wordAt(const std::uint8_t *p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint64_t wideAt(const std::uint8_t *p)
{
    return std::uint64_t{wordAt(p)} | std::uint64_t{wordAt(p + 4)} << 32;
}

// True when the table starts at 0, never falls and ends at last, which puts every slice inside its
// list. Equal neighbours are fine: that fighter or event has no matches.
bool rising(std::span<const std::uint32_t> at, std::uint32_t last)
{
    if (at.empty() || at.front() != 0 || at.back() != last)
        return false;
    return std::is_sorted(at.begin(), at.end());
}

} // namespace

std::string MatchIndex::bytes(const FileState &mk) const
{
    std::string out(kIndexMagic);
    put64(out, static_cast<std::uint64_t>(mk.size));
    put64(out, mk.inode);
    put64(out, static_cast<std::uint64_t>(mk.mtimeNs));
    put64(out, static_cast<std::uint64_t>(mk.ctimeNs));
    put(out, static_cast<std::uint32_t>(fighters()));
    put(out, static_cast<std::uint32_t>(events()));
    put(out, static_cast<std::uint32_t>(fighterMatches_.size()));
    put(out, static_cast<std::uint32_t>(eventMatches_.size()));
    putAll(out, fighterAt_);
    putAll(out, eventAt_);
    // The hash is taken before its own words are appended, so it covers just the header and the
    // two tables. from() hashes the same stretch.
    put64(out, contentHash(out));
    putAll(out, fighterMatches_);
    putAll(out, eventMatches_);
    return out;
}

std::optional<MatchIndex> MatchIndex::from(std::shared_ptr<const ByteImage> bytes, const FileState &mk,
                                           std::size_t fighters, std::size_t events)
{
    static_assert(std::endian::native == std::endian::little, "the file's words are read in place");
    const std::uint8_t *p = bytes->data();
    const std::size_t size = bytes->size();
    // The length is tested first, so the magic and the header words below are read only if they
    // are there.
    if (size < 4 * kHeadWords || std::string_view(reinterpret_cast<const char *>(p), 8) != kIndexMagic)
        return std::nullopt;
    if (wideAt(p + 8) != static_cast<std::uint64_t>(mk.size) || wideAt(p + 16) != mk.inode
        || wideAt(p + 24) != static_cast<std::uint64_t>(mk.mtimeNs)
        || wideAt(p + 32) != static_cast<std::uint64_t>(mk.ctimeNs) || wordAt(p + 40) != fighters
        || wordAt(p + 44) != events)
        return std::nullopt;
    const std::size_t fEntries = wordAt(p + 48), eEntries = wordAt(p + 52);
    const std::size_t tables = (fighters + 1) + (events + 1);
    const std::size_t head = 4 * (kHeadWords + tables);
    // The length must fit exactly, which also bounds the checksum read below. With 3 fighters, 1
    // event and lists of 4 and 2 entries there are 6 table words, head is 4 * (14 + 6) = 80, and
    // the file has 80 + 8 + 24 = 112 bytes.
    if (size != head + 8 + 4 * (fEntries + eEntries))
        return std::nullopt;
    if (wideAt(p + head) != contentHash(std::string_view(reinterpret_cast<const char *>(p), head)))
        return std::nullopt;
    const auto *words = reinterpret_cast<const std::uint32_t *>(p + 4 * kHeadWords);
    MatchIndex x;
    x.fighterAt_ = {words, fighters + 1};
    x.eventAt_ = {words + fighters + 1, events + 1};
    // Alignment comes first because rising() is the first to read through the word pointers. As
    // head + 8 is a multiple of 4, the lists are then aligned too.
    if ((reinterpret_cast<std::uintptr_t>(p) & 3) != 0 || !rising(x.fighterAt_, static_cast<std::uint32_t>(fEntries))
        || !rising(x.eventAt_, static_cast<std::uint32_t>(eEntries)))
        return std::nullopt;
    const auto *lists = reinterpret_cast<const std::uint32_t *>(p + head + 8);
    x.fighterMatches_ = {lists, fEntries};
    x.eventMatches_ = {lists + fEntries, eEntries};
    // Keeps the mapped file alive for as long as the spans into it are used.
    x.keep_ = std::move(bytes);
    return x;
}

QString matchIndexFileName()
{
    return QStringLiteral("movrek-matches.idx");
}

MatchIndex keptMatchIndex(const QString &dataFolder, const RecordImage &mk, std::int64_t fighters, std::int64_t events)
{
    const QString path = QDir(dataFolder).filePath(matchIndexFileName());
    FileState identity;
    struct stat st {};
    // The identity counts only if the file at that path still has the length of the image in hand.
    // Otherwise the stored index is neither read nor written, and the index is built just for this
    // call.
    const bool known = ::stat(QFile::encodeName(mk.path()).constData(), &st) == 0
                       && static_cast<std::uint64_t>(st.st_size) == mk.bytes().size();
    if (known) {
        identity.size = static_cast<std::int64_t>(st.st_size);
        takeIdentity(st, identity);
        auto bytes = std::make_shared<const ByteImage>(mapWholeFile(path));
        if (!bytes->empty())
            if (auto x = MatchIndex::from(std::move(bytes), identity, static_cast<std::size_t>(fighters),
                                          static_cast<std::size_t>(events)))
                return std::move(*x);
    }
    // Reached when there is no usable stored index. It stands outside the try block, so a match
    // with a bad reference still raises its error to the caller.
    MatchIndex x = MatchIndex::build(mk, fighters, events);
    if (known && QFileInfo(dataFolder).isWritable()) {
        try {
            SaveFile out(path);
            out.write(x.bytes(identity));
            out.commit();
        } catch (const Error &) {
            // Kept or not, the index is this.
        }
    }
    return x;
}

std::vector<std::uint32_t> fighterMatches(const MatchIndex &index, const RecordImage &mk, std::uint32_t n)
{
    std::vector<std::uint32_t> out;
    // contains() must come first, as u16 reads the record. Numbers that fail either test are left
    // out, so the result can be shorter than the index's list.
    for (const std::uint32_t m : index.ofFighter(n))
        if (mk.contains(m) && (mk.u16(m, TMatchRec::At::BatlerA) == n || mk.u16(m, TMatchRec::At::BatlerB) == n))
            out.push_back(m);
    return out;
}

} // namespace movrek
