#pragma once
// The two name buffers of the name search: the birth name and the first
// names a relation entry or a pick dialog last worked on. Texts are in the
// stored encoding. Every writer goes through SetNameBuffer, which keeps a
// buffer to kNameBufferLimit bytes without splitting a character.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kNameBufferLimit = 998;

extern std::string NameSearchSurname;
extern std::string NameSearchGivenNames;

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary of the stored encoding (UTF-8 when the text is UTF-8,
// else one byte per character).
std::string_view CutStoredText(std::string_view text, std::size_t limit);

void SetNameBuffer(std::string& buffer, std::string_view text, std::size_t limit = kNameBufferLimit);
void ClearNameBuffers();
