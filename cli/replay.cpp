/*
 * Drives the measurement engine from a counter trace rather than hardware. Each parsed line
 * becomes a Start, Tick or Stop on one Measurement, whose processor, counters and form are the
 * trace objects Replay owns. Before each event the counters forget the previous event's writes and
 * reads, and the processor is loaded with the event's readings, so each printed line belongs to
 * that event alone. Whether a run is active is read from the form's timer flag. ReplayTrace stops
 * at the first bad line, and ReplayFile picks the input.
 */
#include "cli/replay.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/trace_line.h"

namespace tarnwick::cli {

std::string Replay::RunLine(std::string_view line) {
    TraceLine parsed = ParseTraceLine(line);
    // A malformed line returns before BeginEvent, so the previous event's recorded writes stay
    // untouched.
    if (!parsed.error.empty()) return parsed.error;

    const bool running = form_.Timer1Enabled();  // Start arms the timer, Stop disarms it
    counters_.BeginEvent();
    if (const auto* start = std::get_if<StartEvent>(&parsed.event)) {
        // Checked before settings change, so a rejected start leaves everything as it was.
        if (running) return "start while a run is active; stop it first";
        form_.settings = start->settings;
        // If Start reads the time-stamp counter a third time, the processor repeats the second
        // reading.
        const std::uint64_t readings[] = {start->tscBefore, start->tscAfter};
        processor_.SetTscReadings(readings);
        measurement_.Start();
        // Only a Start that read the time-stamp counter prints the calibrate line.
        if (counters_.TscReads() > 0) {  // this Start calibrated
            out_ << "calibrate\t" << state_.fillCycles << '\t'
                 << engine::FormatNumber(state_.fillBytesPerCycle) << '\n';
        }
        PrintWrites();
    } else if (const auto* tick = std::get_if<TickEvent>(&parsed.event)) {
        if (!running) return "tick while no run is active; a run begins with start";
        // One time-stamp reading per tick; the four counter values replace the previous tick's.
        processor_.SetTscReadings({&tick->tsc, 1});
        processor_.SetPmcReadings(tick->pmc);
        measurement_.Tick();
        form_.WriteTickLine(out_, state_.tickCount);
    } else if (std::holds_alternative<StopEvent>(parsed.event)) {
        // A BlankLine matches no branch and returns an empty string, after BeginEvent has cleared
        // the counters.
        if (!running) return "stop while no run is active";
        measurement_.Stop();
        PrintWrites();
    }
    return {};
}

void Replay::PrintWrites() {
    for (const RegisterWrite& write : counters_.Writes()) {
        // The longest line is 36 characters ("wrmsr", two tabs, 10 and 18 hex characters, a
        // newline), so 48 bytes hold it with its terminator.
        char line[48];
        std::snprintf(line, sizeof line, "wrmsr\t0x%08" PRIX32 "\t0x%016" PRIX64 "\n", write.index,
                      write.value);
        out_ << line;
    }
}

int ReplayTrace(std::string_view name, std::istream& in, std::ostream& out, std::ostream& err) {
    Replay replay(out);
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        if (const std::string error = replay.RunLine(line); !error.empty()) {
            out.flush();  // what the lines before printed comes first
            err << name << ':' << number << ": " << error << '\n';
            return kExitBadInput;
        }
    }
    // Checks bad(), not fail(): getline sets failbit at an ordinary end of input, and only badbit
    // marks a read error.
    if (in.bad()) {
        out.flush();
        err << "tarnwick-stat: error reading " << name << '\n';
        return kExitBadInput;
    }
    return 0;
}

int ReplayFile(const std::string& path, std::ostream& out, std::ostream& err) {
    if (path == "-") return ReplayTrace(path, std::cin, out, err);
    // The error_code overload does not throw; if the check fails it yields false and the open
    // below decides.
    std::error_code ignored;
    // On POSIX systems an ifstream can open a directory and fail only at the first read, which
    // would be reported as a read error.
    if (std::filesystem::is_directory(path, ignored)) {
        err << "tarnwick-stat: cannot read the trace " << path << ": it is a directory\n";
        return kExitBadInput;
    }
    std::ifstream file(path);
    if (!file) {
        err << "tarnwick-stat: cannot open the trace " << path << ": " << std::strerror(errno)
            << '\n';
        return kExitBadInput;
    }
    return ReplayTrace(path, file, out, err);
}

}  // namespace tarnwick::cli
