/*
 * Turns one line of a counter trace into an event or an error message. The line is cut at '#' and
 * split on blanks; every token is counted, but only six are kept. The first word then selects the
 * event. The number count is checked before any number is parsed, and range checks on POSITION,
 * USER and OS follow only once all numbers parsed. Each error names the field and the offending
 * text, so the caller can prefix file and line.
 */
#include "cli/trace_line.h"

#include <charconv>

namespace tarnwick::cli {
namespace {

// With '\r' as a blank, a CRLF line ending splits the same as LF.
constexpr std::string_view kBlanks = " \t\r";  // \r: traces written on Windows
// Six is the longest valid line: a word plus five numbers.
constexpr std::size_t kMaxFields = 6;

struct Tokens {
    std::array<std::string_view, kMaxFields> fields;
    // Counting past the limit lets an over-long line report its true count, such as "found 7".
    std::size_t count = 0;  // may exceed kMaxFields; only the first kMaxFields are kept
};

Tokens Split(std::string_view line) {
    Tokens tokens;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
        // The last token has no blank after it; min turns npos into the line's end, which also
        // ends the loop.
        const std::size_t end = std::min(line.find_first_of(kBlanks, pos), line.size());
        if (tokens.count < kMaxFields) tokens.fields[tokens.count] = line.substr(pos, end - pos);
        ++tokens.count;
        pos = end;
    }
    return tokens;
}

std::string Quoted(std::string_view token) { return "\"" + std::string(token) + "\""; }

// Parses the numbers after the word, naming the field in any error.
template <std::size_t N>
std::string ParseNumbers(const Tokens& tokens, const std::array<const char*, N>& names,
                         std::array<std::uint64_t, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        // fields[0] is the word, so number i is at i + 1. Callers have already checked the count
        // equals N, so every token read here exists.
        const std::string_view token = tokens.fields[i + 1];
        const auto value = ParseTraceNumber(token);
        if (!value) {
            return std::string(names[i]) + " " + Quoted(token) +
                   " is not an unsigned decimal or 0x-hexadecimal number of at most 64 bits";
        }
        values[i] = *value;
    }
    return {};
}

std::string CountError(std::string_view word, std::size_t expected, std::string_view fields,
                       std::size_t found) {
    std::string message(word);
    // "stop 1" gives "stop takes no numbers, found 1". "tick 1 2" gives "tick needs 5 numbers (TSC
    // PMC0 PMC1 PMC2 PMC3), found 2".
    if (expected == 0) {
        message += " takes no numbers";
    } else {
        message += " needs " + std::to_string(expected) + " numbers (" + std::string(fields) + ")";
    }
    return message + ", found " + std::to_string(found);
}

std::string FlagError(const char* name, std::uint64_t value) {
    return std::string(name) + " must be 0 or 1, not " + std::to_string(value);
}

}  // namespace

std::optional<std::uint64_t> ParseTraceNumber(std::string_view token) {
    int base = 10;
    // Only a lowercase "0x" prefix is taken; "0X10" fails because 'X' is not a digit, while the
    // hex digits may be either case.
    if (token.starts_with("0x")) {
        token.remove_prefix(2);
        base = 16;
    }
    // For an unsigned type from_chars takes no sign and fails on an empty token; it stops
    // at the first character that is no digit, so the end is checked too.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // A value above 2^64 - 1 sets an error. A bare "0x" leaves an empty token. "12ab" stops at
    // 'a', so the end check rejects it.
    if (error != std::errc{} || end != token.data() + token.size()) return std::nullopt;
    return value;
}

TraceLine ParseTraceLine(std::string_view line) {
    // A '#' ends the line even inside a token, so "tick#x" reads as "tick".
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    const Tokens tokens = Split(line);
    // An empty or comment-only line.
    if (tokens.count == 0) return {BlankLine{}, {}};

    const std::string_view word = tokens.fields[0];
    const std::size_t numbers = tokens.count - 1;
    if (word == "start") {
        if (numbers != 5) {
            return {{}, CountError(word, 5, "POSITION USER OS TSC_BEFORE TSC_AFTER", numbers)};
        }
        std::array<std::uint64_t, 5> v{};
        if (auto error = ParseNumbers(tokens, std::array{"POSITION", "USER", "OS", "TSC_BEFORE",
                                                         "TSC_AFTER"},
                                      v);
            !error.empty()) {
            return {{}, error};
        }
        // Range checks run after all five numbers parse, so an unreadable number is reported
        // before an out-of-range one.
        if (v[0] < 1 || v[0] > 10) {
            return {{}, "POSITION must be 1 to 10, not " + std::to_string(v[0])};
        }
        if (v[1] > 1) return {{}, FlagError("USER", v[1])};
        if (v[2] > 1) return {{}, FlagError("OS", v[2])};
        // RunSettings takes position, userMode and osMode in that order.
        return {StartEvent{{static_cast<int>(v[0]), v[1] == 1, v[2] == 1}, v[3], v[4]}, {}};
    }
    if (word == "tick") {
        if (numbers != 5) return {{}, CountError(word, 5, "TSC PMC0 PMC1 PMC2 PMC3", numbers)};
        std::array<std::uint64_t, 5> v{};
        if (auto error = ParseNumbers(tokens, std::array{"TSC", "PMC0", "PMC1", "PMC2", "PMC3"}, v);
            !error.empty()) {
            return {{}, error};
        }
        return {TickEvent{v[0], {v[1], v[2], v[3], v[4]}}, {}};
    }
    if (word == "stop") {
        if (numbers != 0) return {{}, CountError(word, 0, {}, numbers)};
        return {StopEvent{}, {}};
    }
    // Words are case-sensitive, so "Start" is unknown.
    return {{}, "unknown word " + Quoted(word) + "; a line is start, tick or stop"};
}

}  // namespace tarnwick::cli
