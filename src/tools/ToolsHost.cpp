#include "tools/ToolsHost.h"

namespace {
ToolsHost g_defaultHost;
ToolsHost* g_host = &g_defaultHost;
} // namespace

ToolsHost& ToolsHostInUse() { return *g_host; }

ScopedToolsHost::ScopedToolsHost(ToolsHost& host) : previous_(g_host) { g_host = &host; }

ScopedToolsHost::~ScopedToolsHost() { g_host = previous_; }
