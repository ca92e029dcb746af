#pragma once
// The processor as a trace remembers it. TraceProcessor answers the time-stamp and
// counter-read instructions with the trace's register values; TraceCounters reads them
// through the same ReadTsc/ReadPmc as a live run (so the 40-bit rule applies) and keeps
// the register writes for printing.

#include <array>
#include <cstdint>
#include <span>

#include "engine/counter_access.h"
#include "platform/platform.h"

namespace tarnwick::cli {

class TraceProcessor : public platform::Processor {
public:
    // The values the next time-stamp reads return, in order (at most two per event).
    void SetTscReadings(std::span<const std::uint64_t> readings);
    // EDX:EAX of counters 0..3 until the next call.
    void SetPmcReadings(const std::array<std::uint64_t, 4>& readings) { pmc_ = readings; }

    platform::CpuidRegisters CPUID(std::uint32_t) override { return {}; }
    platform::RegisterPair RDTSC() override;
    platform::RegisterPair RDPMC(std::uint32_t counter) override;

private:
    std::array<std::uint64_t, 2> tsc_{};
    std::size_t tscCount_ = 0;
    std::size_t tscNext_ = 0;
    std::array<std::uint64_t, 4> pmc_{};
};

struct RegisterWrite {
    std::uint32_t index = 0;
    std::uint64_t value = 0;
};

class TraceCounters : public engine::CounterAccess {
public:
    explicit TraceCounters(TraceProcessor& processor) : processor_(processor) {}

    // Forgets the writes and reads of the previous event.
    void BeginEvent();
    std::span<const RegisterWrite> Writes() const { return {writes_.data(), writeCount_}; }
    int TscReads() const { return tscReads_; }

    bool WriteMsr(std::uint32_t index, std::uint64_t value) override;
    std::uint64_t ReadTsc() override;
    std::uint64_t ReadPmc(std::uint32_t counter) override;

private:
    TraceProcessor& processor_;
    std::array<RegisterWrite, 8> writes_{};  // Stop writes eight, Start four
    std::size_t writeCount_ = 0;
    int tscReads_ = 0;
};

}  // namespace tarnwick::cli
