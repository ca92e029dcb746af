/*
 * Tests how Measurement drives the form and the counter hardware through Start, Tick and Stop. The
 * fakes append each call they receive to one shared Log, so a test can compare a whole call
 * sequence at once. The fixture wires a MeasurementState, a RecordingForm and ScriptedCounters
 * into one Measurement. Tests queue time-stamp and counter readings on the fake before the call
 * that consumes them. Start calibrates from two queued time-stamp readings until the process has
 * ticked, and setting ticksEver by hand skips that step.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/measurement.h"
#include "tests/engine/fakes.h"

namespace tarnwick::engine {
namespace {

using testing::Log;

class StartStop : public ::testing::Test {
protected:
    // Declared first because form and counters are built with a reference to it and members are
    // built in declaration order; measurement comes last for the same reason.
    Log log;
    MeasurementState state;
    testing::RecordingForm form{log};
    testing::ScriptedCounters counters{log};
    Measurement measurement{state, form, counters};

    // The two readings of a calibration, the fill taking `cycles`.
    void QueueCalibration(std::uint64_t cycles) {
        // The two readings differ by exactly `cycles`, which Start keeps as fillCycles. The
        // expected rates in these tests all equal 1,000,000 divided by it, e.g. 500,000 cycles
        // gives 2.0.
        counters.tsc.push_back(1000);
        counters.tsc.push_back(1000 + cycles);
    }
    void TickOnce() {
        // Each tick raises ticksEver by one, so consecutive calls queue time-stamp values 1000
        // clocks apart; the four values feed the four counter reads.
        counters.Queue(5'000'000 + 1000 * state.ticksEver, {1, 2, 3, 4});
        measurement.Tick();
    }
};

TEST_F(StartStop, StartOfAFreshProcessClearsLocksCalibratesProgramsThenArms) {
    QueueCalibration(500'000);
    measurement.Start();
    // Three graphs are cleared and the interval is set for slider position 10 (10 × 77 ms). The
    // controls are locked and the two calibration reads follow. The four event selects are written
    // with enable, user and OS bits, and the timer is armed only last.
    const Log expected = {
        "ClearGraph 1", "ClearGraph 2", "ClearGraph 3",
        "Interval 770",
        "BitBtn1 off", "BitBtn2 on", "BitBtn3 off", "TrackBar1 off",
        "ReadTsc", "ReadTsc",
        "WriteMsr C0010000 0000000000430076",
        "WriteMsr C0010001 00000000004300C0",
        "WriteMsr C0010002 0000000000430087",
        "WriteMsr C0010003 00000000004300D1",
        "Timer on"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(state.fillCycles, 500'000u);
    EXPECT_EQ(state.fillBytesPerCycle, 2.0);
}

TEST_F(StartStop, StopDisarmsFirstUnlocksThenDisablesAndClearsEachCounter) {
    QueueCalibration(500'000);
    measurement.Start();
    log.clear();
    measurement.Stop();
    // The timer goes off before the controls unlock. Each select (C0010000 to C0010003) is zeroed
    // just before its count register (C0010004 to C0010007).
    const Log expected = {
        "Timer off",
        "BitBtn1 on", "BitBtn2 off", "BitBtn3 on", "TrackBar1 on",
        "WriteMsr C0010000 0000000000000000", "WriteMsr C0010004 0000000000000000",
        "WriteMsr C0010001 0000000000000000", "WriteMsr C0010005 0000000000000000",
        "WriteMsr C0010002 0000000000000000", "WriteMsr C0010006 0000000000000000",
        "WriteMsr C0010003 0000000000000000", "WriteMsr C0010007 0000000000000000"};
    EXPECT_EQ(log, expected);
}

struct ModeCase {
    bool user;
    bool os;
    std::uint32_t modeBits;  // what the two boxes add to every event select
};

TEST_F(StartStop, EventSelectsCarryTheSameModeBitsForAllFourCounters) {
    // Read across the rows, user adds 0x10000 and OS adds 0x20000, while 0x400000 appears in every
    // row.
    const ModeCase cases[] = {
        {true, true, 0x00430000},
        {true, false, 0x00410000},
        {false, true, 0x00420000},
        {false, false, 0x00400000},  // enabled, but counting at no privilege level
    };
    state.ticksEver = 2.0;  // no calibration, so the log holds only the writes of interest
    for (const ModeCase& c : cases) {
        form.userMode = c.user;
        form.osMode = c.os;
        log.clear();
        measurement.Start();
        std::vector<std::string> writes;
        for (const std::string& entry : log) {
            if (entry.starts_with("WriteMsr")) writes.push_back(entry);
        }
        // Built in the fake's log format: select register 0xC0010000 + i, value the mode bits ORed
        // with that counter's event code.
        char expected[4][64];
        const std::uint32_t codes[] = {0x76, 0xC0, 0x87, 0xD1};
        for (int i = 0; i < 4; ++i) {
            std::snprintf(expected[i], sizeof expected[i], "WriteMsr %08X %016X",
                          0xC0010000 + i, c.modeBits | codes[i]);
        }
        EXPECT_EQ(writes, (std::vector<std::string>{expected[0], expected[1], expected[2],
                                                    expected[3]}))
            << "user " << c.user << " os " << c.os;
        measurement.Stop();
    }
}

TEST_F(StartStop, TickPeriodIsSeventySevenMillisecondsPerSliderStep) {
    state.ticksEver = 2.0;
    // Position 4 gives 4 × 77 = 308.
    for (const auto& [position, interval] : {std::pair{1, 77u}, {4, 308u}, {10, 770u}}) {
        form.position = position;
        measurement.Start();
        EXPECT_EQ(form.interval, interval) << "position " << position;
        measurement.Stop();
    }
}

TEST_F(StartStop, StartAndStopResetTheRunAndKeepWhatOutlivesIt) {
    QueueCalibration(400'000);
    measurement.Start();
    TickOnce();
    TickOnce();
    state.memoryBandwidth = 12345.0;
    state.turbo = 1.5;
    ASSERT_NE(state.total[0], 0u);
    // A full copy, so every field that Start and Stop must leave alone can be compared with its
    // value after the two ticks.
    const MeasurementState before = state;

    // Stop, and a Start after it, clear the run; nothing else changes.
    for (const bool isStart : {false, true}) {
        // Set non-zero before each call, so the zero checks below prove that this call cleared
        // them.
        for (int slot = 0; slot < kSlots; ++slot) {
            state.sample[slot] = state.previous[slot] = state.total[slot] =
                state.lastDelta[slot] = 99;
        }
        state.scaledTscTotal = 5.0;
        state.tickCount = 3;
        if (isStart) {
            measurement.Start();
        } else {
            measurement.Stop();
        }
        SCOPED_TRACE(isStart ? "Start" : "Stop");
        for (int slot = 0; slot < kSlots; ++slot) {
            // ORing the four values lets one check cover them: the result is 0 only if each is 0.
            EXPECT_EQ(state.sample[slot] | state.previous[slot] | state.total[slot] |
                          state.lastDelta[slot],
                      0u)
                << "slot " << slot;
        }
        EXPECT_EQ(state.scaledTscTotal, 0.0);
        EXPECT_EQ(state.tickCount, 0);
        EXPECT_EQ(state.ticksEver, before.ticksEver);
        EXPECT_EQ(state.memoryBandwidth, 12345.0);
        EXPECT_EQ(state.turbo, 1.5);
        EXPECT_EQ(state.fillCycles, 400'000u);
        // 1,000,000 / 400,000 = 2.5, set by the first Start and kept through both later calls.
        EXPECT_EQ(state.fillBytesPerCycle, 2.5);
    }
}

TEST_F(StartStop, CalibratesAtEveryStartUntilTheFirstTickOfTheProcess) {
    QueueCalibration(250'000);
    measurement.Start();
    EXPECT_EQ(state.fillBytesPerCycle, 4.0);
    measurement.Stop();

    // Stopped before its first tick: the next Start calibrates again and replaces both.
    QueueCalibration(1'000'000);
    measurement.Start();
    EXPECT_EQ(state.fillCycles, 1'000'000u);
    EXPECT_EQ(state.fillBytesPerCycle, 1.0);
    TickOnce();
    measurement.Stop();
    EXPECT_EQ(state.ticksEver, 2.0);

    // Once a tick has run, no Start reads the time-stamp counter or changes the rate.
    log.clear();
    measurement.Start();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ReadTsc"), 0);
    EXPECT_EQ(state.fillCycles, 1'000'000u);
    EXPECT_EQ(state.fillBytesPerCycle, 1.0);
}

TEST_F(StartStop, RefusedRegisterWritesDoNotStopTheRunOrTheReset) {
    // Every register write is refused by the fake, yet the timer is still armed and disarmed and
    // the run still resets.
    counters.acceptWrites = false;
    QueueCalibration(500'000);
    measurement.Start();
    EXPECT_TRUE(form.timerEnabled);
    TickOnce();
    measurement.Stop();
    EXPECT_FALSE(form.timerEnabled);
    EXPECT_EQ(state.tickCount, 0);
    EXPECT_EQ(state.previous[0], 0u);
}

TEST_F(StartStop, TickReadsFirstAdvancesTheCountThenShowsFiguresWithTheSliderPosition) {
    form.position = 2;
    QueueCalibration(500'000);
    measurement.Start();
    log.clear();
    TickOnce();
    // The first five entries give the order inside a tick: one time-stamp read, then counters 0 to
    // 3.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 5),
              (Log{"ReadTsc", "ReadPmc 0", "ReadPmc 1", "ReadPmc 2", "ReadPmc 3"}));
    EXPECT_EQ(state.tickCount, 1);
    EXPECT_EQ(form.text[5], "");  // the first tick of a run shows no frequency

    TickOnce();  // 1000 time-stamp clocks later
    EXPECT_EQ(state.tickCount, 2);
    EXPECT_DOUBLE_EQ(state.scaledTscTotal, 500 / 78108.738);
    // From the second tick on, the frequency field shows scaledTscTotal as FormatNumber renders it
    // with "." as separator.
    EXPECT_EQ(form.text[5], FormatNumber(state.scaledTscTotal, "."));
}

}  // namespace
}  // namespace tarnwick::engine
