#pragma once
// Turns the busy clock from /proc/stat readings. Each sample's fractions are taken over
// the last few samples (a sliding window), because /proc/stat counts in ticks of 10 ms
// and a single short interval would jump between 0 and 100 %.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "msr/emulated/busy_clock.h"
#include "msr/emulated/proc_stat.h"

namespace tarnwick::msr {

class BusySampler {
public:
    static constexpr std::size_t kWindow = 2;  // the fractions span up to this many intervals

    BusySampler(std::string procStatPath, BusyClock& clock) : path_(std::move(procStatPath)), clock_(clock) {}

    // Reads /proc/stat and turns the clock at `tsc`. The first reading has nothing to
    // compare with and takes the fractions since boot. False when the file cannot be read
    // or parsed (the clock keeps its slope).
    bool Sample(std::uint64_t tsc);

private:
    std::string path_;
    BusyClock& clock_;
    std::array<CpuTimes, kWindow> readings_{};  // ring, oldest at next_ once full
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace tarnwick::msr
