/*
 * Moves the two rating parameters between the settings file and RatingParams, and hands Kept the
 * function that computes the ratings.
 */
#include "core/ratings/keeper.h"

#include <cmath>
#include <exception>

namespace movrek {

namespace {
constexpr QStringView kW2 = u"W2";
constexpr QStringView kK = u"K";
} // namespace

RatingParams readRatingParams(const IniFile &ini)
{
    RatingParams p;
    bool ok = false;
    if (const double w2 = ini.readString(RatingsSection, kW2, u"").toDouble(&ok); ok && std::isfinite(w2) && w2 > 0)
        p.w2 = w2;
    // Zero is allowed here but not for w2, which is a divisor in the whole-history rating.
    if (const double k = ini.readString(RatingsSection, kK, u"").toDouble(&ok); ok && std::isfinite(k) && k >= 0)
        p.k = k;
    return p;
}

void writeRatingParams(IniFile &ini, const RatingParams &params)
{
    ini.writeString(RatingsSection, kW2, QString::number(params.w2, 'g', 12));
    ini.writeString(RatingsSection, kK, QString::number(params.k, 'g', 12));
}

RatingsKeeper::RatingsKeeper()
    : Kept([](const GridSource &src, const RatingParams &params) { return Ratings::compute(src, params); })
{}

} // namespace movrek
