// The driver connection against a recording platform: every call with its arguments and
// in order, what each failure shows and releases, and the register-write request.

#include "driver/msr_interface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace tarnwick::driver {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakePlatform;
using testing::FakeProcessExit;

// The fake's record of each call, with its fixed handles 11 for the manager, 22 for the service
// and 33 for the device.
const std::string kOpenManager = "OpenSCManagerA(null, null, 0xf003f)";
const std::string kFileExists = "FileExists(\"msr.sys\")";
// The full path is asked for into a 260-character buffer; the fake's default answer is the binary
// path seen in kCreateService.
const std::string kFullPath = "GetFullPathNameA(\"msr.sys\", 260, ptr, null)";
const std::string kCreateService =
    "CreateServiceA(11, \"MSR\", \"MSR Interface\", 0x10030, 1, 3, 0, "
    "\"/home/user/run/msr.sys\", null, null, null, null, null)";
const std::string kStartService = "StartServiceA(22, 0, null)";
const std::string kCreateFile = "CreateFileA(\"\\\\.\\msr\", 0xc0000000, 0, null, 3, 0, 0)";
// The release steps in the order the connection runs them: the device handle, then the service
// stopped, deleted and closed, then the manager.
const std::vector<std::string> kCloseDevice = {"CloseHandle(33)"};
const std::vector<std::string> kCloseService = {"ControlService(22, 1, ptr)", "DeleteService(22)",
                                                "CloseServiceHandle(22)"};
const std::vector<std::string> kCloseManager = {"CloseServiceHandle(11)"};

// Concatenates the parts in order, to build expected call lists from the pieces above.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MSRInterface, OpensWithExactArgumentsAndClosesDeviceThenServiceThenManager) {
    FakePlatform platform;
    {
        MSRInterface connection(platform, platform.messageBoxes);
        // Opening runs strictly in this order, and the buffer of BufferWords words is obtained
        // without any recorded call.
        EXPECT_THAT(platform.calls, ElementsAre(kOpenManager, kFileExists, kFullPath,
                                                kCreateService, kStartService, kCreateFile));
        EXPECT_EQ(connection.ScManager(), 11u);
        EXPECT_EQ(connection.Service(), 22u);
        EXPECT_EQ(connection.Device(), 33);
        EXPECT_EQ(connection.BufferWords(), 3);
        EXPECT_NE(connection.Buffer(), nullptr);
        // Cleared so the check below sees only the destructor's calls, which release in the
        // reverse of the opening order.
        platform.calls.clear();
    }
    EXPECT_THAT(platform.calls, ElementsAreArray(Joined({kCloseDevice, kCloseService,
                                                         kCloseManager})));
}

// One failing step: how to set up the fake, the calls expected before the message, the message
// text, and the releases expected between the message and the exit.
struct FailureCase {
    const char* name;
    std::function<void(FakePlatform&)> arrange;
    std::vector<std::string> callsBeforeMessage;
    const char* message;
    std::vector<std::string> releasedAfterMessage;
};

// Gives gtest the case's name to print when a parameter fails.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class MSRInterfaceFailure : public ::testing::TestWithParam<FailureCase> {};

// The message comes first, then exactly what was opened is released, then the process
// ends with code 0; the destructor that runs while the exit unwinds releases nothing more.
TEST_P(MSRInterfaceFailure, ShowsMessageReleasesWhatWasOpenedAndExitsWithZero) {
    const FailureCase& c = GetParam();
    FakePlatform platform;
    c.arrange(platform);

    // 99 makes a constructor that returns, or that exits with another code, fail the check below.
    unsigned exitCode = 99;
    try {
        // The exit reaches the test as a FakePlatform FakeProcessExit carrying the code, after
        // "ExitProcess(0)" has been recorded.
        MSRInterface connection(platform, platform.messageBoxes);
        ADD_FAILURE() << "the constructor returned";
    } catch (const FakeProcessExit& exit) {
        exitCode = exit.exitCode;
    }

    EXPECT_EQ(exitCode, 0u);
    // Every failure message is shown with caption Error and flags 0x10.
    const std::string box = std::string("MessageBox(\"") + c.message + "\", \"Error\", 0x10)";
    EXPECT_THAT(platform.calls, ElementsAreArray(Joined({c.callsBeforeMessage, {box},
                                                         c.releasedAfterMessage,
                                                         {"ExitProcess(0)"}})));
}

const std::string kLongFullPath = "/" + std::string(258, 'd') + "/msr.sys";  // 267 chars

// Each case fails one step: later steps are never called, and only what was already opened is
// released, in normal close order. The full path reaches CreateServiceA only when it is shorter
// than 260 characters, so 267 characters, exactly 260, a reported length of 260 and a failed call
// all stop before it.
INSTANTIATE_TEST_SUITE_P(
    EachStep, MSRInterfaceFailure,
    ::testing::Values(
        // Reported before the missing file: the manager is the first step.
        FailureCase{"ServiceManager",
                    [](FakePlatform& p) { p.scManagerHandle = 0; p.driverFileExists = false; },
                    {kOpenManager}, "Can't open Service Control Manager", {}},
        FailureCase{"DriverFile", [](FakePlatform& p) { p.driverFileExists = false; },
                    {kOpenManager, kFileExists}, "MSR Driver file not found", kCloseManager},
        FailureCase{"CreateService", [](FakePlatform& p) { p.serviceHandle = 0; },
                    {kOpenManager, kFileExists, kFullPath, kCreateService},
                    "Can't create service", kCloseManager},
        // A full path that does not fit is never registered.
        FailureCase{"PathTooLong", [](FakePlatform& p) { p.fullPath = kLongFullPath; },
                    {kOpenManager, kFileExists, kFullPath}, "Can't create service",
                    kCloseManager},
        FailureCase{"PathExactly260", [](FakePlatform& p) { p.fullPath.assign(260, 'p'); },
                    {kOpenManager, kFileExists, kFullPath}, "Can't create service",
                    kCloseManager},
        FailureCase{"PathLengthClaims260",
                    [](FakePlatform& p) { p.fullPathResultOverride = 260; },
                    {kOpenManager, kFileExists, kFullPath}, "Can't create service",
                    kCloseManager},
        FailureCase{"PathFails", [](FakePlatform& p) { p.fullPathFails = true; },
                    {kOpenManager, kFileExists, kFullPath}, "Can't create service",
                    kCloseManager},
        FailureCase{"Device",
                    [](FakePlatform& p) { p.deviceHandle = platform::INVALID_HANDLE_VALUE; },
                    {kOpenManager, kFileExists, kFullPath, kCreateService, kStartService,
                     kCreateFile},
                    "Can't create virtual device", Joined({kCloseService, kCloseManager})}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(MSRInterface, RegistersTheLongestFullPathThatFits) {
    FakePlatform platform;
    // One slash, 250 characters and "/msr.sys" make 259, one under the 260-character buffer; this
    // path is passed on unchanged.
    platform.fullPath = "/" + std::string(250, 'x') + "/msr.sys";
    ASSERT_EQ(platform.fullPath.size(), 259u);
    MSRInterface connection(platform, platform.messageBoxes);
    // Entry 3 is the CreateServiceA record, after the manager, file and full-path calls.
    ASSERT_GE(platform.calls.size(), 4u);
    EXPECT_NE(platform.calls[3].find("\"" + platform.fullPath + "\""), std::string::npos)
        << platform.calls[3];
}

// A device handle of 0 is a valid handle, not a failure: only INVALID_HANDLE_VALUE is.
TEST(MSRInterface, DeviceHandleZeroCountsAsOpen) {
    FakePlatform platform;
    // With handle 0, the release list starts with CloseHandle(0) and otherwise matches a normal
    // close.
    platform.deviceHandle = 0;
    {
        MSRInterface connection(platform, platform.messageBoxes);
        platform.calls.clear();
    }
    EXPECT_THAT(platform.calls, ElementsAreArray(Joined({{"CloseHandle(0)"}, kCloseService,
                                                         kCloseManager})));
}

TEST(MSRInterface, WriteMsrSendsIndexLowHalfHighHalfAsTwelveBytesInAndOut) {
    FakePlatform platform;
    MSRInterface connection(platform, platform.messageBoxes);
    platform.calls.clear();

    // WriteMsr returns whatever DeviceIoControl returned: 1 here, and 0 below.
    EXPECT_EQ(connection.WriteMsr(0xC0010000, 0x0000000100530076), 1);
    // The fake driver scribbles over the output room; the next request is whole again.
    platform.deviceIoControlResult = 0;
    EXPECT_EQ(connection.WriteMsr(0xC0010007, 0), 0);

    const std::string request = "DeviceIoControl(33, 0x226004, in 12, out same 12, ptr, null)";
    EXPECT_THAT(platform.calls, ElementsAre(request, request));
    // The 12 bytes are the register index, then the value's low and high 32-bit halves, each
    // little-endian: 0xC0010000 gives 00 00 01 C0, 0x00530076 gives 76 00 53 00, and 0x00000001
    // gives 01 00 00 00.
    EXPECT_THAT(platform.deviceRequests,
                ElementsAre(ElementsAre(0x00, 0x00, 0x01, 0xC0, 0x76, 0x00, 0x53, 0x00, 0x01,
                                        0x00, 0x00, 0x00),
                            ElementsAre(0x07, 0x00, 0x01, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0)));
}

// A VirtualDevice that opened nothing makes no platform call in either its constructor or its
// destructor.
TEST(VirtualDevice, ConstructionAndDestructionTouchNothing) {
    FakePlatform platform;
    { VirtualDevice device(platform); }
    EXPECT_TRUE(platform.calls.empty());
}

TEST(VirtualDevice, BufferThatCannotBeObtainedRaisesCodeZeroAndKeepsTheWordCount) {
    FakePlatform platform;
    VirtualDevice device(platform);
    // A first buffer of 3 words succeeds; the request for -1 words then throws with code 0.
    device.AllocateBuffer(3);
    try {
        device.AllocateBuffer(-1);
        FAIL() << "no DriverException";
    } catch (const DriverException& failure) {
        EXPECT_EQ(failure.code, 0);
        EXPECT_EQ(DriverExceptionMessage(failure.code), "Not enough memory");
    }
    // After the failure no buffer is held, yet BufferWords still reports the earlier 3.
    EXPECT_EQ(device.Buffer(), nullptr);
    EXPECT_EQ(device.BufferWords(), 3);
}

// Open leaves in the fields what it opened before failing; destruction releases it once.
TEST(VirtualDevice, FailedOpenKeepsWhatItOpenedForTheDestructor) {
    FakePlatform platform;
    platform.deviceHandle = platform::INVALID_HANDLE_VALUE;
    {
        VirtualDevice device(platform);
        try {
            device.Open("drv.sys", "\\\\.\\drv", "DRV", "Driver");
            FAIL() << "no DriverException";
        } catch (const DriverException& failure) {
            EXPECT_EQ(failure.code, 3);
        }
        // Open throws code 3 at the device step but leaves the manager and service handles it got
        // in the fields.
        EXPECT_EQ(device.ScManager(), 11u);
        EXPECT_EQ(device.Service(), 22u);
        EXPECT_EQ(device.Device(), platform::INVALID_HANDLE_VALUE);
        // Cleared so that only the destructor's calls remain: the service and the manager, with no
        // CloseHandle for the invalid device handle.
        platform.calls.clear();
    }
    EXPECT_THAT(platform.calls, ElementsAreArray(Joined({kCloseService, kCloseManager})));
}

}  // namespace
}  // namespace tarnwick::driver
