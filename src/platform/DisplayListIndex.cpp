/*
 * Computes a generous box for every operation of a display list and files the operations into a
 * grid of square cells, so an area query looks only at the cells it covers. The constructor
 * measures each box once, sizes the grid to cover them all, and stores every cell's operation
 * positions in one shared array, counting first and filling second. OpsMeeting maps the area to
 * cells and either gathers their operations or scans every box; both ways return positions in
 * drawing order without repeats.
 */
#include "platform/DisplayListIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Reversed corners are swapped first. The corners are inclusive pixels, so right and bottom grow
// by pad + 1 to become exclusive: (10, 20, 30, 40) with pad 2 gives {8, 18, 33, 43}. Clamping to
// half the int range keeps later differences such as right - left within int.
OpBox Padded(long long left, long long top, long long right, long long bottom, long long pad) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    constexpr long long lo = std::numeric_limits<int>::min() / 2, hi = std::numeric_limits<int>::max() / 2;
    return {static_cast<int>(std::clamp(left - pad, lo, hi)), static_cast<int>(std::clamp(top - pad, lo, hi)),
            static_cast<int>(std::clamp(right + pad + 1, lo, hi)), static_cast<int>(std::clamp(bottom + pad + 1, lo, hi))};
}

OpBox TextBox(const DisplayList& list, const DrawOp& op, const TextMetrics& metrics) {
    const TFont& font = list.FontOf(op);
    // The larger of the nominal and the measured height, and half of it plus one pads every side.
    const long long height = std::max(std::abs(font.Height()), metrics.TextHeight(font));
    const long long width = metrics.TextWidth(font, list.TextOf(op));
    const long long pad = height / 2 + 1;
    if (font.Angle % 360 == 0) return Padded(op.x1, op.y1, op.x1 + width, op.y1 + height, pad);
    // The cell's corners turned counter-clockwise (y down) about its top-left corner.
    const int quarter = ((font.Angle % 360) + 360) % 360;
    const double angle = font.Angle * std::numbers::pi / 180;
    // Quarter turns exactly, so the box does not grow by a rounding.
    const double c = quarter % 90 == 0 ? (quarter == 0 ? 1 : quarter == 180 ? -1 : 0) : std::cos(angle);
    const double s = quarter % 90 == 0 ? (quarter == 90 ? 1 : quarter == 270 ? -1 : 0) : std::sin(angle);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The top-left corner stays at (0, 0), where min and max start. At 90 degrees, c = 0 and s = 1
    // map (w, 0) to (0, -w) and (0, h) to (h, 0), so the box spans x 0..h and y -w..0, above the
    // anchor.
    for (const auto& [u, v] : {std::pair<double, double>{double(width), 0.0}, {0.0, double(height)},
                               {double(width), double(height)}}) {
        const double x = u * c + v * s, y = -u * s + v * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Floor and ceil round outwards, so fractional corners stay covered.
    return Padded(op.x1 + std::llround(std::floor(minX)), op.y1 + std::llround(std::floor(minY)),
                  op.x1 + std::llround(std::ceil(maxX)), op.y1 + std::llround(std::ceil(maxY)), pad);
}

} // namespace

OpBox OperationBox(const DisplayList& list, const DrawOp& op, const TextMetrics& metrics) {
    if (op.kind == DrawKind::Text) return TextBox(list, op, metrics);
    const ShapeData& shape = list.ShapeOf(op);
    const long long pad = std::max(1, shape.pen.Width);
    if (op.kind == DrawKind::Polygon || op.kind == DrawKind::Polyline) {
        // A zero-sized box meets no area and falls in no cell.
        if (shape.points.empty()) return {0, 0, 0, 0};
        long long left = shape.points[0].x, right = left, top = shape.points[0].y, bottom = top;
        for (const TPoint& p : shape.points) {
            left = std::min<long long>(left, p.x);
            right = std::max<long long>(right, p.x);
            top = std::min<long long>(top, p.y);
            bottom = std::max<long long>(bottom, p.y);
        }
        return Padded(left, top, right, bottom, pad);
    }
    return Padded(op.x1, op.y1, op.x2, op.y2, pad);
}

DisplayListIndex::DisplayListIndex(const DisplayList& list, const TextMetrics& metrics, int cellSize)
    : cellSize_(std::max(16, cellSize)) {
    const std::vector<DrawOp>& ops = list.Ops();
    boxes_.reserve(ops.size());
    // Starting at (0, 0)-(1, 1) keeps the origin inside the grid and gives at least one cell, even
    // for an empty list.
    long long left = 0, top = 0, right = 1, bottom = 1;
    for (const DrawOp& op : ops) {
        boxes_.push_back(OperationBox(list, op, metrics));
        const OpBox& b = boxes_.back();
        left = std::min<long long>(left, b.left);
        top = std::min<long long>(top, b.top);
        right = std::max<long long>(right, b.right);
        bottom = std::max<long long>(bottom, b.bottom);
    }
    // A few million cells at most: a stray operation far off the poster widens the cells.
    while (((right - left) / cellSize_ + 1) * ((bottom - top) / cellSize_ + 1) > (1LL << 20)) cellSize_ *= 2;
    originX_ = static_cast<int>(left);
    originY_ = static_cast<int>(top);
    // A poster 100000 pixels wide in cells of 1024 gives 97 + 1 = 98 columns.
    columns_ = static_cast<int>((right - left) / cellSize_ + 1);
    rows_ = static_cast<int>((bottom - top) / cellSize_ + 1);

    // Two passes: count per cell, then fill, so the cells share one array.
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    // One more entry than cells: each cell's count is stored one place ahead, and the prefix sum
    // then turns cellStart_[c] into where cell c begins.
    cellStart_.assign(cells + 1, 0);
    auto forCells = [&](const OpBox& b, auto&& visit) {
        // Right and bottom are exclusive, hence the - 1.
        if (b.right <= b.left || b.bottom <= b.top) return;
        const int c0 = CellColumn(b.left), c1 = CellColumn(b.right - 1);
        const int r0 = CellRow(b.top), r1 = CellRow(b.bottom - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
    };
    for (const OpBox& b : boxes_) forCells(b, [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellOps_.resize(cellStart_[cells]);
    // Each cell's next free slot; filling in increasing i keeps every cell's list in drawing
    // order.
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) forCells(boxes_[i], [&](std::size_t cell) { cellOps_[fill[cell]++] = i; });
}

// Positions outside the grid clamp to its edge cells, so any query area maps to valid cells.
int DisplayListIndex::CellColumn(int x) const {
    return static_cast<int>(std::clamp<long long>((static_cast<long long>(x) - originX_) / cellSize_, 0, columns_ - 1));
}

int DisplayListIndex::CellRow(int y) const {
    return static_cast<int>(std::clamp<long long>((static_cast<long long>(y) - originY_) / cellSize_, 0, rows_ - 1));
}

std::vector<std::uint32_t> DisplayListIndex::OpsMeeting(const OpBox& area) const {
    std::vector<std::uint32_t> found;
    if (area.right <= area.left || area.bottom <= area.top || boxes_.empty()) return found;
    const int c0 = CellColumn(area.left), c1 = CellColumn(area.right - 1);
    const int r0 = CellRow(area.top), r1 = CellRow(area.bottom - 1);
    // An area over much of the list (the whole poster in view): one pass in
    // drawing order beats gathering every cell's operations and sorting them.
    std::size_t candidates = 0;
    for (int r = r0; r <= r1; ++r) {
        const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
        // A row's cells c0..c1 are adjacent in cellStart_, so one subtraction counts their
        // entries; an operation spanning several cells counts once per cell.
        candidates += cellStart_[row + static_cast<std::size_t>(c1) + 1] - cellStart_[row + static_cast<std::size_t>(c0)];
    }
    // With 1000 operations and 600 entries in the covered cells, every box is tested in order
    // instead, which needs no sort.
    if (candidates >= boxes_.size() / 2) {
        for (std::uint32_t i = 0; i < boxes_.size(); ++i)
            if (boxes_[i].Meets(area)) found.push_back(i);
        return found;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
                if (boxes_[cellOps_[k]].Meets(area)) found.push_back(cellOps_[k]);
        }
    // An operation over several covered cells was found in each; sorting and dropping repeats
    // gives drawing order with each position once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
