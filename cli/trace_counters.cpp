/*
 * Plays back a trace's register values as processor instructions and records what the engine
 * writes. TraceProcessor holds the current event's readings. TraceCounters reads them through the
 * shared driver reads, counts time-stamp reads, and keeps up to eight writes until BeginEvent
 * clears them.
 */
#include "cli/trace_counters.h"

#include <algorithm>

#include "driver/counter_reads.h"

namespace tarnwick::cli {
namespace {

platform::RegisterPair Split(std::uint64_t edxEax) {
    // EAX is the low half and EDX the high half; 0x100000002 splits into eax 2, edx 1.
    return {static_cast<std::uint32_t>(edxEax), static_cast<std::uint32_t>(edxEax >> 32)};
}

}  // namespace

void TraceProcessor::SetTscReadings(std::span<const std::uint64_t> readings) {
    // Readings beyond two are dropped.
    tscCount_ = std::min(readings.size(), tsc_.size());
    std::copy_n(readings.begin(), tscCount_, tsc_.begin());
    tscNext_ = 0;
}

platform::RegisterPair TraceProcessor::RDTSC() {
    // The engine reads exactly what the event provides; a further read repeats the last.
    const std::size_t i = std::min(tscNext_, tscCount_ == 0 ? 0 : tscCount_ - 1);
    ++tscNext_;
    return Split(tsc_[i]);
}

platform::RegisterPair TraceProcessor::RDPMC(std::uint32_t counter) {
    // at() throws std::out_of_range for a counter above 3.
    return Split(pmc_.at(counter));
}

void TraceCounters::BeginEvent() {
    writeCount_ = 0;
    tscReads_ = 0;
}

bool TraceCounters::WriteMsr(std::uint32_t index, std::uint64_t value) {
    // A write past the eighth is dropped, yet still reported as successful.
    if (writeCount_ < writes_.size()) writes_[writeCount_++] = {index, value};
    return true;
}

std::uint64_t TraceCounters::ReadTsc() {
    ++tscReads_;
    return driver::ReadTsc(processor_);
}

std::uint64_t TraceCounters::ReadPmc(std::uint32_t counter) {
    return driver::ReadPmc(processor_, counter);
}

}  // namespace tarnwick::cli
