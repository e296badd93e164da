#pragma once
// Language files and text lookup: every user text is fetched by message key
// from the current language file; a missing key yields the key itself.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// Marks a message key that code passes on before the lookup (tables of keys,
// keys built at run time), so that the check of the shipped language files
// finds it: LANG_KEY("GEDCOM.ABT") is simply "GEDCOM.ABT".
#define LANG_KEY(key) (key)

// The "$CONSTANTS" section of the current language file, as "name=value" lines in file order.
extern std::vector<WideString> LangConstants;
extern std::string CurrentLangName;
extern int CurrentLangID;

WideString GetLangText(std::string_view key);
// The lookup formatted with its arguments: "%d" takes an integer, "%s" a text
// (index forms such as "%0:s", width and precision too, "%%" a percent sign).
// A marker that does not fit its argument never fails: it is left as it stands.
WideString FormatLangTextI(std::string_view key, long long a);
WideString FormatLangTextII(std::string_view key, long long a, long long b);
WideString FormatLangTextIII(std::string_view key, long long a, long long b, long long c);
WideString FormatLangTextS(std::string_view key, const WideString& a);
WideString FormatLangTextSI(std::string_view key, const WideString& a, long long b);
WideString FormatLangTextIS(std::string_view key, long long a, const WideString& b);
WideString FormatLangTextSII(std::string_view key, const WideString& a, long long b, long long c);
WideString FormatLangTextSSI(std::string_view key, const WideString& a, const WideString& b, long long c);
WideString FormatLangTextISS(std::string_view key, long long a, const WideString& b, const WideString& c);
WideString FormatLangTextSS(std::string_view key, const WideString& a, const WideString& b);
WideString FormatLangTextSSS(std::string_view key, const WideString& a, const WideString& b, const WideString& c);

// The key of a count text for the count: for 1, the text's own form for one
// where it has one ("XProblemsFound" gives "1ProblemFound"), else the key.
std::string_view LangCountKey(std::string_view key, long long count);
// The count text for the count ("%d problems found", "1 problem found").
WideString FormatLangCount(std::string_view key, long long count);

WideString ReadLangConstant(std::string_view key);
void LoadLangConstants(const std::string& langName);
// The language file beside the program; empty for a name with a folder part.
std::string GetLangFilePath(const std::string& langName);
WideString UnescapeLangText(WideStringView text);
void InitLanguageUnit();
void FinalizeLanguageUnit();

// Reads "LangName" and "LangID" of section "Allgemein" from the settings file
// into CurrentLangName and CurrentLangID; without a name there, the language
// file of the user's language (StartLanguageFor, app/LanguageMenu.h).
void ReadLanguageSettings();
// Collation and case-blind comparison follow CurrentLangID's language where
// the process's locale is C or POSIX (SetCollationLanguage).
void ApplyLanguageCollation();
// The user's language as the system reports it: its English name ("German")
// and its Windows language identifier (1031). Taken from LC_ALL, LC_MESSAGES
// or LANG; tests pin it with SetUserLanguageForTesting ("de_DE"; empty: the real one).
std::string UserDefaultLanguageName();
int UserDefaultLangID();
void SetUserLanguageForTesting(std::string_view localeName);

// The text of the key in each language file the program ships (the ".lng"
// files beside it, in the order the language menu lists them), unescaped as
// GetLangText gives it; a file without the key adds nothing. The files are
// read once per program folder, so that data written in one language can be
// read under another.
std::vector<WideString> ShippedLangTexts(std::string_view key);

// Lookups use an index of LangConstants; code that changes the list other than
// through LoadLangConstants calls this afterwards.
void ReindexLangConstants();
