/*
 * Checks the trace reader at two levels: ParseTraceNumber for single tokens, and ParseTraceLine
 * for whole lines. ParseTraceLine puts a BlankLine, StartEvent, TickEvent or StopEvent into its
 * event variant, or fills error with text naming the fault and its field. Blank lines and text
 * from # onward are skipped. The start line's POSITION, USER and OS are range-checked, with the
 * bad value shown in decimal.
 */
#include "cli/trace_line.h"

#include <gtest/gtest.h>

namespace tarnwick::cli {
namespace {

// Accepts plain decimal digits, or a lowercase 0x followed by hex digits in either case, and
// leading zeros are fine. A sign, an exponent, an uppercase 0X, bare hex digits, empty text or
// anything above 2^64 - 1 all give nullopt.
TEST(TraceNumber, TakesDecimalAndHexadecimalUpTo64Bits) {
    const struct {
        const char* token;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"0x0", 0},
        {"0xFFFFFFFFFFFFFFFF", UINT64_MAX},
        {"0xfF", 255},
        {"18446744073709551616", std::nullopt},  // 2^64
        {"0x10000000000000000", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x-1", std::nullopt},
        {"12x", std::nullopt},
        {"1e3", std::nullopt},
        {"0X1F", std::nullopt},
        {"ff", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTraceNumber(c.token), c.value) << c.token;
}

TEST(TraceLine, ReadsTheThreeEventsAndSkipsCommentsAndBlanks) {
    EXPECT_TRUE(std::holds_alternative<BlankLine>(ParseTraceLine("").event));
    // Spaces, tabs and a carriage return all count as blank.
    EXPECT_TRUE(std::holds_alternative<BlankLine>(ParseTraceLine(" \t \r").event));
    EXPECT_TRUE(std::holds_alternative<BlankLine>(ParseTraceLine("  # tick 1 2").event));

    // A trailing comment is ignored, and 0x10 reads as 16.
    const TraceLine start = ParseTraceLine("start 3 0 1 0x10 20   # comment");
    ASSERT_EQ(start.error, "");
    const auto& s = std::get<StartEvent>(start.event);
    EXPECT_EQ(s.settings.position, 3);
    EXPECT_FALSE(s.settings.userMode);
    EXPECT_TRUE(s.settings.osMode);
    EXPECT_EQ(s.tscBefore, 16u);
    EXPECT_EQ(s.tscAfter, 20u);

    // Runs of tabs and spaces separate tokens, and a trailing carriage return is dropped.
    // 0x10000000000 is kept whole here, though the replay later keeps only its low 40 bits.
    const TraceLine tick = ParseTraceLine("\ttick\t0xFFFFFFFFFFFFFFFF 1  2 3 0x10000000000\r");
    ASSERT_EQ(tick.error, "");
    const auto& t = std::get<TickEvent>(tick.event);
    EXPECT_EQ(t.tsc, UINT64_MAX);
    EXPECT_EQ(t.pmc, (std::array<std::uint64_t, 4>{1, 2, 3, 0x10000000000}));

    // A # directly after the word starts a comment too.
    const TraceLine stop = ParseTraceLine("stop#");
    EXPECT_EQ(stop.error, "");
    EXPECT_TRUE(std::holds_alternative<StopEvent>(stop.event));
}

TEST(TraceLine, NamesWhatIsWrong) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"begin 1", "unknown word \"begin\"; a line is start, tick or stop"},
        {"Start 10 1 1 0 0", "unknown word \"Start\"; a line is start, tick or stop"},
        {"10 1 1 0 0", "unknown word \"10\"; a line is start, tick or stop"},
        {"start 10 1 1 0",
         "start needs 5 numbers (POSITION USER OS TSC_BEFORE TSC_AFTER), found 4"},
        {"start 10 1 1 0 0 0 0 0",
         "start needs 5 numbers (POSITION USER OS TSC_BEFORE TSC_AFTER), found 8"},
        {"tick 1 2 3 4", "tick needs 5 numbers (TSC PMC0 PMC1 PMC2 PMC3), found 4"},
        {"tick", "tick needs 5 numbers (TSC PMC0 PMC1 PMC2 PMC3), found 0"},
        {"stop 1", "stop takes no numbers, found 1"},
        {"start ten 1 1 0 0",
         "POSITION \"ten\" is not an unsigned decimal or 0x-hexadecimal number of at most 64 bits"},
        {"tick 1 2 3 4 18446744073709551616",
         "PMC3 \"18446744073709551616\" is not an unsigned decimal or 0x-hexadecimal number of "
         "at most 64 bits"},
        {"start 0 1 1 0 0", "POSITION must be 1 to 10, not 0"},
        {"start 11 1 1 0 0", "POSITION must be 1 to 10, not 11"},
        {"start 10 2 1 0 0", "USER must be 0 or 1, not 2"},
        {"start 10 1 0x10 0 0", "OS must be 0 or 1, not 16"},
    };
    // The word is case-sensitive, a number too large names its field, such as PMC3, and OS 0x10 is
    // reported as 16.
    for (const auto& c : cases) EXPECT_EQ(ParseTraceLine(c.line).error, c.error) << c.line;
}

}  // namespace
}  // namespace tarnwick::cli
