#pragma once
// Language files and text lookup: every user text is fetched by message key
// from the current language file; a missing key yields the key itself.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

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

WideString ReadLangConstant(std::string_view key);
void LoadLangConstants(const std::string& langName);
std::string GetLangFilePath(const std::string& langName);
WideString UnescapeLangText(WideStringView text);
WideString WideReplaceText(WideStringView text, WideStringView from, WideStringView to);
void InitLanguageUnit();
void FinalizeLanguageUnit();
