/*
 * Exercises the byte-string helpers: ordering comparisons, name splitting and name comparison,
 * owned heap texts (OwnedText) with merging and replacement, searching, word splitting and
 * trimming. Most tables pair inputs with an expected result and run each row under a trace label,
 * so a failure names its inputs. The rows pin how each helper treats null against empty. For
 * comparisons they pin only the sign, and for case they pin whether a helper folds it. MergeTexts
 * and JoinTexts are checked against each other, so the positions JoinTexts reports must describe
 * exactly the text MergeTexts builds.
 */
#include <gtest/gtest.h>

#include "app/Settings.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"

#include <string>

namespace {

// Code page 1252 bytes of the umlauts used below.
#define AE_UP "\xC4"
#define UE_LO "\xFC"
#define AE_LO "\xE4"

// The comparison helpers may return any negative or positive number, so folding to -1, 0 or 1 lets
// a row state only the order.
int Sign(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// nullptr and "" compare equal in both functions. "Zeta" against "alpha" is -1 plainly because 'Z'
// (0x5A) is below 'a' (0x61), but 1 without case because 'z' is above 'a'.
TEST(CStringsCompare, EmptyRuleAndOrder) {
    struct Case {
        const char* a;
        const char* b;
        int plain;
        int noCase;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0}, {nullptr, "", 0, 0},  {"", "a", -1, -1},     {"a", nullptr, 1, 1},
        {"abc", "abc", 0, 0},     {"abc", "ABC", 1, 0}, {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"Zeta", "alpha", -1, 1}, {"\xE4", "z", 1, 1}, // bytes above 0x7F sort after ASCII
    };
    for (const auto& c : cases) {
        // std::string cannot be built from nullptr, so null inputs are shown as "(null)" in the
        // trace.
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(Sign(CompareStrings(c.a, c.b)), c.plain);
        EXPECT_EQ(Sign(CompareStringsNoCase(c.a, c.b)), c.noCase);
    }
}

TEST(CStringsCompare, StartsWithNoCaseComparesOverTheStart) {
    // A result of 0 means the text begins with the given start, compared without case and only
    // over the length of that start. A null argument is read as empty.
    EXPECT_EQ(StartsWithNoCase("Hamburg-Altona", "HAMBURG"), 0);
    EXPECT_EQ(StartsWithNoCase(nullptr, ""), 0);
    EXPECT_LT(StartsWithNoCase("", "x"), 0);
    EXPECT_GT(StartsWithNoCase("x", nullptr), 0);
    EXPECT_LT(StartsWithNoCase("Ham", "Hamburg"), 0); // the text ends first
    EXPECT_NE(StartsWithNoCase("Bremen", "Hamburg"), 0);
}

TEST(CStringsCompare, CompareNamesTranscribesAndSkipsParticles) {
    // The function transcribes the umlaut and sharp s and skips leading particles before
    // comparing. "Bach" sorts before "Buelow" because 'a' < 'u', and "Bz" sorts after it because
    // 'z' > 'u'. A null name sorts first.
    EXPECT_LT(CompareNames("Bach", "von B" UE_LO "low"), 0);   // Bülow sorts as Buelow
    EXPECT_GT(CompareNames("Bz", "von der B" UE_LO "low"), 0);
    EXPECT_EQ(CompareNames("M" UE_LO "ller", "Mueller"), 0);
    EXPECT_EQ(CompareNames("Stra\xDF" "er", "Strasser"), 0);
    EXPECT_EQ(CompareNames(nullptr, nullptr), 0);
    EXPECT_LT(CompareNames(nullptr, "Abel"), 0);
    EXPECT_GT(CompareNames("Abel", nullptr), 0);
    EXPECT_EQ(CompareNames("von Abel", "Abel"), 0);
    EXPECT_NE(CompareNames("Meier", "MEIER"), 0); // with regard to case
}

// Enclosing parentheses on either side are ignored, so "(" equals "". Unlike CompareStrings,
// nullptr sorts below "" here.
TEST(CStringsCompare, CompareParenthesized) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"(Meier)", "Meier", 0}, {"Meier", "(Meier)", 0}, {"(Meier)", "(Meier)", 0}, {"Meier", "Meiers", -1},
        {"Meiers", "Meier", 1},  {"Abel", "Adam", -1},    {nullptr, nullptr, 0},     {nullptr, "", -1},
        {"", nullptr, 1},        {"", "", 0},             {"(", "", 0},
        {"M\xFC", "Mu", -1}, // signed bytes: 0xFC is below "u"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(Sign(CompareParenthesized(c.a, c.b)), c.expected);
    }
}

// True when the first argument is a start of the second one. A null or empty first argument is a
// start of anything, and a non-empty one is never a start of null. The umlaut row and the capital
// row differ only by case, so they pass exactly when case is not matched.
TEST(CStrings, StartsWithTextFollowsTheCaseRule) {
    for (const bool matchCase : {false, true}) {
        SCOPED_TRACE(matchCase);
        EXPECT_TRUE(StartsWithText(nullptr, nullptr, matchCase));
        EXPECT_TRUE(StartsWithText("", "x", matchCase));
        EXPECT_FALSE(StartsWithText("x", nullptr, matchCase));
        EXPECT_FALSE(StartsWithText("Schmidtke", "Schmidt", matchCase));
        EXPECT_TRUE(StartsWithText("Sch", "Schmidt", matchCase));
        EXPECT_EQ(StartsWithText(AE_UP "b", AE_LO "bel", matchCase), !matchCase);
        EXPECT_EQ(StartsWithText("SCH", "Schmidt", matchCase), !matchCase);
    }
}

// Besides ASCII, only the three capital umlauts are lowered. Other bytes above 0x7F stay as they
// are.
TEST(CStringsCompare, ToLowerGerman) {
    EXPECT_EQ(ToLowerGerman('\xC4'), '\xE4');
    EXPECT_EQ(ToLowerGerman('\xD6'), '\xF6');
    EXPECT_EQ(ToLowerGerman('\xDC'), '\xFC');
    EXPECT_EQ(ToLowerGerman('Q'), 'q');
    EXPECT_EQ(ToLowerGerman('\xC9'), '\xC9'); // É is not one of the three
    EXPECT_EQ(ToLowerGerman('1'), '1');
}

// The rows show that names match after trimming with case ignored. One name also matches when it
// holds the other with case kept, if that other one has at least four characters. An encoding
// difference does not count.
TEST(CStringsCompare, NamesSimilar) {
    struct Case {
        const char* a;
        const char* b;
        bool expected;
    };
    const Case cases[] = {
        {"Anna", "Anne", false},
        {"Johann", "Johannes", true},
        {"Johannes", "johann", false}, // containment is with case
        {"Jo", "Jo.", false},          // fewer than 4 characters
        {"  Karl ", "KARL", true},     // trimmed, case ignored
        {nullptr, "", true},
        {"", "Anna", false},
        {"M" UE_LO "ller", "M\xC3\xBCller", true}, // 1252 bytes and UTF-8 decode alike
        {"Friedrich", "Wilhelm Friedrich", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(NamesSimilar(c.a, c.b), c.expected);
        // Each row is checked in both orders, so the relation must be symmetric.
        EXPECT_EQ(NamesSimilar(c.b, c.a), c.expected);
    }
}

// With slashes, the surname lies between them and text after the closing slash becomes a
// parenthesized suffix, or the surname itself when the slashes hold nothing. Without slashes, the
// surname starts at the last word or at a lowercase particle before it, and a fully parenthesized
// text is taken as first names.
TEST(CStringsNames, SplitNameText) {
    struct Case {
        const char* text;
        bool slash;
        const char* first;
        const char* surname;
    };
    const Case cases[] = {
        {"John /Smith/ Jr.", true, "John", "Smith (Jr.)"},
        {"/Smith/ John", true, "John", "Smith"},
        {"John /Smith/", true, "John", "Smith"},
        {"John //Jr.", true, "John", "Jr."},        // empty surname: the suffix becomes it
        {"/Smith", true, "", "Smith"},              // no closing slash
        {"Anna /Meier  /", true, "Anna", "Meier"},  // trailing blanks of the surname go
        {" /Smith/", true, " ", "Smith"},           // one character of the first names stays
        {"John Smith", true, "John", "Smith"},      // no slash: blank rules
        {"John /Smith/ Jr.", false, "John /Smith/", "Jr."},
        {"Anna Maria von B" UE_LO "low", false, "Anna Maria", "von B" UE_LO "low"},
        {"Hans Peter M" UE_LO "ller", false, "Hans Peter", "M" UE_LO "ller"},
        {"(Hans)", false, "Hans", ""},
        {"Hans", false, "Hans", ""},
        {"", false, "", ""},
        {nullptr, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + (c.slash ? " slash" : ""));
        // Both outputs start as "old", so every row also proves that they are overwritten, down to
        // "" for empty or null input.
        std::string first = "old", surname = "old";
        SplitNameTextEx(c.text, first, surname, c.slash);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(surname, c.surname);
    }
    std::string first, surname;
    SplitNameText("Karl der Gro\xDF" "e", first, surname);
    EXPECT_EQ(first, "Karl");
    EXPECT_EQ(surname, "der Gro\xDF" "e");
}

TEST(CStringsNames, LongNamesAreNotCut) {
    // The lengths run into thousands of bytes, so a result shorter than its input would show as a
    // mismatch.
    const std::string given(5000, 'G'), family(7000, 'F');
    std::string first, surname;
    SplitNameTextEx((given + " /" + family + "/").c_str(), first, surname, true);
    EXPECT_EQ(first, given);
    EXPECT_EQ(surname, family);
    SplitNameText((given + " " + family).c_str(), first, surname);
    EXPECT_EQ(first, given);
    EXPECT_EQ(surname, family);
}

// The longer text wins when one holds the other. Otherwise the two are joined with " ; ". A null
// or empty addition leaves the old text, and a null expected result means the OwnedText stays
// null.
TEST(CStringsHeap, MergeTexts) {
    struct Case {
        const char* old;
        const char* add;
        const char* expected; // nullptr: no text
    };
    const Case cases[] = {
        {"Berlin", "Berlin-Mitte", "Berlin-Mitte"},
        {"Berlin-Mitte", "Berlin", "Berlin-Mitte"},
        {"Berlin", "Hamburg", "Berlin ; Hamburg"},
        {"Berlin", "Berlin", "Berlin"},
        {"Berlin", nullptr, "Berlin"},
        {"Berlin", "", "Berlin"},
        {nullptr, "Hamburg", "Hamburg"},
        {nullptr, nullptr, nullptr},
        {" Berlin ", "Berlin", "Berlin"},  // untrimmed old: the trimmed new one
        {"Berlin", " Berlin\t", "Berlin"}, // trimmed old stays
        // Texts stored in the code page and as UTF-8 join as letters: "K\u00F6ln ; Brno \u010Cechy".
        {"K\xF6ln", "Brno \xC4\x8C" "echy", "K\xC3\xB6ln ; Brno \xC4\x8C" "echy"},
        // "Brno \u010Cechy, K\u00F6ln" holds "K\u00F6ln", though not its bytes.
        {"Brno \xC4\x8C" "echy, K\xC3\xB6ln", "K\xF6ln", "Brno \xC4\x8C" "echy, K\xC3\xB6ln"},
        {"K\xF6ln", "Brno \xC4\x8C" "echy, K\xC3\xB6ln", "Brno \xC4\x8C" "echy, K\xC3\xB6ln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old ? c.old : "(null)") + " + " + (c.add ? c.add : "(null)"));
        OwnedText old(c.old);
        MergeTexts(old, c.add);
        if (c.expected) EXPECT_EQ(old.view(), c.expected);
        else EXPECT_EQ(old.get(), nullptr);
    }
}

// The join MergeTexts makes says where each text went: the joined text is
// MergeTexts', and each text's bytes that stay (all but end blanks) stand at
// its landing as the same letters.
TEST(CStringsHeap, JoinTextsSaysWhereEachTextWent) {
    struct Case {
        const char* old;
        const char* add;
        // These are byte offsets in the joined text. For "Berlin" plus "Hamburg", the addition
        // lands at 6 + 3 = 9, after the separator. In the re-encoded row the old text takes five
        // UTF-8 bytes, so the addition lands at 5 + 3 = 8.
        std::size_t oldAt, addedAt; // where each lands in the joined text
    };
    const Case cases[] = {
        {"Berlin", "Berlin-Mitte", 0, 0},
        {"Berlin-Mitte", "Mitte", 0, 7},
        {"Hof in Altdorf\r\nZusatz", "Hof in Altdorf", 0, 0},
        {"Berlin", "Hamburg", 0, 9},
        {"Berlin", "Berlin", 0, 0},
        {"", "Hamburg", 0, 0},
        {"Berlin", "", 0, 0},
        {" Berlin ", "Berlin", 0, 0},
        {"Berlin", " Berlin\t", 0, 0},
        {"K\xF6ln", "Brno \xC4\x8C" "echy", 0, 8},
        {"Brno \xC4\x8C" "echy, K\xC3\xB6ln", "K\xF6ln", 0, 13},
        {"K\xF6ln", "Brno \xC4\x8C" "echy, K\xC3\xB6ln", 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old) + " + " + c.add);
        const TextJoin join = JoinTexts(c.old, c.add);
        OwnedText merged(c.old);
        MergeTexts(merged, c.add);
        // JoinTexts must build exactly the text MergeTexts builds, or its offsets would point into
        // a different string.
        EXPECT_EQ(join.text, merged.view());
        // sideBySide holds only when both parts are non-empty and the result is their separator
        // join. JoinStoredTexts is used here because the parts may be stored in different
        // encodings.
        EXPECT_EQ(join.sideBySide, std::string(c.old).size() && std::string(c.add).size() &&
                                       join.text == JoinStoredTexts({c.old, " ; ", c.add}));
        EXPECT_EQ(join.old.at, c.oldAt);
        EXPECT_EQ(join.added.at, c.addedAt);
        // from..to is the kept byte range in the source part, and at..end is where it lands. Both
        // ranges are decoded before comparing because the bytes may change encoding.
        for (const auto& [part, landing] : {std::pair<std::string_view, TextLanding>{c.old, join.old}, {c.add, join.added}}) {
            // The ASSERTs stop a row before substr is given a position past the end, where it
            // would throw.
            ASSERT_LE(landing.end, join.text.size());
            ASSERT_LE(landing.to, part.size());
            EXPECT_EQ(DecodeStoredText(part.substr(landing.from, landing.to - landing.from)),
                      DecodeStoredText(std::string_view(join.text).substr(landing.at, landing.end - landing.at)));
            // What lies outside from..to in the source part may only be blanks and tabs.
            EXPECT_EQ(TrimBlanksAndTabs(part.substr(0, landing.from)), "");
            EXPECT_EQ(TrimBlanksAndTabs(part.substr(landing.to)), "");
        }
    }
}

// The return value says whether the text changed. An equal text keeps the same pointer. Empty is
// stored as null, so replacing null with "" changes nothing.
TEST(CStringsHeap, ReplaceStrKeepsAnEqualText) {
    OwnedText t("Meier");
    const char* before = t.get();
    EXPECT_FALSE(ReplaceStr(t, "Meier"));
    EXPECT_EQ(t.get(), before);
    EXPECT_TRUE(ReplaceStr(t, "Maier"));
    EXPECT_EQ(t.view(), "Maier");
    EXPECT_TRUE(ReplaceStr(t, nullptr));
    EXPECT_EQ(t.get(), nullptr);
    EXPECT_FALSE(ReplaceStr(t, ""));
    EXPECT_EQ(t.get(), nullptr);
}

TEST(CStringsHeap, NewStrAndWideToNewStr) {
    // Empty input gives a null text. Wide text is stored in the code page when every character
    // fits, and in UTF-8 otherwise.
    EXPECT_EQ(NewStr("").get(), nullptr);
    EXPECT_EQ(NewStr("abc").view(), "abc");
    EXPECT_EQ(WideToNewStr(u"").get(), nullptr);
    EXPECT_EQ(WideToNewStr(u"M\u00FCller").view(), "M" UE_LO "ller"); // stored in code page 1252
    EXPECT_EQ(WideToNewStr(u"\u0141ukasz").view(), "\xC5\x81ukasz");   // not in 1252: UTF-8
}

TEST(CStringsHeap, IsZeroBuffer) {
    const unsigned char block[4] = {0, 0, 0, 7};
    // A null pointer counts as all zeros for any length, and so does a zero length.
    EXPECT_TRUE(IsZeroBuffer(nullptr, 100));
    EXPECT_TRUE(IsZeroBuffer(block, 3));
    EXPECT_FALSE(IsZeroBuffer(block, 4));
    EXPECT_TRUE(IsZeroBuffer(block, 0));
}

TEST(CStringsSearch, FindCountAndEnds) {
    const char* text = "Anna-Maria";
    // Searching for '\0' yields nullptr rather than the terminator, and an empty pattern finds
    // nothing. The counting is case-sensitive: "Anna-Maria" has three lowercase 'a', because the
    // capital first letter is not counted.
    EXPECT_EQ(FindChar(text, '-'), text + 4);
    EXPECT_EQ(FindChar(text, 'x'), nullptr);
    EXPECT_EQ(FindChar(nullptr, 'a'), nullptr);
    EXPECT_EQ(FindChar(text, '\0'), nullptr);
    EXPECT_EQ(FindText(text, "Maria"), text + 5);
    EXPECT_EQ(FindText(text, ""), nullptr);
    EXPECT_EQ(FindText("", "a"), nullptr);
    EXPECT_EQ(CountChar(text, 'a'), 3);
    EXPECT_EQ(CountChar(nullptr, 'a'), 0);
    EXPECT_TRUE(EndsWith(text, "ria"));
    EXPECT_TRUE(EndsWith(text, ""));
    EXPECT_FALSE(EndsWith("ia", "Maria"));
    EXPECT_FALSE(EndsWith(text, "RIA"));
    EXPECT_EQ(TextLength(nullptr), 0u);
    EXPECT_STREQ(TextOrEmpty(nullptr), "");
    EXPECT_EQ(CopyText(nullptr), "");
}

TEST(CStringsWords, WordsSeparatedByBlanksAndTabs) {
    const char* text = "  Johann\t Georg  Friedrich ";
    // Words are split at runs of blanks and tabs. Their numbering starts at 1, so 0 or a number
    // beyond the count gives "".
    EXPECT_EQ(CountTextWords(text), 3);
    EXPECT_EQ(CountTextWords(nullptr), 0);
    EXPECT_EQ(CountTextWords(" \t "), 0);
    EXPECT_EQ(GetTextWord(text, 1), "Johann");
    EXPECT_EQ(GetTextWord(text, 3), "Friedrich");
    EXPECT_EQ(GetTextWord(text, 4), "");
    EXPECT_EQ(GetTextWord(text, 0), "");
    EXPECT_EQ(GetTextWord(nullptr, 1), "");
}

TEST(CStringsTrim, ParenthesesAndBlanks) {
    // A leading parenthesis is dropped even without a closing one, but a text that only ends in a
    // parenthesized part stays whole. An OwnedText left empty, whether by stripping or by
    // trimming, becomes null.
    EXPECT_EQ(StripParentheses("(Meier)"), "Meier");
    EXPECT_EQ(StripParentheses("(Meier"), "Meier");
    EXPECT_EQ(StripParentheses("Meier (geb. Abel)"), "Meier (geb. Abel)"); // not enclosed
    EXPECT_EQ(StripParentheses(nullptr), "");
    std::string s = "(Anna)";
    StripParenthesesInPlace(s);
    EXPECT_EQ(s, "Anna");
    OwnedText o("()");
    StripParenthesesInPlace(o);
    EXPECT_EQ(o.get(), nullptr);

    std::string t = " \tAnna Maria \t";
    std::string l = t, r = t;
    TrimText(t);
    TrimLeftText(l);
    TrimRightText(r);
    EXPECT_EQ(t, "Anna Maria");
    EXPECT_EQ(l, "Anna Maria \t");
    EXPECT_EQ(r, " \tAnna Maria");
    OwnedText blank(" \t ");
    TrimText(blank);
    EXPECT_EQ(blank.get(), nullptr); // nothing left: no text
    OwnedText name("  Karl");
    TrimLeftText(name);
    EXPECT_EQ(name.view(), "Karl");
    TrimRightText(name);
    EXPECT_EQ(name.view(), "Karl");
}

} // namespace
