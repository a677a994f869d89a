/*
 * Builds the event line by appending date, gap and short name to the caller's string, and holds
 * the three result marks, each encoded on first use and then handed out by reference.
 */
#include "core/wording/texts.h"

#include "core/base/codec.h"
#include "core/base/format.h"

namespace movrek {

void appendEventDate(std::string &out, const TTaikaiRec &e)
{
    fmt::appendZeroPad(out, e.Year, 4);
    out.push_back('/');
    fmt::appendZeroPad(out, e.Month, 2);
    out.push_back('/');
    fmt::appendZeroPad(out, e.Day, 2);
}

void appendEventLine(std::string &out, const TTaikaiRec &e, std::string_view gap)
{
    appendEventDate(out, e);
    out.append(gap);
    // Ten bytes wide, a character that the width would cut in two left out.
    fmt::appendLeftBytes(out, codec::wholeCharacters(e.ShortName.view(), 10), 10);
}

std::string eventLine(const TTaikaiRec &e)
{
    // With the default gap of three blanks and a four-digit year, the line is 10 + 3 + 10 = 23
    // bytes.
    std::string s;
    appendEventLine(s, e);
    return s;
}

const std::string &markWin()
{
    // A function-local static is initialised once even when threads race, and the reference stays
    // good until the program exits.
    static const std::string m = codec::encodeLiteral(u"○");
    return m;
}

const std::string &markLoss()
{
    static const std::string m = codec::encodeLiteral(u"×");
    return m;
}

const std::string &markDraw()
{
    static const std::string m = codec::encodeLiteral(u"△");
    return m;
}

} // namespace movrek
