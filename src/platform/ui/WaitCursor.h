#pragma once
// The hourglass over the whole application. Calls nest: the cursor returns
// when every "busy" has been matched by a "not busy".

// True shows the hourglass, false takes one back (an unmatched false does
// nothing). Without a widget application nothing happens.
void SetWaitCursor(bool busy);

// The hourglass for the lifetime of the object.
class ScopedWaitCursor {
public:
    ScopedWaitCursor() { SetWaitCursor(true); }
    ~ScopedWaitCursor() { SetWaitCursor(false); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};
