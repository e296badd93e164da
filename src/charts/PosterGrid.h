#pragma once
// The grid steps of the posters as one pure function: family and options in,
// the final grid with X out (layout, clean-up, arrangement and partner-gap
// closing); the posters draw from it.
//
// - kind: 1 ancestor poster, 2 descendant poster, 3 hourglass chart (the
//   chart dialog's tab tags).
// - frameWidth: F, the frame width in printer pixels (a real number).
// - Uses TPerson::WorkNumber of the family (FamilyList) as the layouts do and
//   leaves each charted person's count of frames in it.
// - DescendantsLeftOut counts each person once, whatever the loops in the
//   family; 0 when every line is followed.
// - Runs on a worker thread with a large stack, so tens of thousands of
//   generations lay out without exhausting the stack.

#include <cstdint>

#include "charts/ChartOptions.h"
#include "charts/FrameGrid.h"

struct TPerson;

struct PosterGrid {
    FrameGrid frames;               // owner and grid
    int MaxGenerationRow = -1;
    int ProbandRowOffset = 0;
    std::int32_t PosterWidth = 0;   // R(F x (1.1 x longest row - 0.1))
    // Descendants (within the row limit) the line rule left out: in no frame,
    // below a child the rule did not follow.
    int DescendantsLeftOut = 0;
    const TArray& Grid() const { return frames.grid; }
};

PosterGrid BuildPosterGrid(TPerson& start, int kind, const ChartOptions& options, double frameWidth);

// Runs work on a thread whose stack holds deep recursions; returns when it is done.
void RunWithLargeStack(void (*work)(void*), void* context);
