#pragma once
// A family 0Fh performance-monitoring unit in software: four event selects and four 40-bit
// counters, counting from the busy clock (the host's real activity) through a fixed model:
//
//   event 76h  clocks not halted   = busy clocks of the chosen levels (USR: user, OS: kernel)
//   event C0h  retired instructions = 3/2  x those clocks
//   event 87h  fetch stalls         = 1/10 x those clocks
//   event D1h  dispatch stalls      = 1/5  x those clocks
//
// Any other event code counts nothing; a counter without EN (bit 22) counts nothing. The
// unit mask, edge, invert and count-mask fields are kept but not modelled.
//
// Writes and reads come from the one thread that owns the device; only the busy clock is
// shared with the sampler.

#include <array>
#include <cstdint>

#include "msr/emulated/busy_clock.h"

namespace tarnwick::msr {

class EmulatedPmu {
public:
    static constexpr std::uint64_t kCounterMask = (std::uint64_t{1} << 40) - 1;
    static constexpr std::uint64_t kEnable = std::uint64_t{1} << 22;
    static constexpr std::uint64_t kUser = std::uint64_t{1} << 16;
    static constexpr std::uint64_t kOs = std::uint64_t{1} << 17;

    explicit EmulatedPmu(const BusyClock& clock) : clock_(clock) {}

    // Writes PerfEvtSel0..3 (0xC0010000..3) or PerfCtr0..3 (0xC0010004..7) at time `tsc`.
    // A count is set modulo 2^40. False for any other register.
    bool Write(std::uint32_t index, std::uint64_t value, std::uint64_t tsc);

    // Counter 0..3 at time `tsc`, 40 bits; 0 for another index.
    std::uint64_t Read(std::uint32_t counter, std::uint64_t tsc);

    std::uint64_t EventSelect(std::uint32_t counter) const { return counters_[counter & 3].select; }

private:
    struct Counter {
        std::uint64_t select = 0;
        std::uint64_t base = 0;    // the count when `since` was taken
        BusyClocks since{};        // busy clocks at the last write to this counter
    };

    BusyClocks Now(std::uint64_t tsc);
    static std::uint64_t Count(const Counter& counter, BusyClocks now);

    const BusyClock& clock_;
    std::array<Counter, 4> counters_{};
    // The highest busy clocks seen. A read that races with the sampler turning the line
    // may evaluate slightly below an earlier one; counters never run backwards.
    BusyClocks seen_{};
};

}  // namespace tarnwick::msr
