#pragma once
// Failures while the driver connection opens: one integer code per step, raised at the
// first step that fails and caught once, where the connection is made.

#include <cstdint>
#include <string_view>

namespace tarnwick::driver {

struct DriverException {
    std::int32_t code = 0;
};

inline constexpr std::int32_t kNotEnoughMemory = 0;
inline constexpr std::int32_t kCannotOpenServiceManager = 1;
inline constexpr std::int32_t kCannotCreateService = 2;
inline constexpr std::int32_t kCannotCreateDevice = 3;
inline constexpr std::int32_t kDriverFileNotFound = 4;

// The text shown for a code; an unknown code gets an empty text.
constexpr std::string_view DriverExceptionMessage(std::int32_t code) {
    switch (code) {
        case kNotEnoughMemory: return "Not enough memory";
        case kCannotOpenServiceManager: return "Can't open Service Control Manager";
        case kCannotCreateService: return "Can't create service";
        case kCannotCreateDevice: return "Can't create virtual device";
        case kDriverFileNotFound: return "MSR Driver file not found";
        default: return {};
    }
}

}  // namespace tarnwick::driver
