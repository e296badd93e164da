/*
 * Keeps the two name-search buffers and writes texts into them cut to a byte limit, never
 * splitting a UTF-8 character; other texts are cut at exactly the limit.
 */
#include "model/NameBuffers.h"

#include "platform/StoredText.h"

std::string NameSearchSurname;
std::string NameSearchGivenNames;

std::string_view CutStoredText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    if (!IsStoredUtf8(text)) return text.substr(0, limit);
    // Example: "abé" is bytes 61 62 C3 A9; with limit 3, text[3] is a continuation byte, so end
    // drops to 2 and "ab" is kept.
    std::size_t end = limit;
    // Step back over continuation bytes to the lead byte of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void SetNameBuffer(std::string& buffer, std::string_view text, std::size_t limit) {
    const std::string_view cut = CutStoredText(text, limit);
    buffer.assign(cut.data(), cut.size());
}

void ClearNameBuffers() {
    NameSearchSurname.clear();
    NameSearchGivenNames.clear();
}
