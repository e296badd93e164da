#pragma once
// The questions asked before the program writes a file the user named: the
// one overwrite question of every save, and the file a print to the PDF
// printer goes to. Both go through platform/UiServices.h.

#include <string>

#include "platform/WideString.h"

// True when path does not exist or the user answered Yes to "OverwriteFile"
// (No by default). shownPath is the name the question shows (path as UTF-8
// when empty).
bool MayOverwriteFile(const std::string& path, WideStringView shownPath = {});

// The save dialog of a print to the PDF printer, starting on proposed, until a
// new file or Yes to the overwrite question; ".pdf" is added to a name without
// extension. "" when the user cancelled.
std::string ChoosePdfPrintFile(const std::string& proposed);
