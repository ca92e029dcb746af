/*
 * Checks two functions against tables of cases. GraphScale rounds the largest kept value up to a
 * multiple of the gradient, and BarRows turns a value against that scale into the height of a
 * column in rows.
 */
#include "ui/toolkit/graph_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tarnwick::ui {
namespace {

struct ScaleCase {
    std::int64_t largest;
    int gradient;
    std::int64_t scale;
};

TEST(GraphScale, IsTheSmallestMultipleOfGradientAtLeastTheLargestValue) {
    // Values at or below 0 give 0, and 101 with gradient 100 rounds up to 200. The int32 maximum
    // 2147483647 rounds up to 2147483700, which needs the 64-bit result.
    const ScaleCase cases[] = {
        {0, 100, 0},     {-50, 100, 0},  {1, 100, 100},  {99, 100, 100}, {100, 100, 100},
        {101, 100, 200}, {30, 7, 35},    {35, 7, 35},    {5, 0, 5},  // gradient below 1 acts as 1
        {std::numeric_limits<std::int32_t>::max(), 100, 2147483700},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(GraphScale(c.largest, c.gradient), c.scale)
            << "largest " << c.largest << ", gradient " << c.gradient;
    }
}

struct BarCase {
    std::int32_t value;
    std::int64_t scale;
    int height;
    int rows;
};

TEST(BarRows, CoverTPlusOneRowsWithTTheTruncatedShareOfTheHeight) {
    // t is value × height / scale, truncated. For example, 30 of 100 at height 200 gives t = 60
    // and 61 rows, while 5 of 1000 gives t = 1 and 2 rows. Rows never exceed the height, and a
    // scale of 0 draws nothing.
    const BarCase cases[] = {
        {50, 100, 200, 101},  // t = 100
        {30, 100, 200, 61},
        {99, 100, 200, 199},
        {100, 100, 200, 200},  // t = 200: clipped at the top edge
        {150, 100, 200, 200},
        {1, 100, 200, 3},     // t = 2
        {1, 1000, 200, 0},    // t = 0 draws nothing
        {4, 1000, 200, 0},
        {5, 1000, 200, 2},    // t = 1
        {0, 100, 200, 0},
        {-5, 100, 200, 0},
        {50, 0, 200, 0},      // no scale yet
        {std::numeric_limits<std::int32_t>::max(), 100, 200, 200},
    };
    for (const BarCase& c : cases) {
        EXPECT_EQ(BarRows(c.value, c.scale, c.height), c.rows)
            << "value " << c.value << ", scale " << c.scale << ", height " << c.height;
    }
}

}  // namespace
}  // namespace tarnwick::ui
