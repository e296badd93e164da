/*
 * Moves the HTML options dialog's values between the settings globals and HTMLOptionenFormState,
 * names the sample font, and builds the style-sheet choices. FromSettings and Apply each copy the
 * six colours and the picture, privacy and font values, one in each direction, and Apply then
 * saves them. CssFileEntries builds the list whose index CssFileOfEntry turns back into a file
 * name, so both calls must see the same vector.
 */
#include "reports/HtmlOptions.h"

#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/PathParts.h"

HTMLOptionenFormState HTMLOptionenFormState::FromSettings() {
    HTMLOptionenFormState state;
    const int colors[6] = {HTMLColor, HTMLColor1, HTMLColor2, HTMLColor3, HTMLColor4, HTMLColor5};
    for (int i = 0; i < 6; ++i) state.colors[i] = colors[i];
    state.pictures = HTMLPics != 0;
    state.privacy = HTMLDatenschutz != 0;
    // A stored font outside 0-2, for example 5, reads as 0.
    state.font = HTMLFont >= 0 && HTMLFont <= 2 ? HTMLFont : 0;
    return state;
}

bool HTMLOptionenFormState::Apply() const {
    HTMLPics = pictures ? 1 : 0;
    HTMLDatenschutz = privacy ? 1 : 0;
    HTMLFont = font;
    int* targets[6] = {&HTMLColor, &HTMLColor1, &HTMLColor2, &HTMLColor3, &HTMLColor4, &HTMLColor5};
    for (int i = 0; i < 6; ++i) *targets[i] = colors[i];
    return SaveHtmlSettings();
}

const char* HtmlSampleFont(int font) {
    static const char* const names[3] = {"Times New Roman", "MS Sans Serif", "Courier New"};
    // This is the same clamp as FromSettings: font 7 gives "Times New Roman".
    return names[font >= 0 && font <= 2 ? font : 0];
}

std::vector<WideString> CssFileEntries(const std::string& targetPath, const WideString& noCssText) {
    std::vector<WideString> entries{u"<" + noCssText + u">"};
    // Chosen, not assigned over: GCC 12 warns falsely (-Wrestrict) of "." assigned to the folder.
    const std::string targetFolder = FolderPart(targetPath);
    // When the target is a bare file name, its folder part is empty and the search runs in the
    // current folder.
    for (const std::string& name : ListMatchingFiles(targetFolder.empty() ? std::string(".") : targetFolder, "*.css", true)) entries.push_back(Utf8ToWide(name));
    return entries;
}

std::string CssFileOfEntry(const std::vector<WideString>& entries, int selected) {
    // Index 0 is the "<...>" no-style-sheet entry and -1 means nothing is chosen; both give an
    // empty name.
    if (selected <= 0 || static_cast<std::size_t>(selected) >= entries.size()) return {};
    return WideToUtf8(entries[static_cast<std::size_t>(selected)]);
}
