#include "files/FileGlobals.h"

#include <utility>

#include "platform/ProgressSeam.h"

std::string CurrentFamilyFileName;
std::string OriginatorText;

namespace {
std::function<void(bool)>& WaitCursorHook() {
    static std::function<void(bool)> hook;
    return hook;
}
MainProgressBarHooks& BarHooks() {
    static MainProgressBarHooks hooks;
    return hooks;
}
} // namespace

void SetFileWaitCursorHook(std::function<void(bool busy)> hook) { WaitCursorHook() = std::move(hook); }

void ShowFileWaitCursor(bool busy) {
    if (WaitCursorHook()) WaitCursorHook()(busy);
}

void SetMainProgressBarHooks(MainProgressBarHooks hooks) { BarHooks() = std::move(hooks); }

void MainProgressBarSetMaximum(int maximum) {
    if (BarHooks().setMaximum) BarHooks().setMaximum(maximum);
}
void MainProgressBarSetPosition(int position) {
    if (BarHooks().setPosition) BarHooks().setPosition(position);
}
void MainProgressBarSetVisible(bool visible) {
    if (BarHooks().setVisible) BarHooks().setVisible(visible);
}

void ProcessPendingFileEvents() {
    if (ProgressSink* sink = CurrentProgressSink()) sink->ProcessEvents();
}
