#pragma once
// Texts shared by the searches and the result grids.

#include "core/base/records.h"

#include <string>
#include <string_view>

namespace movrek {

// "%4.4d/%2.2d/%2.2d   %-10.10s" of an event's date and short name: the event
// column of the grids and the lines of the event search (Shift-JIS). A
// double-byte character that the ten bytes would cut in two is left out, and
// a blank takes its place.
std::string eventLine(const TTaikaiRec &event);
// The same with another gap between date and name (the review log's caption
// has one blank).
void appendEventLine(std::string &out, const TTaikaiRec &event, std::string_view gap = "   ");
// "%4.4d/%2.2d/%2.2d" of an event's date.
void appendEventDate(std::string &out, const TTaikaiRec &event);

// The result marks, Shift-JIS.
const std::string &markWin();  // ○
const std::string &markLoss(); // ×
const std::string &markDraw(); // △

} // namespace movrek
