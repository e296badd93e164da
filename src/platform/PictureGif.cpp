// GIF through giflib, record by record up to the first image (an animation
// shows its first frame). giflib reports by codes and never prints.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "platform/PictureDecoders.h"

namespace picturedetail {
namespace {

// The bytes handed to giflib and the read position within them, which GifRead advances.
struct GifSource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// giflib's input callback: copies up to size bytes from the position and returns how many it
// copied, fewer near the end and 0 once the data is used up.
int GifRead(GifFileType* gif, GifByteType* buffer, int size) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (size <= 0) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(size), source->bytes.size() - source->position);
    std::memcpy(buffer, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// Closes the giflib handle on every way out of DecodeGif; a null handle from a failed open is not
// closed.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

std::string GifText(int error) {
    const char* text = GifErrorString(error);
    return std::string("GIF: ") + (text ? text : "cannot be read");
}

// Reads the first image onto the canvas; false with the picture failed.
bool ReadFirstImage(GifFileType* gif, const PictureOptions& options, DecodedPicture& picture) {
    // Transparent index from the last graphics control extension before the image; -1 when there
    // is none, which no pixel index matches.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        // Each failure fails the picture through Fail and returns false, by the comma operator.
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Fail(picture, PictureCode::Damaged, GifText(gif->Error)), false;
        if (record == TERMINATE_RECORD_TYPE) return Fail(picture, PictureCode::Damaged, "GIF: no image"), false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return Fail(picture, PictureCode::Damaged, GifText(gif->Error)), false;
            // block[0] holds the sub-block's length, and a graphics control block needs at least 4
            // data bytes after it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
            }
            // The remaining sub-blocks of every extension are read past until giflib hands back
            // null.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return Fail(picture, PictureCode::Damaged, GifText(gif->Error)), false;
            }
            continue;
        }
        // Records other than extensions and image descriptors are skipped.
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(picture, PictureCode::Damaged, GifText(gif->Error)), false;
        const GifImageDesc& frame = gif->Image;
        if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
            return Fail(picture, PictureCode::Damaged, "GIF: the image has no pixels"), false;
        // Some writers leave the screen size at zero or smaller than the image: the canvas takes both in.
        const auto canvasW = std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                                                     static_cast<std::uint64_t>(frame.Left) + static_cast<std::uint64_t>(frame.Width));
        const auto canvasH = std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(gif->SHeight, 0)),
                                                     static_cast<std::uint64_t>(frame.Top) + static_cast<std::uint64_t>(frame.Height));
        // The canvas, not the frame, is checked and allocated; it starts transparent black, and
        // whatever the frame does not cover stays so.
        if (!AcceptSize(picture, canvasW, canvasH, options) ||
            !AllocatePixels(picture, static_cast<int>(canvasW), static_cast<int>(canvasH)))
            return false;
        // A frame's own colour table wins over the global one.
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!map || !map->Colors) return Fail(picture, PictureCode::Damaged, "GIF: no colour table"), false;
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // Interlaced images come in four passes of rows.
        static constexpr int passStart[4] = {0, 4, 2, 1};
        // For a height of 10 the passes give rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
        // and 9.
        static constexpr int passStep[4] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? passStart[pass] : 0;
            const int step = frame.Interlace ? passStep[pass] : 1;
            for (int y = start; y < frame.Height; y += step) {
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                    return Fail(picture, PictureCode::Damaged, GifText(gif->Error)), false;
                // Left + x and Top + y stay inside the canvas, which is at least Left + Width wide
                // and Top + Height high.
                auto* row = picture.pixels.data() + static_cast<std::size_t>(frame.Top + y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(frame.Left);
                for (int x = 0; x < frame.Width; ++x) {
                    const int index = line[static_cast<std::size_t>(x)];
                    // Indexes beyond the colour table are left transparent as well.
                    if (index == transparent || index >= map->ColorCount) continue; // stays transparent
                    const GifColorType& c = map->Colors[index];
                    row[x] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
                }
            }
        }
        // Only the first image is read; any later frames and records are never looked at.
        return true;
    }
}

} // namespace

void DecodeGif(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture) {
    GifSource source;
    source.bytes = bytes;
    int error = 0;
    // giflib reads from source through GifRead; source is declared before closer, so it is still
    // alive when closer closes the handle.
    GifCloser closer{DGifOpen(&source, GifRead, &error)};
    // A failed open leaves giflib's code in error, which GifText turns into text.
    if (!closer.gif) return (void)Fail(picture, PictureCode::Damaged, GifText(error));
    // The outcome stays in picture, so the returned flag is not needed here.
    ReadFirstImage(closer.gif, options, picture);
}

} // namespace picturedetail
