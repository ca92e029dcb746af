#pragma once
// The processor the program is made for: vendor "AuthenticAMD" with base family 0Fh.

#include "platform/platform.h"

namespace tarnwick::driver {

inline constexpr const char* kUnsupportedProcessorText =
    "This program supported ONLY\nAMD Athlon-64/Opteron processors";
inline constexpr const char* kUnsupportedProcessorCaption = "Fatal error";

// CPUID leaf 0 (vendor from EBX, EDX, ECX) and leaf 1 (base family, EAX bits 8-11), both
// always executed. The extended family is not consulted.
bool IsSupportedProcessor(platform::Processor& cpu);

// IsSupportedProcessor, and on a processor that is not supported the fatal-error message.
bool CheckProcessor(platform::Processor& cpu, platform::MessageBoxes& messageBoxes);

}  // namespace tarnwick::driver
