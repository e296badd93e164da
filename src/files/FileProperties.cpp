/*
 * Fills the file properties dialog's state from process-wide family globals (originator text,
 * start-person mode and person, date separator and short date format, current file name and
 * creator) and writes the edited state back to them. Call LoadFileProperties first, then
 * ChooseDateFormat any number of times, then ApplyFileProperties. The loaded copies kept in the
 * state are what Apply compares against to decide whether to raise the modified flag. DateExample
 * is the only step before Apply that touches the date globals, and it puts them back before
 * returning.
 */
#include "files/FileProperties.h"

#include <algorithm>

#include "app/Language.h"
#include "files/FamilyFile.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/PathParts.h"

namespace {

// The separators always offered; LoadFileProperties appends the current one when it is none of
// these.
constexpr char kSeparators[] = {'.', '/', '-'};

// Order index to format, e.g. order 2 with '-' gives "yyyy-MM-dd"; any index outside 1..3 falls to
// day first.
std::string FormatOfOrder(int order, char sep) {
    const std::string s(1, sep);
    switch (order) {
    case 1: return "MM" + s + "dd" + s + "yyyy";
    case 2: return "yyyy" + s + "MM" + s + "dd";
    case 3: return "yyyy" + s + "dd" + s + "MM";
    default: return "dd" + s + "MM" + s + "yyyy";
    }
}

// Inverse of FormatOfOrder, judged only by the first and last letter: "yyyy/dd/MM" gives 3, while
// an empty or unmatched format gives 0.
int OrderOfFormat(const std::string& format) {
    const char first = format.empty() ? '\0' : format.front();
    const char last = format.empty() ? '\0' : format.back();
    if (first == 'd' && last == 'y') return 0;
    if (first == 'M' && last == 'y') return 1;
    if (first == 'y' && last == 'd') return 2;
    if (first == 'y' && last == 'M') return 3;
    return 0;
}

// With no current file, only the bracketed placeholder name is set; type, folder and size stay
// empty.
void LoadFileFacts(FileProperties& p) {
    const std::string& path = CurrentFamilyFileName;
    if (path.empty()) {
        p.fileName = u"[" + GetLangText("NewFamily") + u"]";
        return;
    }
    const std::string ext = FileExtension(path);
    p.fileName = DecodeStoredText(FileNamePart(path));
    p.fileDir = DecodeStoredText(FolderPart(path));
    if (ext == ".ahn") p.fileType = GetLangText("AhnFile");
    else if (ext == ".bak") p.fileType = GetLangText("BackupFile");
    else if (ext == ".ged") p.fileType = GetLangText("GedcomFile");
    else p.fileType = DecodeStoredText(ext) + GetLangText("XFile");
    // A negative size leaves fileSize empty; the size also picks the count-dependent text key.
    const std::int64_t size = FileSizeOf(path);
    if (size >= 0) p.fileSize = FormatLangTextS(LangCountKey("XBytes", size), Utf8ToWide(std::to_string(size)));
}

} // namespace

// Swaps in the given separator and format, because LocaleDateToText reads the globals, then
// restores the old values.
WideString DateExample(char separator, const std::string& shortFormat) {
    const char oldSeparator = DateSeparator;
    const std::string oldFormat = ShortDateFormat;
    DateSeparator = separator;
    ShortDateFormat = shortFormat;
    const CalendarDate today = Today();
    const std::string text = LocaleDateToText(today.year, today.month, today.day);
    DateSeparator = oldSeparator;
    ShortDateFormat = oldFormat;
    return Utf8ToWide(text);
}

void LoadFileProperties(FileProperties& p, std::string_view importSourceProgram) {
    // Resets the whole state, so nothing from an earlier dialog survives.
    p = FileProperties();
    // The originator's first line is the name, the rest the address; the loaded copies let Apply
    // see edits.
    p.name = GetTextLineW(OriginatorText.c_str(), 1);
    p.address = TextAfterFirstLineW(OriginatorText.c_str());
    p.loadedName = p.name;
    p.loadedAddress = p.address;

    // Starts at "no change", so Apply leaves the mode alone unless another item is picked.
    p.startPersonItem = StartPersonNoChange;
    // Mode shown from 1, e.g. mode 2 gives "[3]" followed by the start person's name.
    p.naviMode = u"[" + Utf8ToWide(std::to_string(StartPersonMode + 1)) + u"]";
    if (StartPersonMode == 2 && StartPerson) p.naviMode += u" - " + FormatSurnameFirstW(StartPerson.get());

    p.loadedSeparator = p.pendingSeparator = DateSeparator;
    p.loadedFormat = p.pendingFormat = ShortDateFormat;
    p.example = DateExample(p.pendingSeparator, p.pendingFormat);
    p.separators.assign(std::begin(kSeparators), std::end(kSeparators));
    // E.g. a current separator ',' becomes a fourth entry, so separatorIndex is 3.
    auto it = std::find(p.separators.begin(), p.separators.end(), DateSeparator);
    if (it == p.separators.end()) it = p.separators.insert(p.separators.end(), DateSeparator);
    p.separatorIndex = static_cast<int>(it - p.separators.begin());
    p.formatIndex = OrderOfFormat(ShortDateFormat);

    LoadFileFacts(p);
    // The creator named in the family file wins; the import header's sender is used only when that
    // text is empty.
    p.creatingProgram = !CreatingProgramText.empty() ? DecodeStoredText(CreatingProgramText)
                                                     : DecodeStoredText(importSourceProgram);
}

void ChooseDateFormat(FileProperties& p, int separatorIndex, int formatIndex) {
    // An index outside the list keeps the previous separator, but the format is still rebuilt with
    // it.
    if (separatorIndex >= 0 && static_cast<std::size_t>(separatorIndex) < p.separators.size()) {
        p.separatorIndex = separatorIndex;
        p.pendingSeparator = p.separators[static_cast<std::size_t>(separatorIndex)];
    }
    // E.g. formatIndex 7 becomes 3, and -1 becomes 0.
    p.formatIndex = std::clamp(formatIndex, 0, 3);
    p.pendingFormat = FormatOfOrder(p.formatIndex, p.pendingSeparator);
    p.example = DateExample(p.pendingSeparator, p.pendingFormat);
}

void ApplyFileProperties(const FileProperties& p) {
    // An empty name leaves the address alone; both empty store empty text.
    WideString text = p.name.empty() ? p.address : p.name + u"\n" + p.address;
    OriginatorText = WideToStored(text);
    if (p.name != p.loadedName || p.address != p.loadedAddress) SetModified(true);

    // Item 3 or any out-of-range value leaves the mode and the start person untouched.
    if (p.startPersonItem >= 0 && p.startPersonItem < StartPersonNoChange) {
        if (p.startPersonItem != StartPersonMode) SetModified(true);
        StartPersonMode = p.startPersonItem;
        // Mode 2 takes the person current at Apply time as the start person.
        if (p.startPersonItem == 2) {
            if (StartPerson.get() != CurrentPerson.get()) SetModified(true);
            StartPerson = CurrentPerson.get();
        }
    }

    // The family's date format changes only now, and only now marks it changed.
    if (p.pendingSeparator != p.loadedSeparator || p.pendingFormat != p.loadedFormat) SetModified(true);
    // Written even when unchanged, which then stores the same values.
    DateSeparator = p.pendingSeparator;
    ShortDateFormat = p.pendingFormat;
}
