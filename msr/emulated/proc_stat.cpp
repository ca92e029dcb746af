/*
 * Parses the aggregate cpu line of /proc/stat and derives the user and kernel shares of the CPU
 * time between two readings.
 */
#include "msr/emulated/proc_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/unique_fd.h"

namespace tarnwick::msr {

std::optional<CpuTimes> ParseProcStat(std::string_view text) {
    if (!text.starts_with("cpu ")) return std::nullopt;
    // Only the first line counts; the per-CPU lines after it are cut off.
    text = text.substr(0, text.find('\n'));
    text.remove_prefix(4);
    std::uint64_t fields[8] = {};
    std::size_t count = 0;
    // At most eight columns are taken; guest columns after steal are ignored.
    while (count < 8) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty()) break;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fields[count]);
        // A column that is not a plain decimal number rejects the whole reading.
        if (error != std::errc{}) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        ++count;
    }
    // With seven columns, steal stays 0.
    if (count < 7) return std::nullopt;  // kernels before 2.6.11 have no steal column
    return CpuTimes{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
}

std::optional<CpuTimes> ReadProcStat(const std::string& path) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    // A single read: the first line must lie within its 512 bytes.
    char text[512];  // the aggregate line comes first and is short
    ssize_t n;
    do {
        n = ::read(fd.get(), text, sizeof text);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    return ParseProcStat(std::string_view(text, static_cast<std::size_t>(n)));
}

std::optional<BusyFractions> FractionsBetween(const CpuTimes& earlier, const CpuTimes& later) {
    // A counter that went backwards (a CPU taken offline) makes this window unusable.
    if (later.Total() <= earlier.Total()) return std::nullopt;
    // A single field that fell counts as no change rather than wrapping.
    auto delta = [](std::uint64_t a, std::uint64_t b) { return b >= a ? b - a : 0; };
    const double total = static_cast<double>(later.Total() - earlier.Total());
    const double user = static_cast<double>(delta(earlier.user, later.user) + delta(earlier.nice, later.nice));
    const double os = static_cast<double>(delta(earlier.system, later.system) + delta(earlier.irq, later.irq) +
                                          delta(earlier.softirq, later.softirq));
    auto clamp = [](double f) { return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f); };
    // Example: a total delta of 200 ticks with user+nice 50 and system+irq+softirq 30 gives 0.25
    // and 0.15.
    return BusyFractions{clamp(user / total), clamp(os / total)};
}

}  // namespace tarnwick::msr
