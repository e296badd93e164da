#pragma once
// The calls every long operation makes on the progress window.

#include "platform/WideString.h"

inline constexpr int ProgressMaximum = 270;

// Number of items of the current pass (at least 1).
void SetProgressCount(int count);
// Moves the bar to done items of pass (1 ... passes) and lets pending events run.
void ShowProgress(int done, int pass, int passes);
// The bar position ShowProgress sets, or -1 before any SetProgressCount.
int ProgressPosition(int done, int pass, int passes);
int ProgressItemCount();

void ProgressSetCaption(const WideString& caption);
void ProgressShow();
void ProgressClose();
bool ProgressVisible();
