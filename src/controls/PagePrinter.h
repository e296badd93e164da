#pragma once
// The paginating printer. Callers write text line by line (or draw on the
// page canvas in printer pixels); it cuts the output into pages, each a
// display list recorded at the printer's resolution, draws a header and a
// footer on every page, keeps the zoom of the preview and sends a page range
// to the printer.
//
// This is the headless part: all layout runs against the printer device and
// its text metrics, so tests install fixed ones. The preview widget derives
// from it and supplies painting, the screen resolution and the progress dialog.
//
// Lengths (margins, column widths) are in MeasureUnit; positions are printer
// pixels. Body text lands at canvas (StartingLeft + CurrentX, StartingTop + CurrentY).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/PageFormats.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"

// Refused operations while printing, bad page numbers.
class EPagePrinter : public EPrinter {
public:
    using EPrinter::EPrinter;
};
// The user cancelled a print.
class ECancelPrinting : public EPagePrinter {
public:
    using EPagePrinter::EPagePrinter;
};

enum TMeasureUnit { muInches, muMillimeters };
enum TLineSpacing { lsHalfSpace, lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace };
enum TZoomLocation { zlTopLeft, zlTopCenter, zlCenter, zlDefault };

// The document's pages; shared, so a print job keeps the pages it sends alive.
class TPageList {
public:
    std::size_t Count() const { return pages_.size(); }
    // 0-based; null outside the list.
    std::shared_ptr<const DisplayList> GetPage(std::size_t index) const;
    void Add(std::shared_ptr<DisplayList> page) { pages_.push_back(std::move(page)); }

private:
    std::vector<std::shared_ptr<DisplayList>> pages_;
};

// What the print progress dialog shows.
struct PrintProgressState {
    WideString caption;
    WideString status;
    WideString pageLabel;
    int maximum = 0;
    int position = 0;
    bool showCancel = true;
};

class TPagePrinter {
public:
    // Takes the printer once (null: the global printer object).
    explicit TPagePrinter(PrinterDevice* printer = nullptr);
    virtual ~TPagePrinter();
    TPagePrinter(const TPagePrinter&) = delete;
    TPagePrinter& operator=(const TPagePrinter&) = delete;

    // Properties set between BeginLoading and Loaded are stored without side effects.
    void BeginLoading() { loading_ = true; }
    virtual void Loaded();

    // Metrics.
    double GetPhysicalPageWidth() const;
    double GetPhysicalPageHeight() const;
    double GetGutterLeft() const;
    double GetGutterTop() const;
    double GetGutterRight() const { return GetGutterLeft(); }
    double GetGutterBottom() const { return GetGutterTop(); }
    double GetAvailablePageWidth() const;
    double GetAvailablePageHeight() const;
    double GetPrintableWidth() const { return GetPhysicalPageWidth() - MarginLeft - MarginRight; }
    double GetPrintableHeight() const { return GetPhysicalPageHeight() - MarginTop - MarginBottom; }
    int StartingLeft() const;
    int StartingRight() const;
    int StartingTop() const;
    int StartingBottom() const;
    int PixelPrintWidth() const;
    int PixelPrintHeight() const;
    int MeasureUnitsToPixelsH(double value) const;
    int MeasureUnitsToPixelsV(double value) const;
    double PixelsToMeasureUnitsH(int pixels) const;
    double PixelsToMeasureUnitsV(int pixels) const;
    PrinterDevice& GetPrinterHandle() const { return *printer_; }

    // Document and text.
    void BeginDoc();
    void EndDoc();
    int NewPage();
    int NewLine();
    void WideWrite(WideStringView text);
    TPageCanvas& GetCanvas() { return *canvas_; }
    int GetPageNumber() const { return static_cast<int>(pageNumber_); }
    int GetPageCount() const { return static_cast<int>(pages_.Count()); }
    int GetLineNumber() const { return lineNumber_; }
    bool GetPrinting() const { return printing_; }
    int WideTextWidth(WideStringView text) const { return canvas_->TextWidth(text); }
    // Width and height of the text with the page canvas's font; zero for an empty text.
    TPoint WideTextExtent(WideStringView text) const {
        return text.empty() ? TPoint{} : TPoint{canvas_->TextWidth(text), canvas_->TextHeight()};
    }
    void WideTextOut(int x, int y, WideStringView text) { canvas_->TextOut(x, y, text); }

    // Margins in measure units, clamped to the gutters and the paper, and kept
    // at least a line high and a pixel wide between each other.
    double MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
    void SetMarginTop(double value);
    void SetMarginBottom(double value);
    void SetMarginLeft(double value);
    void SetMarginRight(double value);

    TMeasureUnit GetMeasureUnit() const { return measureUnit_; }
    void SetMeasureUnit(TMeasureUnit unit);
    TLineSpacing GetLineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(TLineSpacing spacing);
    int GetLineHeight() const { return lineHeight_; }

    int CurrentX = 0;
    int CurrentY = 0;
    int Indent = 0;
    void SetIndent(int indent) { Indent = indent; }
    unsigned TabSize = 8;
    bool WordWrap = true;

    const TFont& GetFont() const { return font_; }
    // A change of the font (style changes between writes too) recomputes the line height.
    void SetFont(const TFont& font);

    TPrinterOrientation GetOrientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation orientation);
    WideString GetTitle() const;
    void SetTitle(const WideString& title);

    std::function<void(TPagePrinter&)> OnNewPage;
    std::function<void(TPagePrinter&)> OnNewLine;

    // Headers, footers and column formats.
    WideString Header;
    const WideString& GetFooter() const { return footer_; }
    void SetFooter(const WideString& text) { footer_ = text; }
    const std::string& GetHeaderFormat() const { return headerFormat_; }
    const std::string& GetFooterFormat() const { return footerFormat_; }
    const std::string& GetTableFormat() const { return tableFormat_; }
    void SetHeaderFormat(std::string_view format);
    void SetFooterFormat(std::string_view format);
    void SetTableFormat(std::string_view format);
    const WideString& GetFriendlyHeader() const { return friendlyHeader_; }
    const WideString& GetFriendlyFooter() const { return friendlyFooter_; }
    void SetFriendlyHeader(const WideString& format);
    void SetFriendlyFooter(const WideString& format);
    TFont& GetHeaderFont() { return headerFont_; }
    TFont& GetFooterFont() { return footerFont_; }
    void SetHeaderFont(const TFont& font) { headerFont_ = font; }
    void SetFooterFont(const TFont& font) { footerFont_ = font; }
    bool GetAutoHeaderFont() const { return autoHeaderFont_; }
    bool GetAutoFooterFont() const { return autoFooterFont_; }
    void SetAutoHeaderFont(bool on);
    void SetAutoFooterFont(bool on);
    char TokenSeparator = '|';
    double DefaultColWidth = 0;
    std::string FileName;
    WideString ExpandLogicalFields(WideStringView text) const;
    void ExpandFriendlyFormat(const WideString& format, bool isHeader);
    // Draws one row of cells with TableFormat.
    void WriteTableLine(WideStringView cells);

    // Preview and zoom.
    void SetPageNumber(int page);
    std::shared_ptr<const DisplayList> GetPages(int page) const; // 1-based; null outside
    int GetZoomPercent() const { return zoomPercent_; }
    void SetZoomPercent(int percent);
    TZoomLocation ZoomLocation = zlTopLeft;
    bool GetGradientBackground() const { return gradientBackground_; }
    void SetGradientBackground(bool on);
    TColor GetShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor color);
    int GetShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(int offset);
    bool GetShowMargins() const { return showMargins_; }
    void SetShowMargins(bool on);
    double GetScaleFactor(bool horizontal) const;
    int MeasureUnitsToScreenPixels(bool horizontal, double value) const;
    int ScaleValue(bool horizontal, double value) const;
    int GetPreviewPagePixels(bool horizontal) const;
    // The zoom that fits the paper into a client of that size (the scroll bar's
    // extent is taken off when the bar is not showing at present).
    int ZoomForWidth(int clientWidth, bool verticalBarVisible, int barExtent) const;
    int ZoomForHeight(int clientHeight, bool horizontalBarVisible, int barExtent) const;
    int ZoomForFit(int clientWidth, int clientHeight, bool verticalBarVisible, bool horizontalBarVisible,
                   int barExtent) const;

    // Printing.
    int GetCopies() const { return copies_; }
    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    bool Collate = true;
    int GetPrintFromPage() const { return printFromPage_; }
    int GetPrintToPage() const { return printToPage_; }
    void SetPrintFromPage(int page);
    void SetPrintToPage(int page);
    bool ShowProgress = true;
    bool ShowCancel = true;
    bool AbortOnCancel = false;
    WideString ProgressMessage;
    // True when printed (or nothing to print), false when cancelled.
    bool Print();
    // The Cancel button's handler.
    void OnCancelPrinting() { cancelled_ = true; }
    bool IsPrintJobRunning() const { return printJob_; }
    static WideString ProgressPageLabel(int page, int fromPage, int toPage, int copies);

protected:
    // Hooks of the preview widget; headless they do nothing.
    virtual void Invalidate() {}
    virtual void UpdatePagePreviewSize() {}
    virtual int ScreenPixelsPerInch(bool /*horizontal*/) const { return 96; }
    virtual void ProcessPendingMessages() {}
    virtual void ShowPrintProgress(const PrintProgressState& /*state*/) {}
    virtual void ClosePrintProgress() {}
    void UpdateProgressDlg(const WideString& status, int page, int fromPage, int toPage);
    bool Constructing() const { return constructing_; }
    bool Loading() const { return loading_; }

private:
    int LogPixels(bool horizontal, bool* refused = nullptr) const;
    double ToUnits(double inches, double millimetres) const { return measureUnit_ == muInches ? inches : millimetres; }
    double PixelsToUnits(bool horizontal, int pixels) const;
    int UnitsToPixels(bool horizontal, double value) const;
    bool HasPrinter() const;
    void KeepRoomBetweenMargins(double& margin, bool vertical);
    void SetMargin(double& margin, double value, bool vertical, const char* message);
    void RefreshProperties();
    void SetPixelsPerInch();
    void FontChanged();
    void ClosePage();
    void NewScratchPage();
    void NewPrintPage();
    void ResetPageList(bool withFirstPage);
    void DoNewPageProcessing();
    void WriteHeaderAndFooter();
    void DirectWrite(WideStringView text, int width);
    void WideSplitLineAndPrint(WideString text);
    void PrintPage(const TPageList& pages, int page, bool last, int fromPage, int toPage);
    void RequireNoPrintJob() const;
    FriendlyValues CurrentFriendlyValues() const;

    PrinterDevice* printer_;
    bool constructing_ = true;
    bool loading_ = false;
    TMeasureUnit measureUnit_ = muInches;
    TLineSpacing lineSpacing_ = lsSingleSpace;
    int lineHeight_ = 0;
    int lineNumber_ = 0;
    unsigned pageNumber_ = 0;
    bool printing_ = false;
    bool inHeaderFooter_ = false;
    bool cancelled_ = false;
    bool printJob_ = false;
    TFont font_;
    TFont headerFont_;
    TFont footerFont_;
    bool autoHeaderFont_ = true;
    bool autoFooterFont_ = true;
    TPrinterOrientation orientation_ = poPortrait;
    WideString footer_;
    std::string headerFormat_, footerFormat_, tableFormat_;
    WideString friendlyHeader_, friendlyFooter_;
    TPageList pages_;
    std::shared_ptr<DisplayList> currentPage_;
    bool isTempPage_ = false;
    std::unique_ptr<TPageCanvas> canvas_;
    int zoomPercent_ = 25;
    bool gradientBackground_ = true;
    TColor shadowColor_ = 0xA0A0A0;
    int shadowOffset_ = 5;
    bool showMargins_ = true;
    int copies_ = 1;
    int printFromPage_ = 0;
    int printToPage_ = 0;
    bool progressShown_ = false;
    PrintProgressState progress_;
};
