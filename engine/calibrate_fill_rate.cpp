#include <cstddef>
#include <cstring>

#include "engine/measurement.h"

namespace tarnwick::engine {
namespace {

constexpr std::size_t kFillBytes = 1'000'000;
constexpr std::size_t kPageBytes = 4096;

// Keeps the compiler from dropping or moving stores to the buffer: the asm claims to read
// all memory reachable from it.
inline void KeepBuffer(unsigned char* buffer) { asm volatile("" : : "r"(buffer) : "memory"); }

}  // namespace

// The buffer lives in this function's own frame, so it is neither allocated while the
// clock runs nor kept after it; noinline keeps a megabyte off every caller's frame.
[[gnu::noinline]] void CalibrateFillRate(MeasurementState& state, CounterAccess& counters) {
    unsigned char buffer[kFillBytes];  // contents undefined until the fill
    // Fault every page in before the clock starts: one write per page, and the last byte
    // in case the buffer's end sits on a page of its own.
    for (std::size_t offset = 0; offset < kFillBytes; offset += kPageBytes) {
        static_cast<volatile unsigned char&>(buffer[offset]) = 0;
    }
    static_cast<volatile unsigned char&>(buffer[kFillBytes - 1]) = 0;
    KeepBuffer(buffer);

    const std::uint64_t start = counters.ReadTsc();
    std::memset(buffer, 0xFF, kFillBytes);
    KeepBuffer(buffer);
    const std::uint64_t end = counters.ReadTsc();

    // An end below the start wraps modulo 2^64 and gives a rate near zero; a zero
    // difference gives an infinite rate. Both are kept as they come.
    state.fillCycles = end - start;
    state.fillBytesPerCycle = static_cast<double>(
        static_cast<long double>(kFillBytes) / static_cast<long double>(state.fillCycles));
}

}  // namespace tarnwick::engine
