/*
 * Hands out the indices of a job one at a time from a shared atomic counter, so that a slow item
 * holds up only the thread that drew it.
 */
#include "store/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace movrek {

std::size_t workerCount()
{
    static const std::size_t n = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    return n;
}

void parallelFor(std::size_t n, const std::function<void(std::size_t)> &fn)
{
    if (n == 0)
        return;
    // Each slot is written only by the thread that drew its index, so no lock is needed; the joins
    // come before the slots are read.
    std::vector<std::exception_ptr> errors(n);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                fn(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::min(n, workerCount());
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    for (const std::exception_ptr &e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace movrek
