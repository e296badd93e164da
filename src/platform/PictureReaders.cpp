/*
 * Holds the helpers the decoders share, plus the public entry points. DecodePictureFile checks the
 * file's size against the limit and reads it whole; DecodePicture picks the format from the
 * leading bytes; DecodePictureAs runs that format's decoder on a single DecodedPicture. Decoders
 * report through Fail, AcceptSize and AllocatePixels, and only a picture still ok at the end gets
 * its error cleared and hasAlpha set.
 */
#include "platform/PictureReaders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/FileOps.h"
#include "platform/PictureDecoders.h"

namespace picturedetail {

// Clears every size along with the pixels, so a failed picture never pairs a size with an empty
// pixel vector.
DecodedPicture& Fail(DecodedPicture& picture, PictureCode code, std::string text) {
    picture.code = code;
    picture.error = std::move(text);
    picture.pixels = {};
    picture.width = 0;
    picture.height = 0;
    picture.hasAlpha = false;
    return picture;
}

bool AcceptSize(DecodedPicture& picture, std::uint64_t width, std::uint64_t height, const PictureOptions& options) {
    if (width == 0 || height == 0) {
        Fail(picture, PictureCode::Damaged, "the picture has no pixels");
        return false;
    }
    constexpr std::uint64_t maxSide = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // Dividing avoids overflowing the product: with maxPixels 100 and height 30, any width above
    // 100 / 30 = 3 is refused, so 4 x 30 = 120 never passes. The side limit also keeps the casts
    // to int below exact.
    if (width > maxSide || height > maxSide || width > options.maxPixels / height) {
        Fail(picture, PictureCode::TooLarge,
             "the picture has " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than allowed");
        return false;
    }
    // The stored size is kept apart from width and height, which AllocatePixels sets and which may
    // differ from it.
    picture.storedWidth = static_cast<int>(width);
    picture.storedHeight = static_cast<int>(height);
    return true;
}

bool AllocatePixels(DecodedPicture& picture, int width, int height) {
    // Both kinds of allocation failure come back as TooLarge instead of an exception.
    try {
        picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    } catch (const std::bad_alloc&) {
        Fail(picture, PictureCode::TooLarge, "not enough memory for the picture");
        return false;
    } catch (const std::length_error&) {
        Fail(picture, PictureCode::TooLarge, "not enough memory for the picture");
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

void NoteAlpha(DecodedPicture& picture) {
    picture.hasAlpha = false;
    for (std::uint32_t p : picture.pixels) {
        // Any pixel that is not fully opaque sets hasAlpha, and the scan stops at the first one.
        if ((p >> 24) != 0xFFu) {
            picture.hasAlpha = true;
            return;
        }
    }
}

} // namespace picturedetail

using namespace picturedetail;

// The format comes from the leading bytes alone, never from the file name.
PictureFormat DetectPictureFormat(std::span<const std::uint8_t> b) {
    auto starts = [&](std::initializer_list<std::uint8_t> magic) {
        if (b.size() < magic.size()) return false;
        return std::equal(magic.begin(), magic.end(), b.begin());
    };
    if (starts({0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return PictureFormat::Png;
    // Both TIFF byte orders are accepted, each with 42 or 43 (BigTIFF).
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) || starts({'M', 'M', 0, 43}))
        return PictureFormat::Tiff;
    if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return PictureFormat::Gif;
    // "BM" is only two bytes, so 18 bytes are required as well before calling it a bitmap.
    if (starts({'B', 'M'}) && b.size() >= 18) return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Tiff: return "TIFF";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Unknown: break;
    }
    return "unknown";
}

DecodedPicture DecodePictureAs(PictureFormat format, std::span<const std::uint8_t> bytes, const PictureOptions& options) {
    DecodedPicture picture;
    picture.format = format;
    // Empty input fails before any decoder sees it.
    if (bytes.empty()) return std::move(Fail(picture, PictureCode::Empty, "the file is empty"));
    // Decoders only report failure, through Fail, so the code starts out as Ok.
    picture.code = PictureCode::Ok;
    switch (format) {
    case PictureFormat::Jpeg: DecodeJpeg(bytes, options, picture); break;
    case PictureFormat::Png: DecodePng(bytes, options, picture); break;
    case PictureFormat::Tiff: DecodeTiff(bytes, options, picture); break;
    case PictureFormat::Gif: DecodeGif(bytes, options, picture); break;
    case PictureFormat::Bmp: DecodeBmp(bytes, options, picture); break;
    case PictureFormat::Unknown: Fail(picture, PictureCode::Unknown, "not a picture format that can be read"); break;
    }
    if (picture.ok()) {
        // A successful picture drops any text a decoder may have left.
        picture.error.clear();
        NoteAlpha(picture);
    }
    return picture;
}

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, const PictureOptions& options) {
    return DecodePictureAs(DetectPictureFormat(bytes), bytes, options);
}

DecodedPicture DecodePictureFile(const std::string& path, const PictureOptions& options) {
    DecodedPicture picture;
    const std::int64_t size = FileSizeOf(path);
    // A negative size and a missing file both count as unreadable.
    if (size < 0 || !FileExists(path)) return std::move(Fail(picture, PictureCode::FileError, "the file cannot be read"));
    // The size limit is checked before anything is read into memory.
    if (static_cast<std::uint64_t>(size) > options.maxFileBytes)
        return std::move(Fail(picture, PictureCode::TooLarge, "the file is larger than allowed"));
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return std::move(Fail(picture, PictureCode::FileError, "the file cannot be read"));
    // The string's bytes are viewed in place as unsigned bytes; they stay alive until
    // DecodePicture has returned its result.
    return DecodePicture({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, options);
}
