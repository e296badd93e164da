#include "editing/EditingHost.h"

namespace {
EditingHost gIdleHost;
EditingHost* gHost = &gIdleHost;
} // namespace

EditingHost& Host() { return *gHost; }

ScopedEditingHost::ScopedEditingHost(EditingHost& host) : previous_(gHost) { gHost = &host; }

ScopedEditingHost::~ScopedEditingHost() { gHost = previous_; }
