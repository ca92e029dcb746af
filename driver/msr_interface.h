#pragma once
// The program's one connection to the MSR driver: the driver file "msr.sys" from the
// current directory, registered as service "MSR" and opened as device "\\.\msr". Its
// only request writes one model-specific register.

#include <cstdint>

#include "driver/virtual_device.h"
#include "platform/platform.h"

namespace tarnwick::driver {

// The 12-byte request buffer of a register write: index, low half, high half.
struct MsrWriteRequest {
    std::uint32_t index;
    std::uint32_t valueLow;
    std::uint32_t valueHigh;
};
inline constexpr std::int32_t kMsrWriteRequestWords = 3;
static_assert(sizeof(MsrWriteRequest) == kMsrWriteRequestWords * sizeof(std::uint32_t));

// Device type 0x22 (unknown), function 0x801, buffered transfer, read access.
inline constexpr platform::DWORD IOCTL_MSR_WRITE = 0x226004;

inline constexpr const char* kDriverFile = "msr.sys";
inline constexpr const char* kDevicePath = "\\\\.\\msr";
inline constexpr const char* kServiceName = "MSR";
inline constexpr const char* kServiceDisplayName = "MSR Interface";

class MSRInterface : public VirtualDevice {
public:
    // Returns only with the connection open. On any failure it shows the failure's
    // message (caption "Error"), releases what it had opened and the buffer, and ends
    // the process through platform.ExitProcess(0).
    MSRInterface(platform::Platform& platform, platform::MessageBoxes& messageBoxes);

    // Writes `value` to register `index`. Nonzero when the driver reports success.
    platform::BOOL WriteMsr(std::uint32_t index, std::uint64_t value);
};

}  // namespace tarnwick::driver
