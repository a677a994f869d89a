#include "core/base/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace movrek {

namespace {
constexpr std::size_t kMostWorkers = 16;
constexpr std::size_t kMostByEnvironment = 256;

// The CPUs the scheduler lets this process run on.
std::size_t allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        if (const int n = CPU_COUNT(&set); n > 0)
            return static_cast<std::size_t>(n);
    }
    return std::thread::hardware_concurrency();
}
} // namespace

std::size_t workerCountFromText(const char *text)
{
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    errno = 0;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (errno || *end || text[0] == '-' || n < 1 || n > kMostByEnvironment)
        return 0;
    return n;
}

std::size_t workerCount()
{
    static const std::size_t n = [] {
        if (const std::size_t set = workerCountFromText(std::getenv("MOVREK_THREADS")))
            return set;
        return std::clamp<std::size_t>(allowedCpus(), 1, kMostWorkers);
    }();
    return n;
}

std::size_t pieceCount(std::size_t n, std::size_t grain, std::size_t perWorker)
{
    return std::clamp<std::size_t>(n / std::max<std::size_t>(grain, 1) + 1, 1, workerCount() * perWorker);
}

namespace {

// The thread takes part in a job: a job it asks for is done on it, in order.
// The pool's threads always do; a thread that asks for a job takes part in it.
thread_local bool tInPool = false;

// Threads started once and kept for the whole run: the work comes in many
// small pieces (the windows of an import, the files of an export), and a
// thread started for each would cost more than some of them.
class Pool {
public:
    explicit Pool(std::size_t threads)
    {
        for (std::size_t t = 0; t < threads; ++t)
            threads_.emplace_back([this] { serve(); });
    }

    // One job at a time; the calling thread takes part in it.
    void run(std::size_t n, const std::function<void(std::size_t)> &fn, std::vector<std::exception_ptr> &errors)
    {
        const std::lock_guard<std::mutex> one(submit_);
        {
            const std::lock_guard<std::mutex> lock(m_);
            fn_ = &fn;
            errors_ = &errors;
            n_ = n;
            next_ = 0;
            busy_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        tInPool = true;
        work();
        tInPool = false;
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return busy_ == 0; });
        fn_ = nullptr;
    }

private:
    void work()
    {
        for (std::size_t i; (i = next_.fetch_add(1)) < n_;) {
            try {
                (*fn_)(i);
            } catch (...) {
                (*errors_)[i] = std::current_exception();
            }
        }
    }

    void serve()
    {
        tInPool = true;
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
            }
            work();
            {
                const std::lock_guard<std::mutex> lock(m_);
                --busy_;
            }
            idle_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex submit_;
    std::mutex m_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    const std::function<void(std::size_t)> *fn_ = nullptr;
    std::vector<std::exception_ptr> *errors_ = nullptr;
    std::size_t n_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;
    std::uint64_t generation_ = 0;
};

Pool &pool()
{
    // Never destroyed: its threads wait for work until the process ends.
    static Pool *p = new Pool(workerCount() - 1);
    return *p;
}

} // namespace

void parallelFor(std::size_t n, const std::function<void(std::size_t)> &fn)
{
    if (n == 0)
        return;
    std::vector<std::exception_ptr> errors(n);
    if (n == 1 || workerCount() == 1 || tInPool) {
        // Work for one, or asked from within the pool: done here, in order.
        for (std::size_t i = 0; i < n; ++i) {
            try {
                fn(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    } else {
        pool().run(n, fn, errors);
    }
    for (const std::exception_ptr &e : errors)
        if (e)
            std::rethrow_exception(e);
}

void parallelPieces(std::size_t n, std::size_t pieces,
                    const std::function<void(std::size_t, std::size_t, std::size_t)> &fn)
{
    parallelFor(pieces, [&](std::size_t p) {
        const Piece piece = pieceOf(n, pieces, p);
        fn(p, piece.from, piece.to);
    });
}

} // namespace movrek
