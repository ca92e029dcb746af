#include "msr/emulated/emulated_pmu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "msr/emulated/busy_sampler.h"
#include "msr/emulated/emulated_driver.h"
#include "msr/msr_request.h"
#include "msr/emulated/proc_stat.h"
#include "tests/platform/temp_folder.h"

namespace tarnwick::msr {
namespace {

using testing::TempFolder;
using testing::WriteText;

constexpr std::uint64_t kEnable = EmulatedPmu::kEnable;
constexpr std::uint64_t kUser = EmulatedPmu::kUser;
constexpr std::uint64_t kOs = EmulatedPmu::kOs;
constexpr std::uint32_t kSel0 = 0xC0010000;
constexpr std::uint32_t kCtr0 = 0xC0010004;

TEST(ProcStat, ReadsTheAggregateLine) {
    const auto times = ParseProcStat("cpu  10 2 30 400 5 6 7 8 9 1\ncpu0 1 1 1 1 1 1 1 1 1 1\n");
    ASSERT_TRUE(times);
    EXPECT_EQ(times->user, 10u);
    EXPECT_EQ(times->nice, 2u);
    EXPECT_EQ(times->system, 30u);
    EXPECT_EQ(times->softirq, 7u);
    EXPECT_EQ(times->steal, 8u);
    EXPECT_EQ(times->Total(), 468u) << "guest time is inside user and not counted twice";
    for (const char* bad : {"", "cpu0 1 2 3 4 5 6 7\n", "cpu  1 2 3\n", "cpu  1 2 x 4 5 6 7\n", "intr 5\n"})
        EXPECT_FALSE(ParseProcStat(bad)) << bad;
    const auto real = ReadProcStat("/proc/stat");
    ASSERT_TRUE(real) << "this kernel's /proc/stat";
    EXPECT_GT(real->Total(), 0u);
}

TEST(ProcStat, FractionsSplitUserFromKernelTime) {
    const CpuTimes earlier{100, 0, 100, 100, 0, 0, 0, 0};
    const CpuTimes later{160, 20, 110, 200, 0, 5, 5, 0};  // 200 ticks: 80 user, 20 kernel
    const auto f = FractionsBetween(earlier, later);
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->user, 0.4);
    EXPECT_DOUBLE_EQ(f->os, 0.1);
    EXPECT_FALSE(FractionsBetween(later, later)) << "no time passed";
    EXPECT_FALSE(FractionsBetween(later, earlier)) << "time ran backwards";
}

// The busy clock driven by hand: the fake clock is the tsc argument.
class Pmu : public ::testing::Test {
protected:
    Pmu() { clock.Turn(0, {0.5, 0.25}); }  // half the time user, a quarter kernel
    BusyClock clock;
    EmulatedPmu pmu{clock};
};

TEST_F(Pmu, ClocksNotHaltedFollowTheChosenLevels) {
    const struct {
        std::uint64_t levels;
        std::uint64_t expected;  // over 1000 clocks
    } cases[] = {{kUser | kOs, 750}, {kUser, 500}, {kOs, 250}, {0, 0}};
    for (std::uint32_t n = 0; n < 4; ++n) ASSERT_TRUE(pmu.Write(kSel0 + n, kEnable | cases[n].levels | 0x76, 1000));
    for (std::uint32_t n = 0; n < 4; ++n) EXPECT_EQ(pmu.Read(n, 1000), 0u) << n;
    for (std::uint32_t n = 0; n < 4; ++n) EXPECT_EQ(pmu.Read(n, 2000), cases[n].expected) << n;
}

TEST_F(Pmu, EventModelAndCodesThatCountNothing) {
    const struct {
        std::uint64_t select;
        std::uint64_t expected;  // over 10000 busy-at-75 % clocks = 7500 clocks not halted
    } cases[] = {
        {kEnable | kUser | kOs | 0x76, 7500},  {kEnable | kUser | kOs | 0xC0, 11250},
        {kEnable | kUser | kOs | 0x87, 750},   {kEnable | kUser | kOs | 0xD1, 1500},
        {kEnable | kUser | kOs | 0x41, 0},     {kUser | kOs | 0x76, 0},  // unknown event; EN off
        {kEnable | kUser | kOs | 0x176, 7500},  // a unit mask leaves the event code 76h
    };
    std::uint64_t start = 0;  // the fake clock only moves forwards
    for (const auto& c : cases) {
        ASSERT_TRUE(pmu.Write(kSel0, c.select, start));
        ASSERT_TRUE(pmu.Write(kCtr0, 0, start));
        EXPECT_EQ(pmu.Read(0, start + 10000), c.expected) << std::hex << c.select;
        start += 10000;
    }
}

TEST_F(Pmu, WritesToTheCountSetItModulo2To40AndItWraps) {
    constexpr std::uint64_t kTop = (std::uint64_t{1} << 40) - 1;
    ASSERT_TRUE(pmu.Write(kSel0 + 1, kEnable | kUser | 0x76, 0));
    ASSERT_TRUE(pmu.Write(kCtr0 + 1, kTop - 99, 0));
    EXPECT_EQ(pmu.Read(1, 0), kTop - 99);
    EXPECT_EQ(pmu.Read(1, 198), kTop) << "99 user clocks";
    EXPECT_EQ(pmu.Read(1, 200), 0u) << "and one more wraps to 0";
    EXPECT_EQ(pmu.Read(1, 204), 2u);
    ASSERT_TRUE(pmu.Write(kCtr0 + 1, (std::uint64_t{7} << 40) | 5, 300));
    EXPECT_EQ(pmu.Read(1, 300), 5u);
    EXPECT_FALSE(pmu.Write(0xC0010008, 1, 300));
    EXPECT_FALSE(pmu.Write(0xBFFFFFFF, 1, 300));
}

TEST_F(Pmu, DisablingKeepsTheCountAndReenablingCountsOnFromThere) {
    ASSERT_TRUE(pmu.Write(kSel0, kEnable | kUser | kOs | 0x76, 0));
    EXPECT_EQ(pmu.Read(0, 400), 300u);
    ASSERT_TRUE(pmu.Write(kSel0, kUser | kOs | 0x76, 400));  // EN off
    EXPECT_EQ(pmu.Read(0, 4000), 300u);
    ASSERT_TRUE(pmu.Write(kSel0, kEnable | kUser | kOs | 0x76, 4000));
    EXPECT_EQ(pmu.Read(0, 4400), 600u) << "the disabled stretch is not counted";
}

TEST_F(Pmu, ACountNeverRunsBackwardsWhenTheLineTurns) {
    ASSERT_TRUE(pmu.Write(kSel0, kEnable | kUser | kOs | 0x76, 0));
    EXPECT_EQ(pmu.Read(0, 1000), 750u);
    clock.Turn(800, {0.0, 0.0});  // the sampler turned the line a little before that read
    EXPECT_EQ(pmu.Read(0, 1000), 750u);
    EXPECT_EQ(pmu.Read(0, 1500), 750u) << "idle from the turn on";
    clock.Turn(2000, {1.0, 0.0});
    // The line restarts at 600 (its own value at 2000), below the 750 already shown: the
    // count holds until the line passes it, then moves at the new rate.
    EXPECT_EQ(pmu.Read(0, 2000), 750u);
    const std::uint64_t at2500 = pmu.Read(0, 2500);
    EXPECT_EQ(pmu.Read(0, 3000) - at2500, 500u);
}

TEST(BusyClock, ReadsNeverSeeAHalfWrittenLine) {
    // The sampler turns the line between two slopes over and over while a reader
    // evaluates it. Both levels always share one slope and one start, so a reading whose
    // user and kernel parts differ was stitched together from two lines.
    BusyClock clock;
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        for (std::uint64_t t = 1; t <= 200000; ++t) {
            const double f = (t & 1) != 0 ? 1.0 : 0.25;
            clock.Turn(t * 1000, {f, f});
        }
        done = true;
    });
    std::uint64_t torn = 0;
    std::uint64_t reads = 0;
    for (std::uint64_t t = 0; !done || reads < 1000; t += 700, ++reads) {
        const BusyClocks at = clock.At(t);
        torn += at.user != at.os ? 1 : 0;
    }
    sampler.join();
    EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
}

TEST(BusySampler, FirstSampleTakesTimeSinceBootThenAWindowOfLaterOnes) {
    TempFolder folder;
    const std::filesystem::path stat = folder / "stat";
    BusyClock clock;
    BusySampler sampler(stat.string(), clock);
    EXPECT_FALSE(sampler.Sample(0)) << "no file yet";

    WriteText(stat, "cpu  100 0 100 200 0 0 0 0 0 0\n");  // since boot: 25 % user, 25 % kernel
    ASSERT_TRUE(sampler.Sample(0));
    EXPECT_EQ(clock.At(1000).user, 250u);
    EXPECT_EQ(clock.At(1000).os, 250u);

    WriteText(stat, "cpu  200 0 100 200 0 0 0 0 0 0\n");  // the next 100 ticks all user
    ASSERT_TRUE(sampler.Sample(1000));
    EXPECT_EQ(clock.At(2000).user, 250u + 1000u);
    EXPECT_EQ(clock.At(2000).os, 250u);

    WriteText(stat, "cpu  200 0 100 200 0 0 0 0 0 0\n");  // no tick passed: keep the slope
    ASSERT_TRUE(sampler.Sample(2000));
    EXPECT_EQ(clock.At(3000).user, 250u + 2000u);

    WriteText(stat, "garbage\n");
    EXPECT_FALSE(sampler.Sample(3000));
    EXPECT_EQ(clock.At(4000).user, 250u + 3000u);
}

TEST(EmulatedDriver, OpeningTheDeviceTurnsTheClockAtOnce) {
    TempFolder folder;
    const std::filesystem::path stat = folder / "stat";
    WriteText(stat, "cpu  0 0 0 100 0 0 0 0 0 0\n");  // idle since boot
    EmulatedDriver driver(stat.string());
    ASSERT_TRUE(driver.Loaded());
    const std::uint64_t select = 0x76 | kUser | kOs | kEnable;  // clocks not halted
    const std::uint32_t request[3] = {kSel0, static_cast<std::uint32_t>(select), 0};
    ASSERT_TRUE(driver.Control(kIoctlMsrWrite, request, sizeof request));

    WriteText(stat, "cpu  100 0 0 100 0 0 0 0 0 0\n");  // since then: all user time
    const std::uint64_t idle = driver.ReadCounter(0);
    EXPECT_EQ(driver.ReadCounter(0), idle) << "closed: the load-time slope (idle) still holds";

    driver.Open();
    const std::uint64_t first = driver.ReadCounter(0);
    EXPECT_GT(driver.ReadCounter(0), first) << "the open sampled the busy machine without waiting";
    driver.Close();
    driver.Close();  // one close too many changes nothing
}

}  // namespace
}  // namespace tarnwick::msr
