#include "driver/virtual_device.h"

#include <new>

namespace tarnwick::driver {

using namespace platform;

void VirtualDevice::AllocateBuffer(std::int32_t words) {
    buffer.reset();
    if (words < 0) throw DriverException{kNotEnoughMemory};
    buffer.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(words)]);
    if (!buffer) throw DriverException{kNotEnoughMemory};
    bufferWords = words;
}

void VirtualDevice::Open(const char* driverFile, const char* devicePath,
                         const char* serviceName, const char* displayName) {
    scManager = platform_.OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (scManager == 0) throw DriverException{kCannotOpenServiceManager};

    // Checked after the service manager on purpose: a user who may not open it hears
    // about that first, even when the file is missing too.
    if (!platform_.FileExists(driverFile)) throw DriverException{kDriverFileNotFound};

    // A path that does not fit (or could not be formed) is never registered: the
    // service would name a file other than the one found above.
    char fullPath[MAX_PATH];
    const DWORD length = platform_.GetFullPathNameA(driverFile, MAX_PATH, fullPath, nullptr);
    if (length == 0 || length >= MAX_PATH) throw DriverException{kCannotCreateService};

    service = platform_.CreateServiceA(scManager, serviceName, displayName,
                                       DELETE | SERVICE_STOP | SERVICE_START,
                                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                                       SERVICE_ERROR_IGNORE, fullPath, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    if (service == 0) throw DriverException{kCannotCreateService};

    // Not checked: a driver that did not start provides no device, which the next step
    // reports.
    platform_.StartServiceA(service, 0, nullptr);

    device = platform_.CreateFileA(devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, 0);
    if (device == INVALID_HANDLE_VALUE) throw DriverException{kCannotCreateDevice};
}

BOOL VirtualDevice::DeviceControl(DWORD controlCode) {
    const DWORD bytes = static_cast<DWORD>(bufferWords) * sizeof(std::uint32_t);
    DWORD bytesReturned = 0;
    return platform_.DeviceIoControl(device, controlCode, buffer.get(), bytes, buffer.get(),
                                     bytes, &bytesReturned, nullptr);
}

void VirtualDevice::Close() {
    // The device goes first, so the driver is idle when it is asked to stop; the
    // service is deleted while its handle is still held.
    if (device != INVALID_HANDLE_VALUE) {
        platform_.CloseHandle(device);
        device = INVALID_HANDLE_VALUE;
    }
    if (service != 0) {
        SERVICE_STATUS status;
        platform_.ControlService(service, SERVICE_CONTROL_STOP, &status);
        platform_.DeleteService(service);
        platform_.CloseServiceHandle(service);
        service = 0;
    }
    if (scManager != 0) {
        platform_.CloseServiceHandle(scManager);
        scManager = 0;
    }
}

void VirtualDevice::Release() {
    Close();
    buffer.reset();
    bufferWords = 0;
}

}  // namespace tarnwick::driver
