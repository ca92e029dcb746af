#pragma once
// The hardware driver's logic: writes the counter registers of every online CPU through
// Linux's msr module and switches user-level RDPMC on while its device is open. Every path
// is taken under a root folder, so tests run it against a fake /dev, /sys and /proc tree.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace tarnwick::msr {

// "0-3,5,7-8" as the list of CPU numbers; nothing for text that is not such a list.
std::optional<std::vector<unsigned>> ParseCpuList(std::string_view text);

class HardwareMsrDriver {
public:
    // Loads only when the NMI watchdog is off (it owns a counter our writes would corrupt),
    // every online CPU's msr device opens for writing and the rdpmc switch can be read and
    // written. On refusal returns null and says why in `reason`.
    static std::unique_ptr<HardwareMsrDriver> Load(const std::filesystem::path& root, std::string& reason);

    // First open allows user-level RDPMC (2); last close restores the earlier setting.
    bool OpenDevice();
    void CloseDevice();

    // One device-control request: only a write request to a counter register succeeds.
    bool Control(std::uint32_t controlCode, const void* in, std::uint32_t inSize);
    // Sets the register on every online CPU; false when it is not a counter register or
    // any CPU's write fails.
    bool WriteMsr(std::uint32_t index, std::uint64_t value);

    std::size_t CpuCount() const { return cpuMsr_.size(); }

    // Load's checks passed: one msr device per online CPU, and the rdpmc switch.
    HardwareMsrDriver(std::vector<platform::UniqueFd> cpuMsr, std::filesystem::path rdpmcSwitch)
        : cpuMsr_(std::move(cpuMsr)), rdpmcSwitch_(std::move(rdpmcSwitch)) {}

private:

    std::vector<platform::UniqueFd> cpuMsr_;  // one per online CPU, open for writing
    std::filesystem::path rdpmcSwitch_;
    std::string savedRdpmc_;  // the setting found at first open, restored at last close
    unsigned opens_ = 0;
};

}  // namespace tarnwick::msr
