#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

struct FormatCase {
    double value;
    const char* text;
};

TEST(FormatNumber, GeneralFormatWithFifteenSignificantDigits) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        {99.99f, "99.9899978637695"},
        {1.0, "1"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {123456789.0f, "123456792"},
        // Special values; zero has no sign, nor has not-a-number.
        {kNan, "NAN"},
        {-kNan, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {0.0, "0"},
        {-0.0, "0"},
        // Fixed notation from 0.000d.. to 15 integer digits, padded and split as needed.
        {0.5, "0.5"},
        {0.000123, "0.000123"},
        {1200.0, "1200"},
        {12.5, "12.5"},
        {-5.7f, "-5.69999980926514"},
        {100000000000000.0, "100000000000000"},
        {123456789012345.6, "123456789012346"},
        // Scientific beyond, with no "+" and no leading zeros in the exponent.
        {0.0000123, "1.23E-5"},
        {-1.5e-10, "-1.5E-10"},
        {1.5e300, "1.5E300"},
        {2.5e16, "2.5E16"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        // Rounding: ties of the exact binary value go to even, carries move the exponent.
        {1234567890123445.0, "1.23456789012344E15"},
        {1234567890123455.0, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},
        {123456789012345.5, "123456789012346"},
        {123456789012344.5, "123456789012344"},
        {9999999999999995.0, "1E16"},
        {18446744073709549568.0, "1.84467440737095E19"},  // the largest double below 2^64
        {0x1p64, "1.84467440737096E19"},
        {std::nextafter(0.001, 0.0), "0.001"},
        {std::nextafter(0.0001, 0.0), "0.0001"},  // rounds up into fixed notation
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatNumber(c.value, "."), c.text) << c.text;
}

TEST(FormatNumber, PutsTheGivenSeparatorWhereverAFractionIs) {
    const struct {
        double value;
        const char* separator;
        const char* text;
    } cases[] = {
        {2.5, ",", "2,5"},
        {0.0001, ",", "0,0001"},
        {-1.5e-10, ",", "-1,5E-10"},
        {1200.0, ",", "1200"},
        {2.5, "\u066B", "2\u066B5"},  // a two-byte separator
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.separator), c.text);
}

TEST(FormatNumber, SeparatorLongerThanTheStackBufferStillFormatsWhole) {
    const std::string separator(100, '|');
    EXPECT_EQ(FormatNumber(-1.25e-10, separator), "-1" + separator + "25E-10");
    char small[4];
    const std::size_t length = FormatNumberTo(small, 12.5, separator);
    EXPECT_EQ(length, 103u);  // the length it needs, though nothing past 4 bytes was written
}

}  // namespace
}  // namespace tarnwick::engine
