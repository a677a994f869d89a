#pragma once
// A result computed from the record files off the window's thread and kept
// until the records change (a text import): the all-time records, the
// ratings. Asked for again, it is there at once; asked for while it is being
// computed, the window is told once it is ready, without waiting for it.

#include "core/views/resultgrids.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

namespace movrek::ui {

template <class T>
class Kept {
public:
    using Compute = std::function<T(const GridSource &)>;
    explicit Kept(Compute compute) : compute_(std::move(compute)) {}
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;
    // A computation under way is waited for: it reads the record files.
    ~Kept()
    {
        if (future_.valid())
            future_.wait();
    }

    // Starts the work for these record files on a thread of its own, unless
    // its result is kept or under way for them.
    void prepare(const GridSource &src)
    {
        if (future_.valid() && sameRecords(src, of_))
            return;
        if (future_.valid())
            future_.wait(); // the records it read are gone with the import that replaced them
        of_ = src;
        future_ = std::async(std::launch::async, [compute = compute_, src] {
                      return std::make_shared<const T>(compute(src));
                  }).share();
    }

    // The result for these record files when it is ready (or becomes ready
    // within `waitMs`), else null. Raises the computation's error.
    std::shared_ptr<const T> ready(const GridSource &src, int waitMs = 0)
    {
        prepare(src);
        if (future_.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready)
            return nullptr;
        return future_.get();
    }

    // Calls done(result) on the receiver's thread once the result for these
    // record files is ready: at once when it is (or becomes so within a
    // moment too short to notice), else as soon as it is (looked at every
    // few milliseconds). An error of the computation is handed to failed().
    // A later call takes the place of one still waiting.
    void whenReady(QObject *receiver, const GridSource &src, std::function<void(std::shared_ptr<const T>)> done,
                   std::function<void(std::exception_ptr)> failed)
    {
        poll(receiver, src, std::move(done), std::move(failed), ++asked_, kUnnoticedMs);
    }

private:
    static constexpr int kPollMs = 10;
    static constexpr int kUnnoticedMs = 50;

    void poll(QObject *receiver, const GridSource &src, std::function<void(std::shared_ptr<const T>)> done,
              std::function<void(std::exception_ptr)> failed, std::uint64_t asked, int waitMs = 0)
    {
        try {
            if (auto r = ready(src, waitMs)) {
                done(std::move(r));
                return;
            }
        } catch (...) {
            failed(std::current_exception());
            return;
        }
        QTimer::singleShot(kPollMs, receiver, [this, receiver, src, done = std::move(done), failed = std::move(failed), asked] {
            if (asked == asked_)
                poll(receiver, src, done, failed, asked);
        });
    }
    // The same record files: the same images, not only the same names.
    static bool sameRecords(const GridSource &a, const GridSource &b)
    {
        const auto same = [](const RecordImage &x, const RecordImage &y) {
            return x.bytes().data() == y.bytes().data() && x.bytes().size() == y.bytes().size();
        };
        return same(a.mk, b.mk) && same(a.tk, b.tk) && same(a.sk, b.sk);
    }

    Compute compute_;
    GridSource of_;
    std::uint64_t asked_ = 0; // the last whenReady(): only it is answered
    std::shared_future<std::shared_ptr<const T>> future_;
};

} // namespace movrek::ui
