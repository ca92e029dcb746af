#include "platform/linux_platform.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "driver/counter_reads.h"
#include "platform/x86_instructions.h"
#include "tests/platform/temp_folder.h"

namespace tarnwick::platform {
namespace {

using testing::ReadText;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteText;

// The rights the fixture's Create asks for: enough to start, stop and delete the service.
constexpr DWORD kServiceAccess = DELETE | SERVICE_STOP | SERVICE_START;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

class LinuxPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every fixture test needs a manager handle, so a failure here ends the test.
        manager = platform.OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, 0u) << platform.LastError();
    }

    SC_HANDLE Create(const std::string& image, const char* name = "MSR") {
        return platform.CreateServiceA(manager, name, "MSR Interface", kServiceAccess, SERVICE_KERNEL_DRIVER,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, image.c_str(), nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    }
    HANDLE Open(const char* path, DWORD share = 0) {
        return platform.CreateFileA(path, kReadWrite, share, nullptr, OPEN_EXISTING, 0, 0);
    }
    // Stops through ControlService and discards the returned status.
    BOOL Stop(SC_HANDLE service) {
        SERVICE_STATUS status;
        return platform.ControlService(service, SERVICE_CONTROL_STOP, &status);
    }
    std::vector<std::string> DriverLog() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(folder / "driver.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Path of a service's record; the default "msr" matches the "MSR" service the tests create,
    // since records use lowercase names.
    std::filesystem::path Record(const char* name = "msr") const {
        return folder / "services" / (std::string(name) + ".service");
    }

    // Declared before log and platform because both are built from its path; the ScopedEnv keeps
    // TARNWICK_TEST_DRIVER_LOG set for the fixture's whole life.
    TempFolder folder;
    ScopedEnv log{"TARNWICK_TEST_DRIVER_LOG", (folder / "driver.log").string()};
    LinuxPlatform platform{folder / "services"};
    SC_HANDLE manager = 0;
};

using StringList = std::vector<std::string>;

TEST_F(LinuxPlatformTest, DriverLifecycleReachesTheImageInOrderAndLeavesNoRecord) {
    const SC_HANDLE service = Create(TARNWICK_TEST_DRIVER_IMAGE);
    ASSERT_NE(service, 0u) << platform.LastError();
    ASSERT_TRUE(std::filesystem::exists(Record()));
    EXPECT_EQ(Open("\\\\.\\probe"), INVALID_HANDLE_VALUE) << "no device before the driver starts";

    ASSERT_TRUE(platform.StartServiceA(service, 0, nullptr)) << platform.LastError();
    EXPECT_FALSE(platform.StartServiceA(service, 0, nullptr)) << "already running";
    const HANDLE device = Open("\\\\.\\PROBE");  // device names ignore case
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << platform.LastError();

    // The probe driver answers control 0x1234 in place: afterwards 4 is first, 1 is last and
    // `returned` has gone from 99 to 4.
    unsigned char buffer[4] = {1, 2, 3, 4};
    DWORD returned = 99;
    EXPECT_TRUE(platform.DeviceIoControl(device, 0x1234, buffer, 4, buffer, 4, &returned, nullptr));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[3], 1);
    EXPECT_FALSE(platform.DeviceIoControl(device, 0x9999, buffer, 4, buffer, 4, &returned, nullptr))
        << "the driver's refusal is the call's result";

    EXPECT_FALSE(Stop(service)) << "a driver with an open device stays loaded";
    EXPECT_TRUE(platform.CloseHandle(device));
    // A handle closes only once; the second close fails.
    EXPECT_FALSE(platform.CloseHandle(device));
    SERVICE_STATUS status{};
    // Now that no device is open the stop succeeds and fills the zeroed status.
    EXPECT_TRUE(platform.ControlService(service, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.currentState, SERVICE_STOPPED);
    EXPECT_FALSE(Stop(service)) << "not running any more";
    EXPECT_EQ(Open("\\\\.\\probe"), INVALID_HANDLE_VALUE) << "the device went with the driver";

    EXPECT_TRUE(platform.DeleteService(service));
    EXPECT_FALSE(std::filesystem::exists(Record()));
    // A deleted service's handle still closes; the manager handle, like the device, closes only
    // once.
    EXPECT_TRUE(platform.CloseServiceHandle(service));
    EXPECT_TRUE(platform.CloseServiceHandle(manager));
    EXPECT_FALSE(platform.CloseServiceHandle(manager));

    // One line per load, open, control, close and unload shows that each call reached the image,
    // in order.
    EXPECT_EQ(DriverLog(), (StringList{"load", "open", "control 0x1234", "control 0x9999", "close", "unload"}));
}

TEST_F(LinuxPlatformTest, ExclusiveOpenKeepsOutEveryOtherOpen) {
    const SC_HANDLE service = Create(TARNWICK_TEST_DRIVER_IMAGE);
    ASSERT_TRUE(platform.StartServiceA(service, 0, nullptr)) << platform.LastError();

    // Share mode 0 asks for sole use, and these tests use 3 for shared opens. While a sole open is
    // held, every further open fails.
    const HANDLE first = Open("\\\\.\\probe", 0);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("\\\\.\\probe", 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("\\\\.\\probe", 3), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform.CloseHandle(first));

    const HANDLE shared1 = Open("\\\\.\\probe", 3);
    const HANDLE shared2 = Open("\\\\.\\probe", 3);
    EXPECT_NE(shared1, INVALID_HANDLE_VALUE);
    EXPECT_NE(shared2, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("\\\\.\\probe", 0), INVALID_HANDLE_VALUE) << "exclusive while shared opens exist";

    const struct {
        const char* path;
        DWORD disposition;
    } refused[] = {{"\\\\.\\nothing", OPEN_EXISTING}, {"probe", OPEN_EXISTING}, {"\\\\.\\probe", 1}, {"", 3}};
    for (const auto& c : refused)
        EXPECT_EQ(platform.CreateFileA(c.path, kReadWrite, 3, nullptr, c.disposition, 0, 0), INVALID_HANDLE_VALUE)
            << c.path;
    // The platform closes what is left open when it goes.
}

TEST_F(LinuxPlatformTest, ExistingRecordMakesCreationFailAndIsLeftUntouched) {
    // A record already in the database makes CreateServiceA fail, and the record is not
    // overwritten.
    WriteText(Record(), "left over from a killed run\n");
    EXPECT_EQ(Create(TARNWICK_TEST_DRIVER_IMAGE), 0u);
    EXPECT_EQ(ReadText(Record()), "left over from a killed run\n");

    // A second copy of the program, sharing the database, while the first one runs.
    std::filesystem::remove(Record());
    const SC_HANDLE first = Create(TARNWICK_TEST_DRIVER_IMAGE);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(platform.StartServiceA(first, 0, nullptr));
    // A second LinuxPlatform on the same folder sees the first one's record, so it cannot create a
    // service of that name.
    LinuxPlatform second(folder / "services");
    const SC_HANDLE secondManager = second.OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(secondManager, 0u);
    EXPECT_EQ(second.CreateServiceA(secondManager, "MSR", "MSR Interface", kServiceAccess, SERVICE_KERNEL_DRIVER,
                                    SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, TARNWICK_TEST_DRIVER_IMAGE, nullptr,
                                    nullptr, nullptr, nullptr, nullptr),
              0u);
    EXPECT_NE(Open("\\\\.\\probe"), INVALID_HANDLE_VALUE) << "the first copy's driver is untouched";
}

TEST_F(LinuxPlatformTest, DeletingARunningServiceRemovesItsRecordWhenItStops) {
    const SC_HANDLE service = Create(TARNWICK_TEST_DRIVER_IMAGE);
    ASSERT_TRUE(platform.StartServiceA(service, 0, nullptr));
    // Delete on a running service only marks it; the record goes when Stop unloads the driver.
    EXPECT_TRUE(platform.DeleteService(service));
    EXPECT_TRUE(std::filesystem::exists(Record())) << "marked, not yet removed";
    EXPECT_TRUE(Stop(service));
    EXPECT_FALSE(std::filesystem::exists(Record()));
}

TEST_F(LinuxPlatformTest, StartFailsAndLeavesNothingLoadedForWhatIsNotADriver) {
    // This image exists but is a text file, not a shared object.
    WriteText(folder / "text" / "msr.sys", "this is not a shared object\n");
    const struct {
        const char* what;
        std::string image;
        const char* reason;
    } cases[] = {
        {"text file", (folder / "text" / "msr.sys").string(), "cannot be loaded"},
        {"shared object without entry", TARNWICK_NOT_A_DRIVER_IMAGE, "not a driver image"},
        {"missing file", (folder / "missing.sys").string(), "cannot be loaded"},
        {"relative path", "msr.sys", "not a full path"},
    };
    // Creating the service succeeds in each case, because creation does not load the image. Only
    // Start fails, with a LastError naming the cause. Deleting the service afterwards frees the
    // name for the next case.
    for (const auto& c : cases) {
        const SC_HANDLE service = Create(c.image);
        ASSERT_NE(service, 0u) << c.what;
        EXPECT_FALSE(platform.StartServiceA(service, 0, nullptr)) << c.what;
        EXPECT_NE(platform.LastError().find(c.reason), std::string::npos) << c.what << ": " << platform.LastError();
        EXPECT_FALSE(Stop(service)) << c.what << ": nothing is running";
        EXPECT_TRUE(platform.DeleteService(service));
        EXPECT_TRUE(platform.CloseServiceHandle(service));
    }
    {
        // TARNWICK_TEST_DRIVER_REFUSE makes the test driver refuse to load; the platform must then
        // leave no device behind.
        ScopedEnv refuse("TARNWICK_TEST_DRIVER_REFUSE", "1");
        const SC_HANDLE service = Create(TARNWICK_TEST_DRIVER_IMAGE);
        EXPECT_FALSE(platform.StartServiceA(service, 0, nullptr));
        EXPECT_NE(platform.LastError().find("told to refuse"), std::string::npos) << platform.LastError();
        EXPECT_EQ(Open("\\\\.\\probe"), INVALID_HANDLE_VALUE);
        EXPECT_TRUE(platform.DeleteService(service));
    }
    // Only the refusing test driver writes to the log, and no load or unload line follows its
    // refusal.
    EXPECT_EQ(DriverLog(), StringList{"refuse"});
}

TEST_F(LinuxPlatformTest, HandlesOnlyDoWhatTheirAccessAllows) {
    // Created with SERVICE_START alone: the start works, but stop and delete are refused, so the
    // record stays.
    const SC_HANDLE startOnly =
        platform.CreateServiceA(manager, "MSR", "MSR Interface", SERVICE_START, SERVICE_KERNEL_DRIVER,
                                SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, TARNWICK_TEST_DRIVER_IMAGE, nullptr,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(startOnly, 0u);
    EXPECT_TRUE(platform.StartServiceA(startOnly, 0, nullptr));
    EXPECT_FALSE(Stop(startOnly));
    EXPECT_FALSE(platform.DeleteService(startOnly));
    EXPECT_TRUE(std::filesystem::exists(Record()));
    EXPECT_FALSE(platform.StartServiceA(manager, 0, nullptr)) << "a manager handle is not a service";
}

TEST(LinuxPlatformDatabase, OpenSCManagerFailsWhenTheDatabaseCannotBeWritten) {
    TempFolder folder;
    WriteText(folder / "file", "x");
    // The database folder would sit under a regular file, so it cannot be created and
    // OpenSCManagerA fails with "cannot create".
    LinuxPlatform platform(folder / "file" / "services");
    EXPECT_EQ(platform.OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), 0u);
    EXPECT_NE(platform.LastError().find("cannot create"), std::string::npos) << platform.LastError();

    LinuxPlatform remote(folder.path());
    // A named remote machine is refused.
    EXPECT_EQ(remote.OpenSCManagerA("otherhost", nullptr, SC_MANAGER_ALL_ACCESS), 0u);
}

TEST(LinuxPlatformDatabase, DefaultDatabaseComesFromTheEnvironment) {
    TempFolder folder;
    // With no folder given, the platform takes its database from TARNWICK_SERVICE_DB; service "X"
    // gets the record x.service there.
    ScopedEnv db("TARNWICK_SERVICE_DB", (folder / "shared").string());
    LinuxPlatform platform;
    const SC_HANDLE manager = platform.OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, 0u) << platform.LastError();
    EXPECT_NE(platform.CreateServiceA(manager, "X", nullptr, 0, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, 0,
                                      "/x.sys", nullptr, nullptr, nullptr, nullptr, nullptr),
              0u);
    EXPECT_TRUE(std::filesystem::exists(folder / "shared" / "x.service"));
}

TEST_F(LinuxPlatformTest, EmulatedProcessorAnswersWhileLoadedAndCountsWhileOpen) {
    // Half the machine's time busy in user mode and a quarter in the kernel, unchanging.
    WriteText(folder / "stat", "cpu  500 0 200 250 0 25 25 0 0 0\ncpu0 500 0 200 250 0 25 25 0 0 0\n");
    ScopedEnv procStat("TARNWICK_PROC_STAT", (folder / "stat").string());

    // Saved so the end of the test can show that CPUID returns to the host's answer once the
    // driver stops.
    const x86::Cpuid hostLeaf0 = x86::ExecuteCpuid(0);
    const SC_HANDLE service = Create(TARNWICK_EMULATED_IMAGE);
    ASSERT_TRUE(platform.StartServiceA(service, 0, nullptr)) << platform.LastError();

    const CpuidRegisters leaf0 = platform.CPUID(0);
    // Leaf 0 spells the vendor in EBX, EDX, ECX order, four bytes each; the thirteenth byte stays
    // 0 as the terminator.
    char vendor[13] = {};
    std::memcpy(vendor, &leaf0.ebx, 4);
    std::memcpy(vendor + 4, &leaf0.edx, 4);
    std::memcpy(vendor + 8, &leaf0.ecx, 4);
    EXPECT_STREQ(vendor, "AuthenticAMD");
    // Bits 8 to 11 of leaf 1 EAX hold the family field.
    EXPECT_EQ((platform.CPUID(1).eax >> 8) & 0xF, 0xFu);

    const HANDLE device = Open("\\\\.\\msr");
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << platform.LastError();
    // Packs index, low word and high word into the 12-byte write request and sends it on the open
    // device.
    auto write = [&](std::uint32_t index, std::uint64_t value) {
        std::uint32_t request[3] = {index, static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
        DWORD returned = 0;
        return platform.DeviceIoControl(device, 0x226004, request, 12, request, 12, &returned, nullptr);
    };
    // What Start writes with both levels on, then only the clocks counter without levels.
    EXPECT_TRUE(write(0xC0010000, 0x00430076));
    EXPECT_TRUE(write(0xC0010001, 0x004300C0));
    // The enable bit is set but neither user nor OS is, so this counter must not move.
    EXPECT_TRUE(write(0xC0010002, 0x00400087));
    EXPECT_FALSE(write(0xC0010008, 0)) << "outside the counter registers";

    // Each counter read is bracketed by time-stamp reads, so the count over the interval
    // is bounded by 0.75 x the inner and the outer interval whatever the scheduler does.
    const std::uint64_t outerStart = driver::ReadTsc(platform);
    const std::uint64_t clocks0 = driver::ReadPmc(platform, 0);
    const std::uint64_t idle0 = driver::ReadPmc(platform, 2);
    const std::uint64_t innerStart = driver::ReadTsc(platform);
    ::usleep(30000);
    const std::uint64_t innerEnd = driver::ReadTsc(platform);
    const std::uint64_t clocks1 = driver::ReadPmc(platform, 0);
    const std::uint64_t instructions1 = driver::ReadPmc(platform, 1);
    const std::uint64_t idle1 = driver::ReadPmc(platform, 2);
    const std::uint64_t outerEnd = driver::ReadTsc(platform);

    EXPECT_EQ(idle1, idle0) << "no privilege level selected: no counting";
    // Busy 50 % in user mode and 25 % in the kernel: 0.75 of the time-stamp clocks.
    const double counted = static_cast<double>(clocks1 - clocks0);
    EXPECT_GE(counted, 0.75 * static_cast<double>(innerEnd - innerStart) - 2.0);
    EXPECT_LE(counted, 0.75 * static_cast<double>(outerEnd - outerStart) + 2.0);
    EXPECT_GT(instructions1, clocks1) << "the model retires 1.5 instructions per clock";

    // Stop's writes zero the counters.
    for (std::uint32_t n = 0; n < 4; ++n) {
        EXPECT_TRUE(write(0xC0010000 + n, 0));
        EXPECT_TRUE(write(0xC0010004 + n, 0));
    }
    // After the zero writes every counter reads 0, and no select is left enabled to count.
    for (std::uint32_t n = 0; n < 4; ++n) EXPECT_EQ(driver::ReadPmc(platform, n), 0u) << n;

    EXPECT_TRUE(platform.CloseHandle(device));
    EXPECT_TRUE(Stop(service));
    EXPECT_EQ(platform.CPUID(0).ebx, hostLeaf0.ebx) << "the host's own CPUID once the driver is gone";
}

TEST_F(LinuxPlatformTest, HardwareDriverRefusesAMachineWithoutMsrDevices) {
    // An empty tree: no watchdog file, no online list, no /dev/cpu.
    ScopedEnv root("TARNWICK_SYSFS_ROOT", (folder / "root").string());
    std::filesystem::create_directories(folder / "root");
    const SC_HANDLE service = Create(TARNWICK_HARDWARE_IMAGE);
    EXPECT_FALSE(platform.StartServiceA(service, 0, nullptr));
    // Start fails with a message about the refusal, and no msr device is left to open.
    EXPECT_NE(platform.LastError().find("refused to load"), std::string::npos) << platform.LastError();
    EXPECT_EQ(Open("\\\\.\\msr"), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform.DeleteService(service));
    // Deleting a service that never started removes its record at once.
    EXPECT_FALSE(std::filesystem::exists(Record()));
}

TEST_F(LinuxPlatformTest, HardwareDriverWritesEveryCpuThroughTheLoadedImage) {
    const std::filesystem::path root = folder / "root";
    // A two-CPU tree complete enough for the hardware driver to load, found through
    // TARNWICK_SYSFS_ROOT.
    WriteText(root / "sys/devices/system/cpu/online", "0-1\n");
    WriteText(root / "dev/cpu/0/msr", "");
    WriteText(root / "dev/cpu/1/msr", "");
    WriteText(root / "sys/bus/event_source/devices/cpu/rdpmc", "1\n");
    WriteText(root / "proc/sys/kernel/nmi_watchdog", "0\n");
    ScopedEnv rootEnv("TARNWICK_SYSFS_ROOT", root.string());

    const SC_HANDLE service = Create(TARNWICK_HARDWARE_IMAGE);
    ASSERT_TRUE(platform.StartServiceA(service, 0, nullptr)) << platform.LastError();
    const HANDLE device = Open("\\\\.\\msr");
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << platform.LastError();
    // Opening the device switched rdpmc from 1 to 2; closing it below puts 1 back.
    EXPECT_EQ(ReadText(root / "sys/bus/event_source/devices/cpu/rdpmc"), "2\n");
    // High word 0x12 fills bits 32 and up, so each CPU's file must hold 0x12004300C0 at offset
    // 0xC0010001.
    std::uint32_t request[3] = {0xC0010001, 0x004300C0, 0x12};
    DWORD returned = 0;
    EXPECT_TRUE(platform.DeviceIoControl(device, 0x226004, request, 12, request, 12, &returned, nullptr));
    for (const char* cpu : {"0", "1"}) {
        // The msr device takes the register index as the file offset (a sparse fake here).
        const int fd = ::open((root / "dev/cpu" / cpu / "msr").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::uint64_t value = 0;
        EXPECT_EQ(::pread(fd, &value, 8, 0xC0010001), 8) << cpu;
        ::close(fd);
        EXPECT_EQ(value, 0x12004300C0u) << cpu;
    }
    EXPECT_TRUE(platform.CloseHandle(device));
    EXPECT_EQ(ReadText(root / "sys/bus/event_source/devices/cpu/rdpmc"), "1\n");
}

TEST(LinuxPlatformFiles, FullPathIsRelativeToTheCurrentFolder) {
    TempFolder folder;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // The working folder changes first so that relative names resolve inside the temporary folder.
    LinuxPlatform platform(folder.path());
    const std::string cwd = folder.path().string();
    const struct {
        const char* name;
        std::string full;
    } cases[] = {{"msr.sys", cwd + "/msr.sys"},
                 {"./sub/../msr.sys", cwd + "/msr.sys"},
                 {"/abs/x.sys", "/abs/x.sys"}};
    for (const auto& c : cases) {
        char buffer[MAX_PATH];
        char* filePart = nullptr;
        // On success the result is the length without the terminator, and filePart points just
        // past the last '/'.
        EXPECT_EQ(platform.GetFullPathNameA(c.name, MAX_PATH, buffer, &filePart), c.full.size()) << c.name;
        EXPECT_EQ(std::string(buffer), c.full);
        ASSERT_NE(filePart, nullptr);
        EXPECT_EQ(filePart, buffer + c.full.rfind('/') + 1);
    }
    // Too small by one: the size needed comes back and the buffer stays as it was.
    const std::string full = cwd + "/msr.sys";
    std::vector<char> small(full.size(), 'z');
    EXPECT_EQ(platform.GetFullPathNameA("msr.sys", static_cast<DWORD>(small.size()), small.data(), nullptr),
              full.size() + 1);
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(full.size(), 'z'));
    // An empty name yields 0.
    EXPECT_EQ(platform.GetFullPathNameA("", MAX_PATH, small.data(), nullptr), 0u);

    WriteText(folder / "msr.sys", "x");
    std::filesystem::create_directory(folder / "dir.sys");
    EXPECT_TRUE(platform.FileExists("msr.sys"));
    // FileExists is true only for a regular file: a directory, a missing name and an empty name
    // all give false.
    EXPECT_FALSE(platform.FileExists("dir.sys"));
    EXPECT_FALSE(platform.FileExists("missing.sys"));
    EXPECT_FALSE(platform.FileExists(""));
    // Restores the working folder so later tests in the process run where they started.
    std::filesystem::current_path(saved);
}

// Its destructor runs only when the process goes through normal static destruction, so its text in
// the pipe would mean finalisers ran.
struct PrintsAtStaticDestruction {
    ~PrintsAtStaticDestruction() { std::fputs("finaliser ran", stdout); }
};

TEST(LinuxPlatformProcess, ExitProcessFlushesOutputAndSkipsFinalisers) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child points stdout at the pipe and leaves text unflushed in stdio's buffer; ExitProcess
    // never returns, so the child never runs the parent's code.
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        // A function-local static, constructed here and destroyed only at normal exit.
        static PrintsAtStaticDestruction finaliser;
        std::fputs("buffered, no newline", stdout);
        LinuxPlatform platform;
        platform.ExitProcess(7);
    }
    ::close(pipeFds[1]);
    std::string output;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // Exactly the buffered text: ExitProcess flushed it, and the finaliser added nothing.
    EXPECT_EQ(output, "buffered, no newline");
}

}  // namespace
}  // namespace tarnwick::platform
