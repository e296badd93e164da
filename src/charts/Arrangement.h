#pragma once
// Horizontal arrangement of a frame grid: gives every frame its left edge X
// on a poster of width posterWidth, for frames frameWidth (F, real) wide. The
// widest row is packed at a pitch of 1.1 F; rows on its parents' side are
// centred over their children, rows on the other side under their parents.
// upward: a frame's parents stand in the next higher row (ancestor grid).
// Reads TPerson::WorkNumber (> 0 = charted) to count a couple's children.
// Only X changes; an empty grid is left alone.

#include <cstdint>

class TArray;

void ArrangeFramesHorizontally(TArray& grid, double frameWidth, std::int32_t posterWidth, bool upward);
