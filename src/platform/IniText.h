#pragma once
// Line handling shared by the two initialisation-file classes: reading a file
// into lines and joining them back, trimming, splitting entry lines, and the
// case folding used to compare section and key names.

#include <string>
#include <string_view>
#include <vector>

// Reads a file into lines (see SplitIniLines). A missing file reads as no
// lines; *unreadable is set when something is there that could not be read
// (a folder, no permission), which a later save must never replace.
bool ReadIniFile(const std::string& path, std::vector<std::string>& lines, bool* hadBom, bool* unreadable);

// Splits file bytes into lines at CR LF, LF or CR. A final line break does not
// start another line. A UTF-8 byte-order mark at the start is dropped and
// reported through *hadBom. Any other byte (NUL, invalid UTF-8) stays in its line.
void SplitIniLines(std::string_view bytes, std::vector<std::string>& lines, bool* hadBom);
// The same rule one line at a time, for a reader that keeps no lines: drops the
// byte-order mark, then takes the next line off the front of bytes (false when
// none is left).
std::string_view DropIniByteOrderMark(std::string_view bytes, bool* hadBom);
bool TakeIniLine(std::string_view& bytes, std::string_view& line);

// The lines again, each followed by CR LF, behind the byte-order mark when asked.
std::string JoinIniLines(const std::vector<std::string>& lines, bool withBom);

// Without leading and trailing blanks and control characters (bytes up to 0x20).
std::string_view IniTrim(std::string_view s);

// The name of an entry line: the trimmed text before its first "=" (empty
// without "="), and its value: the trimmed text after that "=". Neither takes
// off quotes or looks for comments; that is the classes' own business.
std::string_view IniEntryName(std::string_view line);
std::string_view IniEntryValue(std::string_view line);

// "name=value" and "[name]": the lines the two classes write.
std::string IniEntryLine(std::string_view name, std::string_view value);
std::string IniSectionLine(std::string_view name);
// A text with CR or LF cannot be written into one line: it would come back as lines of its own.
bool IniHasLineBreak(std::string_view s);

// A key under which names that differ only in case are equal: ASCII letters,
// and the Latin-1 letters (À-Þ) both as UTF-8 and as single Windows-1252 bytes,
// are taken to lower case. The result has the same length as the input.
std::string IniFoldCase(std::string_view s);
bool IniEqualNoCase(std::string_view a, std::string_view b);

// A 32-bit number: an optional sign and decimal digits, or "0x" and hex digits
// up to FFFFFFFF (a 32-bit pattern: 0xFFFFFFFF is -1). With wholeText nothing
// may follow the digits and a sign goes with decimal numbers only; otherwise
// what follows the digits is ignored ("12abc" is 12). False without digits or
// beyond 32 bits.
bool IniParseInt(std::string_view s, bool wholeText, int& out);
