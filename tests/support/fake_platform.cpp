/*
 * Implements the recording fake: each overridden system call appends one line naming the call with
 * every argument formatted, then returns the answer held in the public fields. Strings are quoted
 * or written null, masks and flags go in hex, handles and counts in decimal, and pointers only as
 * ptr or null, so logs never depend on addresses. DeviceIoControl also keeps a copy of its input
 * bytes, GetFullPathNameA, CPUID and RDPMC derive answers from fields, and ExitProcess throws
 * FakeProcessExit instead of returning.
 */
#include "tests/support/fake_platform.h"

#include <cstdio>
#include <cstring>

namespace tarnwick::testing {

using namespace platform;

namespace {

// A null pointer logs as bare null, so it stays distinct from an empty string, which logs as "".
std::string Quoted(const char* text) {
    return text == nullptr ? std::string("null") : '"' + std::string(text) + '"';
}

std::string Hex(std::uint64_t value) {
    char text[24];
    // 24 bytes hold "0x", up to sixteen hex digits of a 64-bit value, and the terminator.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Only null versus non-null is logged, so the same test gives the same line on every run.
std::string Pointer(const void* p) { return p == nullptr ? "null" : "ptr"; }

}  // namespace

int FakeMessageBoxes::MessageBox(std::string_view text, std::string_view caption,
                                 unsigned flags) {
    log_.push_back("MessageBox(\"" + std::string(text) + "\", \"" + std::string(caption) +
                   "\", " + Hex(flags) + ")");
    // Every box answers 1, whatever its flags.
    return 1;
}

SC_HANDLE FakePlatform::OpenSCManagerA(const char* machineName, const char* databaseName,
                                       DWORD desiredAccess) {
    calls.push_back("OpenSCManagerA(" + Quoted(machineName) + ", " + Quoted(databaseName) +
                    ", " + Hex(desiredAccess) + ")");
    // Whatever the field holds is returned, so setting it to 0 makes the caller see a failed open.
    return scManagerHandle;
}

SC_HANDLE FakePlatform::CreateServiceA(SC_HANDLE manager, const char* serviceName,
                                       const char* displayName, DWORD desiredAccess,
                                       DWORD serviceType, DWORD startType, DWORD errorControl,
                                       const char* binaryPathName, const char* loadOrderGroup,
                                       DWORD* tagId, const char* dependencies,
                                       const char* serviceStartName, const char* password) {
    calls.push_back("CreateServiceA(" + std::to_string(manager) + ", " + Quoted(serviceName) +
                    ", " + Quoted(displayName) + ", " + Hex(desiredAccess) + ", " +
                    std::to_string(serviceType) + ", " + std::to_string(startType) + ", " +
                    std::to_string(errorControl) + ", " + Quoted(binaryPathName) + ", " +
                    Quoted(loadOrderGroup) + ", " + Pointer(tagId) + ", " +
                    Quoted(dependencies) + ", " + Quoted(serviceStartName) + ", " +
                    Quoted(password) + ")");
    return serviceHandle;
}

BOOL FakePlatform::StartServiceA(SC_HANDLE service, DWORD argumentCount,
                                 const char** arguments) {
    calls.push_back("StartServiceA(" + std::to_string(service) + ", " +
                    std::to_string(argumentCount) + ", " + Pointer(arguments) + ")");
    return 1;
}

BOOL FakePlatform::ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
    calls.push_back("ControlService(" + std::to_string(service) + ", " +
                    std::to_string(control) + ", " + Pointer(status) + ")");
    return 1;
}

BOOL FakePlatform::DeleteService(SC_HANDLE service) {
    calls.push_back("DeleteService(" + std::to_string(service) + ")");
    return 1;
}

BOOL FakePlatform::CloseServiceHandle(SC_HANDLE handle) {
    calls.push_back("CloseServiceHandle(" + std::to_string(handle) + ")");
    return 1;
}

HANDLE FakePlatform::CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                                 void* securityAttributes, DWORD creationDisposition,
                                 DWORD flagsAndAttributes, HANDLE templateFile) {
    calls.push_back("CreateFileA(" + Quoted(fileName) + ", " + Hex(desiredAccess) + ", " +
                    std::to_string(shareMode) + ", " + Pointer(securityAttributes) + ", " +
                    std::to_string(creationDisposition) + ", " +
                    std::to_string(flagsAndAttributes) + ", " + std::to_string(templateFile) +
                    ")");
    return deviceHandle;
}

BOOL FakePlatform::DeviceIoControl(HANDLE device, DWORD controlCode, void* inBuffer,
                                   DWORD inBufferSize, void* outBuffer, DWORD outBufferSize,
                                   DWORD* bytesReturned, void* overlapped) {
    const auto* bytes = static_cast<const std::uint8_t*>(inBuffer);
    // The input is copied before the output fill below, because in and out may be one buffer; with
    // that order, deviceRequests keeps what the caller sent, not 0xEE.
    deviceRequests.emplace_back(bytes, bytes + inBufferSize);
    // "same" marks a call that passes one buffer as both input and output.
    calls.push_back("DeviceIoControl(" + std::to_string(device) + ", " + Hex(controlCode) +
                    ", in " + std::to_string(inBufferSize) + ", out " +
                    (outBuffer == inBuffer ? std::string("same") : Pointer(outBuffer)) + " " +
                    std::to_string(outBufferSize) + ", " + Pointer(bytesReturned) + ", " +
                    Pointer(overlapped) + ")");
    // A driver may answer into the output room; the caller reads nothing back.
    if (outBuffer != nullptr) std::memset(outBuffer, 0xEE, outBufferSize);
    // The whole output room is reported as filled.
    if (bytesReturned != nullptr) *bytesReturned = outBufferSize;
    return deviceIoControlResult;
}

BOOL FakePlatform::CloseHandle(HANDLE handle) {
    calls.push_back("CloseHandle(" + std::to_string(handle) + ")");
    return 1;
}

DWORD FakePlatform::GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer,
                                     char** filePart) {
    calls.push_back("GetFullPathNameA(" + Quoted(fileName) + ", " +
                    std::to_string(bufferLength) + ", " + Pointer(buffer) + ", " +
                    Pointer(filePart) + ")");
    // Checked in this order: failure, then the override, then the normal answer formed from
    // fullPath.
    if (fullPathFails) return 0;
    if (fullPathResultOverride != 0) return fullPathResultOverride;
    // With the default fullPath of 22 characters, a bufferLength of 22 returns 23, the size needed
    // including the terminator, and writes nothing; a bufferLength of 23 copies 23 bytes and
    // returns 22.
    if (fullPath.size() + 1 > bufferLength) return static_cast<DWORD>(fullPath.size() + 1);
    std::memcpy(buffer, fullPath.c_str(), fullPath.size() + 1);
    return static_cast<DWORD>(fullPath.size());
}

bool FakePlatform::FileExists(std::string_view fileName) {
    calls.push_back("FileExists(\"" + std::string(fileName) + "\")");
    return driverFileExists;
}

void FakePlatform::ExitProcess(unsigned exitCode) {
    calls.push_back("ExitProcess(" + std::to_string(exitCode) + ")");
    // Throwing keeps any code after the exit from running, as a real exit would, and lets the test
    // catch the exit code.
    throw FakeProcessExit{exitCode};
}

CpuidRegisters FakePlatform::CPUID(std::uint32_t leaf) {
    // Processor calls are logged only when logProcessorCalls is set.
    if (logProcessorCalls) calls.push_back("CPUID(" + std::to_string(leaf) + ")");
    const auto found = cpuid.find(leaf);
    // A leaf with no entry in cpuid answers all-zero registers.
    return found == cpuid.end() ? CpuidRegisters{} : found->second;
}

RegisterPair FakePlatform::RDTSC() {
    if (logProcessorCalls) calls.push_back("RDTSC()");
    return tsc;
}

RegisterPair FakePlatform::RDPMC(std::uint32_t counter) {
    if (logProcessorCalls) calls.push_back("RDPMC(" + std::to_string(counter) + ")");
    // Counters 0 to 3 come from pmc; any other number answers zero instead of reading past the
    // array.
    return counter < 4 ? pmc[counter] : RegisterPair{};
}

void FakePlatform::SetProcessor(std::string_view vendor12, std::uint32_t leaf1Eax) {
    CpuidRegisters leaf0{};
    char vendor[12] = {};
    // A shorter vendor string is zero-padded and a longer one is cut to 12 bytes; the pieces go to
    // EBX, EDX and ECX in that order.
    std::memcpy(vendor, vendor12.data(), vendor12.size() < 12 ? vendor12.size() : 12);
    std::memcpy(&leaf0.ebx, vendor + 0, 4);
    std::memcpy(&leaf0.edx, vendor + 4, 4);
    std::memcpy(&leaf0.ecx, vendor + 8, 4);
    // Leaf 0's EAX reports the highest standard leaf, here 1, matching the only other leaf set.
    leaf0.eax = 1;
    cpuid[0] = leaf0;
    cpuid[1] = CpuidRegisters{leaf1Eax, 0, 0, 0};
}

}  // namespace tarnwick::testing
