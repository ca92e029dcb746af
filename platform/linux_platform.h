#pragma once
// The platform on Linux: a service database in a shared folder, driver images loaded as
// shared objects, the devices they provide, and the processor's own instructions (or the
// loaded driver's, when the driver is itself the processor).
//
// One thread uses an object at a time, as the program does; nothing here is locked. Each
// object has its own handles and its own loaded drivers; the service database is shared
// with every other process of the user. Destroying the object closes what is still open
// and unloads what it still has loaded; service records it did not delete stay behind.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver_module.h"
#include "platform/platform.h"
#include "platform/service_database.h"

namespace tarnwick::platform {

// ControlService's status after a stop.
inline constexpr DWORD SERVICE_STOPPED = 1;

class LinuxPlatform final : public Platform {
public:
    // The service database is found when OpenSCManagerA runs: TARNWICK_SERVICE_DB, else
    // $XDG_RUNTIME_DIR/tarnwick-services, else /tmp/tarnwick-services-<uid>.
    LinuxPlatform();
    // Uses the given folder as the service database.
    explicit LinuxPlatform(std::filesystem::path serviceDatabase);
    ~LinuxPlatform() override;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    CpuidRegisters CPUID(std::uint32_t leaf) override;
    RegisterPair RDTSC() override;
    RegisterPair RDPMC(std::uint32_t counter) override;

    SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName,
                             DWORD desiredAccess) override;
    SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName,
                             DWORD desiredAccess, DWORD serviceType, DWORD startType,
                             DWORD errorControl, const char* binaryPathName,
                             const char* loadOrderGroup, DWORD* tagId, const char* dependencies,
                             const char* serviceStartName, const char* password) override;
    BOOL StartServiceA(SC_HANDLE service, DWORD argumentCount, const char** arguments) override;
    BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) override;
    BOOL DeleteService(SC_HANDLE service) override;
    BOOL CloseServiceHandle(SC_HANDLE handle) override;

    HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                       void* securityAttributes, DWORD creationDisposition,
                       DWORD flagsAndAttributes, HANDLE templateFile) override;
    BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inBufferSize,
                         void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned,
                         void* overlapped) override;
    BOOL CloseHandle(HANDLE handle) override;

    DWORD GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer,
                           char** filePart) override;
    bool FileExists(std::string_view fileName) override;
    [[noreturn]] void ExitProcess(unsigned exitCode) override;

    // Why the last call that failed did so, for messages and tests.
    const std::string& LastError() const { return lastError_; }

private:
    struct Manager {
        ServiceDatabase database;
    };
    struct Service {
        ServiceDatabase database;
        std::string name;
        DWORD access = 0;
    };
    struct DeviceUse {
        unsigned openCount = 0;
        bool exclusive = false;
    };
    struct RunningDriver {
        DriverModule module;
        void* state = nullptr;
        ServiceDatabase database;
        std::string serviceName;
        std::vector<DeviceUse> devices;  // one per entry of the image's device list
        bool deletePending = false;
        unsigned OpenDevices() const;
    };
    struct OpenDevice {
        RunningDriver* driver = nullptr;
        std::uint32_t index = 0;
        bool exclusive = false;
    };

    bool Fail(std::string reason);
    Service* FindService(SC_HANDLE handle);
    std::map<std::string, std::unique_ptr<RunningDriver>>::iterator FindRunning(const Service& service);
    void Unload(RunningDriver& driver);
    void CloseDevice(const OpenDevice& open);

    std::optional<std::filesystem::path> databaseOverride_;
    std::uintptr_t nextHandle_ = 0x100;
    std::map<SC_HANDLE, Manager> managers_;
    std::map<SC_HANDLE, Service> services_;
    std::map<HANDLE, OpenDevice> devices_;
    std::map<std::string, std::unique_ptr<RunningDriver>> running_;  // by record path
    std::string lastError_;

    // The processor hooks of the driver that is itself the processor. Plain pointers so a
    // read is one test and one call: no lock, no system call, no allocation.
    std::uint64_t (*rdpmcHook_)(void*, std::uint32_t) = nullptr;
    void* rdpmcDriver_ = nullptr;
    int (*cpuidHook_)(void*, std::uint32_t, std::uint32_t*) = nullptr;
    void* cpuidDriver_ = nullptr;
};

}  // namespace tarnwick::platform
