/*
 * Parses the live view's arguments in one left-to-right pass into LiveOptions, starting from its
 * defaults, so a repeated option overrides the earlier one. The first bad argument stops the pass
 * and sets error, leaving the options only partly filled, so callers check error before using
 * them.
 */
#include "cli/live_options.h"

#include <charconv>

namespace tarnwick::cli {

namespace {

// The whole text must be a number: "12" passes, while "12x", "", "+5" and values beyond long long
// all give nullopt.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

LiveOptionsResult ParseLiveOptions(std::span<const std::string_view> arguments) {
    LiveOptionsResult result;
    LiveOptions& options = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Taking the value advances i past it, so a value is never read as an option; after the
        // last argument it gives nullopt, and "--ticks" at the end reports not "".
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 == arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--no-user") {
            options.userMode = false;
        } else if (argument == "--no-os") {
            options.osMode = false;
        } else if (argument == "--tsv") {
            options.tsv = true;
        } else if (argument == "--position") {
            const auto text = value();
            const auto number = text ? ParseInteger(*text) : std::nullopt;
            // Only 1 to 10 pass, so "--position 0" and "--position 11" both stop the parse.
            if (!number || *number < 1 || *number > 10) {
                result.error = "--position needs a whole number from 1 to 10, not \"" +
                               std::string(text.value_or("")) + "\"";
                return result;
            }
            options.position = static_cast<int>(*number);
        } else if (argument == "--ticks") {
            const auto text = value();
            const auto number = text ? ParseInteger(*text) : std::nullopt;
            if (!number || *number < 1) {
                result.error = "--ticks needs a whole number of at least 1, not \"" +
                               std::string(text.value_or("")) + "\"";
                return result;
            }
            // Only the lower bound is checked.
            options.ticks = *number;
        } else {
            result.error = "unknown argument \"" + std::string(argument) + "\"";
            return result;
        }
    }
    return result;
}

}  // namespace tarnwick::cli
