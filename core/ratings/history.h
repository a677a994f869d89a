#pragma once
// The matches the ratings count, as every rating system here reads them:
//
// - A match counts when its two fighter numbers differ and name fighters of
//   SK.Dat. BatlerA wins and BatlerB loses, unless Draw is set: then each
//   scores one half. Record order is the order of the matches.
// - A match happens on its event's day (days.h). All of a fighter's matches on
//   one day are one time step: one of the fighter's days.
//
// Each fighter's days are kept in order (its "slots", numbered over all
// fighters), and with each day the games of that day: the opponent's slot of
// the same day and the fighter's score.

#include "core/views/resultgrids.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace movrek {

// A match that counts.
struct RatedMatch {
    std::uint32_t match = 0; // record number in MK.Dat
    std::uint16_t a = 0;     // BatlerA
    std::uint16_t b = 0;     // BatlerB
    std::int32_t day = 0;
    std::uint8_t halves = 2; // A's score in halves: 2 a win, 1 a draw
    std::uint32_t slotA = 0; // A's day and B's day of the match
    std::uint32_t slotB = 0;
};

class MatchHistory {
public:
    // One pass over MK.Dat and TK.Dat. A counting match whose event does not
    // exist raises IoError (100).
    static MatchHistory build(const GridSource &src);

    std::size_t fighters() const { return slotStart_.size() - 1; }
    std::size_t slotCount() const { return slotDay_.size(); }
    // The counting matches in record order.
    const std::vector<RatedMatch> &matches() const { return matches_; }

    // Fighter f's days: slots firstSlot(f) .. endSlot(f) - 1, days ascending.
    std::uint32_t firstSlot(std::size_t f) const { return slotStart_[f]; }
    std::uint32_t endSlot(std::size_t f) const { return slotStart_[f + 1]; }
    std::int32_t day(std::uint32_t slot) const { return slotDay_[slot]; }
    std::uint32_t fighterOf(std::uint32_t slot) const { return slotFighter_[slot]; }
    // The fighter's counting matches up to and including the slot's day.
    std::uint32_t matchesUpTo(std::uint32_t slot) const
    {
        return gameStart_[slot + 1] - gameStart_[slotStart_[slotFighter_[slot]]];
    }

    // The games of a slot: gameBegin(s) .. gameEnd(s) - 1.
    std::uint32_t gameBegin(std::uint32_t slot) const { return gameStart_[slot]; }
    std::uint32_t gameEnd(std::uint32_t slot) const { return gameStart_[slot + 1]; }
    // Game g: the opponent's slot, the score in halves (0, 1, 2) and the
    // match (an index into matches()).
    std::uint32_t opponentSlot(std::uint32_t g) const { return gameOpponent_[g]; }
    std::uint8_t halves(std::uint32_t g) const { return gameHalves_[g]; }
    std::uint32_t matchOf(std::uint32_t g) const { return gameMatch_[g]; }

    // Fighter f's last day on or before `day`; none when f has none by then.
    std::optional<std::uint32_t> slotOn(std::size_t f, std::int32_t day) const;

    // The day of every event, and the latest of them (0 without events).
    const std::vector<std::int32_t> &eventDays() const { return eventDays_; }
    std::int32_t latestDay() const { return latestDay_; }

private:
    std::vector<RatedMatch> matches_;
    std::vector<std::uint32_t> slotStart_{0};
    std::vector<std::int32_t> slotDay_;
    std::vector<std::uint32_t> slotFighter_;
    std::vector<std::uint32_t> gameStart_{0};
    std::vector<std::uint32_t> gameOpponent_;
    std::vector<std::uint8_t> gameHalves_;
    std::vector<std::uint32_t> gameMatch_;
    std::vector<std::int32_t> eventDays_;
    std::int32_t latestDay_ = 0;
};

// Runs fn(from, to) over pieces of [0, n) fighters on every core. Each
// fighter's work must be its own: then the outcome does not depend on the
// pieces, nor on the number of threads.
void forFighters(std::size_t n, const std::function<void(std::size_t, std::size_t)> &fn);

} // namespace movrek
