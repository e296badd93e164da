/*
 * Returns the installed list command host, or else a default whose dialogs answer "cancelled".
 */
#include "reports/ListCommandHost.h"

namespace {

ListCommandHost gNoListHost;

} // namespace

ListCommandHost& ListHost() { return Seam<ListCommandHost>::Current(gNoListHost); }
