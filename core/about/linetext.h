#pragma once
// How much of a line the credits panel draws: its drawing buffer holds 255
// bytes of Shift-JIS text.

#include <QString>
#include <QStringView>

namespace movrek {

// The bytes of one line the panel draws at most.
inline constexpr int kMarqueeLineBytes = 255;

// The longest start of text whose Shift-JIS form fits in maxBytes. A double-byte
// character that would be cut in two is left out whole. A character that code
// page 932 lacks counts as two bytes (one per UTF-16 unit), so such a line is
// still cut at a fixed place instead of being refused.
QString cutToSjisBytes(QStringView text, int maxBytes = kMarqueeLineBytes);

} // namespace movrek
