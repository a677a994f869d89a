// Each fighter's and each event's matches, by counting and then placing.

#include "core/site/matchindex.h"

#include "core/base/ioerror.h"
#include "core/base/records.h"

namespace movrek::site {

MatchIndex MatchIndex::build(const RecordImage &mk, std::int64_t fighters, std::int64_t events)
{
    MatchIndex x;
    const std::int64_t n = mk.count();
    // One entry more than there are fighters, so that part() can read at[i + 1] for the last one
    // too.
    x.fighterAt_.assign(static_cast<std::size_t>(fighters) + 1, 0);
    x.eventAt_.assign(static_cast<std::size_t>(events) + 1, 0);
    const auto fields = [&](std::int64_t m, std::uint16_t &t, std::uint16_t &a, std::uint16_t &b) {
        t = mk.u16(m, TMatchRec::At::TaikaiNo);
        a = mk.u16(m, TMatchRec::At::BatlerA);
        b = mk.u16(m, TMatchRec::At::BatlerB);
    };
    for (std::int64_t m = 0; m < n; ++m) {
        std::uint16_t t, a, b;
        fields(m, t, a, b);
        // Checked before the first use as an index; the second pass reads the same records and
        // relies on it.
        if (t >= events || a >= fighters || b >= fighters)
            throw IoError(iocode::ReadPastEnd);
        // Counted one place up, so that the running sums below turn counts into starts: counts 2,
        // 0, 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
        ++x.eventAt_[t + 1];
        ++x.fighterAt_[a + 1];
        if (b != a)
            ++x.fighterAt_[b + 1];
    }
    for (std::size_t i = 1; i < x.fighterAt_.size(); ++i)
        x.fighterAt_[i] += x.fighterAt_[i - 1];
    for (std::size_t i = 1; i < x.eventAt_.size(); ++i)
        x.eventAt_[i] += x.eventAt_[i - 1];
    x.fighterMatches_.resize(x.fighterAt_.back());
    x.eventMatches_.resize(x.eventAt_.back());
    // The next free place of each fighter, in a copy, since the starts must stay as they are for
    // ofFighter().
    std::vector<std::uint32_t> fNext(x.fighterAt_.begin(), x.fighterAt_.end() - 1);
    std::vector<std::uint32_t> eNext(x.eventAt_.begin(), x.eventAt_.end() - 1);
    // Going through m in ascending order is what puts each list in record order.
    for (std::int64_t m = 0; m < n; ++m) {
        std::uint16_t t, a, b;
        fields(m, t, a, b);
        const auto match = static_cast<std::uint32_t>(m);
        x.eventMatches_[eNext[t]++] = match;
        x.fighterMatches_[fNext[a]++] = match;
        if (b != a)
            x.fighterMatches_[fNext[b]++] = match;
    }
    return x;
}

} // namespace movrek::site
