#pragma once
// Work spread over the machine's cores: the import parses a large text file in
// chunks, checksums run over blocks, the export writes its files side by side.

#include <algorithm>
#include <cstddef>
#include <functional>

namespace movrek {

// The threads worth starting for work that keeps a core busy: the CPUs this
// process may run on (a container or `taskset` may allow fewer than the
// machine has), at most 16, at least 1. The environment variable
// MOVREK_THREADS, when it holds a number from 1 to 256, sets it instead (for
// tests and benchmarks). Read once, at the first call.
std::size_t workerCount();

// The number a MOVREK_THREADS value gives, or 0 when it gives none.
std::size_t workerCountFromText(const char *text);

// Piece p of the pieces into which [0, n) is cut, as evenly as can be: the
// pieces follow each other without a gap, each is n / pieces or one more
// long, and none reaches past n (with more pieces than items, some are empty).
struct Piece {
    std::size_t from;
    std::size_t to;
};
constexpr Piece pieceOf(std::size_t n, std::size_t pieces, std::size_t p)
{
    return {n / pieces * p + std::min(p, n % pieces), n / pieces * (p + 1) + std::min(p + 1, n % pieces)};
}

// How many pieces to cut n items into for parallelPieces: one per `grain`
// items, at most `perWorker` for each of workerCount(), at least one.
std::size_t pieceCount(std::size_t n, std::size_t grain, std::size_t perWorker);

// Runs fn(0) .. fn(n - 1), on up to workerCount() threads, the calling one among
// them, and returns when all have run. An exception of one is raised again
// here (the first, by index) once all have run. Asked for from within such a
// job, it runs them on the thread that asks, in order.
void parallelFor(std::size_t n, const std::function<void(std::size_t)> &fn);

// Runs fn(p, from, to) for each piece p of [0, n) cut into `pieces` by
// pieceOf, side by side as parallelFor does.
void parallelPieces(std::size_t n, std::size_t pieces,
                    const std::function<void(std::size_t, std::size_t, std::size_t)> &fn);

} // namespace movrek
