#pragma once
// The global printer: the current entry of the printer list (the system's
// printers, then the PDF file printer), its device metrics, title,
// orientation and copies, and the document calls. The forms library installs
// the printer over Qt; until then, and in headless tests, a device without
// printers stands in whose metrics are those of a 96-dpi screen.
//
// Text is measured through TextMetrics at the resolution of the reference
// device; layout tests install a fixed-advance one.
//
// Metric queries may raise EPrinter (a refused query); callers fall back.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/DisplayList.h"
#include "platform/WideString.h"

// The class library's printer exception.
class EPrinter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width in device pixels of the text in the font (its pixel height is -font.Height()).
    virtual int TextWidth(const TFont& font, WideStringView text) const = 0;
    // Height of the text cell in device pixels.
    virtual int TextHeight(const TFont& font) const = 0;
};

enum TPrinterOrientation { poPortrait = 0, poLandscape = 1 };

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;

    // Number of entries in the printer list; 0 means no printer.
    virtual int PrinterCount() const = 0;

    // Device capabilities in pixels (LOGPIXELS, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y).
    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;
    virtual int PhysicalWidth() const = 0;
    virtual int PhysicalHeight() const = 0;
    virtual int PhysicalOffsetX() const = 0;
    virtual int PhysicalOffsetY() const = 0;

    virtual WideString Title() const = 0;
    virtual void SetTitle(const WideString& title) = 0;
    virtual TPrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(TPrinterOrientation orientation) = 0;
    virtual int Copies() const = 0;
    virtual void SetCopies(int copies) = 0;

    // The document: BeginDoc opens the first page, NewPage the next ones.
    virtual bool Printing() const = 0;
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    // Draws a page on the current printer page with its origin at the printable area's corner.
    virtual void DrawPage(const DisplayList& page) = 0;
    // Draws the operations ops (positions in page.Ops(), in drawing order) of
    // a page larger than the sheet, unscaled, with the page's origin at (x, y)
    // of the printable area, clipped to the printable area: one sheet of a poster.
    virtual void DrawPageAt(const DisplayList& page, int x, int y, std::span<const std::uint32_t> ops) = 0;

    virtual const TextMetrics& Metrics() const = 0;
};

// The global printer object. SetPrinter(nullptr) puts back the device without printers.
PrinterDevice& Printer();
void SetPrinter(PrinterDevice* printer);

// Fixed advance per character: advance pixels per pixel of character height
// (numerator / denominator), at least one pixel; cell height = character height.
class FixedAdvanceMetrics : public TextMetrics {
public:
    explicit FixedAdvanceMetrics(int numerator = 1, int denominator = 2) : num_(numerator), den_(denominator) {}
    int Advance(const TFont& font) const;
    int TextWidth(const TFont& font, WideStringView text) const override;
    int TextHeight(const TFont& font) const override;

private:
    int num_;
    int den_;
};

// A device whose metrics are fixed numbers and whose document calls are
// counted; with no printers it stands for the screen, which lists and charts
// are then measured on.
class FixedPrinterDevice : public PrinterDevice {
public:
    int printerCount = 0;
    int dpiX = 96, dpiY = 96;
    int physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;
    bool refuseQueries = false; // every metric query raises EPrinter
    WideString title;
    TPrinterOrientation orientation = poPortrait;
    int copies = 1;
    bool printing = false;
    FixedAdvanceMetrics metrics;

    int PrinterCount() const override { return printerCount; }
    int LogPixelsX() const override { return Query(dpiX); }
    int LogPixelsY() const override { return Query(dpiY); }
    int PhysicalWidth() const override;
    int PhysicalHeight() const override;
    int PhysicalOffsetX() const override { return Query(orientation == poLandscape ? offsetY : offsetX); }
    int PhysicalOffsetY() const override { return Query(orientation == poLandscape ? offsetX : offsetY); }
    WideString Title() const override { return title; }
    void SetTitle(const WideString& t) override { title = t; }
    TPrinterOrientation Orientation() const override { return orientation; }
    void SetOrientation(TPrinterOrientation o) override { orientation = o; }
    int Copies() const override { return copies; }
    void SetCopies(int c) override { copies = c; }
    bool Printing() const override { return printing; }
    void BeginDoc() override { printing = true; }
    void NewPage() override {}
    void EndDoc() override { printing = false; }
    void Abort() override { printing = false; }
    void DrawPage(const DisplayList&) override {}
    void DrawPageAt(const DisplayList&, int, int, std::span<const std::uint32_t>) override {}
    const TextMetrics& Metrics() const override { return metrics; }

protected:
    int Query(int value) const;
};

// Installs a printer for the scope and puts the previous one back.
class ScopedPrinter {
public:
    explicit ScopedPrinter(PrinterDevice& printer);
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

private:
    PrinterDevice* previous_;
};
