#pragma once
// The machine's CPU time from /proc/stat and the busy fractions between two readings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::msr {

// The aggregate "cpu" line, in clock ticks (guest time is already inside user and nice).
struct CpuTimes {
    std::uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    std::uint64_t Total() const { return user + nice + system + idle + iowait + irq + softirq + steal; }
};

// Share of all CPU time spent at user level (user + nice) and in the kernel
// (system + irq + softirq), each 0..1.
struct BusyFractions {
    double user = 0.0;
    double os = 0.0;
};

std::optional<CpuTimes> ParseProcStat(std::string_view text);
std::optional<CpuTimes> ReadProcStat(const std::string& path);

// Fractions of the time between two readings; nothing when no time passed between them.
std::optional<BusyFractions> FractionsBetween(const CpuTimes& earlier, const CpuTimes& later);

}  // namespace tarnwick::msr
