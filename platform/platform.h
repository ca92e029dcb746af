#pragma once
// The operating-system and processor operations the program is written against, under the
// names the program uses for them. LinuxPlatform (linux_platform.h) is the real one; tests
// put a recording fake in its place.

#include <cstdint>
#include <string_view>

namespace tarnwick::platform {

using BOOL = int;
using DWORD = std::uint32_t;

// Handles are small integers handed out by the platform. A null service handle is 0;
// a device handle that could not be opened is INVALID_HANDLE_VALUE.
using SC_HANDLE = std::uintptr_t;
using HANDLE = std::intptr_t;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

inline constexpr DWORD MAX_PATH = 260;

// Service manager access rights, service kinds and controls.
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
inline constexpr DWORD DELETE = 0x10000;
inline constexpr DWORD SERVICE_STOP = 0x20;
inline constexpr DWORD SERVICE_START = 0x10;
inline constexpr DWORD SERVICE_KERNEL_DRIVER = 1;
inline constexpr DWORD SERVICE_DEMAND_START = 3;
inline constexpr DWORD SERVICE_ERROR_IGNORE = 0;
inline constexpr DWORD SERVICE_CONTROL_STOP = 1;

// Device access and creation.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD OPEN_EXISTING = 3;

// Message box flags.
inline constexpr unsigned MB_ICONERROR = 0x10;

struct SERVICE_STATUS {
    DWORD serviceType = 0;
    DWORD currentState = 0;
};

// EDX:EAX as RDTSC and RDPMC leave them.
struct RegisterPair {
    std::uint32_t eax = 0;
    std::uint32_t edx = 0;
};

struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// The three processor instructions the program executes. Reading the counters goes
// through here on every tick, so implementations make no system call, take no lock and
// allocate nothing.
class Processor {
public:
    virtual ~Processor() = default;
    virtual CpuidRegisters CPUID(std::uint32_t leaf) = 0;
    virtual RegisterPair RDTSC() = 0;
    virtual RegisterPair RDPMC(std::uint32_t counter) = 0;
};

// The service manager, devices and process calls, plus the processor.
class Platform : public Processor {
public:
    virtual SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName,
                                     DWORD desiredAccess) = 0;
    virtual SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName,
                                     const char* displayName, DWORD desiredAccess,
                                     DWORD serviceType, DWORD startType, DWORD errorControl,
                                     const char* binaryPathName, const char* loadOrderGroup,
                                     DWORD* tagId, const char* dependencies,
                                     const char* serviceStartName, const char* password) = 0;
    virtual BOOL StartServiceA(SC_HANDLE service, DWORD argumentCount,
                               const char** arguments) = 0;
    virtual BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) = 0;
    virtual BOOL DeleteService(SC_HANDLE service) = 0;
    virtual BOOL CloseServiceHandle(SC_HANDLE handle) = 0;

    virtual HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                               void* securityAttributes, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile) = 0;
    virtual BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer,
                                 DWORD inBufferSize, void* outBuffer, DWORD outBufferSize,
                                 DWORD* bytesReturned, void* overlapped) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;

    // Writes the full path of fileName (relative to the current directory) into buffer and
    // returns its length; when it does not fit, returns the size needed (length + 1) and
    // leaves buffer unfilled. 0 on failure.
    virtual DWORD GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer,
                                   char** filePart) = 0;
    // True when a file, not a directory, of that name exists (relative to the current
    // directory).
    virtual bool FileExists(std::string_view fileName) = 0;
    // Ends the process at once with the given code; static finalisers do not run.
    [[noreturn]] virtual void ExitProcess(unsigned exitCode) = 0;
};

// Shows a modal message box and returns when the user has dismissed it. The window
// program plugs in a real box; the terminal programs write caption and text to standard
// error. It must work before any window exists.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
};

}  // namespace tarnwick::platform
