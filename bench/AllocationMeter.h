#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>

namespace hovrin {

// Counts heap allocations made through the global operator new, which this binary replaces.
// Start it after the warm-up, so only the allocations of the timed loop are reported.
class AllocationMeter {
public:
    AllocationMeter() : m_start(total()) {}

    // Every allocation through operator new since start-up.
    static std::uint64_t total();

    // Reports the allocations since construction as "allocs/iter".
    void report(benchmark::State& state) const {
        state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(total() - m_start),
                                                           benchmark::Counter::kAvgIterations);
    }

private:
    std::uint64_t m_start;
};

} // namespace hovrin
