#include "core/ratings/keeper.h"

#include <QPromise>
#include <QThreadPool>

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
    if (const double k = ini.readString(RatingsSection, kK, u"").toDouble(&ok); ok && std::isfinite(k) && k >= 0)
        p.k = k;
    return p;
}

void writeRatingParams(IniFile &ini, const RatingParams &params)
{
    ini.writeString(RatingsSection, kW2, QString::number(params.w2, 'g', 12));
    ini.writeString(RatingsSection, kK, QString::number(params.k, 'g', 12));
}

RatingsKeeper::~RatingsKeeper()
{
    if (asked_)
        future_.waitForFinished();
}

QFuture<std::shared_ptr<const Ratings>> RatingsKeeper::ratings(const GridSource &src, const RatingParams &params)
{
    if (asked_ && params == params_ && sameRecords(src, src_))
        return future_;
    // One under way for other records runs to its end on its own copies,
    // and nobody takes its result.
    src_ = src;
    params_ = params;
    asked_ = true;
    auto promise = std::make_shared<QPromise<std::shared_ptr<const Ratings>>>();
    future_ = promise->future();
    QThreadPool::globalInstance()->start([promise, src, params] {
        promise->start();
        try {
            promise->addResult(std::make_shared<const Ratings>(Ratings::compute(src, params)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future_;
}

} // namespace movrek
