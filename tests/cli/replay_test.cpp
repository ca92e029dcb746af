/*
 * Drives ReplayTrace over trace text held in memory and checks its exact output and its errors.
 * Result holds the status together with both output streams, and CountLines counts the output
 * lines that begin with a prefix. A run is start, ticks, then stop: Start prints a calibrate line
 * while no tick has yet run in the process, then its four event-select writes, and Stop prints
 * eight zero writes. A bad line ends the replay with status 2 and an error, after whatever lines
 * came before it.
 */
#include "cli/replay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarnwick::cli {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result Replayed(const std::string& trace) {
    std::istringstream in(trace);
    std::ostringstream out;
    std::ostringstream err;
    // The name given here prefixes each error message, as in t.trace:LINE.
    const int status = ReplayTrace("t.trace", in, out, err);
    return {status, out.str(), err.str()};
}

int CountLines(const std::string& text, std::string_view prefix) {
    int count = 0;
    std::istringstream lines(text);
    // An empty prefix counts every line.
    for (std::string line; std::getline(lines, line);) count += line.starts_with(prefix);
    return count;
}

TEST(Replay, RunsStartTickStopInOrder) {
    // Calibration prints the time-stamp difference, 500100 - 100 = 500000, and its ratio to one
    // million, 2. Stop then zeroes each event-select register, each one followed by the register
    // four above it.
    const Result r = Replayed("start 10 1 1 100 500100\n"
                         "tick 1000 0 0 0 0\n"
                         "stop\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "calibrate\t500000\t2\n"
              "wrmsr\t0xC0010000\t0x0000000000430076\n"
              "wrmsr\t0xC0010001\t0x00000000004300C0\n"
              "wrmsr\t0xC0010002\t0x0000000000430087\n"
              "wrmsr\t0xC0010003\t0x00000000004300D1\n"
              "tick\t1\t0\t0\t0\t1\t\t\t0\t0\t0\tNAN\t0\t0\t0\t0\n"
              "wrmsr\t0xC0010000\t0x0000000000000000\n"
              "wrmsr\t0xC0010004\t0x0000000000000000\n"
              "wrmsr\t0xC0010001\t0x0000000000000000\n"
              "wrmsr\t0xC0010005\t0x0000000000000000\n"
              "wrmsr\t0xC0010002\t0x0000000000000000\n"
              "wrmsr\t0xC0010006\t0x0000000000000000\n"
              "wrmsr\t0xC0010003\t0x0000000000000000\n"
              "wrmsr\t0xC0010007\t0x0000000000000000\n");
}

TEST(Replay, CalibratesUntilTheFirstTickOfTheProcess) {
    // Stopped before its first tick: the second Start calibrates again, the third not.
    const Result r = Replayed("start 10 1 1 0 250000\nstop\n"
                         "start 10 1 1 0 400000\ntick 1 0 0 0 0\nstop\n"
                         "start 10 1 1 0 1000000\n");
    EXPECT_EQ(r.status, 0);
    // The third Start, coming after a tick has run, prints no calibrate line.
    EXPECT_EQ(CountLines(r.out, "calibrate"), 2);
    EXPECT_NE(r.out.find("calibrate\t250000\t4\n"), std::string::npos);
    // Each pair fits one million divided by the difference: 1000000 / 400000 = 2.5, and 1000000 /
    // 250000 = 4 for the first.
    EXPECT_NE(r.out.find("calibrate\t400000\t2.5\n"), std::string::npos);
}

TEST(Replay, CounterReadingsKeepTheirLow40BitsAndTheTimeStampAll64) {
    // Counter 0 reads EDX 0x1FF, EAX 0x89ABCDEF: bits 8-31 of EDX are dropped. Counter 1
    // reads exactly 2^40, i.e. 0. The time-stamp counter keeps EDX whole.
    const Result r = Replayed("start 10 1 1 0 1\n"
                         "tick 0 0 0 0 0\n"
                         "tick 0x100000000 0x000001FF89ABCDEF 0x0000010000000000 0 0\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the second tick's line is searched, from its start to the end of the output.
    const std::string last = r.out.substr(r.out.rfind("tick\t2"));
    // LabeledEdit8 (unhalted: 0xFF89ABCDEF), LabeledEdit9 (instructions), LabeledEdit11
    EXPECT_NE(last.find("\t1097526398447\t0\t"), std::string::npos) << last;
    // 0x100000000 - 0 = 4294967296, showing the time stamp keeps its high half.
    EXPECT_NE(last.find("\t4294967296\t"), std::string::npos) << last;
}

TEST(Replay, StopsAtTheFirstBadLineAfterPrintingTheLinesBefore) {
    // lines counts every output line. A start before the error prints 5 (calibrate plus four
    // writes), and a full run with one tick prints 5 + 1 + 8 = 14.
    const struct {
        const char* trace;
        const char* error;
        int lines;  // printed before the error
    } cases[] = {
        {"tick 1 2 3 4 5\n", "t.trace:1: tick while no run is active; a run begins with start\n",
         0},
        {"# nothing yet\n\nstop\n", "t.trace:3: stop while no run is active\n", 0},
        {"start 10 1 1 0 1\nstart 10 1 1 0 1\n",
         "t.trace:2: start while a run is active; stop it first\n", 5},
        {"start 10 1 1 0 1\ntick 1 0 0 0 0\nstop\nstop\n",
         "t.trace:4: stop while no run is active\n", 14},
        {"start 10 1 1 0 1\ntick 1 0 0 0 0\nflush\ntick 2 0 0 0 0\n",
         "t.trace:3: unknown word \"flush\"; a line is start, tick or stop\n", 6},
    };
    for (const auto& c : cases) {
        const Result r = Replayed(c.trace);
        // Status 2 marks a bad trace line; earlier successful cases return 0.
        EXPECT_EQ(r.status, 2) << c.trace;
        EXPECT_EQ(r.err, c.error) << c.trace;
        EXPECT_EQ(CountLines(r.out, ""), c.lines) << c.trace;
    }
}

TEST(Replay, RunsLeftOpenAtTheEndOfTheTraceAreFine) {
    // The last line has no newline, yet its tick is still read and printed.
    const Result r = Replayed("start 1 0 0 0 1\ntick 5 0 0 0 0");  // no newline at the end
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountLines(r.out, "tick\t1\t"), 1);
    EXPECT_NE(r.out.find("0x0000000000400076"), std::string::npos);  // neither mode ticked
}

}  // namespace
}  // namespace tarnwick::cli
