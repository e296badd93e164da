#pragma once
// The three posters: the ancestor poster and the hourglass chart
// (AhnenPoster) and the descendant poster (StammPoster). Each runs the stages
// in order: the grid (BuildPosterGrid, PosterGrid.h), measuring and drawing
// (MeasurePoster and DrawPoster, PosterStages.h) into chart.ChartMetafile, a
// DisplayList at the printer's resolution; then it shows the chart preview
// and writes the three status texts through the ChartView handed in, counts
// the persons and frees every frame.
//
// - The poster is made for Printer(): its resolution and TextMetrics are
//   read once here and handed to the stages, so the frame font, the title and
//   the rooms beyond the outer rows are measured on the same metrics as the
//   drawing, not on a screen. Tests install a FixedPrinterDevice.
// - Afterwards chart.ChartMetafile holds a list of PosterWidth x PosterHeight
//   pixels at the printer's dpi, chart.PosterWidth/PosterHeight/ChartTitle are
//   set, RepeatedPersonList holds the persons drawn more than once (in the
//   order their numbers were given), ChartFrameFontSize is set, and
//   TPerson::WorkNumber of every charted person is 0 again.
// - No start person (no family loaded): nothing is drawn, the chart state's
//   list becomes an empty 0 x 0 list, the view is not touched; the caller's
//   empty-chart test then shows "ProblemCreatingTafel".
// - The title's font size is at least 1, also for a long title on a narrow
//   poster. A background picture that cannot be read is left out.
// - The rooms u and b (descendant poster: u and e) are measured with the
//   frame font at ChartFrameFontSize on the printer's metrics.

#include <cstdint>
#include <string>

#include "charts/ChartBackground.h"
#include "charts/ChartOptions.h"
#include "charts/ChartState.h"
#include "charts/FrameDrawing.h"
#include "platform/WideString.h"

struct TPerson;
struct TafelDruckFormState;

// What the posters ask of the main window's chart preview. The main window
// implements it; the defaults do nothing (famconv and tests record).
class ChartView {
public:
    virtual ~ChartView() = default;
    // The poster is drawn: show the chart preview (ScrollBox1 and
    // PaintPreviewPanel aligned to the client area and shown, PosterToolBar
    // shown, PreviewMemo2 and MainToolBar hidden; TBPPPrint2's hint "Printing"
    // + " [" + default printer name + "]" and enabled with a printer,
    // TBPPExport2 enabled). The scroll ranges follow from the chart state's
    // PosterWidth/PosterHeight, which are set when this is called.
    virtual void ShowChartPreview() {}
    // Status bar panel 1, 2 or 3 (1 the sheets, 2 the persons, 3 the size).
    virtual void SetStatusText(int panel, const WideString& text) {
        (void)panel;
        (void)text;
    }
};

// The settings a poster reads, as a snapshot: the title, background and frame
// options (frame.FrameDistance is p, the row gap as a fraction of the frame
// width), the layouts' options and the frame width of the kind.
struct PosterOptions : ChartSheetOptions {
    ChartOptions layout;
    int FrameWidthMM = 40;    // RahmenBreiteAT, RahmenBreiteST or RahmenBreiteSU

    // The settings globals and the dialog's frame width of the tab
    // (1 ancestor poster, 2 descendant poster, 3 hourglass chart).
    static PosterOptions FromSettings(const TafelDruckFormState& dialog, int tab);
};

// What a poster reports besides the chart state.
struct PosterResult {
    int SheetsAcross = 0;     // PosterSheetsAcross
    int SheetsDown = 0;       // PosterSheetsDown
    int Persons = 0;          // persons counted once each
    int Frames = 0;           // frames drawn
    int DescendantsLeftOut = 0; // by the line rule (PosterGrid::DescendantsLeftOut)
    std::int64_t WidthMM = 0; // PosterWidthMM
    std::int64_t HeightMM = 0;
    WideString Status[3];     // panels 1-3 as shown
    // The frame table (FrameTable.h) with y, h and the repeated-person
    // number, made before the frames are freed; only when asked for.
    std::string FrameTable;
};

// What a run asks beyond the poster.
struct PosterRequest {
    bool frameTable = false;  // fill PosterResult::FrameTable
};

// startPosition: 0 puts row 1 at the top, any other value at the bottom.
// hourglass: 0 ancestor poster, 1 hourglass chart.
PosterResult AhnenPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         int hourglass, ChartView& view, const PosterRequest& request = {});
// startPosition: StartPosST (0 "oben", else "unten").
PosterResult StammPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         ChartView& view, const PosterRequest& request = {});

// The poster of the dialog's tab (1, 2, 3) for start, with the settings as
// they stand and the tab's start position, as the chart command, the format
// rebuild and the printer-setup rebuild call it; tab 0 and others do nothing
// and return an empty result.
PosterResult BuildPosterOfTab(ChartState& chart, const TafelDruckFormState& dialog, TPerson* start, ChartView& view,
                              const PosterRequest& request = {});

// The status texts of a poster (exposed for the format dialog and tests):
// "Pages: 6 [3x2]"; "1 person" or "N persons" (+ " [F Frames]" when F differs
// from N, + PosterLeftOutText); "1.234 mm x 567 mm" with the locale's thousands separator
// (FormatGroupedNumber, platform/TextUtils.h).
WideString PosterPagesText(int across, int down);
WideString PosterPersonsText(int persons, int frames);
// What panel 2 adds when the line rule (ZuDruckendeNF 0 or 1) left
// descendants out: "; 1 descendant left out: only male lines are followed";
// empty for none.
WideString PosterLeftOutText(int leftOut, int lineRule);
WideString PosterSizeText(std::int64_t widthMM, std::int64_t heightMM);
