// The picture encoders of PictureWriters.h. libjpeg and libpng leave on an
// error through longjmp back into the Run* function, whose frame holds
// nothing with a destructor; libtiff and giflib return their errors.
#include "platform/PictureWriters.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "platform/FileOps.h"
#include "platform/SystemMemory.h"

namespace picturewriter {

// Placed at the start of every quantised palette, before any colour of the picture;
// QuantisedPalette skips an entry already present.
const std::uint32_t StaticSystemColors[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

std::uint32_t PixelAt(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// A small set of colours by open addressing (a palette has at most 256).
class ColorSet {
public:
    // Four times the largest palette, so a probe always meets an empty slot and Find ends.
    static constexpr std::size_t Slots = 1024;
    // The colour's index, or -1.
    int Find(std::uint32_t c) const {
        // Linear probing from the hash; an empty slot (index -1) ends the search as a miss.
        for (std::size_t i = Hash(c);; i = (i + 1) % Slots) {
            if (index_[i] < 0) return -1;
            if (keys_[i] == c) return index_[i];
        }
    }
    // Adding a colour already present overwrites its index in place rather than taking a second
    // slot.
    void Add(std::uint32_t c, int index) {
        std::size_t i = Hash(c);
        while (index_[i] >= 0 && keys_[i] != c) i = (i + 1) % Slots;
        keys_[i] = c;
        index_[i] = static_cast<std::int16_t>(index);
    }

private:
    // The 32-bit product wraps, and its top 10 bits give a slot in 0..1023.
    static std::size_t Hash(std::uint32_t c) { return (c * 2654435761u) >> 22; }
    std::array<std::uint32_t, Slots> keys_{};
    // Every slot starts empty, marked by index -1; keys_ is only compared where index_ is set.
    std::array<std::int16_t, Slots> index_ = [] {
        std::array<std::int16_t, Slots> a{};
        a.fill(-1);
        return a;
    }();
};

// One histogram cell: r, g, b are the cell's coordinates (each channel's top 5 bits), while the
// sums add the full 8-bit values of the pixels counted in it.
struct Bin {
    std::uint8_t r, g, b; // 5-bit cell
    std::uint64_t count, sumR, sumG, sumB;
};

// Median cut over the 5-bit cells, into at most `wanted` colours.
void MedianCut(std::vector<Bin>& bins, int wanted, GifPalette& palette) {
    // A box is the range [begin, end) of bins; splitting sorts only that range, so boxes stay
    // disjoint and together cover all bins.
    struct Box {
        std::size_t begin, end;
    };
    std::vector<Box> boxes{{0, bins.size()}};
    auto channelRange = [&](const Box& box, int ch) {
        int lo = 255, hi = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            const int v = ch == 0 ? bins[i].r : ch == 1 ? bins[i].g : bins[i].b;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    // Stops at wanted boxes, or earlier once nothing is left to split.
    while (static_cast<int>(boxes.size()) < wanted) {
        // The box with the most pixels times its widest side goes next.
        std::size_t best = boxes.size();
        std::uint64_t bestScore = 0;
        int bestChannel = 0;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (boxes[k].end - boxes[k].begin < 2) continue;
            std::uint64_t count = 0;
            for (std::size_t i = boxes[k].begin; i < boxes[k].end; ++i) count += bins[i].count;
            int channel = 0, range = -1;
            for (int ch = 0; ch < 3; ++ch) {
                const int r = channelRange(boxes[k], ch);
                if (r > range) range = r, channel = ch;
            }
            // Adding 1 keeps a box whose bins share one value on every channel splittable by its
            // count.
            const std::uint64_t score = count * static_cast<std::uint64_t>(range + 1);
            if (score > bestScore) bestScore = score, best = k, bestChannel = channel;
        }
        // best still equal to boxes.size() means no box with two or more bins scored above zero.
        if (best == boxes.size()) break;
        // A copy, since boxes[best] is replaced and push_back may reallocate.
        Box box = boxes[best];
        auto first = bins.begin() + static_cast<std::ptrdiff_t>(box.begin);
        auto last = bins.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [bestChannel](const Bin& a, const Bin& b) {
            return bestChannel == 0 ? a.r < b.r : bestChannel == 1 ? a.g < b.g : a.b < b.b;
        });
        std::uint64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        std::uint64_t half = 0;
        std::size_t split = box.begin;
        while (split < box.end - 1 && half + bins[split].count <= total / 2) half += bins[split++].count;
        // When the first bin alone exceeds half, as with counts 5, 1, 1, 1, it still becomes a box
        // of its own, so both halves are non-empty.
        if (split == box.begin) split = box.begin + 1;
        boxes[best] = {box.begin, split};
        boxes.push_back({split, box.end});
    }
    // Each box becomes the mean of its pixels, from the 8-bit sums rather than the 5-bit cell
    // coordinates; entries are appended after palette.count, so the caller must leave room for
    // every box.
    for (const Box& box : boxes) {
        std::uint64_t n = 0, r = 0, g = 0, b = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            n += bins[i].count;
            r += bins[i].sumR;
            g += bins[i].sumG;
            b += bins[i].sumB;
        }
        if (n == 0) continue;
        palette.colors[palette.count++] =
            static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
    }
}

} // namespace

// Builds a GIF palette of at most 256 colours: the fixed colours first, then every distinct colour
// of the picture if all fit, otherwise a median cut of a 5-bit-per-channel histogram fills the
// rest.
GifPalette QuantisedPalette(const RgbRows& rows) {
    GifPalette palette;
    ColorSet known;
    for (std::uint32_t c : StaticSystemColors) {
        if (known.Find(c) >= 0) continue;
        known.Add(c, palette.count);
        palette.colors[palette.count++] = c;
    }
    const int fixed = palette.count;
    // The picture's own colours when they fit (a chart has few).
    bool fits = true;
    for (int y = 0; y < rows.height && fits; ++y) {
        const std::uint8_t* p = rows.Row(y);
        // 0xFFFFFFFF cannot equal a packed 24-bit colour, so the first pixel of each row is always
        // looked up; after that, runs of one colour skip the set.
        std::uint32_t last = 0xFFFFFFFF;
        for (int x = 0; x < rows.width; ++x, p += 3) {
            const std::uint32_t c = PixelAt(p);
            if (c == last || known.Find(c) >= 0) {
                last = c;
                continue;
            }
            // A new colour with all 256 entries taken ends the exact attempt.
            if (palette.count == 256) {
                fits = false;
                break;
            }
            known.Add(c, palette.count);
            palette.colors[palette.count++] = c;
            last = c;
        }
    }
    if (fits) return palette;

    // Drops the exact colours gathered so far, keeping only the fixed ones; known is not used
    // again.
    palette.count = fixed;
    std::vector<Bin> cells(32768);
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.width; ++x, p += 3) {
            // Cell index packs the top 5 bits of red, green, blue: pixel 200, 100, 50 gives 25 <<
            // 10 | 12 << 5 | 6 = 25990.
            Bin& bin = cells[(std::size_t(p[0] >> 3) << 10) | (std::size_t(p[1] >> 3) << 5) | (p[2] >> 3)];
            ++bin.count;
            bin.sumR += p[0];
            bin.sumG += p[1];
            bin.sumB += p[2];
        }
    }
    std::vector<Bin> bins;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].count == 0) continue;
        Bin bin = cells[i];
        // Recovers the cell coordinates from the index, since the counting pass only filled count
        // and sums.
        bin.r = static_cast<std::uint8_t>(i >> 10);
        bin.g = static_cast<std::uint8_t>((i >> 5) & 31);
        bin.b = static_cast<std::uint8_t>(i & 31);
        bins.push_back(bin);
    }
    // Leaves room for exactly the fixed entries, so the palette never exceeds 256.
    MedianCut(bins, 256 - fixed, palette);
    return palette;
}

} // namespace picturewriter

using picturewriter::GifPalette;

// Checks a size against the format's side limits and the overall pixel cap; a zero or negative
// side fails.
bool PictureSizeFits(PictureFileType type, std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1) return false;
    if (type == PictureFileType::Jpeg && (width > MaxJpegSide || height > MaxJpegSide)) return false;
    if (type == PictureFileType::Gif && (width > MaxGifSide || height > MaxGifSide)) return false;
    // Both below 2^31, so the product fits.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= MaxExportPixels;
}

// Adds a memory check: the 3 bytes per pixel must fit in three quarters of free memory, e.g.
// 8,000,000 free bytes allow 6,000,000 bytes, 2,000,000 pixels; a negative AvailableMemoryBytes
// applies no limit.
bool PictureSizeAllowed(PictureFileType type, std::int64_t width, std::int64_t height) {
    if (!PictureSizeFits(type, width, height)) return false;
    const auto bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3;
    const std::int64_t available = AvailableMemoryBytes();
    // Dividing before multiplying keeps available * 3 from overflowing.
    return available < 0 || bytes <= static_cast<std::uint64_t>(available) / 4 * 3;
}

// ---------------------------------------------------------------- BMP

namespace {

void PutLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

} // namespace

// Writes an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header, then the
// rows bottom first with bytes in blue, green, red order.
bool WriteBmpStream(std::FILE* out, const RgbRows& rows) {
    if (!out || rows.width < 1 || rows.height < 1) return false;
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const std::size_t stride = (static_cast<std::size_t>(rows.width) * 3 + 3) & ~std::size_t(3);
    const std::uint64_t size = 54 + static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(rows.height);
    // The header's size field is 32 bits, so a larger file is refused before anything is written.
    if (size > 0xFFFFFFFFu) return false;
    std::uint8_t head[54] = {'B', 'M'};
    PutLe32(head + 2, static_cast<std::uint32_t>(size));
    PutLe32(head + 10, 54);
    PutLe32(head + 14, 40);
    PutLe32(head + 18, static_cast<std::uint32_t>(rows.width));
    PutLe32(head + 22, static_cast<std::uint32_t>(rows.height)); // bottom-up
    PutLe16(head + 26, 1);
    PutLe16(head + 28, 24);
    PutLe32(head + 30, 0); // BI_RGB
    PutLe32(head + 34, static_cast<std::uint32_t>(size - 54));
    PutLe32(head + 38, 3780); // 96 dpi in pixels per metre
    PutLe32(head + 42, 3780);
    if (std::fwrite(head, 1, sizeof head, out) != sizeof head) return false;
    // Zero-filled once; the loop only overwrites the first width * 3 bytes, so the padding stays
    // zero for every row.
    std::vector<std::uint8_t> line(stride, 0);
    // A positive height in the header means bottom-up rows, so the last row goes out first.
    for (int y = rows.height - 1; y >= 0; --y) {
        const std::uint8_t* p = rows.Row(y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(rows.width); ++x) {
            line[3 * x] = p[3 * x + 2];
            line[3 * x + 1] = p[3 * x + 1];
            line[3 * x + 2] = p[3 * x];
        }
        if (std::fwrite(line.data(), 1, stride, out) != stride) return false;
    }
    return true;
}

// ---------------------------------------------------------------- GIF

namespace {

// giflib's write callback; it returns the bytes actually written, so giflib sees a short write.
int GifOutput(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* out = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(size), out));
}

// Nearest palette entry: exact colours by the set, the rest by a cache over 6-bit cells.
class NearestColor {
public:
    // Adding from the highest index down lets a colour listed twice keep its lowest index, since
    // Add overwrites an existing key.
    explicit NearestColor(const GifPalette& palette) : palette_(palette), cache_(1u << 18, -1) {
        for (int i = palette.count - 1; i >= 0; --i) exact_.Add(palette.colors[i], i);
    }
    // Exact palette colours come from the set; any other colour is answered per cell of 4 levels
    // in each channel, searched once and then cached.
    int operator()(int r, int g, int b) {
        const std::uint32_t c = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
        const int hit = exact_.Find(c);
        if (hit >= 0) return hit;
        std::int16_t& cell = cache_[(std::size_t(r >> 2) << 12) | (std::size_t(g >> 2) << 6) | std::size_t(b >> 2)];
        // Searches from a point inside the cell (bit 1 set), not from the colour itself: red 201
        // searches as 203, and every later colour in that cell gets this first answer.
        if (cell < 0) cell = static_cast<std::int16_t>(Search(r | 2, g | 2, b | 2));
        return cell;
    }

private:
    // Weighted squared distance, green counted most and blue least; on a tie the lower index wins,
    // as only a strictly smaller distance replaces the best.
    int Search(int r, int g, int b) const {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < palette_.count; ++i) {
            const std::uint32_t c = palette_.colors[i];
            const long dr = r - long(c >> 16), dg = g - long((c >> 8) & 0xFF), db = b - long(c & 0xFF);
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
        return best;
    }
    const GifPalette& palette_;
    picturewriter::ColorSet exact_;
    std::vector<std::int16_t> cache_;
};

} // namespace

// Writes a single-image GIF with the quantised palette, Floyd-Steinberg dithered, one line at a
// time.
bool WriteGifStream(std::FILE* out, const RgbRows& rows) {
    if (!out || !PictureSizeFits(PictureFileType::Gif, rows.width, rows.height)) return false;
    const GifPalette palette = picturewriter::QuantisedPalette(rows);
    GifColorType colors[256] = {};
    for (int i = 0; i < palette.count; ++i) {
        colors[i].Red = static_cast<GifByteType>(palette.colors[i] >> 16);
        colors[i].Green = static_cast<GifByteType>(palette.colors[i] >> 8);
        colors[i].Blue = static_cast<GifByteType>(palette.colors[i]);
    }
    // The map always has 256 entries; those past palette.count stay zero, and the map is freed on
    // every return.
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(GifMakeMapObject(256, colors),
                                                                      &GifFreeMapObject);
    if (!map) return false;
    int error = 0;
    // From here gif must reach EGifCloseFile, which is why the loop stops on error instead of
    // returning.
    GifFileType* gif = EGifOpen(out, GifOutput, &error);
    if (!gif) return false;
    // Colour resolution 8 and background index 0; the image fills the screen, is not interlaced
    // and uses the global map.
    bool ok = EGifPutScreenDesc(gif, rows.width, rows.height, 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, rows.width, rows.height, false, nullptr) == GIF_OK;

    // Floyd-Steinberg: the error of each pixel goes 7/16 right, 3/16, 5/16, 1/16 to the row below.
    NearestColor nearest(palette);
    const std::size_t w = static_cast<std::size_t>(rows.width);
    // Errors are kept in sixteenths, one slot per channel, with a spare pixel at each end: slot x
    // + 1 is pixel x, so below-left (x) and right (x + 2) never fall outside.
    std::vector<int> errThis((w + 2) * 3, 0), errNext((w + 2) * 3, 0);
    std::vector<GifPixelType> line(w);
    for (int y = 0; ok && y < rows.height; ++y) {
        const std::uint8_t* p = rows.Row(y);
        // errNext holds the previous errThis after the swap, so it is cleared before this row adds
        // to it.
        std::fill(errNext.begin(), errNext.end(), 0);
        for (std::size_t x = 0; x < w; ++x) {
            int v[3];
            for (int ch = 0; ch < 3; ++ch)
                v[ch] = std::clamp(p[3 * x + std::size_t(ch)] + errThis[(x + 1) * 3 + std::size_t(ch)] / 16, 0, 255);
            const int index = nearest(v[0], v[1], v[2]);
            line[x] = static_cast<GifPixelType>(index);
            const std::uint32_t c = palette.colors[index];
            const int got[3] = {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)};
            for (std::size_t ch = 0; ch < 3; ++ch) {
                // The error left after picking the palette colour: with e = 5 the right neighbour
                // gains 35 sixteenths, which adds 2 when applied.
                const int e = v[ch] - got[ch];
                if (e == 0) continue;
                errThis[(x + 2) * 3 + ch] += e * 7;
                errNext[x * 3 + ch] += e * 3;
                errNext[(x + 1) * 3 + ch] += e * 5;
                errNext[(x + 2) * 3 + ch] += e;
            }
        }
        std::swap(errThis, errNext);
        ok = EGifPutLine(gif, line.data(), rows.width) == GIF_OK;
    }
    // Closed on every path after a successful open; the stream's own error flag is checked as
    // well.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    return ok && closed && !std::ferror(out);
}

// ---------------------------------------------------------------- JPEG

namespace {

// base must stay the first member: libjpeg holds a pointer to it, and JpegErrorExit casts that
// pointer back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Called by libjpeg on a fatal error; it never returns to the library but jumps back to RunJpeg's
// setjmp, which then returns false.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}
void JpegOutputMessage(j_common_ptr) {}

// Everything RunJpeg uses lives here, outside RunJpeg's frame: non-volatile locals of a function
// that calls setjmp and change afterwards are indeterminate after longjmp.
struct JpegJob {
    std::FILE* out;
    const RgbRows* rows;
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    std::uint8_t* scratch;
};

// Only job is touched after setjmp.
bool RunJpeg(JpegJob& job) {
    if (setjmp(job.errors.jump) != 0) return false;
    // Creating inside the jump scope lets an error raised by jpeg_create_compress return false
    // too.
    jpeg_create_compress(&job.cinfo);
    jpeg_stdio_dest(&job.cinfo, job.out);
    job.cinfo.image_width = static_cast<JDIMENSION>(job.rows->width);
    job.cinfo.image_height = static_cast<JDIMENSION>(job.rows->height);
    job.cinfo.input_components = 3;
    // in_color_space must be set before jpeg_set_defaults, which chooses the output settings from
    // it.
    job.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&job.cinfo, JpegExportQuality, TRUE);
    jpeg_start_compress(&job.cinfo, TRUE);
    const std::size_t bytes = static_cast<std::size_t>(job.rows->width) * 3;
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        // libjpeg takes rows it may not change but declares them writable.
        std::memcpy(job.scratch, job.rows->Row(static_cast<int>(job.cinfo.next_scanline)), bytes);
        JSAMPROW row = job.scratch;
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

} // namespace

// Writes a JPEG of the rows at JpegExportQuality through libjpeg's stdio destination.
bool WriteJpegStream(std::FILE* out, const RgbRows& rows) {
    if (!out || !PictureSizeFits(PictureFileType::Jpeg, rows.width, rows.height)) return false;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(rows.width) * 3);
    auto job = std::make_unique<JpegJob>();
    job->out = out;
    job->rows = &rows;
    job->scratch = scratch.data();
    // The handlers are installed before RunJpeg, so every libjpeg call from creation on reports
    // through the jump.
    job->cinfo.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = JpegErrorExit;
    job->errors.base.output_message = JpegOutputMessage;
    const bool ok = RunJpeg(*job);
    // Runs after success and after a jump alike, freeing what libjpeg allocated.
    jpeg_destroy_compress(&job->cinfo);
    return ok && !std::ferror(out);
}

// ---------------------------------------------------------------- PNG

namespace {

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); } // quietly back to RunPng
// Warnings are dropped, so nothing is printed.
void PngWarning(png_structp, png_const_charp) {}

// Like JpegJob, keeps the state RunPng touches after setjmp out of RunPng's own locals.
struct PngJob {
    std::FILE* out;
    const RgbRows* rows;
    png_structp png;
    png_infop info;
    std::uint8_t* scratch;
};

bool RunPng(PngJob& job) {
    // Any libpng error after this point lands here and ends the write with false.
    if (setjmp(png_jmpbuf(job.png)) != 0) return false;
    png_init_io(job.png, job.out);
    png_set_IHDR(job.png, job.info, static_cast<png_uint_32>(job.rows->width),
                 static_cast<png_uint_32>(job.rows->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    const std::size_t bytes = static_cast<std::size_t>(job.rows->width) * 3;
    for (int y = 0; y < job.rows->height; ++y) {
        // Each row goes through scratch, so libpng never receives a pointer into rows.
        std::memcpy(job.scratch, job.rows->Row(y), bytes);
        png_write_row(job.png, job.scratch);
    }
    png_write_end(job.png, nullptr);
    return true;
}

} // namespace

// Writes an 8-bit RGB PNG, not interlaced, through libpng's stdio output.
bool WritePngStream(std::FILE* out, const RgbRows& rows) {
    if (!out || !PictureSizeFits(PictureFileType::Png, rows.width, rows.height)) return false;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(rows.width) * 3);
    PngJob job{out, &rows, nullptr, nullptr, scratch.data()};
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!job.png) return false;
    // Wide pictures (70,000 pixels and more) are ours to allow: the size was checked.
    png_set_user_limits(job.png, 0x7FFFFFFF, 0x7FFFFFFF);
    // A failed info allocation skips RunPng; both structures are destroyed on every path below.
    job.info = png_create_info_struct(job.png);
    const bool ok = job.info && RunPng(job);
    png_destroy_write_struct(&job.png, &job.info);
    return ok && !std::ferror(out);
}

// ---------------------------------------------------------------- TIFF

namespace {

// stdio callbacks over the caller's stream; TIFFClientOpenExt takes every procedure, reading
// included, even for writing.
tsize_t TiffRead(thandle_t h, tdata_t data, tsize_t size) {
    return static_cast<tsize_t>(std::fread(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}
tsize_t TiffWrite(thandle_t h, tdata_t data, tsize_t size) {
    return static_cast<tsize_t>(std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(h);
    // A failed seek returns all bits set, the new position otherwise.
    if (fseeko(f, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(f));
}
int TiffClose(thandle_t) { return 0; } // the caller owns the stream
// Finds the size by seeking to the end, then restores the position so the next write goes where it
// was.
toff_t TiffSize(thandle_t h) {
    auto* f = static_cast<std::FILE*>(h);
    const off_t here = ftello(f);
    fseeko(f, 0, SEEK_END);
    const off_t end = ftello(f);
    fseeko(f, here, SEEK_SET);
    return static_cast<toff_t>(end);
}
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}
// Serves as error and warning handler both: returning 1 marks the message handled, so nothing is
// printed.
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

} // namespace

// Writes one LZW-compressed 8-bit RGB TIFF page, top row first, with libtiff's default rows per
// strip.
bool WriteTiffStream(std::FILE* out, const RgbRows& rows) {
    if (!out || !PictureSizeFits(PictureFileType::Tiff, rows.width, rows.height)) return false;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("picture", "w", out, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                  TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return false;
    // Any tag refused stops the write before a row is sent.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rows.width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows.height)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    const std::size_t bytes = static_cast<std::size_t>(rows.width) * 3;
    std::vector<std::uint8_t> scratch(bytes);
    for (int y = 0; ok && y < rows.height; ++y) {
        // The encoder may change the row it is given.
        std::memcpy(scratch.data(), rows.Row(y), bytes);
        // TIFFWriteScanline returns 1 for success; the first failure ends the loop.
        ok = TIFFWriteScanline(tif, scratch.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // The directory is written only after every row succeeded.
    ok = ok && TIFFWriteDirectory(tif) == 1;
    // Closed on every path once opened; TiffClose leaves the stream itself to the caller.
    TIFFClose(tif);
    return ok && !std::ferror(out);
}

// ---------------------------------------------------------------- files

bool WritePictureFile(const std::string& path, PictureFileType type, const RgbRows& rows) {
    // The size is checked before WriteFileThrough is called, so a refused size never reaches it.
    if (!PictureSizeFits(type, rows.width, rows.height)) return false;
    return WriteFileThrough(path, [&](std::FILE* out) {
        switch (type) {
        case PictureFileType::Bmp: return WriteBmpStream(out, rows);
        case PictureFileType::Gif: return WriteGifStream(out, rows);
        case PictureFileType::Jpeg: return WriteJpegStream(out, rows);
        case PictureFileType::Png: return WritePngStream(out, rows);
        case PictureFileType::Tiff: return WriteTiffStream(out, rows);
        }
        // Any type outside the five listed writes nothing and reports failure.
        return false;
    });
}
