#pragma once
// Windows code pages on Linux: the system ANSI and OEM code page derived from
// the user's locale, and conversion of any code page number.

#include <string>
#include <string_view>

#include "platform/WideString.h"

// The ANSI and OEM code page the way Windows derives them from the system locale.
int SystemAnsiCodePage();
int SystemOemCodePage();

// Derives both code pages from a locale name such as "de_DE.UTF-8"; an empty
// name reads LC_ALL, LC_CTYPE and LANG. Tests call this instead of changing the machine.
void SetSystemLocaleName(std::string_view localeName);
// Pins both code pages directly (tests).
void SetSystemCodePages(int ansi, int oem);

// Language (lower case) and territory (upper case) of a POSIX locale name ("de_AT.UTF-8@euro" -> "de", "AT").
void SplitLocaleName(std::string_view name, std::string& lang, std::string& territory);

int AnsiCodePageForLocale(std::string_view localeName);
int OemCodePageForLocale(std::string_view localeName);

bool IsKnownCodePage(int codePage);

// Bytes of a code page to wide text. An unknown code page gives an empty text
// and *known = false; callers decide what to fall back to.
WideString CodePageToWide(std::string_view bytes, int codePage, bool* known = nullptr);

// Wide text to a code page. Characters the code page lacks become a best-fit
// character (the base letter of an accented one) or "?"; *lossless tells
// whether every character survived. An unknown code page uses the system ANSI code page.
std::string WideToCodePage(WideStringView text, int codePage, bool* lossless = nullptr);

// Convenience for the system ANSI code page.
inline WideString AnsiToWide(std::string_view bytes) { return CodePageToWide(bytes, SystemAnsiCodePage()); }
inline std::string WideToAnsi(WideStringView text, bool* lossless = nullptr) {
    return WideToCodePage(text, SystemAnsiCodePage(), lossless);
}

// The byte-for-byte OEM/ANSI conversions of the system pair (same length; a
// character the target lacks becomes its best fit or "?").
std::string OemToAnsiBytes(std::string_view bytes);
std::string AnsiToOemBytes(std::string_view bytes);
