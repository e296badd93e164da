// JPEG through libjpeg. Its errors leave through longjmp back into RunJpeg,
// whose frame holds nothing with a destructor; warnings are dropped except a
// premature end of the data, which counts as damage.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/PictureDecoders.h"

namespace picturedetail {
namespace {

// Progressive files with thousands of scans take minutes; real ones have a few dozen.
constexpr int MaxJpegScans = 500;

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->text);
    std::longjmp(errors->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (dinfo->input_scan_number > MaxJpegScans) {
            cinfo->err->msg_code = JERR_UNKNOWN_MARKER;
            auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
            std::snprintf(errors->text, sizeof errors->text, "too many scans");
            std::longjmp(errors->jump, 1);
        }
    }
}

// Smallest of libjpeg's scales n/8 that leaves the picture at least as large as when fitted into the box.
unsigned ScaleEighths(std::uint64_t width, std::uint64_t height, const PictureOptions& options) {
    if (options.boxWidth <= 0 || options.boxHeight <= 0) return 8;
    const auto boxW = static_cast<std::uint64_t>(options.boxWidth);
    const auto boxH = static_cast<std::uint64_t>(options.boxHeight);
    for (unsigned n = 1; n < 8; ++n) {
        // n/8 >= min(boxW/width, boxH/height)
        if (n * width >= 8 * boxW || n * height >= 8 * boxH) return n;
    }
    return 8;
}

struct JpegJob {
    std::span<const std::uint8_t> bytes;
    const PictureOptions* options;
    DecodedPicture* picture;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    bool cmyk;
};

std::uint8_t Clamp8(unsigned v) { return static_cast<std::uint8_t>(v > 255 ? 255 : v); }

// Runs the decoder; false with errors.text set when libjpeg gave up. Only job is touched after setjmp.
bool RunJpeg(JpegJob& job) {
    if (setjmp(job.errors.jump) != 0) return false;
    jpeg_create_decompress(&job.cinfo);
    job.cinfo.progress = &job.progress;
    jpeg_mem_src(&job.cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&job.cinfo, TRUE);
    if (!AcceptSize(*job.picture, job.cinfo.image_width, job.cinfo.image_height, *job.options)) return true;

    const unsigned n = ScaleEighths(job.cinfo.image_width, job.cinfo.image_height, *job.options);
    job.cinfo.scale_num = n;
    job.cinfo.scale_denom = 8;
    job.cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    job.cinfo.out_color_space = job.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&job.cinfo);
    if (!AllocatePixels(*job.picture, static_cast<int>(job.cinfo.output_width), static_cast<int>(job.cinfo.output_height)))
        return true;

    jpeg_start_decompress(&job.cinfo);
    auto& picture = *job.picture;
    const auto width = static_cast<std::size_t>(picture.width);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        auto* row = picture.pixels.data() + static_cast<std::size_t>(job.cinfo.output_scanline) * width;
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        jpeg_read_scanlines(&job.cinfo, rows, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

} // namespace

void DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture) {
    static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB");
    JpegJob job{};
    job.bytes = bytes;
    job.options = &options;
    job.picture = &picture;
    job.cinfo.err = jpeg_std_error(&job.errors.base);
    job.errors.base.error_exit = JpegErrorExit;
    job.errors.base.emit_message = JpegEmitMessage;
    job.errors.base.output_message = JpegOutputMessage;
    job.progress.progress_monitor = JpegProgress;
    const bool ran = RunJpeg(job);
    jpeg_destroy_decompress(&job.cinfo);
    if (!ran) {
        Fail(picture, PictureCode::Damaged, std::string("JPEG: ") + job.errors.text);
        return;
    }
    if (!picture.ok()) return;
    // The pixels were left as BGRA bytes, which on this machine read as 0xAARRGGBB.
    if (job.cmyk) {
        // libjpeg hands CMYK as stored; Adobe's files store it inverted.
        const bool inverted = job.cinfo.saw_Adobe_marker != 0;
        for (auto& p : picture.pixels) {
            std::uint8_t b[4];
            std::memcpy(b, &p, 4);
            unsigned c = b[0], m = b[1], y = b[2], k = b[3];
            if (!inverted) {
                c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
            }
            // inverted values: 255 - ink
            const unsigned r = c * k / 255, g = m * k / 255, bl = y * k / 255;
            p = 0xFF000000u | (static_cast<std::uint32_t>(Clamp8(r)) << 16) |
                (static_cast<std::uint32_t>(Clamp8(g)) << 8) | Clamp8(bl);
        }
    }
}

} // namespace picturedetail
