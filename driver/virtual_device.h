#pragma once
// A kernel-driver service and its device, held open for the life of the object: the
// service manager, the service registered from a driver file, the opened device and the
// one request buffer that every device-control call sends and receives.

#include <cstdint>
#include <memory>

#include "driver/driver_exception.h"
#include "platform/platform.h"

namespace tarnwick::driver {

class VirtualDevice {
public:
    explicit VirtualDevice(platform::Platform& platform) : platform_(platform) {}
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;
    ~VirtualDevice() { Release(); }

    // Replaces the request buffer by one of `words` 32-bit words (contents undefined).
    // Raises DriverException 0 when the words cannot be obtained; the buffer is then null
    // and bufferWords keeps its earlier value.
    void AllocateBuffer(std::int32_t words);

    // Opens the service manager, registers driverFile (in the current directory) as a
    // demand-start kernel-driver service, starts it and opens devicePath exclusively.
    // Raises DriverException 1, 4, 2 or 3 at the first step that fails; whatever was
    // opened before stays recorded for Close.
    void Open(const char* driverFile, const char* devicePath, const char* serviceName,
              const char* displayName);

    // One synchronous device-control request with the whole buffer as input and output.
    platform::BOOL DeviceControl(platform::DWORD controlCode);

    platform::SC_HANDLE ScManager() const { return scManager; }
    platform::SC_HANDLE Service() const { return service; }
    platform::HANDLE Device() const { return device; }
    const std::uint32_t* Buffer() const { return buffer.get(); }
    std::int32_t BufferWords() const { return bufferWords; }

protected:
    // Closes the device, stops, deletes and closes the service, closes the service
    // manager: each only when held, and each handle is forgotten once released, so a
    // second call releases nothing.
    void Close();
    // Close, then free the buffer: what the destructor does, also available to a
    // constructor that gives up before the object is complete.
    void Release();

    platform::Platform& platform_;
    platform::SC_HANDLE scManager = 0;
    platform::SC_HANDLE service = 0;
    platform::HANDLE device = platform::INVALID_HANDLE_VALUE;
    std::unique_ptr<std::uint32_t[]> buffer;
    std::int32_t bufferWords = 0;
};

}  // namespace tarnwick::driver
