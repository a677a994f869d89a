#pragma once
// Every fighter's and every event's matches, found in one pass over MK.Dat:
// a question about one fighter (a fighter's record, stats, the head-to-head)
// then costs that fighter's matches, not a pass over a million of them; and
// the results site, which makes a page for each of 65,535 fighters and
// events, one pass in all. Kept in a file of the data folder beside the
// record files (keptMatchIndex).

#include "core/store/recordfile.h"

#include "core/base/byteimage.h"
#include "core/base/hash.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace movrek {

class MatchIndex {
public:
    // Raises IoError (100) for a match naming a fighter or an event that
    // does not exist.
    static MatchIndex build(const RecordImage &mk, std::int64_t fighters, std::int64_t events);

    // Record numbers in record order. A match naming one fighter on both
    // sides is listed for that fighter once. Out of range: empty.
    std::span<const std::uint32_t> ofFighter(std::uint32_t n) const { return part(fighterAt_, fighterMatches_, n); }
    std::span<const std::uint32_t> ofEvent(std::uint32_t t) const { return part(eventAt_, eventMatches_, t); }
    std::size_t fighters() const { return fighterAt_.empty() ? 0 : fighterAt_.size() - 1; }
    std::size_t events() const { return eventAt_.empty() ? 0 : eventAt_.size() - 1; }

    // The file's bytes (see keptMatchIndex), made for MK.Dat of that
    // identity; and an index from such bytes, read in place (they are kept
    // alive with it), nullopt when they do not hold one for these counts.
    std::string bytes(const FileState &mkIdentity) const;
    static std::optional<MatchIndex> from(std::shared_ptr<const ByteImage> bytes, const FileState &mkIdentity,
                                          std::size_t fighters, std::size_t events);

private:
    static std::span<const std::uint32_t> part(std::span<const std::uint32_t> at, std::span<const std::uint32_t> all,
                                               std::uint32_t i)
    {
        if (std::size_t{i} + 1 >= at.size())
            return {};
        return all.subspan(at[i], at[i + 1] - at[i]);
    }
    // Views of the four arrays, in `owned` or in a file's bytes.
    std::span<const std::uint32_t> fighterAt_, fighterMatches_, eventAt_, eventMatches_;
    std::shared_ptr<const void> keep_;
};

// The index of the data folder's MK.Dat: read from "movrek-matches.idx" when
// that was made from this very MK.Dat (its size, inode, modification and
// change time) and the counts of fighters and events are these, else made,
// and kept there for the next time where the folder can be written (a
// failure to keep it is no error). IoError as build() raises it.
MatchIndex keptMatchIndex(const QString &dataFolder, const RecordImage &mk, std::int64_t fighters, std::int64_t events);
QString matchIndexFileName();

// The matches of a fighter that the index lists and that name the fighter
// as the records hold them now (a damaged index lists no match of another).
std::vector<std::uint32_t> fighterMatches(const MatchIndex &index, const RecordImage &mk, std::uint32_t n);

} // namespace movrek
