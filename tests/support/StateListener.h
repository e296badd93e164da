#pragma once
// Fails any test that leaves shared state behind: the family list, the current
// person, the hit list, the modified flag, the language texts or installed UI
// services.
// Tests clean up through the system's own operations (closing the family,
// ClearModified, loading the language) or hold a ScriptedUi for their run.

#include <gtest/gtest.h>

namespace kgtest {

// Registers the listener with the test program (once).
void InstallStateListener();

} // namespace kgtest
