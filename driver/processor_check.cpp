/*
 * Decides from CPUID leaves 0 and 1 whether the processor is supported; CheckProcessor adds the
 * fatal-error message when it is not.
 */
#include "driver/processor_check.h"

#include <cstring>
#include <string_view>

namespace tarnwick::driver {

bool IsSupportedProcessor(platform::Processor& cpu) {
    const platform::CpuidRegisters leaf0 = cpu.CPUID(0);
    const platform::CpuidRegisters leaf1 = cpu.CPUID(1);

    // Four characters per register, lowest byte first.
    char vendor[12];
    // EBX, EDX, ECX is the order the vendor string is spelled in, not the usual register order.
    std::memcpy(vendor + 0, &leaf0.ebx, 4);
    std::memcpy(vendor + 4, &leaf0.edx, 4);
    std::memcpy(vendor + 8, &leaf0.ecx, 4);
    const unsigned baseFamily = (leaf1.eax >> 8) & 0xF;

    // All twelve bytes are compared; no terminator is needed.
    return std::string_view(vendor, sizeof vendor) == "AuthenticAMD" && baseFamily == 0xF;
}

bool CheckProcessor(platform::Processor& cpu, platform::MessageBoxes& messageBoxes) {
    if (IsSupportedProcessor(cpu)) return true;
    messageBoxes.MessageBox(kUnsupportedProcessorText, kUnsupportedProcessorCaption,
                            platform::MB_ICONERROR);
    return false;
}

}  // namespace tarnwick::driver
