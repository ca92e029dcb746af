#pragma once
// A driver image loaded into the process: the shared object and its checked entry table.

#include <optional>
#include <string>

#include "platform/driver_image.h"

namespace tarnwick::platform {

class DriverModule {
public:
    // Loads the shared object at `path` (RTLD_NOW | RTLD_LOCAL) and checks that it is a
    // driver image of our kind and version with a complete entry table. On failure nothing
    // stays loaded and `reason` says why.
    static std::optional<DriverModule> Load(const std::string& path, std::string& reason);

    DriverModule(DriverModule&& other) noexcept;
    DriverModule& operator=(DriverModule&& other) noexcept;
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;
    ~DriverModule();

    const TarnwickDriverImage& image() const { return *image_; }

private:
    DriverModule(void* handle, const TarnwickDriverImage* image) : handle_(handle), image_(image) {}
    void* handle_ = nullptr;
    const TarnwickDriverImage* image_ = nullptr;
};

}  // namespace tarnwick::platform
