#pragma once
// The three user-level x86 instructions, one inline asm statement each: no system call, no
// lock, no allocation. Shared by the platform and by the driver images.

#include <cstdint>

namespace tarnwick::platform::x86 {

struct Cpuid {
    std::uint32_t eax, ebx, ecx, edx;
};

inline Cpuid ExecuteCpuid(std::uint32_t leaf) {
    Cpuid r{};
    asm volatile("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx) : "a"(leaf), "c"(0u));
    return r;
}

// EDX:EAX as one value.
inline std::uint64_t ExecuteRdtsc() {
    std::uint32_t eax = 0;
    std::uint32_t edx = 0;
    asm volatile("rdtsc" : "=a"(eax), "=d"(edx));
    return (std::uint64_t{edx} << 32) | eax;
}

// Faults (SIGSEGV) unless the kernel allows user-level RDPMC on this processor.
inline std::uint64_t ExecuteRdpmc(std::uint32_t counter) {
    std::uint32_t eax = 0;
    std::uint32_t edx = 0;
    asm volatile("rdpmc" : "=a"(eax), "=d"(edx) : "c"(counter));
    return (std::uint64_t{edx} << 32) | eax;
}

}  // namespace tarnwick::platform::x86
