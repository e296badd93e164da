#pragma once
// The stages of a poster between its grid and its preview: measuring (pure
// numbers from the grid, the frame style, the options and the text metrics)
// and drawing the measured poster onto a canvas. Poster.cpp runs them in
// order: grid (PosterGrid.h), measure, draw, then the view and the status.
//
// - Measuring reads no globals: the text metrics and the resolution are
//   handed in, the names to fit the frame font to as well. What the drawing
//   and the chart state need afterwards comes back in PosterGeometry; the
//   caller stores it (ChartFrameFontSize, the bar levels, the pictures'
//   height, the chart state's margins and size).
// - Drawing expects a canvas on a list of PosterWidth x PosterHeight pixels
//   and draws white, the background, the title and every frame, rows in the
//   order the frames' lines need (ancestor side from the far row down).

#include <cstdint>
#include <optional>
#include <vector>

#include "charts/ChartBackground.h"
#include "charts/ChartState.h"
#include "charts/FrameDrawing.h"
#include "charts/FrameTable.h"
#include "platform/DisplayList.h"
#include "platform/WideString.h"

class TArray;
class TextMetrics;
class TPageCanvas;
struct TPerson;

// The side a poster's rows grow to: ancestors (ancestor poster, hourglass
// chart) or descendants (descendant poster).
enum class PosterSide { Ancestors, Descendants };

// s: printer pixels per frame-picture pixel for a frame frameWidthMM wide at
// dpiX, the picture being pictureWidth pixels wide.
double PosterFrameScale(int frameWidthMM, int dpiX, double pictureWidth);

// Everything measuring reads.
struct PosterMeasureInput {
    PosterSide side = PosterSide::Ancestors;
    int DpiX = 96, DpiY = 96;
    int FrameWidthMM = 40;
    // The male frame picture: its width (TMyPicture::GetWidth) and its
    // graphic's size, and the frame style's margins.
    double PictureWidth = 1;
    double GraphicWidth = 1, GraphicHeight = 1;
    double MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    int Lines = 1;                  // FrameLineCount
    bool WithPictures = false;      // RahmenMitBilder: a picture above the texts
    double FrameDistance = 1.0;     // p, the row gap as a fraction of the frame width
    std::int32_t PosterWidth = 0;   // from the grid's arrangement
    WideString Title;               // empty: none
    bool TitleWanted = true;
};

struct PosterGeometry {
    double Scale = 1;               // s
    double FrameWidth = 0;          // F = W s, printer pixels
    double PictureWidth = 1;        // W
    double FrameDistance = 1;       // p
    int FrameFontSize = 1;          // ChartFrameFontSize
    int LineHeight = 0;
    int FrameHeight = 0;            // H, frame-picture pixels (the pictures' new height)
    int FrameMarginTop = 0;         // the chart state's margins at that height
    int FrameMarginBottom = 0;
    std::int32_t PosterWidth = 0;
    std::int32_t PosterHeight = 0;
    bool TitleShown = false;
    int TitleWidth = 0;
    int TitleRoom = 0;              // t: the band above the rows
    TFont TitleFont;
    int NearRoom = 0;               // beyond row 1
    int FarRoom = 0;                // beyond the last row
    std::optional<float> BarLevel;  // the sibling and couple bar level, when a room was measured
    int Rows = 0;
};

// named: the persons whose names the frame font must fit (each once).
PosterGeometry MeasurePoster(const TArray& grid, const PosterMeasureInput& in, const ChartState& chart,
                             const std::vector<const TPerson*>& named, const TextMetrics& metrics);

// The top of row r's frames (r from 1); parentsBelow as DrawChartFrame takes it.
int PosterRowTop(const PosterGeometry& g, PosterSide side, int row, bool parentsBelow);

// What drawing reads besides the geometry.
struct PosterDrawInput {
    PosterSide side = PosterSide::Ancestors;
    int StartPosition = 0;          // 0: row 1 at the top
    const WideString* Title = nullptr;
    const ChartBackground* Background = nullptr;
};

// drawn, when given, gets each frame's top and height.
void DrawPoster(const TArray& grid, const PosterGeometry& g, const PosterDrawInput& in, ChartFrameRun& run,
                TPageCanvas& canvas, FramesDrawn* drawn = nullptr);
