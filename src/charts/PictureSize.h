#pragma once
// The size of a chart exported as a picture: the proposal made from the
// poster's size, and the picture size dialog's values (the form in
// charts/ui/BildgroesseForm.h only copies them).
//
// The proposal keeps a 24-bit picture under 64,000,000 bytes and never
// enlarges the poster. Everything is computed in 64 bits, so posters of any
// size give a proposal and typed sizes never wrap around.

#include <cstdint>
#include <string>

// The size of the current export: the proposal while the dialog opens, the
// chosen size after OK; -1 in both when no size has been asked.
extern int PictureWidth;
extern int PictureHeight;

struct PictureSize {
    int width = -1;
    int height = -1;
    bool operator==(const PictureSize&) const = default;
};

// The proposal for a poster of width x height metafile units.
PictureSize ProposePictureSize(std::int64_t width, std::int64_t height);
