#include "driver/msr_interface.h"

namespace tarnwick::driver {

MSRInterface::MSRInterface(platform::Platform& platform,
                           platform::MessageBoxes& messageBoxes)
    : VirtualDevice(platform) {
    try {
        AllocateBuffer(kMsrWriteRequestWords);
        Open(kDriverFile, kDevicePath, kServiceName, kServiceDisplayName);
    } catch (const DriverException& failure) {
        messageBoxes.MessageBox(DriverExceptionMessage(failure.code), "Error",
                                platform::MB_ICONERROR);
        // Released here, not left to the destructor: the process ends next, and an
        // ExitProcess that returns by unwinding finds nothing left to release.
        Release();
        platform.ExitProcess(0);
    }
}

platform::BOOL MSRInterface::WriteMsr(std::uint32_t index, std::uint64_t value) {
    buffer[0] = index;
    buffer[1] = static_cast<std::uint32_t>(value);
    buffer[2] = static_cast<std::uint32_t>(value >> 32);
    return DeviceControl(IOCTL_MSR_WRITE);
}

}  // namespace tarnwick::driver
