/*
 * Holds the global printer as a pointer that, when null, falls back to one static device without
 * printers. SetPrinter and ScopedPrinter swap that pointer, and the fixed metrics measure text by
 * character height.
 */
#include "platform/Printer.h"

#include <algorithm>

namespace {

FixedPrinterDevice& NoPrinter() {
    static FixedPrinterDevice screen;
    return screen;
}

PrinterDevice* g_printer = nullptr;

} // namespace

PrinterDevice& Printer() { return g_printer ? *g_printer : NoPrinter(); }

void SetPrinter(PrinterDevice* printer) { g_printer = printer; }

int FixedAdvanceMetrics::Advance(const TFont& font) const {
    const int h = std::abs(font.Height());
    // A height of 16 with the default 1/2 gives 8 pixels per character; a zero denominator counts
    // as 1.
    return std::max(1, h * num_ / std::max(1, den_));
}

int FixedAdvanceMetrics::TextWidth(const TFont& font, WideStringView text) const {
    return static_cast<int>(text.size()) * Advance(font);
}

int FixedAdvanceMetrics::TextHeight(const TFont& font) const { return std::abs(font.Height()); }

int FixedPrinterDevice::Query(int value) const {
    if (refuseQueries) throw EPrinter("Printer selected is not valid");
    return value;
}

int FixedPrinterDevice::PhysicalWidth() const {
    // Landscape swaps the stored sides.
    return Query(orientation == poLandscape ? physicalHeight : physicalWidth);
}

int FixedPrinterDevice::PhysicalHeight() const {
    return Query(orientation == poLandscape ? physicalWidth : physicalHeight);
}

// Keeps the raw pointer, so restoring a null one brings back the fallback device.
ScopedPrinter::ScopedPrinter(PrinterDevice& printer) : previous_(g_printer) { g_printer = &printer; }

ScopedPrinter::~ScopedPrinter() { g_printer = previous_; }
