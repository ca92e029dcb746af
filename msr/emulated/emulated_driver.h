#pragma once
// The emulated processor as a loaded driver: the PMU, the busy clock it counts from, and a
// sampler thread that turns the clock from /proc/stat every kSamplePeriod while its device
// is open. A loaded driver whose device nobody holds costs nothing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "msr/emulated/busy_clock.h"
#include "msr/emulated/busy_sampler.h"
#include "msr/emulated/emulated_pmu.h"

namespace tarnwick::msr {

class EmulatedDriver {
public:
    static constexpr std::chrono::milliseconds kSamplePeriod{100};

    // Takes the first sample; fails (false) when /proc/stat cannot be read.
    explicit EmulatedDriver(std::string procStatPath);
    bool Loaded() const { return loaded_; }
    // The first open handle samples at once and starts the sampler thread; the last close
    // stops it. Opens and closes come from one thread.
    void Open();
    void Close();
    ~EmulatedDriver();  // stops and joins the sampler

    bool Control(std::uint32_t controlCode, const void* in, std::uint32_t inSize);
    // The RDPMC hook: EDX:EAX of counter `counter` now.
    std::uint64_t ReadCounter(std::uint32_t counter);

private:
    BusyClock clock_;
    BusySampler sampler_;
    EmulatedPmu pmu_;
    bool loaded_ = false;
    unsigned openHandles_ = 0;
    std::mutex wakeMutex_;  // only for the sampler's sleep, never on a read
    std::condition_variable_any wake_;
    std::jthread thread_;

    void StopSampler();
};

}  // namespace tarnwick::msr
