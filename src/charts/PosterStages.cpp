/*
 * Turns a frame grid into a poster's pixel geometry and drawing. MeasurePoster scales the frame
 * picture to the wanted width and fits the frame font. It then derives the frame height, the title
 * font and the rooms beyond the outer rows, and sums them into the poster height, using one
 * measuring canvas whose font it changes step by step. PosterRowTop turns a row number into a y
 * position, counting from the top or the bottom. DrawPoster fills the poster white, draws the
 * background and title, then every frame at those row tops.
 */
#include "charts/PosterStages.h"

#include <algorithm>
#include <memory>

#include "charts/ChartRounding.h"
#include "charts/FrameGrid.h"
#include "charts/FrameText.h"
#include "charts/SheetArithmetic.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"


namespace {

// Whether any frame in the row has siblings, or partners when siblings is false.
bool RowHas(const TArray& grid, int row, bool siblings) {
    for (const TRahmenData* f : grid.RowFrames(row))
        if (f && !(siblings ? f->Siblings : f->Partners).empty()) return true;
    return false;
}

} // namespace

double PosterFrameScale(int frameWidthMM, int dpiX, double pictureWidth) {
    // frameWidthMM * dpiX is an int product, turned into pixels by kInchPerMM and divided by the
    // picture width.
    return static_cast<double>(frameWidthMM * dpiX) * kInchPerMM / pictureWidth;
}

PosterGeometry MeasurePoster(const TArray& grid, const PosterMeasureInput& in, const ChartState& chart,
                             const std::vector<const TPerson*>& named, const TextMetrics& metrics) {
    PosterGeometry g;
    const bool ancestorSide = in.side == PosterSide::Ancestors;
    const int L = in.Lines;
    const double W = in.PictureWidth;
    const double s = PosterFrameScale(in.FrameWidthMM, in.DpiX, W);
    g.Scale = s;
    g.PictureWidth = W;
    g.FrameWidth = W * s;
    g.Rows = grid.RowCount();
    g.PosterWidth = in.PosterWidth;
    const int n = g.Rows;

    // Font, title and rooms alike on the metrics handed in, at their resolution.
    TPageCanvas measure(std::make_shared<DisplayList>(), metrics);
    measure.Font.PixelsPerInch = in.DpiY;

    // Frame font.
    const double ml = in.MarginLeft, mr = in.MarginRight;
    const double mt = in.MarginTop, mb = in.MarginBottom;
    int lh = 0;
    // The font is fitted to the text width between the margins in printer pixels; lh receives the
    // line height.
    g.FrameFontSize = FitFrameFontSizeOf(chart, measure, named, charts::T((W - ml - mr) * s), lh);
    g.LineHeight = lh;

    // Frame height: the text area holds L lines of height lh.
    const double Gw = in.GraphicWidth, Gh = in.GraphicHeight;
    // At least 1, so margins that fill the graphic cannot divide by zero.
    const double textArea = std::max(1.0, Gh - mt - mb);
    const double a = in.WithPictures ? Gw - ml - mr : 0;
    // f relates the height the lines and picture need to the graphic's text area, and scales the
    // style's margins by it.
    const float f = static_cast<float>((L * lh + a) / textArea);
    // Margins and lines are divided by s back into picture pixels, and the picture room a is
    // added.
    g.FrameHeight = charts::R((mt + mb) * f / s + (L * lh) / s + a);
    g.FrameMarginTop = charts::R(mt * f / s) + static_cast<int>(a);
    g.FrameMarginBottom = charts::R(mb * f / s);
    const double H = g.FrameHeight;

    // The row gap.
    const double p = in.FrameDistance;
    g.FrameDistance = p;
    const double gap = g.FrameWidth * p;

    // Title.
    g.TitleShown = in.TitleWanted && !in.Title.empty();
    measure.Font.Name = chart.HeaderFont;
    measure.Font.Style = 0;
    measure.Font.Size = 100;
    if (g.TitleShown) {
        // Measured at size 100, so the computed size makes the title about H x s high: H x s = 300
        // and th = 50 give 600.
        const int th = std::max(1, measure.TextHeight());
        int size = std::max(1, charts::T(H * 100 * s / th));
        measure.Font.Size = size;
        g.TitleWidth = measure.TextWidth(in.Title);
        if (g.TitleWidth > g.PosterWidth) {
            // Shrunk in proportion to the overflow: size 600 with a title 4000 wide on a 3000-wide
            // poster gives 450.
            size = ancestorSide ? charts::T(static_cast<double>(size) * g.PosterWidth / g.TitleWidth)
                                : charts::T(size * (static_cast<double>(g.PosterWidth) / g.TitleWidth));
            // A long title on a narrow poster still gets a font.
            size = std::max(1, size);
            measure.Font.Size = size;
            g.TitleWidth = measure.TextWidth(in.Title);
        }
        // The band holds the title plus 0.2 scaled frame heights.
        g.TitleRoom = charts::T(0.2 * H * s + measure.TextHeight());
    }
    // Kept even without a title, since DrawPoster sets it on the canvas first.
    g.TitleFont = measure.Font;

    // Rooms beyond the outer rows for the bars and their numbers, measured
    // with the frame font like the drawing.
    const auto room = [&]() {
        measure.Font.Name = chart.FrameFont;
        measure.Font.Style = 0;
        measure.Font.Size = g.FrameFontSize;
        const double digits = measure.TextHeight();
        // With no positive gap the room is 1.1 digit heights and no bar level is set.
        if (!(gap > 0)) return charts::R(1.1 * digits);
        // v is the digits' height in gaps plus the line clearance; the room is that many gaps plus
        // one more clearance.
        const double v = 1.1 * digits / gap + LineClearance;
        g.BarLevel = static_cast<float>(v);
        return charts::R(gap * (LineClearance + v));
    };
    // The ancestor side checks siblings at the far row and partners at row 1; the descendant side
    // the reverse.
    if (n >= 1) {
        if (ancestorSide) {
            if (RowHas(grid, n, true)) g.FarRoom = room();  // u
            if (RowHas(grid, 1, false)) g.NearRoom = room(); // b
        } else {
            if (RowHas(grid, 1, true)) g.NearRoom = room();  // u
            if (RowHas(grid, n, false)) g.FarRoom = room();  // e
        }
    }
    // n frame heights and n - 1 gaps of p x W, scaled, plus the title band and rooms: n = 3, H =
    // 100, p x W = 50, s = 2 give 700 plus those.
    g.PosterHeight = charts::R((n * H + (n - 1) * p * W) * s + g.TitleRoom + g.FarRoom + g.NearRoom);
    return g;
}

// Adding 0.5 before truncating rounds the non-negative offsets. Counting from the top adds the
// title band and the near room; counting from the bottom subtracts the row's extent from PH -
// nearRoom. Row 2 with p x W = 50, H = 100, s = 2, t = 40 and no near room gives 340.
int PosterRowTop(const PosterGeometry& g, PosterSide side, int row, bool parentsBelow) {
    const double r = row - 1;
    const double p = g.FrameDistance, W = g.PictureWidth, H = g.FrameHeight, s = g.Scale;
    const double PH = g.PosterHeight;
    const int t = g.TitleRoom, nearRoom = g.NearRoom;
    if (side == PosterSide::Ancestors)
        return parentsBelow ? charts::T((r * p * W + r * H) * s + 0.5 + t + nearRoom)
                            : charts::T((PH - nearRoom) - ((r * p * W + (r + 1) * H) * s + 0.5));
    return !parentsBelow ? charts::T((r * H + r * p * W) * s + nearRoom + 0.5 + t)
                         : charts::T((PH - nearRoom) - (((r + 1) * H + r * p * W) * s + 0.5));
}

void DrawPoster(const TArray& grid, const PosterGeometry& g, const PosterDrawInput& in, ChartFrameRun& run,
                TPageCanvas& canvas, FramesDrawn* drawn) {
    const bool ancestorSide = in.side == PosterSide::Ancestors;
    canvas.Font = g.TitleFont;
    canvas.Brush.Color = clWhite;
    canvas.Pen.Color = clWhite;
    // White fills the whole poster before anything else is drawn.
    canvas.Rectangle(0, 0, g.PosterWidth, g.PosterHeight);

    // The background starts below the title band.
    if (in.Background) in.Background->Draw(canvas, 0, g.TitleRoom, g.PosterWidth, g.PosterHeight);

    if (g.TitleShown && in.Title)
        canvas.TextOut((g.PosterWidth - g.TitleWidth) / 2, 0, *in.Title, g.TitleWidth);

    // Frames: the ancestor side from the far row down, so lines to parents
    // meet frames already drawn; the descendant side from row 1.
    run.chart.RepeatedPersonList.clear();
    // StartPosition 0 puts parents below on the ancestor side and above on the descendant side.
    const bool parentsBelow = ancestorSide ? in.StartPosition == 0 : in.StartPosition != 0;
    const int height = charts::T(g.FrameHeight * g.Scale);
    const auto drawRow = [&](int row) {
        const int y = PosterRowTop(g, in.side, row, parentsBelow);
        const FrameList& frames = grid.RowFrames(row);
        // Each row's frames are drawn from the last to the first.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            TRahmenData* frame = *it;
            if (!frame) continue;
            DrawChartFrame(run, canvas, frame->X, 0, ancestorSide, parentsBelow, *frame, y);
            // Records the row's top and the scaled frame height for every drawn frame.
            if (drawn) (*drawn)[frame] = {y, height, 0};
        }
    };
    const int n = grid.RowCount();
    if (ancestorSide)
        for (int row = n; row >= 1; --row) drawRow(row);
    else
        for (int row = 1; row <= n; ++row) drawRow(row);
}
