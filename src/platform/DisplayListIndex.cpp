#include "platform/DisplayListIndex.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kGridSide = 64;      // cells per side of the list's area at most
constexpr long long kMinCell = 256; // device pixels

} // namespace

DeviceRect OperationBounds(const DisplayList& list, const DrawOp& op) {
    DeviceRect r;
    if (op.kind == DrawKind::Text) {
        const long long em = std::max(1, std::abs(list.FontOf(op).Height()));
        r.left = op.x1 - em;
        r.top = op.y1 - em;
        r.right = op.x1 + em * (static_cast<long long>(op.length) + 1);
        r.bottom = op.y1 + 2 * em;
        return r;
    }
    const ShapeData& shape = list.ShapeOf(op);
    long long x1 = std::min(op.x1, op.x2), x2 = std::max(op.x1, op.x2);
    long long y1 = std::min(op.y1, op.y2), y2 = std::max(op.y1, op.y2);
    if (op.kind == DrawKind::Polygon || op.kind == DrawKind::Polyline) {
        x1 = y1 = std::numeric_limits<long long>::max();
        x2 = y2 = std::numeric_limits<long long>::min();
        for (const TPoint& p : shape.points) {
            x1 = std::min<long long>(x1, p.x);
            y1 = std::min<long long>(y1, p.y);
            x2 = std::max<long long>(x2, p.x);
            y2 = std::max<long long>(y2, p.y);
        }
        if (shape.points.empty()) x1 = y1 = x2 = y2 = 0;
    }
    const long long pen = std::max(1, shape.pen.Width) + 2;
    return {x1 - pen, y1 - pen, x2 + pen + 1, y2 + pen + 1};
}

DisplayListIndex::DisplayListIndex(const DisplayList& list) : list_(&list) {
    const long long width = std::max(1, list.Width()), height = std::max(1, list.Height());
    cell_ = std::max(kMinCell, (std::max(width, height) + kGridSide - 1) / kGridSide);
    columns_ = static_cast<int>((width + cell_ - 1) / cell_);
    rows_ = static_cast<int>((height + cell_ - 1) / cell_);
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    const auto& ops = list.Ops();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DeviceRect b = OperationBounds(list, ops[i]);
        const auto index = static_cast<std::uint32_t>(i);
        if (b.right <= 0 || b.bottom <= 0 || b.left >= width || b.top >= height) {
            outside_.push_back(index); // drawn outside the list's area: kept, asked every time
            continue;
        }
        const int c0 = static_cast<int>(std::max(0LL, b.left) / cell_);
        const int c1 = static_cast<int>(std::min(width - 1, b.right - 1) / cell_);
        const int r0 = static_cast<int>(std::max(0LL, b.top) / cell_);
        const int r1 = static_cast<int>(std::min(height - 1, b.bottom - 1) / cell_);
        const bool spansBorder = b.left < 0 || b.top < 0 || b.right > width || b.bottom > height;
        if (spansBorder) outside_.push_back(index);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > kGridSide * kGridSide / 4) {
            if (!spansBorder) outside_.push_back(index); // a background over most of the poster
            continue;
        }
        if (spansBorder) continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]
                    .push_back(index);
    }
}

std::vector<std::uint32_t> DisplayListIndex::Query(const DeviceRect& rect) const {
    std::vector<std::uint32_t> found;
    if (!list_ || rect.right <= rect.left || rect.bottom <= rect.top) return found;
    const auto& ops = list_->Ops();
    for (std::uint32_t i : outside_)
        if (OperationBounds(*list_, ops[i]).Meets(rect)) found.push_back(i);
    const long long width = static_cast<long long>(columns_) * cell_, height = static_cast<long long>(rows_) * cell_;
    const long long left = std::max(0LL, rect.left), top = std::max(0LL, rect.top);
    const long long right = std::min(width, rect.right), bottom = std::min(height, rect.bottom);
    if (left < right && top < bottom) {
        const int c0 = static_cast<int>(left / cell_), c1 = static_cast<int>((right - 1) / cell_);
        const int r0 = static_cast<int>(top / cell_), r1 = static_cast<int>((bottom - 1) / cell_);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (std::uint32_t i :
                     cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)])
                    if (OperationBounds(*list_, ops[i]).Meets(rect)) found.push_back(i);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
