/*
 * Turns the busy clock by the fractions between the oldest ring reading and the new one.
 */
#include "msr/emulated/busy_sampler.h"

namespace tarnwick::msr {

bool BusySampler::Sample(std::uint64_t tsc) {
    const auto now = ReadProcStat(path_);
    if (!now) return false;
    // With kWindow 2, sample three compares with sample one.
    const CpuTimes oldest = count_ == 0 ? CpuTimes{} : readings_[count_ < kWindow ? 0 : next_];
    readings_[next_] = *now;
    next_ = (next_ + 1) % kWindow;
    if (count_ < kWindow) ++count_;
    if (const auto fractions = FractionsBetween(oldest, *now)) clock_.Turn(tsc, *fractions);
    return true;
}

}  // namespace tarnwick::msr
