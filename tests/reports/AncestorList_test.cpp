/*
 * Tests the ancestor list report on small families built in memory. Ancestor numbers double on
 * each step: a father gets 2n and a mother 2n+1, and an ancestor reached a second time is printed
 * as "14. = 8.". The fixture resets the report globals before and after each test. CousinMarriage
 * builds a family in which two great-grandparents appear twice. List writes one report kind with
 * the fixture's options and links. The tests cover line and generation filters, full siblings as
 * joint probands, where surname lines end, loops in the data and the cap on generations.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FamilyBuilder.h"
#include "ListTestSupport.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"
#include "platform/TextUtils.h"
#include "reports/AncestorList.h"
#include "reports/PersonEntry.h"
#include "reports/ProbandSiblings.h"
#include "reports/ReportGlobals.h"

namespace {

using liststest::Lines;
using liststest::Married;
using liststest::Parents;
using liststest::Siblings;
using liststest::Written;

// The number part of every entry line ("14. = 8." or "2."); headings and titles left out.
std::vector<std::string> Numbers(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(text)) {
        // Titles, "  Generation" headings and blank lines do not start with a digit and are
        // skipped.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        // For a repeat line the search for ". " starts after ". = ". In "14. = 8. Alt, Georg",
        // rfind gives 2, the search starts at 6 and finds 7, so "14. = 8." is kept. In "2. Alt,
        // Paul" the search starts at 0, finds 1, and "2." is kept.
        const std::size_t cut = line.find(". ", line.rfind(". = ") == std::string::npos ? 0 : line.rfind(". = ") + 4);
        out.push_back(line.substr(0, cut + 1));
    }
    return out;
}

class AncestorListTest : public ::testing::Test {
protected:
    void SetUp() override { CreateReportGlobals(); }
    // The family is cleared and the globals are made again, so the next test starts from nothing.
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }

    // Carl's parents Paul and Maria are cousins: Paul's father Hans and
    // Maria's mother Lisa are children of Georg and Grete.
    void CousinMarriage() {
        carl = kgfamily::AddPerson("Alt", "Carl");
        paul = kgfamily::AddPerson("Alt", "Paul");
        maria = kgfamily::AddPerson("Kurz", "Maria");
        hans = kgfamily::AddPerson("Alt", "Hans");
        ida = kgfamily::AddPerson("Ost", "Ida");
        otto = kgfamily::AddPerson("Kurz", "Otto");
        lisa = kgfamily::AddPerson("Alt", "Lisa");
        georg = kgfamily::AddPerson("Alt", "Georg");
        grete = kgfamily::AddPerson("Berg", "Grete");
        // This gives Carl 1, Paul 2, Maria 3, Hans 4, Ida 5, Otto 6 and Lisa 7. Georg and Grete
        // are reached as 8 and 9 through Hans, and again as 14 and 15 through Lisa.
        Parents(carl, paul, maria);
        Parents(paul, hans, ida);
        Parents(maria, otto, lisa);
        Parents(hans, georg, grete);
        Parents(lisa, georg, grete);
        Siblings({hans, lisa});
    }

    std::string List(TPerson* start, int kind, int flags = 0) {
        // As the tests show, kind 1 writes the numbered full list and kind 2 the blocks by surname
        // line.
        return Written([&](ReportWriter& w) { WriteAncestorList(w, start, kind, flags, options, links); });
    }

    liststest::ListTexts texts;
    ScriptedUi ui;
    ListOptions options = liststest::Options(0);
    FamilyBookLinks links;
    TPerson *carl = nullptr, *paul = nullptr, *maria = nullptr, *hans = nullptr, *ida = nullptr, *otto = nullptr,
            *lisa = nullptr, *georg = nullptr, *grete = nullptr;
};

TEST_F(AncestorListTest, ProbandAloneAndCousinMarriage) {
    TPerson* alone = kgfamily::AddPerson("Ohne", "Emil");
    // The title and the headings take the indented style.
    EXPECT_EQ(List(alone, 1), "  Ancestors of Emil Ohne\n\n1. Ohne, Emil\n");
    ClearFamily();

    CousinMarriage();
    const std::string text = List(carl, 1);
    EXPECT_EQ(Numbers(text), (std::vector<std::string>{"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.",
                                                       "14. = 8.", "15. = 9."}));
    EXPECT_NE(text.find("  Generation 3\n\n8. Alt, Georg\n9. Berg, Grete\n14. = 8. Alt, Georg\n15. = 9. Berg, Grete\n"),
              std::string::npos)
        << text;
    // After kind 1, each person keeps a work number. Georg keeps 8, the number he got first, not
    // 14.
    EXPECT_EQ(carl->WorkNumber, 1);
    EXPECT_EQ(georg->WorkNumber, 8); // the first number stays
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(AncestorListTest, LinesAndGenerationLimits) {
    CousinMarriage();
    // Setting line to 1 follows only fathers, giving 1, 2, 4, 8, because each step doubles.
    // Setting it to 2 follows only mothers, giving 1, 3, 7, 15 (2n+1). With genArt 0, genMax 2
    // still lets generation three through. With genArt 1, genMax cuts the list. With genArt 2,
    // genLast keeps only those whose surname line ends within that many generations. headings is
    // the number of "  Generation" lines expected.
    struct Case {
        int line, genArt, genMax, genLast;
        std::vector<std::string> numbers;
        int headings;
    } cases[] = {
        {1, 0, 2, 2, {"1.", "2.", "4.", "8."}, 0},                // fathers only, no generation headings
        {2, 0, 2, 2, {"1.", "3.", "7.", "15."}, 0},               // mothers only
        {0, 1, 2, 2, {"1.", "2.", "3.", "4.", "5.", "6.", "7."}, 2}, // up to the grandparents
        {0, 1, 0, 2, {"1."}, 0},
        // The last generations of each surname line: Georg and Grete end theirs, Ida and Otto too.
        {0, 2, 2, 1, {"5.", "6.", "8.", "9.", "14. = 8.", "15. = 9."}, 3},
        // Zero or negative counts let everybody through.
        {0, 2, 2, 0, {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "14. = 8.", "15. = 9."}, 3},
        {0, 2, 2, -5, {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "14. = 8.", "15. = 9."}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " genArt " << c.genArt << " max " << c.genMax
                                        << " last " << c.genLast);
        options.line = c.line;
        options.genArt = c.genArt;
        options.genMax = c.genMax;
        options.genLast = c.genLast;
        const std::string text = List(carl, 1);
        EXPECT_EQ(Numbers(text), c.numbers) << text;
        int headings = 0;
        // Counts the lines that begin with the generation heading.
        for (const std::string& l : Lines(text)) headings += l.rfind("  Generation ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(headings, c.headings);
    }
}

TEST_F(AncestorListTest, FullSiblingsAsProbands) {
    TPerson* vater = kgfamily::AddPerson("Muster", "Max");
    TPerson* mutter = kgfamily::AddPerson("Klein", "Erna");
    TPerson* anna = kgfamily::AddPerson("Muster", "Anna");
    TPerson* berta = kgfamily::AddPerson("Muster", "Berta");
    TPerson* carlM = kgfamily::AddPerson("Muster", "Carl");
    TPerson* halb = kgfamily::AddPerson("Muster", "Halb");
    // Anna, Berta and Carl share both parents. Halb shares only the father.
    for (TPerson* c : {anna, berta, carlM}) Parents(c, vater, mutter);
    Parents(halb, vater, nullptr);
    Siblings({anna, berta, carlM, halb});
    options.siblings = true;
    const std::string text = List(carlM, 1);
    EXPECT_EQ(Lines(text)[0], "  Ancestors of Anna, Berta and Carl Muster");
    // The full siblings share number 1, told apart by letters. Halb is left out while line is 0.
    EXPECT_EQ(Numbers(text), (std::vector<std::string>{"1a.", "1b.", "1c.", "2.", "3."}));

    EXPECT_EQ(FormatSiblingGroupName(u"X", carlM, options), u"X Anna, Berta and only Carl Muster");
    EXPECT_EQ(ProbandSiblingCount, 2);
    // Halb gets no work number; Anna holds 1 as the first of the group.
    EXPECT_EQ(halb->WorkNumber, 0);
    EXPECT_EQ(anna->WorkNumber, 1);
    ClearPersonRefList();
    EXPECT_EQ(FindChartSibling(anna, options), carlM);
    // On the main line a half sibling by another mother counts.
    options.line = 1;
    EXPECT_EQ(FormatSiblingGroupName(u"X", carlM, options), u"X Anna, Berta, Halb and only Carl Muster");
    EXPECT_EQ(FindChartSibling(anna, options), halb);
    ClearPersonRefList();
    options.siblings = false;
    EXPECT_EQ(FormatSiblingGroupName(u"X", carlM, options), u"X Carl Muster");
    EXPECT_EQ(FindChartSibling(anna, options), anna);
    ClearPersonRefList();
}

TEST_F(AncestorListTest, SurnameLineEndsWithin) {
    CousinMarriage();
    TPerson* ohneName = kgfamily::AddPerson(nullptr, "Nemo");
    TPerson* mutterName = kgfamily::AddPerson("Kurz", "Tom");
    Parents(mutterName, paul, maria); // the father carries another name: on through the mother
    struct Case {
        TPerson* person;
        int n;
        bool ends;
    } cases[] = {
        {georg, 1, true}, {hans, 1, false}, {hans, 2, true}, {carl, 3, false}, {carl, 4, true},
        {ida, 1, true},   {ohneName, 1, true}, {carl, 0, true}, {carl, -5, true},
        {mutterName, 2, false}, {mutterName, 3, true}, // Tom Kurz - Maria Kurz - Otto Kurz
        {maria, 1, false}, {maria, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.person->GivenNames.c_str() << " " << c.n);
        EXPECT_EQ(SurnameLineEndsWithin(c.person, c.n), c.ends);
    }
}

TEST_F(AncestorListTest, SurnameLinesAsBlocks) {
    CousinMarriage();
    const std::string full = List(carl, 1);
    // The same family as kind 1 and as kind 2, for comparing the entries of both.
    const std::string lines = List(carl, 2);
    // Each block from the youngest bearer of the name up, a blank line after it.
    EXPECT_EQ(lines, "  Ancestors of Carl Alt\n\n"
                     "1. Alt, Carl\n2. Alt, Paul\n4. Alt, Hans\n7. Alt, Lisa\n8. Alt, Georg\n\n"
                     "9. Berg, Grete\n\n"
                     "3. Kurz, Maria\n6. Kurz, Otto\n\n"
                     "5. Ost, Ida\n\n");
    // Kind 1's full entries are kind 2's entries.
    std::vector<std::string> fullEntries;
    for (const std::string& l : Lines(full))
        if (!l.empty() && l[0] >= '0' && l[0] <= '9' && l.find(". = ") == std::string::npos) fullEntries.push_back(l);
    std::vector<std::string> lineEntries = Lines(lines);
    // Drops the title line of kind 2 before the comparison.
    lineEntries.erase(lineEntries.begin());
    std::sort(fullEntries.begin(), fullEntries.end());
    std::sort(lineEntries.begin(), lineEntries.end());
    EXPECT_EQ(fullEntries, lineEntries);
    // Unlike kind 1 (see Carl and Georg above), kind 2 leaves every work number at 0.
    for (TPerson* p : kgfamily::FamilyPersons()) EXPECT_EQ(p->WorkNumber, 0);
}

TEST_F(AncestorListTest, LoopsInTheDataEndWithBoundedOutput) {
    // A man linked as his own grandfather, and a loop of four generations.
    TPerson* self = kgfamily::AddPerson("Loop", "Adam");
    TPerson* son = kgfamily::AddPerson("Loop", "Bert");
    // Adam and Bert are each other's father, so following fathers never stops by itself.
    Parents(son, self, nullptr);
    Parents(self, son, nullptr);
    TPerson* chain[4];
    for (int i = 0; i < 4; ++i) chain[i] = kgfamily::AddPerson("Ring", "R");
    // Each ring member's father is the next one, and the last one's father is the first.
    for (int i = 0; i < 4; ++i) Parents(chain[i], chain[(i + 1) % 4], nullptr);
    for (int kind : {1, 2}) {
        for (TPerson* start : {self, chain[0]}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            const std::string text = List(start, kind);
            // Each run must end with less than 20000 bytes and at least one entry.
            EXPECT_LT(text.size(), 20000u);
            EXPECT_GE(Numbers(text).size(), 1u);
        }
    }
}

TEST_F(AncestorListTest, SeventyGenerationsStopAfterTwoToTheFortieth) {
    TPerson* p = kgfamily::AddPerson("Lang", "L0");
    TPerson* start = p;
    // A single father line of 70 generations, far more than the list will number.
    for (int i = 1; i < 70; ++i) {
        TPerson* father = kgfamily::AddPerson("Lang", "L");
        Parents(p, father, nullptr);
        p = father;
    }
    // Told the first time in a run; the list made again (another kind, format or preview) stops silently.
    const bool told = std::exchange(TooManyGenerationsTold, false);
    for (int kind : {1, 2, 1}) {
        SCOPED_TRACE(kind);
        const std::size_t asked = ui.Asked().size();
        // Only the first pass finds the flag clear. Later passes expect no new question.
        const bool first = !TooManyGenerationsTold;
        const std::vector<std::string> numbers = Numbers(List(start, kind));
        // Numbers 1, 2, 4 and so on up the father line stop after 41 entries, the last at 2 to the
        // 40th.
        ASSERT_EQ(numbers.size(), 41u);
        if (kind == 1) {
            EXPECT_EQ(numbers.back(), FormatThousands(AncestorNumberLimit) + ".");
        }
        ASSERT_EQ(ui.Asked().size(), asked + (first ? 1 : 0));
        if (first) {
            // No language is loaded in tests, so the text asked is the message key.
            EXPECT_EQ(ui.AskedTexts().back(), "TooManyGenerations");
        }
    }
    EXPECT_TRUE(TooManyGenerationsTold);
    TooManyGenerationsTold = told;
}

} // namespace
