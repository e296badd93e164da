#include "mainwin/NavigatorSheetCalls.h"

NavigatorSheetCalls& SheetCalls() {
    static NavigatorSheetCalls calls;
    return calls;
}
