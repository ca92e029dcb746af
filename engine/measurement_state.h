#pragma once
// Everything the measurement remembers between events. The program keeps exactly one,
// alive for the whole process; tests make their own.

#include <cstdint>

namespace tarnwick::engine {

// Slot of the four arrays: 0 the time-stamp counter, 1/4/5/6 performance counters 0..3,
// 2 and 3 unused (only ever zeroed).
inline constexpr int kSlots = 7;

struct MeasurementState {
    std::uint64_t sample[kSlots] = {};     // this tick's readings, then this tick's deltas
    std::uint64_t previous[kSlots] = {};   // baseline of the next delta
    std::uint64_t total[kSlots] = {};      // sum of accepted deltas since Start
    std::uint64_t lastDelta[kSlots] = {};  // stands in for a rejected counter delta
    std::uint64_t fillCycles = 0;          // time-stamp cycles of the calibration fill
    double scaledTscTotal = 0.0;           // total[0] / slider position / 78108.738
    std::int32_t tickCount = 0;            // ticks since Start, never negative
    double ticksEver = 1.0;                // 1 + ticks since process start; gates calibration
    double memoryBandwidth = 6400.0;       // last memory bandwidth figure, Mbyte/sec
    double fillBytesPerCycle = 0.0;        // bytes per time-stamp cycle of the fill
    double turbo = 1.0;                    // last Turbo factor

    // Start and Stop clear exactly these: the four arrays, scaledTscTotal, tickCount.
    void ResetRun();
};

}  // namespace tarnwick::engine
