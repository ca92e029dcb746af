#pragma once
// Writing a picture as JPEG data in memory: three 8-bit colour components, baseline or
// progressive. Used to make the about picture and the tests' small pictures.

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace tarnwick::ui {

enum class JpegScans { Baseline, Progressive };

struct JpegEncoding {
    std::vector<std::uint8_t> bytes;  // empty when encoding failed
    std::string error;                // why; empty on success
};

// quality is libjpeg's 1..100 scale; alpha, if any, is dropped.
JpegEncoding EncodeJpeg(const QImage& image, int quality, JpegScans scans);

}  // namespace tarnwick::ui
