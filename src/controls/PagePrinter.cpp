#include "controls/PagePrinter.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

WideString ToWide(const QString& s) { return s.toStdU16String(); }

WideString DecimalText(long long n) { return AsciiToWide(std::to_string(n)); }

} // namespace

std::shared_ptr<const DisplayList> TPageList::GetPage(std::size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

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

TPagePrinter::~TPagePrinter() { ClosePage(); }

void TPagePrinter::Loaded() {
    loading_ = false;
    RefreshProperties();
    ResetPageList(false);
    UpdatePagePreviewSize();
    Invalidate();
}

// ---- metrics ------------------------------------------------------------

bool TPagePrinter::HasPrinter() const { return printer_->PrinterCount() > 0; }

int TPagePrinter::LogPixels(bool horizontal, bool* refused) const {
    try {
        return horizontal ? printer_->LogPixelsX() : printer_->LogPixelsY();
    } catch (const EPrinter&) {
        if (refused) *refused = true;
        return 300;
    }
}

int TPagePrinter::UnitsToPixels(bool horizontal, double value) const {
    const double inches = measureUnit_ == muMillimeters ? value / 25.4 : value;
    return RoundHalfEven(inches * LogPixels(horizontal));
}

double TPagePrinter::PixelsToUnits(bool horizontal, int pixels) const {
    const double inches = static_cast<double>(pixels) / LogPixels(horizontal);
    return measureUnit_ == muMillimeters ? inches * 25.4 : inches;
}

int TPagePrinter::MeasureUnitsToPixelsH(double value) const { return UnitsToPixels(true, value); }
int TPagePrinter::MeasureUnitsToPixelsV(double value) const { return UnitsToPixels(false, value); }
double TPagePrinter::PixelsToMeasureUnitsH(int pixels) const { return PixelsToUnits(true, pixels); }
double TPagePrinter::PixelsToMeasureUnitsV(int pixels) const { return PixelsToUnits(false, pixels); }

double TPagePrinter::GetPhysicalPageWidth() const {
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

int TPagePrinter::StartingLeft() const { return MeasureUnitsToPixelsH(MarginLeft - GetGutterLeft()); }
int TPagePrinter::StartingRight() const { return MeasureUnitsToPixelsH(MarginRight - GetGutterRight()); }
int TPagePrinter::StartingTop() const { return MeasureUnitsToPixelsV(MarginTop - GetGutterTop()); }
int TPagePrinter::StartingBottom() const { return MeasureUnitsToPixelsV(MarginBottom - GetGutterBottom()); }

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
    const long long need = vertical ? lineHeight_ + 1 : 1;
    const double gutter = vertical ? GetGutterTop() : GetGutterLeft();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const long long room =
            vertical ? static_cast<long long>(MeasureUnitsToPixelsV(GetAvailablePageHeight())) - StartingTop() - StartingBottom()
                     : static_cast<long long>(MeasureUnitsToPixelsH(GetAvailablePageWidth())) - StartingLeft() - StartingRight();
        if (room >= need || margin <= gutter) return;
        margin = std::max(gutter, margin - PixelsToUnits(!vertical, static_cast<int>(need - room) + attempt));
    }
}

void TPagePrinter::SetMargin(double& margin, double value, bool vertical, bool /*low*/, const char* message) {
    if (printing_) throw EPagePrinter(message);
    const double gutter = vertical ? GetGutterTop() : GetGutterLeft();
    const double paper = vertical ? GetPhysicalPageHeight() : GetPhysicalPageWidth();
    if (value < gutter)
        value = gutter;
    else if (value > paper - gutter)
        value = paper - gutter;
    margin = value;
    KeepRoomBetweenMargins(margin, vertical);
    Invalidate();
}

void TPagePrinter::SetMarginTop(double value) {
    SetMargin(MarginTop, value, true, true, "Unable to change top margin while printing");
}
void TPagePrinter::SetMarginBottom(double value) {
    SetMargin(MarginBottom, value, true, false, "Unable to change bottom margin while printing");
}
void TPagePrinter::SetMarginLeft(double value) {
    SetMargin(MarginLeft, value, false, true, "Unable to change left margin while printing");
}
void TPagePrinter::SetMarginRight(double value) {
    SetMargin(MarginRight, value, false, false, "Unable to change right margin while printing");
}

void TPagePrinter::SetMeasureUnit(TMeasureUnit unit) {
    if (unit == measureUnit_) return;
    measureUnit_ = unit;
    if (constructing_) return;
    const double f = unit == muMillimeters ? 25.4 : 1 / 25.4;
    // All four first: the clamping of one looks at the others.
    const double top = MarginTop * f, bottom = MarginBottom * f, left = MarginLeft * f, right = MarginRight * f;
    MarginTop = top;
    MarginBottom = bottom;
    MarginLeft = left;
    MarginRight = right;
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

void TPagePrinter::FontChanged() {
    canvas_->Font = font_;
    SetPixelsPerInch();
    SetLineSpacing(lineSpacing_);
    if (autoHeaderFont_) headerFont_ = font_;
    if (autoFooterFont_) footerFont_ = font_;
}

void TPagePrinter::SetAutoHeaderFont(bool on) {
    autoHeaderFont_ = on;
    if (on && !loading_) headerFont_ = font_;
}

void TPagePrinter::SetAutoFooterFont(bool on) {
    autoFooterFont_ = on;
    if (on && !loading_) footerFont_ = font_;
}

void TPagePrinter::SetOrientation(TPrinterOrientation orientation) {
    try {
        printer_->SetOrientation(orientation);
    } catch (const std::exception&) {
    }
    orientation_ = orientation;
    UpdatePagePreviewSize();
    Invalidate();
}

WideString TPagePrinter::GetTitle() const {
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
    if (isTempPage_) currentPage_.reset();
}

void TPagePrinter::NewScratchPage() {
    ClosePage();
    currentPage_ = std::make_shared<DisplayList>(MeasureUnitsToPixelsH(GetPhysicalPageWidth() - GetGutterRight()),
                                                 MeasureUnitsToPixelsV(GetPhysicalPageHeight() - GetGutterBottom()),
                                                 LogPixels(true), LogPixels(false));
    isTempPage_ = true;
    canvas_ = std::make_unique<TPageCanvas>(currentPage_, printer_->Metrics());
    canvas_->Brush.Style = TBrushStyle::Clear;
    canvas_->Font = font_;
    SetPixelsPerInch();
}

void TPagePrinter::NewPrintPage() {
    NewScratchPage();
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
    return static_cast<int>(pageNumber_);
}

void TPagePrinter::DoNewPageProcessing() {
    CurrentX = Indent;
    CurrentY = 0;
    lineNumber_ = 0;
    if (OnNewPage) OnNewPage(*this);
    const int x = CurrentX, y = CurrentY, line = lineNumber_;
    WriteHeaderAndFooter();
    CurrentX = x;
    CurrentY = y;
    lineNumber_ = line;
    if (pageNumber_ == 1) {
        if (OnNewLine) OnNewLine(*this);
        CurrentX = Indent;
    }
}

int TPagePrinter::NewLine() {
    CurrentX = 0;
    CurrentY += lineHeight_;
    if (!inHeaderFooter_ && static_cast<long long>(CurrentY) + lineHeight_ >= PixelPrintHeight())
        NewPage();
    else
        ++lineNumber_;
    CurrentX = Indent;
    if (OnNewLine) OnNewLine(*this);
    return lineNumber_;
}

// ---- text -----------------------------------------------------------------------

void TPagePrinter::DirectWrite(WideStringView text, int width) {
    if (static_cast<long long>(CurrentY) + lineHeight_ >= PixelPrintHeight()) NewPage();
    canvas_->TextOut(StartingLeft() + CurrentX, StartingTop() + CurrentY, text, width);
    CurrentX += width;
}

void TPagePrinter::WideWrite(WideStringView input) {
    const WideString text = input.find(u'\t') != WideStringView::npos ? ExpandTabsAsSpaces(input, TabSize)
                                                                       : WideString(input);
    const int w = WideTextWidth(text);
    const bool breaks = text.find_first_of(u"\r\n") != WideString::npos;
    if (text.size() <= 1 || (w <= PixelPrintWidth() - CurrentX && !breaks)) {
        DirectWrite(text, w);
        return;
    }
    // No room left on the line: never split against a width of nothing.
    if (PixelPrintWidth() - CurrentX <= 0) {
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
        const WideString prefix =
            WideGetClippedLine(text, PixelPrintWidth() - CurrentX, [this](WideStringView s) { return WideTextWidth(s); });
        DirectWrite(prefix, WideTextWidth(prefix));
    }
}

void TPagePrinter::WideSplitLineAndPrint(WideString rest) {
    const WidthOf widthOf = [this](WideStringView s) { return WideTextWidth(s); };
    while (!rest.empty()) {
        const int width = PixelPrintWidth() - CurrentX;
        if (width <= 0) {
            DirectWrite(rest, WideTextWidth(rest));
            return;
        }
        const WideString piece = WideSplitLine(rest, width, false, widthOf);
        const std::size_t blanks = rest.find_first_not_of(u' ');
        rest.erase(0, blanks == WideString::npos ? rest.size() : blanks);
        WideWrite(piece);
        if (!rest.empty()) NewLine();
    }
}

// ---- headers, footers and formats --------------------------------------------

void TPagePrinter::SetHeaderFormat(std::string_view format) {
    headerFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}
void TPagePrinter::SetFooterFormat(std::string_view format) {
    footerFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}
void TPagePrinter::SetTableFormat(std::string_view format) {
    tableFormat_ = ValidateFormatString(format, TokenSeparator, DefaultColWidth, false, false);
}

void TPagePrinter::SetFriendlyHeader(const WideString& format) {
    friendlyHeader_ = format;
    if (!loading_) ExpandFriendlyFormat(format, true);
}

void TPagePrinter::SetFriendlyFooter(const WideString& format) {
    friendlyFooter_ = format;
    if (!loading_) ExpandFriendlyFormat(format, false);
}

FriendlyValues TPagePrinter::CurrentFriendlyValues() const {
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    const QTime now = QTime::currentTime();
    FriendlyValues v;
    v.longDate = ToWide(locale.toString(today, QLocale::LongFormat));
    v.shortDate = ToWide(locale.toString(today, QLocale::ShortFormat));
    v.longTime = ToWide(now.toString(QStringLiteral("HH:mm:ss")));
    v.shortTime = ToWide(locale.toString(now, QLocale::ShortFormat));
    v.fileName = Utf8ToWide(FileName);
    const std::size_t slash = FileName.find_last_of("/\\");
    v.fileNameOnly = Utf8ToWide(slash == std::string::npos ? FileName : FileName.substr(slash + 1));
    return v;
}

void TPagePrinter::ExpandFriendlyFormat(const WideString& format, bool isHeader) {
    const FriendlyExpansion e = ExpandFriendlyCodes(format, static_cast<char16_t>(TokenSeparator), CurrentFriendlyValues());
    const std::string columns = FriendlyColumnFormat(e.alignments, TokenSeparator, GetPrintableWidth());
    if (isHeader) {
        Header = e.text;
        SetHeaderFormat(columns);
    } else {
        SetFooter(e.text);
        SetFooterFormat(columns);
    }
}

WideString TPagePrinter::ExpandLogicalFields(WideStringView text) const {
    const FriendlyValues v = CurrentFriendlyValues();
    WideString s = ReplaceSubString(u"{$LINE}", DecimalText(lineNumber_), text);
    s = ReplaceSubString(u"{$PAGE}", DecimalText(pageNumber_), s);
    s = ReplaceSubString(u"{$DATE}", v.shortDate, s);
    s = ReplaceSubString(u"{$TIME}", v.longTime, s);
    return ReplaceSubString(u"{$TITLE}", GetTitle(), s);
}

void TPagePrinter::WriteTableLine(WideStringView cellText) {
    const std::vector<std::string> tokens = TokenizeString(tableFormat_, TokenSeparator);
    std::vector<WideString> cells = WideTokenizeString(cellText, static_cast<char16_t>(TokenSeparator));
    cells.resize(tokens.size());
    const WidthOf widthOf = [this](WideStringView s) { return WideTextWidth(s); };
    const int inset = (LogPixels(true) / 300) * 6;
    for (;;) {
        CurrentX = StartingLeft();
        bool more = false;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const FormatToken token = ParseFormatToken(tokens[i], DefaultColWidth);
            int w = MeasureUnitsToPixelsH(std::fabs(token.width));
            // A column without a width spans the printable width instead of one character.
            if (w <= 0) w = PixelPrintWidth();
            WideString& cell = cells[i];
            if (cell.find(u"{$") != WideString::npos) cell = ExpandLogicalFields(cell);
            WideString piece;
            if (WordWrap) {
                piece = WideSplitLine(cell, std::max(1, w), false, widthOf);
                more = more || !cell.empty();
            } else {
                piece = std::move(cell);
                cell.clear();
            }
            const int t = WideTextWidth(piece);
            int x = token.alignment == TColumnAlignment::Right    ? w - t
                    : token.alignment == TColumnAlignment::Centre ? (w - t) / 2
                                                                  : 0;
            if (t < w - inset) {
                if (token.alignment == TColumnAlignment::Right) x -= inset;
                if (token.alignment == TColumnAlignment::Left) x += inset;
            }
            canvas_->TextOut(CurrentX + x, StartingTop() + CurrentY, piece, t);
            CurrentX += w;
        }
        if (!more) break;
        NewLine();
    }
    if (!inHeaderFooter_) NewLine();
}

void TPagePrinter::WriteHeaderAndFooter() {
    const std::string savedTableFormat = tableFormat_;
    const TFont savedFont = font_;
    const bool savedAutoHeader = autoHeaderFont_, savedAutoFooter = autoFooterFont_;
    autoHeaderFont_ = autoFooterFont_ = false;
    inHeaderFooter_ = true;
    auto restore = [&] {
        inHeaderFooter_ = false;
        tableFormat_ = savedTableFormat;
        SetFont(savedFont);
        autoHeaderFont_ = savedAutoHeader;
        autoFooterFont_ = savedAutoFooter;
    };
    try {
        if (!Header.empty()) {
            SetFont(headerFont_);
            const long long n = std::count(Header.begin(), Header.end(), u'\n');
            const long long m = MeasureUnitsToPixelsV(MarginTop);
            long long y = (m - n * lineHeight_) / 2 - m;
            if (StartingTop() + y < 0) y = -StartingTop();
            CurrentY = static_cast<int>(y);
            tableFormat_ = headerFormat_;
            WriteTableLine(Header);
        }
        if (!footer_.empty()) {
            SetFont(footerFont_);
            const long long n = std::count(footer_.begin(), footer_.end(), u'\n');
            const long long b = MeasureUnitsToPixelsV(MarginBottom);
            long long y = PixelPrintHeight() + (b - n * lineHeight_) / 2;
            const long long available = MeasureUnitsToPixelsV(GetAvailablePageHeight());
            if (StartingTop() + y + lineHeight_ > available) y = available - StartingTop() - lineHeight_;
            CurrentY = static_cast<int>(y);
            tableFormat_ = footerFormat_;
            WriteTableLine(footer_);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- preview and zoom -------------------------------------------------------

void TPagePrinter::SetPageNumber(int page) {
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
    if (constructing_ || !HasPrinter()) return 1;
    bool refused = false;
    const int dpi = LogPixels(horizontal, &refused);
    if (refused) return 1;
    return static_cast<double>(dpi) / ScreenPixelsPerInch(horizontal);
}

int TPagePrinter::MeasureUnitsToScreenPixels(bool horizontal, double value) const {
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
        device = MeasureUnitsToScreenPixels(horizontal, horizontal ? ToUnits(8.5, 210) : ToUnits(11, 297));
    }
    return RoundHalfEven(device * zoomPercent_ / GetScaleFactor(horizontal) / 100);
}

int TPagePrinter::ZoomForWidth(int clientWidth, bool verticalBarVisible, int barExtent) const {
    const int w = clientWidth - (verticalBarVisible ? 0 : barExtent);
    const int paper = MeasureUnitsToPixelsH(GetPhysicalPageWidth());
    if (paper <= 0) return zoomPercent_;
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
    if (ph > 0 && clientHeight > 0 && pw / ph > static_cast<double>(clientWidth) / clientHeight)
        return ZoomForWidth(clientWidth, verticalBarVisible, barExtent);
    return ZoomForHeight(clientHeight, horizontalBarVisible, barExtent);
}

// ---- printing -----------------------------------------------------------------

void TPagePrinter::SetPrintFromPage(int page) {
    if (page == printFromPage_) return;
    printFromPage_ = std::max(0, page);
    if (printFromPage_ > printToPage_) printToPage_ = printFromPage_;
}

void TPagePrinter::SetPrintToPage(int page) {
    if (page == printToPage_) return;
    printToPage_ = std::max(0, page);
    if (printToPage_ < printFromPage_) printFromPage_ = printToPage_;
}

WideString TPagePrinter::ProgressPageLabel(int page, int fromPage, int toPage, int copies) {
    WideString label = u"Page " + DecimalText(page);
    if (fromPage == 1) {
        label += u" of " + DecimalText(toPage - fromPage + 1);
        if (copies > 1) label += u" x " + DecimalText(copies) + u" Copies";
    }
    return label;
}

void TPagePrinter::UpdateProgressDlg(const WideString& status, int page, int fromPage, int toPage) {
    if (ShowProgress && status != u"<FINISH>") {
        if (!progressShown_) {
            progress_ = PrintProgressState{};
            progress_.showCancel = ShowCancel;
            progressShown_ = true;
        }
        progress_.caption = GetTitle();
        progress_.status = status.empty() ? WideString(u"Sending Pages To Printer") : status;
        progress_.maximum = copies_ * (toPage - fromPage + 1);
        progress_.position = std::min(progress_.position + 1, progress_.maximum);
        progress_.pageLabel = ProgressPageLabel(page, fromPage, toPage, copies_);
        ShowPrintProgress(progress_);
    } else if (progressShown_) {
        progressShown_ = false;
        ClosePrintProgress();
    }
}

void TPagePrinter::PrintPage(const TPageList& pages, int page, bool last, int fromPage, int toPage) {
    if (ShowProgress && ShowCancel) ProcessPendingMessages();
    if (cancelled_) throw ECancelPrinting("Printing Cancelled");
    UpdateProgressDlg(ProgressMessage, page, fromPage, toPage);
    printer_->DrawPage(*pages.GetPage(static_cast<std::size_t>(page - 1)));
    if (!last) printer_->NewPage();
}

bool TPagePrinter::Print() {
    if (printJob_) throw EPagePrinter("Unable to change the document while printing");
    if (printing_) EndDoc();
    const int count = GetPageCount();
    if (count == 0) return true;
    const int from = printFromPage_ != 0 ? std::min(printFromPage_, count) : 1;
    const int to = printToPage_ != 0 ? std::min(printToPage_, count) : count;
    const int copies = copies_;

    // The job keeps its own pages: events run between pages, and a command
    // may discard the document meanwhile.
    const TPageList jobPages = pages_;
    PrinterDevice& printer = *printer_;
    const int savedCopies = printer.Copies();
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
