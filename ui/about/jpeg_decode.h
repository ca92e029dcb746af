#pragma once
// Reading JPEG data from memory without ever ending the process: a damaged or truncated
// stream gives an error text instead of a picture.

#include <cstdint>
#include <span>
#include <string>

#include <QImage>

namespace tarnwick::ui {

// What the frame header of a JPEG stream says.
struct JpegInfo {
    int width = 0;
    int height = 0;
    int components = 0;     // colour components, 3 for YCbCr
    int bitsPerSample = 0;  // sample precision
    bool progressive = false;
    std::string error;  // why the header could not be read; empty when it could
};

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data);

struct JpegDecoding {
    QImage image;       // Format_RGB888; null when the stream could not be decoded
    std::string error;  // why not; empty on success
};

// Decodes a whole stream. Any warning about corrupt or missing data counts as failure:
// a picture that libjpeg had to patch up is not shown.
JpegDecoding DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace tarnwick::ui
