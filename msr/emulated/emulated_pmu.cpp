/*
 * A counter's value is its base, settled at the last write, plus the busy clocks of the selected
 * levels since then, scaled by the event's ratio.
 */
#include "msr/emulated/emulated_pmu.h"

#include <algorithm>

#include "msr/msr_request.h"

namespace tarnwick::msr {
namespace {

struct EventModel {
    std::uint8_t code;
    std::uint64_t numerator;
    std::uint64_t denominator;
};

// Events per busy clock; see the table in the header.
constexpr EventModel kEvents[] = {{0x76, 1, 1}, {0xC0, 3, 2}, {0x87, 1, 10}, {0xD1, 1, 5}};

}  // namespace

BusyClocks EmulatedPmu::Now(std::uint64_t tsc) {
    const BusyClocks at = clock_.At(tsc);
    // Each level is raised separately, so neither field of seen_ ever decreases.
    seen_.user = std::max(seen_.user, at.user);
    seen_.os = std::max(seen_.os, at.os);
    return seen_;
}

std::uint64_t EmulatedPmu::Count(const Counter& counter, BusyClocks now) {
    if ((counter.select & kEnable) == 0) return counter.base;
    std::uint64_t clocks = 0;
    // since was a value of seen_, which never falls, so these unsigned differences cannot wrap.
    if ((counter.select & kUser) != 0) clocks += now.user - counter.since.user;
    if ((counter.select & kOs) != 0) clocks += now.os - counter.since.os;
    const auto code = static_cast<std::uint8_t>(counter.select & 0xFF);
    for (const EventModel& event : kEvents)
        if (event.code == code) return (counter.base + clocks / event.denominator * event.numerator +
                                        clocks % event.denominator * event.numerator / event.denominator) &
                                       kCounterMask;
    return counter.base;
}

bool EmulatedPmu::Write(std::uint32_t index, std::uint64_t value, std::uint64_t tsc) {
    if (!IsCounterRegister(index)) return false;
    const BusyClocks now = Now(tsc);
    const bool isSelect = index < kFirstCounter;
    // 0xC0010000..3 and 0xC0010004..7 both map to counters 0..3.
    Counter& counter = counters_[(index - kFirstEventSelect) & 3];
    // Settle what the counter has counted so far, then count anew from here.
    counter.base = isSelect ? Count(counter, now) : value & kCounterMask;
    counter.since = now;
    if (isSelect) counter.select = value;
    return true;
}

std::uint64_t EmulatedPmu::Read(std::uint32_t counter, std::uint64_t tsc) {
    if (counter > 3) return 0;
    return Count(counters_[counter], Now(tsc));
}

}  // namespace tarnwick::msr
