// msr.sys for a real AMD family 0Fh machine: the entry table around HardwareMsrDriver.
// The root of /dev, /sys and /proc is "/" unless TARNWICK_SYSFS_ROOT names another.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "msr/hardware/hardware_msr_driver.h"
#include "platform/driver_image.h"

namespace {

using tarnwick::msr::HardwareMsrDriver;

HardwareMsrDriver& Driver(void* state) { return *static_cast<HardwareMsrDriver*>(state); }

void* Load(char* reason, uint32_t reasonSize) {
    const char* root = std::getenv("TARNWICK_SYSFS_ROOT");
    std::string why;
    try {
        auto driver = HardwareMsrDriver::Load(root != nullptr && *root != '\0' ? root : "/", why);
        if (driver) return driver.release();  // owned by the platform until Unload
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (reasonSize > 0) {
        std::strncpy(reason, why.c_str(), reasonSize - 1);
        reason[reasonSize - 1] = '\0';
    }
    return nullptr;
}

void Unload(void* state) {
    const std::unique_ptr<HardwareMsrDriver> owned(static_cast<HardwareMsrDriver*>(state));
}

int Open(void* state) { return Driver(state).OpenDevice() ? 1 : 0; }
void Close(void* state) { Driver(state).CloseDevice(); }

int Control(void* state, uint32_t code, const void* in, uint32_t inSize, void*, uint32_t, uint32_t* returned) {
    *returned = 0;  // the write request answers nothing
    return Driver(state).Control(code, in, inSize) ? 1 : 0;
}

const TarnwickDevice kDevices[] = {{"msr", Open, Close, Control}};

const TarnwickDriverImage kImage = {
    TARNWICK_DRIVER_MAGIC, TARNWICK_DRIVER_ABI_VERSION, "MSR access through the Linux msr module",
    Load, Unload, kDevices, 1, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TarnwickDriverImage* tarnwick_driver_entry() {
    return &kImage;
}
