#pragma once
// Progress window doubles: one that records what it was asked, one that
// ignores everything. A test hands either to ScriptedUi's progress.

#include <vector>

#include "platform/ProgressSeam.h"
#include "platform/WideString.h"

namespace kgtest {

// Behaves as the window does (shown until closed) and keeps every call.
class ProgressRecorder : public ProgressSink {
public:
    void SetCaption(const WideString& text) override {
        caption = text;
        captions.push_back(text);
    }
    void Show() override {
        visible = true;
        ++shows;
    }
    void SetPosition(int position) override { positions.push_back(position); }
    void ProcessEvents() override { ++events; }
    void Close() override { visible = false; }
    bool IsVisible() const override { return visible; }

    // The last position set, -1 before the first.
    int LastPosition() const { return positions.empty() ? -1 : positions.back(); }

    WideString caption;
    std::vector<WideString> captions;
    std::vector<int> positions;
    bool visible = false;
    int shows = 0;
    int events = 0;
};

// A window that never shows.
class NullProgress : public ProgressSink {
public:
    void SetCaption(const WideString&) override {}
    void Show() override {}
    void SetPosition(int) override {}
    void ProcessEvents() override {}
    void Close() override {}
    bool IsVisible() const override { return false; }
};

} // namespace kgtest
