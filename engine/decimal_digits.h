#pragma once
// The digits of FormatNumber: a positive double rounded to 15 significant decimal digits,
// exactly (from its binary value), ties to even.

#include <string_view>

namespace tarnwick::engine {

inline constexpr int kSignificantDigits = 15;

// magnitude = 0.d1 d2 ... d(count) x 10^exponent, trailing zeros dropped (count >= 1).
struct DecimalDigits {
    char digits[kSignificantDigits];
    int count;
    int exponent;

    std::string_view Digits() const { return {digits, static_cast<std::size_t>(count)}; }
};

// magnitude is finite and greater than zero.
DecimalDigits RoundToSignificantDigits(double magnitude);

}  // namespace tarnwick::engine
