/*
 * Turns a match record into its scheduled and finish times, both as text and as seconds. RoundSys
 * decides throughout which fields are read: zero takes the single-period minutes and seconds,
 * anything else the round fields. TimeEdit fills the seconds first, then words the texts, leaving
 * the short finish to appendShortFinish so that both give the same form.
 */
#include "core/wording/timeedit.h"

#include "core/base/codec.h"
#include "core/base/format.h"

namespace movrek {
namespace {

// Encoded together on the first call of words() and shared afterwards. Two entries differ from
// their neighbours by a trailing blank alone, which separates the parts of the long round texts.
struct Words {
    std::string fun = codec::encodeLiteral(u"分");
    std::string ippon = codec::encodeLiteral(u"分１本勝負");
    std::string byou = codec::encodeLiteral(u"秒");
    std::string roundSp = codec::encodeLiteral(u"ラウンド ");
    std::string round = codec::encodeLiteral(u"ラウンド");
    std::string funSp = codec::encodeLiteral(u"分 ");
};

const Words &words()
{
    static const Words w;
    return w;
}

} // namespace

void appendShortFinish(std::string &out, const TMatchRec &m)
{
    if (m.RoundSys == 0) {
        fmt::appendZeroPad(out, m.FinMin, 2);
        out.push_back(':');
        fmt::appendZeroPad(out, m.FinSec, 2);
    } else {
        // Round figures are not padded, so 3 minutes 5 seconds of round 2 reads "2R 3:5".
        fmt::appendDecimal(out, m.FinRound);
        out.append("R ");
        fmt::appendDecimal(out, m.FinRoundMin);
        out.push_back(':');
        fmt::appendDecimal(out, m.FinRoundSec);
    }
}

std::int32_t scheduledSeconds(const TMatchRec &m)
{
    // Three rounds of 5 minutes give 5 × 3 × 60 = 900; breaks between rounds are not counted.
    return m.RoundSys == 0 ? m.MatchMin * 60 : m.RoundMin * m.Rounds * 60;
}

std::int32_t elapsedSeconds(const TMatchRec &m)
{
    if (m.RoundSys == 0)
        return m.FinMin * 60 + m.FinSec;
    // Rounds before the last count in full: 3:05 of round 2 with 5-minute rounds is 300 + 180 + 5
    // = 485.
    return (m.FinRound - 1) * m.RoundMin * 60 + m.FinRoundMin * 60 + m.FinRoundSec;
}

MatchTimes TimeEdit(const TMatchRec &m, bool longStyle)
{
    MatchTimes t;
    t.scheduledSec = scheduledSeconds(m);
    t.elapsedSec = elapsedSeconds(m);
    const Words &w = words();
    if (m.RoundSys == 0) {
        fmt::appendZeroPad(t.scheduled, m.MatchMin, 2);
        if (longStyle) {
            t.scheduled += w.ippon;
            fmt::appendZeroPad(t.finish, m.FinMin, 2);
            t.finish += w.fun;
            fmt::appendZeroPad(t.finish, m.FinSec, 2);
            t.finish += w.byou;
        } else {
            t.scheduled.push_back('M');
            appendShortFinish(t.finish, m);
        }
    } else {
        fmt::appendDecimal(t.scheduled, m.RoundMin);
        if (longStyle) {
            t.scheduled += w.funSp;
            fmt::appendDecimal(t.scheduled, m.Rounds);
            t.scheduled += w.round;
            fmt::appendDecimal(t.finish, m.FinRound);
            t.finish += w.roundSp;
            fmt::appendDecimal(t.finish, m.FinRoundMin);
            t.finish += w.funSp;
            fmt::appendDecimal(t.finish, m.FinRoundSec);
            t.finish += w.byou;
        } else {
            t.scheduled.push_back('M');
            fmt::appendDecimal(t.scheduled, m.Rounds);
            t.scheduled.push_back('R');
            appendShortFinish(t.finish, m);
        }
    }
    return t;
}

} // namespace movrek
