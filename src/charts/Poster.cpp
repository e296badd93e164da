#include "charts/Poster.h"

#include <algorithm>
#include <memory>

#include "app/Language.h"
#include "charts/ChartBackground.h"
#include "charts/ChartDialogState.h"
#include "charts/ChartRounding.h"
#include "charts/ChartTitle.h"
#include "charts/FramePicture.h"
#include "charts/FrameTable.h"
#include "charts/FrameText.h"
#include "charts/PosterGrid.h"
#include "charts/SheetArithmetic.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"
#include "platform/UiServices.h"

using charts::R;
using charts::T;

namespace {

enum class Kind { Ancestors = 1, Descendants = 2, Hourglass = 3 };

int PrinterDpi(bool horizontal) {
    try {
        const int dpi = horizontal ? Printer().LogPixelsX() : Printer().LogPixelsY();
        return dpi > 0 ? dpi : 96;
    } catch (const EPrinter&) {
        return 96;
    }
}

WideString Number(long long n) { return Utf8ToWide(std::to_string(n)); }

bool RowHas(const TArray& grid, int row, bool siblings) {
    for (const TRahmenData* f : grid.RowFrames(row))
        if (f && !(siblings ? f->Siblings : f->Partners).empty()) return true;
    return false;
}

WideString DefaultTitle(Kind kind, const PosterOptions& o, const ChartState& chart, const TPerson* start) {
    const ChartOptions& l = o.layout;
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
    return BuildChartTitle(GetLangText("MainBoard"), start, l.STProbandenGeschwister, chart.NurErsterVorname);
}

void EmptyPoster(ChartState& chart) {
    chart.ChartMetafile = std::make_shared<DisplayList>();
    chart.PosterWidth = 0;
    chart.PosterHeight = 0;
}

PosterResult BuildPoster(ChartState& chart, const PosterOptions& options, TPerson* start, std::int32_t startPosition,
                         Kind kind, ChartView& view, const PosterRequest& request) {
    PosterResult result;
    if (!start) {
        EmptyPoster(chart);
        return result;
    }
    const ScopedWaitCursor wait;
    const bool ancestorSide = kind != Kind::Descendants;
    const int L = FrameLineCount(chart);
    const std::unique_ptr<TMyPicture> male = LoadFramePicture(chart, chart.MaleFramePictureFile, FrameSex::Male);
    const std::unique_ptr<TMyPicture> female =
        LoadFramePicture(chart, chart.FemaleFramePictureFile, FrameSex::Female);
    const int dpiX = PrinterDpi(true), dpiY = PrinterDpi(false);
    const double W = male->GetWidth();
    const double s = static_cast<double>(options.FrameWidthMM * dpiX) * kInchPerMM / W;
    const double F = W * s;

    // The grid with X (layout, clean-up, arrangement); each charted person's
    // WorkNumber is the number of its frames.
    PosterGrid poster = BuildPosterGrid(*start, static_cast<int>(kind), options.layout, F);
    const TArray& grid = poster.Grid();
    chart.MaxGenerationRow = poster.MaxGenerationRow;
    chart.ProbandRowOffset = poster.ProbandRowOffset;
    const int n = grid.RowCount();
    if (n < 1) {
        EmptyPoster(chart);
        ClearPersonMarks();
        return result;
    }

    // Measuring: the printer's metrics at its resolution, for the font, the
    // title and the rooms alike.
    TPageCanvas measure(std::make_shared<DisplayList>(), Printer().Metrics());
    measure.Font.PixelsPerInch = dpiY;

    // Frame font.
    const double ml = chart.FrameMarginLeft, mr = chart.FrameMarginRight;
    const double mt = chart.FrameStyleMarginTop, mb = chart.FrameStyleMarginBottom;
    int lh = 0;
    ChartFrameFontSize = FitFrameFontSizeOn(chart, &measure, T((W - ml - mr) * s), lh);

    // Frame height: the text area holds L lines of height lh.
    const double Gw = male->Graphic().Width, Gh = male->Graphic().Height;
    const double textArea = std::max(1.0, Gh - mt - mb);
    const double a = options.frame.WithPictures ? Gw - ml - mr : 0;
    const float f = static_cast<float>((L * lh + a) / textArea);
    const int Hpx = R((mt + mb) * f / s + (L * lh) / s + a);
    male->SetHeight(Hpx);
    female->SetHeight(Hpx);
    chart.FrameMarginTop = R(mt * f / s) + static_cast<int>(a);
    chart.FrameMarginBottom = R(mb * f / s);
    const double H = Hpx;

    // Poster width; the row gap.
    chart.PosterWidth = poster.PosterWidth;
    const double p = options.frame.FrameDistance;
    const double g = F * p;

    // Title.
    chart.ChartTitle = options.OwnTitle ? options.OwnTitleText : DefaultTitle(kind, options, chart, start);
    const bool title = options.Title && !chart.ChartTitle.empty();
    int t = 0;
    int titleWidth = 0;
    measure.Font.Name = chart.HeaderFont;
    measure.Font.Style = 0;
    measure.Font.Size = 100;
    if (title) {
        const int th = std::max(1, measure.TextHeight());
        int size = std::max(1, T(H * 100 * s / th));
        measure.Font.Size = size;
        titleWidth = measure.TextWidth(chart.ChartTitle);
        if (titleWidth > chart.PosterWidth) {
            size = ancestorSide ? T(static_cast<double>(size) * chart.PosterWidth / titleWidth)
                                : T(size * (static_cast<double>(chart.PosterWidth) / titleWidth));
            // A long title on a narrow poster still gets a font.
            size = std::max(1, size);
            measure.Font.Size = size;
            titleWidth = measure.TextWidth(chart.ChartTitle);
        }
        t = T(0.2 * H * s + measure.TextHeight());
    }
    const TFont titleFont = measure.Font;

    // Rooms beyond the outer rows for the bars and their numbers, measured
    // with the frame font on the printer's metrics like the drawing.
    const auto room = [&]() {
        measure.Font.Name = chart.FrameFont;
        measure.Font.Style = 0;
        measure.Font.Size = ChartFrameFontSize;
        const double digits = measure.TextHeight();
        if (!(g > 0)) return R(1.1 * digits);
        const double v = 1.1 * digits / g + LineClearance;
        SiblingBarLevel = static_cast<float>(v);
        CoupleBarLevel = static_cast<float>(v);
        return R(g * (LineClearance + v));
    };
    // nearRoom lies beyond row 1, farRoom beyond row n.
    int nearRoom = 0, farRoom = 0;
    if (ancestorSide) {
        if (RowHas(grid, n, true)) farRoom = room();  // u
        if (RowHas(grid, 1, false)) nearRoom = room(); // b
    } else {
        if (RowHas(grid, 1, true)) nearRoom = room();  // u
        if (RowHas(grid, n, false)) farRoom = room();  // e
    }
    chart.PosterHeight = R((n * H + (n - 1) * p * W) * s + t + farRoom + nearRoom);

    // Drawing surface.
    chart.ChartMetafile = std::make_shared<DisplayList>(chart.PosterWidth, chart.PosterHeight, dpiX, dpiY);
    TPageCanvas canvas(chart.ChartMetafile, Printer().Metrics());
    canvas.Font = titleFont;
    canvas.Brush.Color = clWhite;
    canvas.Pen.Color = clWhite;
    canvas.Rectangle(0, 0, chart.PosterWidth, chart.PosterHeight);

    const ChartBackground background(options.Background, options.BackgroundFile, options.BackgroundProportional);
    background.Draw(canvas, 0, t, chart.PosterWidth, chart.PosterHeight);

    if (title) canvas.TextOut((chart.PosterWidth - titleWidth) / 2, 0, chart.ChartTitle, titleWidth);

    // Frames.
    chart.RepeatedPersonList.clear();
    ChartFrameRun run{chart, options.frame, *female, *male, s, nullptr, nullptr, nullptr, {}};
    (ancestorSide ? run.ancestorGrid : run.descendantGrid) = &grid;
    const double PH = chart.PosterHeight;
    FramesDrawn drawn;
    const auto drawRow = [&](int row) {
        const double r = row - 1;
        const FrameList& frames = grid.RowFrames(row);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            TRahmenData* frame = *it;
            if (!frame) continue;
            int y = 0;
            bool parentsBelow = false;
            if (ancestorSide) {
                parentsBelow = startPosition == 0;
                y = parentsBelow ? T((r * p * W + r * H) * s + 0.5 + t + nearRoom)
                                 : T((PH - nearRoom) - ((r * p * W + (r + 1) * H) * s + 0.5));
            } else {
                parentsBelow = startPosition != 0;
                y = !parentsBelow ? T((r * H + r * p * W) * s + nearRoom + 0.5 + t)
                                  : T((PH - nearRoom) - (((r + 1) * H + r * p * W) * s + 0.5));
            }
            DrawChartFrame(run, canvas, frame->X, 0, ancestorSide, parentsBelow, *frame, y);
            if (request.frameTable) drawn[frame] = {y, T(H * s), 0};
        }
    };
    if (ancestorSide)
        for (int row = n; row >= 1; --row) drawRow(row);
    else
        for (int row = 1; row <= n; ++row) drawRow(row);

    if (request.frameTable) {
        for (auto& [frame, at] : drawn) {
            const auto& list = chart.RepeatedPersonList;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == frame->Person) at.number = static_cast<int>(i + 1);
        }
        result.FrameTable = FrameTableTsv(grid, F, &drawn);
    }

    view.ShowChartPreview();

    // Status texts; every person counted once, its WorkNumber back to 0.
    const PosterSize size{chart.PosterWidth, chart.PosterHeight};
    result.SheetsAcross = PosterSheetsAcross(size);
    result.SheetsDown = PosterSheetsDown(size);
    result.Status[0] = PosterPagesText(result.SheetsAcross, result.SheetsDown);
    view.SetStatusText(1, result.Status[0]);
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
    result.Status[1] = PosterPersonsText(result.Persons, result.Frames);
    view.SetStatusText(2, result.Status[1]);
    result.WidthMM = PosterWidthMM(size);
    result.HeightMM = PosterHeightMM(size);
    result.Status[2] = PosterSizeText(result.WidthMM, result.HeightMM);
    view.SetStatusText(3, result.Status[2]);
    return result; // the grid and every frame are freed here
}

} // namespace

PosterOptions PosterOptions::FromSettings(const ChartDialogState& dialog, int tab) {
    PosterOptions o;
    o.ReadSettings();
    o.layout = ChartOptions::FromSettings();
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

PosterResult BuildPosterOfTab(ChartState& chart, const ChartDialogState& dialog, TPerson* start, ChartView& view,
                              const PosterRequest& request) {
    switch (dialog.Tab) {
    case 1: return AhnenPoster(chart, PosterOptions::FromSettings(dialog, 1), start, dialog.StartPosAT, 0, view, request);
    case 2: return StammPoster(chart, PosterOptions::FromSettings(dialog, 2), start, dialog.StartPosST, view, request);
    case 3: return AhnenPoster(chart, PosterOptions::FromSettings(dialog, 3), start, dialog.StartPosSU, 1, view, request);
    default: return {};
    }
}

WideString PosterPagesText(int across, int down) {
    return GetLangText("Pages") + u": " + Number(static_cast<long long>(across) * down) + u" [" + Number(across) +
           u"x" + Number(down) + u"]";
}

WideString PosterPersonsText(int persons, int frames) {
    WideString text = FormatLangTextI(persons == 1 ? "XPersonInBoard" : "XPersonsInBoard", persons);
    if (frames != persons) text += u" [" + Number(frames) + u" " + GetLangText("Frames") + u"]";
    return text;
}

WideString PosterSizeText(std::int64_t widthMM, std::int64_t heightMM) {
    return Utf8ToWide(FormatGroupedNumber(widthMM)) + u" mm x " + Utf8ToWide(FormatGroupedNumber(heightMM)) + u" mm";
}
