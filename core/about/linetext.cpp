/*
 * Cuts a text to a number of code page 932 bytes, returning it unchanged if it fits and otherwise
 * adding whole characters until the next would pass the limit.
 */
#include "core/about/linetext.h"

#include "core/base/codec.h"

namespace movrek {

QString cutToSjisBytes(QStringView text, int maxBytes)
{
    if (const auto whole = codec::fromDisplay(text); whole && whole->size() <= static_cast<std::size_t>(maxBytes))
        return text.toString();

    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype units = 1;
        // A surrogate pair is taken as one step, so the cut never leaves half of it.
        if (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate())
            units = 2;
        const auto code = codec::fromDisplay(text.sliced(end, units));
        const int size = code ? static_cast<int>(code->size()) : static_cast<int>(2 * units);
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.first(end).toString();
}

} // namespace movrek
