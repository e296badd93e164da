/*
 * Holds the progress bar's geometry and properties, and keeps three derived tables up to date: the
 * colour columns, the inactive column and the block table. Rebuild and InitPixArray recompute the
 * tables from the current fields unless locked_ is set. Each colour or style setter refreshes the
 * columns; block and geometry changes rebuild both tables. SetPosition and ComputeDrawn turn the
 * position into the drawn length, and DrawAt combines that length with the block table to decide
 * each position. With the default 64×16 bar and border 2, the useful length is 60.
 */
#include "controls/BarState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

TQProgressBarState::TQProgressBarState() {
    useful_ = Length() - inset_;
    InitPixArray();
}

void TQProgressBarState::Resize(int width, int height) {
    // Negative sizes become 0. inset_ keeps the border chosen by the last SetOrientation.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    inset_ = 2 * border_;
    useful_ = std::max(Length() - inset_, 0);
    if (locked_) return;
    Rebuild();
    // The drawn length follows the new geometry.
    if (maximum_ != 0) ComputeDrawn();
}

void TQProgressBarState::SetOrientation(TQBarOrientation o) {
    locked_ = true;
    if (o != orientation_) {
        // For example, a 64×16 bar set to vertical becomes 16×64, so Length follows the bar's
        // direction.
        const bool mismatch = (o == boVertical && width_ > height_) || (o == boHorizontal && height_ > width_);
        if (mismatch) std::swap(width_, height_);
        orientation_ = o;
    }
    // Bars thicker than 9 pixels get a two-pixel border.
    border_ = Thickness() > 9 ? 2 : 1;
    inset_ = 2 * border_;
    useful_ = std::max(Length() - inset_, 0);
    locked_ = false;
    Rebuild();
}

void TQProgressBarState::SetBarKind(TQBarKind kind) {
    kind_ = kind;
    InitPixArray();
}

void TQProgressBarState::SetBarLook(TQBarLook look) {
    look_ = look;
    InitPixArray();
}

void TQProgressBarState::SetBarColor(TColor c) {
    startColor_ = finalColor_ = c;
    singleColor_ = true;
    InitPixArray();
}

void TQProgressBarState::SetStartColor(TColor c) {
    startColor_ = c;
    singleColor_ = startColor_ == finalColor_;
    InitPixArray();
}

void TQProgressBarState::SetFinalColor(TColor c) {
    finalColor_ = c;
    singleColor_ = startColor_ == finalColor_;
    InitPixArray();
}

void TQProgressBarState::SetShowInactivePos(bool on) {
    showInactive_ = on;
    InitPixArray();
}

void TQProgressBarState::SetInvertInactPos(bool on) {
    invertInactive_ = on;
    InitPixArray();
}

void TQProgressBarState::SetInactivePosColor(TColor c) {
    inactiveColor_ = c;
    InitPixArray();
}

void TQProgressBarState::SetBlockSize(int v) {
    // Sizes larger than the inner length are ignored. A 64-pixel bar with border 2 accepts up to
    // 60. Negative values count by their magnitude.
    if (std::abs(v) > Length() - 2 * border_) return;
    blockSize_ = std::abs(v);
    Rebuild();
}

void TQProgressBarState::SetSpaceSize(int v) {
    if (std::abs(v) > Length() - 2 * border_) return;
    spaceSize_ = std::abs(v);
    Rebuild();
}

void TQProgressBarState::SetShowFullBlock(bool on) {
    showFullBlock_ = on;
    Rebuild();
}

// Does not recompute the drawn length. That happens on the next SetPosition or Resize.
void TQProgressBarState::SetMaximum(int v) { maximum_ = std::max(v, 0); }

int TQProgressBarState::Mark(int position) const {
    // Scales against the full width, not the useful length, and treats maximum 0 as 1. For
    // example, width 64, maximum 100 and position 50 give 32.
    return int(double(width_) / double(std::max(maximum_, 1)) * double(position) + 0.5);
}

bool TQProgressBarState::SetPosition(int v) {
    // Any position is taken, also one between two block ends: the bar then
    // shows the complete blocks it has reached.
    if (v == position_) return false;
    const int oldMark = Mark(position_);
    position_ = v;
    // With maximum 0 the position is stored but nothing is drawn or reported.
    if (maximum_ == 0) return false;
    ComputeDrawn();
    // Small steps can leave the mark in place. With width 64 and maximum 1000, positions 10 and 11
    // both map to 1, so no repaint.
    return Mark(position_) != oldMark;
}

void TQProgressBarState::ComputeDrawn() {
    int v = position_;
    if (v <= 0) {
        drawn_ = 0;
        percentage_ = 0;
    } else {
        v = std::min(v, maximum_);
        percentage_ = double(v) * 100.0 / double(maximum_);
        const double e = double(useful_) * percentage_ / 100.0;
        // A nonzero but tiny length is raised to the minimum. Useful 60 at 3 of 100 gives 1.8,
        // which is drawn as 5.
        if (e > 0 && e < MinimumDrawnLength())
            drawn_ = MinimumDrawnLength();
        else if (e > useful_)
            drawn_ = useful_;
        else
            drawn_ = int(std::lround(e));
    }
}

void TQProgressBarState::InitBlockArray() {
    blocks_.assign(std::size_t(useful_ + 1), BarBlockEntry{});
    if (!BlocksOn()) return;
    // Blocks start at position 3. With blockSize 8, spaceSize 2 and useful 60, the blocks are
    // 3..10, 13..20, and so on up to 53..60.
    int start = 3;
    while (start <= useful_) {
        const int end = start + blockSize_ - 1;
        const int cut = std::min(end, useful_);
        // Each position stores the end of its own block, cut at the useful length, which DrawAt
        // compares with the drawn length.
        for (int p = start; p <= cut; ++p) blocks_[std::size_t(p)] = BarBlockEntry{true, cut};
        // The gap after a block is spaceSize pixels.
        start = end + spaceSize_ + 1;
    }
}

void TQProgressBarState::InitPixArray() {
    if (locked_) return;
    // One colour per pixel across the inner thickness, ends included.
    const int n = std::max(Thickness() - inset_ + 1, 0);
    columns_.assign(std::size_t(useful_ + 1), {});
    for (int p = 0; p <= useful_; ++p) {
        const TColor c = GetColorBetween(startColor_, finalColor_, useful_, 0, p, singleColor_);
        columns_[std::size_t(p)] = kind_ == bkCylinder ? GetGradientAr2(c, n, look_) : std::vector<TColor>(std::size_t(n), c);
    }
    // With no inner thickness, the inactive column keeps a single entry.
    if (Thickness() - inset_ <= 0) {
        inactive_.assign(1, inactiveColor_);
        return;
    }
    inactive_ = kind_ == bkCylinder ? GetGradientAr2(inactiveColor_, n, look_) : std::vector<TColor>(std::size_t(n), inactiveColor_);
    if (kind_ == bkCylinder && invertInactive_) {
        for (TColor& c : inactive_) {
            HLSColor hls = RGBtoHLS(c);
            // Mirroring luminosity turns the cylinder's highlight into a trough.
            hls.luminosity = HLSMAX - hls.luminosity;
            c = HLStoRGB(hls);
        }
    }
}

void TQProgressBarState::Rebuild() {
    if (locked_) return;
    if (BlocksOn()) InitBlockArray();
    else blocks_.assign(std::size_t(useful_ + 1), BarBlockEntry{});
    InitPixArray();
}

TQProgressBarState::Draw TQProgressBarState::DrawAt(int p) const {
    if (p < 0 || p > useful_) return Draw::None;
    // Positions inside the border, below inset-1, are never drawn as filled.
    if (p <= drawn_ && p >= inset_ - 1) {
        if (!BlocksOn()) return Draw::Own;
        const BarBlockEntry& b = blocks_[std::size_t(p)];
        if (!b.inBlock) return Draw::None;
        // With full blocks only, a block the drawn length has not reached to its end shows
        // inactive, or not at all. For example, block 3..10 with drawn 7.
        if (!showFullBlock_ || drawn_ >= b.blockEnd) return Draw::Own;
        return showInactive_ ? Draw::Inactive : Draw::None;
    }
    // Inactive fill starts after the drawn length and never before position 3, and only inside
    // blocks when blocks are on.
    if (showInactive_ && p >= std::max(drawn_ + 1, 3)) {
        if (!BlocksOn() || blocks_[std::size_t(p)].inBlock) return Draw::Inactive;
    }
    return Draw::None;
}
