/*
 * Decodes JPEG data held in memory with libjpeg, turning a fatal libjpeg error or a damage warning
 * into error text. Each public function builds a Decompressor on its stack, whose destructor
 * releases the libjpeg object on every return, and runs the guarded steps in order: header, then
 * start, then scanlines. ReadJpegInfo stops after the header. DecodeJpeg also allocates the QImage
 * and fills it row by row. Each guarded step sets its own jump target, so a fatal error lands in
 * the step that was running. Each failure then returns with the reason left in errors.message.
 */
#include "ui/about/jpeg_decode.h"

#include "ui/about/jpeg_guard.h"

namespace tarnwick::ui {
namespace {

// A libjpeg decompressor and its guarded error manager, destroyed on every path.
struct Decompressor {
    jpeg_decompress_struct cinfo{};  // zeroed, so destroying it before creation is harmless
    jpeg::GuardedErrors errors{};

    Decompressor() { cinfo.err = jpeg::InstallGuard(errors); }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The guarded steps. Each returns false, with libjpeg's reason in errors.message, when
// libjpeg gives up; none holds a local with a destructor (see jpeg_guard.h).

bool ReadHeader(Decompressor& decoder, const std::uint8_t* data, std::size_t size) {
    // setjmp returns nonzero only when JumpBack has jumped here after a fatal error. By then the
    // message is already formatted, so the step just reports false.
    if (setjmp(decoder.errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&decoder.cinfo);
    jpeg_mem_src(&decoder.cinfo, data, static_cast<unsigned long>(size));
    // Warnings raised while reading the header are only counted here. The callers decide what a
    // nonzero count means.
    jpeg_read_header(&decoder.cinfo, TRUE);
    return true;
}

bool StartDecompress(Decompressor& decoder) {
    if (setjmp(decoder.errors.jump) != 0) {
        return false;
    }
    // The output colour space must be set after the header and before jpeg_start_decompress, which
    // fixes the output format. RGB gives three bytes per pixel, matching Format_RGB888.
    decoder.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder.cinfo);
    return true;
}

bool ReadScanlines(Decompressor& decoder, std::uint8_t* bits, qsizetype bytesPerLine) {
    if (setjmp(decoder.errors.jump) != 0) {
        return false;
    }
    jpeg_decompress_struct& cinfo = decoder.cinfo;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bits + static_cast<qsizetype>(cinfo.output_scanline) * bytesPerLine;
        // A memory source never suspends; a zero here would only mean a stalled decoder.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(decoder.errors.message, sizeof decoder.errors.message,
                          "decoder stopped at line %u", cinfo.output_scanline);
            return false;
        }
    }
    // Finishing can also fail fatally; it stays under this step's jump target.
    jpeg_finish_decompress(&cinfo);
    return true;
}

std::string Rejected(const Decompressor& decoder) {
    return "JPEG data rejected: " + std::string(decoder.errors.message);
}

std::string Damaged(const Decompressor& decoder) {
    return "JPEG data damaged: " + std::string(decoder.errors.message);
}

}  // namespace

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data) {
    Decompressor decoder;
    JpegInfo info;
    if (!ReadHeader(decoder, data.data(), data.size())) {
        info.error = Rejected(decoder);
        return info;
    }
    // A header that libjpeg had to patch up is reported as damaged, not as readable.
    if (decoder.errors.base.num_warnings > 0) {
        info.error = Damaged(decoder);
        return info;
    }
    info.width = static_cast<int>(decoder.cinfo.image_width);
    info.height = static_cast<int>(decoder.cinfo.image_height);
    info.components = decoder.cinfo.num_components;
    info.bitsPerSample = decoder.cinfo.data_precision;
    info.progressive = decoder.cinfo.progressive_mode != FALSE;
    return info;
}

JpegDecoding DecodeJpeg(std::span<const std::uint8_t> data) {
    Decompressor decoder;
    // Because of the short-circuit, StartDecompress runs only after a good header. Either failure
    // leaves its reason in the same message buffer.
    if (!ReadHeader(decoder, data.data(), data.size()) || !StartDecompress(decoder)) {
        return {{}, Rejected(decoder)};
    }
    // The output size is known only after jpeg_start_decompress, so it is read here, not from the
    // header.
    const auto width = static_cast<int>(decoder.cinfo.output_width);
    const auto height = static_cast<int>(decoder.cinfo.output_height);
    QImage image(width, height, QImage::Format_RGB888);
    // A null image means the allocation failed. The decoder is still released by the destructor on
    // this return.
    if (image.isNull()) {
        return {{}, "no memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                        " picture"};
    }
    if (!ReadScanlines(decoder, image.bits(), image.bytesPerLine())) {
        return {{}, Rejected(decoder)};
    }
    // Warnings from the scanlines also reject the picture, even though every line was read.
    if (decoder.errors.base.num_warnings > 0) {
        return {{}, Damaged(decoder)};
    }
    return {std::move(image), {}};
}

}  // namespace tarnwick::ui
