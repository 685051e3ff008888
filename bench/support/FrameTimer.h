#pragma once

#include <benchmark/benchmark.h>
#include <chrono>

namespace bench {

// Times one iteration's measured part by the steady clock, for a benchmark registered with
// UseManualTime. Pausing the library's timer around an untimed part instead reads its process
// clocks inside the measured span, some 0.4 µs an iteration on this kind of machine.
template <class Measured> void TimeIteration(benchmark::State& state, Measured measured) {
    const auto start = std::chrono::steady_clock::now();
    measured();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}

} // namespace bench
