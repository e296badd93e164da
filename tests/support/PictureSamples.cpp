/*
 * Turns synthetic pictures into encoded bytes in memory for the readers' tests. Two builders make
 * deterministic pixel grids stored as 0xAARRGGBB, rows top first. Each writer then repacks those
 * pixels into the channel order and layout one format wants and hands them to libjpeg, libpng,
 * libtiff or giflib, with in-memory sinks in place of files. BMP is assembled by hand byte by
 * byte, and RLE8 BMP re-encodes the pixel area of an 8-bit BMP.
 */
#include "PictureSamples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace kgtest {
namespace {

// Channel extractors for a 0xAARRGGBB pixel; the casts keep only the low byte after shifting.
std::uint8_t R(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }
std::uint8_t G(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 8); }
std::uint8_t B(std::uint32_t p) { return static_cast<std::uint8_t>(p); }
std::uint8_t A(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 24); }

// Appends little-endian, low byte first, as BMP headers need; Put32 is two Put16 calls, low half
// first.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Growable file that libtiff reads and writes through the Mem callbacks; position may lie past the
// end after a seek.
struct MemoryFile {
    Bytes bytes;
    toff_t position = 0;
};

// Copies at most what remains after position; with 10 bytes, position 8 and n 4 it copies 2, and a
// position at or past the end yields 0.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    const auto count = std::min<toff_t>(static_cast<toff_t>(n), f->position < f->bytes.size() ? f->bytes.size() - f->position : 0);
    std::memcpy(buf, f->bytes.data() + f->position, static_cast<std::size_t>(count));
    f->position += count;
    return static_cast<tmsize_t>(count);
}
// Grows the buffer to cover position + n before copying, so a write after a seek past the end
// zero-fills the gap.
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    const auto end = f->position + static_cast<toff_t>(n);
    if (end > f->bytes.size()) f->bytes.resize(static_cast<std::size_t>(end));
    std::memcpy(f->bytes.data() + f->position, buf, static_cast<std::size_t>(n));
    f->position = end;
    return n;
}
// SEEK_SET keeps off as given; SEEK_CUR and SEEK_END add the current position or the size.
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    if (whence == SEEK_CUR) off += f->position;
    else if (whence == SEEK_END) off += f->bytes.size();
    f->position = off;
    return off;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 reports no mapping, so libtiff goes through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// EGifOpen stores the Bytes pointer in UserData; each chunk giflib emits is appended and reported
// fully written.
int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

} // namespace

// The split uses integer halves, so for width 5 columns 2 to 4 count as right. With alpha, the top
// right pixels become half-transparent green (alpha 0x80) and the bottom right ones fully
// transparent black.
SamplePicture QuarterPicture(int width, int height, bool withAlpha) {
    SamplePicture p{width, height, {}};
    p.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            std::uint32_t c = !bottom ? (right ? 0xFF00FF00u : 0xFFFF0000u) : (right ? 0xFFFFFFFFu : 0xFF0000FFu);
            if (withAlpha && right) c = bottom ? 0x00000000u : 0x8000FF00u;
            p.pixels[static_cast<std::size_t>(y * width + x)] = c;
        }
    }
    return p;
}

// A fixed seed and a linear congruential step make the same pixels on every call; the top four
// bits of each step (0 to 15) are XORed into the red and green ramps, while blue runs along the
// diagonal without noise.
SamplePicture PhotoLikePicture(int width, int height) {
    SamplePicture p{width, height, {}};
    p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t noise = (seed >> 24) & 15;
            const auto r = static_cast<std::uint32_t>(x * 255 / width) ^ noise;
            const auto g = static_cast<std::uint32_t>(y * 255 / height) ^ noise;
            const auto b = static_cast<std::uint32_t>((x + y) * 255 / (width + height));
            p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                0xFF000000u | (r & 255) << 16 | (g & 255) << 8 | b;
        }
    }
    return p;
}

namespace {

// Gray keeps the green channel; CMYK stores inverted inks (255 - cyan is the red) and no black.
Bytes CompressJpeg(const SamplePicture& picture, J_COLOR_SPACE space, int quality, bool progressive) {
    // Gray takes one byte per pixel, CMYK four, anything else three.
    const int components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer and size as output is written; both are valid only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    // The TRUE keeps quantisation values within baseline limits.
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row buffer is reused for every scanline, since libjpeg copies each row as it is written.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            std::uint8_t* o = row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(components);
            if (components == 1) {
                o[0] = G(p);
                continue;
            }
            o[0] = R(p);
            o[1] = G(p);
            o[2] = B(p);
            // The fourth component is always 255.
            if (components == 4) o[3] = 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the output so the libjpeg buffer can be released right after.
    Bytes out(buffer, buffer + size);
    std::free(buffer); // allocated by libjpeg's memory destination
    return out;
}

} // namespace

Bytes WriteJpeg(const SamplePicture& picture, int quality, bool progressive, bool gray) {
    return CompressJpeg(picture, gray ? JCS_GRAYSCALE : JCS_RGB, quality, progressive);
}

Bytes WriteCmykJpeg(const SamplePicture& picture) { return CompressJpeg(picture, JCS_CMYK, 95, false); }

Bytes WritePng(const SamplePicture& picture, bool withAlpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    // The simplified API takes bytes in the order the format names, so B, G, R (and A) are pushed
    // in that order below.
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<std::uint8_t> rows;
    for (std::uint32_t p : picture.pixels) {
        rows.push_back(B(p));
        rows.push_back(G(p));
        rows.push_back(R(p));
        if (withAlpha) rows.push_back(A(p));
    }
    png_alloc_size_t size = 0;
    // The first call passes no buffer and only reports the needed size; the second writes into a
    // buffer of that size, and the final resize trims to what was written. Stride 0 lets libpng
    // derive the row length from width and format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) throw std::runtime_error(image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

namespace {

void WriteTiffPage(TIFF* tif, const SamplePicture& picture, bool withAlpha, int compression) {
    // Alpha adds a fourth sample, declared below as unassociated alpha so colour values stay
    // unscaled.
    const std::uint16_t samples = withAlpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // Four rows per strip gives several strips even for small pictures.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4u);
    if (withAlpha) {
        const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * samples);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            std::uint8_t* o = row.data() + static_cast<std::size_t>(x) * samples;
            o[0] = R(p);
            o[1] = G(p);
            o[2] = B(p);
            if (withAlpha) o[3] = A(p);
        }
        // Scanlines must be written in increasing row order for compressed strips.
        TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    }
}

} // namespace

Bytes WriteTiff(const SamplePicture& picture, bool withAlpha, int compression) {
    return WriteMultiPageTiff({picture}, withAlpha, compression);
}

Bytes WriteMultiPageTiff(const std::vector<SamplePicture>& pages, bool withAlpha, int compression) {
    MemoryFile file;
    TIFF* tif = TIFFClientOpen("sample", "w", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    if (!tif) throw std::runtime_error("TIFFClientOpen");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        WriteTiffPage(tif, pages[i], withAlpha, compression);
        // Each page but the last closes its directory here; TIFFClose writes the last one.
        if (i + 1 < pages.size()) TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return file.bytes;
}

Bytes WritePng16(const SamplePicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_LINEAR_RGB;
    std::vector<png_uint_16> rows;
    for (std::uint32_t p : picture.pixels)
        for (std::uint8_t c : {R(p), G(p), B(p)}) rows.push_back(static_cast<png_uint_16>(c * 257));
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) throw std::runtime_error(image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

// Entries follow the order of first appearance; the key is the whole pixel, so the same colour
// with two alphas takes two entries while only RGB goes into the colormap. A 257th distinct pixel
// throws.
Bytes WritePalettePng(const SamplePicture& picture) {
    std::map<std::uint32_t, std::uint8_t> indexOf;
    std::vector<std::uint8_t> colormap;
    std::vector<std::uint8_t> indices;
    for (std::uint32_t p : picture.pixels) {
        auto it = indexOf.find(p);
        if (it == indexOf.end()) {
            if (indexOf.size() == 256) throw std::runtime_error("more than 256 colours");
            it = indexOf.emplace(p, static_cast<std::uint8_t>(indexOf.size())).first;
            for (std::uint8_t c : {R(p), G(p), B(p)}) colormap.push_back(c);
        }
        indices.push_back(it->second);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(indexOf.size());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, colormap.data()))
        throw std::runtime_error(image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, indices.data(), 0, colormap.data()))
        throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

Bytes WriteGif(const SamplePicture& picture, bool interlaced) {
    std::map<std::uint32_t, int> indexOf;
    std::vector<GifColorType> colors;
    int transparent = -1;
    std::vector<GifPixelType> indices;
    for (std::uint32_t p : picture.pixels) {
        // All fully transparent pixels share key 0, and any other alpha is forced to 0xFF, so
        // half-transparent green merges with opaque green.
        const std::uint32_t key = A(p) == 0 ? 0u : (p | 0xFF000000u);
        auto it = indexOf.find(key);
        if (it == indexOf.end()) {
            it = indexOf.emplace(key, static_cast<int>(colors.size())).first;
            colors.push_back(GifColorType{R(p), G(p), B(p)});
            // The transparent entry keeps the RGB of the first transparent pixel met.
            if (key == 0) transparent = it->second;
        }
        indices.push_back(static_cast<GifPixelType>(it->second));
    }
    int bits = 1;
    while ((1 << bits) < static_cast<int>(colors.size())) ++bits;
    colors.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    // The transparency extension below needs the GIF89 version.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, picture.width, picture.height, bits, 0, map);
    if (transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = transparent;
        GifByteType block[4];
        const auto n = EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block);
    }
    EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, interlaced, nullptr);
    // GIF interlace passes: rows 0, 8, 16..., then 4, 12..., then 2, 6..., then 1, 3...; indices
    // stay in picture order and only the row order changes.
    static constexpr int passStart[4] = {0, 4, 2, 1};
    static constexpr int passStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
        for (int y = interlaced ? passStart[pass] : 0; y < picture.height; y += interlaced ? passStep[pass] : 1)
            EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y * picture.width), picture.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Bytes WriteBmp(const SamplePicture& picture, int bits, bool topDown) {
    const auto w = static_cast<std::uint32_t>(picture.width);
    const auto h = static_cast<std::uint32_t>(picture.height);
    // Rows are padded to four bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes.
    const std::uint32_t stride = (w * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
    std::vector<std::uint32_t> palette;
    // Palette in order of first appearance, found by linear search.
    if (bits == 8) {
        for (std::uint32_t p : picture.pixels)
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
    }
    // 32 bits use the 108-byte header with colour masks, other depths the 40-byte one.
    const std::uint32_t headerSize = bits == 32 ? 108 : 40;
    const std::uint32_t offset = 14 + headerSize + static_cast<std::uint32_t>(palette.size()) * 4;
    Bytes b{'B', 'M'};
    Put32(b, offset + stride * h);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, headerSize);
    Put32(b, w);
    // A negative height marks top-down rows.
    Put32(b, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)) : h);
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(bits));
    // Compression 3 means bitfields, whose masks follow; 0 means none.
    Put32(b, bits == 32 ? 3 : 0);
    Put32(b, stride * h);
    // 2835 pixels per metre is about 72 dpi.
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<std::uint32_t>(palette.size()));
    Put32(b, 0);
    if (bits == 32) {
        Put32(b, 0x00FF0000);
        Put32(b, 0x0000FF00);
        Put32(b, 0x000000FF);
        Put32(b, 0xFF000000);
        // Zero-fills the rest of the 108-byte header after the four masks.
        b.resize(14 + headerSize, 0);
    }
    // 0x00RRGGBB written low byte first gives the blue, green, red, zero entries BMP expects.
    for (std::uint32_t p : palette) Put32(b, p & 0xFFFFFF);
    for (std::uint32_t row = 0; row < h; ++row) {
        // Bottom-up files start with the picture's last row.
        const int y = static_cast<int>(topDown ? row : h - 1 - row);
        const std::size_t start = b.size();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            if (bits == 8) {
                b.push_back(static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), p) - palette.begin()));
            } else if (bits == 16) {
                // Five bits per channel from the top bits, red highest, bit 15 left zero.
                Put16(b, static_cast<std::uint32_t>((R(p) >> 3) << 10 | (G(p) >> 3) << 5 | (B(p) >> 3)));
            } else if (bits == 24) {
                b.insert(b.end(), {B(p), G(p), R(p)});
            } else {
                // 0xAARRGGBB written low byte first matches the masks above.
                Put32(b, p);
            }
        }
        // Pads the row to stride.
        b.resize(start + stride, 0);
    }
    return b;
}

// Builds the uncompressed 8-bit file, then replaces its pixel area with runs of count and index,
// capped at 255; each row ends with 0, 0 and the file with 0, 1. A row 3, 3, 3, 7 becomes 3, 3, 1,
// 7, 0, 0.
Bytes WriteRle8Bmp(const SamplePicture& picture) {
    Bytes b = WriteBmp(picture, 8);
    // Offset of the pixel data, read from bytes 10 to 13.
    const std::uint32_t offset = static_cast<std::uint32_t>(b[10] | b[11] << 8 | b[12] << 16 | b[13] << 24);
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 8 + 31) / 32 * 4;
    const Bytes plain(b.begin() + offset, b.end());
    b.resize(offset);
    // Rows are taken in stored, bottom-up order, the order RLE8 expects.
    for (int row = 0; row < picture.height; ++row) {
        const std::uint8_t* line = plain.data() + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < picture.width;) {
            int n = 1;
            while (x + n < picture.width && n < 255 && line[x + n] == line[x]) ++n;
            b.insert(b.end(), {static_cast<std::uint8_t>(n), line[x]});
            x += n;
        }
        b.insert(b.end(), {0, 0});
    }
    b.insert(b.end(), {0, 1});
    const auto size = static_cast<std::uint32_t>(b.size());
    const auto bits = static_cast<std::uint32_t>(b.size() - offset);
    // Patches the file size at byte 2 and the image size at byte 34 to the encoded lengths.
    for (int i = 0; i < 4; ++i) {
        b[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        b[34 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    b[30] = 1; // run-length coded, 8 bits
    return b;
}

} // namespace kgtest
