/*
 * Checks the phonetic coder in four ways: the codes it gives for sample names, the one-pass
 * replace that every rule goes through, the loading and cleaning of rule files along with their
 * error reports, and whether coding with skipped rules equals applying every rule literally.
 * Code() builds a fresh TPhonem for each name, so each row is coded with the default rule lines.
 * The literal reference path has four steps: trim control characters, upper-case, remove duplicate
 * letters, then run each rule line in order through SplitRule and PhonemReplace.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "TestEnvironment.h"
#include "mainwin/Phonem.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"
#include "platform/WideString.h"

namespace {

// Converts UTF-8 to wide text and back so the rows can be narrow literals, and a new coder per
// call keeps one row independent of the last.
std::string Code(const char* utf8) {
    TPhonem p;
    return WideToUtf8(p.Phonemize(Utf8ToWide(utf8)));
}

TEST(Phonem, CodesOfNames) {
    struct Row {
        const char* name;
        const char* code;
    };
    // Spellings that sound alike share one code. Text that is only whitespace, and empty text,
    // both code to empty. Digits and dots pass through, and letters no rule names are only
    // upper-cased, as the Cyrillic and Polish rows show.
    const Row rows[] = {
        {"Meier", "MYR"},          {"Mayer", "MYR"},       {"Meyer", "MYR"},      {"Maier", "MYR"},
        {"Schmidt", "SHMYD"},      {"Schmitt", "SHMYD"},   {"Müller", "MYLR"},    {"Mueller", "MYLR"},
        {"Miller", "MYLR"},        {"Möller", "MOLR"},     {"Fischer", "VYSHR"},  {"Vischer", "VYSHR"},
        {"Weiß", "VYS"},           {"Weiss", "VYS"},       {"Weisz", "VYS"},      {"Katharina", "CADHARYMA"},
        {"Catharina", "CADHARYMA"}, {"Philipp", "BHYLYB"}, {"Filip", "VYLYB"},    {"Hoffmann", "HOVMAM"},
        {"Hofmann", "HOVMAM"},     {"Saint-Exupéry", "SD.EXUBRY"},
        {" \t ", ""},              {"x", "X"},             {"", ""},
        {"Becker", "BRCR"},        {"Bäcker", "BECR"},     {"Wagner", "VACMR"},   {"Jäger", "YECR"},
        {"Krüger", "CRYCR"},       {"Hahn", "HAM"},        {"Zimmermann", "SYMRMAM"}, {"Nowak", "MOVAC"},
        {"Novak", "MOVAC"},        {"Goethe", "CODHE"},    {"Göthe", "CODHE"},    {"Köln", "COLM"},
        {"Koeln", "COLM"},         {"Zürich", "SYRYCH"},   {"Zuerich", "SYRYCH"}, {"Janssen", "YAMSM"},
        {"Jansen", "YAMSM"},       {"Smith", "SMYDH"},     {"Smyth", "SMYDH"},    {"Werner", "VRMER"},
        {"12.05.1850", "12.05.1850"}, {"Иванов", "ИВАНОВ"}, {"Łukasz", "ŁUCAS"},
        {"µm", "µM"}, // the micro sign has no capital in the rules' code page
        {"  meier \n", "MYR"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Code(r.name), r.code);
    }
}

TEST(Phonem, ReplaceScansOnceWithoutBacktracking) {
    struct Row {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* replacement;
        const char16_t* result;
    };
    // The scan never steps back. ABAB with AB→X gives XAB: the second AB, which begins right after
    // the inserted X, is not tried. ECECK keeps its ECK because the failed attempt at E-C-E ends
    // at the second E, and the scan does not restart from there. AXAXA loses both X because they
    // are not adjacent.
    const Row rows[] = {
        {u"ABAB", u"AB", u"X", u"XAB"},
        {u"ABAB", u"AB", u"XY", u"XYAB"},
        {u"ECECK", u"ECK", u"RC", u"ECECK"},
        {u"AXAXA", u"X", u"", u"AAA"},
        {u"SSSS", u"SS", u"S", u"SSS"},
        {u"ABB", u"AB", u"C", u"CB"},
        {u"", u"A", u"B", u""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.text) + " " + WideToUtf8(r.pattern));
        WideString t = r.text;
        TPhonem::PhonemReplace(t, r.pattern, r.replacement);
        EXPECT_EQ(t, r.result);
    }
    // An empty pattern raises EPhonemError, and its message ends with the rule written back as
    // pattern=replacement, here "=X".
    WideString t = u"ABC";
    try {
        TPhonem::PhonemReplace(t, u"", u"X");
        FAIL() << "an empty pattern raises";
    } catch (const EPhonemError& e) {
        EXPECT_EQ(e.Message(), u"An empty string cannot be matched:\r\n=X");
    }
}

TEST(Phonem, LoadedRulesAreCleanedAndAnEmptyPatternIsReported) {
    TPhonem p;
    // A default coder starts with 62 rule lines, and loading a stream replaces them.
    EXPECT_EQ(p.Lines().size(), 62u);
    // Lines starting with # or ; are dropped, as are blank lines and lines without '='.
    // Surrounding spaces are trimmed, and a lone CR ends a line just as LF does. In "==E" the
    // pattern is "=", and "C=" has an empty replacement.
    std::istringstream in("# comment\r\n  A=B  \r\n; other\r\nno rule\n\n==E\rC=\n");
    TPhonemLoadResult r = p.LoadFromStream(in);
    EXPECT_TRUE(r.Read);
    EXPECT_TRUE(r.Problems.empty());
    EXPECT_EQ(p.Lines(), (std::vector<WideString>{u"A=B", u"==E", u"C="}));
    // SetInput codes at once into Output: ABC=C becomes BBC=C by A=B, then BBCEC by ==E, then BBE
    // once C= deletes every C.
    p.SetInput(u"abc=c");
    EXPECT_EQ(p.Input(), u"abc=c");
    EXPECT_EQ(p.Output, u"BBE") << "A=B, then = becomes E, then C goes; runs are joined only before the rules";

    // A rule with an empty pattern still loads; it is listed in Problems. Afterwards Phonemize
    // returns an empty code and keeps the message in LastError instead of throwing.
    std::istringstream bad("A=B\n=X\n");
    r = p.LoadFromStream(bad);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_EQ(r.Problems[0], u"An empty string cannot be matched:\r\n=X");
    EXPECT_EQ(p.Phonemize(u"ab"), u"") << "reported, not thrown";
    EXPECT_EQ(p.LastError, r.Problems[0]);

    kgtest::TempDir dir;
    // A file written in the system code page is decoded on load; a missing file gives Read false
    // rather than an exception.
    kgtest::WriteFileBytes(dir / "rules.txt", "\xC4=AE\n"); // the system code page
    r = p.LoadFromFile((dir / "rules.txt").string());
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(p.Phonemize(u"Äpfel"), u"AEPFEL");
    EXPECT_FALSE(p.LoadFromFile((dir / "missing.txt").string()).Read);
}

// Skipping rules whose first letter is absent gives the codes of applying them all.
TEST(Phonem, SkippedRulesGiveTheCodesOfTheLiteralRun) {
    const TPhonem rules;
    // A fixed seed makes a failing text reproducible.
    std::mt19937 rng(20261212);
    const char16_t letters[] = u"AEIOUYBCDFGHJKLMNPQRSTVWXZ\u00C4\u00D6\u00DC\u00DF\u00C9aeiou -.";
    // The upper bound is size minus 2 so the string's terminating null is never picked.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(letters) - 2);
    std::uniform_int_distribution<int> length(1, 12);
    for (int n = 0; n < 5000; ++n) {
        WideString text;
        for (int i = length(rng); i > 0; --i) text += letters[pick(rng)];
        // The reference path: trim, upper-case, collapse duplicates, then every rule over the
        // whole text. BuildPhonem must give the same result even where it skips rules.
        WideString literal(TrimControlChars(text));
        for (char16_t& c : literal) c = WideCharUpper(c);
        TPhonem::RemoveDuplicates(literal);
        for (const WideString& line : rules.Lines()) {
            WideStringView pattern, replacement;
            // Every default rule line must split into a pattern and a replacement.
            ASSERT_TRUE(TPhonem::SplitRule(line, pattern, replacement));
            TPhonem::PhonemReplace(literal, pattern, replacement);
        }
        ASSERT_EQ(rules.BuildPhonem(text), literal) << WideToUtf8(text);
    }
}

} // namespace
