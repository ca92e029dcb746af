/*
 * Opens a driver image with dlopen, finds its entry function, calls it and checks the returned
 * table before wrapping handle and table in a DriverModule. Each failure after dlopen closes the
 * handle again, so a refused image leaves nothing loaded, and reason names the path and the cause.
 * The module owns the handle: a move hands it over and nulls the source, and destruction or
 * move-assignment closes it, which ends the life of the table and of every function pointer taken
 * from it.
 */
#include "platform/driver_module.h"

#include <dlfcn.h>

#include <utility>

namespace tarnwick::platform {
namespace {

// Why the entry table is unusable, or null when it is complete.
const char* EntryTableProblem(const TarnwickDriverImage* image) {
    if (image == nullptr) return "its entry function returned no table";
    if (image->magic != TARNWICK_DRIVER_MAGIC) return "its entry table has the wrong magic number";
    if (image->abiVersion != TARNWICK_DRIVER_ABI_VERSION) return "its entry table is of another version";
    if (image->load == nullptr || image->unload == nullptr) return "it has no load or unload function";
    // A zero count with a null list passes, since the loop below then reads nothing.
    if (image->deviceCount > 0 && image->devices == nullptr) return "its device list is missing";
    for (std::uint32_t i = 0; i < image->deviceCount; ++i) {
        const TarnwickDevice& device = image->devices[i];
        if (device.name == nullptr || *device.name == '\0' || device.open == nullptr ||
            device.close == nullptr || device.control == nullptr)
            return "a device in its list is incomplete";
    }
    return nullptr;
}

}  // namespace

std::optional<DriverModule> DriverModule::Load(const std::string& path, std::string& reason) {
    // A name without a slash would make dlopen search the library path.
    if (path.empty() || path.front() != '/') {
        reason = "driver image \"" + path + "\": not a full path";
        return std::nullopt;
    }
    // RTLD_NOW resolves every symbol now, so an unresolved one fails here and not on a later call
    // into the driver.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        reason = "driver image " + path + " cannot be loaded: " + (error ? error : "unknown error");
        return std::nullopt;
    }
    void* symbol = ::dlsym(handle, TARNWICK_DRIVER_ENTRY_SYMBOL);
    if (symbol == nullptr) {
        ::dlclose(handle);
        reason = "driver image " + path + " is not a driver image: no " TARNWICK_DRIVER_ENTRY_SYMBOL;
        return std::nullopt;
    }
    const auto entry = reinterpret_cast<TarnwickDriverEntry>(symbol);
    // The table lives inside the shared object, so it stays valid only while handle is open.
    const TarnwickDriverImage* image = entry();
    if (const char* problem = EntryTableProblem(image)) {
        ::dlclose(handle);
        reason = "driver image " + path + " is not usable: " + problem;
        return std::nullopt;
    }
    return DriverModule(handle, image);
}

DriverModule::DriverModule(DriverModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), image_(std::exchange(other.image_, nullptr)) {}

DriverModule& DriverModule::operator=(DriverModule&& other) noexcept {
    if (this != &other) {
        // The old handle is closed first; the moved-from object keeps null, so its destructor
        // closes nothing.
        if (handle_ != nullptr) ::dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        image_ = std::exchange(other.image_, nullptr);
    }
    return *this;
}

DriverModule::~DriverModule() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

}  // namespace tarnwick::platform
