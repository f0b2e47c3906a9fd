/*
 * Counts heap allocations by replacing the global operator new, with matching deletes that free
 * its malloc memory; a caller reads the total before a loop and has the difference averaged over
 * the iterations.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as failure here, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace benchsupport {

long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }

void ReportAllocations(benchmark::State& state, const char* counter, long long before) {
    state.counters[counter] =
        benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

} // namespace benchsupport
