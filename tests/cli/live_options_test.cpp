// The live view's command line: settings, and a clear complaint about anything else.

#include "cli/live_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarnwick::cli {
namespace {

// Lets each test pass a braced list of string literals straight in as the argument vector.
LiveOptionsResult Parse(std::vector<std::string_view> arguments) {
    return ParseLiveOptions(arguments);
}

TEST(LiveOptions, DefaultsMeasureEverythingEverySevenHundredSeventyMilliseconds) {
    // With no arguments the parser gives position 10, which the live view turns into 770 ms ticks.
    // Both modes are on, table output rather than tsv is used, and there is no tick limit.
    const LiveOptionsResult result = Parse({});
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.options.position, 10);
    EXPECT_TRUE(result.options.userMode);
    EXPECT_TRUE(result.options.osMode);
    EXPECT_FALSE(result.options.tsv);
    EXPECT_FALSE(result.options.ticks.has_value());
}

TEST(LiveOptions, ReadsEverySetting) {
    // Flags may come in any order, and each value follows its flag as a separate argument.
    const LiveOptionsResult result =
        Parse({"--no-os", "--position", "1", "--tsv", "--ticks", "5", "--no-user"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.position, 1);
    EXPECT_FALSE(result.options.userMode);
    EXPECT_FALSE(result.options.osMode);
    EXPECT_TRUE(result.options.tsv);
    EXPECT_EQ(result.options.ticks, 5);
}

TEST(LiveOptions, RejectsWhatItCannotUseAndSaysWhat) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // A missing value is reported as an empty quote. A leading space, trailing letters, a sign or
    // too many digits are all rejected. A flag standing where a value belongs is taken as that
    // value, not as the next option. The name=value form is not recognised at all.
    const Case cases[] = {
        {{"--position"}, "--position needs a whole number from 1 to 10, not \"\""},
        {{"--position", "0"}, "--position needs a whole number from 1 to 10, not \"0\""},
        {{"--position", "11"}, "--position needs a whole number from 1 to 10, not \"11\""},
        {{"--position", "5x"}, "--position needs a whole number from 1 to 10, not \"5x\""},
        {{"--position", " 5"}, "--position needs a whole number from 1 to 10, not \" 5\""},
        {{"--ticks", "0"}, "--ticks needs a whole number of at least 1, not \"0\""},
        {{"--ticks", "-2"}, "--ticks needs a whole number of at least 1, not \"-2\""},
        {{"--ticks", "99999999999999999999"},
         "--ticks needs a whole number of at least 1, not \"99999999999999999999\""},
        {{"--ticks", "--tsv"}, "--ticks needs a whole number of at least 1, not \"--tsv\""},
        {{"--position=3"}, "unknown argument \"--position=3\""},
        {{"--tsv", "extra"}, "unknown argument \"extra\""},
    };
    // Each failure must give the exact text, with the offending argument quoted as written.
    for (const Case& c : cases) EXPECT_EQ(Parse(c.arguments).error, c.error);
}

}  // namespace
}  // namespace tarnwick::cli
