#pragma once
// What every chart draws besides its frames: the title and background
// switches with the frame options, as a snapshot of the settings; and the
// background picture: decoded once per run (with the picture readers'
// limits), kept once per display list, drawn fitted into a rectangle. A file
// that cannot be read gives no background, without a message.

#include <string>

#include "charts/FrameDrawing.h"
#include "platform/DisplayList.h"
#include "platform/WideString.h"

class TPageCanvas;

struct ChartSheetOptions {
    bool Title = true;        // TafelUeberschrift
    bool OwnTitle = false;    // TafelUeberschriftEigene
    WideString OwnTitleText;  // TafelUeberschriftText
    bool Background = false;  // UseBackgroundPicture
    std::string BackgroundFile;
    bool BackgroundProportional = false;
    FrameDrawOptions frame;

    // Copies the settings globals.
    void ReadSettings();
};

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
