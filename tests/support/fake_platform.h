#pragma once
// A recording stand-in for the operating system and the processor. Every call is logged
// as one line with all its arguments, in the order made, so that tests can compare whole
// call sequences; what each call answers is set through the public fields. Message boxes
// log into the same list, so their place among the system calls is visible too.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tarnwick::testing {

// What the fake's ExitProcess throws instead of ending the test program.
struct FakeProcessExit {
    unsigned exitCode;
};

class FakeMessageBoxes final : public platform::MessageBoxes {
public:
    explicit FakeMessageBoxes(std::vector<std::string>& log) : log_(log) {}
    // Logs: MessageBox("<text>", "<caption>", 0x<flags>)
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;

private:
    std::vector<std::string>& log_;
};

class FakePlatform : public platform::Platform {
public:
    // Every call, one line each.
    std::vector<std::string> calls;
    // Boxes that log into `calls`.
    FakeMessageBoxes messageBoxes{calls};

    // Answers. Handles are fixed small numbers so that logs name them.
    platform::SC_HANDLE scManagerHandle = 11;  // 0: OpenSCManagerA fails
    platform::SC_HANDLE serviceHandle = 22;    // 0: CreateServiceA fails
    platform::HANDLE deviceHandle = 33;        // INVALID_HANDLE_VALUE: CreateFileA fails
    bool driverFileExists = true;
    std::string fullPath = "/home/user/run/msr.sys";  // what GetFullPathNameA forms
    platform::DWORD fullPathResultOverride = 0;       // nonzero: returned instead
    bool fullPathFails = false;                       // GetFullPathNameA returns 0
    platform::BOOL deviceIoControlResult = 1;

    std::map<std::uint32_t, platform::CpuidRegisters> cpuid;  // by leaf; others all zero
    platform::RegisterPair tsc;
    platform::RegisterPair pmc[4];

    // The logged calls of the processor instructions are often noise; off by default.
    bool logProcessorCalls = false;

    // Each DeviceIoControl's input bytes, as the driver saw them.
    std::vector<std::vector<std::uint8_t>> deviceRequests;

    platform::SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName,
                                       platform::DWORD desiredAccess) override;
    platform::SC_HANDLE CreateServiceA(platform::SC_HANDLE manager, const char* serviceName,
                                       const char* displayName, platform::DWORD desiredAccess,
                                       platform::DWORD serviceType, platform::DWORD startType,
                                       platform::DWORD errorControl, const char* binaryPathName,
                                       const char* loadOrderGroup, platform::DWORD* tagId,
                                       const char* dependencies, const char* serviceStartName,
                                       const char* password) override;
    platform::BOOL StartServiceA(platform::SC_HANDLE service, platform::DWORD argumentCount,
                                 const char** arguments) override;
    platform::BOOL ControlService(platform::SC_HANDLE service, platform::DWORD control,
                                  platform::SERVICE_STATUS* status) override;
    platform::BOOL DeleteService(platform::SC_HANDLE service) override;
    platform::BOOL CloseServiceHandle(platform::SC_HANDLE handle) override;
    platform::HANDLE CreateFileA(const char* fileName, platform::DWORD desiredAccess,
                                 platform::DWORD shareMode, void* securityAttributes,
                                 platform::DWORD creationDisposition,
                                 platform::DWORD flagsAndAttributes,
                                 platform::HANDLE templateFile) override;
    platform::BOOL DeviceIoControl(platform::HANDLE device, platform::DWORD controlCode,
                                   void* inBuffer, platform::DWORD inBufferSize,
                                   void* outBuffer, platform::DWORD outBufferSize,
                                   platform::DWORD* bytesReturned, void* overlapped) override;
    platform::BOOL CloseHandle(platform::HANDLE handle) override;
    platform::DWORD GetFullPathNameA(const char* fileName, platform::DWORD bufferLength,
                                     char* buffer, char** filePart) override;
    bool FileExists(std::string_view fileName) override;
    [[noreturn]] void ExitProcess(unsigned exitCode) override;

    platform::CpuidRegisters CPUID(std::uint32_t leaf) override;
    platform::RegisterPair RDTSC() override;
    platform::RegisterPair RDPMC(std::uint32_t counter) override;

    // Leaf 0 and 1 answers for a vendor string and the EAX of leaf 1.
    void SetProcessor(std::string_view vendor12, std::uint32_t leaf1Eax);
};

}  // namespace tarnwick::testing
