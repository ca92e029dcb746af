#pragma once
// How many clocks the machine has been busy since the driver loaded, at user level and in
// the kernel, as a function of the time-stamp counter: a straight line from the last
// sample, whose slope is the busy fraction measured then.
//
// One thread (the sampler) moves the line; the counter reads evaluate it. The line is
// published as a sequence lock over atomics: a read never waits for the sampler, takes no
// lock and makes no system call; it only repeats in the rare case that a new line was
// being written at that very moment.

#include <atomic>
#include <cstdint>

#include "msr/emulated/proc_stat.h"

namespace tarnwick::msr {

struct BusyClocks {
    std::uint64_t user = 0;
    std::uint64_t os = 0;
};

class BusyClock {
public:
    // The line at `tsc`; clamped at the line's start for a reading taken before it.
    BusyClocks At(std::uint64_t tsc) const {
        for (;;) {
            const std::uint64_t before = sequence_.load(std::memory_order_acquire);
            if ((before & 1u) != 0) continue;  // being written
            const std::uint64_t origin = origin_.load(std::memory_order_relaxed);
            const std::uint64_t user = userAtOrigin_.load(std::memory_order_relaxed);
            const std::uint64_t os = osAtOrigin_.load(std::memory_order_relaxed);
            const double userRate = userRate_.load(std::memory_order_relaxed);
            const double osRate = osRate_.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence_.load(std::memory_order_relaxed) != before) continue;
            const double elapsed = tsc > origin ? static_cast<double>(tsc - origin) : 0.0;
            return {user + static_cast<std::uint64_t>(userRate * elapsed),
                    os + static_cast<std::uint64_t>(osRate * elapsed)};
        }
    }

    // From `tsc` on, the machine is busy at these fractions. The line stays continuous:
    // it turns at `tsc` rather than jumping.
    void Turn(std::uint64_t tsc, BusyFractions fractions) {
        const BusyClocks here = At(tsc);
        const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        origin_.store(tsc, std::memory_order_relaxed);
        userAtOrigin_.store(here.user, std::memory_order_relaxed);
        osAtOrigin_.store(here.os, std::memory_order_relaxed);
        userRate_.store(fractions.user, std::memory_order_relaxed);
        osRate_.store(fractions.os, std::memory_order_relaxed);
        sequence_.store(sequence + 2, std::memory_order_release);
    }

private:
    std::atomic<std::uint64_t> sequence_{0};  // odd while a new line is being written
    std::atomic<std::uint64_t> origin_{0};
    std::atomic<std::uint64_t> userAtOrigin_{0};
    std::atomic<std::uint64_t> osAtOrigin_{0};
    std::atomic<double> userRate_{0.0};
    std::atomic<double> osRate_{0.0};
};

}  // namespace tarnwick::msr
