#pragma once
// Small JPEG streams for the decoder tests, and ways to damage them.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include <QColor>
#include <QImage>

namespace tarnwick::ui::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Copy(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

inline Bytes FirstBytes(std::span<const std::uint8_t> data, std::size_t count) {
    return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Offset of the first marker 0xFF code, or the size of the data if there is none.
inline std::size_t FindMarker(std::span<const std::uint8_t> data, std::uint8_t code) {
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0xFF && data[i + 1] == code) {
            return i;
        }
    }
    return data.size();
}

inline constexpr std::uint8_t kStartOfImage = 0xD8;
inline constexpr std::uint8_t kEndOfImage = 0xD9;
inline constexpr std::uint8_t kProgressiveFrame = 0xC2;
inline constexpr std::uint8_t kHuffmanTable = 0xC4;
inline constexpr std::uint8_t kStartOfScan = 0xDA;
inline constexpr std::uint8_t kFirstRestart = 0xD0;

// Four flat quadrants, each a whole number of 16 x 16 blocks, so that the lossy codec
// keeps every colour close.
inline QImage FourQuadrants() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QColor colours[4] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(20, 60, 210),
                               QColor(240, 240, 240)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            image.setPixelColor(x, y, colours[(y / 16) * 2 + x / 16]);
        }
    }
    return image;
}

}  // namespace tarnwick::ui::testing
