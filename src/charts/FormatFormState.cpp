/*
 * Keeps the poster format dialog's frame width, sheet counts and orientation consistent with each
 * other. Changing the width or the orientation recounts the sheets at the scale
 * Rahmenbreite/InitialFrameWidth. Changing a sheet count derives the frame width that fills those
 * sheets, and that width then recounts both counts. Show must run first to set the poster, the
 * page and InitialFrameWidth; while that width is not positive, the scaling steps return without
 * change.
 */
#include "charts/FormatFormState.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartRounding.h"
#include "charts/SheetArithmetic.h"

namespace {

// Clamps every held value to MinValue..MaxValue.
int Held(long long value) {
    return static_cast<int>(std::clamp<long long>(value, FormatFormState::MinValue, FormatFormState::MaxValue));
}

} // namespace

PosterPage PosterPage::FromPrinter() {
    try {
        const PosterSheetSize sheet = CurrentPosterSheetSize();
        return {sheet.width, sheet.height, sheet.overlapX};
    } catch (const EPrinter&) {
        // If reading the printer's sheet size throws EPrinter, a default-constructed page is used.
        return PosterPage{};
    }
}

void FormatFormState::Show(const PosterSize& poster, int frameWidth, TPrinterOrientation printerOrientation,
                             const PosterPage& page) {
    Poster = poster;
    Page = page;
    PrinterOrientation = printerOrientation;
    Hochformat = printerOrientation == poPortrait;
    // A negative frameWidth keeps the current Rahmenbreite; either way, that value becomes the
    // reference width for later scaling.
    if (frameWidth >= 0) Rahmenbreite = Held(frameWidth);
    InitialFrameWidth = Rahmenbreite;
    Seitenbreite = Held(PosterSheetsAcross(Poster));
    Seitenhoehe = Held(PosterSheetsDown(Poster));
}

void FormatFormState::CountSheets() {
    if (InitialFrameWidth <= 0) return;
    // For example, a width of 150 against an initial width of 100 gives a scale of 1.5.
    const float s = static_cast<float>(Rahmenbreite) / static_cast<float>(InitialFrameWidth);
    Seitenbreite = Held(PosterSheetsAcrossAt(Poster, SameOrientation(), s));
    Seitenhoehe = Held(PosterSheetsDownAt(Poster, SameOrientation(), s));
}

void FormatFormState::RahmenbreiteChange(int value) {
    Rahmenbreite = Held(value);
    CountSheets();
}

void FormatFormState::SheetsChanged(int sheets, long long side, long long posterSide) {
    if (posterSide <= 0 || InitialFrameWidth <= 0) return; // nothing to scale against
    const long long n = sheets;
    // The scale is the usable length of n sheets over the poster side. For example, sheets of 2000
    // with an overlap of 100 and n=3 give 5800, which against a poster side of 5000 gives 1.16; an
    // initial width of 100 then becomes 116 after truncation.
    const auto r = static_cast<float>(static_cast<double>(side * n - Page.overlap * (n - 1)) /
                                      static_cast<double>(posterSide));
    const int width = Held(charts::T64(static_cast<double>(InitialFrameWidth) * static_cast<double>(r)));
    // Unless the width changes, the sheets are not recounted, so the count just entered stays.
    if (width != Rahmenbreite) RahmenbreiteChange(width);
}

void FormatFormState::SeitenbreiteChange(int value) {
    Seitenbreite = Held(value);
    // When the orientations differ, the page's width and height swap roles.
    SheetsChanged(Seitenbreite, SameOrientation() ? Page.width : Page.height, Poster.width);
}

void FormatFormState::SeitenhoeheChange(int value) {
    Seitenhoehe = Held(value);
    SheetsChanged(Seitenhoehe, SameOrientation() ? Page.height : Page.width, Poster.height);
}

void FormatFormState::SetOrientation(bool portrait) {
    Hochformat = portrait;
    CountSheets();
}

void FormatFormState::HochformatClick() { SetOrientation(true); }
void FormatFormState::QuerformatClick() { SetOrientation(false); }

void FormatFormState::Settle() {
    // Steps the across count up and back down so that the width and both counts come from the
    // sheet-count path, then restores the down count if that pass moved it.
    const int down = Seitenhoehe;
    if (Seitenbreite < MaxValue) SeitenbreiteChange(Seitenbreite + 1);
    if (Seitenbreite > MinValue) SeitenbreiteChange(Seitenbreite - 1);
    if (Seitenhoehe != down) SeitenhoeheChange(down);
}

void FormatFormState::OptimierungClick() {
    if (InitialFrameWidth <= 0) return;
    const int a0 = Seitenbreite, d0 = Seitenhoehe;
    const long long p = static_cast<long long>(a0) * d0;
    const int f0 = Rahmenbreite;
    Settle();
    const int f1 = Rahmenbreite;
    // f1 is the width settled in the current orientation; the other orientation is measured at the
    // unsettled width f0.
    Rahmenbreite = f0;
    const float s = static_cast<float>(f0) / static_cast<float>(InitialFrameWidth);
    const int d = Held(PosterSheetsAcrossAt(Poster, !SameOrientation(), s));
    const int e = Held(PosterSheetsDownAt(Poster, !SameOrientation(), s));
    // The orientation switches only if the other orientation needs no more sheets in total.
    if (static_cast<long long>(d) * e <= p) {
        const bool wasPortrait = Hochformat;
        SetOrientation(!wasPortrait);
        Seitenbreite = d;
        Seitenhoehe = e;
        Settle();
        // When the sheet totals tie but the frame would be narrower, the original orientation and
        // counts are restored.
        if (static_cast<long long>(d) * e == p && Rahmenbreite < f1) {
            SetOrientation(wasPortrait);
            Seitenbreite = a0;
            Seitenhoehe = d0;
        }
    }
    Settle();
}
