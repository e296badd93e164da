#pragma once
// Picture encoders for the exported charts: BMP (our own, 24-bit BI_RGB),
// GIF (giflib, a palette of 256 colours with the 20 static system colours,
// Floyd-Steinberg dithering), JPEG (libjpeg, quality 75), PNG (libpng, 8-bit
// RGB) and TIFF (libtiff, 8-bit RGB, LZW). They take 24-bit rows, write bytes
// to a stream, ask nothing and never end the process: a library's error
// comes back as false.
//
// Sizes are checked before the bitmap is allocated (PictureSizeAllowed): a
// bitmap over the fixed pixel limit or three quarters of the memory the
// system can still give, a JPEG side over 65,500 and a GIF side over 65,535
// are refused. The encoders refuse only what their format cannot hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The export types of the save menu and the save dialog's picture rows.
enum class PictureFileType : int { Bmp = 10, Gif = 11, Jpeg = 12, Png = 13, Tiff = 14 };

// Rows of 8-bit red, green, blue per pixel, the top row first; stride in bytes.
struct RgbRows {
    int width = 0;
    int height = 0;
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0;
    const std::uint8_t* Row(int y) const { return bits + static_cast<std::size_t>(y) * stride; }
};

inline constexpr std::uint64_t MaxExportPixels = 256'000'000;
inline constexpr int MaxJpegSide = 65'500;
inline constexpr int MaxGifSide = 65'535;
inline constexpr int JpegExportQuality = 75;

// Whether the format takes a picture of that size: sides at least 1, the
// format's side limit and at most MaxExportPixels. The encoders ask only
// this: their rows exist already, so the memory they took is no reason to refuse.
bool PictureSizeFits(PictureFileType type, std::int64_t width, std::int64_t height);
// Whether a picture of that type and size may be made, asked before its
// bitmap is allocated: PictureSizeFits and the 24-bit bitmap within three
// quarters of AvailableMemoryBytes (when that is known).
bool PictureSizeAllowed(PictureFileType type, std::int64_t width, std::int64_t height);

bool WriteBmpStream(std::FILE* out, const RgbRows& rows);
bool WriteGifStream(std::FILE* out, const RgbRows& rows);
bool WriteJpegStream(std::FILE* out, const RgbRows& rows);
bool WritePngStream(std::FILE* out, const RgbRows& rows);
// Seeks back while writing: out must be a file, not a pipe.
bool WriteTiffStream(std::FILE* out, const RgbRows& rows);

// Writes the rows in the type's format through a temporary file that replaces
// path only when everything was written; an existing file stays as it was otherwise.
bool WritePictureFile(const std::string& path, PictureFileType type, const RgbRows& rows);

namespace picturewriter {

// The 20 static colours of the Windows system palette, as 0xRRGGBB.
extern const std::uint32_t StaticSystemColors[20];

// The GIF palette of the rows: their own colours when the static colours and
// they fit 256 entries, else a median cut of the rest beside the static
// colours. Entries as 0xRRGGBB, at most 256.
struct GifPalette {
    std::uint32_t colors[256] = {};
    int count = 0;
};
GifPalette QuantisedPalette(const RgbRows& rows);

} // namespace picturewriter
