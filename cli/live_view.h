#pragma once
// The live terminal view: the window program's start-up order without windows, then one
// line of figures per tick until Ctrl-C or a number of ticks.

#include <ostream>

#include "cli/live_clock.h"
#include "cli/live_options.h"
#include "platform/platform.h"

namespace tarnwick::cli {

inline constexpr int kLiveSuccess = 0;
inline constexpr int kLiveFailure = 1;       // no connection, or an unsupported processor
inline constexpr int kLiveOutputFailed = 2;  // as every mode of the program reports it

// Opens the driver connection (through `system`, messages to `messageBoxes`), checks the
// processor, starts a run with the options' settings and prints the header and a line per
// tick to `out`; stops the run when `clock` says so, after options.ticks ticks, or when
// `out` fails. The connection is closed on every path. A connection that cannot be opened
// ends the process through system.ExitProcess(kLiveFailure).
int RunLiveView(const LiveOptions& options, platform::Platform& system,
                platform::MessageBoxes& messageBoxes, TickClock& clock, std::ostream& out);

// RunLiveView on the real clock with its stop signals, messages on standard error and
// the lines on standard output.
int RunLiveView(const LiveOptions& options, platform::Platform& system);

}  // namespace tarnwick::cli
