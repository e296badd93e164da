/*
 * Tests the language unit. GetLangText finds "key=value" lines in the global LangConstants list
 * through an index that must follow changes to the list; it unescapes the text and replaces the
 * program-name placeholder. The FormatLangText variants fill markers through WideFormat and leave
 * unfitting markers as text. LoadLangConstants and ReadLangConstant read .lng files from the
 * program folder, and the user's locale chooses the default language. The fixture sets a German
 * locale and brackets each test with InitLanguageUnit and FinalizeLanguageUnit, so every test
 * starts with an empty list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "AppTestFolders.h"
#include "app/DataFolders.h"
#include "app/Language.h"
#include "platform/Folders.h"
#include "platform/ProfileIni.h"
#include "platform/WideFormat.h"

namespace {

std::string U8(const WideString& w) { return WideToUtf8(w); }
WideString W(std::string_view s) { return Utf8ToWide(s); }

// A program folder and a per-user folder of its own for every test, and an
// empty language state before and after.
class LanguageTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override {
        // The locale is set before InitLanguageUnit so that defaults derived during the test come
        // from it.
        SetUserLanguageForTesting("de_DE.UTF-8");
        InitLanguageUnit();
    }
    void TearDown() override {
        FinalizeLanguageUnit();
        SetUserLanguageForTesting("");
    }
    void WriteLang(const std::string& name, const std::string& body) {
        kgtest::WriteFileBytes(tmp_ / "prog" / (name + ".lng"), body);
    }
    void WriteSettings(const std::string& langName, const std::string& langId) {
        // Writes only non-empty values, so a test can leave either setting absent.
        ProfileIniFile settings(GetSettingsFilePath(true));
        if (!langName.empty()) {
            ASSERT_TRUE(settings.WriteString("Allgemein", "LangName", langName));
        }
        if (!langId.empty()) {
            ASSERT_TRUE(settings.WriteString("Allgemein", "LangID", langId));
        }
    }
};

TEST_F(LanguageTest, LookupFindsFirstLineWithoutRegardToCaseAndFallsBackToKey) {
    // Covers repeated keys differing in case, an empty value, a line without '=', an empty name
    // and non-ASCII text.
    LangConstants = {u"Hello=first", u"hello=second", u"Empty=", u"NoValueLine", u"=empty name",
                     u"Umlaut=Größe"};
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"HELLO", "first"},         // case differs, first line wins
        {"hello", "first"},
        {"Empty", "Empty"},         // empty value: the key
        {"Missing", "Missing"},     // no line: the key
        {"NoValueLine", "NoValueLine"},
        {"Umlaut", "Größe"},
        {"", ""},                   // empty key: empty text, even with a line of empty name
    };
    for (const auto& c : cases) EXPECT_EQ(U8(GetLangText(c.key)), c.expected) << c.key;
}

TEST_F(LanguageTest, LookupFollowsChangesOfTheList) {
    LangConstants = {u"A=1"};
    EXPECT_EQ(U8(GetLangText("A")), "1");
    LangConstants.push_back(u"B=2");
    EXPECT_EQ(U8(GetLangText("B")), "2");
    LangConstants = {u"C=3"};
    EXPECT_EQ(U8(GetLangText("A")), "A");
    EXPECT_EQ(U8(GetLangText("C")), "3");
    // A new list of equal size, possibly at the same address, must still be reindexed, so the
    // index cannot go by size or address alone.
    LangConstants = {u"E=5"}; // same size, perhaps the same place
    EXPECT_EQ(U8(GetLangText("E")), "5");
    EXPECT_EQ(U8(GetLangText("C")), "C");
    LangConstants = {u"X=0", u"Mid=6", u"Y=0"};
    EXPECT_EQ(U8(GetLangText("Mid")), "6");
    // Assigning one element in place is not noticed by the lookup; ReindexLangConstants must be
    // called after such an edit.
    LangConstants[1] = u"D=4"; // changed in place between the ends
    ReindexLangConstants();
    EXPECT_EQ(U8(GetLangText("D")), "4");
    EXPECT_EQ(U8(GetLangText("Mid")), "Mid");
}

// Each case is checked twice: through UnescapeLangText directly and through a lookup. This shows
// GetLangText applies the same unescaping and program-name replacement.
TEST_F(LanguageTest, EscapesAndProgramName) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"a\\\\nb", "a\\nb"},          // two backslashes and n: one backslash and n
        {"a\\nb", "a\nb"},
        {"a\\rb", "a\rb"},
        {"a\\~b", "a=b"},
        {"a\\xb", "a\\xb"},            // unknown pair stays
        {"end\\", "end\\"},            // final backslash stays
        {"\\\\\\n", "\\\n"},
        {"%programname%!", "kinsgrove - Home Edition!"},
        {"%PROGRAMNAME%", "%PROGRAMNAME%"},
        {"%programname%%programname%", "kinsgrove - Home Editionkinsgrove - Home Edition"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U8(UnescapeLangText(W(c.value))), c.expected) << c.value;
        LangConstants = {W(std::string("K=") + c.value)};
        EXPECT_EQ(U8(GetLangText("K")), c.expected) << c.value;
    }
}

TEST_F(LanguageTest, FormattingVariantsFillTheirArguments) {
    LangConstants = {u"I=%d persons", u"II=page %d of %d", u"III=%d-%d-%d", u"S=file %s", u"SI=%s:%d",
                     u"IS=%d:%s", u"SII=%s %d %d", u"SSI=%s %s %d", u"ISS=%d %s %s", u"SS=%s+%s",
                     u"SSS=%s/%s/%s", u"Swap=%1:s before %0:s", u"Pct=100%% of %d%%"};
    EXPECT_EQ(U8(FormatLangTextI("I", 12)), "12 persons");
    EXPECT_EQ(U8(FormatLangTextII("II", 2, 7)), "page 2 of 7");
    EXPECT_EQ(U8(FormatLangTextIII("III", -1, 0, 3)), "-1-0-3");
    EXPECT_EQ(U8(FormatLangTextS("S", u"a.ahn")), "file a.ahn");
    EXPECT_EQ(U8(FormatLangTextS("S", u"")), "file ");
    EXPECT_EQ(U8(FormatLangTextSI("SI", u"x", 5)), "x:5");
    EXPECT_EQ(U8(FormatLangTextIS("IS", 5, u"x")), "5:x");
    EXPECT_EQ(U8(FormatLangTextSII("SII", u"x", 1, 2)), "x 1 2");
    EXPECT_EQ(U8(FormatLangTextSSI("SSI", u"x", u"y", 3)), "x y 3");
    EXPECT_EQ(U8(FormatLangTextISS("ISS", 3, u"x", u"y")), "3 x y");
    EXPECT_EQ(U8(FormatLangTextSS("SS", u"x", u"y")), "x+y");
    EXPECT_EQ(U8(FormatLangTextSSS("SSS", u"x", u"y", u"z")), "x/y/z");
    EXPECT_EQ(U8(FormatLangTextSS("Swap", u"one", u"two")), "two before one");
    EXPECT_EQ(U8(FormatLangTextI("Pct", 50)), "100% of 50%");
    // A key without text is formatted itself; an empty key gives an empty text.
    EXPECT_EQ(U8(FormatLangTextI("Missing", 3)), "Missing");
    LangConstants.push_back(u"=%s oops");
    EXPECT_EQ(U8(FormatLangTextS("", u"x")), "");
}

// Translators' texts whose markers do not fit the arguments still give a text.
TEST_F(LanguageTest, MarkersThatDoNotFitLeaveATextNeverAFailure) {
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"%s persons", "%s persons"},            // text marker, integer argument
        {u"%d and %d", "7 and %d"},               // more markers than arguments
        {u"no marker", "no marker"},              // extra argument ignored
        {u"%5:d", "%5:d"},                        // index beyond the arguments
        {u"50% off", "50% off"},                  // "%" that starts no marker
        {u"ends in %", "ends in %"},
        {u"%.d", "%.d"},                          // precision without digits
        {u"%f", "%f"},                            // a type we have no argument for
        {u"%-", "%-"},
        {u"%*d", "%*d"},                          // the star takes the only argument
    };
    for (const auto& c : cases) {
        LangConstants = {u"K=" + WideString(c.text)};
        EXPECT_EQ(U8(FormatLangTextI("K", 7)), c.expected) << U8(c.text);
    }
    LangConstants = {u"K=%d of %s"};
    // A string argument meeting %d fills nothing: the marker stays as text, and so does %s, since
    // no argument is left.
    EXPECT_EQ(U8(FormatLangTextS("K", u"x")), "%d of %s"); // the text went to the wrong marker, then none is left
    EXPECT_EQ(U8(FormatLangTextIS("K", 1, u"x")), "1 of x");
    EXPECT_EQ(U8(FormatLangTextSI("K", u"x", 1)), "%d of %s");
}

TEST_F(LanguageTest, WideFormatWidthPrecisionAndIndex) {
    struct Case {
        const char16_t* format;
        const char* expected;
    } cases[] = {
        {u"[%5d]", "[   42]"},   {u"[%-5d]", "[42   ]"},  {u"[%.4d]", "[0042]"},   {u"[%05d]", "[00042]"},
        {u"[%03d]", "[-42]"},    {u"[%x]", "[2A]"},      {u"[%u]", "[42]"},      {u"[%1:s|%0:d|%s]", "[ab|42|ab]"},
        {u"[%1:6s]", "[    ab]"}, {u"[%1:-6s]", "[ab    ]"}, {u"[%1:.1s]", "[a]"},     {u"[%*d]", "[%*d]"},
        {u"[%0:d%d]", "[42%d]"}, {u"[%D %S]", "[42 ab]"},
    };
    for (const auto& c : cases) {
        // Only the "[%03d]" case uses -42; "-42" already fills the width of 3, so no zeros are
        // added.
        long long number = std::u16string_view(c.format) == u"[%03d]" ? -42 : 42;
        EXPECT_EQ(U8(WideFormat(c.format, {number, u"ab"})), c.expected) << U8(c.format);
    }
    // With a second integer the star takes 4 as the width; in the table above, with a string
    // second, "%*d" stays as written.
    EXPECT_EQ(U8(WideFormat(u"[%*d]", {4, 7})), "[   7]");
    // %u shows -1 as its 32-bit unsigned value.
    EXPECT_EQ(U8(WideFormat(u"%u", {-1})), "4294967295");
    EXPECT_EQ(U8(WideFormat(u"%d", {LLONG_MIN})), "-9223372036854775808");
    // A huge width is capped instead of filling memory.
    EXPECT_LE(WideFormat(u"%999999999999d", {1}).size(), 1024u);
    EXPECT_LE(WideFormat(u"%.999999999s", {u"x"}).size(), 1u);
    // Precision never splits a surrogate pair.
    EXPECT_EQ(WideFormat(u"%.2s", {u"a\U0001F600"}), u"a");
}

TEST_F(LanguageTest, LoadLangConstantsReadsTheConstantsSection) {
    // The file mixes a Latin-1 byte, a UTF-8 sequence and a second section, which shows only
    // [$CONSTANTS] lines are loaded: three of them.
    WriteLang("Test", "[General]\nLangName=Test\n[$CONSTANTS]\nA=alpha\\nbeta\nB=M\xFCller\nC=Gr\xC3\xB6\xC3\x9F" "e\n"
                      "[MainForm]\nA=form text\n");
    EXPECT_EQ(U8(GetLangText("A")), "A"); // nothing applied yet
    LoadLangConstants("Test");
    EXPECT_EQ(U8(GetLangText("A")), "alpha\nbeta");
    EXPECT_EQ(U8(GetLangText("B")), "Müller"); // not UTF-8: the system code page
    EXPECT_EQ(U8(GetLangText("C")), "Größe");
    EXPECT_EQ(LangConstants.size(), 3u);
    // Loading a missing file empties the list rather than keeping the previous language.
    LoadLangConstants("Missing");
    EXPECT_TRUE(LangConstants.empty());
    EXPECT_EQ(U8(GetLangText("A")), "A");
}

TEST_F(LanguageTest, LangFilePathStaysInTheProgramFolder) {
    EXPECT_EQ(GetLangFilePath("English"), (tmp_ / "prog" / "English.lng").string());
    // A name with "..", or with a backslash, gives an empty path, so loading "../Evil" reads
    // nothing from outside the program folder.
    EXPECT_EQ(GetLangFilePath("../English"), "");
    EXPECT_EQ(GetLangFilePath("a\\b"), "");
    kgtest::WriteFileBytes(tmp_ / "Evil.lng", "[$CONSTANTS]\nA=evil\n");
    LoadLangConstants("../Evil");
    EXPECT_EQ(U8(GetLangText("A")), "A");
}

TEST_F(LanguageTest, ReadLangConstantReadsTheFileNamedByTheSettings) {
    WriteLang("Deutsch", "[$CONSTANTS]\nVersion=Fassung\nMyFamily=%programname%: Meine\\~Familie\nEmpty=\n");
    WriteSettings("Deutsch", "1031");
    // Before a language is applied only the direct read reaches the file.
    EXPECT_EQ(U8(GetLangText("Version")), "Version");
    // ReadLangConstant reads the file named in the settings without filling LangConstants, and
    // sets the current name and identifier as a side effect.
    EXPECT_EQ(U8(ReadLangConstant("Version")), "Fassung");
    EXPECT_EQ(CurrentLangName, "Deutsch");
    EXPECT_EQ(CurrentLangID, 1031);
    EXPECT_EQ(U8(ReadLangConstant("MyFamily")), "kinsgrove - Home Edition: Meine=Familie");
    EXPECT_EQ(U8(ReadLangConstant("Empty")), "Empty");
    EXPECT_EQ(U8(ReadLangConstant("Missing")), "Missing");

    WriteSettings("Gone", "abc");
    // A missing file gives the key back; a non-numeric identifier gives 1033.
    EXPECT_EQ(U8(ReadLangConstant("Version")), "Version");
    EXPECT_EQ(CurrentLangName, "Gone");
    EXPECT_EQ(CurrentLangID, 1033); // no number
}

TEST_F(LanguageTest, LanguageSettingsDefaultToTheUsersLanguage) {
    WriteLang("German", "[$CONSTANTS]\nVersion=Fassung\n");
    // Without a settings file the German locale from SetUp selects the file "German" and
    // identifier 1031.
    EXPECT_EQ(U8(ReadLangConstant("Version")), "Fassung"); // no settings file at all
    EXPECT_EQ(CurrentLangName, "German");
    EXPECT_EQ(CurrentLangID, 1031);
    SetUserLanguageForTesting("fr_CH");
    // Rereading the settings after a locale change picks up the new default.
    ReadLanguageSettings();
    EXPECT_EQ(CurrentLangName, "French");
    EXPECT_EQ(CurrentLangID, 4108);
}

TEST_F(LanguageTest, UserLanguageFromTheLocaleName) {
    struct Case {
        const char* locale;
        const char* name;
        int id;
    } cases[] = {
        {"de_DE.UTF-8", "German", 1031}, {"de_AT", "German", 3079},     {"en_US.UTF-8", "English", 1033},
        {"en_GB", "English", 2057},      {"C", "English", 1033},        {"POSIX", "English", 1033},
        {"fr_FR@euro", "French", 1036},  {"es_ES", "Spanish", 3082},    {"nl_NL", "Dutch", 1043},
        {"pl_PL", "Polish", 1045},       {"pt_BR", "Portuguese", 1046}, {"pt_PT", "Portuguese", 2070},
        {"xx_YY", "English", 1033},      {"de", "German", 1031},
    };
    for (const auto& c : cases) {
        SetUserLanguageForTesting(c.locale);
        EXPECT_EQ(UserDefaultLanguageName(), c.name) << c.locale;
        EXPECT_EQ(UserDefaultLangID(), c.id) << c.locale;
    }
}

TEST_F(LanguageTest, InitAndFinalizeEmptyTheConstants) {
    LangConstants = {u"A=1"};
    EXPECT_EQ(U8(GetLangText("A")), "1");
    // Finalize empties the list, and Init leaves it empty, so a lookup after both returns the key.
    FinalizeLanguageUnit();
    EXPECT_TRUE(LangConstants.empty());
    InitLanguageUnit();
    EXPECT_EQ(U8(GetLangText("A")), "A");
}

} // namespace
