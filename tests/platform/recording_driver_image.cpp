// A driver image for the platform's own tests. It appends every call it receives to the
// file named by TARNWICK_TEST_DRIVER_LOG, refuses to load while TARNWICK_TEST_DRIVER_REFUSE
// is set, provides the device "probe", and answers a control request by writing the
// request's bytes back reversed.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/driver_image.h"

namespace {

void Log(const char* format, unsigned value = 0) {
    const char* path = std::getenv("TARNWICK_TEST_DRIVER_LOG");
    if (path == nullptr) return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, format, value);
        std::fputc('\n', log);
        std::fclose(log);
    }
}

int state = 0;  // the driver's state pointer must be non-null; nothing lives in it

void* Load(char* reason, uint32_t reasonSize) {
    if (std::getenv("TARNWICK_TEST_DRIVER_REFUSE") != nullptr) {
        std::snprintf(reason, reasonSize, "told to refuse");
        Log("refuse");
        return nullptr;
    }
    Log("load");
    return &state;
}

void Unload(void*) { Log("unload"); }
int Open(void*) {
    Log("open");
    return 1;
}
void Close(void*) { Log("close"); }

int Control(void*, uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
            uint32_t* returned) {
    Log("control %#x", code);
    const auto* from = static_cast<const unsigned char*>(in);
    auto* to = static_cast<unsigned char*>(out);
    unsigned char copy[64];
    const uint32_t n = inSize < outSize ? inSize : outSize;
    if (n > sizeof copy) return 0;
    std::memcpy(copy, from, n);
    for (uint32_t i = 0; i < n; ++i) to[i] = copy[n - 1 - i];
    *returned = n;
    return code == 0x1234 ? 1 : 0;
}

const TarnwickDevice kDevices[] = {{"probe", Open, Close, Control}};
const TarnwickDriverImage kImage = {TARNWICK_DRIVER_MAGIC, TARNWICK_DRIVER_ABI_VERSION, "test driver", Load, Unload,
                                    kDevices, 1, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TarnwickDriverImage* tarnwick_driver_entry() {
    return &kImage;
}
