#pragma once
// Stored-text encoding: how family texts are kept as narrow bytes (system code
// page when the text survives it and cannot be mistaken for UTF-8, else UTF-8)
// and converted to and from wide text.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

class TIniFile32;

// The stored encoding's UTF-8 test and decoder. Besides the standard forms it
// accepts the 3-byte surrogate halves (and other oddities) older files hold.
// Returns false when the bytes are not UTF-8 by the stored rule (empty text too).
bool DecodeStoredUtf8(std::string_view s, WideString* out);
bool IsStoredUtf8(std::string_view s);
// The byte each UTF-16 unit of the text (as DecodeStoredText reads it) begins
// at, then the text's size; the two units of a four-byte letter both begin at
// its first byte. Empty for a code page of two-byte letters.
std::vector<std::size_t> StoredUnitOffsets(std::string_view s);
// A UTF-8 letter cut between two texts (a line and the CONC line after it):
// the bytes at the end of text that begin a letter, when next begins with the
// continuation bytes that end it in its standard form (two, three or four
// bytes) and the bytes of text before the letter read as UTF-8; else 0. The
// stored decoder reads the first three bytes of a four-byte letter alone as
// an older three-byte form, so a text that reads as UTF-8 may still end in one.
std::size_t Utf8LetterCutBetween(std::string_view text, std::string_view next);
// The bytes at the end of text that begin a letter of the standard form
// without ending it, the bytes before them reading as UTF-8; else 0.
std::size_t Utf8LetterBegunAtEnd(std::string_view text);

std::string EncodeStoredText(WideStringView w);
WideString DecodeStoredText(std::string_view s);
// Appends DecodeStoredText(s) to out; plain ASCII without a text made in between.
void AppendStoredText(WideString& out, std::string_view s);
// Joins stored texts. Parts stored in different encodings (code page and UTF-8)
// are decoded and the whole is stored anew, so the result reads as its parts
// did; parts of one encoding keep their bytes where the whole reads as they do.
std::string JoinStoredTexts(std::initializer_list<std::string_view> parts);
// How a stored text's bytes read (DecodeStoredText): plain ASCII, UTF-8 or the code page.
enum class StoredForm { Ascii, Utf8, CodePage };
StoredForm StoredFormOf(std::string_view s);
// Joins a piece to a stored text of the given form as the two read, never their
// bytes side by side: a piece of the other form is stored again in the text's,
// or, where the code page lacks one of its characters or code-page bytes side
// by side could read as UTF-8 ("\xC3" and "\xA9"), the whole text goes over to
// UTF-8 (form follows). Returns false when the text's earlier bytes changed;
// their code-page form then goes to before when given.
bool AppendStoredPiece(std::string& text, StoredForm& form, std::string_view piece, std::string* before = nullptr);
// Byte offsets into such a code-page text (between characters) moved to where
// they stand in the UTF-8 form AppendStoredPiece gave it.
void MoveOffsetsToUtf8(std::string_view codePageText, const std::vector<std::size_t*>& offsets);
// The piece stored as AppendStoredPiece stores it in a text of the given form;
// in the code page as near as it goes, lossless false where it lacks a letter.
std::string StoredPieceInForm(std::string_view piece, StoredForm form, bool* lossless = nullptr);
WideString StoredToWide(const char* s);
WideString StoredStringToWide(std::string_view s);
WideString StoredToWideTrimmed(const char* s);
std::string WideToStored(WideStringView w);
std::string TrimWideToStored(WideStringView w);
std::string StoredToAnsi(const char* s);
std::string StoredStringToAnsi(std::string_view s);
// Unknown code page: empty text (callers that must not lose text use DecodeTextFromCodePage).
WideString AnsiToWideCp(std::string_view s, int codePage);
WideString DecodeTextFromCodePage(std::string_view s, int codePage);
std::string RecodeFromCodePage(const char* s, int codePage);
// Whether the stored text holds a letter the system code page lacks.
bool NeedsUnicode(std::string_view s);
bool NeedsUnicode(const char* s);
std::string StoredToOutputText(std::string_view s, bool utf8);
std::string CStrToOutputText(const char* s, bool utf8);
std::string WideToOutputText(WideStringView w, bool utf8);
char OemCharToAnsi(unsigned char b);
bool HasMisconvertedUmlauts(const char* s);
bool HasAnsiUmlauts(const char* s);
