/*
 * Drives ShowFigures, both directly and inside Measurement::Tick, and checks the texts, bar
 * positions, graph calls and state it leaves. RecordingForm and ScriptedCounters share one log, so
 * a single vector holds a tick's reads and then everything it shows, in order. Run feeds ticks
 * whose deltas are always kTsc and kPmc, while other tests set sample and total by hand and call
 * ShowFigures alone. Expected texts use the '.' separator of the C locale.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/measurement.h"
#include "tests/engine/fakes.h"

namespace tarnwick::engine {
namespace {

using testing::Log;

// The deltas of one interval of a busy machine at slider position 10: time-stamp,
// unhalted clocks, instructions, fetch stalls, dispatch stalls.
constexpr std::uint64_t kTsc = 1'562'500'000;
// Counter deltas land in slots 1, 4, 5 and 6 in this order, the mapping the worked tick sets up by
// hand.
constexpr std::array<std::uint64_t, 4> kPmc = {1'000'000'000, 1'500'000'000, 150'000'000,
                                               150'000'000};

class ShowFiguresTest : public ::testing::Test {
protected:
    Log log;
    MeasurementState state;
    testing::RecordingForm form{log};
    testing::ScriptedCounters counters{log};
    // Members initialize in declaration order, so measurement must stay after the three objects it
    // is built from.
    Measurement measurement{state, form, counters};

    // Starts a run (calibrating a 500,000-cycle fill while one is due) and ticks it
    // `ticks` times, each tick `kPmc` further on.
    void Run(int ticks) {
        counters.tsc.push_back(0);
        // Two time-stamp readings 500,000 cycles apart, read only when Start calibrates.
        counters.tsc.push_back(500'000);
        measurement.Start();
        counters.tsc.clear();  // unread when this Start did not calibrate
        for (int i = 0; i < ticks; ++i) TickSteadily();
    }
    void TickSteadily() {
        // A tick starting at tickCount k queues time-stamp 10,000,000,000 + k × kTsc and counters
        // at k × kPmc. The counter baselines are still zero on tick 2, so its full reading, 1 ×
        // kPmc, is the delta, and every interval after that advances by exactly kTsc and kPmc.
        const std::uint64_t k = static_cast<std::uint64_t>(state.tickCount);
        counters.Queue(10'000'000'000 + k * kTsc,
                       {k * kPmc[0], k * kPmc[1], k * kPmc[2], k * kPmc[3]});
        measurement.Tick();
    }
};

TEST_F(ShowFiguresTest, WorkedTickAtTheFifthTick) {
    // The state just before tick 5: three intervals summed, the bandwidth still at its
    // value from before the run.
    state.tickCount = 4;
    // Starting at 20 lets the log show ticksEver step to 21 partway through the display.
    state.ticksEver = 20.0;
    state.fillBytesPerCycle = 2.0;
    state.previous[0] = 10'000'000'000;
    state.total[0] = 3 * kTsc;
    const int slots[] = {1, 4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        state.previous[slots[i]] = 3 * kPmc[i];
        state.total[slots[i]] = 3 * kPmc[i];
        state.lastDelta[slots[i]] = kPmc[i];
    }
    // One interval on from previous[0], with counters at 4 × kPmc, so each counter delta is kPmc
    // and each total becomes 4 × kPmc.
    counters.Queue(10'000'000'000 + kTsc, {4 * kPmc[0], 4 * kPmc[1], 4 * kPmc[2], 4 * kPmc[3]});
    form.watchTicksEver = &state;

    measurement.Tick();

    ASSERT_EQ(state.tickCount, 5);
    // 4 × kTsc = 6,250,000,000, divided by slider position 10 and then by 78108.738. Box 5 is one
    // interval, kTsc, on the same scale: 2000.416.
    EXPECT_NEAR(state.scaledTscTotal, 8001.6655755, 1e-7);
    // Traced: box 1 is 100 × (1e9 − (1.5e8 + 1.5e8) / 3) / 1.5625e9 = 57.6 in float, and box 3 is
    // 100 × 1.5e9 / (3 × 9e8). Box 7 is (total[5] + total[6]) / 3 = 4e8, and box 10 is 100 × 4e8 /
    // 4e9. Boxes 8, 9 and 11 are total[1], total[4] and total[0], the last narrowed to a float.
    const std::string expectedText[] = {"",
                                        "57.5999984741211",
                                        "2.6047089099884",
                                        "55.5555572509766",
                                        "1",
                                        "2000.41639387388",
                                        "16243.4408404299",
                                        "400000000",
                                        "4000000000",
                                        "6000000000",
                                        "10",
                                        "6249999872"};
    for (int box = 1; box <= 11; ++box) EXPECT_EQ(form.text[box], expectedText[box]) << box;
    EXPECT_EQ(form.bar[1], 57);
    EXPECT_EQ(form.bar[2], 26);
    EXPECT_EQ(form.bar[3], 55);
    // To the bit, from exact rational arithmetic with each extended step rounded to 64
    // bits: 1/6.43 as the double quotient gives this, its extended reciprocal one bit more.
    EXPECT_EQ(state.memoryBandwidth, 0x1.fb9b86d758e99p+13);
    EXPECT_EQ(state.turbo, 1.0);

    // The display order; ticksEver moves on between the Turbo and the frequency boxes.
    const Log figures(log.begin() + 5, log.end());
    // The five skipped entries are the tick's time-stamp and four counter reads. After each of
    // boxes 1 to 3 come its bar, a graph point and that graph's Update.
    const Log expectedOrder = {
        "Text 1 ticksEver 20.000000", "Bar 1 57", "DataPoint 1 AAFF 57", "Update 1",
        "Text 2 ticksEver 20.000000", "Bar 2 26", "DataPoint 2 ABFF 26", "Update 2",
        "Text 3 ticksEver 20.000000", "Bar 3 55", "DataPoint 3 FCFF 55", "Update 3",
        "Text 4 ticksEver 20.000000", "Text 5 ticksEver 21.000000",
        "Text 6 ticksEver 21.000000", "Text 7 ticksEver 21.000000",
        "Text 8 ticksEver 21.000000", "Text 9 ticksEver 21.000000",
        "Text 10 ticksEver 21.000000", "Text 11 ticksEver 21.000000"};
    EXPECT_EQ(figures, expectedOrder);
}

// s5, s6 and scaledTscTotal default to zero, and memoryBandwidth to the initial 6400.
struct FigureCase {
    const char* what;
    std::uint64_t s0, s1, s4, s5 = 0, s6 = 0;
    double scaledTscTotal = 0.0;
    double memoryBandwidth = 6400.0;
    // LabeledEdit1..4 and ProgressBar1..3 after the tick
    std::string usage, repeatability, rate, turbo;
    std::int32_t bar1, bar2, bar3;
};

// Usage comes out as 100 × (s1 − (s5 + s6) / 3) / s0, and the rate as 100 × s4 / (3 × (s1 − (s5 +
// s6) / 3)). A usage above 99.9999 shows as 99.99 in float and sets Turbo to usage / 100, so 301
// over 200 gives 1.505. Bar 2 is ten times the repeatability, and bars stop at 99.
TEST_F(ShowFiguresTest, CapsTurboAndTheEdgesOfTheArithmetic) {
    const FigureCase cases[] = {
        {.what = "usage 150.5 is capped and read as Turbo",
         .s0 = 200, .s1 = 301, .s4 = 0,
         .usage = "99.9899978637695", .repeatability = "0", .rate = "0", .turbo = "1.505",
         .bar1 = 99, .bar2 = 0, .bar3 = 0},
        {.what = "usage at the float nearest 99.9999 lies above the double and is capped",
         .s0 = 1'000'000, .s1 = 999'999, .s4 = 0,
         .usage = "99.9899978637695", .repeatability = "0", .rate = "0",
         .turbo = "0.999999008178711", .bar1 = 99, .bar2 = 0, .bar3 = 0},
        {.what = "usage one float below that is not capped",
         .s0 = 10'000'000, .s1 = 9'999'989, .s4 = 0,
         .usage = "99.9998931884766", .repeatability = "0", .rate = "0", .turbo = "1",
         .bar1 = 99, .bar2 = 0, .bar3 = 0},
        {.what = "code repeatability 7.25 shows ten times on the bar",
         .s0 = 2000, .s1 = 1000, .s4 = 1000, .scaledTscTotal = 1450, .memoryBandwidth = 1000,
         .usage = "50", .repeatability = "7.25", .rate = "33.3333320617676", .turbo = "1",
         .bar1 = 50, .bar2 = 72, .bar3 = 33},
        {.what = "code repeatability 12.5 is shown uncapped, its bar capped",
         .s0 = 2000, .s1 = 1000, .s4 = 1000, .scaledTscTotal = 2500, .memoryBandwidth = 1000,
         .usage = "50", .repeatability = "12.5", .rate = "33.3333320617676", .turbo = "1",
         .bar1 = 50, .bar2 = 99, .bar3 = 33},
        {.what = "CPU rate above 99.99 is capped in text and bar",
         .s0 = 2000, .s1 = 1000, .s4 = 4000,
         .usage = "50", .repeatability = "0", .rate = "99.9899978637695", .turbo = "1",
         .bar1 = 50, .bar2 = 0, .bar3 = 99},
        {.what = "a negative figure keeps its sign; its bar truncates toward zero",
         .s0 = 1000, .s1 = 0, .s4 = 0, .s5 = 171,
         .usage = "-5.69999980926514", .repeatability = "0", .rate = "0", .turbo = "1",
         .bar1 = -5, .bar2 = 0, .bar3 = 0},
        {.what = "counters standing still: 0/0 is NAN and gives bar 0",
         .s0 = 1000, .s1 = 0, .s4 = 0, .scaledTscTotal = 1000,
         .usage = "0", .repeatability = "NAN", .rate = "NAN", .turbo = "1",
         .bar1 = 0, .bar2 = 0, .bar3 = 0},
        {.what = "instructions over zero effective clocks give an infinity",
         .s0 = 1000, .s1 = 0, .s4 = 5, .scaledTscTotal = 1000,
         .usage = "0", .repeatability = "INF", .rate = "99.9899978637695", .turbo = "1",
         .bar1 = 0, .bar2 = 99, .bar3 = 99},
        {.what = "no time-stamp clocks: usage is infinite, so Turbo is, and 0 x Turbo is NAN",
         .s0 = 0, .s1 = 10, .s4 = 0,
         .usage = "99.9899978637695", .repeatability = "NAN", .rate = "0", .turbo = "INF",
         .bar1 = 99, .bar2 = 0, .bar3 = 0},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh defaults per case, so turbo and other values set by the previous case cannot leak
        // in.
        state = MeasurementState{};
        state.tickCount = 2;
        state.sample[0] = c.s0;
        state.sample[1] = c.s1;
        state.sample[4] = c.s4;
        state.sample[5] = c.s5;
        state.sample[6] = c.s6;
        state.scaledTscTotal = c.scaledTscTotal;
        state.memoryBandwidth = c.memoryBandwidth;
        ShowFigures(state, form);
        EXPECT_EQ(form.text[1], c.usage);
        EXPECT_EQ(form.text[2], c.repeatability);
        EXPECT_EQ(form.text[3], c.rate);
        EXPECT_EQ(form.text[4], c.turbo);
        EXPECT_EQ(form.bar[1], c.bar1);
        EXPECT_EQ(form.bar[2], c.bar2);
        EXPECT_EQ(form.bar[3], c.bar3);
    }
}

// Stall is (total[5] + total[6]) / 3 as a float, percent stall is 100 times that over total[1],
// and box 11 is total[0] as a float. For 1, 13, 20, 12 this gives 32 / 3 = 10.6666669845581 and
// 100 × 32 / 39 = 82.05.
TEST_F(ShowFiguresTest, TotalsShowStallsAsAFloatAndPercentStallDividesByUnhaltedClocks) {
    struct Case {
        std::uint64_t t0, t1, t5, t6;
        std::string stall, percentStall, tscClocks;
    } const cases[] = {
        {123'456'789, 300, 100, 200, "100", "33.3333333333333", "123456792"},
        {0, 0, 0, 0, "0", "NAN", "0"},
        {5, 0, 3, 0, "1", "INF", "5"},
        // Here the last digit tells the extended one third from the double one.
        {1, 999, 15, 0, "5", "0.500500500500501", "1"},
        {1, 13, 20, 12, "10.6666669845581", "82.0512820512821", "1"},
    };
    for (const Case& c : cases) {
        state = MeasurementState{};
        state.tickCount = 3;
        state.sample[0] = 1;
        state.total[0] = c.t0;
        state.total[1] = c.t1;
        state.total[5] = c.t5;
        state.total[6] = c.t6;
        ShowFigures(state, form);
        EXPECT_EQ(form.text[7], c.stall) << c.t1;
        EXPECT_EQ(form.text[10], c.percentStall) << c.t1;
        EXPECT_EQ(form.text[11], c.tscClocks) << c.t1;
    }
}

TEST_F(ShowFiguresTest, FirstTickOfARunShowsZeroesAndLeavesFrequencyAndBandwidthAlone) {
    state.turbo = 1.5;
    Run(1);
    // Boxes 5 and 6 stay empty: neither Start nor the first tick writes them. Box 10 is 0/0.
    const std::string expected[] = {"", "0", "0", "0", "1", "", "", "0", "0", "0", "NAN", "0"};
    for (int box = 1; box <= 11; ++box) EXPECT_EQ(form.text[box], expected[box]) << box;
    EXPECT_EQ(form.bar, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // Back at 1 after Start and one tick, though it was 1.5 before.
    EXPECT_EQ(state.turbo, 1.0);
    EXPECT_EQ(state.memoryBandwidth, 6400.0);
}

TEST_F(ShowFiguresTest, CodeRepeatabilityReadsTheBandwidthOfTheTickBefore) {
    Run(3);
    const std::string thirdTickRepeatability = form.text[2];
    const std::string frequency = form.text[5];
    const std::string bandwidth = form.text[6];
    const double lastBandwidth = state.memoryBandwidth;
    measurement.Stop();

    // The next run's first tick keeps the last run's frequency and bandwidth.
    Run(1);
    // Still the previous run's texts, because the new run's first tick does not write them.
    EXPECT_EQ(form.text[5], frequency);
    EXPECT_EQ(form.text[6], bandwidth);
    EXPECT_EQ(state.memoryBandwidth, lastBandwidth);

    // Its second tick divides by that bandwidth, as the third tick of the first run did.
    TickSteadily();
    // Equal texts show this tick divides by the bandwidth the last run's third tick left, as that
    // tick divided by its predecessor's steady value.
    EXPECT_EQ(form.text[2], thirdTickRepeatability);
    // A float figure: within half a float step of the value scaled by the bandwidth ratio.
    EXPECT_NEAR(std::stod(thirdTickRepeatability), 2.6047089099884 * 6400 / 16243.4408404299,
                6e-8);
}

TEST_F(ShowFiguresTest, SecondTickOfTheProcessUsesTheInitialBandwidth) {
    // No bandwidth has been measured yet, so this tick divides by the default 6400 and matches the
    // worked tick, whose bandwidth was also 6400.
    Run(2);
    EXPECT_EQ(form.text[2], "2.6047089099884");  // as in the worked tick: 6400 Mbyte/sec
    EXPECT_EQ(form.text[6], "16243.4408404299");
}

TEST_F(ShowFiguresTest, RunWithBothModesClearedShowsNanFromItsThirdTick) {
    form.userMode = false;
    form.osMode = false;
    counters.tsc = {0, 500'000};
    measurement.Start();
    for (std::uint64_t tick = 1; tick <= 3; ++tick) {
        counters.Queue(tick * kTsc, {0, 0, 0, 0});  // counters that do not move
        measurement.Tick();
    }
    // Unhalted clocks stay 0, so usage is 0. Repeatability, rate and percent stall are 0/0 and
    // show NAN, and every bar is 0.
    EXPECT_EQ(form.text[1], "0");
    EXPECT_EQ(form.text[2], "NAN");
    EXPECT_EQ(form.text[3], "NAN");
    EXPECT_EQ(form.text[4], "1");
    EXPECT_EQ(form.text[10], "NAN");
    EXPECT_EQ(form.bar, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tarnwick::engine
