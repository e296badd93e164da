#pragma once
// Where the list reports draw their page preview: the main window's print
// preview. The default has none (the reports then make no preview); the
// program's entry installs the main window's answer, tests and drivers their
// own page printer.

#include "platform/Seam.h"

class TPagePrinter;

class ReportPrinterHost {
public:
    virtual ~ReportPrinterHost() = default;
    // The page printer of the preview; null while there is none.
    virtual TPagePrinter* PagePrinter() { return nullptr; }
};

ReportPrinterHost& ReportPrinter();

using ScopedReportPrinterHost = Seam<ReportPrinterHost>::Scoped;

// A host that answers with one page printer, for drivers and tests.
class FixedReportPrinterHost : public ReportPrinterHost {
public:
    explicit FixedReportPrinterHost(TPagePrinter& printer) : printer_(printer) {}
    TPagePrinter* PagePrinter() override { return &printer_; }

private:
    TPagePrinter& printer_;
};
