#pragma once
// The hourglass over the whole application, as the windowed UI services show
// it (everyone else calls SetWaitCursor of platform/UiServices.h). Calls nest:
// the cursor returns when every "busy" has been matched by a "not busy".

// True shows the hourglass, false takes one back (an unmatched false does
// nothing). Without a widget application nothing happens.
void SetApplicationWaitCursor(bool busy);
