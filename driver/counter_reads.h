#pragma once
// The two counter reads of every tick: one instruction each, then a mask and a shift.
// No system call, no allocation, no lock.

#include <cstdint>

#include "platform/platform.h"

namespace tarnwick::driver {

// Performance counter `counter` (0..3) as its 40 bits: EAX in bits 0-31, the low byte of
// EDX in bits 32-39. A counter past 2^40 - 1 therefore reads as its value modulo 2^40.
inline std::uint64_t ReadPmc(platform::Processor& cpu, std::uint32_t counter) {
    const platform::RegisterPair r = cpu.RDPMC(counter);
    return (std::uint64_t{r.edx & 0xFFu} << 32) | r.eax;
}

// The full 64-bit time-stamp counter.
inline std::uint64_t ReadTsc(platform::Processor& cpu) {
    const platform::RegisterPair r = cpu.RDTSC();
    return (std::uint64_t{r.edx} << 32) | r.eax;
}

}  // namespace tarnwick::driver
