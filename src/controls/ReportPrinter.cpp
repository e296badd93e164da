#include "controls/ReportPrinter.h"

namespace {

ReportPrinterHost& Defaults() {
    static ReportPrinterHost defaults;
    return defaults;
}

ReportPrinterHost* installed = nullptr;

} // namespace

ReportPrinterHost& ReportPrinter() { return installed != nullptr ? *installed : Defaults(); }

ScopedReportPrinterHost::ScopedReportPrinterHost(ReportPrinterHost& host) : previous_(installed) { installed = &host; }

ScopedReportPrinterHost::~ScopedReportPrinterHost() { installed = previous_; }
