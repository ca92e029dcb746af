#include <gtest/gtest.h>

#include <limits>

#include "engine/measurement.h"
#include "tests/engine/fakes.h"

namespace tarnwick::engine {
namespace {

TEST(CalibrateFillRate, DividesAMillionBytesByTheCyclesBetweenTwoReadings) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        std::uint64_t start, end;
        std::uint64_t cycles;
        double bytesPerCycle;
    } cases[] = {
        {1000, 251'000, 250'000, 4.0},
        {0, 400'000, 400'000, 2.5},
        {7, 1'000'007, 1'000'000, 1.0},
        // An end below the start wraps modulo 2^64: a huge count, a rate near zero.
        {1000, 0, 0xFFFF'FFFF'FFFF'FC18, 1e6 / 18446744073709550616.0},
        // Equal readings: no guard, the rate is infinite.
        {5, 5, 0, kInf},
    };
    for (const auto& c : cases) {
        testing::Log log;
        testing::ScriptedCounters counters(log);
        counters.tsc = {c.start, c.end};
        MeasurementState state;
        state.tickCount = 3;
        state.memoryBandwidth = 1234.0;
        CalibrateFillRate(state, counters);
        EXPECT_EQ(log, (testing::Log{"ReadTsc", "ReadTsc"}));
        EXPECT_EQ(state.fillCycles, c.cycles) << c.start << " " << c.end;
        EXPECT_EQ(state.fillBytesPerCycle, c.bytesPerCycle) << c.start << " " << c.end;
        EXPECT_EQ(state.tickCount, 3);  // only the two calibration fields change
        EXPECT_EQ(state.memoryBandwidth, 1234.0);
    }
}

}  // namespace
}  // namespace tarnwick::engine
