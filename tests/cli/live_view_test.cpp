// The live view end to end over a recording platform and a clock that only pretends to
// wait: the window program's start-up order, Start's and Stop's register writes, one line
// per tick, and the connection closed on every path.

#include "cli/live_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/measurement.h"
#include "tests/support/fake_platform.h"

namespace tarnwick::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using testing::FakePlatform;
using testing::FakeProcessExit;
using namespace std::chrono_literals;

// Time moves only when the view waits; after `ticksBeforeStop` waits the next one is
// answered with a stop, as Ctrl-C would.
class FakeClock final : public TickClock {
public:
    // The default of a million waits leaves the stop to the tick count given in the options.
    explicit FakeClock(int ticksBeforeStop = 1'000'000) : ticksLeft_(ticksBeforeStop) {}
    // Now changes only through WaitUntil or Jump, so no real time passes in these tests.
    Clock::time_point Now() override { return now_; }
    bool WaitUntil(Clock::time_point deadline) override {
        // After ticksBeforeStop waits have been granted, the next one returns false, the stop
        // signal: FakeClock(1) grants one wait and refuses the second. A refused wait is not
        // recorded.
        if (ticksLeft_-- == 0) return false;
        waits.push_back(deadline - start_);
        // A deadline already past leaves the time where it is, just as a real wait would return at
        // once.
        if (deadline > now_) now_ = deadline;
        return true;
    }
    void Jump(Clock::duration by) { now_ += by; }
    std::vector<Clock::duration> waits;  // each deadline, from the start

private:
    // Recorded waits are measured from this start point, not from the clock's epoch.
    const Clock::time_point start_ = Clock::time_point{} + 1h;
    Clock::time_point now_ = start_;
    int ticksLeft_;
};

class LiveView : public ::testing::Test {
protected:
    // Every test starts with a processor the view accepts; the unsupported-processor test swaps in
    // another one.
    LiveView() { platform.SetProcessor("AuthenticAMD", 0x00000F48); }

    int Run(const LiveOptions& options, TickClock& clock) {
        // The fake platform stands in for both the system calls and the message boxes; the view's
        // printed lines collect in out.
        return RunLiveView(options, platform, platform.messageBoxes, clock, out);
    }
    // The register index and value of every write the driver received.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> Writes() const {
        std::vector<std::pair<std::uint32_t, std::uint64_t>> writes;
        for (const auto& bytes : platform.deviceRequests) {
            std::uint32_t words[3];
            // Each request begins with three 32-bit words: the register index, then the low and
            // high halves of the value, which are rejoined here into one 64-bit value.
            std::memcpy(words, bytes.data(), sizeof words);
            writes.emplace_back(words[0], std::uint64_t{words[2]} << 32 | words[1]);
        }
        return writes;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    FakePlatform platform;
    std::ostringstream out;
};

// The calls for opening the connection, in order. The fake hands out 11 for the service manager,
// 22 for the service and 33 for the device.
const std::vector<std::string> kOpened = {
    "OpenSCManagerA(null, null, 0xf003f)",
    "FileExists(\"msr.sys\")",
    "GetFullPathNameA(\"msr.sys\", 260, ptr, null)",
    "CreateServiceA(11, \"MSR\", \"MSR Interface\", 0x10030, 1, 3, 0, "
    "\"/home/user/run/msr.sys\", null, null, null, null, null)",
    "StartServiceA(22, 0, null)",
    "CreateFileA(\"\\\\.\\msr\", 0xc0000000, 0, null, 3, 0, 0)"};
// Closing runs in reverse: the device handle first, then the service is stopped, deleted and
// released, and the manager last.
const std::vector<std::string> kClosed = {"CloseHandle(33)", "ControlService(22, 1, ptr)",
                                          "DeleteService(22)", "CloseServiceHandle(22)",
                                          "CloseServiceHandle(11)"};
// Every register write is this same call; the register and its value are read from the request
// bytes by Writes.
const std::string kWrite = "DeviceIoControl(33, 0x226004, in 12, out same 12, ptr, null)";

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(LiveView, OpensChecksStartsTicksStopsAndCloses) {
    LiveOptions options;
    options.position = 3;
    options.userMode = false;
    options.ticks = 2;
    FakeClock clock;

    // Position 3 with user mode off and two ticks.
    EXPECT_EQ(Run(options, clock), kLiveSuccess);

    // 4 + 8 writes: Start's event selects and Stop's zeroing. The ticks in between make no
    // platform calls at all.
    EXPECT_EQ(platform.calls,
              Concat({kOpened, std::vector<std::string>(4 + 8, kWrite), kClosed}));
    using engine::EventSelectValue;
    using Write = std::pair<std::uint32_t, std::uint64_t>;
    const std::vector<Write> writes = Writes();
    ASSERT_EQ(writes.size(), 12u);
    // Start's event selects with the chosen modes, then Stop's eight zeros.
    EXPECT_THAT(std::vector<Write>(writes.begin(), writes.begin() + 4),
                ElementsAre(Write{0xC0010000u, EventSelectValue(0x76, false, true)},
                            Write{0xC0010001u, EventSelectValue(0xC0, false, true)},
                            Write{0xC0010002u, EventSelectValue(0x87, false, true)},
                            Write{0xC0010003u, EventSelectValue(0xD1, false, true)}));
    // Only the set of Stop's writes is checked, not their order.
    EXPECT_THAT(std::vector<Write>(writes.begin() + 4, writes.end()),
                UnorderedElementsAre(Write{0xC0010000u, 0}, Write{0xC0010001u, 0},
                                     Write{0xC0010002u, 0}, Write{0xC0010003u, 0},
                                     Write{0xC0010004u, 0}, Write{0xC0010005u, 0},
                                     Write{0xC0010006u, 0}, Write{0xC0010007u, 0}));
    // One period of 3 x 77 ms between ticks, counted from Start.
    EXPECT_THAT(clock.waits, ElementsAre(231ms, 462ms));

    const std::vector<std::string> lines = Lines();
    // The header plus one line for each of the two ticks.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("CPU usage, %"));
    EXPECT_THAT(lines[0], HasSubstr("TSC clk"));
    EXPECT_EQ(lines[1].size(), lines[0].size());
    EXPECT_THAT(lines[1], HasSubstr("NAN"));  // percent stall of a first tick is 0/0
}

// With tsv on, each tick prints the same tab-separated line as the replay tool does, and no header
// line is printed.
TEST_F(LiveView, TsvPrintsTheReplayTickLinesWithoutHeader) {
    LiveOptions options;
    options.tsv = true;
    options.ticks = 2;
    FakeClock clock;
    EXPECT_EQ(Run(options, clock), kLiveSuccess);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("tick\t1\t0\t0\t0\t1\t\t\t0\t0\t0\tNAN\t0\t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("tick\t2\t", 0), 0u) << lines[1];
}

TEST_F(LiveView, CtrlCStopsTheRunAndClosesTheConnection) {
    // The second wait is refused, so one tick runs before the stop; the run still reports success
    // and closes fully.
    FakeClock clock(/*ticksBeforeStop=*/1);
    EXPECT_EQ(Run(LiveOptions{}, clock), kLiveSuccess);
    EXPECT_EQ(platform.calls,
              Concat({kOpened, std::vector<std::string>(4 + 8, kWrite), kClosed}));
    // The header and that single tick's line.
    EXPECT_EQ(Lines().size(), 2u);
}

// A missed deadline is dropped, not caught up with a burst of ticks.
TEST_F(LiveView, ALateTickMovesTheNextDeadlineInsteadOfCatchingUp) {
    // The first wait overshoots its deadline by 2000 ms, and later waits return on time. The waits
    // are recorded from the clock's epoch, where the run starts.
    class LateClock final : public TickClock {
    public:
        Clock::time_point Now() override { return now; }
        bool WaitUntil(Clock::time_point deadline) override {
            waits.push_back(deadline - Clock::time_point{});
            now = deadline + (waits.size() == 1 ? 2000ms : 0ms);
            return true;
        }
        Clock::time_point now{};
        std::vector<Clock::duration> waits;
    } clock;
    LiveOptions options;
    options.ticks = 3;
    EXPECT_EQ(Run(options, clock), kLiveSuccess);
    // The first deadline is 770 ms. The late first tick ends at 2770, so the next deadline is 2770
    // + 770 = 3540 and the third is 3540 + 770 = 4310, rather than 1540 and 2310.
    EXPECT_THAT(clock.waits, ElementsAre(770ms, 770ms + 2000ms + 770ms, 770ms + 2000ms + 1540ms));
}

TEST_F(LiveView, UnsupportedProcessorClosesTheConnectionWithoutWritingRegisters) {
    // The processor check after opening now fails. A message box appears, the normal close
    // follows, and nothing is printed.
    platform.SetProcessor("GenuineIntel", 0x00000F29);
    FakeClock clock;
    EXPECT_EQ(Run(LiveOptions{}, clock), kLiveFailure);
    EXPECT_EQ(platform.calls,
              Concat({kOpened,
                      {"MessageBox(\"This program supported ONLY\nAMD Athlon-64/Opteron "
                       "processors\", \"Fatal error\", 0x10)"},
                      kClosed}));
    EXPECT_EQ(out.str(), "");
}

// The connection's own failure path ends the process, with the view's failure status.
TEST_F(LiveView, ConnectionFailureEndsTheProcessWithStatusOne) {
    // Without the driver file, the connection shows its own error and calls ExitProcess. The fake
    // turns that call into a FakeProcessExit exception, so Run must never return normally.
    platform.driverFileExists = false;
    FakeClock clock;
    try {
        Run(LiveOptions{}, clock);
        ADD_FAILURE() << "the view returned";
    } catch (const FakeProcessExit& exit) {
        EXPECT_EQ(exit.exitCode, 1u);
    }
    // Only the service manager was open at that point, so it alone is closed before the exit.
    EXPECT_THAT(platform.calls,
                ElementsAre(kOpened[0], kOpened[1],
                            "MessageBox(\"MSR Driver file not found\", \"Error\", 0x10)",
                            "CloseServiceHandle(11)", "ExitProcess(1)"));
    EXPECT_EQ(out.str(), "");
}

// An output that stops taking lines (a closed pipe) ends the run cleanly.
TEST_F(LiveView, FailedOutputStopsTheRunAndReportsFailure) {
    // A buffer with no storage, so every character goes through overflow. Overflow takes room
    // characters and then fails with eof, as a closed pipe would.
    class ClosingBuffer final : public std::streambuf {
    public:
        explicit ClosingBuffer(std::size_t room) : room_(room) {}

    protected:
        int_type overflow(int_type c) override {
            if (room_ == 0) return traits_type::eof();
            --room_;
            return traits_type::not_eof(c);
        }

    private:
        std::size_t room_;
    };
    // Measures the header alone by running a view whose clock refuses the very first wait. It uses
    // its own fake platform so that this run's calls stay out of the checks below.
    const std::size_t headerSize = [] {
        std::ostringstream header;
        FakePlatform platform;
        platform.SetProcessor("AuthenticAMD", 0x00000F48);
        FakeClock stopAtOnce(0);
        RunLiveView(LiveOptions{}, platform, platform.messageBoxes, stopAtOnce, header);
        return header.str().size();
    }();
    // Room for the header plus ten characters, fewer than a tick line as wide as the header, so
    // the first tick's line fails.
    ClosingBuffer buffer(headerSize + 10);
    std::ostream closing(&buffer);
    FakeClock clock;

    EXPECT_EQ(RunLiveView(LiveOptions{}, platform, platform.messageBoxes, clock, closing),
              kLiveOutputFailed);
    // One wait was granted before the failed line, and the view does not wait again; Start, Stop
    // and the full close still happen.
    EXPECT_EQ(clock.waits.size(), 1u);
    EXPECT_EQ(platform.calls,
              Concat({kOpened, std::vector<std::string>(4 + 8, kWrite), kClosed}));
}

}  // namespace
}  // namespace tarnwick::cli
