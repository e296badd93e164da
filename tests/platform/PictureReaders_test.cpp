/*
 * Checks the picture readers against pictures written in memory: DetectPictureFormat judges by
 * content, DecodePicture and DecodePictureFile decode, and DecodePictureAs forces one decoder. A
 * shared list of samples, all drawn from the same quarter picture, tests colours and transparency
 * in every format and variant, then cut short and damaged copies of them. Headers forged through
 * Put test that file-size and pixel limits refuse before decoding. Other tests cover JPEG's scaled
 * decoding into a box and the run-length bitmap modes.
 */
#include "platform/PictureReaders.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include "PictureSamples.h"
#include "TestEnvironment.h"

using kgtest::Bytes;
using kgtest::SamplePicture;

namespace {

// Wraps the bytes as a span and passes the options, which default to default-constructed ones.
DecodedPicture Decode(const Bytes& bytes, const PictureOptions& options = {}) {
    return DecodePicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()), options);
}

// One encoded test picture with what decoding it must show; tolerance is the largest difference
// allowed per colour channel.
struct Sample {
    const char* name;
    PictureFormat format;
    Bytes bytes;
    int tolerance;   // lossy formats differ a little
    bool alpha;      // keeps partial transparency
    // Set for a format with a single transparent colour: any partly transparent pixel of the
    // original is expected fully opaque.
    bool onlyFullTransparency = false;
};

constexpr int W = 13; // odd sizes make the row padding matter
constexpr int H = 10;

// Builds every variant from the same 13 x 10 quarter picture, the alpha one where the format
// stores transparency; each test rebuilds the original to compare against.
std::vector<Sample> Samples() {
    const SamplePicture plain = kgtest::QuarterPicture(W, H, false);
    const SamplePicture alpha = kgtest::QuarterPicture(W, H, true);
    return {
        {"jpeg baseline", PictureFormat::Jpeg, kgtest::WriteJpeg(plain, 95), 24, false},
        {"jpeg progressive", PictureFormat::Jpeg, kgtest::WriteJpeg(plain, 95, true), 24, false},
        {"jpeg cmyk", PictureFormat::Jpeg, kgtest::WriteCmykJpeg(plain), 24, false},
        {"png rgb", PictureFormat::Png, kgtest::WritePng(plain, false), 0, false},
        {"png rgba", PictureFormat::Png, kgtest::WritePng(alpha, true), 0, true},
        {"tiff plain", PictureFormat::Tiff, kgtest::WriteTiff(plain, false, COMPRESSION_NONE), 0, false},
        {"tiff lzw alpha", PictureFormat::Tiff, kgtest::WriteTiff(alpha, true, COMPRESSION_LZW), 1, true},
        {"tiff deflate", PictureFormat::Tiff, kgtest::WriteTiff(plain, false, COMPRESSION_ADOBE_DEFLATE), 0, false},
        {"gif", PictureFormat::Gif, kgtest::WriteGif(plain), 0, false},
        {"gif interlaced transparent", PictureFormat::Gif, kgtest::WriteGif(alpha, true), 0, true, true},
        {"bmp 8", PictureFormat::Bmp, kgtest::WriteBmp(plain, 8), 0, false},
        {"bmp 8 run-length", PictureFormat::Bmp, kgtest::WriteRle8Bmp(plain), 0, false},
        {"bmp 16", PictureFormat::Bmp, kgtest::WriteBmp(plain, 16), 0, false},
        {"bmp 24", PictureFormat::Bmp, kgtest::WriteBmp(plain, 24), 0, false},
        {"bmp 24 top-down", PictureFormat::Bmp, kgtest::WriteBmp(plain, 24, true), 0, false},
        {"bmp 32 alpha", PictureFormat::Bmp, kgtest::WriteBmp(alpha, 32), 0, true},
    };
}

// Alpha must match exactly, colour channels within the tolerance: with 24, 0xFFE81010 passes for
// 0xFFFF0000, each channel being 23 or 16 off.
void ExpectColor(std::uint32_t actual, std::uint32_t expected, int tolerance, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(actual >> 24, expected >> 24);
    if ((expected >> 24) == 0) return; // the colour of a transparent pixel does not matter
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
        EXPECT_NEAR(a, e, tolerance) << std::hex << actual << " vs " << expected;
    }
}

} // namespace

TEST(PictureReaders, EachFormatDecodesItsColoursAndTransparency) {
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        // Detection from the bytes alone must agree with the format the decoder reports below.
        EXPECT_EQ(DetectPictureFormat(s.bytes), s.format);
        const DecodedPicture p = Decode(s.bytes);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_TRUE(p.error.empty());
        EXPECT_EQ(p.format, s.format);
        ASSERT_EQ(p.width, W);
        ASSERT_EQ(p.height, H);
        EXPECT_EQ(p.storedWidth, W);
        // pixels holds exactly width times height values, one per pixel, with no row padding even
        // at the odd width.
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(W * H));
        EXPECT_EQ(p.hasAlpha, s.alpha);
        const SamplePicture original = kgtest::QuarterPicture(W, H, s.alpha);
        // Away from the quarters' edges, where lossy formats blur.
        for (auto [x, y, where] : {std::tuple{1, 1, "top left"}, {W - 2, 1, "top right"}, {1, H - 2, "bottom left"},
                                   {W - 2, H - 2, "bottom right"}}) {
            std::uint32_t expected = original.at(x, y);
            // Only full transparency survives here, so the half-transparent top-right pixel
            // 0x8000FF00 is expected as 0xFF00FF00; fully transparent ones keep alpha 0 and their
            // colour is not checked.
            if (s.onlyFullTransparency && (expected >> 24) != 0) expected |= 0xFF000000u;
            ExpectColor(p.pixel(x, y), expected, s.tolerance, where);
        }
    }
}

TEST(PictureReaders, GreyJpegComesOutAsGreyRgb) {
    // The grey JPEG must come out as opaque RGB: the red quarter as black and the green one as
    // white, within 24 per channel.
    const DecodedPicture p = Decode(kgtest::WriteJpeg(kgtest::QuarterPicture(16, 16), 95, false, true));
    ASSERT_TRUE(p.ok()) << p.error;
    ExpectColor(p.pixel(1, 1), 0xFF000000u, 24, "red has no green");
    ExpectColor(p.pixel(14, 1), 0xFFFFFFFFu, 24, "green is full green");
    EXPECT_FALSE(p.hasAlpha);
}

TEST(PictureReaders, FormatIsTakenFromTheContentNotTheName) {
    kgtest::TempDir dir;
    const Bytes png = kgtest::WritePng(kgtest::QuarterPicture(W, H, true), true);
    const std::string path = (dir / "portrait.JPG").string();
    // A PNG under a .JPG name; the format comes from the bytes, so its alpha survives.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const DecodedPicture p = DecodePictureFile(path);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.format, PictureFormat::Png);
    EXPECT_TRUE(p.hasAlpha);

    const Bytes text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(DetectPictureFormat(text), PictureFormat::Unknown);
    // Bytes of no known format fail with PictureCode::Unknown rather than Damaged.
    EXPECT_EQ(Decode(text).code, PictureCode::Unknown);
}

TEST(PictureReaders, FilesThatAreMissingEmptyOrTooLongAreRefused) {
    kgtest::TempDir dir;
    // A missing file is a FileError, distinct from an empty one.
    EXPECT_EQ(DecodePictureFile((dir / "missing.png").string()).code, PictureCode::FileError);
    const std::string empty = (dir / "empty.jpg").string();
    std::ofstream(empty, std::ios::binary).flush();
    const DecodedPicture e = DecodePictureFile(empty);
    EXPECT_EQ(e.code, PictureCode::Empty);
    EXPECT_FALSE(e.error.empty());

    const Bytes bmp = kgtest::WriteBmp(kgtest::QuarterPicture(W, H), 24);
    const std::string path = (dir / "a.bmp").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    PictureOptions options;
    // maxFileBytes is inclusive: one byte under the file's size is TooLarge, exactly its size
    // decodes.
    options.maxFileBytes = bmp.size() - 1;
    EXPECT_EQ(DecodePictureFile(path, options).code, PictureCode::TooLarge);
    options.maxFileBytes = bmp.size();
    EXPECT_TRUE(DecodePictureFile(path, options).ok());
}

TEST(PictureReaders, DamagedBytesAreRefusedWithAnError) {
    for (const Sample& s : Samples()) {
        const Bytes& good = s.bytes;
        // Keeps the start of the real file, 8 bytes for PNG and 6 for the others, so the garbage
        // follows a genuine signature.
        const std::size_t magic = s.format == PictureFormat::Png ? 8 : 6;
        Bytes garbage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(magic));
        // A fixed sequence, byte i being (151 * i + 7) mod 256, so each run sees the same bytes: i
        // = 1 gives 158.
        for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 151 + 7));
        const std::vector<std::pair<const char*, Bytes>> cases = {
            {"empty", {}},
            {"magic only", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(magic))},
            {"first 30 bytes", Bytes(good.begin(), good.begin() + 30)},
            {"cut short by 20 bytes", Bytes(good.begin(), good.end() - 20)},
            {"garbage after the magic", garbage},
        };
        for (const auto& [what, bytes] : cases) {
            SCOPED_TRACE(std::string(s.name) + ", " + what);
            // DecodePictureAs uses the named decoder whatever the bytes are; every case must leave
            // no pixels, width 0 and an error, with Empty only for no bytes at all.
            const DecodedPicture p = DecodePictureAs(s.format, bytes);
            EXPECT_FALSE(p.ok());
            EXPECT_FALSE(p.error.empty());
            EXPECT_TRUE(p.pixels.empty());
            EXPECT_EQ(p.width, 0);
            EXPECT_EQ(p.code, bytes.empty() ? PictureCode::Empty : PictureCode::Damaged);
        }
    }
}

namespace {

// Writes the low count bytes of v from b[at] in the chosen order: Put(b, at, 60000, 2, true)
// writes 0xEA, then 0x60.
void Put(Bytes& b, std::size_t at, std::uint32_t v, int count, bool bigEndian) {
    for (int i = 0; i < count; ++i) {
        const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> shift);
    }
}

// Index of the first occurrence of marker in b, or b.size() if there is none.
std::size_t Find(const Bytes& b, std::initializer_list<std::uint8_t> marker) {
    return static_cast<std::size_t>(std::search(b.begin(), b.end(), marker.begin(), marker.end()) - b.begin());
}

// Headers claiming 60000 x 60000 pixels, each in its format's own way.
Bytes HugeJpeg() {
    Bytes b = kgtest::WriteJpeg(kgtest::QuarterPicture(W, H));
    // Both two-byte big-endian size fields of the frame header after the marker are set to 60000.
    const std::size_t sof = Find(b, {0xFF, 0xC0});
    Put(b, sof + 5, 60000, 2, true);
    Put(b, sof + 7, 60000, 2, true);
    return b;
}
Bytes HugePng() {
    Bytes b = kgtest::WritePng(kgtest::QuarterPicture(W, H), false);
    Put(b, 16, 60000, 4, true);
    Put(b, 20, 60000, 4, true);
    // The CRC covers the chunk type and data, 17 bytes from offset 12; rewriting it leaves the
    // header valid apart from its size.
    const auto crc = crc32(0, b.data() + 12, 17); // chunk type and data
    Put(b, 29, static_cast<std::uint32_t>(crc), 4, true);
    return b;
}
Bytes HugeTiff() {
    Bytes b = kgtest::WriteTiff(kgtest::QuarterPicture(W, H), false, COMPRESSION_NONE);
    // Reads the first directory's offset from bytes 4 to 7 as little-endian; each directory entry
    // is 12 bytes long and follows a 2-byte count.
    const std::size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::size_t>(b[7]) << 24;
    const std::size_t entries = b[ifd] | b[ifd + 1] << 8;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        const unsigned tag = b[e] | b[e + 1] << 8;
        if (tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) {
            // The type is set to LONG so the four bytes written at the entry's value field are
            // read as one number, whatever type the writer chose.
            Put(b, e + 2, TIFF_LONG, 2, false);
            Put(b, e + 8, 60000, 4, false);
        }
    }
    return b;
}
Bytes HugeGif() {
    Bytes b = kgtest::WriteGif(kgtest::QuarterPicture(W, H));
    // 60000 fits the 16-bit little-endian size fields, so the header claims it without overflow.
    Put(b, 6, 60000, 2, false);
    Put(b, 8, 60000, 2, false);
    return b;
}
Bytes HugeBmp() {
    Bytes b = kgtest::WriteBmp(kgtest::QuarterPicture(W, H), 24);
    // Width and height are 32-bit little-endian values in the info header.
    Put(b, 18, 60000, 4, false);
    Put(b, 22, 60000, 4, false);
    return b;
}

} // namespace

// 60000 x 60000 is 3.6 billion pixels; each format must fail as TooLarge with no pixels decoded.
TEST(PictureReaders, PicturesOverThePixelLimitAreRefusedBeforeDecoding) {
    const std::vector<std::pair<const char*, Bytes>> huge = {
        {"jpeg", HugeJpeg()}, {"png", HugePng()}, {"tiff", HugeTiff()}, {"gif", HugeGif()}, {"bmp", HugeBmp()}};
    for (const auto& [name, bytes] : huge) {
        SCOPED_TRACE(name);
        const DecodedPicture p = Decode(bytes);
        EXPECT_EQ(p.code, PictureCode::TooLarge) << p.error;
        EXPECT_TRUE(p.pixels.empty());
    }
    // The limit counts the pixels as stored: one fewer than the picture has is too few.
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        PictureOptions options;
        // W * H is 130, so a limit of 129 refuses every sample and 130 lets it through: the limit
        // is inclusive.
        options.maxPixels = W * H - 1;
        EXPECT_EQ(Decode(s.bytes, options).code, PictureCode::TooLarge);
        options.maxPixels = W * H;
        EXPECT_TRUE(Decode(s.bytes, options).ok());
    }
}

TEST(PictureReaders, JpegDecodesAtTheSmallestScaleThatCoversTheBox) {
    const Bytes jpeg = kgtest::WriteJpeg(kgtest::PhotoLikePicture(800, 600), 85);
    struct Row {
        int boxW, boxH, width, height;
    };
    // The decoded size is the smallest n / 8 of 800 x 600 that reaches the box-fitted size: a 101
    // x 80 box fits 101 x 75.75, one eighth is 100 wide and too narrow, so two eighths give 200 x
    // 150.
    const Row rows[] = {
        {0, 0, 800, 600},       // no box: full size
        {100, 130, 100, 75},    // fitted 100 x 75: one eighth
        {101, 80, 200, 150},    // fitted just over one eighth: two eighths
        {200, 200, 200, 150},
        {700, 600, 700, 525},   // fitted 700 x 525: seven eighths exactly
        {701, 600, 800, 600},   // a pixel more needs all eight
        {2000, 2000, 800, 600}, // never larger than stored
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.boxW) + " x " + std::to_string(r.boxH));
        PictureOptions options;
        options.boxWidth = r.boxW;
        options.boxHeight = r.boxH;
        const DecodedPicture p = Decode(jpeg, options);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.width, r.width);
        EXPECT_EQ(p.height, r.height);
        // storedWidth and storedHeight keep the size in the file, whatever scale was decoded.
        EXPECT_EQ(p.storedWidth, 800);
        EXPECT_EQ(p.storedHeight, 600);
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(r.width * r.height));
    }
    // Formats without scaled decoding give the stored size.
    PictureOptions box;
    box.boxWidth = 4;
    box.boxHeight = 4;
    // A 4 x 4 box is ignored by PNG, which still decodes at 13 wide.
    const DecodedPicture png = Decode(kgtest::WritePng(kgtest::QuarterPicture(W, H), false), box);
    EXPECT_EQ(png.width, W);
}

// A bitmap of the info header, a 16-colour table (entry i is grey 16 * i) and the given bits.
Bytes RunLengthBmp(int bits, std::uint32_t compression, int width, int height, const Bytes& data) {
    // 14 bytes of file header, 40 of info header and 16 table entries of 4 bytes; the data offset
    // written below is this size, so the runs start right after the table.
    Bytes b(14 + 40 + 16 * 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<std::uint32_t>(b.size() + data.size()), 4, false);
    Put(b, 10, static_cast<std::uint32_t>(b.size()), 4, false);
    Put(b, 14, 40, 4, false);
    Put(b, 18, static_cast<std::uint32_t>(width), 4, false);
    // A positive height marks a bottom-up bitmap, so the data begins with the picture's bottom
    // row, as the case comments read.
    Put(b, 22, static_cast<std::uint32_t>(height), 4, false);
    Put(b, 26, 1, 2, false);
    Put(b, 28, static_cast<std::uint32_t>(bits), 2, false);
    Put(b, 30, compression, 4, false);
    Put(b, 34, static_cast<std::uint32_t>(data.size()), 4, false);
    Put(b, 46, 16, 4, false);
    // Entry i is 0x101010 * i, grey 16 * i in each channel, written little-endian as blue, green,
    // red and a zero byte.
    for (std::uint32_t i = 0; i < 16; ++i) Put(b, 54 + 4 * i, 0x101010u * i, 4, false);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(PictureReaders, RunLengthBitmapsAreRead) {
    struct Case {
        const char* name;
        int bits;
        std::uint32_t compression;
        Bytes data;
        std::vector<std::string> rows; // top row first, one hex digit (table index) per pixel
    };
    // Compression 1 marks 8-bit and 2 marks 4-bit run-length coding in the header.
    const std::vector<Case> cases = {
        // Bottom row: a run of two, a literal of three (padded to a word), end of line; then a jump
        // to x 3 of the next row and a run of two; then a run over the whole top row and the end.
        {"rle8", 8, 1,
         {2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 3, 0, 2, 3, 0, 0, 5, 2, 0, 1},
         {"22222", "00033", "11232"}},
        // Nibbles alternate within a run and a literal; the end mark leaves the top row at the first colour.
        {"rle4", 4, 2, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 1}, {"00000", "31200", "12121"}},
        // A run past the row's end and a jump past the bitmap are dropped, not written elsewhere.
        {"rle8 overlong", 8, 1, {9, 4, 0, 0, 0, 2, 200, 200, 3, 5}, {"00000", "00000", "44444"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is 5 x 3 pixels; pixels the runs never reach must read as table index 0.
        const DecodedPicture p = Decode(RunLengthBmp(c.bits, c.compression, 5, 3, c.data));
        ASSERT_TRUE(p.ok()) << p.error;
        ASSERT_EQ(p.width, 5);
        ASSERT_EQ(p.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Each hex digit of a row is a table index, expected as opaque 0x101010 times it:
                // '3' must read 0xFF303030.
                const std::uint32_t index = static_cast<std::uint32_t>(
                    std::stoul(std::string(1, c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]), nullptr, 16));
                EXPECT_EQ(p.pixel(x, y), 0xFF000000u | (0x101010u * index)) << "at " << x << ", " << y;
            }
        }
    }
    // Run-length coding is only defined for 8 and 4 bits.
    EXPECT_EQ(Decode(RunLengthBmp(8, 2, 5, 3, {0, 1})).code, PictureCode::Damaged);
    // A few bytes of runs claiming 9,000 x 9,000 pixels (within the pixel limit) are refused before anything is allocated.
    const DecodedPicture forged = Decode(RunLengthBmp(8, 1, 9000, 9000, {255, 1, 0, 0, 0, 1}));
    EXPECT_EQ(forged.code, PictureCode::TooLarge);
    EXPECT_TRUE(forged.pixels.empty());
    // A picture of one colour, a whole run a row, is far inside the bound.
    Bytes solid;
    for (int row = 0; row < 300; ++row) solid.insert(solid.end(), {255, 2, 45, 2, 0, 0});
    solid.insert(solid.end(), {0, 1});
    // 300 rows of one run pattern make 300 x 300 pixels, which must stay under the bound that
    // refused the 9000 x 9000 bitmap.
    const DecodedPicture plain = Decode(RunLengthBmp(8, 1, 300, 300, solid));
    ASSERT_TRUE(plain.ok()) << plain.error;
    // The last pixel of the top row shows the runs reach the row's end; 0xFF202020 is table index
    // 2.
    EXPECT_EQ(plain.pixel(299, 0), 0xFF202020u);
}
