#include "engine/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// Three ways to the same digits, fastest first. A tick formats eleven numbers, and the
// general conversion of the standard library takes about 100 ns each; counts and figures
// in the usual range take the exact integer paths instead.

namespace tarnwick::engine {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

DecimalDigits FromDigits(std::string_view digits, int exponent) {
    DecimalDigits decimal{};
    decimal.count = static_cast<int>(digits.size());
    std::memcpy(decimal.digits, digits.data(), digits.size());
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
    decimal.exponent = exponent;
    return decimal;
}

// Divides by 2^shift (0 < shift < 128), rounding to nearest, ties to even.
Uint128 ShiftRightRounded(Uint128 value, int shift) {
    const Uint128 kept = value >> shift;
    const Uint128 dropped = value & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
}

// An integer below 2^64.
DecimalDigits RoundInteger(std::uint64_t n) {
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, n).ptr;
    int length = static_cast<int>(end - text);
    if (length > kSignificantDigits) {
        std::uint64_t divisor = 1;
        for (int i = kSignificantDigits; i < length; ++i) divisor *= 10;
        std::uint64_t kept = n / divisor;
        const std::uint64_t dropped = n % divisor;
        if (dropped > divisor / 2 || (dropped == divisor / 2 && kept % 2 == 1)) ++kept;
        end = std::to_chars(text, text + sizeof text, kept).ptr;
        if (end - text > kSignificantDigits) ++length;  // 99..9 carried into 10..0
    }
    return FromDigits({text, std::min<std::size_t>(end - text, kSignificantDigits)}, length);
}

constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// 10^-13 .. 10^16, the nearest doubles: good enough for a first guess.
constexpr int kLowestPowerOfTen = -13;
constexpr std::array<double, 30> kPowersOfTen = {
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// mantissa x 2^binaryExponent x 10^(15 - exponent), rounded to an integer, when that is
// exact in 128 bits: 5^27 < 2^63, so mantissa x 5^p fits for p up to 27. 0 if it is not.
std::uint64_t ScaledToFifteenDigits(std::uint64_t mantissa, int binaryExponent, int exponent) {
    const int p = kSignificantDigits - exponent;
    if (p < 0 || p >= static_cast<int>(kPowersOfFive.size())) return 0;
    Uint128 scaled = Uint128{mantissa} * kPowersOfFive[static_cast<std::size_t>(p)];
    const int shift = binaryExponent + p;
    if (shift >= 0) {
        // The result is near 10^15, so with an exponent guess off by one at most this
        // never overflows; the guard keeps a wild guess from doing so.
        if (shift > 12) return 0;
        scaled <<= shift;
    } else {
        if (shift <= -127) return 0;
        scaled = ShiftRightRounded(scaled, -shift);
    }
    return scaled > kTenTo15 * 10 ? 0 : static_cast<std::uint64_t>(scaled);
}

// Values from about 1e-12 to 1e15, exactly: m x 2^q x 10^p is an integer division by a
// power of two once 10^p is split into 5^p x 2^p.
bool RoundInRange(double magnitude, DecimalDigits& result) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    if (biasedExponent == 0) return false;  // subnormal, far out of range
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int binaryExponent = biasedExponent - 1075;  // magnitude = mantissa x 2^binaryExponent

    // magnitude lies in [2^b, 2^(b+1)) with b = binaryExponent + 52, so its decimal
    // exponent is about b log10 2 + 1 (1233 / 4096 is log10 2 to five digits); one
    // comparison with a power of ten mostly makes it right, and the range check of the
    // result settles the rest.
    int exponent = ((binaryExponent + 52) * 1233 >> 12) + 1;
    if (exponent >= kLowestPowerOfTen && exponent < kLowestPowerOfTen + static_cast<int>(kPowersOfTen.size()) &&
        magnitude >= kPowersOfTen[static_cast<std::size_t>(exponent - kLowestPowerOfTen)]) {
        ++exponent;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::uint64_t n = ScaledToFifteenDigits(mantissa, binaryExponent, exponent);
        if (n == 0) return false;
        if (n < kTenTo14) {
            --exponent;
        } else if (n > kTenTo15) {
            ++exponent;
        } else if (n == kTenTo15) {  // rounded up to the next power of ten
            result = FromDigits("1", exponent + 1);
            return true;
        } else {
            char text[16];
            std::to_chars(text, text + sizeof text, n);
            result = FromDigits({text, kSignificantDigits}, exponent);
            return true;
        }
    }
    return false;
}

// Anything: the standard library's exact conversion, which ignores the locale.
DecimalDigits RoundAny(double magnitude) {
    char text[32];  // "d.dddddddddddddde-308" is 21 characters
    const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                   std::chars_format::scientific, kSignificantDigits - 1)
                         .ptr;
    char digits[kSignificantDigits];
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, kSignificantDigits - 1);
    const char* exponentText = text + kSignificantDigits + 2;  // past "d.", the digits, 'e'
    if (*exponentText == '+') ++exponentText;
    int scientificExponent = 0;
    std::from_chars(exponentText, end, scientificExponent);
    return FromDigits({digits, kSignificantDigits}, scientificExponent + 1);
}

}  // namespace

DecimalDigits RoundToSignificantDigits(double magnitude) {
    if (magnitude < 0x1p64 && std::trunc(magnitude) == magnitude) {
        return RoundInteger(static_cast<std::uint64_t>(magnitude));
    }
    DecimalDigits result;
    if (RoundInRange(magnitude, result)) return result;
    return RoundAny(magnitude);
}

}  // namespace tarnwick::engine
