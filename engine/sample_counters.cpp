#include <array>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

// A counter delta above this is a counter that read below its baseline, i.e. wrapped past
// its 40 bits (as unsigned, every negative difference is huge). Equal is accepted.
constexpr std::uint64_t kGuardLimit = std::uint64_t{1} << 48;

// 1 / 78108.738 as the double quotient, held in extended precision.
const long double kTscScale = static_cast<long double>(1.0 / 78108.738);

constexpr std::array<int, 4> kCounterSlots = {1, 4, 5, 6};

}  // namespace

void SampleCounters(MeasurementState& state, CounterAccess& counters, int sliderPosition) {
    const std::int32_t n = state.tickCount;

    // The five readings back to back, before any other work.
    state.sample[0] = counters.ReadTsc();
    state.sample[1] = counters.ReadPmc(0);
    state.sample[4] = counters.ReadPmc(1);
    state.sample[5] = counters.ReadPmc(2);
    state.sample[6] = counters.ReadPmc(3);

    // The time-stamp counter is 64 bits wide and never wraps in practice: no guard.
    const std::uint64_t tscDelta = state.sample[0] - state.previous[0];
    state.sample[0] = tscDelta;
    if (n > 0) state.total[0] += tscDelta;
    state.previous[0] += tscDelta;

    for (const int j : kCounterSlots) {
        // Two's-complement difference: readings and baselines are below 2^40, so it is
        // negative, i.e. above the guard limit as unsigned, exactly when the counter
        // reads below its baseline.
        const std::uint64_t delta = state.sample[j] - state.previous[j];
        state.sample[j] = delta;
        if (n > 0) {
            if (delta > kGuardLimit) {
                // Wrapped: reuse the last delta and count the next one from zero.
                state.sample[j] = state.lastDelta[j];
                state.previous[j] = 0;
            } else {
                state.previous[j] += delta;
            }
            state.total[j] += state.sample[j];
        }
        state.lastDelta[j] = state.sample[j];
    }

    // Precondition: sliderPosition >= 1 (the slider's range is 1..10).
    const std::uint64_t perStep = state.total[0] / static_cast<std::uint64_t>(sliderPosition);
    state.scaledTscTotal = static_cast<double>(static_cast<long double>(perStep) * kTscScale);
}

}  // namespace tarnwick::engine
