/*
 * Checks ToBarValue against a table of floats and the signed 32-bit bar value each should give.
 * Fractions truncate toward zero, values past the int32 range keep their low 32 bits read as
 * signed, and magnitudes of 2^63 or more, infinities and NaNs give 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

TEST(ToBarValue, TruncatesTowardZeroAndKeepsTheLow32Bits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float figure;
        std::int32_t bar;
    } cases[] = {
        {57.5999984741211f, 57},
        {99.99f, 99},
        {72.5f, 72},
        {0.9f, 0},
        {-0.9f, 0},
        {-5.7f, -5},
        {2147483648.0f, -2147483647 - 1},  // 2^31: low 32 bits read as signed
        {6442450944.0f, -2147483647 - 1},  // 2^32 + 2^31
        {4294967296.0f, 0},                // 2^32
        {-4294967296.0f - 1024.0f, -1024},
        {9223371487098961920.0f, 0},       // largest float below 2^63
        {9223372036854775808.0f, 0},       // 2^63 and beyond
        {-9223372036854775808.0f, 0},
        {kInf, 0},
        {-kInf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Streaming the figure names the failing row, which the loop alone would not.
    for (const auto& c : cases) EXPECT_EQ(ToBarValue(c.figure), c.bar) << c.figure;
}

}  // namespace
}  // namespace tarnwick::engine
