// tarnwick-stat: the measurement engine in a terminal. This file only reads the arguments
// and hands over to the front end they name.

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/replay.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tarnwick-stat --replay FILE\n"
    "       tarnwick-stat --version\n"
    "\n"
    "  --replay FILE  run the counter trace FILE (- for standard input) through the\n"
    "                 measurement engine and print what the window would show, one\n"
    "                 tab-separated line per event\n"
    "  --version      print the version\n";

int BadArguments(std::string_view problem) {
    std::cerr << "tarnwick-stat: " << problem << "\n" << kUsage;
    return tarnwick::cli::kExitBadInput;
}

// Flushes standard output and reports a failed write, so a full disk is not a success.
int Finish(int status) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "tarnwick-stat: cannot write to standard output\n";
        return tarnwick::cli::kExitBadInput;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return BadArguments("no mode given");

    if (args[0] == "--version") {
        if (args.size() != 1) return BadArguments("--version takes no arguments");
        std::cout << "tarnwick-stat " << TARNWICK_VERSION << '\n';
        return Finish(0);
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return Finish(0);
    }
    if (args[0] == "--replay") {
        if (args.size() != 2) return BadArguments("--replay takes exactly one FILE");
        return Finish(tarnwick::cli::ReplayFile(std::string(args[1]), std::cout, std::cerr));
    }
    return BadArguments("unknown argument \"" + std::string(args[0]) + "\"");
}
