#pragma once
// The command line of the live terminal view.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnwick::cli {

struct LiveOptions {
    int position = 10;         // slider position: the tick period is position x 77 ms
    bool userMode = true;      // count user-mode activity ("User mode")
    bool osMode = true;        // count kernel-mode activity ("OS mode")
    bool tsv = false;          // tab-separated tick lines instead of the table
    std::optional<long long> ticks;  // stop after this many ticks; none: run until Ctrl-C
};

struct LiveOptionsResult {
    LiveOptions options;
    std::string error;  // empty when the arguments were good
};

// The arguments after the program name.
LiveOptionsResult ParseLiveOptions(std::span<const std::string_view> arguments);

}  // namespace tarnwick::cli
