// The driver connection and the live view on the Linux layer for real: a service database
// and a working folder of their own, the built msr.sys images and the built tarnwick-stat.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <vector>
#include <filesystem>
#include <string>
#include <string_view>

#include "driver/live_counters.h"
#include "driver/msr_interface.h"
#include "driver/processor_check.h"
#include "engine/measurement.h"
#include "platform/linux_platform.h"
#include "platform/service_database.h"
#include "tests/driver/child_process.h"
#include "tests/platform/temp_folder.h"

namespace tarnwick::driver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildResult;
using testing::RunChild;
using testing::TempFolder;

// Build-time paths: the built tarnwick-stat and two msr.sys images, one emulated and one for the
// hardware device.
const fs::path kStat = TARNWICK_STAT_PATH;
const fs::path kEmulatedDriver = TARNWICK_EMULATED_MSR_SYS;
const fs::path kHardwareDriver = TARNWICK_HARDWARE_MSR_SYS;

class RealLayer : public ::testing::Test {
protected:
    // work must exist before a child is spawned there, because the child changes into it before
    // starting.
    RealLayer() { fs::create_directories(work); }

    // tarnwick-stat in `work`, with the database of this test.
    ChildResult Stat(std::vector<std::string> arguments, const fs::path& database) {
        // Each run sees this test's database through TARNWICK_SERVICE_DB, which replaces any
        // inherited value.
        return RunChild(kStat, arguments, work, "TARNWICK_SERVICE_DB=" + database.string());
    }
    ChildResult Stat(std::vector<std::string> arguments) { return Stat(arguments, db); }

    // Opens the database only to ask where the MSR record lives; a database that can't be opened
    // fails the test and gives an empty path.
    fs::path RecordPath() const {
        std::string reason;
        const auto database =
            platform::ServiceDatabase::OpenForWriting({db, false}, reason);
        EXPECT_TRUE(database) << reason;
        return database ? database->RecordPath("MSR") : fs::path();
    }
    // A database folder that is missing or has no entries counts as empty.
    bool DatabaseIsEmpty() const {
        return !fs::exists(db) || fs::directory_iterator(db) == fs::directory_iterator();
    }
    void PutDriver(const fs::path& image) {
        // Overwriting lets a loop swap one image for another in the same folder.
        fs::copy_file(image, work / "msr.sys", fs::copy_options::overwrite_existing);
    }

    // folder is declared first, so it is built before work and db, which are derived from it.
    TempFolder folder;
    const fs::path work = folder / "work";
    const fs::path db = folder / "db";
};

TEST_F(RealLayer, WithoutDriverFileSaysSoAndLeavesNothing) {
    // The child exits with status 1 after writing "Caption: text" to standard error, and the
    // database stays missing or empty.
    const ChildResult r = Stat({"--ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: MSR Driver file not found\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(DatabaseIsEmpty());
}

// A database under a plain file can be neither made nor written, whoever runs the test.
TEST_F(RealLayer, UnwritableDatabaseIsReportedFirstWithOrWithoutDriverFile) {
    // A plain file where a folder is expected makes the database path unusable.
    testing::WriteText(folder / "plain", "not a folder");
    const fs::path unwritable = folder / "plain" / "db";
    // The manager error comes first whether or not msr.sys is present, because opening the manager
    // is the first step.
    for (const bool withDriver : {false, true}) {
        if (withDriver) PutDriver(kEmulatedDriver);
        const ChildResult r = Stat({"--ticks", "1"}, unwritable);
        EXPECT_EQ(r.status, 1) << withDriver;
        EXPECT_EQ(r.err, "Error: Can't open Service Control Manager\n") << withDriver;
    }
}

TEST_F(RealLayer, StaleRecordIsReportedAndLeftUntouched) {
    {
        // Made through the platform layer directly, with every handle closed before the child
        // runs.
        platform::LinuxPlatform system(db);
        const auto manager = system.OpenSCManagerA(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager, 0u) << system.LastError();
        const auto service = system.CreateServiceA(
            manager, "MSR", "MSR Interface", 0x10030, 1, 3, 0, "/left/over/msr.sys", nullptr,
            nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service, 0u) << system.LastError();
        system.CloseServiceHandle(service);
        system.CloseServiceHandle(manager);
    }
    const std::string before = testing::ReadText(RecordPath());
    // The record must hold something, so that the unchanged comparison below means something.
    ASSERT_NE(before, "");

    PutDriver(kEmulatedDriver);
    const ChildResult r = Stat({"--ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Can't create service\n");
    // The child meets the leftover service, fails with the create-service message, and leaves the
    // record byte for byte as it was.
    EXPECT_EQ(testing::ReadText(RecordPath()), before);
}

TEST_F(RealLayer, ImagesThatDoNotLoadHereRemoveTheirRecordAgain) {
    struct Case {
        const char* name;
        std::function<void()> put;
    };
    // The hardware image is expected to fail only where no msr device exists.
    if (fs::exists("/dev/cpu/0/msr")) GTEST_SKIP() << "this machine has an msr device";
    const Case cases[] = {
        {"not a driver image", [&] { testing::WriteText(work / "msr.sys", "MZ not a driver\n"); }},
        {"hardware driver without /dev/cpu/N/msr", [&] { PutDriver(kHardwareDriver); }},
    };
    // Both images fail at the device step, and the service record they made is removed again.
    for (const Case& c : cases) {
        c.put();
        const ChildResult r = Stat({"--ticks", "1"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "Error: Can't create virtual device\n") << c.name;
        EXPECT_FALSE(fs::exists(RecordPath())) << c.name;
    }
}

TEST_F(RealLayer, EmulatedDriverRunsTicksAndLeavesNoRecord) {
    PutDriver(kEmulatedDriver);
    // Three ticks give four lines of output, nothing on standard error, status 0 and no record
    // left behind.
    const ChildResult r = Stat({"--ticks", "3", "--position", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
    EXPECT_FALSE(fs::exists(RecordPath()));
}

// The second copy finds the first one's service; the first runs on untouched until
// Ctrl-C, then stops and removes its record.
TEST_F(RealLayer, SecondCopyIsTurnedAwayWhileTheFirstRuns) {
    PutDriver(kEmulatedDriver);
    // With no --ticks, the first copy runs until it is signalled.
    testing::ChildProcess first(kStat, {"--position", "1"}, work,
                                "TARNWICK_SERVICE_DB=" + db.string());
    // Two lines show that it is running and that its record exists before the second copy starts.
    const std::string started = first.ReadLines(2, 10s);
    ASSERT_EQ(std::count(started.begin(), started.end(), '\n'), 2) << started;
    ASSERT_TRUE(fs::exists(RecordPath()));

    const ChildResult second = Stat({"--ticks", "1"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Error: Can't create service\n");

    // ReadLines counts every line since the start, so three means the first copy wrote another
    // line after the second copy gave up.
    const std::string more = first.ReadLines(3, 10s);
    EXPECT_EQ(std::count(more.begin(), more.end(), '\n'), 3) << "the first copy stopped";
    // SIGINT ends it with status 0 and its record removed.
    first.Signal(SIGINT);
    const ChildResult firstResult = first.Finish();
    EXPECT_EQ(firstResult.status, 0) << firstResult.err;
    EXPECT_EQ(firstResult.err, "");
    EXPECT_FALSE(fs::exists(RecordPath()));
}

// Busy work for the user-mode or the kernel-mode share of the host's time.
void SpinInUserMode(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    // volatile keeps the additions in the loop, so the time is spent in user mode.
    volatile std::uint64_t sink = 0;
    while (std::chrono::steady_clock::now() < end)
        for (int i = 0; i < 10000; ++i) sink = sink + i;
}
void SpinInKernelMode(std::chrono::milliseconds span) {
    // The kernel clears every byte read from /dev/zero.
    const auto end = std::chrono::steady_clock::now() + span;
    std::ifstream zero("/dev/zero", std::ios::binary);
    // Reads 1 MiB at a time from /dev/zero until the span ends.
    std::vector<char> buffer(1 << 20);
    while (std::chrono::steady_clock::now() < end) zero.read(buffer.data(), 1 << 20);
}

struct Counts {
    std::uint64_t pmc[4];
    // The defaulted equality compares all four counts.
    bool operator==(const Counts&) const = default;
};
Counts ReadAll(LiveCounters& counters) {
    Counts c{};
    // Counters 0 to 3, read in order.
    for (std::uint32_t n = 0; n < 4; ++n) c.pmc[n] = counters.ReadPmc(n);
    return c;
}

// Turns any message box from the connection into a thrown Shown carrying its text, so nothing
// after the message runs and the test can report the text.
class ThrowingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        std::string text;
    };
    int MessageBox(std::string_view text, std::string_view, unsigned) override {
        throw Shown{std::string(text)};
    }
};

// The connection in this process, from the emulated driver's folder: Start's writes, counts
// that follow the chosen modes, Stop's writes zeroing them, the record gone at the end.
TEST_F(RealLayer, EmulatedCountersFollowTheModesAndStopZeroesThem) {
    PutDriver(kEmulatedDriver);
    const fs::path previousFolder = fs::current_path();
    // The connection looks for msr.sys in the current folder, so the test runs in work; Back
    // restores the previous folder on every way out of the test, including failed assertions.
    fs::current_path(work);
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{previousFolder};

    // The platform layer, on this test's database folder.
    platform::LinuxPlatform system(db);
    ThrowingMessageBoxes boxes;
    try {
        MSRInterface connection(system, boxes);
        ASSERT_TRUE(fs::exists(RecordPath()));
        EXPECT_TRUE(IsSupportedProcessor(system));
        LiveCounters counters(connection, system);

        // One event number per counter, each programmed through EventSelectValue with the chosen
        // levels.
        const std::uint8_t events[4] = {0x76, 0xC0, 0x87, 0xD1};
        const auto program = [&](bool user, bool os) {
            for (std::uint32_t n = 0; n < 4; ++n)
                EXPECT_TRUE(counters.WriteMsr(engine::kPerfEvtSel0 + n,
                                              engine::EventSelectValue(events[n], user, os)));
        };
        // Each counter must move within a few seconds of busy work at the chosen level.
        const auto advances = [&](void (*spin)(std::chrono::milliseconds)) {
            const Counts before = ReadAll(counters);
            // Up to 40 rounds of 50 ms, 2000 ms of spinning in all, ending early once every
            // counter has moved past its starting value.
            for (int round = 0; round < 40; ++round) {
                spin(50ms);
                const Counts now = ReadAll(counters);
                bool all = true;
                for (int n = 0; n < 4; ++n) all = all && now.pmc[n] > before.pmc[n];
                if (all) return true;
            }
            return false;
        };

        program(true, false);
        EXPECT_TRUE(advances(SpinInUserMode)) << "USR";
        program(false, true);
        EXPECT_TRUE(advances(SpinInKernelMode)) << "OS";

        // With both levels off, each counter must stay exactly where it stood through both user
        // and kernel work.
        program(false, false);
        const Counts still = ReadAll(counters);
        SpinInUserMode(100ms);
        SpinInKernelMode(100ms);
        EXPECT_EQ(ReadAll(counters), still) << "neither USR nor OS";

        // Writing 0 to the eight registers from kPerfEvtSel0 upward must leave every counter
        // reading 0.
        for (std::uint32_t n = 0; n < 8; ++n)
            EXPECT_TRUE(counters.WriteMsr(engine::kPerfEvtSel0 + n, 0));
        EXPECT_EQ(ReadAll(counters), Counts{});
        // The driver accepts the counter registers only.
        EXPECT_FALSE(counters.WriteMsr(0xC0010008, 0));
    } catch (const ThrowingMessageBoxes::Shown& shown) {
        // A message box means the connection failed; its text becomes the failure message.
        FAIL() << "the connection failed: " << shown.text;
    }
    // The connection has been destroyed by this point, and the service record must be gone with
    // it.
    EXPECT_FALSE(fs::exists(RecordPath()));
}

}  // namespace
}  // namespace tarnwick::driver
