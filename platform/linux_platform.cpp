/*
 * Emulates the Windows service and device calls on Linux: service records live in a
 * ServiceDatabase, a started kernel-driver service becomes a loaded DriverModule plus the state
 * its load function returned, and device handles route CreateFileA, DeviceIoControl and
 * CloseHandle to that image's device functions. Managers, services and devices all take numbers
 * from the one counter nextHandle_, so a number names at most one thing. Running drivers are keyed
 * by their record path, which is how the service calls find them. CPUID and RDPMC go to a driver's
 * hooks while they are installed and to the processor otherwise.
 */
#include "platform/linux_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>

#include "platform/x86_instructions.h"

namespace tarnwick::platform {
namespace {

// The prefix is four characters; CreateFileA strips it, so \\.\msr names the device msr.
constexpr std::string_view kDevicePrefix = "\\\\.\\";  // \\.\ before a device name

// Folds only ASCII capitals, with no locale, so MSR equals msr; strings of different length never
// match.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The low 32 bits go to the first member and the high 32 to the second: 0x0000000500000007 gives
// {7, 5}.
RegisterPair Split(std::uint64_t edxEax) {
    return {static_cast<std::uint32_t>(edxEax), static_cast<std::uint32_t>(edxEax >> 32)};
}

}  // namespace

// ControlService refuses to stop a driver while this total is nonzero, and CloseDevice drops the
// rdpmc hook when it reaches zero.
unsigned LinuxPlatform::RunningDriver::OpenDevices() const {
    unsigned total = 0;
    for (const DeviceUse& use : devices) total += use.openCount;
    return total;
}

LinuxPlatform::LinuxPlatform() = default;

LinuxPlatform::LinuxPlatform(std::filesystem::path serviceDatabase)
    : databaseOverride_(std::move(serviceDatabase)) {}

LinuxPlatform::~LinuxPlatform() {
    // Devices are closed before any driver unloads, so each close function still runs against live
    // driver state.
    for (const auto& [handle, open] : devices_) CloseDevice(open);
    devices_.clear();
    for (auto& [path, driver] : running_) Unload(*driver);
    running_.clear();
}

// Returns false so BOOL methods can end with return Fail(...); the handle-returning methods call
// it and return their own failure value.
bool LinuxPlatform::Fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

// --- processor --------------------------------------------------------------------------

CpuidRegisters LinuxPlatform::CPUID(std::uint32_t leaf) {
    // A hook that returns 0 for a leaf falls through to the real instruction, so a driver answers
    // only the leaves it chooses.
    if (cpuidHook_ != nullptr) {
        std::uint32_t regs[4] = {};
        if (cpuidHook_(cpuidDriver_, leaf, regs) != 0) return {regs[0], regs[1], regs[2], regs[3]};
    }
    const x86::Cpuid r = x86::ExecuteCpuid(leaf);
    return {r.eax, r.ebx, r.ecx, r.edx};
}

RegisterPair LinuxPlatform::RDTSC() { return Split(x86::ExecuteRdtsc()); }

RegisterPair LinuxPlatform::RDPMC(std::uint32_t counter) {
    // The hook is set only while its driver has a device open, so at other times RDPMC runs on the
    // processor.
    if (rdpmcHook_ != nullptr) return Split(rdpmcHook_(rdpmcDriver_, counter));
    return Split(x86::ExecuteRdpmc(counter));
}

// --- service manager --------------------------------------------------------------------

SC_HANDLE LinuxPlatform::OpenSCManagerA(const char* machineName, const char* databaseName,
                                        DWORD desiredAccess) {
    // A null or empty machine or database name both mean the local default; any other name is
    // refused.
    if ((machineName != nullptr && *machineName != '\0') || (databaseName != nullptr && *databaseName != '\0')) {
        Fail("only the local machine's default service database can be opened");
        return 0;
    }
    // Every handle may create services, so opening always needs a database we can write.
    (void)desiredAccess;
    // The folder given to the constructor, when there is one, replaces the default lookup.
    const ServiceDatabaseLocation location =
        databaseOverride_ ? ServiceDatabaseLocation{*databaseOverride_, false} : DefaultServiceDatabaseLocation();
    std::string reason;
    auto database = ServiceDatabase::OpenForWriting(location, reason);
    if (!database) {
        Fail(std::move(reason));
        return 0;
    }
    const SC_HANDLE handle = nextHandle_++;
    // Each manager holds its own opened database object.
    managers_.emplace(handle, Manager{std::move(*database)});
    return handle;
}

SC_HANDLE LinuxPlatform::CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName,
                                        DWORD desiredAccess, DWORD serviceType, DWORD startType,
                                        DWORD errorControl, const char* binaryPathName,
                                        const char* loadOrderGroup, DWORD* tagId, const char* dependencies,
                                        const char* serviceStartName, const char* password) {
    const auto found = managers_.find(manager);
    if (found == managers_.end()) {
        Fail("CreateServiceA: not a service-manager handle");
        return 0;
    }
    if (serviceName == nullptr || binaryPathName == nullptr) {
        Fail("CreateServiceA: a service needs a name and an image path");
        return 0;
    }
    // Load-order groups, dependencies and accounts mean nothing here.
    (void)loadOrderGroup;
    (void)dependencies;
    (void)serviceStartName;
    (void)password;
    // A null display name falls back to the service name.
    const ServiceRecord record{serviceName, displayName != nullptr ? displayName : serviceName,
                               serviceType,  startType,
                               errorControl, binaryPathName};
    std::string reason;
    if (!found->second.database.Create(record, reason)) {
        Fail(std::move(reason));
        return 0;
    }
    // No load-order tags exist here, so a requested tag is always 0.
    if (tagId != nullptr) *tagId = 0;
    const SC_HANDLE handle = nextHandle_++;
    // The service handle keeps its own copy of the database object and the requested access, which
    // StartServiceA, ControlService and DeleteService check.
    services_.emplace(handle, Service{found->second.database, serviceName, desiredAccess});
    return handle;
}

LinuxPlatform::Service* LinuxPlatform::FindService(SC_HANDLE handle) {
    const auto found = services_.find(handle);
    if (found == services_.end()) {
        Fail("not a service handle");
        return nullptr;
    }
    return &found->second;
}

std::map<std::string, std::unique_ptr<LinuxPlatform::RunningDriver>>::iterator LinuxPlatform::FindRunning(
    const Service& service) {
    // Keying by record path rather than handle makes two handles for the same service find the
    // same running driver.
    return running_.find(service.database.RecordPath(service.name).string());
}

BOOL LinuxPlatform::StartServiceA(SC_HANDLE handle, DWORD argumentCount, const char** arguments) {
    (void)argumentCount;  // a kernel driver takes no start arguments
    (void)arguments;
    Service* service = FindService(handle);
    if (service == nullptr) return false;
    if ((service->access & SERVICE_START) == 0) return Fail("service " + service->name + ": no start access");
    // A second start of a running service is refused even through another handle.
    if (FindRunning(*service) != running_.end()) return Fail("service " + service->name + " is already running");

    std::string reason;
    const auto record = service->database.Read(service->name, reason);
    if (!record) return Fail(std::move(reason));
    if (record->serviceType != SERVICE_KERNEL_DRIVER)
        return Fail("service " + service->name + ": only kernel-driver services can be started");

    // A failed image load leaves nothing loaded and nothing recorded in running_.
    auto module = DriverModule::Load(record->imagePath, reason);
    if (!module) return Fail(std::move(reason));
    const TarnwickDriverImage& image = module->image();
    // Two running drivers must not answer to the same device name.
    for (std::uint32_t i = 0; i < image.deviceCount; ++i)
        for (const auto& [path, other] : running_)
            for (std::uint32_t j = 0; j < other->module.image().deviceCount; ++j)
                if (EqualIgnoringCase(image.devices[i].name, other->module.image().devices[j].name))
                    return Fail("service " + service->name + ": device \"" + image.devices[i].name +
                                "\" is already provided by service " + other->serviceName);

    // Zeroed so a driver that gives no reason leaves an empty string and the message ends after
    // refused to load.
    char refusal[256] = {};
    // load runs only after the device-name check, so a start refused for a clashing name never
    // calls into the driver and the module's destructor closes the image again.
    void* state = image.load(refusal, sizeof refusal);
    if (state == nullptr) {
        // The forced terminator covers a driver that filled the buffer without one.
        refusal[sizeof refusal - 1] = '\0';
        return Fail("driver " + record->imagePath + " refused to load" +
                    (refusal[0] != '\0' ? std::string(": ") + refusal : std::string()));
    }
    // RunningDriver now owns the dlopen handle; state is passed back to every device function and
    // to unload.
    auto driver = std::make_unique<RunningDriver>(RunningDriver{std::move(*module), state, service->database,
                                                                service->name, {}, false});
    driver->devices.resize(driver->module.image().deviceCount);
    // Only the first running driver with a cpuid hook answers CPUID; a driver started while that
    // hook is set never gets its own installed, even after the other unloads.
    if (driver->module.image().cpuid != nullptr && cpuidHook_ == nullptr) {
        cpuidHook_ = driver->module.image().cpuid;
        cpuidDriver_ = state;
    }
    running_.emplace(service->database.RecordPath(service->name).string(), std::move(driver));
    return true;
}

void LinuxPlatform::Unload(RunningDriver& driver) {
    // Hooks are cleared before unload, matched by state pointer, so no CPUID or RDPMC call reaches
    // freed driver state.
    if (cpuidDriver_ == driver.state) {
        cpuidHook_ = nullptr;
        cpuidDriver_ = nullptr;
    }
    if (rdpmcDriver_ == driver.state) {
        rdpmcHook_ = nullptr;
        rdpmcDriver_ = nullptr;
    }
    // The dlopen handle stays open until the RunningDriver itself is destroyed, after unload has
    // returned.
    driver.module.image().unload(driver.state);
    driver.state = nullptr;
    // A delete asked for while the driver ran takes effect here; a failed Remove is ignored.
    if (driver.deletePending) {
        std::string reason;
        driver.database.Remove(driver.serviceName, reason);  // someone may have removed it already
    }
}

BOOL LinuxPlatform::ControlService(SC_HANDLE handle, DWORD control, SERVICE_STATUS* status) {
    Service* service = FindService(handle);
    if (service == nullptr) return false;
    // Any control other than stop fails before the access check.
    if (control != SERVICE_CONTROL_STOP) return Fail("service " + service->name + ": only the stop control is known");
    if ((service->access & SERVICE_STOP) == 0) return Fail("service " + service->name + ": no stop access");
    const auto running = FindRunning(*service);
    if (running == running_.end()) return Fail("service " + service->name + " is not running");
    // Unloading under an open handle would leave the handle pointing into freed code.
    if (running->second->OpenDevices() != 0)
        return Fail("service " + service->name + ": a device of the driver is still open");
    Unload(*running->second);
    running_.erase(running);
    // A null status is allowed; the driver is already unloaded either way.
    if (status != nullptr) *status = SERVICE_STATUS{SERVICE_KERNEL_DRIVER, SERVICE_STOPPED};
    return true;
}

BOOL LinuxPlatform::DeleteService(SC_HANDLE handle) {
    Service* service = FindService(handle);
    if (service == nullptr) return false;
    if ((service->access & DELETE) == 0) return Fail("service " + service->name + ": no delete access");
    // While the driver runs, deletion is only marked and reported as success; Unload removes the
    // record at stop or when this object is destroyed.
    if (const auto running = FindRunning(*service); running != running_.end()) {
        running->second->deletePending = true;  // the record goes when the driver stops
        return true;
    }
    std::string reason;
    if (!service->database.Remove(service->name, reason)) return Fail(std::move(reason));
    return true;
}

BOOL LinuxPlatform::CloseServiceHandle(SC_HANDLE handle) {
    // Since all handles share one counter, at most one map holds a given number; device handles
    // are not closed here.
    if (managers_.erase(handle) == 1 || services_.erase(handle) == 1) return true;
    return Fail("CloseServiceHandle: not a service or service-manager handle");
}

// --- devices ----------------------------------------------------------------------------

HANDLE LinuxPlatform::CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                                  void* securityAttributes, DWORD creationDisposition,
                                  DWORD flagsAndAttributes, HANDLE templateFile) {
    (void)desiredAccess;  // a device handle may always send control requests
    (void)securityAttributes;
    (void)flagsAndAttributes;
    (void)templateFile;
    // A null name is treated as empty and fails the prefix check.
    const std::string_view path = fileName != nullptr ? fileName : "";
    if (!path.starts_with(kDevicePrefix)) {
        Fail("CreateFileA: only devices (\\\\.\\name) can be opened, not \"" + std::string(path) + "\"");
        return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition != OPEN_EXISTING) {
        Fail("CreateFileA: a device can only be opened as existing");
        return INVALID_HANDLE_VALUE;
    }
    const std::string_view name = path.substr(kDevicePrefix.size());
    // Names are unique across running drivers, so the first case-insensitive match is the only
    // one.
    for (auto& [recordPath, driver] : running_) {
        const TarnwickDriverImage& image = driver->module.image();
        for (std::uint32_t i = 0; i < image.deviceCount; ++i) {
            if (!EqualIgnoringCase(name, image.devices[i].name)) continue;
            DeviceUse& use = driver->devices[i];
            // shareMode 0 asks for exclusive use: refused while any handle is open, and once
            // granted it blocks every later open until the count returns to zero; two shared opens
            // followed by an exclusive one fails.
            const bool exclusive = shareMode == 0;
            if (use.exclusive || (exclusive && use.openCount != 0)) {
                Fail("device " + std::string(name) + " is open and not shared");
                return INVALID_HANDLE_VALUE;
            }
            // The driver may still refuse; the count and hooks are then unchanged.
            if (image.devices[i].open(driver->state) == 0) {
                Fail("device " + std::string(name) + ": the driver refused to open it");
                return INVALID_HANDLE_VALUE;
            }
            ++use.openCount;
            // Plain assignment matches the check above: an exclusive open gets here only at count
            // zero, and a shared one only when exclusive is already false.
            use.exclusive = exclusive;
            // The first device open of an image with an rdpmc hook claims RDPMC when no driver
            // holds it; it stays with that driver until the driver's last device closes.
            if (image.rdpmc != nullptr && rdpmcHook_ == nullptr) {
                rdpmcHook_ = image.rdpmc;
                rdpmcDriver_ = driver->state;
            }
            const auto handle = static_cast<HANDLE>(nextHandle_++);
            // The raw driver pointer stays valid because ControlService refuses to stop a driver
            // with open devices and the destructor closes devices first.
            devices_.emplace(handle, OpenDevice{driver.get(), i, exclusive});
            return handle;
        }
    }
    Fail("no device named \"" + std::string(name) + "\"");
    return INVALID_HANDLE_VALUE;
}

BOOL LinuxPlatform::DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer, DWORD inBufferSize,
                                    void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned,
                                    void* overlapped) {
    const auto found = devices_.find(device);
    if (found == devices_.end()) return Fail("DeviceIoControl: not a device handle");
    if (overlapped != nullptr) return Fail("DeviceIoControl: only synchronous requests are supported");
    // A null buffer is accepted only with size 0.
    if ((inBuffer == nullptr && inBufferSize != 0) || (outBuffer == nullptr && outBufferSize != 0))
        return Fail("DeviceIoControl: a buffer size without a buffer");
    const OpenDevice& open = found->second;
    const TarnwickDevice& ops = open.driver->module.image().devices[open.index];
    std::uint32_t returned = 0;
    // Codes, buffers and sizes reach the driver unchanged; checking them is the driver's job.
    const int ok = ops.control(open.driver->state, controlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                               &returned);
    // bytesReturned is written even when the driver rejects the request.
    if (bytesReturned != nullptr) *bytesReturned = returned;
    if (ok == 0) return Fail("device " + std::string(ops.name) + " rejected the request");
    return true;
}

void LinuxPlatform::CloseDevice(const OpenDevice& open) {
    RunningDriver& driver = *open.driver;
    driver.module.image().devices[open.index].close(driver.state);
    DeviceUse& use = driver.devices[open.index];
    // The count drops only after the driver's close function has run; exclusive clears only when
    // no handle remains.
    --use.openCount;
    if (use.openCount == 0) use.exclusive = false;
    // RDPMC goes back to the processor once the driver that claimed it has no device open.
    if (rdpmcDriver_ == driver.state && driver.OpenDevices() == 0) {
        rdpmcHook_ = nullptr;
        rdpmcDriver_ = nullptr;
    }
}

BOOL LinuxPlatform::CloseHandle(HANDLE handle) {
    const auto found = devices_.find(handle);
    if (found == devices_.end()) return Fail("CloseHandle: not an open handle");
    CloseDevice(found->second);
    // Erased only after CloseDevice, because open refers into this map entry.
    devices_.erase(found);
    return true;
}

// --- files and process ------------------------------------------------------------------

DWORD LinuxPlatform::GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer, char** filePart) {
    if (fileName == nullptr || *fileName == '\0') {
        Fail("GetFullPathNameA: no file name");
        return 0;
    }
    std::filesystem::path full(fileName);
    // Relative names are joined to the current directory and then lexically normalized without
    // resolving links: in /home/u, ../x/./y.txt gives /home/x/y.txt.
    if (!full.is_absolute()) {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        if (error) {
            Fail("GetFullPathNameA: no current directory: " + error.message());
            return 0;
        }
        full = cwd / full;
    }
    const std::string text = full.lexically_normal().string();
    // With a null or too small buffer, returns the size needed including the NUL, 12 for an
    // 11-character path, and writes nothing; success returns the length without the NUL.
    if (text.size() + 1 > bufferLength || buffer == nullptr) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    if (filePart != nullptr) {
        // filePart points at the last component inside buffer; a result ending in a slash, such as
        // /, gets null.
        const std::size_t slash = text.rfind('/');
        *filePart = slash + 1 < text.size() ? buffer + slash + 1 : nullptr;
    }
    return static_cast<DWORD>(text.size());
}

bool LinuxPlatform::FileExists(std::string_view fileName) {
    if (fileName.empty()) return false;
    struct stat st {};
    // Only regular files count; a directory or device node gives false, and stat follows symbolic
    // links.
    return ::stat(std::string(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void LinuxPlatform::ExitProcess(unsigned exitCode) {
    // Streams and stdio are flushed by hand because _exit skips atexit handlers, static
    // destructors and buffer flushing, so this object's destructor never runs either.
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exitCode));
}

}  // namespace tarnwick::platform
