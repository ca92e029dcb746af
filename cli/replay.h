#pragma once
// tarnwick-stat --replay: runs a counter trace (see trace_line.h) through the engine and
// prints, one line per event, what the window and the driver would have seen:
//
//   calibrate <TAB> fillCycles <TAB> fill rate             when a Start calibrates
//   wrmsr <TAB> 0xINDEX <TAB> 0xVALUE                      each register write
//   tick <TAB> k <TAB> 11 box texts <TAB> 3 bar values      after each tick

#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/trace_counters.h"
#include "cli/tsv_form.h"
#include "engine/measurement.h"

namespace tarnwick::cli {

// Exit status for bad arguments, a bad trace or an unreadable one.
inline constexpr int kExitBadInput = 2;

class Replay {
public:
    explicit Replay(std::ostream& out) : out_(out) {}
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Runs one line of a trace and prints its output; returns what is wrong with the line
    // (then nothing ran), or an empty string.
    std::string RunLine(std::string_view line);

private:
    void PrintWrites();

    std::ostream& out_;
    engine::MeasurementState state_;  // the process-start state
    TraceProcessor processor_;
    TraceCounters counters_{processor_};
    TsvForm form_;
    engine::Measurement measurement_{state_, form_, counters_};
};

// Replays the trace read from `in`; on a bad line prints "NAME:LINE: what is wrong" to
// `err` after the output of the lines before it. Returns the exit status.
int ReplayTrace(std::string_view name, std::istream& in, std::ostream& out, std::ostream& err);

// The same for a file, or standard input when path is "-"; a file that cannot be read is
// reported on `err`.
int ReplayFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace tarnwick::cli
