#pragma once
// The about window's picture, a progressive JPEG of 300 x 250 pixels with three 8-bit
// colour components, compiled into the program from assets/about.jpg.

#include <cstdint>
#include <span>

namespace tarnwick::assets {

std::span<const std::uint8_t> AboutPicture();

}  // namespace tarnwick::assets
