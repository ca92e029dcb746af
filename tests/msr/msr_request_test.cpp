/*
 * Checks DecodeWriteRequest. It accepts only the write control code, with exactly 12 bytes, naming
 * one of the registers C0010000 to C0010007. It builds the 64-bit value with the second word as
 * the low half and the third as the high half.
 */
#include "msr/msr_request.h"

#include <gtest/gtest.h>

namespace tarnwick::msr {
namespace {

TEST(MsrWriteRequest, OnlyTwelveByteWritesToTheEightCounterRegistersPass) {
    const struct {
        std::uint32_t code;
        std::uint32_t index;
        std::uint32_t size;
        bool accepted;
    } cases[] = {
        {kIoctlMsrWrite, 0xC0010000, 12, true},  {kIoctlMsrWrite, 0xC0010007, 12, true},
        {kIoctlMsrWrite, 0xBFFFFFFF, 12, false}, {kIoctlMsrWrite, 0xC0010008, 12, false},
        {kIoctlMsrWrite, 0x00000010, 12, false},  // the time-stamp counter
        {kIoctlMsrWrite, 0xC0010004, 8, false},  {kIoctlMsrWrite, 0xC0010004, 16, false},
        {0x226000, 0xC0010004, 12, false},       {0x226008, 0xC0010004, 12, false},
    };
    for (const auto& c : cases) {
        const std::uint32_t words[4] = {c.index, 0x89ABCDEF, 0x01234567, 0};
        const auto write = DecodeWriteRequest(c.code, words, c.size);
        EXPECT_EQ(write.has_value(), c.accepted) << std::hex << c.code << " " << c.index << " " << c.size;
        if (write) {
            EXPECT_EQ(write->index, c.index);
            EXPECT_EQ(write->value, 0x0123456789ABCDEFu) << "word 2 is the high half";
        }
    }
    // A null buffer is refused even with a valid code and size.
    EXPECT_FALSE(DecodeWriteRequest(kIoctlMsrWrite, nullptr, 12));
}

}  // namespace
}  // namespace tarnwick::msr
