/*
 * Builds the texts, gauge values and colours of the match, fighter and event detail windows. Each
 * kind has an overload that reads the records by number and hands them to a second one, which
 * works on the records alone and can be used when they are already loaded. The texts are put
 * together as encoded bytes, joining record fields with fixed words that are converted once and
 * shared by the functions here.
 */
#include "core/views/details.h"

#include "core/base/codec.h"
#include "core/base/format.h"
#include "core/wording/texts.h"
#include "core/wording/timeedit.h"

namespace movrek {

namespace {
// The fixed words of these windows, converted once.
struct Words {
    std::string ranking = codec::encodeLiteral(u"ランキング戦");
    std::string tournament = codec::encodeLiteral(u"トーナメント");
    std::string bornYear = codec::encodeLiteral(u" 年生");
    std::string year = codec::encodeLiteral(u" 年 ");
    std::string bornMonth = codec::encodeLiteral(u" 月生");
    std::string month = codec::encodeLiteral(u" 月 ");
    std::string bornDay = codec::encodeLiteral(u" 日生");
    std::string day = codec::encodeLiteral(u" 日");
    std::string sen = codec::encodeLiteral(u" 戦 ");
    std::string sho = codec::encodeLiteral(u" 勝 ");
    std::string hai = codec::encodeLiteral(u" 敗");
    std::string draws = codec::encodeLiteral(u" 引き分け");
};
const Words &w()
{
    // Converted on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Words words;
    return words;
}
} // namespace

// ---- match ----

int timeBarPosition(std::int32_t elapsed, std::int32_t scheduled)
{
    // Without a scheduled time there is nothing to divide by, so any elapsed time counts as a full
    // bar and none as an empty one.
    if (scheduled == 0)
        return elapsed > 0 ? 100 : 0;
    // Widened to 64 bits before multiplying, so that a large elapsed time cannot overflow. 303 of
    // 600 seconds gives 50; overtime is held at 100 and a negative result at 0.
    const std::int64_t p = static_cast<std::int64_t>(elapsed) * 100 / scheduled;
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, 100));
}

MatchDetail matchDetail(const GridSource &src, int n)
{
    // The match comes first because it holds the record numbers of its event and of both fighters.
    const TMatchRec m = src.mk.at<TMatchRec>(n);
    const TTaikaiRec e = src.tk.at<TTaikaiRec>(m.TaikaiNo);
    const TBatlerRec a = src.sk.at<TBatlerRec>(m.BatlerA);
    const TBatlerRec b = src.sk.at<TBatlerRec>(m.BatlerB);
    return matchDetail(m, e, a, b);
}

MatchDetail matchDetail(const TMatchRec &m, const TTaikaiRec &e, const TBatlerRec &a, const TBatlerRec &b)
{
    MatchDetail d;
    d.edBatlerA = a.NipName.view();
    d.edBatlerB = b.NipName.view();
    appendEventDate(d.laDate, e);
    d.laKaijo = e.Kaijo.view();
    // A kind other than 0, 1 and 2 shows no kind (rather than the last match's).
    if (m.MatchKind == 1)
        d.laMatchName = w().ranking;
    else if (m.MatchKind == 2)
        d.laMatchName = w().tournament + std::string(m.Biko.view());
    const MatchTimes t = TimeEdit(m, true);
    d.laMatchTime = t.scheduled;
    d.edFinTime = t.finish;
    d.pbTime = timeBarPosition(t.elapsedSec, t.scheduledSec);
    d.edWinName = m.WinCD.view();
    d.laWin = markWin();
    d.laLoss = markLoss();
    // Must follow the lines above, since a draw replaces what they set: no finish time, the draw
    // mark on both sides and a full bar whatever the elapsed time.
    if (m.Draw) {
        d.edFinTime.clear();
        d.laWin = markDraw();
        d.laLoss = markDraw();
        d.loserWhite = true;
        d.pbTime = 100;
    }
    // A tournament match already shows this remark behind its kind, so it is left out here to
    // avoid showing it twice.
    if (m.MatchKind != 2)
        d.laBiko = m.Biko.view();
    return d;
}

// ---- fighter ----

void ggColor(int progress, std::uint32_t &fore, std::uint32_t &back)
{
    back = 0xFFFFFF;
    // Each bound belongs to the band above it: 24 is red, 25 yellow, 50 teal and 75 blue.
    if (progress < 25)
        fore = 0xFF0000; // clRed
    else if (progress < 50)
        fore = 0xFFFF00; // clYellow
    else if (progress < 75)
        fore = 0x008080; // clTeal
    else
        fore = 0x0000FF; // clBlue
}

std::string birthText(int y, int m, int d)
{
    std::string s;
    // A date without a year, or with a day but no month, gives an empty text. Otherwise the text
    // ends at the last known part: 1975, 4, 0 becomes "1975 年 04 月生".
    if (y == 0 || (m == 0 && d != 0))
        return s;
    fmt::appendZeroPad(s, y, 4);
    if (m == 0)
        return s + w().bornYear;
    s += w().year;
    fmt::appendZeroPad(s, m, 2);
    if (d == 0)
        return s + w().bornMonth;
    s += w().month;
    fmt::appendZeroPad(s, d, 2);
    return s + w().bornDay;
}

std::string resultText(const TSensekiRec &s)
{
    std::string t;
    // The total includes the draws, so 7 wins, 2 losses and 2 draws count as 11, though the draws
    // get their own part only when there are some.
    fmt::appendRight(t, s.Wins + s.Losses + s.Draws, 3);
    t += w().sen;
    fmt::appendRight(t, s.Wins, 3);
    t += w().sho;
    fmt::appendRight(t, s.Losses, 3);
    t += w().hai;
    if (s.Draws != 0) {
        t.push_back(' ');
        fmt::appendRight(t, s.Draws, 3);
        t += w().draws;
    }
    return t;
}

namespace {
// Width per decided match and cap; the gauge is hidden (width 0) without any.
Gauge gauge(int wins, int losses, int perMatch, int cap, bool hideWhenEmpty)
{
    Gauge g;
    const int decided = wins + losses;
    // Grows with the number of decided matches up to the cap: at 6 per match and a cap of 300, 9
    // matches give 54, and from 50 matches on the width stays at 300.
    g.width = std::min(decided * perMatch, cap);
    // Draws are left out and the division drops the fraction: 7 wins and 2 losses give 77, which
    // ggColor shows in blue. Without decided matches the rate is 0, which also avoids dividing by
    // zero.
    g.progress = decided > 0 ? wins * 100 / decided : 0;
    if (decided == 0 && hideWhenEmpty)
        g.width = 0;
    ggColor(g.progress, g.fore, g.back);
    return g;
}
} // namespace

FighterDetail fighterDetail(const RecordImage &sk, const RecordImage &rk, int n, const TSensekiRec &s)
{
    const TBatlerRec b = sk.at<TBatlerRec>(n);
    // The fighter record supplies the number for this second lookup, so it has to be read first.
    const TTarsaRec t = rk.at<TTarsaRec>(b.TarsaNo);
    return fighterDetail(b, t, s);
}

FighterDetail fighterDetail(const TBatlerRec &b, const TTarsaRec &t, const TSensekiRec &s)
{
    FighterDetail d;
    d.edNipName = b.NipName.view();
    d.laAlpName = b.AlpName.view();
    d.laTarsa = t.Name.view();
    d.laSei = birthText(b.BirthYear, b.BirthMonth, b.BirthDay);
    d.laBiko = b.Biko.view();
    d.laResult = resultText(s);
    d.ggWin = gauge(s.Wins, s.Losses, 6, 300, false);
    d.ggR = gauge(s.RankWins, s.RankLosses, 10, 100, true);
    d.ggT = gauge(s.TourWins, s.TourLosses, 10, 100, true);
    return d;
}

// ---- event ----

int eventNameFontPoints(std::size_t bytes)
{
    // The limits are in bytes, not characters: a name of 15 two-byte characters has 30 bytes and
    // still gets 14 points, while one more character brings it down to 10.
    return bytes <= 30 ? 14 : bytes <= 49 ? 10 : 8;
}

EventDetail eventDetail(const RecordImage &tk, int n)
{
    return eventDetail(tk.at<TTaikaiRec>(n));
}

EventDetail eventDetail(const TTaikaiRec &e)
{
    EventDetail d;
    fmt::appendZeroPad(d.laDate, e.Year, 4);
    d.laDate += w().year;
    fmt::appendZeroPad(d.laDate, e.Month, 2);
    d.laDate += w().month;
    fmt::appendZeroPad(d.laDate, e.Day, 2);
    d.laDate += w().day;
    d.laKaijo = e.Kaijo.view();
    d.laTaikaiName = e.TaikaiName.view();
    d.nameFontPoints = eventNameFontPoints(e.TaikaiName.view().size());
    return d;
}

} // namespace movrek
