#include "msr/emulated/emulated_driver.h"

#include "msr/msr_request.h"
#include "platform/x86_instructions.h"

namespace tarnwick::msr {

using platform::x86::ExecuteRdtsc;

EmulatedDriver::EmulatedDriver(std::string procStatPath) : sampler_(std::move(procStatPath), clock_), pmu_(clock_) {
    loaded_ = sampler_.Sample(ExecuteRdtsc());
}

void EmulatedDriver::Run() {
    thread_ = std::jthread([this](std::stop_token stop) {
        std::unique_lock lock(wakeMutex_);
        while (!wake_.wait_for(lock, stop, kSamplePeriod, [] { return false; })) {
            if (stop.stop_requested()) break;
            sampler_.Sample(ExecuteRdtsc());
        }
    });
}

EmulatedDriver::~EmulatedDriver() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

bool EmulatedDriver::Control(std::uint32_t controlCode, const void* in, std::uint32_t inSize) {
    const auto write = DecodeWriteRequest(controlCode, in, inSize);
    return write && pmu_.Write(write->index, write->value, ExecuteRdtsc());
}

std::uint64_t EmulatedDriver::ReadCounter(std::uint32_t counter) { return pmu_.Read(counter, ExecuteRdtsc()); }

}  // namespace tarnwick::msr
