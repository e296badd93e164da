/*
 * Checks the helpers that turn a person's stored name, date and child fields into display text.
 * Call-name marks, the underscores around a preferred given name, are run through each narrow
 * function and its wide twin by ExpectTwins, so both must agree on every case. Name rows are
 * stored with SetNames and compared after conversion to UTF-8. Life-data and info texts are built
 * from TPerson fields and named child slots. The fixture installs English year and child words,
 * and keeps SavedValue guards for RufnameOnly and NoSurname, which the settings test overwrites.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ModelTestSupport.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "model/ReportMarkup.h"

namespace {

using kgtest::U8;
// Turns a UTF-8 literal into the wide type so one test text can feed the wide functions; U8 turns
// results back for comparison.
WideString W(const std::string& utf8) { return Utf8ToWide(utf8); }

// A person with the name texts given as UTF-8, stored the way the program stores them.
void SetNames(TPerson& p, const std::string& given, const std::string& surname, const std::string& second = "") {
    // Each part goes from UTF-8 to wide to stored form, so test names end up encoded the way the
    // program itself encodes them.
    p.GivenNames = OwnedText(WideToStored(W(given)));
    p.BirthName = OwnedText(WideToStored(W(surname)));
    p.SecondGivenNames = OwnedText(WideToStored(W(second)));
}

// The guard members are built when the fixture is constructed, before SetUp runs, so they hold the
// values in force before any test replaces them.
class PersonTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the four words the life-data texts use are installed, and ReindexLangConstants runs
        // after the assignment. Expected strings such as "(60 years)" and "(1 child)" depend on
        // these words.
        LangConstants = {u"Year=year", u"Years=years", u"Child=child", u"Children=children"};
        ReindexLangConstants();
    }

    // Guards taken before each test, because ShortAndPlainGivenNamesFollowTheSettings assigns both
    // settings directly.
    kgtest::SavedValue<int> savedRufnameOnly_{RufnameOnly}, savedNoSurname_{NoSurname};
    kgtest::SavedLangConstants savedLang_;
};

// ---- Call-name marks ------------------------------------------------------------

struct TextCase {
    // Input and expected output, both as UTF-8; ExpectTwins converts the input for the wide twin.
    const char* in;
    const char* out;
};

// Each case through the narrow and the wide twin of an operation.
template <class Narrow, class Wide>
void ExpectTwins(std::initializer_list<TextCase> cases, Narrow narrow, Wide wide) {
    // A failure is tagged with its input text. The wide result is turned back into UTF-8 so both
    // twins are checked against the same expected string.
    for (const TextCase& c : cases) {
        EXPECT_EQ(narrow(std::string_view(c.in)), c.out) << c.in;
        EXPECT_EQ(U8(wide(W(c.in))), c.out) << c.in;
    }
}

// The table implies the rule. A mark at either end, after a blank or before a blank is deleted,
// and so is a mark before a lower-case letter; any other mark becomes a blank. So "Anna_Maria"
// keeps a blank and "Anna_maria" joins, while in "A _ B" the two original blanks remain.
TEST_F(PersonTextsTest, StripCallNameMarksDeletesOrBlanksEveryMark) {
    ExpectTwins(
        {
            {"Johann _Friedrich_ Wilhelm", "Johann Friedrich Wilhelm"},
            {"Anna_Maria", "Anna Maria"},
            {"Anna_maria", "Annamaria"},
            {"Johann_Friedrich_", "Johann Friedrich"},
            {"_Anna_", "Anna"},
            {"A__B", "A B"}, // the second mark then follows the blank left by the first
            {"A _ B", "A  B"},
            {"_", ""},
            {"", ""},
            {"Karl", "Karl"},
        },
        [](std::string_view s) { return StripCallNameMarks(s); }, [](WideStringView s) { return StripCallNameMarksW(s); });
    // The cast makes the argument a narrow character pointer; a null one yields an empty string.
    EXPECT_EQ(StripCallNameMarks(static_cast<const char*>(nullptr)), "");
}

// The twins differ here, so they are checked one by one instead of through ExpectTwins.
TEST_F(PersonTextsTest, LowerCaseAfterMarkIsAsciiOnlyInNarrowText) {
    // ä is a lower-case letter, but the narrow twin knows only a-z.
    EXPECT_EQ(StripCallNameMarks("Anna_\xE4mter"), "Anna \xE4mter");
    EXPECT_EQ(U8(StripCallNameMarksW(u"Anna_ämter")), "Annaämter");
    // With an upper-case letter after the mark the wide twin leaves a blank, as it does for ASCII
    // letters.
    EXPECT_EQ(U8(StripCallNameMarksW(u"Anna_Ämter")), "Anna Ämter");
}

// The rows show the order of choice. Text between two marks wins, even across a blank. Otherwise,
// after a closed parenthesis group the next word is taken, and a group with nothing after it
// yields its trimmed content. Otherwise the first blank-separated word is taken, with a lone mark
// or an unclosed parenthesis kept in it.
TEST_F(PersonTextsTest, GetCallNameFollowsMarksThenParenthesesThenFirstWord) {
    ExpectTwins(
        {
            {"Johann _Friedrich_ Wilhelm", "Friedrich"},
            {"Johann_Friedrich_", "Friedrich"},
            {"_Anna Maria_ Luise", "Anna Maria"},
            {"Johann Friedrich", "Johann"},
            {"_Johann Friedrich", "_Johann"}, // a single mark stays in the first word
            {"Johann _Friedrich", "Johann"},
            {"( Hans )", "Hans"},
            {"(Hans) Peter Paul", "Peter"},
            {"(Hans)  Peter", "Peter"},
            {"(Hans Peter", "(Hans"},
            {"Karl", "Karl"},
            {"", ""},
        },
        [](std::string_view s) { return GetCallName(s); }, [](WideStringView s) { return GetCallNameW(s); });
    EXPECT_EQ(GetCallName(static_cast<const char*>(nullptr)), "");
}

// The first mark becomes the opening underline code and the last mark the closing one, and marks
// between them are kept. With only one mark, the closing code is appended at the end of the text.
TEST_F(PersonTextsTest, MarkCallNameTurnsMarksIntoUnderlineCodes) {
    ExpectTwins(
        {
            {"Johann _Friedrich_", "Johann \x05" "Friedrich\x06"},
            {"_Anna_ Maria", "\x05" "Anna\x06 Maria"},
            {"_A_B_", "\x05" "A_B\x06"},             // marks between stay
            {"Johann _Friedrich", "Johann \x05" "Friedrich\x06"}, // no second mark: appended
            {"Johann", "Johann"},
            {"", ""},
        },
        [](std::string_view s) { return MarkCallName(s); }, [](WideStringView s) { return MarkCallNameW(s); });
}

// Unlike MarkCallName, this variant rewrites the text only when it holds exactly two marks; one or
// three marks leave it unchanged.
TEST_F(PersonTextsTest, NumberUnderscoresActsOnExactlyTwoMarks) {
    ExpectTwins(
        {
            {"Johann _Friedrich_", "Johann \x05" "Friedrich\x06"},
            {"Johann _Friedrich", "Johann _Friedrich"},
            {"_A_B_", "_A_B_"},
            {"Johann", "Johann"},
            {"", ""},
        },
        [](std::string_view s) {
            // The view is copied into an owned string because NumberUnderscores edits its argument
            // in place.
            std::string t(s);
            NumberUnderscores(t);
            return t;
        },
        [](WideStringView s) {
            WideString t(s);
            NumberUnderscores(t);
            return t;
        });
}

// ---- Names ------------------------------------------------------------------

struct NameCase {
    // One row holds the three stored name parts and the expected result of every builder. Narrow
    // results are stored strings, so they are converted to wide before U8.
    const char* given;
    const char* second;
    const char* surname;
    const char* givenFirst;       // FormatGivenFirst
    const char* givenFirstW;      // FormatGivenFirstW
    const char* givenNamesCall;   // FormatGivenNamesEx / FormatGivenNamesW with the call name
    const char* givenNamesAll;    // FormatGivenNamesEx without it
    const char* givenNamesAllW;   // FormatGivenNamesW without it
    const char* surnameFirstCall; // FormatSurnameFirst / FormatSurnameFirstExW with the call name
    const char* surnameFirstAll;  // FormatSurnameFirst without it
    const char* surnameFirstAllW; // FormatSurnameFirstExW without it
    const char* surnameFirstBlank; // FormatSurnameFirst without it, blank placeholders
};

// The rows show several rules. A missing given name or surname becomes "...", or a blank in the
// blank-placeholder form, giving " ,  " for an empty person. The call name replaces the given
// names only when asked for, and without marks it is the first word ("Jörg"). Second given names
// appear only in the wide builders that list all names. For example, the row "Anna", "Maria
// _Luise_" and no surname gives "Anna ..." from the narrow builder but "Anna Maria Luise ..." from
// FormatGivenFirstW.
TEST_F(PersonTextsTest, NameBuildersUseThePlaceholders) {
    const NameCase cases[] = {
        {"Johann _Friedrich_", "", "Meier", "Johann Friedrich Meier", "Johann Friedrich Meier", "Friedrich Meier",
         "Johann Friedrich Meier", "Johann Friedrich Meier", "Meier, Friedrich", "Meier, Johann Friedrich",
         "Meier, Johann Friedrich", "Meier, Johann Friedrich"},
        {"", "", "", "... ...", "... ...", "... ...", "... ...", "... ...", "..., ...", "..., ...", "..., ...",
         " ,  "},
        {"Anna", "Maria _Luise_", "", "Anna ...", "Anna Maria Luise ...", "Anna ...", "Anna ...",
         "Anna Maria Luise ...", "..., Anna", "..., Anna", "..., Anna Maria Luise", " , Anna"},
        {"", "", "Schmidt", "... Schmidt", "... Schmidt", "... Schmidt", "... Schmidt", "... Schmidt",
         "Schmidt, ...", "Schmidt, ...", "Schmidt, ...", "Schmidt,  "},
        {"", "Paul", "Kern", "... Kern", "Paul Kern", "... Kern", "... Kern", "Paul Kern", "Kern, ...",
         "Kern, ...", "Kern, Paul", "Kern,  "},
        {"Jörg Ulrich", "", "Müller", "Jörg Ulrich Müller", "Jörg Ulrich Müller", "Jörg Müller",
         "Jörg Ulrich Müller", "Jörg Ulrich Müller", "Müller, Jörg", "Müller, Jörg Ulrich",
         "Müller, Jörg Ulrich", "Müller, Jörg Ulrich"},
    };
    for (const NameCase& c : cases) {
        TPerson p;
        SetNames(p, c.given, c.surname, c.second);
        // The three parts joined with '|' identify a failing row.
        SCOPED_TRACE(std::string(c.given) + "|" + c.second + "|" + c.surname);
        EXPECT_EQ(U8(StoredStringToWide(FormatGivenFirst(&p))), c.givenFirst);
        EXPECT_EQ(U8(FormatGivenFirstW(&p)), c.givenFirstW);
        EXPECT_EQ(U8(StoredStringToWide(FormatGivenNamesEx(&p, true))), c.givenNamesCall);
        EXPECT_EQ(U8(StoredStringToWide(FormatGivenNamesEx(&p, false))), c.givenNamesAll);
        EXPECT_EQ(U8(FormatGivenNamesW(&p, true)), c.givenNamesCall);
        EXPECT_EQ(U8(FormatGivenNamesW(&p, false)), c.givenNamesAllW);
        EXPECT_EQ(U8(StoredStringToWide(FormatSurnameFirst(&p, true, false))), c.surnameFirstCall);
        EXPECT_EQ(U8(StoredStringToWide(FormatSurnameFirst(&p, false, false))), c.surnameFirstAll);
        EXPECT_EQ(U8(StoredStringToWide(FormatSurnameFirst(&p, false, true))), c.surnameFirstBlank);
        EXPECT_EQ(U8(FormatSurnameFirstExW(&p, true)), c.surnameFirstCall);
        EXPECT_EQ(U8(FormatSurnameFirstExW(&p, false)), c.surnameFirstAllW);
        // FormatSurnameFirstW must equal FormatSurnameFirstExW without the call name.
        EXPECT_EQ(U8(FormatSurnameFirstW(&p)), c.surnameFirstAllW);
    }
}

// Builders that lead with given names fall back to placeholders ("..." or "... ..."), while
// surname-first, life-data and list texts give an empty result.
TEST_F(PersonTextsTest, NullPersonGivesPlaceholderOrNothing) {
    EXPECT_EQ(FormatGivenNamesEx(nullptr, false), "...");
    EXPECT_EQ(FormatGivenNames(nullptr), "...");
    EXPECT_EQ(FormatGivenNamesShort(nullptr), "...");
    EXPECT_EQ(FormatSurnameFirst(nullptr, false, false), "");
    EXPECT_EQ(FormatSurnameFirstExW(nullptr, false), u"");
    EXPECT_EQ(FormatGivenFirst(nullptr), "... ...");
    EXPECT_EQ(FormatLifeData(nullptr, true, true, u"child", u"children"), u"");
    EXPECT_EQ(PersonListText(nullptr), u"");
}

// RufnameOnly reduces the short form to the call name, and NoSurname drops the surname. A person
// with only a surname then shows "... " with a trailing blank, and one with only a given name
// never gets a placeholder. FormatGivenNames of the full person ignores NoSurname and follows only
// RufnameOnly.
TEST_F(PersonTextsTest, ShortAndPlainGivenNamesFollowTheSettings) {
    TPerson full, surnameOnly, givenOnly;
    SetNames(full, "Johann _Friedrich_", "Meier");
    SetNames(surnameOnly, "", "Schmidt");
    SetNames(givenOnly, "Anna", "");
    const struct {
        int rufnameOnly;
        int noSurname;
        const char* full;
        const char* surnameOnly;
        const char* givenOnly;
        const char* plain; // FormatGivenNames of full
    } cases[] = {
        {1, 1, "Friedrich", "... ", "Anna", "Friedrich Meier"},
        {1, 0, "Friedrich Meier", "... Schmidt", "Anna", "Friedrich Meier"},
        {0, 0, "Johann Friedrich Meier", "... Schmidt", "Anna", "Johann Friedrich Meier"},
        {0, 1, "Johann Friedrich", "... ", "Anna", "Johann Friedrich Meier"},
    };
    for (const auto& c : cases) {
        // Each row writes the globals directly; the fixture's guards hold the earlier values.
        RufnameOnly = c.rufnameOnly;
        NoSurname = c.noSurname;
        SCOPED_TRACE(std::to_string(c.rufnameOnly) + std::to_string(c.noSurname));
        EXPECT_EQ(FormatGivenNamesShort(&full), c.full);
        EXPECT_EQ(FormatGivenNamesShort(&surnameOnly), c.surnameOnly);
        EXPECT_EQ(FormatGivenNamesShort(&givenOnly), c.givenOnly);
        EXPECT_EQ(FormatGivenNames(&full), c.plain);
    }
}

TEST_F(PersonTextsTest, NarrowNamesKeepStoredBytesAndNeverMixEncodings) {
    // Both parts in the code page: the stored bytes as they are.
    TPerson p;
    // Raw bytes bypass SetNames, so both parts are plain single-byte code-page text and the narrow
    // results are compared byte for byte.
    p.GivenNames = OwnedText("J\xF6rg");
    p.BirthName = OwnedText("M\xFCller");
    EXPECT_EQ(FormatGivenFirst(&p), "J\xF6rg M\xFCller");
    EXPECT_EQ(FormatSurnameFirst(&p, false, false), "M\xFCller, J\xF6rg");
    // A given name that needs UTF-8 beside a code-page surname still reads right.
    SetNames(p, "Łucja", "Müller");
    // These asserts make sure the mixed case really holds, one part UTF-8 and one in the code
    // page. The checks below then show that the narrow builders do not just concatenate bytes of
    // two encodings.
    ASSERT_TRUE(IsStoredUtf8(p.GivenNames.view()));
    ASSERT_FALSE(IsStoredUtf8(p.BirthName.view()));
    EXPECT_EQ(U8(StoredStringToWide(FormatGivenFirst(&p))), "Łucja Müller");
    EXPECT_EQ(U8(StoredStringToWide(FormatGivenNamesEx(&p, false))), "Łucja Müller");
    EXPECT_EQ(U8(StoredStringToWide(FormatSurnameFirst(&p, false, false))), "Müller, Łucja");
    EXPECT_EQ(U8(FormatGivenFirstW(&p)), "Łucja Müller");
}

// ---- Life data --------------------------------------------------------------------

struct LifeCase {
    // Date texts as stored; baptism and burial go into ExtraTexts 1 and 8 in the loop below.
    const char* birth;
    const char* baptism;
    const char* death;
    const char* burial;
    int children;
    const char* shortForm; // dates, short form
    const char* longForm;  // dates, long form
};

TEST_F(PersonTextsTest, LifeDataLine) {
    const LifeCase cases[] = {
        {"01.02.1850", "", "03.04.1910", "", 0, "01.02.1850 - 03.04.1910", "01.02.1850 - 03.04.1910 (60 years)"},
        {"", "01.02.1850", "03.04.1910", "", 0, "(01.02.1850) - 03.04.1910", "(01.02.1850) - 03.04.1910"},
        {"", "", "", "05.06.1900", 0, "... - (05.06.1900)", "... - (05.06.1900)"},
        {"01.02.1850", "02.02.1850", "", "", 0, "01.02.1850", "01.02.1850"},
        {"", "01.02.1850", "", "", 0, "(01.02.1850)", "(01.02.1850)"},
        {"01.01.1900", "", "01.06.1901", "", 0, "01.01.1900 - 01.06.1901", "01.01.1900 - 01.06.1901 (1 year)"},
        {"12.05.18??", "", "1910", "", 0, "12.05.18?? - 1910", "12.05.18?? - 1910"},
        {"01.02.1850", "", "03.04.1910", "", 1, "01.02.1850 - 03.04.1910 (1 child)",
         "01.02.1850 - 03.04.1910 (60 years)\n1 child"},
        {"", "", "", "", 2, "(2 children)", "2 children"},
        {"", "", "", "", 0, "", ""},
    };
    for (const LifeCase& c : cases) {
        TPerson p;
        p.BirthDate = OwnedText(c.birth);
        p.ExtraTexts[1] = OwnedText(c.baptism);
        p.DeathDate = OwnedText(c.death);
        p.ExtraTexts[8] = OwnedText(c.burial);
        // Child slots 0 to n-1 get names so they count; the names themselves never appear in the
        // output.
        for (int i = 0; i < c.children; ++i) SetChildName(&p, i, ("Kind " + std::to_string(i)).c_str());
        SCOPED_TRACE(std::string(c.birth) + "|" + c.baptism + "|" + c.death + "|" + c.burial);
        // These calls also show that PersonLifeDataText equals the long form and FormatLifeDataEx
        // with false, true equals the short form.
        EXPECT_EQ(U8(PersonLifeDataTextEx(&p, false)), c.shortForm);
        EXPECT_EQ(U8(PersonLifeDataTextEx(&p, true)), c.longForm);
        EXPECT_EQ(U8(PersonLifeDataText(&p)), c.longForm);
        EXPECT_EQ(U8(FormatLifeDataEx(&p, false, true)), c.shortForm);
    }
}

// A child slot counts only when it holds a name text. Slot 0 has just a link and slot 1 is empty,
// so the single named child gives "(1 Kind)", using the singular word passed in.
TEST_F(PersonTextsTest, LifeDataCountsNamedChildrenOnlyAndUsesTheGivenWords) {
    TPerson p;
    p.BirthDate = OwnedText("1850");
    TPerson linkedUnnamed;
    SetChildLink(&p, 0, &linkedUnnamed); // a link without a name text does not count
    SetChildName(&p, 2, "Karl");
    EXPECT_EQ(U8(FormatLifeData(&p, false, true, u"Kind", u"Kinder")), "1850 (1 Kind)");
    SetChildName(&p, 3, "Marie");
    EXPECT_EQ(U8(FormatLifeData(&p, false, true, u"Kind", u"Kinder")), "1850 (2 Kinder)");
    // Without dates only the children remain.
    EXPECT_EQ(U8(FormatLifeData(&p, false, false, u"Kind", u"Kinder")), "(2 Kinder)");
    // By these results the first flag selects the long form, which drops the parentheses, and the
    // second flag turns the dates on.
    EXPECT_EQ(U8(FormatLifeData(&p, true, false, u"Kind", u"Kinder")), "2 Kinder");
}

// The list text is surname first, with the short life line in square brackets. The info text leads
// with given names, or with the surname when PersonInfoTextEx gets false, and adds the long life
// lines after newlines. With no dates and no children nothing is appended.
TEST_F(PersonTextsTest, InfoAndListTexts) {
    TPerson p;
    SetNames(p, "Johann _Friedrich_", "Meier");
    EXPECT_EQ(U8(PersonListText(&p)), "Meier, Johann Friedrich");
    EXPECT_EQ(U8(PersonInfoText(&p)), "Johann Friedrich Meier");
    EXPECT_EQ(U8(PersonInfoTextEx(&p, false)), "Meier, Johann Friedrich");

    p.BirthDate = OwnedText("01.02.1850");
    p.DeathDate = OwnedText("03.04.1910");
    SetChildName(&p, 0, "Karl");
    EXPECT_EQ(U8(PersonListText(&p)), "Meier, Johann Friedrich [01.02.1850 - 03.04.1910 (1 child)]");
    EXPECT_EQ(U8(PersonInfoText(&p)), "Johann Friedrich Meier\n01.02.1850 - 03.04.1910 (60 years)\n1 child");
    EXPECT_EQ(U8(PersonInfoTextEx(&p, false)), "Meier, Johann Friedrich\n01.02.1850 - 03.04.1910 (60 years)\n1 child");
}

} // namespace
