#pragma once
// The values of the HTML options dialog and the style-sheet choice, headless:
// the form copies its widgets to and from HTMLOptionenFormState.

#include <string>
#include <vector>

#include "platform/WideString.h"
#include "reports/HTMLOptionenFormState.h"

// The samples' font for a font entry: "Times New Roman", "MS Sans Serif", "Courier New".
const char* HtmlSampleFont(int font);

// The style-sheet dialog's entries: "<" + noCssText + ">", then the style
// sheets of the target's folder (regular files, ".css" in any case, sorted).
std::vector<WideString> CssFileEntries(const std::string& targetPath, const WideString& noCssText);
// The file name of the chosen entry; empty for the first entry or none.
std::string CssFileOfEntry(const std::vector<WideString>& entries, int selected);
