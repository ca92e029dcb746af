/*
 * Tests HardwareMsrDriver against a fake machine tree under a temporary root. The tree holds the
 * kernel's online-CPU list, one msr device file per CPU, the rdpmc switch and the NMI watchdog
 * setting. Writes must reach each listed CPU's msr file at the register's offset. Opens and closes
 * are counted, so only the last close puts back the earlier rdpmc value. Load must refuse when any
 * piece it needs is wrong or absent, with a reason that names the cause.
 */
#include "msr/hardware/hardware_msr_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "msr/msr_request.h"
#include "tests/platform/temp_folder.h"

namespace tarnwick::msr {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

TEST(CpuList, ParsesTheKernelsRangeLists) {
    using List = std::vector<unsigned>;
    EXPECT_EQ(ParseCpuList("0\n"), (List{0}));
    EXPECT_EQ(ParseCpuList("0-3\n"), (List{0, 1, 2, 3}));
    EXPECT_EQ(ParseCpuList("0,2-3,7"), (List{0, 2, 3, 7}));
    // Refused: empty input, a bare newline, letters, a descending range, a trailing comma or dash,
    // a leading dash and a range of a hundred million CPUs.
    for (const char* bad : {"", "\n", "a", "3-1", "1,", "1-", "-1", "0-99999999"})
        EXPECT_FALSE(ParseCpuList(bad)) << bad;
}

// A machine with CPUs 0, 2 and 3 online, their msr devices, the rdpmc switch at 1 and the
// watchdog off.
class FakeMachine : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(root / "sys/devices/system/cpu/online", "0,2-3\n");
        for (const char* cpu : {"0", "2", "3"}) WriteText(root / "dev/cpu" / cpu / "msr", "");
        WriteText(Rdpmc(), "1\n");
        WriteText(root / "proc/sys/kernel/nmi_watchdog", "0\n");
    }
    std::filesystem::path Rdpmc() const { return root / "sys/bus/event_source/devices/cpu/rdpmc"; }
    // What the msr device of `cpu` holds for register `index`; 0 when never written.
    std::uint64_t Register(const char* cpu, std::uint32_t index) const {
        // The msr file is read at offset `index`; a missing file or a short read gives 0, so a
        // register never written reads as 0.
        const int fd = ::open((root / "dev/cpu" / cpu / "msr").c_str(), O_RDONLY);
        std::uint64_t value = 0;
        if (fd >= 0) {
            if (::pread(fd, &value, sizeof value, index) != sizeof value) value = 0;
            ::close(fd);
        }
        return value;
    }
    std::unique_ptr<HardwareMsrDriver> Load() { return HardwareMsrDriver::Load(root, reason); }

    TempFolder folder;
    std::filesystem::path root = folder / "root";
    std::string reason;
};

TEST_F(FakeMachine, WritesReachEveryOnlineCpuAndNothingElseIsWritten) {
    const auto driver = Load();
    ASSERT_TRUE(driver) << reason;
    EXPECT_EQ(driver->CpuCount(), 3u);

    // The words are index, low half and high half: 5 in the high word yields 0x500430087 on each
    // CPU.
    const std::uint32_t request[3] = {0xC0010002, 0x00430087, 0x5};
    EXPECT_TRUE(driver->Control(kIoctlMsrWrite, request, 12));
    for (const char* cpu : {"0", "2", "3"}) EXPECT_EQ(Register(cpu, 0xC0010002), 0x500430087u) << cpu;

    const std::uint32_t outside[3] = {0xC0010008, 1, 0};
    EXPECT_FALSE(driver->Control(kIoctlMsrWrite, outside, 12));
    EXPECT_FALSE(driver->WriteMsr(0x10, 1)) << "the time-stamp counter is not ours to write";
    // A control code other than the write request fails even when the request itself is valid.
    EXPECT_FALSE(driver->Control(0x226008, request, 12));
    for (const char* cpu : {"0", "2", "3"}) {
        EXPECT_EQ(Register(cpu, 0xC0010008), 0u) << cpu;
        EXPECT_EQ(Register(cpu, 0x10), 0u) << cpu;
    }
}

TEST_F(FakeMachine, OpenAllowsUserRdpmcAndLastCloseRestoresTheEarlierSetting) {
    const auto driver = Load();
    ASSERT_TRUE(driver) << reason;
    EXPECT_EQ(ReadText(Rdpmc()), "1\n") << "loading alone changes nothing";
    ASSERT_TRUE(driver->OpenDevice());
    EXPECT_EQ(ReadText(Rdpmc()), "2\n");
    ASSERT_TRUE(driver->OpenDevice());
    driver->CloseDevice();
    EXPECT_EQ(ReadText(Rdpmc()), "2\n") << "still open once";
    driver->CloseDevice();
    EXPECT_EQ(ReadText(Rdpmc()), "1\n");
    driver->CloseDevice();  // one close too many changes nothing
    EXPECT_EQ(ReadText(Rdpmc()), "1\n");
}

TEST_F(FakeMachine, RefusesToLoadWhereItCannotWorkSafely) {
    const struct {
        const char* what;
        std::function<void()> breakIt;
        const char* reason;
    } cases[] = {
        {"watchdog on", [&] { WriteText(root / "proc/sys/kernel/nmi_watchdog", "1\n"); }, "NMI watchdog"},
        {"one CPU without msr device", [&] { std::filesystem::remove(root / "dev/cpu/2/msr"); }, "dev/cpu/2/msr"},
        {"no online list", [&] { std::filesystem::remove(root / "sys/devices/system/cpu/online"); }, "online"},
        {"no rdpmc switch", [&] { std::filesystem::remove(Rdpmc()); }, "rdpmc"},
    };
    for (const auto& c : cases) {
        // SetUp runs again for each case and rewrites every file, undoing the previous case, so
        // each case breaks exactly one thing.
        SetUp();
        c.breakIt();
        EXPECT_FALSE(Load()) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    SetUp();
    // A missing watchdog file, unlike one that reads 1, does not stop the load.
    std::filesystem::remove(root / "proc/sys/kernel/nmi_watchdog");
    EXPECT_TRUE(Load()) << "a kernel without the watchdog: " << reason;
}

}  // namespace
}  // namespace tarnwick::msr
