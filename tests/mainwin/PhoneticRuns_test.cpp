// The run-by-run coder of ASCII texts gives the codes of the literal rules
// applied to the whole text: on the generated family's texts, on random texts
// of the letters the rules work on, and on the texts where the scan passes
// from one run into the next.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "mainwin/Phonem.h"
#include "mainwin/PhoneticRuns.h"
#include "mainwin/SearchGroups.h"
#include "platform/TextUtils.h"

namespace {

// The literal algorithm: every rule in order over the whole text.
std::string LiteralCode(const std::string& text) {
    // Static, so the default rule lines are built once for all texts.
    static const TPhonem rules;
    WideString code(TrimControlChars(AsciiToWide(text)));
    if (code.empty()) return {};
    // Only ASCII a–z are upper-cased, by subtracting 32; the texts here are ASCII.
    for (char16_t& c : code)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    TPhonem::RemoveDuplicates(code);
    for (const WideString& line : rules.Lines()) {
        WideStringView pattern, replacement;
        // Lines that SplitRule rejects are passed over rather than applied.
        if (TPhonem::SplitRule(line, pattern, replacement)) TPhonem::PhonemReplace(code, pattern, replacement);
    }
    return std::string(code.begin(), code.end());
}

// Each text is coded twice. The first call fills the coder's kept run codes, and the second must
// reproduce the same code from them. A mismatch stops the test and prints the text.
void ExpectLiteralCodes(AsciiPhoneticCoder& coder, const std::vector<std::string>& texts) {
    std::string code;
    for (const std::string& text : texts) {
        coder.Code(text, code);
        ASSERT_EQ(code, LiteralCode(text)) << "text: \"" << text << "\"";
        // Met again, from the kept run codes.
        coder.Code(text, code);
        ASSERT_EQ(code, LiteralCode(text)) << "again: \"" << text << "\"";
    }
}

// Compares the narrow ReplaceInRun with the wide PhonemReplace, rule by rule. The texts use few
// letters so that rule patterns occur in them often.
TEST(PhoneticRuns, OneRuleScansAsThePhoneticCoder) {
    const TPhonem rules;
    std::mt19937 rng(1212);
    const char letters[] = "ABCEHKRST -";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    // Length 0 is allowed, so the empty text is tested too.
    std::uniform_int_distribution<int> length(0, 14);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int i = length(rng); i > 0; --i) text += letters[pick(rng)];
        for (const WideString& line : rules.Lines()) {
            WideStringView pattern, replacement;
            // A pattern that starts with a non-ASCII letter can never match ASCII text, so such
            // rules are skipped.
            if (!TPhonem::SplitRule(line, pattern, replacement) || pattern[0] >= 0x80) continue;
            WideString wide = AsciiToWide(text);
            TPhonem::PhonemReplace(wide, pattern, replacement);
            std::string narrow = text;
            // overhang starts at -1 for every call; its value afterwards is not checked here.
            int overhang = -1;
            AsciiPhoneticCoder::ReplaceInRun(narrow, std::string(pattern.begin(), pattern.end()),
                                             std::string(replacement.begin(), replacement.end()), overhang);
            ASSERT_EQ(narrow, std::string(wide.begin(), wide.end())) << text << " / " << WideToUtf8(line);
        }
    }
}

TEST(PhoneticRuns, TextsWhereTheScanPassesIntoTheNextRun) {
    AsciiPhoneticCoder coder;
    // The coder must report itself usable before any text is coded.
    ASSERT_TRUE(coder.Usable());
    // Each text has a run boundary (space, hyphen, comma, dot) next to letters that some rule
    // could match across it.
    ExpectLiteralCodes(coder, {
        "Saint John", "Saint Exupery", "Saint-Exupery", "SAINT AIN", "saint  saint", "Peter Henry", "Peter Erler",
        "Bosch Csch", "Bosch Scheer", "Bech Echo", "Beck Eck", "ER ER ER", "er,er", "Meier- Schulz", "a - b",
        "-", " - ", "Kha Khi", "Christ Chris", "12.05.1850", "1.1.1800", "  Hahn  ", "Zimmermann, Hans",
        "St. Marien", "Ev.-luth.", "x", "",
    });
}

TEST(PhoneticRuns, RandomTextsOfTheRulesLetters) {
    AsciiPhoneticCoder coder;
    std::mt19937 rng(20261212);
    // Lower case, a digit and punctuation are mixed with the upper-case letters the rules name, so
    // trimming, upper-casing and run boundaries are all exercised.
    const char letters[] = "AEIOUYBCDFGHJKLMNPQRSTVWXZaeinrst -.,1";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::uniform_int_distribution<int> length(1, 24);
    std::vector<std::string> texts;
    // 20000 texts of 1 to 24 characters, each coded twice.
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int i = length(rng); i > 0; --i) text += letters[pick(rng)];
        texts.push_back(text);
    }
    ExpectLiteralCodes(coder, texts);
}

using searchtest::SearchTest;

TEST_F(SearchTest, PhoneticRunsCodeTheGeneratedFamilysTexts) {
    const std::vector<TPerson*> persons = searchtest::GenerateSearchFamily(1500);
    std::vector<std::string> texts;
    for (TPerson* p : persons)
        for (int g = 0; g < SearchGroupCount; ++g)
            ForEachSearchGroupText(*p, g, [&texts](OwnedText& t) {
                // Only texts whose bytes are all below 0x80 are kept, since the coder under test
                // works on ASCII.
                const std::string_view s = t.view();
                if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                    texts.emplace_back(s);
                return false;
            });
    // Guards that the generated family gave enough ASCII texts for the comparison to mean
    // something.
    ASSERT_GT(texts.size(), 10000u);
    AsciiPhoneticCoder coder;
    ExpectLiteralCodes(coder, texts);
}

} // namespace
