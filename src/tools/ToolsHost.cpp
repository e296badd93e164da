/*
 * Holds the idle host that ToolsHostInUse returns when none is installed.
 */
#include "tools/ToolsHost.h"

namespace {
ToolsHost gIdleToolsHost;
} // namespace

ToolsHost& ToolsHostInUse() { return Seam<ToolsHost>::Current(gIdleToolsHost); }
