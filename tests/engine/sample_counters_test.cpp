#include <gtest/gtest.h>

#include "engine/measurement.h"
#include "tests/engine/fakes.h"

namespace tarnwick::engine {
namespace {

constexpr int kCounterSlots[] = {1, 4, 5, 6};

class SampleCountersTest : public ::testing::Test {
protected:
    testing::Log log;
    testing::ScriptedCounters counters{log};
    MeasurementState state;

    // One tick as Timer1Timer runs its sampling half.
    void Tick(std::uint64_t tsc, std::array<std::uint64_t, 4> pmc, int position = 10) {
        counters.Queue(tsc, pmc);
        const std::int32_t n = state.tickCount;
        SampleCounters(state, counters, position);
        state.tickCount = n + 1;
    }
    void ExpectReservedSlotsZero() {
        for (const int slot : {2, 3}) {
            EXPECT_EQ(state.sample[slot] | state.previous[slot] | state.total[slot] |
                          state.lastDelta[slot],
                      0u)
                << "slot " << slot;
        }
    }
};

TEST_F(SampleCountersTest, FirstTickTakesBaselinesButTotalsNothing) {
    Tick(7'000'000, {100, 200, 300, 400});
    EXPECT_EQ(state.sample[0], 7'000'000u);
    EXPECT_EQ(state.previous[0], 7'000'000u);
    const std::uint64_t readings[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        const int j = kCounterSlots[i];
        EXPECT_EQ(state.sample[j], readings[i]) << j;
        EXPECT_EQ(state.lastDelta[j], readings[i]) << j;
        EXPECT_EQ(state.previous[j], 0u) << j;  // the counter baselines wait for tick 2
    }
    for (int slot = 0; slot < kSlots; ++slot) EXPECT_EQ(state.total[slot], 0u) << slot;
    EXPECT_EQ(state.scaledTscTotal, 0.0);
    ExpectReservedSlotsZero();
}

TEST_F(SampleCountersTest, SecondTickCountsEverythingSinceStartThenEachIntervalFollows) {
    Tick(7'000'000, {100, 200, 300, 400});
    Tick(8'000'000, {150, 260, 330, 480});
    // Time-stamp: one interval. Counters: their full readings, baselines still 0.
    EXPECT_EQ(state.sample[0], 1'000'000u);
    EXPECT_EQ(state.total[0], 1'000'000u);
    const std::uint64_t second[] = {150, 260, 330, 480};
    for (int i = 0; i < 4; ++i) {
        const int j = kCounterSlots[i];
        EXPECT_EQ(state.sample[j], second[i]) << j;
        EXPECT_EQ(state.total[j], second[i]) << j;
        EXPECT_EQ(state.previous[j], second[i]) << j;
    }
    Tick(9'500'000, {160, 280, 360, 520});
    EXPECT_EQ(state.sample[0], 1'500'000u);
    EXPECT_EQ(state.total[0], 2'500'000u);
    const std::uint64_t third[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        const int j = kCounterSlots[i];
        EXPECT_EQ(state.sample[j], third[i]) << j;
        EXPECT_EQ(state.total[j], second[i] + third[i]) << j;
        EXPECT_EQ(state.lastDelta[j], third[i]) << j;
    }
    ExpectReservedSlotsZero();
}

TEST_F(SampleCountersTest, WrappedCounterReusesLastDeltaThenCountsFromZero) {
    constexpr std::uint64_t kTop = (std::uint64_t{1} << 40) - 1000;
    Tick(1'000, {0, 0, 0, 0});
    Tick(2'000, {kTop, 10, 10, 10});
    Tick(3'000, {kTop + 600, 20, 20, 20});  // counter 0 advanced by 600
    Tick(4'000, {250, 30, 30, 30});         // ... and wrapped past 2^40 to 250

    EXPECT_EQ(state.sample[1], 600u);  // the previous tick's delta stands in
    EXPECT_EQ(state.lastDelta[1], 600u);
    EXPECT_EQ(state.previous[1], 0u);
    EXPECT_EQ(state.total[1], kTop + 600 + 600);
    EXPECT_EQ(state.sample[4], 10u);  // the other counters are not affected

    Tick(5'000, {900, 40, 40, 40});  // full count since the wrap, accepted
    EXPECT_EQ(state.sample[1], 900u);
    EXPECT_EQ(state.previous[1], 900u);
    EXPECT_EQ(state.total[1], kTop + 600 + 600 + 900);
}

TEST_F(SampleCountersTest, TimeStampDeltaWrapsModulo64BitsWithoutGuard) {
    Tick(0xFFFF'FFFF'FFFF'FF00, {0, 0, 0, 0});
    Tick(0x100, {0, 0, 0, 0});
    EXPECT_EQ(state.sample[0], 0x200u);
    EXPECT_EQ(state.total[0], 0x200u);
    EXPECT_EQ(state.previous[0], 0x100u);
}

TEST_F(SampleCountersTest, GuardAcceptsUpToTwoToThe48AndNeverRunsOnTheFirstTick) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 48;
    struct Case {
        int tickCount;  // n when the tick begins
        std::uint64_t reading;
        bool accepted;
    } const cases[] = {
        {1, kLimit, true},
        {1, kLimit + 1, false},
        {0, kLimit + 1, true},  // no guard on the first tick
    };
    for (const Case& c : cases) {
        state.ResetRun();
        state.tickCount = c.tickCount;
        state.lastDelta[1] = 77;
        counters.Queue(0, {c.reading, 0, 0, 0});
        SampleCounters(state, counters, 10);
        SCOPED_TRACE(::testing::Message() << "n " << c.tickCount << " reading " << c.reading);
        EXPECT_EQ(state.sample[1], c.accepted ? c.reading : 77u);
        EXPECT_EQ(state.lastDelta[1], state.sample[1]);
        EXPECT_EQ(state.previous[1], c.accepted && c.tickCount > 0 ? c.reading : 0u);
    }
}

TEST_F(SampleCountersTest, ScaledTotalDropsTheRemainderOfTheDivisionBySliderPosition) {
    Tick(0, {0, 0, 0, 0});
    Tick(1'000'000'009, {0, 0, 0, 0}, 10);
    // 100,000,000 / 78108.738; with the remainder kept it would be 1280.26650...
    EXPECT_DOUBLE_EQ(state.scaledTscTotal, 1280.2664920792856);
    // To the bit, as exact rational arithmetic gives it for 100,000,000 times the double
    // reciprocal, rounded to 64 bits and then to a double. Dividing by 78108.738 instead,
    // in double or extended, gives the double below.
    EXPECT_EQ(state.scaledTscTotal, 0x1.40110e34cb4b4p+10);
}

}  // namespace
}  // namespace tarnwick::engine
