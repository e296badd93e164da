#pragma once
// The background picture of a chart: decoded once per run (with the picture
// readers' limits), kept once per display list, drawn fitted into a
// rectangle. A file that cannot be read gives no background, without a message.

#include <string>

#include "platform/DisplayList.h"

class TPageCanvas;

class ChartBackground {
public:
    // Nothing is read unless wanted and a file is named.
    ChartBackground(bool wanted, const std::string& file, bool proportional);
    bool Present() const { return picture_.Width > 0; }
    void Draw(TPageCanvas& canvas, int left, int top, int right, int bottom) const;

private:
    bool proportional_ = false;
    TPicture picture_;
};
