/*
 * Returns the installed sheet calls, or the shared default gNone.
 */
#include "mainwin/NavigatorSheetCalls.h"

namespace {
NavigatorSheetCalls gNone;
} // namespace

NavigatorSheetCalls& SheetCalls() { return Seam<NavigatorSheetCalls>::Current(gNone); }
