#include "reports/ReportDialogs.h"

namespace {

ReportDialogs& Defaults() {
    static ReportDialogs defaults;
    return defaults;
}

ReportDialogs* installed = nullptr;

} // namespace

ReportDialogs& ReportDialogsInUse() { return installed != nullptr ? *installed : Defaults(); }

ScopedReportDialogs::ScopedReportDialogs(ReportDialogs& dialogs) : previous_(installed) { installed = &dialogs; }

ScopedReportDialogs::~ScopedReportDialogs() { installed = previous_; }
