#pragma once
// What the chart format dialog edits, without its window: the frame width in
// millimetres and the sheets across and down it gives, coupled so that
// changing one recomputes the others, and the orientation; "Optimierung"
// picks the orientation that needs fewer sheets (on a tie the one that allows
// wider frames).
//
// The form sets its spin boxes with their signals blocked, so a value set by
// a recomputation never feeds back; a handler runs only for the user's own
// change and only when the value really changed. Every scale is the current
// frame width over the width when the dialog was shown, in single precision.
// Values stay within the spin boxes' 1..9999.

#include "charts/SheetArithmetic.h"
#include "platform/Printer.h"
#include "platform/WideString.h"

// The printer's page sides and the sheets' overlap of 10 mm, in printer
// pixels; 1200 x 1800 and 60 without a printer.
struct PosterPage {
    long long width = 1200, height = 1800, overlap = 60;
    static PosterPage FromPrinter();
};

struct FormatFormState {
    static constexpr int MinValue = 1;
    static constexpr int MaxValue = 9999;

    WideString PrinterName;
    WideString PaperSize;
    int Seitenbreite = 1;
    int Seitenhoehe = 1;
    int Rahmenbreite = 40;
    bool Hochformat = true; // else landscape
    int InitialFrameWidth = 0;

    PosterSize Poster;
    PosterPage Page;
    TPrinterOrientation PrinterOrientation = poPortrait;

    // The show handler: frameWidth is the chart dialog's frame width of the
    // poster kind, or below 0 for kind 0 (the last value stays).
    void Show(const PosterSize& poster, int frameWidth, TPrinterOrientation printerOrientation, const PosterPage& page);
    // The user's changes.
    void RahmenbreiteChange(int value);
    void SeitenbreiteChange(int value);
    void SeitenhoeheChange(int value);
    void HochformatClick();
    void QuerformatClick();
    void OptimierungClick();
    // The orientation OK gives the printer.
    TPrinterOrientation ChosenOrientation() const { return Hochformat ? poPortrait : poLandscape; }

    // The dialog's choice equals the printer's current orientation.
    bool SameOrientation() const { return Hochformat == (PrinterOrientation == poPortrait); }

private:
    void CountSheets();
    void SheetsChanged(int sheets, long long side, long long posterSide);
    void Settle();
    void SetOrientation(bool portrait);
};
