// PNG through libpng's simplified reading interface, which catches libpng's
// errors itself and hands them back as text; every colour type, depth and
// interlacing comes out as 8-bit BGRA with straight alpha.
#include <bit>
#include <cstring>

#include <png.h>

#include "platform/PictureDecoders.h"

namespace picturedetail {

void DecodePng(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture) {
    static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        Fail(picture, PictureCode::Damaged, std::string("PNG: ") + image.message);
        png_image_free(&image);
        return;
    }
    if (!AcceptSize(picture, image.width, image.height, options) ||
        !AllocatePixels(picture, static_cast<int>(image.width), static_cast<int>(image.height))) {
        png_image_free(&image);
        return;
    }
    image.format = PNG_FORMAT_BGRA;
    // On success the simplified interface frees its own state.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        Fail(picture, PictureCode::Damaged, std::string("PNG: ") + image.message);
        png_image_free(&image);
    }
}

} // namespace picturedetail
