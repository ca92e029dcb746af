/*
 * Drives the real counters through Linux device files under root. Load refuses while the NMI
 * watchdog is on, opens each online CPU's msr device for writing and checks that the rdpmc switch
 * can be read and written. The first OpenDevice saves the switch and writes 2, the last
 * CloseDevice writes the saved value back, and each counter register write goes to every CPU.
 */
#include "msr/hardware/hardware_msr_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "msr/msr_request.h"

namespace tarnwick::msr {
namespace {

using platform::UniqueFd;

// One read of at most 256 bytes; an empty file yields an empty string, not nothing.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    char text[256];
    ssize_t n;
    do {
        n = ::read(fd.get(), text, sizeof text);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(n));
}

bool WriteSmallFile(const std::filesystem::path& path, std::string_view text) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) return false;
    ssize_t n;
    do {
        n = ::write(fd.get(), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    // Succeeds only when one write takes the whole text.
    return n == static_cast<ssize_t>(text.size());
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::optional<unsigned> ParseUnsigned(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, trailing characters and values beyond unsigned.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Example: 0-3,8 gives 0, 1, 2, 3, 8; a bare number is a range of one.
std::optional<std::vector<unsigned>> ParseCpuList(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    std::vector<unsigned> cpus;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t dash = range.find('-');
        const auto first = ParseUnsigned(range.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : ParseUnsigned(range.substr(dash + 1));
        // Rejects reversed ranges, an empty or partial bound such as 3-, and ranges wider than
        // 65536 CPUs.
        if (!first || !last || *last < *first || *last - *first > 65535) return std::nullopt;
        for (unsigned cpu = *first; cpu <= *last; ++cpu) cpus.push_back(cpu);
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // trailing comma
    }
    return cpus;
}

std::unique_ptr<HardwareMsrDriver> HardwareMsrDriver::Load(const std::filesystem::path& root, std::string& reason) {
    const std::filesystem::path watchdog = root / "proc/sys/kernel/nmi_watchdog";
    // A missing watchdog file is accepted; only a readable value other than 0 refuses the load.
    if (const auto value = ReadSmallFile(watchdog); value && Trimmed(*value) != "0") {
        reason = "the NMI watchdog is on (" + watchdog.string() +
                 "); it owns a performance counter: turn it off with sysctl kernel.nmi_watchdog=0";
        return nullptr;
    }
    const std::filesystem::path onlineList = root / "sys/devices/system/cpu/online";
    const auto onlineText = ReadSmallFile(onlineList);
    const auto online = onlineText ? ParseCpuList(*onlineText) : std::nullopt;
    if (!online) {
        reason = "cannot read the online CPUs from " + onlineList.string();
        return nullptr;
    }
    std::vector<UniqueFd> cpuMsr;
    for (const unsigned cpu : *online) {
        const std::filesystem::path device = root / "dev/cpu" / std::to_string(cpu) / "msr";
        // Each online CPU's device must open for writing, and the descriptors are kept for every
        // later register write.
        UniqueFd fd(::open(device.c_str(), O_WRONLY | O_CLOEXEC));
        if (!fd) {
            reason = "cannot write " + device.string() + ": " + std::strerror(errno) +
                     " (load the msr module and run as root)";
            return nullptr;
        }
        cpuMsr.push_back(std::move(fd));
    }
    const std::filesystem::path rdpmc = root / "sys/bus/event_source/devices/cpu/rdpmc";
    const bool readable = ReadSmallFile(rdpmc).has_value();
    // The descriptor is closed at once; this only checks write permission.
    const bool writable = UniqueFd(::open(rdpmc.c_str(), O_WRONLY | O_CLOEXEC)).get() >= 0;
    if (!readable || !writable) {
        reason = "cannot switch user-level RDPMC on through " + rdpmc.string();
        return nullptr;
    }
    return std::make_unique<HardwareMsrDriver>(std::move(cpuMsr), rdpmc);
}

bool HardwareMsrDriver::OpenDevice() {
    if (opens_ == 0) {
        const auto earlier = ReadSmallFile(rdpmcSwitch_);
        // The switch is read before 2 is written; on failure opens_ stays 0, so the next open
        // tries again.
        if (!earlier || !WriteSmallFile(rdpmcSwitch_, "2\n")) return false;
        // Saved trimmed with one newline, the form written back on the last close.
        savedRdpmc_ = std::string(Trimmed(*earlier)) + "\n";
    }
    ++opens_;
    return true;
}

void HardwareMsrDriver::CloseDevice() {
    // A close with no open handle is ignored.
    if (opens_ == 0) return;
    if (--opens_ == 0) WriteSmallFile(rdpmcSwitch_, savedRdpmc_);
}

bool HardwareMsrDriver::Control(std::uint32_t controlCode, const void* in, std::uint32_t inSize) {
    const auto write = DecodeWriteRequest(controlCode, in, inSize);
    return write && WriteMsr(write->index, write->value);
}

bool HardwareMsrDriver::WriteMsr(std::uint32_t index, std::uint64_t value) {
    if (!IsCounterRegister(index)) return false;
    bool all = true;
    // Every CPU, so readings agree whichever CPU the program happens to run on.
    for (const UniqueFd& fd : cpuMsr_) {
        // The msr device takes the register index as the file offset.
        const ssize_t n = ::pwrite(fd.get(), &value, sizeof value, static_cast<off_t>(index));
        // The loop goes on after a failure, so the other CPUs are still written; false if any
        // failed.
        all = all && n == static_cast<ssize_t>(sizeof value);
    }
    return all;
}

}  // namespace tarnwick::msr
