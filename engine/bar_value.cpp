#include <cmath>

#include "engine/measurement.h"

namespace tarnwick::engine {

std::int32_t ToBarValue(float figure) {
    // 2^63 is exact as a float; from there on (and for infinities) no 64-bit integer
    // holds the value, so the bar gets 0, as it does for not-a-number.
    constexpr float kLimit = 9223372036854775808.0f;
    if (std::isnan(figure) || std::fabs(figure) >= kLimit) return 0;
    const auto truncated = static_cast<std::int64_t>(figure);  // toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));  // low 32 bits
}

}  // namespace tarnwick::engine
