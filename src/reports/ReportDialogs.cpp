/*
 * Keeps a default ReportDialogs and returns the one currently installed through the seam.
 */
#include "reports/ReportDialogs.h"

namespace {

ReportDialogs gDefaults;

} // namespace

ReportDialogs& ReportDialogsInUse() { return Seam<ReportDialogs>::Current(gDefaults); }
