/*
 * Returns the installed host, or a default that answers no printer.
 */
#include "controls/ReportPrinter.h"

namespace {

ReportPrinterHost gDefaults;

} // namespace

ReportPrinterHost& ReportPrinter() { return Seam<ReportPrinterHost>::Current(gDefaults); }
