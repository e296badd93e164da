#include "app/Progress.h"

#include <chrono>

#include "platform/ProgressSeam.h"

namespace {
int g_itemCount = 0;

// Event-loop turns of long operations: a loop calls ShowProgress for every
// item, but the bar moves only when its position changes and pending events
// run at most every kEventInterval; the clock is read only when the bar moves
// or after kQuietCalls calls of an unmoving bar (slow items).
using Clock = std::chrono::steady_clock;
constexpr auto kEventInterval = std::chrono::milliseconds(50);
constexpr unsigned kQuietCalls = 64;
int g_shownPosition = -1;
unsigned g_quietCalls = 0;
Clock::time_point g_eventsAt{};

void ForgetShownPosition() {
    g_shownPosition = -1;
    g_quietCalls = 0;
}

bool ProgressEventsDue() {
    const Clock::time_point now = Clock::now();
    if (now - g_eventsAt < kEventInterval) return false;
    g_eventsAt = now;
    return true;
}
} // namespace

void SetProgressCount(int count) {
    g_itemCount = count > 0 ? count : 1;
    ForgetShownPosition();
}

int ProgressItemCount() { return g_itemCount; }

int ProgressPosition(int done, int pass, int passes) {
    if (g_itemCount <= 0) return -1;
    if (passes < 1) passes = 1;
    double pos = static_cast<double>(ProgressMaximum) / passes *
                 (static_cast<double>(done) / g_itemCount + pass - 1);
    return static_cast<int>(pos + 0.5);
}

void ProgressEvents() {
    ProgressSink* sink = CurrentProgressSink();
    if (sink && ProgressEventsDue()) sink->ProcessEvents();
}

void ShowProgress(int done, int pass, int passes) {
    ProgressSink* sink = CurrentProgressSink();
    if (!sink) return;
    const int pos = ProgressPosition(done, pass, passes);
    if (pos == g_shownPosition) {
        if (++g_quietCalls < kQuietCalls) return;
    } else {
        g_shownPosition = pos;
        if (pos >= 0) sink->SetPosition(pos);
    }
    g_quietCalls = 0;
    if (ProgressEventsDue()) sink->ProcessEvents();
}

void ProgressSetCaption(const WideString& caption) {
    if (auto* s = CurrentProgressSink()) s->SetCaption(caption);
}
void ProgressShow() {
    ForgetShownPosition(); // the window starts at 0 again
    if (auto* s = CurrentProgressSink()) s->Show();
}
void ProgressClose() {
    if (auto* s = CurrentProgressSink()) s->Close();
}
bool ProgressVisible() {
    auto* s = CurrentProgressSink();
    return s && s->IsVisible();
}
