#pragma once
// Wide (UTF-16) text outside the user interface, and the standard UTF-8
// conversions used at the borders (Qt, language files, file names).

#include <initializer_list>
#include <string>
#include <string_view>

using WideString = std::u16string;
using WideStringView = std::u16string_view;

// Standard UTF-8 to UTF-16; invalid bytes become U+FFFD, nothing after them is lost.
WideString Utf8ToWide(std::string_view s);
// UTF-16 to standard UTF-8 (pairs become 4-byte forms; lone halves become U+FFFD).
std::string WideToUtf8(WideStringView w);
// Plain ASCII literal to wide text.
WideString AsciiToWide(std::string_view s);
// True when the bytes are strictly valid standard UTF-8 (no overlong forms or surrogates).
bool IsValidUtf8(std::string_view s);
// The parts one after another. Used in place of adding texts to a literal,
// where GCC 12's optimiser warns of an overlap that cannot happen.
WideString JoinedW(std::initializer_list<WideStringView> parts);
