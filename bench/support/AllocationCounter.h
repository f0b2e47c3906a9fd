#pragma once
#include <benchmark/benchmark.h>

// Every benchmark program replaces the global operator new with one that counts, so a benchmark can
// show how often its steady state allocates.
namespace benchsupport {

// Heap allocations (operator new and new[], on any thread) since the program started.
long long Allocations();

// Sets `counter` to the allocations made since `before`, per iteration of the benchmark.
void ReportAllocations(benchmark::State& state, const char* counter, long long before);

} // namespace benchsupport
