#pragma once
// The values of the HTML options dialog and the style-sheet choice, headless:
// the form copies its widgets to and from HtmlOptionsState.

#include <string>
#include <vector>

#include "platform/WideString.h"

struct HtmlOptionsState {
    // Windows colour values: background, text, link, active link, visited link, mouse-over.
    int colors[6] = {0xFFFFFF, 0x000000, 0xEE0000, 0xEE0000, 0x8B1A55, 0x0000CC};
    bool pictures = true;   // HTMLPics
    bool privacy = true;    // HTMLDatenschutz
    int font = 0;           // HTMLFont 0-2; any other stored value reads 0
    static HtmlOptionsState FromSettings();
    // Into the settings globals, then SaveHtmlSettings; false when it could not be written.
    bool Apply() const;
};

// The samples' font for a font entry: "Times New Roman", "MS Sans Serif", "Courier New".
const char* HtmlSampleFont(int font);

// The style-sheet dialog's entries: "<" + noCssText + ">", then the style
// sheets of the target's folder (regular files, ".css" in any case, sorted).
std::vector<WideString> CssFileEntries(const std::string& targetPath, const WideString& noCssText);
// The file name of the chosen entry; empty for the first entry or none.
std::string CssFileOfEntry(const std::vector<WideString>& entries, int selected);
