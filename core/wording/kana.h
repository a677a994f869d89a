#pragma once
// The name under which the result grids show a fighter.

#include "core/base/records.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace movrek {

// The 71 katakana whose presence at the start of a full name makes the grids show
// the index name instead, as Shift-JIS codes in table order.
extern const std::array<std::uint16_t, 71> KanaTable;

// True when the first two bytes of the Shift-JIS text are one of KanaTable's
// entries. A text of fewer than two bytes never matches.
bool KanaHead(std::string_view sjis);

// The fighter's IndexName when its NipName begins with a katakana of the table,
// otherwise its NipName.
std::string_view ListName(const TBatlerRec &fighter);

} // namespace movrek
