// msr.sys for machines whose counters cannot be reached: an AMD family 0Fh processor in
// software. While loaded it answers CPUID with that identity; while its device is open it
// serves RDPMC from the emulated counters. /proc/stat is read from TARNWICK_PROC_STAT when
// that is set.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "msr/emulated/emulated_driver.h"
#include "platform/driver_image.h"
#include "platform/x86_instructions.h"

namespace {

using tarnwick::msr::EmulatedDriver;

EmulatedDriver& Driver(void* state) { return *static_cast<EmulatedDriver*>(state); }

void SetReason(char* reason, uint32_t reasonSize, const char* text) {
    if (reasonSize == 0) return;
    std::strncpy(reason, text, reasonSize - 1);
    reason[reasonSize - 1] = '\0';
}

void* Load(char* reason, uint32_t reasonSize) {
    const char* procStat = std::getenv("TARNWICK_PROC_STAT");
    try {
        auto driver = std::make_unique<EmulatedDriver>(procStat != nullptr && *procStat != '\0' ? procStat
                                                                                                : "/proc/stat");
        if (!driver->Loaded()) {
            SetReason(reason, reasonSize, "cannot read the CPU times from /proc/stat");
            return nullptr;
        }
        return driver.release();  // owned by the platform until Unload
    } catch (const std::exception& error) {
        SetReason(reason, reasonSize, error.what());
        return nullptr;
    }
}

void Unload(void* state) { const std::unique_ptr<EmulatedDriver> owned(static_cast<EmulatedDriver*>(state)); }

int Open(void* state) {
    try {
        Driver(state).Open();
        return 1;
    } catch (const std::exception&) {
        return 0;  // no thread for the sampler
    }
}
void Close(void* state) { Driver(state).Close(); }

int Control(void* state, uint32_t code, const void* in, uint32_t inSize, void*, uint32_t, uint32_t* returned) {
    *returned = 0;  // the write request answers nothing
    return Driver(state).Control(code, in, inSize) ? 1 : 0;
}

uint64_t Rdpmc(void* state, uint32_t counter) { return Driver(state).ReadCounter(counter); }

// "AuthenticAMD", family 0Fh model 4 stepping 10 (an Athlon 64); the other leaves and the
// feature words of leaf 1 are the host's own.
int Cpuid(void*, uint32_t leaf, uint32_t regs[4]) {
    if (leaf == 0) {
        regs[0] = 1;           // highest standard leaf
        regs[1] = 0x68747541;  // "Auth"
        regs[3] = 0x69746E65;  // "enti"
        regs[2] = 0x444D4163;  // "cAMD"
        return 1;
    }
    if (leaf == 1) {
        const auto host = tarnwick::platform::x86::ExecuteCpuid(1);
        regs[0] = 0x00000F4A;
        regs[1] = host.ebx;
        regs[2] = host.ecx;
        regs[3] = host.edx;
        return 1;
    }
    return 0;
}

const TarnwickDevice kDevices[] = {{"msr", Open, Close, Control}};

const TarnwickDriverImage kImage = {
    TARNWICK_DRIVER_MAGIC, TARNWICK_DRIVER_ABI_VERSION, "AMD family 0Fh performance counters in software",
    Load, Unload, kDevices, 1, Rdpmc, Cpuid};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TarnwickDriverImage* tarnwick_driver_entry() {
    return &kImage;
}
