#pragma once
// The language menu's lists, the current language code and the help file of
// the current language. The menu itself and the translation of the forms live
// in the forms library (app/ui/FormTranslation.h).

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// One entry per language file found, in menu order: the file's base name.
extern std::vector<std::string> LangMenuNames;
// Same order: the file's "LangID" text, empty when it has none.
extern std::vector<std::string> LangMenuIDs;
// Two-letter code of the current language: "en" until a language is applied,
// empty for a language outside the code table.
extern std::string LangCode;
// The application's help file: a bare name at start, a full path once the
// main window or a language has chosen it.
extern std::string ApplicationHelpFile;

// The help page shipped for a language identifier, relative to the program folder.
inline constexpr const char* DefaultHelpFileName = "help/kinsgrove.htm";
std::string HelpFileNameForLangID(int langID);
std::string HelpFilePathForLangID(int langID); // joined to the program folder
std::string LangCodeForLangID(int langID);     // "de", "en", ... or empty

// The number in a "LangID" text, 1033 when it is no number.
int LangIDFromText(std::string_view text);

struct LanguageMenuPlan {
    std::vector<WideString> captions; // one per entry of LangMenuNames
    int checked = -1;                 // the entry of the current language
};

// Lists the language files of the program folder (sorted without regard to
// case), fills LangMenuNames and LangMenuIDs and chooses the current language:
// the one named by CurrentLangName, else the one whose identifier is
// userLangID, else English (1033), else the first. Changes CurrentLangName and
// CurrentLangID only when the named language is not found.
LanguageMenuPlan PlanLanguageMenu(int userLangID);

// The language a start without a chosen one takes, before the menu is
// built: the language file whose identifier is userLangID, else the one named
// userLanguageName, else English (1033); its base name, and its identifier
// (userLangID where the file names none). Without such a file,
// userLanguageName and userLangID.
struct StartLanguage {
    std::string name;
    int id = 1033;
};
StartLanguage StartLanguageFor(int userLangID, const std::string& userLanguageName);

// Makes entry index of the menu lists the current language.
void SelectLanguageEntry(int index);
