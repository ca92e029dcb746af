/*
 * Turns a double into general 15-digit text. NAN, INF, zero and the sign are handled directly;
 * every other value is rounded by RoundToSignificantDigits and laid out in fixed or E notation.
 * TextWriter writes into a caller's span but keeps counting past its end. That lets FormatNumberTo
 * report the full length, and FormatNumber can then retry with a string of exactly that size.
 */
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "engine/decimal_digits.h"
#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

// Appends to a fixed span, counting what would not fit so the caller learns the length.
class TextWriter {
public:
    explicit TextWriter(std::span<char> out) : out_(out) {}
    void Put(char c) {
        if (length_ < out_.size()) out_[length_] = c;
        ++length_;
    }
    void Put(std::string_view text) {
        for (const char c : text) Put(c);
    }
    void PutRepeated(char c, int times) {
        for (int i = 0; i < times; ++i) Put(c);
    }
    std::size_t Length() const { return length_; }

private:
    std::span<char> out_;
    std::size_t length_ = 0;
};

void WriteDecimal(TextWriter& text, const DecimalDigits& d, std::string_view separator) {
    const std::string_view digits = d.Digits();
    // Fixed notation for 10^-4 <= magnitude < 10^15; e.g. digits 125 with exponent 0 give 0.125,
    // and with exponent -2 give 0.00125.
    if (d.exponent >= -3 && d.exponent <= 15) {
        if (d.exponent <= 0) {
            text.Put('0');
            text.Put(separator);
            text.PutRepeated('0', -d.exponent);
            text.Put(digits);
        } else if (d.count <= d.exponent) {
            text.Put(digits);
            text.PutRepeated('0', d.exponent - d.count);
        } else {
            // Digits 125 with exponent 1 give 1.25.
            text.Put(digits.substr(0, static_cast<std::size_t>(d.exponent)));
            text.Put(separator);
            text.Put(digits.substr(static_cast<std::size_t>(d.exponent)));
        }
        return;
    }
    text.Put(digits[0]);
    if (d.count > 1) {
        text.Put(separator);
        text.Put(digits.substr(1));
    }
    text.Put('E');
    // The E power is one less because the digits stand as 0.d...; e.g. digits 125 with exponent 17
    // give 1.25E16.
    const int power = d.exponent - 1;
    if (power < 0) text.Put('-');
    char powerText[8];
    const auto [end, error] = std::to_chars(powerText, powerText + sizeof powerText,
                                            power < 0 ? -power : power);
    (void)error;
    text.Put(std::string_view(powerText, static_cast<std::size_t>(end - powerText)));
}

}  // namespace

std::size_t FormatNumberTo(std::span<char> out, double value, std::string_view decimalSeparator) {
    TextWriter text(out);
    if (std::isnan(value)) {
        text.Put("NAN");
    } else if (std::isinf(value)) {
        text.Put(value < 0 ? "-INF" : "INF");
    } else if (value == 0.0) {
        text.Put('0');  // also for -0.0
    } else {
        if (value < 0) text.Put('-');
        WriteDecimal(text, RoundToSignificantDigits(std::fabs(value)), decimalSeparator);
    }
    return text.Length();
}

std::string FormatNumber(double value, std::string_view decimalSeparator) {
    char buffer[kNumberTextCapacity];
    const std::size_t length = FormatNumberTo(buffer, value, decimalSeparator);
    // The length exceeds the buffer only with a long separator, and the first pass has already
    // given the exact size for the second.
    if (length <= sizeof buffer) return std::string(buffer, length);
    std::string text(length, '\0');  // only for separators of dozens of bytes
    FormatNumberTo(text, value, decimalSeparator);
    return text;
}

std::string FormatNumber(double value) { return FormatNumber(value, CurrentDecimalSeparator()); }

// Reads the C locale's decimal_point, which setlocale changes, not the C++ global locale.
std::string_view CurrentDecimalSeparator() { return std::localeconv()->decimal_point; }

}  // namespace tarnwick::engine
