/*
 * Builds the driver around one busy clock that the sampler turns and the PMU reads, and counts
 * open handles so only the first Open starts the sampler thread and only the last Close stops it.
 */
#include "msr/emulated/emulated_driver.h"

#include "msr/msr_request.h"
#include "platform/x86_instructions.h"

namespace tarnwick::msr {

using platform::x86::ExecuteRdtsc;

// clock_ is declared first, so it exists before sampler_ and pmu_ take references to it.
EmulatedDriver::EmulatedDriver(std::string procStatPath) : sampler_(std::move(procStatPath), clock_), pmu_(clock_) {
    loaded_ = sampler_.Sample(ExecuteRdtsc());
}

void EmulatedDriver::Open() {
    if (openHandles_ > 0) {
        ++openHandles_;
        return;
    }
    // The clock may have idled on an old slope while the device was closed: turn it now
    // rather than one period after the first reads.
    sampler_.Sample(ExecuteRdtsc());
    thread_ = std::jthread([this](std::stop_token stop) {
        std::unique_lock lock(wakeMutex_);
        // The predicate never holds, so both a timeout and a stop request return false; the stop
        // check below tells them apart.
        while (!wake_.wait_for(lock, stop, kSamplePeriod, [] { return false; })) {
            if (stop.stop_requested()) break;
            sampler_.Sample(ExecuteRdtsc());
        }
    });
    openHandles_ = 1;
}

void EmulatedDriver::Close() {
    if (openHandles_ == 0 || --openHandles_ > 0) return;
    StopSampler();
}

void EmulatedDriver::StopSampler() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

EmulatedDriver::~EmulatedDriver() { StopSampler(); }

bool EmulatedDriver::Control(std::uint32_t controlCode, const void* in, std::uint32_t inSize) {
    const auto write = DecodeWriteRequest(controlCode, in, inSize);
    return write && pmu_.Write(write->index, write->value, ExecuteRdtsc());
}

std::uint64_t EmulatedDriver::ReadCounter(std::uint32_t counter) { return pmu_.Read(counter, ExecuteRdtsc()); }

}  // namespace tarnwick::msr
