/*
 * Tests SetNameBuffer, which copies a text into a buffer cut to a byte limit without splitting a
 * UTF-8 character, and ClearNameBuffers, which empties both global name-search buffers.
 */
#include "model/NameBuffers.h"

#include <gtest/gtest.h>

#include "platform/StoredText.h"

TEST(NameBuffers, LongTextsAreCutOnACharacterBoundary) {
    // 1,200 bytes of two-byte characters: 998 falls on a lead byte, 999 would not.
    std::string umlauts;
    while (umlauts.size() < 1200) umlauts += "\xC3\xBC";
    // In a code-page text every byte is its own character, so the cut never has to back off.
    std::string oneByte(1200, '\xFC'); // system code page: every byte a character
    std::string ascii(1200, 'a');

    struct Row { const char* name; std::string text; std::size_t limit; std::size_t expected; };
    const Row rows[] = {
        {"utf-8 at an even limit", umlauts, 998, 998},
        {"utf-8 inside a character", umlauts, 39, 38},
        {"code page", oneByte, 998, 998},
        {"ascii", ascii, 39, 39},
        {"short", "Meier", 998, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old content must be replaced, not added to.
        std::string buffer = "old";
        SetNameBuffer(buffer, row.text, row.limit);
        EXPECT_EQ(buffer.size(), row.expected);
        // The buffer must be a prefix of the text, cut and never changed.
        EXPECT_EQ(row.text.compare(0, buffer.size(), buffer), 0);
        if (IsStoredUtf8(row.text)) {
            EXPECT_TRUE(IsStoredUtf8(buffer));
        }
    }
}

TEST(NameBuffers, ClearEmptiesBoth) {
    SetNameBuffer(NameSearchSurname, "Müller");
    SetNameBuffer(NameSearchGivenNames, "Anna");
    ClearNameBuffers();
    EXPECT_TRUE(NameSearchSurname.empty());
    EXPECT_TRUE(NameSearchGivenNames.empty());
}
