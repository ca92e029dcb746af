#include "ui/about/jpeg_encode.h"

#include <cstdlib>

#include "ui/about/jpeg_guard.h"

namespace tarnwick::ui {
namespace {

// A libjpeg compressor writing into a buffer that jpeg_mem_dest allocates with malloc and
// grows as needed; both are released on every path.
struct Compressor {
    jpeg_compress_struct cinfo{};  // zeroed, so destroying it before creation is harmless
    jpeg::GuardedErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() { cinfo.err = jpeg::InstallGuard(errors); }
    ~Compressor() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// Guarded (see jpeg_guard.h): no local with a destructor.
bool Compress(Compressor& encoder, const QImage& rgb, int quality, JpegScans scans) {
    if (setjmp(encoder.errors.jump) != 0) {
        return false;
    }
    jpeg_compress_struct& cinfo = encoder.cinfo;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &encoder.buffer, &encoder.size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    if (scans == JpegScans::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but compression only reads the rows.
        const auto line = static_cast<int>(cinfo.next_scanline);
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(line));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

JpegEncoding EncodeJpeg(const QImage& image, int quality, JpegScans scans) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Compressor encoder;
    if (!Compress(encoder, rgb, quality, scans)) {
        return {{}, "JPEG encoding failed: " + std::string(encoder.errors.message)};
    }
    return {std::vector<std::uint8_t>(encoder.buffer, encoder.buffer + encoder.size), {}};
}

}  // namespace tarnwick::ui
