#pragma once
// Picture decoders for JPEG, PNG, TIFF, GIF and BMP, chosen by the file's
// first bytes. They ask nothing and print nothing: a damaged, empty or too
// large picture comes back as a code with an error text, and no library is
// allowed to end the process.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PictureFormat { Unknown, Jpeg, Png, Tiff, Gif, Bmp };

enum class PictureCode {
    Ok,
    Empty,         // no bytes at all
    Unknown,       // not one of the formats
    Damaged,       // the decoder refused the bytes
    TooLarge,      // more pixels (or file bytes) than the options allow
    Unsupported,   // a valid file of a kind the decoder does not handle
    FileError,     // the file could not be read
};

// A camera's largest pictures fit; a forged header asking for more is refused before anything is allocated.
inline constexpr std::uint64_t DefaultMaxPicturePixels = 100'000'000;
inline constexpr std::uint64_t DefaultMaxPictureFileBytes = 512ull * 1024 * 1024;

struct PictureOptions {
    std::uint64_t maxPixels = DefaultMaxPicturePixels;       // of the picture as stored
    std::uint64_t maxFileBytes = DefaultMaxPictureFileBytes; // for DecodePictureFile
    // The box the picture will be shown in (0 = full size). Formats that can
    // decode smaller (JPEG) pick the smallest size that still covers the
    // picture fitted into the box; the others decode at full size.
    int boxWidth = 0;
    int boxHeight = 0;
};

struct DecodedPicture {
    PictureCode code = PictureCode::Unknown;
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;          // of the decoded pixels
    int height = 0;
    int storedWidth = 0;    // as the file gives it
    int storedHeight = 0;
    bool hasAlpha = false;  // some pixel is not fully opaque
    // Row after row, top first; each 0xAARRGGBB with straight (not premultiplied) alpha.
    std::vector<std::uint32_t> pixels;
    std::string error;      // empty when code is Ok

    bool ok() const { return code == PictureCode::Ok; }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

PictureFormat DetectPictureFormat(std::span<const std::uint8_t> bytes);
const char* PictureFormatName(PictureFormat format);

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, const PictureOptions& options = {});
// Decodes as the given format whatever the first bytes say (they are still checked by the decoder).
DecodedPicture DecodePictureAs(PictureFormat format, std::span<const std::uint8_t> bytes,
                               const PictureOptions& options = {});
// Reads the file at this exact path; finding it without regard to case is the caller's part.
DecodedPicture DecodePictureFile(const std::string& path, const PictureOptions& options = {});
