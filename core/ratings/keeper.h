#pragma once
// The ratings for the windows: computed when first asked for, on a thread of
// Qt's pool so that no window waits for them, and kept until the records
// change (an import makes new record images) or other parameters are asked
// for. Whoever asks gets a future, finished at once when they are kept.

#include "core/ratings/ratings.h"
#include "core/settings/inifile.h"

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

class RatingsKeeper {
public:
    RatingsKeeper() = default;
    // Waits for the computation it keeps, if that is under way.
    ~RatingsKeeper();
    RatingsKeeper(const RatingsKeeper &) = delete;
    RatingsKeeper &operator=(const RatingsKeeper &) = delete;

    // The ratings of these records with these parameters: those kept, those
    // under way, or a computation started now. A computation that failed
    // holds its error (IoError for a match naming no event), raised by the
    // future's result(); it is kept as well, until the records change.
    QFuture<std::shared_ptr<const Ratings>> ratings(const GridSource &src, const RatingParams &params = {});

private:
    GridSource src_;
    RatingParams params_;
    QFuture<std::shared_ptr<const Ratings>> future_;
    bool asked_ = false;
};

} // namespace movrek
