#pragma once
// Where the operations of a display list lie, and an index of them by area,
// so a sheet cut from a large poster replays only the operations that meet
// it instead of the whole poster.
//
// Boxes are generous, never too small: text is measured through the
// reference device's metrics and padded by half its height on every side
// (overhanging glyphs), turned text is turned with its box, and shapes grow
// by their pen width.

#include <cstdint>
#include <vector>

#include "platform/DisplayList.h"
#include "platform/Printer.h"

// A box in the list's pixels, right and bottom excluded.
struct OpBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Meets(const OpBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

OpBox OperationBox(const DisplayList& list, const DrawOp& op, const TextMetrics& metrics);

class DisplayListIndex {
public:
    // cellSize: side of the index's square cells in the list's pixels.
    DisplayListIndex(const DisplayList& list, const TextMetrics& metrics, int cellSize = 1024);

    // Positions in list.Ops() of the operations whose box meets the area, in drawing order.
    std::vector<std::uint32_t> OpsMeeting(const OpBox& area) const;
    const OpBox& Box(std::uint32_t op) const { return boxes_[op]; }

private:
    int CellColumn(int x) const;
    int CellRow(int y) const;

    std::vector<OpBox> boxes_;
    int cellSize_ = 1024;
    int originX_ = 0, originY_ = 0;
    int columns_ = 0, rows_ = 0;
    // Cell c holds cellOps_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellOps_;
};
