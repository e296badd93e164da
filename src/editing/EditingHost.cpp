/*
 * Host() returns the installed EditingHost, or a static host whose calls do nothing.
 */
#include "editing/EditingHost.h"

namespace {
EditingHost gIdleHost;
} // namespace

EditingHost& Host() { return Seam<EditingHost>::Current(gIdleHost); }
