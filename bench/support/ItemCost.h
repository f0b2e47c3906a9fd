#pragma once
#include <ctime>
#include <string>

#include <benchmark/benchmark.h>

// The processor time of a timed loop per item, in nanoseconds: of the whole process (every thread,
// the workers among them) and of the thread that runs the loop. Start it just before the loop and
// report just after the allocations are counted (a report allocates).
namespace benchsupport {

class ItemCost {
public:
    ItemCost() { Start(); }
    void Start() {
        mProcess = Now(CLOCK_PROCESS_CPUTIME_ID);
        mThread = Now(CLOCK_THREAD_CPUTIME_ID);
    }
    // Sets "proc_ns_per_<item>" and "main_ns_per_<item>" for `items` items per iteration.
    void Report(benchmark::State& state, const char* item, double items) const {
        const double per = 1e9 / (items * static_cast<double>(state.iterations() > 0 ? state.iterations() : 1));
        state.counters[std::string("proc_ns_per_") + item] = (Now(CLOCK_PROCESS_CPUTIME_ID) - mProcess) * per;
        state.counters[std::string("main_ns_per_") + item] = (Now(CLOCK_THREAD_CPUTIME_ID) - mThread) * per;
    }

private:
    static double Now(clockid_t clock) {
        timespec at{};
        clock_gettime(clock, &at);
        return static_cast<double>(at.tv_sec) + 1e-9 * static_cast<double>(at.tv_nsec);
    }
    double mProcess = 0.0;
    double mThread = 0.0;
};

} // namespace benchsupport
