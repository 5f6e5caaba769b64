#pragma once

#include <cstdlib>

// The folder sizes of the benchmarks. A million files take minutes to make and to time, so
// they run only when asked: MINAMORI_BENCH_MILLION=1 (scripts/bench.sh --million).
namespace minamori::bench {

inline constexpr long kMillion = 1'000'000;

inline bool millionRequested() {
    const char* value = std::getenv("MINAMORI_BENCH_MILLION");
    return value != nullptr && *value != '\0' && *value != '0';
}

// Runs registration (a RegisterBenchmark call at a million files) when a million files were
// asked for; for the initializer of a namespace-scope constant.
template <typename Registration>
bool registerForAMillion(const Registration& registration) {
    if (millionRequested()) {
        registration();
    }
    return true;
}

}  // namespace minamori::bench
