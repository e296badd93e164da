#pragma once
// The headless half of the block progress bar: its properties, the tables it
// draws from (a column of colours per position along the bar, the block
// table) and the position arithmetic. The widget (controls/ui/QProgBar.h)
// only paints what this holds.
//
// Positions along the bar run from 0 to UsefulLength() in the direction the
// bar grows (left to right, or bottom to top when vertical); column entries
// run across the bar from its top (or left) edge.

#include <vector>

#include "controls/BarColors.h"

enum TQBarOrientation { boHorizontal, boVertical };
enum TQBarKind { bkNormal, bkCylinder };

struct BarBlockEntry {
    bool inBlock = false;
    int blockEnd = 0; // last position of the block this position belongs to
};

class TQProgressBarState {
public:
    TQProgressBarState();

    // Geometry (the control's Resize): rebuilds the tables unless locked.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    TQBarOrientation orientation() const { return orientation_; }
    // Swaps width and height when the shape does not fit the orientation.
    void SetOrientation(TQBarOrientation o);
    TQBarKind barKind() const { return kind_; }
    void SetBarKind(TQBarKind kind);
    TQBarLook barLook() const { return look_; }
    void SetBarLook(TQBarLook look);
    TColor barColor() const { return startColor_; }
    void SetBarColor(TColor c);
    TColor startColor() const { return startColor_; }
    void SetStartColor(TColor c);
    TColor finalColor() const { return finalColor_; }
    void SetFinalColor(TColor c);
    bool showInactivePos() const { return showInactive_; }
    void SetShowInactivePos(bool on);
    bool invertInactPos() const { return invertInactive_; }
    void SetInvertInactPos(bool on);
    TColor inactivePosColor() const { return inactiveColor_; }
    void SetInactivePosColor(TColor c);
    int blockSize() const { return blockSize_; }
    void SetBlockSize(int v);
    int spaceSize() const { return spaceSize_; }
    void SetSpaceSize(int v);
    bool showFullBlock() const { return showFullBlock_; }
    void SetShowFullBlock(bool on);
    int Maximum() const { return maximum_; }
    void SetMaximum(int v);
    int Position() const { return position_; }
    // Takes the position (unclamped) and computes the drawn length; true when
    // the mark along the control's width moved, so a repaint is due.
    bool SetPosition(int v);

    int BorderWidth() const { return border_; }
    int Inset() const { return inset_; }
    int UsefulLength() const { return useful_; }
    int MinimumDrawnLength() const { return inset_ + 1; }
    int DrawnLength() const { return drawn_; }
    double Percentage() const { return percentage_; }
    bool SingleColor() const { return singleColor_; }
    bool BlocksOn() const { return blockSize_ > 0 && spaceSize_ > 0; }
    const std::vector<BarBlockEntry>& Blocks() const { return blocks_; }
    const std::vector<std::vector<TColor>>& Columns() const { return columns_; }
    const std::vector<TColor>& InactiveColumn() const { return inactive_; }

    // Whether the position p along the bar is drawn, and with the inactive
    // column (true) or its own (false).
    enum class Draw { None, Own, Inactive };
    Draw DrawAt(int p) const;

private:
    int Length() const { return orientation_ == boHorizontal ? width_ : height_; }
    int Thickness() const { return orientation_ == boHorizontal ? height_ : width_; }
    int Mark(int position) const;
    void ComputeDrawn();
    void InitBlockArray();
    void InitPixArray();
    void Rebuild();

    int width_ = 64;
    int height_ = 16;
    TQBarOrientation orientation_ = boHorizontal;
    TQBarKind kind_ = bkNormal;
    TQBarLook look_ = blMetal;
    TColor startColor_ = 0x00FF00;
    TColor finalColor_ = 0x00FF00;
    bool singleColor_ = true;
    bool showInactive_ = false;
    bool invertInactive_ = false;
    TColor inactiveColor_ = 0x808080;
    int blockSize_ = 0;
    int spaceSize_ = 0;
    bool showFullBlock_ = false;
    int maximum_ = 100;
    int position_ = 0;
    int border_ = 2;
    int inset_ = 4;
    int useful_ = 60;
    int drawn_ = 0;
    double percentage_ = 0;
    bool locked_ = false;
    std::vector<BarBlockEntry> blocks_;
    std::vector<std::vector<TColor>> columns_;
    std::vector<TColor> inactive_;
};
