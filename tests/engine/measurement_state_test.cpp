/*
 * Pins down the defaults of MeasurementState and what ResetRun clears. The four per-slot arrays,
 * scaledTscTotal and tickCount go to zero, while fillCycles, ticksEver, memoryBandwidth,
 * fillBytesPerCycle and turbo survive, so a new run keeps the previous run's calibration and
 * bandwidth.
 */
#include "engine/measurement_state.h"

#include <gtest/gtest.h>

namespace tarnwick::engine {
namespace {

TEST(MeasurementState, StartsWithOnlyTicksEverBandwidthAndTurboNonzero) {
    const MeasurementState state;
    for (int slot = 0; slot < kSlots; ++slot) {
        EXPECT_EQ(state.sample[slot], 0u);
        EXPECT_EQ(state.previous[slot], 0u);
        EXPECT_EQ(state.total[slot], 0u);
        EXPECT_EQ(state.lastDelta[slot], 0u);
    }
    EXPECT_EQ(state.fillCycles, 0u);
    EXPECT_EQ(state.scaledTscTotal, 0.0);
    EXPECT_EQ(state.tickCount, 0);
    // ticksEver starts at 1, not 0, and memoryBandwidth at 6400, the bandwidth a run divides by
    // before one has been measured.
    EXPECT_EQ(state.ticksEver, 1.0);
    EXPECT_EQ(state.memoryBandwidth, 6400.0);
    EXPECT_EQ(state.fillBytesPerCycle, 0.0);
    EXPECT_EQ(state.turbo, 1.0);
}

TEST(MeasurementState, ResetRunClearsThePerRunFieldsAndKeepsTheRest) {
    MeasurementState state;
    // Distinct nonzero values per slot and field show by their numbers any field that ResetRun
    // wrongly clears or wrongly keeps.
    for (int slot = 0; slot < kSlots; ++slot) {
        state.sample[slot] = 10u + slot;
        state.previous[slot] = 20u + slot;
        state.total[slot] = 30u + slot;
        state.lastDelta[slot] = 40u + slot;
    }
    state.fillCycles = 500000;
    state.scaledTscTotal = 123.5;
    state.tickCount = 7;
    state.ticksEver = 9.0;
    state.memoryBandwidth = 16000.5;
    state.fillBytesPerCycle = 2.0;
    state.turbo = 1.25;

    state.ResetRun();

    for (int slot = 0; slot < kSlots; ++slot) {
        EXPECT_EQ(state.sample[slot], 0u) << slot;
        EXPECT_EQ(state.previous[slot], 0u) << slot;
        EXPECT_EQ(state.total[slot], 0u) << slot;
        EXPECT_EQ(state.lastDelta[slot], 0u) << slot;
    }
    EXPECT_EQ(state.scaledTscTotal, 0.0);
    EXPECT_EQ(state.tickCount, 0);
    // fillCycles starts at zero yet is kept, like the nonzero calibration and bandwidth fields.
    EXPECT_EQ(state.fillCycles, 500000u);
    EXPECT_EQ(state.ticksEver, 9.0);
    EXPECT_EQ(state.memoryBandwidth, 16000.5);
    EXPECT_EQ(state.fillBytesPerCycle, 2.0);
    EXPECT_EQ(state.turbo, 1.25);
}

}  // namespace
}  // namespace tarnwick::engine
