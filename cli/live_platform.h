/*
 * Wraps another Platform held by reference and forwards every service, file, device and processor
 * call with its arguments and result untouched. Only ExitProcess differs: it ignores the code it
 * is given and passes on the status fixed at construction. The wrapped platform is neither owned
 * nor copied, so it must outlive this object.
 */
#pragma once
// The platform as the live view hands it to the driver connection: every call passes
// through unchanged, except that ending the process reports the failure with the view's
// own status. The connection ends the process with 0 when it cannot open, which is right
// for the window program and wrong for a command whose callers test its status.

#include <cstdlib>

#include "platform/platform.h"

namespace tarnwick::cli {

class LivePlatform final : public platform::Platform {
public:
    // For example, LivePlatform(system, 1) turns the connection's ExitProcess(0) into an exit with
    // status 1.
    LivePlatform(platform::Platform& system, unsigned exitStatus)
        : system_(system), exitStatus_(exitStatus) {}

    // The code passed in is left unnamed because it is always replaced by exitStatus_.
    [[noreturn]] void ExitProcess(unsigned) override {
        system_.ExitProcess(exitStatus_);
        // Returning from a [[noreturn]] function is undefined behaviour, so the body must not
        // reach its end.
        std::abort();  // not reached: the call above does not return
    }

    // The service manager calls reach the wrapped platform directly, so the handles it returns are
    // the same ones that later go back to it.
    platform::SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName,
                                       platform::DWORD desiredAccess) override {
        return system_.OpenSCManagerA(machineName, databaseName, desiredAccess);
    }
    platform::SC_HANDLE CreateServiceA(platform::SC_HANDLE manager, const char* serviceName,
                                       const char* displayName, platform::DWORD desiredAccess,
                                       platform::DWORD serviceType, platform::DWORD startType,
                                       platform::DWORD errorControl, const char* binaryPathName,
                                       const char* loadOrderGroup, platform::DWORD* tagId,
                                       const char* dependencies, const char* serviceStartName,
                                       const char* password) override {
        return system_.CreateServiceA(manager, serviceName, displayName, desiredAccess,
                                      serviceType, startType, errorControl, binaryPathName,
                                      loadOrderGroup, tagId, dependencies, serviceStartName,
                                      password);
    }
    platform::BOOL StartServiceA(platform::SC_HANDLE service, platform::DWORD argumentCount,
                                 const char** arguments) override {
        return system_.StartServiceA(service, argumentCount, arguments);
    }
    platform::BOOL ControlService(platform::SC_HANDLE service, platform::DWORD control,
                                  platform::SERVICE_STATUS* status) override {
        return system_.ControlService(service, control, status);
    }
    platform::BOOL DeleteService(platform::SC_HANDLE service) override {
        return system_.DeleteService(service);
    }
    platform::BOOL CloseServiceHandle(platform::SC_HANDLE handle) override {
        return system_.CloseServiceHandle(handle);
    }
    // The device handle opened here is the one DeviceIoControl and CloseHandle later receive, each
    // on the wrapped platform.
    platform::HANDLE CreateFileA(const char* fileName, platform::DWORD desiredAccess,
                                 platform::DWORD shareMode, void* securityAttributes,
                                 platform::DWORD creationDisposition,
                                 platform::DWORD flagsAndAttributes,
                                 platform::HANDLE templateFile) override {
        return system_.CreateFileA(fileName, desiredAccess, shareMode, securityAttributes,
                                   creationDisposition, flagsAndAttributes, templateFile);
    }
    platform::BOOL DeviceIoControl(platform::HANDLE device, platform::DWORD controlCode,
                                   void* inBuffer, platform::DWORD inBufferSize,
                                   void* outBuffer, platform::DWORD outBufferSize,
                                   platform::DWORD* bytesReturned, void* overlapped) override {
        return system_.DeviceIoControl(device, controlCode, inBuffer, inBufferSize, outBuffer,
                                       outBufferSize, bytesReturned, overlapped);
    }
    platform::BOOL CloseHandle(platform::HANDLE handle) override {
        return system_.CloseHandle(handle);
    }
    // The buffer and its length go through unchanged, so the wrapped platform's rules for a short
    // buffer still apply.
    platform::DWORD GetFullPathNameA(const char* fileName, platform::DWORD bufferLength,
                                     char* buffer, char** filePart) override {
        return system_.GetFullPathNameA(fileName, bufferLength, buffer, filePart);
    }
    bool FileExists(std::string_view fileName) override { return system_.FileExists(fileName); }

    // Each counter read in a tick costs one extra virtual call through this wrapper.
    platform::CpuidRegisters CPUID(std::uint32_t leaf) override { return system_.CPUID(leaf); }
    platform::RegisterPair RDTSC() override { return system_.RDTSC(); }
    platform::RegisterPair RDPMC(std::uint32_t counter) override {
        return system_.RDPMC(counter);
    }

private:
    // A reference member makes the class impossible to copy-assign; copies made by construction
    // share the same wrapped platform.
    platform::Platform& system_;
    // Unsigned to match the parameter of ExitProcess.
    unsigned exitStatus_;
};

}  // namespace tarnwick::cli
