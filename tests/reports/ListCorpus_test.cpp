/*
 * Imports GEDCOM files from the test corpus and checks properties the ancestor and descendant
 * lists must keep on real data, not exact texts. Each import replaces the family, then lists are
 * written to plain text through Written and parsed back line by line. PedigreeDepths feeds
 * Deepest, which picks the start person with the longest line of ancestors. FullEntries and
 * EntryNumbers pick numbered entry lines out of that text for comparison. Tests skip when no
 * corpus folder is configured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "FamilyBuilder.h"
#include "ListTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "files/GedcomImport.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"
#include "reports/AncestorList.h"
#include "reports/DescendantList.h"
#include "reports/PersonEntry.h"
#include "reports/ReportGlobals.h"

namespace {

using liststest::Lines;
using liststest::Written;

// Generations of ancestors above each person (a loop in the data counts once).
std::unordered_map<const TPerson*, int> PedigreeDepths() {
    // Depth -1 marks a person whose parents are still being walked; any value of 0 or more is
    // final.
    std::unordered_map<const TPerson*, int> depth;
    // Every family person starts a walk, so afterwards each of them has an entry and Deepest can
    // use at() without a missing key.
    for (TPerson* start : kgfamily::FamilyPersons()) {
        std::vector<const TPerson*> stack{start};
        while (!stack.empty()) {
            const TPerson* p = stack.back();
            // A person already finished, for example a parent shared by two walks, is dropped
            // without being walked again.
            if (depth.count(p) != 0 && depth[p] >= 0) {
                stack.pop_back();
                continue;
            }
            bool pending = false;
            for (const TPerson* parent : {p->Father, p->Mother}) {
                // Only parents never seen are pushed. A parent still at -1 is an ancestor in a
                // loop and is not entered again, which ends the walk on circular data.
                if (parent != nullptr && depth.count(parent) == 0) {
                    depth[parent] = -1; // in progress
                    stack.push_back(parent);
                    pending = true;
                }
            }
            // The start person has no mark yet when its parents are pushed; marking it keeps a
            // loop back to it from pushing it a second time.
            if (pending && depth.count(p) == 0) depth[p] = -1;
            // The person stays on the stack and is taken up again once all its pushed parents are
            // final.
            if (pending) continue;
            int d = 0;
            for (const TPerson* parent : {p->Father, p->Mother})
                if (parent != nullptr) d = std::max(d, depth[parent] + 1);
            depth[p] = d;
            stack.pop_back();
        }
    }
    return depth;
}

class ListCorpusTest : public ::testing::Test {
protected:
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }
    bool Import(const char* name) {
        ClearFamily();
        FamilyList = nullptr;
        GedcomImportOptions o;
        o.fileName = (kgtest::CorpusDir() / name).string();
        return ReadGedcomImport(o).code == 1 && FamilyList != nullptr;
    }
    // Ties keep the earlier person, since only a strictly greater depth replaces best, starting
    // from the list's first person.
    TPerson* Deepest() {
        const auto depths = PedigreeDepths();
        TPerson* best = GetFirstPerson(FamilyList);
        for (TPerson* p : kgfamily::FamilyPersons())
            if (depths.at(p) > depths.at(best)) best = p;
        return best;
    }
    std::string Ancestors(TPerson* start, int kind) {
        // Both helpers write up to 7 generations with the fixture's options and links, which the
        // tests change between calls.
        return Written([&](ReportWriter& w) { WriteAncestorList(w, start, kind, 7, options, links); });
    }
    std::string Descendants(TPerson* start, int kind) {
        return Written([&](ReportWriter& w) { WriteDescendantList(w, start, kind, 7, options, links); });
    }

    kgtest::ScopedSettings settings; // the import remembers its file
    liststest::ListTexts texts;
    ScriptedUi ui;
    ListOptions options = liststest::Options(0);
    FamilyBookLinks links;
};

// Entries of an ancestor list that are full entries (no repeats), sorted.
std::vector<std::string> FullEntries(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : Lines(text))
        if (!l.empty() && l[0] >= '0' && l[0] <= '9' && l.find(". = ") == std::string::npos) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
}

// The leading numbers of all numbered entry lines, in the order they are written, leaving out the
// lines that count a person's children.
std::vector<long long> EntryNumbers(const std::string& text) {
    std::vector<long long> out;
    for (const std::string& l : Lines(text))
        if (!l.empty() && l[0] >= '0' && l[0] <= '9' && l.find(" child") == std::string::npos)
        {
            std::string digits;
            // Digits up to the first '.', with spaces dropped, so a line "1 234. Name" gives 1234.
            for (std::size_t i = 0; i < l.size() && l[i] != '.'; ++i)
                if (l[i] != ' ') digits += l[i];
            out.push_back(std::stoll(digits));
        }
    return out;
}

TEST_F(ListCorpusTest, ImportsNumberEveryPersonOnceAndTheKindsAgree) {
    if (kgtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    const char* files[] = {"gedcom4j/TGC551LF.ged", "gedcom-go/edge-cases/relationships-complex.ged",
                           "gedcom-go/edge-cases/family-structure-variants.ged", "gedkeeper/test_ages_adop.ged",
                           "gedcom-go/malformed/circular-reference.ged", "gedkeeper/Sample_PresidentsUSA.ged"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Import(name));
        const std::vector<TPerson*> persons = kgfamily::FamilyPersons();
        // With list 2 and no start person, descendant kinds 4 and 5 number the whole family:
        // sorted, the WorkNumbers must be exactly 1 to n, so no person is skipped or numbered
        // twice.
        options.list = 2;
        for (int kind : {4, 5}) {
            Descendants(nullptr, kind);
            std::vector<std::int64_t> numbers;
            for (TPerson* p : kgfamily::FamilyPersons()) numbers.push_back(p->WorkNumber);
            std::sort(numbers.begin(), numbers.end());
            for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<std::int64_t>(i + 1));
        }
        TPerson* deepest = Deepest();
        options.list = 0;
        // Ancestor kinds 1 and 2 must contain the same full entries, whatever their order.
        EXPECT_EQ(FullEntries(Ancestors(deepest, 1)), FullEntries(Ancestors(deepest, 2)));
        options.list = 1;
        options.descendantFilter = 2;
        for (TPerson* start : {GetFirstPerson(FamilyList), GetLastPerson(FamilyList), deepest}) {
            // Kind 3 writes the list alone and kind 1 the list plus an appendix, so the alone text
            // must be a prefix of the longer one.
            const std::string alone = Descendants(start, 3);
            const std::string withAppendix = Descendants(start, 1);
            EXPECT_EQ(withAppendix.substr(0, alone.size()), alone);
            const std::vector<long long> numbers = EntryNumbers(withAppendix);
            // Entries must be numbered 1, 2, 3 and onwards without gaps, appendix included.
            for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<long long>(i + 1));
        }
        // No hit list may be left over after writing the lists.
        EXPECT_EQ(HitList, nullptr);
    }
}

TEST_F(ListCorpusTest, PedigreeCollapseOfALateRoyal) {
    if (kgtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
    ASSERT_TRUE(Import("gedcom-go/gedcom-5.5/royal92.ged"));
    TPerson* royal = Deepest();
    options.list = 0;
    // Written from the deepest person of a large file, ancestors repeat often, which is what the
    // repeat limit is about.
    const std::string text = Ancestors(royal, 1);
    // Repeats per generation: once one has written 64, the later ones write none.
    std::vector<int> repeats;
    for (const std::string& l : Lines(text)) {
        // Each generation heading opens a new counter; Lines drops empty lines, so l[0] always
        // exists here.
        if (l.rfind("  Generation ", 0) == 0) repeats.push_back(0);
        else if (!repeats.empty() && l[0] >= '0' && l[0] <= '9' && l.find(". = ") != std::string::npos) ++repeats.back();
    }
    // The first generation that reaches the limit; every generation after it must write no repeat
    // at all.
    const auto full = std::find_if(repeats.begin(), repeats.end(), [](int n) { return n >= RepeatsPerGeneration; });
    ASSERT_NE(full, repeats.end()) << "no generation with 64 repeats";
    for (auto it = full + 1; it != repeats.end(); ++it) EXPECT_EQ(*it, 0);
}

} // namespace
