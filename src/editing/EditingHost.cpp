#include "editing/EditingHost.h"

namespace {
EditingHost gIdleHost;
EditingHost* gHost = &gIdleHost;
} // namespace

EditingHost& Host() { return *gHost; }

void InstallEditingHost(EditingHost* host) { gHost = host ? host : &gIdleHost; }
