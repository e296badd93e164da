#pragma once
// Which operations of a display list may draw into a rectangle: an index of
// the operations' bounds in a grid of cells, so a preview repaints only what
// meets the exposed part of a large poster.
//
// Bounds are generous, never too small: text is taken as one character
// height per character (wider than any glyph's advance) plus a height of
// slack, shapes by their box or points widened by the pen. The list must
// outlive the index and stay unchanged while it is used.

#include <cstdint>
#include <vector>

#include "platform/DisplayList.h"

struct DeviceRect {
    long long left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    bool Meets(const DeviceRect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The generous bounds of one operation in the list's device pixels.
DeviceRect OperationBounds(const DisplayList& list, const DrawOp& op);

class DisplayListIndex {
public:
    DisplayListIndex() = default;
    explicit DisplayListIndex(const DisplayList& list);

    // The operations whose bounds meet the rectangle, in drawing order.
    std::vector<std::uint32_t> Query(const DeviceRect& rect) const;
    const DisplayList* List() const { return list_; }
    std::size_t CellCount() const { return cells_.size(); }

private:
    const DisplayList* list_ = nullptr;
    long long originX_ = 0, originY_ = 0;
    long long cell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> outside_; // operations too large for the grid: always asked
};
