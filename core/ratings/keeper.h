#pragma once
// The ratings for the windows, computed when first asked for and kept until
// the records change or other parameters are asked for (core/views/kept.h);
// and the parameters the windows take from the settings file.

#include "core/ratings/ratings.h"
#include "core/settings/inifile.h"
#include "core/views/kept.h"

#include <QFuture>

#include <memory>

namespace movrek {

// The windows' parameters, in the settings file with the ranking window's
// place: [fmRatings] W2 and K (a value that is no number, a w² not above 0 or
// a K below 0 gives the default).
inline constexpr QStringView RatingsSection = u"fmRatings";
RatingParams readRatingParams(const IniFile &ini);
// IniWriteError when the file cannot be written.
void writeRatingParams(IniFile &ini, const RatingParams &params);

// The ratings kept for the windows (see Kept).
class RatingsKeeper : public Kept<Ratings, RatingParams> {
public:
    RatingsKeeper();
    QFuture<std::shared_ptr<const Ratings>> ratings(const GridSource &src, const RatingParams &params = {})
    {
        return get(src, params);
    }
};

} // namespace movrek
