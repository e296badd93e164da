/*
 * Prints a multi-page ancestor chart: the page is set up from the text-module settings, one scale
 * and frame size is fitted so that n generations fit the printable area, and then pages are drawn
 * one at a time from a queue of page heads. Each page is a breadth-first walk over the shared
 * HitList, starting with the page head as number 1 and giving each parent the number 2k or 2k + 1.
 * Last-row ancestors with parents are queued as new pages. WorkNumber, ListIndex and HitList are
 * shared person state that the walk sets and clears as it goes.
 */
#include "charts/PageChart.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <set>

#include "app/Language.h"
#include "app/Settings.h"
#include "charts/ChartBackground.h"
#include "charts/TafelDruckFormState.h"
#include "charts/ChartRounding.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "controls/PagePrinter.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "model/RelativeMarks.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/MarkupConverters.h"

using charts::R;
using charts::T;

// Reads the stored settings first, then overwrites only the three generation values with the
// dialog's current ones.
PageChartOptions PageChartOptions::FromSettings(const TafelDruckFormState& dialog) {
    PageChartOptions o;
    o.ReadSettings();
    o.AnzGen = dialog.AnzGen;
    o.NichtAlleGen = dialog.NichtAlleGen;
    o.MaxAnzGen = dialog.MaxAnzGen;
    return o;
}

namespace {

// The work queue: HitList used as a plain person queue.
TPerson* FirstQueued() {
    // Rewinds to the list head, then skips nodes without a person, so the oldest queued person
    // comes out first; null when the list holds no person.
    TPersonRef* r = HitList;
    while (r && r->Previous) r = r->Previous;
    while (r && !r->Person) r = r->Next;
    return r ? r->Person : nullptr;
}

void Enqueue(TPerson* person) {
    // AddPersonRef may return the first node without setting HitList, so the head is set here when
    // the list was empty.
    TPersonRef* node = AddPersonRef(HitList, person, false);
    if (!HitList) HitList = node;
}

// ldexp gives the power of two exactly in double, with no integer shift that could overflow at 32
// generations.
double Pow2(int k) { return std::ldexp(1.0, k); }

} // namespace

void AhnenSeiten(TPagePrinter& printer, ChartState& chart, const PageChartOptions& options, TPerson* start,
                 std::vector<PageChartFrame>* frames) {
    if (!start) return;
    const int L = FrameLineCount(chart);
    // At most 32 generations per page, so Pow2(n - 1) stays at 2^31 and frame numbers fit in
    // int64.
    const int n = std::clamp(options.AnzGen, 1, 32);

    // Page set-up.
    TFont listFont;
    listFont.Name = TextModuleStrings[10].empty() ? "Arial" : TextModuleStrings[10];
    listFont.Size = ListFontSize(TextModuleStrings[11]);
    printer.SetFont(listFont);
    // The margins are stored in centimetres; 1 / 2.54 turns them into inches.
    const double cmToInch = 0.3937007874015748;
    printer.SetMarginLeft(StrToFloatTolerant(TextModuleStrings[6], 0) * cmToInch);
    printer.SetMarginRight(StrToFloatTolerant(TextModuleStrings[7], 0) * cmToInch);
    printer.SetMarginTop(StrToFloatTolerant(TextModuleStrings[8], 0) * cmToInch);
    printer.SetMarginBottom(StrToFloatTolerant(TextModuleStrings[9], 0) * cmToInch);
    TFont footerFont;
    footerFont.Name = chart.FrameFont;
    footerFont.Size = 10;
    printer.SetAutoFooterFont(false);
    printer.SetFooterFont(footerFont);
    printer.SetFriendlyFooter(u"&c- " + GetLangText("Page") + u" &p -");
    const std::unique_ptr<TMyPicture> male = LoadFramePicture(chart, chart.MaleFramePictureFile, FrameSex::Male);
    const std::unique_ptr<TMyPicture> female =
        LoadFramePicture(chart, chart.FemaleFramePictureFile, FrameSex::Female);
    printer.BeginDoc();
    printer.GetCanvas().Font.Name = chart.FrameFont;
    printer.GetCanvas().Font.Size = 100;

    // A limit of -1 means every generation; MarkAncestors then marks the ancestors up to that row.
    chart.MaxGenerationRow = options.NichtAlleGen ? options.MaxAnzGen : -1;
    ClearPersonMarks();
    MarkAncestors(start, chart.MaxGenerationRow);

    // Scale.
    const double W = male->GetWidth();
    const double Gw = male->Graphic().Width, Gh = male->Graphic().Height;
    const double ml = chart.FrameMarginLeft, mr = chart.FrameMarginRight;
    const double mt = chart.FrameStyleMarginTop, mb = chart.FrameStyleMarginBottom;
    const double p = options.frame.FrameDistance;
    const double gap = R(W * 0.1), rowgap = R(W * p);
    TPageCanvas* canvas = &printer.GetCanvas();
    canvas->Font.Name = chart.HeaderFont;
    canvas->Font.Size = 20;
    const int t = options.Title ? canvas->TextHeight() : 0;
    chart.PageTitleHeight = t;
    const bool pictures = options.frame.WithPictures;
    // e is a first estimate of a frame's height: a quarter of the graphic's text area per text
    // line, plus the picture width when pictures are shown.
    const double e = R((Gh - mt - mb) * 0.25 * L) + (pictures ? W - ml - mr : 0);
    const double printableWidth = printer.MeasureUnitsToPixelsH(printer.GetPrintableWidth());
    const double printableHeight = printer.MeasureUnitsToPixelsV(printer.GetPrintableHeight());
    const double last = Pow2(n - 1);
    // The last row holds 2^(n-1) frames with gaps between them, e.g. n = 4, W = 100, gap = 10: 8 *
    // 100 + 7 * 10 = 870 units; a printable width of 4350 pixels gives hs = 5.
    const double hs = printableWidth / (W * last + (last - 1) * gap);
    const double vs = (printableHeight - 2 * t) / ((n - 1) * rowgap + n * e);
    double s = std::min(hs, vs);
    // A zero denominator or a non-positive space gives a zero, negative, infinite or NaN scale; a
    // tiny positive scale keeps the later divisions by s finite.
    if (!(s > 0) || !std::isfinite(s)) s = 1e-9;

    // Font.
    const int textWidth = T((W - ml - mr) * s);
    const int lh0 = T((Gh - mt - mb) / L * s);
    int lh = 0;
    canvas->Font.Name = chart.FrameFont;
    // The fitted font size fits the scaled text width; lh receives the line height of that font.
    ChartFrameFontSize = FitFrameFontSizeOn(chart, canvas, textWidth, lh);

    // Frame height, and everything smaller when the page is too short.
    const double a = pictures ? Gw - ml - mr : 0;
    const double textHeight = std::max(1.0, Gh - mt - mb);
    // f is the ratio of the text block the font really needs (L lines plus the picture) to the
    // graphic's text area, used to stretch the frame margins alike.
    float f = static_cast<float>((lh * L + a) / textHeight);
    const double h1 = R((mt + mb) * f / s + lh * L / s + a);
    const double needed = ((n - 1) * rowgap + n * h1) * s;
    // When the frames measured with the real font overflow the page height, scale, stretch, line
    // height and font size all shrink by the same factor k; the font size never drops below 1.
    if (printableHeight - 2 * t < needed && needed > 0) {
        const float k = static_cast<float>((printableHeight - 2 * t) / needed);
        if (k > 0) {
            s *= k;
            f *= k;
            lh = T(lh * static_cast<double>(k));
            ChartFrameFontSize = std::max(1, R(ChartFrameFontSize * static_cast<double>(k)));
        }
    }
    // H is the unscaled frame height: both frame margins stretched by f, L lines and the picture;
    // both frame pictures get this height.
    const int H = R((mt + mb) * f / s + lh * L / s) + static_cast<int>(a);
    male->SetHeight(H);
    female->SetHeight(H);
    // The picture height goes into the top margin, so the text starts below the picture.
    chart.FrameMarginTop = R(mt * f / s) + static_cast<int>(a);
    chart.FrameMarginBottom = R(mb * f / s);

    // Title.
    chart.ChartTitle = options.OwnTitle ? options.OwnTitleText
                                        : GetLangText("AncestorSheet") + u" " + BuildFullNameW(start, chart.NurErsterVorname);

    // Start.
    ClearPersonRefList();
    ClearPersonMarksAll();
    // Each entry is the head of one page with its generation number in the whole chart; pages are
    // printed in this FIFO order.
    std::deque<std::pair<TPerson*, int>> pageQueue{{start, 1}};
    // A person starts at most one page; the start person is already in, so it never gets a
    // continuation page.
    std::set<const TPerson*> continued{start};
    // Notes are handed out in the order pages are queued, and pages are popped in the same order,
    // so note always equals the page number the continuation will get.
    int note = 2;
    std::vector<TPerson*> numbered;
    // These own the persons made from name texts until the whole document is printed; the set
    // answers the "is this a made person" test per frame.
    std::vector<OwnedPerson> temporary;
    std::set<const TPerson*> temporaries;

    PageChartPlace place;
    place.page = PageChartMetrics::FromPagePrinter(printer);
    place.generations = n;
    ChartFrameRun run{chart, options.frame, *female, *male, s, nullptr, nullptr, &place, {}};
    const ChartBackground background(options.Background, options.BackgroundFile, options.BackgroundProportional);
    // The positions are computed in wider types and clamped to 32 bits for the canvas calls.
    const auto frameX = [&](std::int64_t number) {
        return charts::Clamp32(PageChartFrameX(place.page, n, number, W, gap, s));
    };
    const auto frameY = [&](std::int64_t number) {
        return charts::Clamp32(PageChartFrameY(place.page, n, number, H, rowgap, s));
    };

    int page = 1;
    while (!pageQueue.empty()) {
        canvas = &printer.GetCanvas();
        if (options.Background) {
            const int x = T(printer.MeasureUnitsToPixelsH(printer.MarginLeft - printer.GetGutterLeft()));
            // The background covers the printable width and the height of n frames and n - 1 row
            // gaps, below the title band.
            const int y = frameY(0) + t;
            background.Draw(*canvas, x, y, x + static_cast<int>(printableWidth),
                            y + T((n * H + (n - 1) * rowgap) * s));
        }
        if (options.Title && !chart.ChartTitle.empty()) {
            canvas->Font.Name = chart.HeaderFont;
            canvas->Font.Size = 20;
            canvas->Font.Style = 0;
            WideString title = chart.ChartTitle;
            if (page > 1) title += u" (" + GetLangText("Part") + u" " + Utf8ToWide(std::to_string(page)) + u")";
            const int width = canvas->TextWidth(title);
            // The title is centred on the full page width, then shifted by the left gutter into
            // canvas coordinates.
            const int x = static_cast<int>((static_cast<std::int64_t>(place.page.pageWidth) - width) / 2) -
                          static_cast<int>(place.page.leftGutter);
            canvas->TextOut(x, frameY(0) - t, title);
        }
        const auto [first, firstGeneration] = pageQueue.front();
        pageQueue.pop_front();
        // The queue is emptied of anything left from the page before before the page head is
        // added.
        ClearPersonRefList();
        Enqueue(first);
        // Only the persons numbered on the page before carry a number: zeroing
        // them is zeroing every person, without walking the whole family per page.
        for (TPerson* reached : numbered) reached->WorkNumber = 0;
        numbered.clear();
        first->WorkNumber = 1;
        numbered.push_back(first);
        // G counts generations in the whole chart, i rows on this page; nextStart is the first
        // number of the next row: 2, 4, 8 ...
        int G = firstGeneration;
        int i = 1;
        std::int64_t nextStart = 2;
        while (TPerson* x = FirstQueued()) {
            // Numbers are enqueued in rising order, so the first number at or beyond nextStart
            // opens a new row, e.g. number 5 with nextStart 4 starts row 3.
            if (x->WorkNumber >= nextStart) {
                ++i;
                ++G;
                // Stops the page at the generation limit or after n rows; the persons still queued
                // are dropped after the loop.
                if ((options.NichtAlleGen && options.MaxAnzGen < G) || i > n) break;
                nextStart *= 2;
            }
            TRahmenData frame(x);
            const int fx = frameX(x->WorkNumber);
            const int fy = frameY(x->WorkNumber) + t;
            DrawChartFrame(run, *canvas, fx, x->WorkNumber, true, true, frame, fy);
            const bool isTemporary = temporaries.count(x) != 0;
            // Made persons are recorded with a null person, since they are freed when printing
            // ends and the frames outlive this call.
            if (frames)
                frames->push_back({page, isTemporary ? nullptr : x, x->WorkNumber, i, fx, fy, T(W * s), T(H * s),
                                   BuildFullNameW(x, false)});
            // Only a last-row person with a parent, below the generation limit and not continued
            // before, gets a note and a page of its own headed by it at generation G.
            if (i == n && (GetFather(x) || GetMother(x)) && !(options.NichtAlleGen && options.MaxAnzGen == G) &&
                continued.insert(x).second) {
                const WideString text = u"- " + GetLangText("Page") + u" " + Utf8ToWide(std::to_string(note)) + u" -";
                // The note is written 20 pixels below the frame's bottom edge, at the line height
                // from before the font was fitted.
                DrawFrameTextLine(chart, *canvas, fx, T(H * s + fy) + 20, R(W * s), lh0, 0, EncodeStoredText(text));
                ++note;
                pageQueue.emplace_back(x, G);
            }
            // Made persons and persons with circular parentage add no parents, which keeps every
            // walk finite.
            if (!isTemporary && !CheckCircularParentage(x)) {
                const std::pair<TPerson*, int> sides[] = {{GetFather(x), RK_Father}, {GetMother(x), RK_Mother}};
                for (int side = 0; side < 2; ++side) {
                    TPerson* parent = sides[side].first;
                    // Father 2k, mother 2k + 1: the frame numbered 3 has parents 6 and 7.
                    const std::int64_t number = 2 * x->WorkNumber + side;
                    if (parent) {
                        // A parent already given a ListIndex is not queued again, so an ancestor
                        // reached twice is drawn only once; the page head is the exception,
                        // because its parents were queued, but not drawn, on the page before.
                        if (parent->ListIndex == 0 || i == 1) {
                            if (parent->ListIndex == 0) parent->ListIndex = x->ListIndex + 1;
                            parent->WorkNumber = number;
                            numbered.push_back(parent);
                            Enqueue(parent);
                        }
                        continue;
                    }
                    const char* name = GetRelationText(sides[side].second, x, 0);
                    if (!name || !*name) continue;
                    // A parent known only by its name text becomes a made person with that number,
                    // drawn like any other.
                    temporary.push_back(PersonFromNameText(name));
                    TPerson* made = temporary.back().get();
                    temporaries.insert(made);
                    made->WorkNumber = number;
                    Enqueue(made);
                }
            }
            // Dequeues x, so FirstQueued moves on to the next person.
            RemovePersonFromHitList(x);
        }
        // Drops the persons queued beyond the last row, so HitList is empty before the next page
        // and at the end.
        ClearPersonRefList();
        if (!pageQueue.empty()) {
            printer.NewPage();
            ++page;
        }
    }
    ClearPersonRefList();
    printer.EndDoc();
}
