// Mac OS Roman decoding for the GEDCOM reader ("MACINTOSH" names this set).

#include "files/GedcomDecoders.h"

#include "platform/CodePage.h"

namespace {
constexpr int kMacRomanCodePage = 10000;
} // namespace

WideString MacRomanToWide(std::string_view text) { return CodePageToWide(text, kMacRomanCodePage); }

std::string MacRomanToAnsi(std::string_view text) {
    return WideToCodePage(MacRomanToWide(text), SystemAnsiCodePage());
}
