// Picture decoding: a 12-megapixel camera JPEG shown in a person's box and
// at full size, and a 4000 x 3000 PNG.
#include <benchmark/benchmark.h>

#include "PictureSamples.h"
#include "platform/PictureReaders.h"

namespace {

// Encoded once, on first use, into a function-local static, so building the 4000 x 3000 picture
// and encoding it stay out of every timed loop; each JPEG benchmark then decodes the same bytes.
const kgtest::Bytes& CameraJpeg() {
    static const kgtest::Bytes bytes = kgtest::WriteJpeg(kgtest::PhotoLikePicture(4000, 3000), 90);
    return bytes;
}

const kgtest::Bytes& LargePng() {
    static const kgtest::Bytes bytes = kgtest::WritePng(kgtest::PhotoLikePicture(4000, 3000), false);
    return bytes;
}

// A box of 0 x 0 is what the full-size runs pass; the 100 x 130 run asks the reader for a picture
// fitted to a person's box.
void Decode(benchmark::State& state, const kgtest::Bytes& bytes, int boxWidth, int boxHeight) {
    PictureOptions options;
    options.boxWidth = boxWidth;
    options.boxHeight = boxHeight;
    for (auto _ : state) {
        DecodedPicture picture = DecodePicture(bytes, options);
        // A failed decode marks the run with the reader's own error text, not with a generic
        // message.
        if (!picture.ok()) state.SkipWithError(picture.error.c_str());
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    // The rate counts encoded input bytes: for example, 20 iterations of a 2 MB file report 40 MB.
    // It does not count decoded pixels.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_Jpeg12MegapixelsIn100x130Box(benchmark::State& state) { Decode(state, CameraJpeg(), 100, 130); }
void BM_Jpeg12MegapixelsFullSize(benchmark::State& state) { Decode(state, CameraJpeg(), 0, 0); }
void BM_Png4000x3000(benchmark::State& state) { Decode(state, LargePng(), 0, 0); }

} // namespace

BENCHMARK(BM_Jpeg12MegapixelsIn100x130Box)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelsFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png4000x3000)->Unit(benchmark::kMillisecond);
