// The 15-digit rounding against the C library's exact "%.14e" conversion, over values
// that reach every path: integers, the usual range of figures, and everything else.

#include "engine/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace tarnwick::engine {
namespace {

// "%.14e" as digits without trailing zeros and the exponent of 0.d1d2...
std::string Expected(double magnitude) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", magnitude);
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 14);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits + " e" + std::to_string(std::atoi(text + 17) + 1);
}

std::string Actual(double magnitude) {
    const DecimalDigits d = RoundToSignificantDigits(magnitude);
    return std::string(d.Digits()) + " e" + std::to_string(d.exponent);
}

std::vector<double> Samples() {
    std::vector<double> values;
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        // Any finite positive double.
        const double any = std::bit_cast<double>(random() & 0x7FFF'FFFF'FFFF'FFFF);
        if (std::isfinite(any) && any > 0) values.push_back(any);
        // Figures: floats widened, and doubles, from 1e-14 to 1e17.
        const double scale = std::pow(10.0, static_cast<int>(random() % 32) - 14);
        const double unit = std::ldexp(static_cast<double>(random() >> 11), -53);
        values.push_back(static_cast<float>(unit * scale));
        values.push_back(unit * scale);
        // Counts.
        values.push_back(static_cast<double>(random() >> (random() % 64)));
    }
    // Both sides of every power of ten in reach, and ties of the 16th digit.
    for (int k = -15; k <= 20; ++k) {
        const double power = std::pow(10.0, k);
        for (const double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300)}) {
            values.push_back(v);
        }
    }
    for (const double tie : {123456789012345.5, 123456789012344.5, 0.1234567890123455,
                             999999999999999.5, 1234567890123445.0, 1234567890123455.0}) {
        values.push_back(tie);
    }
    return values;
}

TEST(DecimalDigits, AgreesWithTheExactConversionOfTheCLibrary) {
    int mismatches = 0;
    for (const double value : Samples()) {
        if (value == 0) continue;
        const std::string expected = Expected(value);
        const std::string actual = Actual(value);
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << actual << ", expected " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tarnwick::engine
