// libFuzzer target of the metafile player: any input ends without a crash or
// a hang, either played (a list of a size, every picture as many pixels as
// its size says, no more than the limit together) or with an error text.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "platform/MetafilePlayback.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PlayedMetafile played = PlayMetafile(std::span<const std::uint8_t>(data, size));
    if (!played.ok) {
        Check(!played.error.empty());
        return 0;
    }
    Check(played.list.Width() > 0 && played.list.Height() > 0);
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < played.list.PictureCount(); ++i) {
        const TPicture& p = played.list.Picture(i);
        Check(p.Pixels.size() == static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height));
        pixels += p.Pixels.size();
    }
    Check(pixels <= MaxMetafilePixels);
    // Drawn into a box it stays whole up to the drawing's bound, its pictures no larger than they were.
    DisplayList target(1000, 1000, 96, 96);
    std::vector<std::size_t> kept;
    DrawListInto(target, played.list, 10, 10, 500, 300, kept);
    // Every operation of the first ones but the point shapes the point bound left out.
    const auto pointShape = [](const DrawOp& op) { return op.kind == DrawKind::Polygon || op.kind == DrawKind::Polyline; };
    const std::size_t count = std::min(played.list.Ops().size(), MaxDrawnMetafileOps);
    const std::size_t others = static_cast<std::size_t>(
        std::count_if(played.list.Ops().begin(), played.list.Ops().begin() + static_cast<std::ptrdiff_t>(count),
                      [&](const DrawOp& op) { return !pointShape(op); }));
    std::size_t drawnOthers = 0, points = 0;
    for (const DrawOp& op : target.Ops()) {
        if (pointShape(op)) points += target.ShapeOf(op).points.size();
        else ++drawnOthers;
    }
    Check(target.Ops().size() <= count && drawnOthers == others && points <= MaxDrawnMetafilePoints);
    Check(target.PictureCount() == played.list.PictureCount());
    for (std::size_t i = 0; i < target.PictureCount(); ++i)
        Check(target.Picture(i).Width <= played.list.Picture(i).Width &&
              target.Picture(i).Height <= played.list.Picture(i).Height &&
              target.Picture(i).Pixels.size() ==
                  static_cast<std::size_t>(target.Picture(i).Width) * static_cast<std::size_t>(target.Picture(i).Height));
    return 0;
}
