#pragma once
// The calls every long operation makes on the progress window.

#include "platform/WideString.h"

inline constexpr int ProgressMaximum = 270;

// Number of items of the current pass (at least 1).
void SetProgressCount(int count);
// Moves the bar to done items of pass (1 ... passes) when that changes its
// position, and lets pending events run when the last turn of the event loop
// is 50 ms or more ago: a loop calls it for every item.
void ShowProgress(int done, int pass, int passes);
// Lets pending events run when the last turn is 50 ms or more ago (loops
// without a bar position of their own).
void ProgressEvents();
// The bar position ShowProgress sets, or -1 before any SetProgressCount.
int ProgressPosition(int done, int pass, int passes);
int ProgressItemCount();

void ProgressSetCaption(const WideString& caption);
void ProgressShow();
void ProgressClose();
bool ProgressVisible();
