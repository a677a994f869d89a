#pragma once
// Every fighter's and every event's matches, found in one pass over MK.Dat:
// the site makes a page for each of 65,535 fighters and events, and one pass
// each over a million matches would take minutes.

#include "core/store/recordfile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace movrek::site {

class MatchIndex {
public:
    // Raises IoError (100) for a match naming a fighter or an event that
    // does not exist.
    static MatchIndex build(const RecordImage &mk, std::int64_t fighters, std::int64_t events);

    // Record numbers in record order. A match naming one fighter on both
    // sides is listed for that fighter once.
    std::span<const std::uint32_t> ofFighter(std::uint32_t n) const { return part(fighterAt_, fighterMatches_, n); }
    std::span<const std::uint32_t> ofEvent(std::uint32_t t) const { return part(eventAt_, eventMatches_, t); }

private:
    static std::span<const std::uint32_t> part(const std::vector<std::uint32_t> &at,
                                               const std::vector<std::uint32_t> &all, std::uint32_t i)
    {
        return {all.data() + at[i], all.data() + at[i + 1]};
    }
    std::vector<std::uint32_t> fighterAt_, fighterMatches_;
    std::vector<std::uint32_t> eventAt_, eventMatches_;
};

} // namespace movrek::site
