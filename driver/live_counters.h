#pragma once
// The engine's counters on the live machine: register writes through the driver
// connection, reads with the processor's own instructions.

#include <cstdint>

#include "driver/counter_reads.h"
#include "driver/msr_interface.h"
#include "engine/counter_access.h"
#include "platform/platform.h"

namespace tarnwick::driver {

class LiveCounters final : public engine::CounterAccess {
public:
    LiveCounters(MSRInterface& connection, platform::Processor& cpu)
        : connection_(connection), cpu_(cpu) {}

    bool WriteMsr(std::uint32_t index, std::uint64_t value) override {
        return connection_.WriteMsr(index, value) != 0;
    }
    std::uint64_t ReadTsc() override { return driver::ReadTsc(cpu_); }
    std::uint64_t ReadPmc(std::uint32_t counter) override {
        return driver::ReadPmc(cpu_, counter);
    }

private:
    MSRInterface& connection_;
    platform::Processor& cpu_;
};

}  // namespace tarnwick::driver
