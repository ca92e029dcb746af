#pragma once
// The engine's way to the processor: register writes through the driver connection and the
// two counter reads. Live, the driver connection implements it; in replay, a trace does.

#include <cstdint>

namespace tarnwick::engine {

class CounterAccess {
public:
    virtual ~CounterAccess() = default;
    // Returns whether the driver accepted the write; the engine does not look.
    virtual bool WriteMsr(std::uint32_t index, std::uint64_t value) = 0;
    // The 64-bit time-stamp counter.
    virtual std::uint64_t ReadTsc() = 0;
    // Performance counter 0..3, cut to its 40 bits.
    virtual std::uint64_t ReadPmc(std::uint32_t counter) = 0;
};

}  // namespace tarnwick::engine
