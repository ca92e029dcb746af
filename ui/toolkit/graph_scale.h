#pragma once
// The arithmetic of the scrolling bar graph, kept apart from any drawing so that it can be
// checked value by value.

#include <algorithm>
#include <cstdint>

namespace tarnwick::ui {

// The vertical scale for the largest kept point: the smallest multiple of `gradient` that is
// at least that value. Negative values never raise it, so with no positive point it is 0.
// 64 bits, because rounding a value near INT32_MAX up to a multiple overflows 32.
constexpr std::int64_t GraphScale(std::int64_t largestKeptValue, int gradient) {
    const std::int64_t step = std::max(gradient, 1);
    const std::int64_t largest = std::max<std::int64_t>(largestKeptValue, 0);
    return (largest + step - 1) / step * step;
}

// How many rows at the bottom of a graph `height` pixels high the bar of `value` covers:
// t + 1 with t the integer part of value / scale * height, clipped at the top edge; 0 when
// nothing is drawn (value 0 or less, or t == 0).
constexpr int BarRows(std::int32_t value, std::int64_t scale, int height) {
    if (value <= 0 || scale <= 0 || height <= 0) return 0;
    const double exact = static_cast<double>(value) / static_cast<double>(scale) * height;
    if (exact < 1.0) return 0;
    // Past the top edge the bar is clipped anyway; comparing in double keeps the cast in range.
    if (exact >= static_cast<double>(height)) return height;
    return std::min(static_cast<int>(exact) + 1, height);
}

}  // namespace tarnwick::ui
