#include "mainwin/NavigatorSheetCalls.h"

namespace {
NavigatorSheetCalls gNone;
NavigatorSheetCalls* gCalls = &gNone;
} // namespace

NavigatorSheetCalls& SheetCalls() { return *gCalls; }

ScopedNavigatorSheetCalls::ScopedNavigatorSheetCalls(NavigatorSheetCalls& calls) : previous_(gCalls) { gCalls = &calls; }

ScopedNavigatorSheetCalls::~ScopedNavigatorSheetCalls() { gCalls = previous_; }
