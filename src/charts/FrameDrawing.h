#pragma once
// Drawing one person frame of a chart with the lines that start at it: the
// frame picture by sex, the person's picture, sibling bars and partner lines
// (with the marriage text), the text lines, the lines to the parents and, in
// the page chart, the lines between numbered ancestors. Every chart calls
// DrawChartFrame once per frame onto a TPageCanvas: a poster's display list,
// a page of the page printer, or a test's recording list.
//
// - All geometry comes from the male frame picture's size W x H and the scale
//   s: frame width w = W s, row gap g = W s P (P the frame distance as a
//   fraction). Line levels are fractions of g measured from the frame's edge.
// - Links to frames that stand in no row or in another row than expected draw
//   nothing.
// - Pictures go into the display list once: each frame picture once per list,
//   a person picture once per list, file and frame colour.
// - A person picture that cannot be read is left out without a message.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <string>
#include <tuple>

#include "platform/MetafilePlayback.h"
#include "charts/ChartState.h"
#include "charts/FrameGrid.h"
#include "charts/SheetArithmetic.h"

class TMyPicture;
class TPageCanvas;

// Levels across the row gap, as fractions of it.
inline constexpr float LineClearance = 0.05f;  // left free next to a frame
inline constexpr float CoupleLegInset = 0.15f; // of the frame width, beside a frame's centre
extern float SiblingBarLevel;                  // where children's lines meet; set by every frame
extern float CoupleBarLevel;                   // the partner bar; set by every frame

// The options of the frames, as a snapshot of the settings.
struct FrameDrawOptions {
    float FrameDistance = 1.0f; // row gap as a fraction of the frame width
    int LineWidth = 1;
    bool WithPictures = false;
    int PictureTone = 0;        // 0 as they are, 1 grey, 2 sepia
    static FrameDrawOptions FromSettings();
};

// The page chart's placing of frames by ancestor number.
struct PageChartPlace {
    PageChartMetrics page;
    int generations = 4; // per page
};

// Pictures already kept in a display list, known by the list's identity: a
// list freed and another made at its address keep nothing in common.
class ChartPictureStore {
public:
    // Index of the frame picture in the canvas's list, kept on first use.
    std::size_t FramePicture(TPageCanvas& canvas, const TMyPicture& picture);
    // -1 when not kept yet.
    long long Find(const DisplayList& list, const std::string& key) const;
    void Remember(const DisplayList& list, const std::string& key, std::size_t index);
    // The indices in list of the pictures a metafile drawn there holds (see DrawListInto).
    std::vector<std::size_t>& MetafilePictures(const DisplayList& list, const std::string& key) {
        return metafilePictures_[{list.Identity(), key}];
    }
    // A person's metafile picture, played once per run and square, with its
    // pictures no larger than they are drawn fitted into a square of side
    // pixels; null when it cannot be played.
    const PlayedMetafile* PersonMetafile(const std::string& path, int side);
    // The pixels of the person pictures kept for the run (for tests).
    std::size_t PersonMetafilePixels() const;

private:
    std::map<std::pair<std::uint64_t, std::string>, std::size_t> kept_;
    std::map<std::pair<std::uint64_t, std::string>, std::vector<std::size_t>> metafilePictures_;
    std::map<std::pair<std::string, int>, std::unique_ptr<PlayedMetafile>> personMetafiles_;
};

// What stays the same over the frames of one chart run.
struct ChartFrameRun {
    ChartState& chart;
    FrameDrawOptions options;
    const TMyPicture& female;
    const TMyPicture& male;
    double scale = 1.0;
    const TArray* ancestorGrid = nullptr;
    const TArray* descendantGrid = nullptr;
    const PageChartPlace* pageChart = nullptr; // page chart only
    ChartPictureStore pictures;
};

// Draws the frame at (left, top) and its lines. ancestorNumber: the page
// chart's number (1 the start person), 0 in the posters. inAncestorGrid picks
// the grid for row positions; parentsBelow: the parents' row lies below.
void DrawChartFrame(ChartFrameRun& run, TPageCanvas& canvas, int left, std::int64_t ancestorNumber,
                    bool inAncestorGrid, bool parentsBelow, TRahmenData& frame, int top);
