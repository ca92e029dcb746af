#pragma once
// One line of a counter trace, parsed. The format:
//
//   # a comment runs to the end of the line; blank lines are ignored
//   start POSITION USER OS TSC_BEFORE TSC_AFTER
//   tick TSC PMC0 PMC1 PMC2 PMC3
//   stop
//
// Tokens are separated by blanks; numbers are unsigned decimal or 0x-prefixed hexadecimal
// and fit in 64 bits. POSITION is the slider position 1..10; USER and OS are 0 or 1 for the
// "User mode" and "OS mode" boxes; TSC_BEFORE and TSC_AFTER are the time-stamp readings
// around the calibration fill (used only when that Start calibrates). TSC is what the
// time-stamp instruction returns, PMCn what the counter-read instruction returns for
// counter n as EDX:EAX (EDX in the upper 32 bits).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/tsv_form.h"

namespace tarnwick::cli {

struct StartEvent {
    RunSettings settings;
    std::uint64_t tscBefore = 0;
    std::uint64_t tscAfter = 0;
};

struct TickEvent {
    std::uint64_t tsc = 0;
    std::array<std::uint64_t, 4> pmc{};  // EDX:EAX of counters 0..3
};

struct StopEvent {};

struct BlankLine {};

using TraceEvent = std::variant<BlankLine, StartEvent, TickEvent, StopEvent>;

struct TraceLine {
    TraceEvent event;
    std::string error;  // empty when the line is well formed; then `event` holds it
};

TraceLine ParseTraceLine(std::string_view line);

// An unsigned decimal or 0x-prefixed hexadecimal number of at most 64 bits.
std::optional<std::uint64_t> ParseTraceNumber(std::string_view token);

}  // namespace tarnwick::cli
