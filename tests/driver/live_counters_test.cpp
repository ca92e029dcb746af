// The engine's live counter access: writes through the connection, reads from the
// processor's instructions cut as the tick needs them.

#include "driver/live_counters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "driver/stderr_message_boxes.h"
#include "tests/support/fake_platform.h"

namespace tarnwick::driver {
namespace {

using ::testing::ElementsAre;
using testing::FakePlatform;

TEST(LiveCounters, WriteGoesThroughTheConnectionAndReportsTheDriversAnswer) {
    FakePlatform platform;
    MSRInterface connection(platform, platform.messageBoxes);
    LiveCounters counters(connection, platform);
    // Cleared so the list holds only the two writes, not the calls that opened the connection.
    platform.calls.clear();

    EXPECT_TRUE(counters.WriteMsr(0xC0010001, 0x005300C0));
    // With the fake driver now answering 0, the same request makes WriteMsr return false.
    platform.deviceIoControlResult = 0;
    EXPECT_FALSE(counters.WriteMsr(0xC0010001, 0));
    // Each write is one DeviceIoControl on device handle 33 with code 0x226004, with 12 bytes in
    // and the answer written back over the same 12 bytes.
    EXPECT_THAT(platform.calls,
                ElementsAre("DeviceIoControl(33, 0x226004, in 12, out same 12, ptr, null)",
                            "DeviceIoControl(33, 0x226004, in 12, out same 12, ptr, null)"));
}

struct ReadCase {
    std::uint32_t edx, eax;
    std::uint64_t pmc;  // ReadPmc's 40 bits
    std::uint64_t tsc;  // ReadTsc's 64 bits
};

TEST(LiveCounters, ReadsKeepFortyCounterBitsAndAllTimeStampBits) {
    // ReadPmc keeps only EDX's low 8 bits above EAX, so 0x1FF:0x89ABCDEF gives 0xFF89ABCDEF, while
    // ReadTsc joins all of EDX:EAX into 0x1FF89ABCDEF.
    const ReadCase cases[] = {
        {0x100, 0, 0, 0x10000000000},                     // a count of exactly 2^40 wraps to 0
        {0x1FF, 0x89ABCDEF, 0xFF89ABCDEF, 0x1FF89ABCDEF},  // EDX bits 8-31 dropped
        {0xFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFF},    // the largest reading
        {1, 0, 0x100000000, 0x100000000},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
    };
    FakePlatform platform;
    MSRInterface connection(platform, platform.messageBoxes);
    LiveCounters counters(connection, platform);
    for (const ReadCase& c : cases) {
        // The same pair serves as counter 2's reading and as the time stamp, so both reads see one
        // value.
        platform.pmc[2] = {c.eax, c.edx};
        platform.tsc = {c.eax, c.edx};
        EXPECT_EQ(counters.ReadPmc(2), c.pmc) << std::hex << c.edx << ':' << c.eax;
        EXPECT_EQ(counters.ReadTsc(), c.tsc) << std::hex << c.edx << ':' << c.eax;
    }
    platform.logProcessorCalls = true;
    platform.calls.clear();
    counters.ReadTsc();
    // No reading is cached: each ReadTsc is one RDTSC and each ReadPmc(n) is one RDPMC(n), in call
    // order.
    for (std::uint32_t n = 0; n < 4; ++n) counters.ReadPmc(n);
    EXPECT_THAT(platform.calls, ElementsAre("RDTSC()", "RDPMC(0)", "RDPMC(1)", "RDPMC(2)",
                                            "RDPMC(3)"));
}

TEST(StderrMessageBoxes, WritesCaptionAndTextOnOneLineEach) {
    std::ostringstream out;
    StderrMessageBoxes boxes(out);
    EXPECT_EQ(boxes.MessageBox("Can't create service", "Error", platform::MB_ICONERROR), 1);
    EXPECT_EQ(boxes.MessageBox("two\nlines", "Fatal error", platform::MB_ICONERROR), 1);
    // The caption comes first, then ": " and the text as given, line breaks included; the icon
    // flag is not written, and every call returns 1.
    EXPECT_EQ(out.str(), "Error: Can't create service\nFatal error: two\nlines\n");
}

}  // namespace
}  // namespace tarnwick::driver
