/*
 * Builds what() from text() on first use and keeps the bytes in the object.
 */
#include "core/base/error.h"

namespace movrek {

const char *Error::what() const noexcept
{
    try {
        if (what_.empty())
            what_ = text().toStdString();
    } catch (...) {
        return "movrek error";
    }
    return what_.c_str();
}

} // namespace movrek
