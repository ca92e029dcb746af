#pragma once
// The one request both msr.sys images accept: write a 64-bit value to one of the eight
// performance-counter registers. Everything else is refused.

#include <cstdint>
#include <cstring>
#include <optional>

namespace tarnwick::msr {

// FILE_DEVICE_UNKNOWN (0x22), function 0x801, METHOD_BUFFERED, FILE_READ_ACCESS.
inline constexpr std::uint32_t kIoctlMsrWrite = 0x226004;
inline constexpr std::uint32_t kWriteRequestBytes = 12;  // index, low half, high half

// PerfEvtSel0..3 then PerfCtr0..3.
inline constexpr std::uint32_t kFirstEventSelect = 0xC0010000;
inline constexpr std::uint32_t kFirstCounter = 0xC0010004;
inline constexpr std::uint32_t kLastCounterRegister = 0xC0010007;

inline bool IsCounterRegister(std::uint32_t index) {
    return index >= kFirstEventSelect && index <= kLastCounterRegister;
}

struct MsrWrite {
    std::uint32_t index = 0;
    std::uint64_t value = 0;
};

// The write a control request asks for, or nothing when the request is not a 12-byte
// write request to a counter register.
inline std::optional<MsrWrite> DecodeWriteRequest(std::uint32_t controlCode, const void* in,
                                                  std::uint32_t inSize) {
    if (controlCode != kIoctlMsrWrite || in == nullptr || inSize != kWriteRequestBytes) return std::nullopt;
    std::uint32_t words[3];
    std::memcpy(words, in, sizeof words);  // the buffer need not be aligned
    if (!IsCounterRegister(words[0])) return std::nullopt;
    return MsrWrite{words[0], (std::uint64_t{words[2]} << 32) | words[1]};
}

}  // namespace tarnwick::msr
