#pragma once
// The seam between long operations and the one progress window: headless
// code moves the bar through this interface; the installed UI services
// (platform/UiServices.h) provide the window.

#include "platform/WideString.h"

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetCaption(const WideString& caption) = 0;
    virtual void Show() = 0;
    virtual void SetPosition(int position) = 0; // 0 ... ProgressMaximum
    virtual void ProcessEvents() = 0;
    virtual void Close() = 0;
    virtual bool IsVisible() const = 0;
};

// The window of the installed UI services (null: no window, every call does nothing).
ProgressSink* CurrentProgressSink();
