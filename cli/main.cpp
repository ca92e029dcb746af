// tarnwick-stat: the measurement engine in a terminal. This file only reads the arguments
// and hands over to the front end they name.

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/live_options.h"
#include "cli/live_view.h"
#include "cli/replay.h"
#include "platform/linux_platform.h"

namespace {

// The usage text. BadArguments prints it after every argument error, and --help or -h prints it
// alone on standard output.
constexpr std::string_view kUsage =
    "usage: tarnwick-stat [--position N] [--no-user] [--no-os] [--ticks N] [--tsv]\n"
    "       tarnwick-stat --replay FILE\n"
    "       tarnwick-stat --version\n"
    "\n"
    "  Without --replay: measure live through the driver msr.sys in the current\n"
    "  directory and print the figures, one line per tick, until Ctrl-C.\n"
    "  --position N   tick period of N x 77 ms, N from 1 to 10 (default 10)\n"
    "  --no-user      do not count user-mode activity\n"
    "  --no-os        do not count kernel-mode activity\n"
    "  --ticks N      stop after N ticks\n"
    "  --tsv          print the tab-separated tick lines of --replay instead of a table\n"
    "\n"
    "  --replay FILE  run the counter trace FILE (- for standard input) through the\n"
    "                 measurement engine and print what the window would show, one\n"
    "                 tab-separated line per event\n"
    "  --version      print the version\n";

// Every rejected command line ends here, on standard error, with kExitBadInput: the same status as
// a bad or unreadable trace.
int BadArguments(std::string_view problem) {
    std::cerr << "tarnwick-stat: " << problem << "\n" << kUsage;
    return tarnwick::cli::kExitBadInput;
}

// Flushes standard output and reports a failed write, so a full disk is not a success.
int Finish(int status) {
    // Flushing first makes a write error in still-buffered output show up in the stream state
    // before the status is chosen.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "tarnwick-stat: cannot write to standard output\n";
        // A failed write replaces whatever status the front end returned, including 0.
        return tarnwick::cli::kExitBadInput;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard output is no longer tied to C stdio buffering, so Finish's explicit flush is what
    // pushes the output out.
    std::ios::sync_with_stdio(false);
    // argv[0] is skipped. The views point into argv, which stays valid for all of main.
    const std::vector<std::string_view> args(argv + 1, argv + argc);

    // --version, --help and --replay count only as the first argument. Any other list, including
    // an empty one, goes to ParseLiveOptions, so "--tsv --version" is judged by the live parser.
    if (!args.empty() && args[0] == "--version") {
        if (args.size() != 1) return BadArguments("--version takes no arguments");
        std::cout << "tarnwick-stat " << TARNWICK_VERSION << '\n';
        return Finish(0);
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return Finish(0);
    }
    if (!args.empty() && args[0] == "--replay") {
        if (args.size() != 2) return BadArguments("--replay takes exactly one FILE");
        return Finish(tarnwick::cli::ReplayFile(std::string(args[1]), std::cout, std::cerr));
    }
    const tarnwick::cli::LiveOptionsResult live = tarnwick::cli::ParseLiveOptions(args);
    // ParseLiveOptions reports a problem as a non-empty error string, not by throwing.
    if (!live.error.empty()) return BadArguments(live.error);
    // The platform is built only after the arguments have passed.
    tarnwick::platform::LinuxPlatform system;
    return Finish(tarnwick::cli::RunLiveView(live.options, system));
}
