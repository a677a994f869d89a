#pragma once
// Work spread over the machine's cores: the import parses a large text file in
// chunks, checksums run over blocks, the export writes its files side by side.

#include <cstddef>
#include <functional>

namespace movrek {

// The threads worth starting for work that keeps a core busy: the hardware's,
// at most 16, at least 1.
std::size_t workerCount();

// Runs fn(0) .. fn(n - 1), on up to workerCount() threads, the calling one among
// them, and returns when all have run. An exception of one is raised again
// here (the first, by index) once all have run. Asked for from within such a
// job, it runs them on the thread that asks, in order.
void parallelFor(std::size_t n, const std::function<void(std::size_t)> &fn);

} // namespace movrek
