#pragma once
// The character sets a GEDCOM file may be written in, each decoded to wide
// text: ANSEL (the library character set GEDCOM names), Mac OS Roman, and
// the UTF-16 line splitter. The code-page sets (ANSI, OEM) and UTF-8 go
// through platform/CodePage.h and the stored-text decoder.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WideString.h"

// ANSEL to wide text. Combining marks stand before their letter: each mark
// follows its base character in the result, composed into one character
// where Unicode has one; several marks before a character all apply. A mark
// at the end of the text stays a lone combining mark. Bytes without a
// meaning of their own are taken as the character of the same code.
WideString AnselToWide(std::string_view text);
// How many bytes at the end of an ANSEL text are marks still waiting for
// their letter (a text split inside a word goes on in the next piece).
std::size_t AnselTrailingMarks(std::string_view text);

// Mac OS Roman ("MACINTOSH") to wide text.
WideString MacRomanToWide(std::string_view text);
// The same in the system ANSI code page (characters it lacks as a best fit or "?").
std::string MacRomanToAnsi(std::string_view text);

// One line of UTF-16 from the start of bytes (an even count of bytes is
// used; a last odd byte is left). A line ends at LF or CR, and LF CR or CR LF
// count as one line end; in little-endian files also the units 0xFE0D (the
// unit after it is skipped) and 0x0A00. Returns the number of bytes the line
// and its end took, or 0 when bytes hold no line end and more may follow
// (atEnd false); at the end every remaining unit belongs to the last line.
std::size_t SplitUtf16Line(std::string_view bytes, bool bigEndian, bool atEnd, WideString& line);
