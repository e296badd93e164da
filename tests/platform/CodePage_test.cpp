/*
 * Tests the platform code-page layer against fixed expectations. It checks how the system ANSI and
 * OEM code pages follow a locale name, and conversion between bytes in a given code page and
 * UTF-16 in both directions. It also checks how unknown pages and lossy output are reported, and
 * OEM/ANSI byte translation that keeps the length.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

class CodePageTest : public ::testing::Test {
protected:
    // Tests change process-wide code pages, so this puts back 1252/850 after each one and later
    // tests start from the same state.
    void TearDown() override { SetSystemCodePages(1252, 850); }
};

TEST_F(CodePageTest, CodePagesFollowTheLocaleLikeWindows) {
    struct Case {
        const char* locale;
        int ansi;
        int oem;
    };
    // Same language can differ by territory: en_US gives OEM 437 but en_GB gives 850. A missing
    // encoding suffix or an @euro modifier still resolves.
    const Case cases[] = {
        {"de_DE.UTF-8", 1252, 850}, {"en_US.UTF-8", 1252, 437}, {"en_GB.UTF-8", 1252, 850},
        {"pl_PL.UTF-8", 1250, 852}, {"cs_CZ", 1250, 852},       {"ru_RU.UTF-8", 1251, 866},
        {"el_GR.UTF-8", 1253, 737}, {"tr_TR.UTF-8", 1254, 857}, {"lt_LT.UTF-8", 1257, 775},
        {"C", 1252, 437},           {"POSIX", 1252, 437},        {"fr_FR@euro", 1252, 850},
        {"zh_TW.UTF-8", 950, 950},
    };
    for (const auto& c : cases) {
        // All locales run in one loop, so the trace names the failing one.
        SCOPED_TRACE(c.locale);
        SetSystemLocaleName(c.locale);
        EXPECT_EQ(SystemAnsiCodePage(), c.ansi);
        EXPECT_EQ(SystemOemCodePage(), c.oem);
    }
}

TEST_F(CodePageTest, ConvertsAnyKnownCodePageBothWays) {
    struct Case {
        int cp;
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {1252, "\x80 M\xFCller", "€ Müller"},
        {1250, "\xA3\xF3\x64\x9F", "Łódź"},
        {1251, "\xC8\xE2\xE0\xED", "Иван"},
        {850, "M\x81ller \x94", "Müller ö"},
        {437, "\x9A\x84", "Üä"},
        {10000, "M\x9Fller", "Müller"},
        {28592, "\xA3\xF3\x64\xBC", "Łódź"},
        {65001, "M\xC3\xBCller", "Müller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        bool known = false;
        // The flags start false, so a converter that never sets them fails.
        EXPECT_EQ(CodePageToWide(c.bytes, c.cp, &known), Utf8ToWide(c.utf8));
        EXPECT_TRUE(known);
        bool lossless = false;
        EXPECT_EQ(WideToCodePage(Utf8ToWide(c.utf8), c.cp, &lossless), c.bytes);
        EXPECT_TRUE(lossless);
    }
}

TEST_F(CodePageTest, MultiByteCodePage) {
    const std::string sjis = "\x93\xFA\x96\x7B"; // 日本 in code page 932
    EXPECT_EQ(CodePageToWide(sjis, 932), u"日本");
    EXPECT_EQ(WideToCodePage(u"日本", 932), sjis);
}

TEST_F(CodePageTest, UnknownCodePageIsReported) {
    bool known = true;
    // known starts true to prove the call clears it; an unknown page converts to an empty string.
    EXPECT_EQ(CodePageToWide("abc", 4711, &known), u"");
    EXPECT_FALSE(known);
    EXPECT_FALSE(IsKnownCodePage(4711));
    EXPECT_FALSE(IsKnownCodePage(0));
    // Writing to an unknown code page falls back to the system code page rather than dropping the text.
    EXPECT_EQ(WideToCodePage(u"Müller", 4711), "M\xFCller");
}

TEST_F(CodePageTest, LossyConversionUsesBestFitOrQuestionMark) {
    bool lossless = true;
    // A letter missing from 1252 loses its diacritic; with no near match it becomes '?', and
    // lossless is cleared.
    EXPECT_EQ(WideToCodePage(u"Łukasz Čapek 日", 1252, &lossless), "Lukasz Capek ?");
    EXPECT_FALSE(lossless);
    // Undefined bytes of 1252 survive a round trip as their control characters.
    EXPECT_EQ(CodePageToWide("\x81", 1252), u"\u0081");
    EXPECT_EQ(WideToCodePage(u"\u0081", 1252), "\x81");
    // Every byte value and NULs survive a round trip through a single-byte code page.
    std::string all;
    // All 256 values, the NUL included, so any byte dropped or merged shows up.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(WideToCodePage(CodePageToWide(all, 1252), 1252), all);
    EXPECT_EQ(WideToCodePage(CodePageToWide(all, 850), 850), all);
}

TEST_F(CodePageTest, OemAnsiByteConversionKeepsLength) {
    // Set again here so this test does not depend on TearDown having run.
    SetSystemCodePages(1252, 850);
    EXPECT_EQ(OemToAnsiBytes("\x81\x94\xE1"), "\xFC\xF6\xDF");
    EXPECT_EQ(AnsiToOemBytes("\xFC\xF6\xDF"), "\x81\x94\xE1");
}

} // namespace
