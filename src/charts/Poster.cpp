/*
 * Builds the ancestor, hourglass and descendant posters into the chart state's display list
 * through one routine, and formats the status texts. BuildPoster loads the frame pictures, takes
 * the frame scale from the printer's resolution, lays out the grid, measures it, sets the frame
 * and poster sizes in the chart state and draws the grid. It then shows the preview and reports
 * sheets, persons and size to the view. WorkNumber is shared state: the grid stage sets it, and
 * the counting here puts it back to zero. The public entry points only choose the kind, the
 * options and the start position.
 */
#include "charts/Poster.h"

#include <algorithm>
#include <memory>

#include "app/Language.h"
#include "charts/ChartBackground.h"
#include "charts/TafelDruckFormState.h"
#include "charts/ChartTitle.h"
#include "charts/FramePicture.h"
#include "charts/FrameTable.h"
#include "charts/FrameText.h"
#include "charts/PosterGrid.h"
#include "charts/PosterStages.h"
#include "charts/SheetArithmetic.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"
#include "platform/UiServices.h"
#include "reports/DescendantList.h"

namespace {

enum class Kind { Ancestors = 1, Descendants = 2, Hourglass = 3 };

// Without a usable printer, or when it reports a non-positive resolution, 96 dpi is used.
int PrinterDpi(bool horizontal) {
    try {
        const int dpi = horizontal ? Printer().LogPixelsX() : Printer().LogPixelsY();
        return dpi > 0 ? dpi : 96;
    } catch (const EPrinter&) {
        return 96;
    }
}

WideString Number(long long n) { return Utf8ToWide(std::to_string(n)); }

WideString DefaultTitle(Kind kind, const PosterOptions& o, const ChartState& chart, const TPerson* start) {
    const ChartOptions& l = o.layout;
    // Siblings are wanted only when they are switched on and a generation limit, if set, allows at
    // least one generation.
    const bool siblingsWanted = l.ATGeschwister && !(l.ATGwNichtAlleGen && l.ATGwMaxAnzGen < 1);
    switch (kind) {
    case Kind::Ancestors:
        return BuildChartTitle(GetLangText("AncestorSheet"), start, siblingsWanted, chart.NurErsterVorname);
    case Kind::Hourglass:
        return BuildChartTitle(GetLangText("Sheet"), start, l.STProbandenGeschwister && siblingsWanted,
                               chart.NurErsterVorname);
    case Kind::Descendants:
        break;
    }
    // The descendant poster ends here, titled with the proband's-siblings option alone.
    return BuildChartTitle(GetLangText("MainBoard"), start, l.STProbandenGeschwister, chart.NurErsterVorname);
}

// An empty 0 x 0 list, so the caller's empty-chart test sees a chart with nothing in it.
void EmptyPoster(ChartState& chart) {
    chart.ChartMetafile = std::make_shared<DisplayList>();
    chart.PosterWidth = 0;
    chart.PosterHeight = 0;
}

PosterResult BuildPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         Kind kind, ChartView& view, const PosterRequest& request) {
    PosterResult result;
    // Without a start person nothing is loaded and the view is not touched.
    if (!start) {
        EmptyPoster(chart);
        return result;
    }
    const ScopedWaitCursor wait;
    const PosterSide side = kind == Kind::Descendants ? PosterSide::Descendants : PosterSide::Ancestors;
    const std::unique_ptr<TMyPicture> male = LoadFramePicture(chart, chart.MaleFramePictureFile, FrameSex::Male);
    const std::unique_ptr<TMyPicture> female =
        LoadFramePicture(chart, chart.FemaleFramePictureFile, FrameSex::Female);
    // The poster is made for the printer: its resolution and text metrics.
    const int dpiX = PrinterDpi(true), dpiY = PrinterDpi(false);
    const TextMetrics& metrics = Printer().Metrics();
    const double W = male->GetWidth();
    // s scales the frame picture so that it prints FrameWidthMM wide at the printer's horizontal
    // dpi; F is that frame width in pixels, the unit the grid is laid out in.
    const double s = PosterFrameScale(options.FrameWidthMM, dpiX, W);
    const double F = W * s;

    // The grid with X (layout, clean-up, arrangement); each charted person's
    // WorkNumber is the number of its frames.
    PosterGrid poster = BuildPosterGrid(*start, static_cast<int>(kind), options.layout, F);
    const TArray& grid = poster.Grid();
    chart.MaxGenerationRow = poster.MaxGenerationRow;
    chart.ProbandRowOffset = poster.ProbandRowOffset;
    const int n = grid.RowCount();
    // An empty grid leaves an empty poster; the marks the layout set are cleared too.
    if (n < 1) {
        EmptyPoster(chart);
        ClearPersonMarks();
        return result;
    }

    chart.ChartTitle = options.OwnTitle ? options.OwnTitleText : DefaultTitle(kind, options, chart, start);
    PosterMeasureInput in;
    in.side = side;
    in.DpiX = dpiX;
    in.DpiY = dpiY;
    in.FrameWidthMM = options.FrameWidthMM;
    in.PictureWidth = W;
    in.GraphicWidth = male->Graphic().Width;
    in.GraphicHeight = male->Graphic().Height;
    in.MarginLeft = chart.FrameMarginLeft;
    in.MarginRight = chart.FrameMarginRight;
    in.MarginTop = chart.FrameStyleMarginTop;
    in.MarginBottom = chart.FrameStyleMarginBottom;
    in.Lines = FrameLineCount(chart);
    in.WithPictures = options.frame.WithPictures;
    in.FrameDistance = options.frame.FrameDistance;
    in.PosterWidth = poster.PosterWidth;
    in.Title = chart.ChartTitle;
    in.TitleWanted = options.Title;
    // MeasurePoster returns every size the drawing needs; the following lines copy them into the
    // globals and the chart state that the frame drawing reads.
    const PosterGeometry geometry = MeasurePoster(grid, in, chart, MarkedPersons(), metrics);

    ChartFrameFontSize = geometry.FrameFontSize;
    // The bar level is optional; when given, sibling and couple bars share it.
    if (geometry.BarLevel) SiblingBarLevel = CoupleBarLevel = *geometry.BarLevel;
    male->SetHeight(geometry.FrameHeight);
    female->SetHeight(geometry.FrameHeight);
    chart.FrameMarginTop = geometry.FrameMarginTop;
    chart.FrameMarginBottom = geometry.FrameMarginBottom;
    chart.PosterWidth = geometry.PosterWidth;
    chart.PosterHeight = geometry.PosterHeight;

    // The display list is sized to the measured poster in pixels at the printer's dpi.
    chart.ChartMetafile = std::make_shared<DisplayList>(chart.PosterWidth, chart.PosterHeight, dpiX, dpiY);
    TPageCanvas canvas(chart.ChartMetafile, metrics);
    const ChartBackground background(options.Background, options.BackgroundFile, options.BackgroundProportional);
    ChartFrameRun run{chart, options.frame, *female, *male, s, nullptr, nullptr, nullptr, {}};
    (side == PosterSide::Ancestors ? run.ancestorGrid : run.descendantGrid) = &grid;
    FramesDrawn drawn;
    DrawPoster(grid, geometry, {side, startPosition, &chart.ChartTitle, &background}, run, canvas,
               request.frameTable ? &drawn : nullptr);

    if (request.frameTable) {
        // A frame whose person is in RepeatedPersonList gets that person's 1-based position as its
        // number; the others keep the number they were drawn with.
        for (auto& [frame, at] : drawn) {
            const auto& list = chart.RepeatedPersonList;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == frame->Person) at.number = static_cast<int>(i + 1);
        }
        // The table is built while the grid and its frames still exist; they are freed when this
        // function returns.
        result.FrameTable = FrameTableTsv(grid, F, &drawn);
    }

    view.ShowChartPreview();

    // Status texts; every person counted once, its WorkNumber back to 0.
    const PosterSize size{chart.PosterWidth, chart.PosterHeight};
    result.SheetsAcross = PosterSheetsAcross(size);
    result.SheetsDown = PosterSheetsDown(size);
    result.Status[0] = PosterPagesText(result.SheetsAcross, result.SheetsDown);
    view.SetStatusText(1, result.Status[0]);
    // Every non-null frame counts as a frame, but a person only while its WorkNumber is positive;
    // zeroing it at once makes a repeated person count once.
    for (int row = 1; row <= n; ++row) {
        const FrameList& frames = grid.RowFrames(row);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (!*it) continue;
            ++result.Frames;
            TPerson* person = (*it)->Person;
            if (person && person->WorkNumber > 0) {
                ++result.Persons;
                person->WorkNumber = 0;
            }
        }
    }
    // Persons the layouts counted without giving them a frame are reset too.
    ClearPersonMarks();
    result.DescendantsLeftOut = poster.DescendantsLeftOut;
    result.Status[1] = PosterPersonsText(result.Persons, result.Frames) +
                       PosterLeftOutText(result.DescendantsLeftOut, options.layout.ZuDruckendeNF);
    view.SetStatusText(2, result.Status[1]);
    result.WidthMM = PosterWidthMM(size);
    result.HeightMM = PosterHeightMM(size);
    result.Status[2] = PosterSizeText(result.WidthMM, result.HeightMM);
    view.SetStatusText(3, result.Status[2]);
    return result; // the grid and every frame are freed here
}

} // namespace

PosterOptions PosterOptions::FromSettings(const TafelDruckFormState& dialog, int tab) {
    PosterOptions o;
    o.ReadSettings();
    o.layout = ChartOptions::FromSettings();
    // Tab 2 takes the descendant width, tab 3 the hourglass width, and any other tab the ancestor
    // width.
    o.FrameWidthMM = tab == 2 ? dialog.RahmenBreiteST : tab == 3 ? dialog.RahmenBreiteSU : dialog.RahmenBreiteAT;
    return o;
}

PosterResult AhnenPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         int hourglass, ChartView& view, const PosterRequest& request) {
    return BuildPoster(chart, options, start, startPosition, hourglass ? Kind::Hourglass : Kind::Ancestors, view,
                       request);
}

PosterResult StammPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         ChartView& view, const PosterRequest& request) {
    return BuildPoster(chart, options, start, startPosition, Kind::Descendants, view, request);
}

PosterResult BuildPosterOfTab(ChartState& chart, const TafelDruckFormState& dialog, TPerson* start, ChartView& view,
                              const PosterRequest& request) {
    // The hourglass tab runs AhnenPoster with hourglass set to 1 and its own start position.
    switch (dialog.Tab) {
    case 1: return AhnenPoster(chart, PosterOptions::FromSettings(dialog, 1), start, dialog.StartPosAT, 0, view, request);
    case 2: return StammPoster(chart, PosterOptions::FromSettings(dialog, 2), start, dialog.StartPosST, view, request);
    case 3: return AhnenPoster(chart, PosterOptions::FromSettings(dialog, 3), start, dialog.StartPosSU, 1, view, request);
    default: return {};
    }
}

WideString PosterPagesText(int across, int down) {
    // The sheet count is multiplied in long long, so large sheet counts do not overflow int.
    return GetLangText("Pages") + u": " + Number(static_cast<long long>(across) * down) + u" [" + Number(across) +
           u"x" + Number(down) + u"]";
}

WideString PosterPersonsText(int persons, int frames) {
    WideString text = FormatLangTextI(persons == 1 ? "XPersonInBoard" : "XPersonsInBoard", persons);
    // The frame count is added only when some person has more than one frame or a frame carries no
    // counted person.
    if (frames != persons) text += u" [" + Number(frames) + u" " + GetLangText("Frames") + u"]";
    return text;
}

WideString PosterLeftOutText(int leftOut, int lineRule) {
    const WideString text = LineRuleLeftOutText(leftOut, lineRule);
    // The separator is added only when the line rule left someone out, so panel 2 shows no stray
    // "; ".
    return text.empty() ? text : u"; " + text;
}

WideString PosterSizeText(std::int64_t widthMM, std::int64_t heightMM) {
    // Both sizes are grouped by thousands by FormatGroupedNumber.
    return Utf8ToWide(FormatGroupedNumber(widthMM)) + u" mm x " + Utf8ToWide(FormatGroupedNumber(heightMM)) + u" mm";
}
