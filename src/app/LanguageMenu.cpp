#include "app/LanguageMenu.h"

#include <charconv>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "platform/IniFiles32.h"
#include "platform/TextUtils.h"
#include "platform/Folders.h"
#include "platform/Locale.h"

std::vector<std::string> LangMenuNames;
std::vector<std::string> LangMenuIDs;
std::string LangCode = "en";
std::string ApplicationHelpFile = DefaultHelpFileName;

namespace {

struct LangIdCode {
    int id;
    const char* code;
    const char* help;
};

// Languages with a code (used by the poster guide's page names) and a help page of their own.
constexpr LangIdCode LangTable[] = {
    {1031, "de", "help/kinsgrove_de.htm"}, {1033, "en", nullptr},
    {1034, "es", "help/kinsgrove_es.htm"}, {1036, "fr", "help/kinsgrove_fr.htm"},
    {1043, "nl", "help/kinsgrove_nl.htm"}, {1045, "pl", "help/kinsgrove_pl.htm"},
    {1046, "pt", "help/kinsgrove_pt.htm"},
};

bool SameTextNoCase(std::string_view a, std::string_view b) {
    return WideLower(Utf8ToWide(a)) == WideLower(Utf8ToWide(b));
}

// The first entry of ids (the language files' "LangID" texts) that is the
// language id; -1 when there is none.
int EntryOfLangID(const std::vector<std::string>& ids, int id) {
    const std::string text = std::to_string(id);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == text) return int(i);
    return -1;
}

} // namespace

StartLanguage StartLanguageFor(int userLangID, const std::string& userLanguageName) {
    std::vector<std::string> files;
    ListFiles(files, JoinPath(ProgramFolder(), "*.lng"));
    std::vector<std::string> names, ids;
    for (const std::string& fileName : files) {
        names.push_back(FileNameWithoutExt(fileName));
        ids.push_back(TIniFile32(JoinPath(ProgramFolder(), fileName)).ReadString("General", "LangID", ""));
    }
    // As the menu picks (PlanLanguageMenu), but for a file named after the
    // language (as the settings name it) before English.
    int pick = EntryOfLangID(ids, userLangID);
    for (std::size_t i = 0; i < names.size() && pick < 0; ++i)
        if (SameTextNoCase(names[i], userLanguageName)) pick = int(i);
    if (pick < 0) pick = EntryOfLangID(ids, 1033);
    if (pick < 0) return {userLanguageName, userLangID};
    const std::size_t at = std::size_t(pick);
    return {names[at], ids[at].empty() ? userLangID : LangIDFromText(ids[at])};
}

std::string HelpFileNameForLangID(int langID) {
    for (const auto& e : LangTable)
        if (e.id == langID && e.help) return e.help;
    return DefaultHelpFileName;
}

std::string HelpFilePathForLangID(int langID) { return JoinPath(ProgramFolder(), HelpFileNameForLangID(langID)); }

std::string LangCodeForLangID(int langID) {
    for (const auto& e : LangTable)
        if (e.id == langID) return e.code;
    return {};
}

int LangIDFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || ptr != last) return 1033;
    return value;
}

LanguageMenuPlan PlanLanguageMenu(int userLangID) {
    LanguageMenuPlan plan;
    LangMenuNames.clear();
    LangMenuIDs.clear();
    std::vector<std::string> displayNames;
    std::vector<std::string> files;
    ListFiles(files, JoinPath(ProgramFolder(), "*.lng"));
    for (const std::string& fileName : files) {
        const std::string baseName = FileNameWithoutExt(fileName);
        TIniFile32 file(JoinPath(ProgramFolder(), fileName));
        std::string display = file.ReadString("General", "LangName", baseName);
        LangMenuIDs.push_back(file.ReadString("General", "LangID", ""));
        for (const std::string& earlier : displayNames) {
            if (SameTextNoCase(earlier, display)) {
                display += " [" + baseName + "]";
                break;
            }
        }
        displayNames.push_back(display);
        LangMenuNames.push_back(baseName);
        // The display name is UTF-8 only: anything else gives an empty caption.
        plan.captions.push_back(IsValidUtf8(display) ? CapitalizeFirstW(Utf8ToWide(display)) : WideString());
        // Marking a later radio item unmarks an earlier one, so the last match wins.
        if (SameTextNoCase(baseName, CurrentLangName)) plan.checked = int(LangMenuNames.size()) - 1;
    }
    // File names are case-sensitive here: take the file's own spelling, so
    // the language file is found when it is applied.
    if (plan.checked >= 0) CurrentLangName = LangMenuNames[plan.checked];
    if (plan.checked >= 0 || LangMenuNames.empty()) {
        if (LangMenuNames.empty()) {
            CurrentLangName.clear();
            CurrentLangID = 1033;
            ApplyLanguageCollation();
        }
        return plan;
    }
    int pick = EntryOfLangID(LangMenuIDs, userLangID);
    if (pick < 0) pick = EntryOfLangID(LangMenuIDs, 1033);
    if (pick < 0) pick = 0;
    SelectLanguageEntry(pick);
    plan.checked = pick;
    return plan;
}

void SelectLanguageEntry(int index) {
    if (index < 0 || std::size_t(index) >= LangMenuNames.size()) return;
    CurrentLangName = LangMenuNames[index];
    CurrentLangID = LangIDFromText(index < int(LangMenuIDs.size()) ? LangMenuIDs[index] : std::string());
    ApplyLanguageCollation();
}
