#include <gtest/gtest.h>

#include "model/ChangeState.h"
#include "model/TextChanges.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/TextUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class StoredTextTest : public ::testing::Test {
protected:
    void TearDown() override { SetSystemCodePages(1252, 850); }
};

WideString W(const char* utf8) { return Utf8ToWide(utf8); }

TEST_F(StoredTextTest, EmptyAndNull) {
    EXPECT_EQ(EncodeStoredText(u""), "");
    EXPECT_EQ(DecodeStoredText(""), u"");
    EXPECT_EQ(StoredToWide(nullptr), u"");
    EXPECT_FALSE(NeedsUnicode(nullptr));
    EXPECT_FALSE(IsStoredUtf8(""));
}

// A text is ASCII when none of its bytes is from 0x80 on, wherever a high
// byte stands among the words the look takes at a time, and whatever the length.
TEST_F(StoredTextTest, AHighByteIsFoundAtEveryPlace) {
    for (std::size_t size = 0; size <= 26; ++size) {
        const std::string ascii(size, 'a');
        SCOPED_TRACE(size);
        EXPECT_EQ(StoredFormOf(ascii), StoredForm::Ascii);
        for (std::size_t at = 0; at < size; ++at) {
            SCOPED_TRACE(at);
            std::string text = ascii;
            text[at] = static_cast<char>(0xE4); // alone, no UTF-8
            EXPECT_EQ(StoredFormOf(text), StoredForm::CodePage);
            text[at] = static_cast<char>(0x80);
            EXPECT_NE(StoredFormOf(text), StoredForm::Ascii);
            // From the text's middle on: a look that begins at no word's start.
            EXPECT_EQ(StoredFormOf(std::string_view(text).substr(at)), StoredForm::CodePage);
        }
    }
    EXPECT_EQ(StoredFormOf("abcdefgh\xC3\xA4"), StoredForm::Utf8);
}

TEST_F(StoredTextTest, EncodingChoiceOnBothCodePages) {
    struct Case {
        int cp;
        const char* text;   // UTF-8 literal of the wide text
        const char* stored; // expected stored bytes
        bool needsUnicode;
    };
    const Case cases[] = {
        {1252, "Müller", "M\xFCller", false},
        {1252, "\xC5\x81ukasz", "\xC5\x81ukasz", true},          // Ł is not in 1252
        {1252, "\xC3\x83\xC2\xBC", "\xC3\x83\xC2\xBC", false},    // Ã¼: its 1252 bytes would read as ü
        {1250, "\xC5\x81ukasz", "\xA3ukasz", false},              // Ł is 0xA3 in 1250
        {1250, "Müller", "M\xFCller", false},                      // ü exists in 1250 too
        {1250, "Ørsted", "\xC3\x98rsted", true},                  // Ø is not in 1250
        {1252, "plain", "plain", false},
    };
    for (const auto& c : cases) {
        SetSystemCodePages(c.cp, c.cp == 1250 ? 852 : 850);
        SCOPED_TRACE(std::string(c.text) + " cp " + std::to_string(c.cp));
        std::string stored = EncodeStoredText(W(c.text));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(DecodeStoredText(stored), W(c.text));
        EXPECT_EQ(NeedsUnicode(stored.c_str()), c.needsUnicode);
    }
}

TEST_F(StoredTextTest, CharactersBeyondTheBasicPlaneRoundTrip) {
    WideString w = W("Ahn \xF0\x9F\x8C\xB3 \xF0\xA0\x80\x8B Müller"); // tree emoji, CJK Ext-B
    std::string stored = EncodeStoredText(w);
    EXPECT_EQ(DecodeStoredText(stored), w);
    EXPECT_TRUE(NeedsUnicode(stored.c_str()));
    // Standard four-byte UTF-8 from other programs is read as the same text.
    EXPECT_EQ(DecodeStoredText(WideToUtf8(w)), w);
    // Output in UTF-8 is standard UTF-8.
    EXPECT_EQ(StoredToOutputText(stored, true), WideToUtf8(w));
}

TEST_F(StoredTextTest, UndecodableBytesFallBackToTheCodePage) {
    EXPECT_EQ(DecodeStoredText("\x80"), u"\u20AC");
    EXPECT_EQ(DecodeStoredText("M\xFCller"), u"Müller");
    // A truncated sequence at the end, bytes from outside, NUL inside a view: nothing is lost.
    EXPECT_EQ(DecodeStoredText("ab\xC3"), u"ab\u00C3");
    std::string withNul("a\0b\xE4", 4);
    WideString d = DecodeStoredText(withNul);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[3], u'\u00E4');
}

TEST_F(StoredTextTest, RecodeFromDeclaredCodePage) {
    EXPECT_EQ(StoredToWide(RecodeFromCodePage("\x94", 850).c_str()), u"ö");
    // A UTF-8 line in a file that declares another code page still reads as UTF-8.
    EXPECT_EQ(StoredToWide(RecodeFromCodePage("M\xC3\xBCller", 850).c_str()), u"Müller");
    // An unknown code page never blanks a text.
    EXPECT_EQ(StoredToWide(RecodeFromCodePage("M\xFCller", 4711).c_str()), u"Müller");
    EXPECT_EQ(AnsiToWideCp("abc", 4711), u"");
}

TEST_F(StoredTextTest, JoinedTextsReadAsTheirPiecesReadAlone) {
    SetSystemCodePages(1252, 850);
    const struct {
        const char* name;
        std::vector<std::string> pieces; // stored texts
        const char16_t* letters;
        const char* stored; // null: stored anew, not as the pieces' bytes
    } cases[] = {
        {"ASCII", {"Anna", " ", "Meier"}, u"Anna Meier", "Anna Meier"},
        {"both in the code page", {"M\xFCller", ", ", "B\xE4" "cker"}, u"M\u00FCller, B\u00E4" "cker",
         "M\xFCller, B\xE4" "cker"},
        {"both UTF-8", {"\xC4\x8C" "apek", " (", "\xC5\x81\xC3\xB3" "d\xC5\xBA", ")"},
         u"\u010C" "apek (\u0141\u00F3" "d\u017A)", "\xC4\x8C" "apek (\xC5\x81\xC3\xB3" "d\xC5\xBA)"},
        {"code page and UTF-8", {"M\xFCller", " (", "\xC4\x8C" "apek", ")"}, u"M\u00FCller (\u010C" "apek)", nullptr},
        {"UTF-8 and code page", {"J\xC3\xBCrgen", " ", "K\xF6ln"}, u"J\u00FCrgen K\u00F6ln", nullptr},
        // Two code-page pieces whose bytes side by side would read as UTF-8 ("\xC3" "\xA9" is e acute).
        {"bytes that would read as UTF-8", {"\xC3", "\xA9"}, u"\u00C3\u00A9", nullptr},
        {"empty pieces", {"", "K\xF6ln", ""}, u"K\u00F6ln", "K\xF6ln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string joined;
        switch (c.pieces.size()) {
        case 2: joined = JoinStoredTexts({c.pieces[0], c.pieces[1]}); break;
        case 3: joined = JoinStoredTexts({c.pieces[0], c.pieces[1], c.pieces[2]}); break;
        default: joined = JoinStoredTexts({c.pieces[0], c.pieces[1], c.pieces[2], c.pieces[3]}); break;
        }
        EXPECT_EQ(DecodeStoredText(joined), c.letters);
        if (c.stored) EXPECT_EQ(joined, c.stored);
        else EXPECT_EQ(joined, EncodeStoredText(c.letters));
    }
    // The table's and the names' joins with a blank go through it too.
    EXPECT_EQ(DecodeStoredText(JoinWithBlank(" J\xFCrgen ", "\xC4\x8C" "apek")), u"J\u00FCrgen \u010C" "apek");
}

// A text joined piece by piece reads as its pieces read alone; pieces of the
// text's own form keep their bytes unless those, side by side, would read as
// something else. The form given follows the text.
TEST_F(StoredTextTest, PiecesAppendedReadAsTheyReadAlone) {
    SetSystemCodePages(1252, 850);
    const struct {
        const char* name;
        std::vector<std::string> pieces; // stored texts, the first the text
        const char16_t* letters;
        const char* stored;   // null: only the letters matter
        const char* before;   // the code-page text when it went over to UTF-8, else null
    } cases[] = {
        {"code page", {"M\xFC", "ller Gr\xFC", "\xDF" "e"}, u"M\u00FCller Gr\u00FC\u00DF" "e", "M\xFCller Gr\xFC\xDF" "e",
         nullptr},
        {"UTF-8", {"J\xC3\xBC", "rgen \xC5\x81"}, u"J\u00FCrgen \u0141", "J\xC3\xBCrgen \xC5\x81", nullptr},
        {"UTF-8 stored in the code page", {"Caf\xE9 ", "Gr\xC3\xBCn"}, u"Caf\u00E9 Gr\u00FCn", "Caf\xE9 Gr\xFCn", nullptr},
        {"a letter the code page lacks", {"Caf\xE9 ", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}, u"Caf\u00E9 \u0141\u00F3" "d\u017A",
         "Caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA", "Caf\xE9 "},
        // "\xC3" and "\xA9" side by side read as e acute.
        {"code-page bytes that would read as UTF-8", {"x\xC3", "\xA9y"}, u"x\u00C3\u00A9y", nullptr, "x\xC3"},
        {"a UTF-8 piece whose code-page bytes would", {"x\xC3", "\xC2\xA9"}, u"x\u00C3\u00A9", nullptr, "x\xC3"},
        {"an earlier letter that reads as no UTF-8", {"\xE9 x\xC3", "\xA9"}, u"\u00E9 x\u00C3\u00A9", nullptr, nullptr},
        {"a long run of such bytes", {"x" + std::string(100, '\xA9'), std::string(101, '\xA9')},
         nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.pieces[0];
        StoredForm form = StoredFormOf(text);
        WideString letters = DecodeStoredText(text);
        std::string before;
        bool kept = true;
        for (std::size_t i = 1; i < c.pieces.size(); ++i) {
            letters += DecodeStoredText(c.pieces[i]);
            kept = AppendStoredPiece(text, form, c.pieces[i], &before) && kept;
        }
        if (c.letters) {
            EXPECT_EQ(letters, c.letters);
        }
        EXPECT_EQ(DecodeStoredText(text), letters);
        EXPECT_EQ(form, StoredFormOf(text));
        if (c.stored) {
            EXPECT_EQ(text, c.stored);
        }
        if (c.before) {
            EXPECT_FALSE(kept);
            EXPECT_EQ(before, c.before);
        } else if (c.stored) {
            EXPECT_TRUE(kept);
        }
    }
}

TEST_F(StoredTextTest, OutputText) {
    std::string stored = EncodeStoredText(u"Łódź");
    EXPECT_EQ(StoredToOutputText(stored, true), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    EXPECT_EQ(StoredToOutputText(stored, false), "L\xF3\x64z"); // best fit in 1252
    EXPECT_EQ(WideToOutputText(u"Müller", false), "M\xFCller");
}

TEST_F(StoredTextTest, UmlautRepair) {
    ClearModified();
    // "Möllmüs" stored in 1252, then wrongly read as OEM 850 and written as ANSI.
    std::string broken = OemToAnsiBytes("M\xF6llm\xFCs");
    ASSERT_TRUE(HasMisconvertedUmlauts(broken.c_str()));
    std::string buf = broken;
    EXPECT_TRUE(RepairMisconvertedUmlauts(buf.data()));
    EXPECT_EQ(buf, "M\xF6llm\xFCs");
    EXPECT_EQ(ModifiedFlag, 1);
    // Question marks are no sign of a misconversion.
    EXPECT_FALSE(HasMisconvertedUmlauts("M\xFCller ?"));
    // Nothing happens on another code page, or for a text that needs Unicode.
    SetSystemCodePages(1250, 852);
    buf = broken;
    EXPECT_FALSE(RepairMisconvertedUmlauts(buf.data()));
    EXPECT_EQ(buf, broken);
    SetSystemCodePages(1252, 850);
    std::string uni = EncodeStoredText(u"Ł\u00F7");
    EXPECT_FALSE(RepairMisconvertedUmlauts(uni.data()));
    EXPECT_TRUE(HasAnsiUmlauts("M\xFCller"));
    EXPECT_FALSE(HasAnsiUmlauts("Muller"));
    ClearModified();
}

} // namespace
