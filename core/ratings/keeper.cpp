#include "ratings/keeper.h"

#include <QPromise>
#include <QThreadPool>

#include <exception>

namespace movrek {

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
