// The supported-processor check: vendor from leaf 0, base family from leaf 1.

#include "driver/processor_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "tests/support/fake_platform.h"

namespace tarnwick::driver {
namespace {

using ::testing::ElementsAre;
using testing::FakePlatform;

// A vendor string for leaf 0 and the EAX of leaf 1, with the expected answer.
struct ProcessorCase {
    const char* vendor;
    std::uint32_t leaf1Eax;
    bool supported;
};

// Prints the vendor and EAX in hex as the case's name in failure messages.
void PrintTo(const ProcessorCase& c, std::ostream* out) {
    *out << '"' << c.vendor << "\" eax=0x" << std::hex << c.leaf1Eax;
}

class ProcessorCheck : public ::testing::TestWithParam<ProcessorCase> {};

TEST_P(ProcessorCheck, AcceptsOnlyAuthenticAmdWithBaseFamilyF) {
    const ProcessorCase& c = GetParam();
    FakePlatform cpu;
    cpu.SetProcessor(c.vendor, c.leaf1Eax);
    EXPECT_EQ(IsSupportedProcessor(cpu), c.supported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorCheck,
    ::testing::Values(ProcessorCase{"AuthenticAMD", 0x00000F48, true},   // Athlon 64
                      ProcessorCase{"AuthenticAMD", 0x00B00F10, true},   // extended family set
                      ProcessorCase{"AuthenticAMD", 0x00100F22, true},   // family 10h: base F
                      ProcessorCase{"AuthenticAMD", 0xFFFFFFFF, true},   // other fields ignored
                      ProcessorCase{"AuthenticAMD", 0x00000600, false},  // family 6
                      ProcessorCase{"AuthenticAMD", 0xFFFFF0FF, false},  // only base family 0
                      ProcessorCase{"GenuineIntel", 0x00000F29, false},  // family F, other vendor
                      ProcessorCase{"AuthenticAMd", 0x00000F48, false},  // case matters
                      ProcessorCase{"AuthenticAM", 0x00000F48, false},   // all 12 characters
                      ProcessorCase{"", 0x00000F00, false}));

// Leaf 1 is read even when leaf 0's vendor already rules the processor out.
TEST(ProcessorCheck, ReadsLeafZeroThenLeafOneEvenForAnotherVendor) {
    FakePlatform cpu;
    cpu.SetProcessor("GenuineIntel", 0x00000F29);
    cpu.logProcessorCalls = true;
    EXPECT_FALSE(IsSupportedProcessor(cpu));
    EXPECT_THAT(cpu.calls, ElementsAre("CPUID(0)", "CPUID(1)"));
}

TEST(ProcessorCheck, ShowsTheFatalErrorOnlyWhenUnsupported) {
    FakePlatform cpu;
    cpu.SetProcessor("AuthenticAMD", 0x00000F48);
    // Processor calls are not logged here, so the empty list shows that no message box appears for
    // a supported processor.
    EXPECT_TRUE(CheckProcessor(cpu, cpu.messageBoxes));
    EXPECT_TRUE(cpu.calls.empty());

    cpu.SetProcessor("AuthenticAMD", 0x00000662);  // an Athlon of family 6
    // An unsupported processor gives one message box with caption "Fatal error" and flags 0x10,
    // and CheckProcessor returns false.
    EXPECT_FALSE(CheckProcessor(cpu, cpu.messageBoxes));
    EXPECT_THAT(cpu.calls, ElementsAre("MessageBox(\"This program supported ONLY\nAMD "
                                       "Athlon-64/Opteron processors\", \"Fatal error\", 0x10)"));
}

}  // namespace
}  // namespace tarnwick::driver
