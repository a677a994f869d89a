#pragma once
// The wording of a match's scheduled length and end time.

#include "core/base/records.h"

#include <cstdint>
#include <string>

namespace movrek {

struct MatchTimes {
    std::string scheduled; // scheduled-time text (Shift-JIS)
    std::string finish;    // end-time text (Shift-JIS)
    std::int32_t scheduledSec = 0;
    std::int32_t elapsedSec = 0;
};

// Long style (the match detail): "30分１本勝負" / "05分03秒", "5分 3ラウンド" /
// "2ラウンド 3分 5秒". Short style (the grids and the result list): "30M" /
// "05:03", "5M3R" / "2R 3:5". Draw is not looked at.
MatchTimes TimeEdit(const TMatchRec &match, bool longStyle);

// The scheduled length and the time into the match at which it ended, in
// seconds: RoundSys 0: MatchMin × 60 and FinMin × 60 + FinSec; rounds:
// RoundMin × Rounds × 60 and (FinRound − 1) × RoundMin × 60 + FinRoundMin × 60
// + FinRoundSec (negative for a FinRound of 0).
std::int32_t scheduledSeconds(const TMatchRec &match);
std::int32_t elapsedSeconds(const TMatchRec &match);

// The short end-time text alone, appended to out: what the grids and the result
// list show.
void appendShortFinish(std::string &out, const TMatchRec &match);

} // namespace movrek
