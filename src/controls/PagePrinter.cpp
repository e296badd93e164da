/*
 * Lays text out into pages, each recorded as a display list at the printer's resolution. Lengths
 * in measure units become printer pixels through the device's dots per inch. When there is no
 * printer, or the device throws EPrinter, fixed paper and gutter sizes are used instead. BeginDoc
 * starts the page list with page 1. WideWrite and NewLine then move CurrentX and CurrentY,
 * starting a new page when the next line would reach PixelPrintHeight. EndDoc keeps the pages and
 * goes back to a scratch page, which is never added to the list and serves for measuring and
 * drawing outside a document.
 */
#include "controls/PagePrinter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

// Any index at or past the end gives null.
std::shared_ptr<const DisplayList> TPageList::GetPage(std::size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

// Order matters here. The scratch page creates canvas_, which FontChanged needs. The line height
// must be known before the margins are set, because KeepRoomBetweenMargins reads it. constructing_
// is cleared last, so SetMeasureUnit converts no margins while the object is being built.
TPagePrinter::TPagePrinter(PrinterDevice* printer) : printer_(printer ? printer : &Printer()) {
    font_ = TFont{};
    headerFont_ = font_;
    footerFont_ = font_;
    NewScratchPage();
    FontChanged();
    SetOrientation(poPortrait);
    SetTitle(WideString());
    SetLineSpacing(lsSingleSpace);
    SetMarginTop(GetGutterTop());
    SetMarginBottom(GetGutterBottom());
    SetMarginLeft(GetGutterLeft());
    SetMarginRight(GetGutterRight());
    constructing_ = false;
}

// Drops the canvas, and the current page if it is a scratch page; listed pages stay in pages_.
TPagePrinter::~TPagePrinter() { ClosePage(); }

// Values stored while loading are applied only now: margins are clamped again, font resolution and
// line height are refreshed, and a scratch page replaces any page list.
void TPagePrinter::Loaded() {
    loading_ = false;
    RefreshProperties();
    ResetPageList(false);
    UpdatePagePreviewSize();
    Invalidate();
}

// ---- metrics ------------------------------------------------------------

bool TPagePrinter::HasPrinter() const { return printer_->PrinterCount() > 0; }

// On EPrinter this answers 300 and sets *refused. It never clears *refused, so the caller must set
// it to false first.
int TPagePrinter::LogPixels(bool horizontal, bool* refused) const {
    try {
        return horizontal ? printer_->LogPixelsX() : printer_->LogPixelsY();
    } catch (const EPrinter&) {
        if (refused) *refused = true;
        return 300;
    }
}

// For example, 10 mm at 300 dpi is 10 / 25.4 * 300 = 118.11, which rounds to 118 pixels.
int TPagePrinter::UnitsToPixels(bool horizontal, double value) const {
    const double inches = measureUnit_ == muMillimeters ? value / 25.4 : value;
    return RoundHalfEven(inches * LogPixels(horizontal));
}

// For example, 150 pixels at 300 dpi is 0.5 inch, or 12.7 mm.
double TPagePrinter::PixelsToUnits(bool horizontal, int pixels) const {
    const double inches = static_cast<double>(pixels) / LogPixels(horizontal);
    return measureUnit_ == muMillimeters ? inches * 25.4 : inches;
}

int TPagePrinter::MeasureUnitsToPixelsH(double value) const { return UnitsToPixels(true, value); }
int TPagePrinter::MeasureUnitsToPixelsV(double value) const { return UnitsToPixels(false, value); }
double TPagePrinter::PixelsToMeasureUnitsH(int pixels) const { return PixelsToUnits(true, pixels); }
double TPagePrinter::PixelsToMeasureUnitsV(int pixels) const { return PixelsToUnits(false, pixels); }

double TPagePrinter::GetPhysicalPageWidth() const {
    // Without a printer, the fallback is 8.5 inches or 210 mm.
    if (!HasPrinter()) return ToUnits(8.5, 210);
    try {
        return PixelsToUnits(true, printer_->PhysicalWidth());
    } catch (const EPrinter&) {
        return ToUnits(8.5, 210);
    }
}

double TPagePrinter::GetPhysicalPageHeight() const {
    if (!HasPrinter()) return ToUnits(11, 297);
    try {
        return PixelsToUnits(false, printer_->PhysicalHeight());
    } catch (const EPrinter&) {
        return ToUnits(11, 297);
    }
}

// There is no printer check here; only an EPrinter from the device leads to the 0.25 inch or 6 mm
// fallback.
double TPagePrinter::GetGutterLeft() const {
    try {
        return PixelsToUnits(true, printer_->PhysicalOffsetX());
    } catch (const EPrinter&) {
        return ToUnits(0.25, 6);
    }
}

double TPagePrinter::GetGutterTop() const {
    try {
        return PixelsToUnits(false, printer_->PhysicalOffsetY());
    } catch (const EPrinter&) {
        return ToUnits(0.25, 6);
    }
}

// The offset is taken off twice, as the right gutter equals the left one. For example, 2550 pixels
// with a 75 pixel offset at 300 dpi gives 8.5 - 0.5 = 8 inches.
double TPagePrinter::GetAvailablePageWidth() const {
    if (!HasPrinter()) return ToUnits(8, 198);
    try {
        return PixelsToUnits(true, printer_->PhysicalWidth()) - 2 * PixelsToUnits(true, printer_->PhysicalOffsetX());
    } catch (const EPrinter&) {
        return ToUnits(8, 198);
    }
}

double TPagePrinter::GetAvailablePageHeight() const {
    if (!HasPrinter()) return ToUnits(10.5, 284);
    try {
        return PixelsToUnits(false, printer_->PhysicalHeight()) -
               2 * PixelsToUnits(false, printer_->PhysicalOffsetY());
    } catch (const EPrinter&) {
        return ToUnits(10.5, 284);
    }
}

// Text coordinates start at the gutter, so only the part of the margin beyond it counts. A 1 inch
// margin with a 0.25 inch gutter at 300 dpi gives 225 pixels.
int TPagePrinter::StartingLeft() const { return MeasureUnitsToPixelsH(MarginLeft - GetGutterLeft()); }
int TPagePrinter::StartingRight() const { return MeasureUnitsToPixelsH(MarginRight - GetGutterRight()); }
int TPagePrinter::StartingTop() const { return MeasureUnitsToPixelsV(MarginTop - GetGutterTop()); }
int TPagePrinter::StartingBottom() const { return MeasureUnitsToPixelsV(MarginBottom - GetGutterBottom()); }

// Computed in long long and clamped at 0. For example, 2400 - 225 - 225 = 1950 pixels.
int TPagePrinter::PixelPrintWidth() const {
    const long long w = static_cast<long long>(MeasureUnitsToPixelsH(GetAvailablePageWidth())) - StartingLeft() -
                        StartingRight();
    return w < 0 ? 0 : static_cast<int>(w);
}

int TPagePrinter::PixelPrintHeight() const {
    const long long h = static_cast<long long>(MeasureUnitsToPixelsV(GetAvailablePageHeight())) - StartingTop() -
                        StartingBottom();
    return h < 0 ? 0 : static_cast<int>(h);
}

// ---- margins and units ----------------------------------------------------

// Margins that meet leave no room for a line, and every line would start a
// page: the margin just set gives way until a line (or a pixel) fits.
void TPagePrinter::KeepRoomBetweenMargins(double& margin, bool vertical) {
    // Vertically, one full line plus a pixel must fit; horizontally, one pixel.
    const long long need = vertical ? lineHeight_ + 1 : 1;
    const double gutter = vertical ? GetGutterTop() : GetGutterLeft();
    // Each pass shrinks the margin by the pixel shortfall, plus attempt extra pixels to absorb
    // rounding, and never goes below the gutter. For example, with a line height of 50 and 40
    // pixels of room, need is 51, so the first pass takes off 11 pixels' worth.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const long long room =
            vertical ? static_cast<long long>(MeasureUnitsToPixelsV(GetAvailablePageHeight())) - StartingTop() - StartingBottom()
                     : static_cast<long long>(MeasureUnitsToPixelsH(GetAvailablePageWidth())) - StartingLeft() - StartingRight();
        if (room >= need || margin <= gutter) return;
        margin = std::max(gutter, margin - PixelsToUnits(!vertical, static_cast<int>(need - room) + attempt));
    }
}

void TPagePrinter::SetMargin(double& margin, double value, bool vertical, const char* message) {
    // This throws while printing, so a layout in progress keeps its margins.
    if (printing_) throw EPagePrinter(message);
    const double gutter = vertical ? GetGutterTop() : GetGutterLeft();
    const double paper = vertical ? GetPhysicalPageHeight() : GetPhysicalPageWidth();
    // The value is clamped between the gutter and the paper minus the gutter. On 11 inch paper
    // with a 0.25 inch gutter, 12 becomes 10.75.
    if (value < gutter)
        value = gutter;
    else if (value > paper - gutter)
        value = paper - gutter;
    margin = value;
    KeepRoomBetweenMargins(margin, vertical);
    Invalidate();
}

void TPagePrinter::SetMarginTop(double value) {
    SetMargin(MarginTop, value, true, "Unable to change top margin while printing");
}
void TPagePrinter::SetMarginBottom(double value) {
    SetMargin(MarginBottom, value, true, "Unable to change bottom margin while printing");
}
void TPagePrinter::SetMarginLeft(double value) {
    SetMargin(MarginLeft, value, false, "Unable to change left margin while printing");
}
void TPagePrinter::SetMarginRight(double value) {
    SetMargin(MarginRight, value, false, "Unable to change right margin while printing");
}

void TPagePrinter::SetMeasureUnit(TMeasureUnit unit) {
    if (unit == measureUnit_) return;
    measureUnit_ = unit;
    // During construction only the unit changes; the margins are not converted.
    if (constructing_) return;
    const double f = unit == muMillimeters ? 25.4 : 1 / 25.4;
    // All four first: the clamping of one looks at the others.
    const double top = MarginTop * f, bottom = MarginBottom * f, left = MarginLeft * f, right = MarginRight * f;
    MarginTop = top;
    MarginBottom = bottom;
    MarginLeft = left;
    MarginRight = right;
    // The setters then clamp each converted margin again in the new unit.
    SetMarginTop(top);
    SetMarginBottom(bottom);
    SetMarginLeft(left);
    SetMarginRight(right);
    DefaultColWidth *= f;
    RefreshProperties();
    const bool mm = unit == muMillimeters;
    if (friendlyFooter_.empty())
        footerFormat_ = ValidateFormatString(footerFormat_, TokenSeparator, DefaultColWidth, true, mm);
    if (friendlyHeader_.empty())
        headerFormat_ = ValidateFormatString(headerFormat_, TokenSeparator, DefaultColWidth, true, mm);
    tableFormat_ = ValidateFormatString(tableFormat_, TokenSeparator, DefaultColWidth, true, mm);
}

void TPagePrinter::RefreshProperties() {
    // Margin setters throw while printing, so the margins are only applied again outside a
    // document.
    if (!printing_) {
        SetMarginTop(MarginTop);
        SetMarginBottom(MarginBottom);
        SetMarginLeft(MarginLeft);
        SetMarginRight(MarginRight);
    }
    SetPixelsPerInch();
    SetLineSpacing(lineSpacing_);
    if (!friendlyHeader_.empty()) SetFriendlyHeader(friendlyHeader_);
    if (!friendlyFooter_.empty()) SetFriendlyFooter(friendlyFooter_);
}

// ---- fonts ------------------------------------------------------------------

void TPagePrinter::SetPixelsPerInch() { canvas_->Font.PixelsPerInch = LogPixels(false); }

void TPagePrinter::SetLineSpacing(TLineSpacing spacing) {
    lineSpacing_ = spacing;
    // The font height may be negative, hence abs. With h = 25: half spacing gives 12, single and a
    // half gives 37, double gives 50.
    const int h = std::abs(canvas_->Font.Height());
    switch (spacing) {
    case lsHalfSpace: lineHeight_ = h / 2; break;
    case lsSingleSpace: lineHeight_ = h; break;
    case lsSingleAndAHalf: lineHeight_ = h + h / 2; break;
    case lsDoubleSpace: lineHeight_ = 2 * h; break;
    }
}

void TPagePrinter::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
}

// Assigning the font can replace its PixelsPerInch, so the printer resolution is set again before
// the line height is taken from it.
void TPagePrinter::FontChanged() {
    canvas_->Font = font_;
    SetPixelsPerInch();
    SetLineSpacing(lineSpacing_);
    if (autoHeaderFont_) headerFont_ = font_;
    if (autoFooterFont_) footerFont_ = font_;
}

void TPagePrinter::SetAutoHeaderFont(bool on) {
    autoHeaderFont_ = on;
    // While loading, only the flag is stored; Loaded and later changes of the font apply it.
    if (on && !loading_) headerFont_ = font_;
}

void TPagePrinter::SetAutoFooterFont(bool on) {
    autoFooterFont_ = on;
    if (on && !loading_) footerFont_ = font_;
}

void TPagePrinter::SetOrientation(TPrinterOrientation orientation) {
    try {
        // Any std::exception from the device is ignored; the orientation is stored either way.
        printer_->SetOrientation(orientation);
    } catch (const std::exception&) {
    }
    orientation_ = orientation;
    UpdatePagePreviewSize();
    Invalidate();
}

WideString TPagePrinter::GetTitle() const {
    // The text "<Unknown>" is shown when there is no printer or the device refuses.
    if (!HasPrinter()) return u"<Unknown>";
    try {
        return printer_->Title();
    } catch (const EPrinter&) {
        return u"<Unknown>";
    }
}

void TPagePrinter::SetTitle(const WideString& title) {
    try {
        printer_->SetTitle(title);
    } catch (const EPrinter&) {
    }
}

// ---- pages --------------------------------------------------------------------

void TPagePrinter::ClosePage() {
    canvas_.reset();
    // Printed pages are owned by pages_, so only a scratch page is let go.
    if (isTempPage_) currentPage_.reset();
}

void TPagePrinter::NewScratchPage() {
    ClosePage();
    // The page covers the paper minus the right and bottom gutters, in printer pixels at the
    // device's own resolution.
    currentPage_ = std::make_shared<DisplayList>(MeasureUnitsToPixelsH(GetPhysicalPageWidth() - GetGutterRight()),
                                                 MeasureUnitsToPixelsV(GetPhysicalPageHeight() - GetGutterBottom()),
                                                 LogPixels(true), LogPixels(false));
    isTempPage_ = true;
    canvas_ = std::make_unique<TPageCanvas>(currentPage_, printer_->Metrics());
    // With a clear brush, text output does not fill behind itself.
    canvas_->Brush.Style = TBrushStyle::Clear;
    canvas_->Font = font_;
    SetPixelsPerInch();
}

void TPagePrinter::NewPrintPage() {
    NewScratchPage();
    // Flagged as kept before it is listed, so ClosePage will not discard it.
    isTempPage_ = false;
    pages_.Add(currentPage_);
}

void TPagePrinter::ResetPageList(bool withFirstPage) {
    ClosePage();
    pages_ = TPageList();
    pageNumber_ = 0;
    if (withFirstPage)
        NewPrintPage();
    else
        NewScratchPage();
}

void TPagePrinter::RequireNoPrintJob() const {
    if (printJob_) throw EPagePrinter("Unable to change the document while printing");
}

void TPagePrinter::BeginDoc() {
    RequireNoPrintJob();
    // This must run before printing_ is set, since the margin setters it calls throw while
    // printing.
    RefreshProperties();
    printing_ = true;
    inHeaderFooter_ = false;
    ResetPageList(true);
    SetPixelsPerInch();
    pageNumber_ = 1;
    DoNewPageProcessing();
}

void TPagePrinter::EndDoc() {
    RequireNoPrintJob();
    printing_ = false;
    ClosePage();
    // The finished pages remain in pages_; further measuring and drawing go to a new scratch page.
    NewScratchPage();
    SetPageNumber(1);
    UpdatePagePreviewSize();
    Invalidate();
}

int TPagePrinter::NewPage() {
    RequireNoPrintJob();
    NewPrintPage();
    ++pageNumber_;
    DoNewPageProcessing();
    // Returns the new page's 1-based number.
    return static_cast<int>(pageNumber_);
}

void TPagePrinter::DoNewPageProcessing() {
    CurrentX = Indent;
    CurrentY = 0;
    lineNumber_ = 0;
    // OnNewPage may move the cursor or change the line number. Those values are saved around the
    // header and footer, which move them too, and then restored.
    if (OnNewPage) OnNewPage(*this);
    const int x = CurrentX, y = CurrentY, line = lineNumber_;
    WriteHeaderAndFooter();
    CurrentX = x;
    CurrentY = y;
    lineNumber_ = line;
    // Only page 1 gets its first OnNewLine here; NewLine fires it itself after any break it
    // causes.
    if (pageNumber_ == 1) {
        if (OnNewLine) OnNewLine(*this);
        CurrentX = Indent;
    }
}

int TPagePrinter::NewLine() {
    CurrentX = 0;
    CurrentY += lineHeight_;
    // Header and footer output never breaks a page. For example, with a print height of 3000 and a
    // line height of 50, NewLine from 2900 reaches 2950, and 2950 + 50 >= 3000 starts a page.
    if (!inHeaderFooter_ && static_cast<long long>(CurrentY) + lineHeight_ >= PixelPrintHeight())
        NewPage();
    else
        ++lineNumber_;
    CurrentX = Indent;
    if (OnNewLine) OnNewLine(*this);
    // After a break this is the new page's line number, normally 0.
    return lineNumber_;
}

// ---- text -----------------------------------------------------------------------

void TPagePrinter::DirectWrite(WideStringView text, int width) {
    // Breaks the page if the current line would not fit, for example after CurrentY was set
    // directly.
    if (static_cast<long long>(CurrentY) + lineHeight_ >= PixelPrintHeight()) NewPage();
    canvas_->TextOut(StartingLeft() + CurrentX, StartingTop() + CurrentY, text, width);
    CurrentX += width;
}

void TPagePrinter::WideWrite(WideStringView input) {
    // Tabs are expanded to spaces at TabSize columns before anything is measured.
    const WideString text = input.find(u'\t') != WideStringView::npos ? ExpandTabsAsSpaces(input, TabSize)
                                                                       : WideString(input);
    const int w = WideTextWidth(text);
    const bool breaks = text.find_first_of(u"\r\n") != WideString::npos;
    // A single character, or text that fits and has no line breaks, is drawn as it is.
    if (text.size() <= 1 || (w <= PixelPrintWidth() - CurrentX && !breaks)) {
        DirectWrite(text, w);
        return;
    }
    // No room left on the line: never split against a width of nothing.
    if (PixelPrintWidth() - CurrentX <= 0) {
        // At the indent, a new line would give no more room, so the text is written past the edge
        // instead of recursing without end.
        if (CurrentX > Indent) {
            NewLine();
            WideWrite(text);
        } else {
            DirectWrite(text, w);
        }
        return;
    }
    if (WordWrap) {
        WideSplitLineAndPrint(text);
    } else {
        // Without word wrap, only the prefix that fits is drawn, and the rest of the text is
        // dropped.
        const WideString prefix =
            WideGetClippedLine(text, PixelPrintWidth() - CurrentX, [this](WideStringView s) { return WideTextWidth(s); });
        DirectWrite(prefix, WideTextWidth(prefix));
    }
}

void TPagePrinter::WideSplitLineAndPrint(WideString rest) {
    const WidthOf widthOf = [this](WideStringView s) { return WideTextWidth(s); };
    while (!rest.empty()) {
        const int width = PixelPrintWidth() - CurrentX;
        // When the line has no room left, the rest is written in one piece, so the loop cannot
        // spin on a zero width.
        if (width <= 0) {
            DirectWrite(rest, WideTextWidth(rest));
            return;
        }
        // Takes the piece that fits off the front of rest and leaves the remainder in rest.
        const WideString piece = WideSplitLine(rest, width, false, widthOf);
        // Leading spaces of the remainder are dropped, so wrapped lines do not start with blanks;
        // a remainder of only spaces empties rest.
        const std::size_t blanks = rest.find_first_not_of(u' ');
        rest.erase(0, blanks == WideString::npos ? rest.size() : blanks);
        WideWrite(piece);
        // A new line comes only between pieces, so the cursor ends after the last piece.
        if (!rest.empty()) NewLine();
    }
}

