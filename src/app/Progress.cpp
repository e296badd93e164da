#include "app/Progress.h"

#include "platform/ProgressSeam.h"

namespace {
int g_itemCount = 0;
}

void SetProgressCount(int count) { g_itemCount = count > 0 ? count : 1; }

int ProgressItemCount() { return g_itemCount; }

int ProgressPosition(int done, int pass, int passes) {
    if (g_itemCount <= 0) return -1;
    if (passes < 1) passes = 1;
    double pos = static_cast<double>(ProgressMaximum) / passes *
                 (static_cast<double>(done) / g_itemCount + pass - 1);
    return static_cast<int>(pos + 0.5);
}

void ShowProgress(int done, int pass, int passes) {
    ProgressSink* sink = CurrentProgressSink();
    if (!sink) return;
    int pos = ProgressPosition(done, pass, passes);
    if (pos >= 0) sink->SetPosition(pos);
    sink->ProcessEvents();
}

void ProgressSetCaption(const WideString& caption) {
    if (auto* s = CurrentProgressSink()) s->SetCaption(caption);
}
void ProgressShow() {
    if (auto* s = CurrentProgressSink()) s->Show();
}
void ProgressClose() {
    if (auto* s = CurrentProgressSink()) s->Close();
}
bool ProgressVisible() {
    auto* s = CurrentProgressSink();
    return s && s->IsVisible();
}
