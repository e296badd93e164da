// The preview's page numbers and zoom, and sending pages to the printer.

#include "controls/PagePrinter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

WideString DecimalText(long long n) { return AsciiToWide(std::to_string(n)); }

} // namespace

void TPagePrinter::SetPageNumber(int page) {
    // Pages are numbered from 1. An out-of-range page throws, with "between 1 and 5" for five
    // pages, unless loading_ is set or there are no pages; in those cases the number becomes 0.
    if (page >= 1 && page <= GetPageCount()) {
        pageNumber_ = static_cast<unsigned>(page);
        UpdatePagePreviewSize();
        Invalidate();
    } else if (!loading_ && GetPageCount() > 0) {
        throw EPagePrinter("PageNumber must be between 1 and " + std::to_string(GetPageCount()));
    } else {
        pageNumber_ = 0;
    }
}

std::shared_ptr<const DisplayList> TPagePrinter::GetPages(int page) const {
    // Page n is index n - 1. Zero or negative page numbers give nullptr.
    return page >= 1 ? pages_.GetPage(static_cast<std::size_t>(page - 1)) : nullptr;
}

void TPagePrinter::SetZoomPercent(int percent) {
    zoomPercent_ = percent;
    UpdatePagePreviewSize();
    Invalidate();
}

void TPagePrinter::SetGradientBackground(bool on) {
    if (on == gradientBackground_) return;
    gradientBackground_ = on;
    Invalidate();
}

void TPagePrinter::SetShadowColor(TColor color) {
    if (color == shadowColor_) return;
    shadowColor_ = color;
    Invalidate();
}

void TPagePrinter::SetShadowOffset(int offset) {
    if (offset == shadowOffset_) return;
    // A negative offset is stored as 0.
    shadowOffset_ = std::max(0, offset);
    UpdatePagePreviewSize();
    Invalidate();
}

void TPagePrinter::SetShowMargins(bool on) {
    if (on == showMargins_) return;
    showMargins_ = on;
    Invalidate();
}

double TPagePrinter::GetScaleFactor(bool horizontal) const {
    // The result is printer dpi over screen dpi, for example 600 / 96 = 6.25. It is 1 while
    // constructing, without a printer, or when the resolution query is refused.
    if (constructing_ || !HasPrinter()) return 1;
    bool refused = false;
    const int dpi = LogPixels(horizontal, &refused);
    if (refused) return 1;
    return static_cast<double>(dpi) / ScreenPixelsPerInch(horizontal);
}

int TPagePrinter::MeasureUnitsToScreenPixels(bool horizontal, double value) const {
    // Millimetres are turned into inches first. For example, 25.4 mm at 96 pixels per inch gives
    // 96 pixels, and ScaleValue at 150% then gives 144.
    const double inches = measureUnit_ == muMillimeters ? value / 25.4 : value;
    return RoundHalfEven(inches * ScreenPixelsPerInch(horizontal));
}

int TPagePrinter::ScaleValue(bool horizontal, double value) const {
    return RoundHalfEven(MeasureUnitsToScreenPixels(horizontal, value) * static_cast<double>(zoomPercent_) / 100);
}

int TPagePrinter::GetPreviewPagePixels(bool horizontal) const {
    double device = 0;
    try {
        device = horizontal ? printer_->PhysicalWidth() : printer_->PhysicalHeight();
    } catch (const EPrinter&) {
        // When the printer throws EPrinter, the size falls back to Letter (8.5 by 11 inches) or A4
        // (210 by 297 millimetres), whichever unit ToUnits picks, in screen pixels.
        device = MeasureUnitsToScreenPixels(horizontal, horizontal ? ToUnits(8.5, 210) : ToUnits(11, 297));
    }
    // For example, a device width of 5100 pixels at scale 6.25 and 100% zoom gives 816 preview
    // pixels.
    return RoundHalfEven(device * zoomPercent_ / GetScaleFactor(horizontal) / 100);
}

int TPagePrinter::ZoomForWidth(int clientWidth, bool verticalBarVisible, int barExtent) const {
    // A visible bar is already outside the client width. A hidden one may appear, so its extent is
    // reserved.
    const int w = clientWidth - (verticalBarVisible ? 0 : barExtent);
    const int paper = MeasureUnitsToPixelsH(GetPhysicalPageWidth());
    if (paper <= 0) return zoomPercent_;
    // One shadow plus one pixel is left on each side, and the percent is truncated. For example,
    // client 800 with a visible bar, shadow 4, paper 5100 at scale 6.25: 100 * 790 * 6.25 / 5100 =
    // 96.8, which gives 96.
    return static_cast<int>(std::trunc(100.0 * (w - 2 * (shadowOffset_ + 1)) * GetScaleFactor(true) / paper));
}

int TPagePrinter::ZoomForHeight(int clientHeight, bool horizontalBarVisible, int barExtent) const {
    const int h = clientHeight - (horizontalBarVisible ? 0 : barExtent);
    const int paper = MeasureUnitsToPixelsV(GetPhysicalPageHeight());
    if (paper <= 0) return zoomPercent_;
    return static_cast<int>(std::trunc(100.0 * (h - 2 * (shadowOffset_ + 1)) * GetScaleFactor(false) / paper));
}

int TPagePrinter::ZoomForFit(int clientWidth, int clientHeight, bool verticalBarVisible, bool horizontalBarVisible,
                             int barExtent) const {
    const double pw = GetPreviewPagePixels(true), ph = GetPreviewPagePixels(false);
    // A page that is wider in proportion than the client fits by width, otherwise by height. For
    // example, a page of 816 by 1056 (0.77) in a client of 800 by 600 (1.33) fits by height.
    if (ph > 0 && clientHeight > 0 && pw / ph > static_cast<double>(clientWidth) / clientHeight)
        return ZoomForWidth(clientWidth, verticalBarVisible, barExtent);
    return ZoomForHeight(clientHeight, horizontalBarVisible, barExtent);
}

// ---- printing -----------------------------------------------------------------

void TPagePrinter::SetPrintFromPage(int page) {
    // The range is kept ordered, so moving the start past the end lifts the end with it. A value
    // of 0 leaves that side open in Print.
    if (page == printFromPage_) return;
    printFromPage_ = std::max(0, page);
    if (printFromPage_ > printToPage_) printToPage_ = printFromPage_;
}

void TPagePrinter::SetPrintToPage(int page) {
    if (page == printToPage_) return;
    printToPage_ = std::max(0, page);
    // Lowering the end below the start pulls the start down with it.
    if (printToPage_ < printFromPage_) printFromPage_ = printToPage_;
}

WideString TPagePrinter::ProgressPageLabel(int page, int fromPage, int toPage, int copies) {
    WideString label = u"Page " + DecimalText(page);
    // The total and copy count are shown only for ranges starting at page 1. Page 3 of 1 to 10
    // with two copies reads "Page 3 of 10 x 2 Copies", and from page 4 it reads only "Page 5".
    if (fromPage == 1) {
        label += u" of " + DecimalText(toPage - fromPage + 1);
        if (copies > 1) label += u" x " + DecimalText(copies) + u" Copies";
    }
    return label;
}

void TPagePrinter::UpdateProgressDlg(const WideString& status, int page, int fromPage, int toPage) {
    // The "<FINISH>" status, or ShowProgress being off, closes a dialog that is showing. The first
    // update of a run resets the state.
    if (ShowProgress && status != u"<FINISH>") {
        if (!progressShown_) {
            progress_ = PrintProgressState{};
            progress_.showCancel = ShowCancel;
            progressShown_ = true;
        }
        progress_.caption = GetTitle();
        progress_.status = status.empty() ? WideString(u"Sending Pages To Printer") : status;
        progress_.maximum = copies_ * (toPage - fromPage + 1);
        // Each call moves the bar one step, capped at copies times pages.
        progress_.position = std::min(progress_.position + 1, progress_.maximum);
        progress_.pageLabel = ProgressPageLabel(page, fromPage, toPage, copies_);
        ShowPrintProgress(progress_);
    } else if (progressShown_) {
        progressShown_ = false;
        ClosePrintProgress();
    }
}

void TPagePrinter::PrintPage(const TPageList& pages, int page, bool last, int fromPage, int toPage) {
    // Pending messages are handled before each page so that a cancel request made during the job
    // is seen here.
    if (ShowProgress && ShowCancel) ProcessPendingMessages();
    // Cancelling throws ECancelPrinting, which Print catches.
    if (cancelled_) throw ECancelPrinting("Printing Cancelled");
    UpdateProgressDlg(ProgressMessage, page, fromPage, toPage);
    printer_->DrawPage(*pages.GetPage(static_cast<std::size_t>(page - 1)));
    // NewPage is called only between pages, so no blank page follows the last one.
    if (!last) printer_->NewPage();
}

bool TPagePrinter::Print() {
    // A call made from an event during a running job is refused rather than starting a second one.
    if (printJob_) throw EPagePrinter("Unable to change the document while printing");
    if (printing_) EndDoc();
    const int count = GetPageCount();
    if (count == 0) return true;
    const int from = printFromPage_ != 0 ? std::min(printFromPage_, count) : 1;
    // Both ends are clamped to the page count. For example, a range of 7 to 9 with five pages
    // prints page 5 only.
    const int to = printToPage_ != 0 ? std::min(printToPage_, count) : count;
    const int copies = copies_;

    // The job keeps its own pages: events run between pages, and a command
    // may discard the document meanwhile.
    const TPageList jobPages = pages_;
    PrinterDevice& printer = *printer_;
    const int savedCopies = printer.Copies();
    // The copies are issued page by page below, so the device is set to 1 copy and restored in
    // finish, with errors from that restore ignored.
    printer.SetCopies(1);
    cancelled_ = false;
    printJob_ = true;
    bool result = true;
    auto finish = [&] {
        printJob_ = false;
        UpdateProgressDlg(u"<FINISH>", 0, 0, 0);
        try {
            printer.SetCopies(savedCopies);
        } catch (const std::exception&) {
        }
    };
    try {
        printer.BeginDoc();
        // Collated output runs the whole range once per copy. Otherwise each page is repeated
        // copies times before the next page.
        if (Collate) {
            for (int c = 1; c <= copies; ++c)
                for (int p = from; p <= to; ++p)
                    PrintPage(jobPages, p, p == to && c == copies, from, to);
        } else {
            for (int p = from; p <= to; ++p)
                for (int c = 1; c <= copies; ++c)
                    PrintPage(jobPages, p, p == to && c == copies, from, to);
        }
        printer.EndDoc();
    } catch (const ECancelPrinting&) {
        // A cancel returns false and either aborts or ends the document, as AbortOnCancel chooses.
        // Any other exception aborts, cleans up and is rethrown.
        result = false;
        if (printer.Printing()) {
            if (AbortOnCancel)
                printer.Abort();
            else
                printer.EndDoc();
        }
    } catch (...) {
        if (printer.Printing()) printer.Abort();
        finish();
        throw;
    }
    finish();
    return result;
}
