#pragma once
// Arithmetic of window placement and picture fitting, apart from any window.

#include <string>

#include "platform/RectFit.h"

// Left (or top) edge for a window of the given size: centred over the main
// window once it has finished its first show (mainReady), kept inside the work
// area; centred on the work area before that.
int CenteredCoordinate(bool mainReady, int mainStart, int mainExtent, int workStart, int workExtent, int size);

// Null for an empty text and for "0"; otherwise the text's characters, valid while text lives.
const char* CStrOrNull(const std::string& text);
