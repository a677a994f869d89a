#pragma once
// A result computed from the record files on a thread of Qt's pool, so that
// no window waits for it, and kept until the records change (an import makes
// new record images) or other parameters are asked for: the all-time records,
// the ratings. Whoever asks gets a future, finished at once when the result is
// kept; a computation that failed holds its error, raised by the future's
// result(), and is kept as well until the records change.

#include "core/views/resultgrids.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace movrek {

template <class T, class Params = std::monostate>
class Kept {
public:
    using Compute = std::function<T(const GridSource &, const Params &)>;
    explicit Kept(Compute compute) : compute_(std::move(compute)) {}
    // Waits for the computation it keeps, if that is under way: it reads the
    // record files. (The wait raises the error of one that failed: that is
    // for whoever takes the result.)
    ~Kept()
    {
        if (!asked_)
            return;
        try {
            future_.waitForFinished();
        } catch (...) {}
    }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    // The result for these records with these parameters: the one kept, the
    // one under way, or a computation started now. One under way for other
    // records runs to its end on its own copies, and nobody takes its result.
    QFuture<std::shared_ptr<const T>> get(const GridSource &src, const Params &params = {})
    {
        if (asked_ && params == params_ && sameRecords(src, src_))
            return future_;
        src_ = src;
        params_ = params;
        asked_ = true;
        auto promise = std::make_shared<QPromise<std::shared_ptr<const T>>>();
        future_ = promise->future();
        // Started here, not on the pool's thread: a future not yet started
        // does not wait in result(), it reads a result that is not there.
        promise->start();
        QThreadPool::globalInstance()->start([promise, src, params, compute = compute_] {
            try {
                promise->addResult(std::make_shared<const T>(compute(src, params)));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future_;
    }

private:
    Compute compute_;
    GridSource src_;
    Params params_{};
    QFuture<std::shared_ptr<const T>> future_;
    bool asked_ = false;
};

} // namespace movrek
