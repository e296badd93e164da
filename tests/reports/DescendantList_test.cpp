#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ListTestSupport.h"
#include "ProgressRecorder.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/Progress.h"
#include "platform/ScriptedUi.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "reports/AncestorList.h"
#include "reports/BirthdayReport.h"
#include "reports/DescendantList.h"
#include "reports/PersonalSheets.h"
#include "reports/PersonEntry.h"
#include "reports/ReportGlobals.h"

namespace {

using liststest::Lines;
using liststest::Married;
using liststest::Parents;
using liststest::Siblings;
using liststest::Written;

class DescendantListTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateReportGlobals();
        otto = kgfamily::AddPerson("Muster", "Otto");
        martha = kgfamily::AddPerson("Berg", "Martha");
        karl = kgfamily::AddPerson("Muster", "Karl");
        els = kgfamily::AddPerson("Muster", "Else");
        frieda = kgfamily::AddPerson("Lang", "Frieda");
        hugo = kgfamily::AddPerson("Weber", "Hugo");
        anna = kgfamily::AddPerson("Muster", "Anna");
        bernd = kgfamily::AddPerson("Muster", "Bernd");
        clara = kgfamily::AddPerson(nullptr, "Clara");
        ulla = kgfamily::AddPerson("Weber", "Ulla");
        for (TPerson* p : {otto, karl, bernd, hugo}) kgfamily::SetSex(p, 1);
        Married(otto, martha);
        Married(karl, frieda);
        Married(els, hugo);
        Parents(karl, otto, martha);
        Parents(els, otto, martha);
        Parents(anna, karl, frieda);
        Parents(bernd, karl, frieda);
        Parents(clara, karl, frieda);
        Parents(ulla, hugo, els);
    }
    void TearDown() override {
        ClearFamily();
        CreateReportGlobals();
    }
    std::string List(int kind, int flags = 0) {
        return Written([&](ReportWriter& w) { WriteDescendantList(w, otto, kind, flags, options, links); });
    }

    liststest::ListTexts texts;
    ListOptions options = liststest::Options(1);
    FamilyBookLinks links;
    TPerson *otto, *martha, *karl, *els, *frieda, *hugo, *anna, *bernd, *clara, *ulla;
};

TEST_F(DescendantListTest, ChildGroupsAndTheChildFilters) {
    struct Case {
        int filter;
        std::vector<std::string> lines;
    } cases[] = {
        {2, {"  Descendants of Otto Muster", "1. Muster, Otto", "  2 children of no. 1", "2. Muster, Karl", "3. Muster, Else",
             "  3 children of no. 2", "4. Muster, Anna", "5. Muster, Bernd", "6. ..., Clara", "  1 child of no. 3",
             "7. Weber, Ulla"}},
        // Only children of men: Else's daughter is left out, and the list says so.
        {0, {"  Main list Muster", "1. Muster, Otto", "  2 children of no. 1", "2. Muster, Karl", "3. Muster, Else",
             "  3 children of no. 2", "4. Muster, Anna", "5. Muster, Bernd", "6. ..., Clara",
             "  1 descendant left out: only male lines are followed"}},
        // Only the start person's name: a child without a birth name belongs to it.
        {1, {"  Main list Muster", "1. Muster, Otto", "  2 children of no. 1", "2. Muster, Karl", "3. Muster, Else",
             "  3 children of no. 2", "4. Muster, Anna", "5. Muster, Bernd", "6. ..., Clara",
             "  1 descendant left out: only lines of the same name are followed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        options.descendantFilter = c.filter;
        for (int kind : {1, 2, 3}) {
            int leftOut = -1;
            const std::string list = Written([&](ReportWriter& w) { leftOut = WriteDescendantList(w, otto, kind, 0, options, links); });
            EXPECT_EQ(leftOut, c.filter == 2 ? 0 : 1);
            if (kind == 3) {
                EXPECT_EQ(Lines(list), c.lines);
            }
        }
        EXPECT_EQ(HitList, nullptr);
    }
    EXPECT_EQ(martha->WorkNumber, -1); // in-laws stay marked
}

// The lists read the relatives in their natural order (children by birth,
// a dated marriage first) and a look changes nothing: every person's lists
// keep the order they had, and the family stays unmodified.
TEST_F(DescendantListTest, AListReadsTheNaturalOrderAndLeavesTheFamilyAsItWas) {
    karl->BirthDate = OwnedText("1950");
    els->BirthDate = OwnedText("1940");
    anna->BirthDate = OwnedText("1985");
    clara->BirthDate = OwnedText("1975");
    Siblings({karl, els});
    Siblings({anna, bernd, clara});
    TPerson* first = kgfamily::AddPerson("Alt", "Ida");
    kgfamily::AddPartnerEntry(otto, "1915", nullptr, nullptr, first);
    kgfamily::AddPartnerEntry(first, "1915", nullptr, nullptr, otto);
    const std::vector<TPerson*> persons = kgfamily::FamilyPersons();
    // Entries are ordered by what they show: each shows its person's given names.
    for (TPerson* p : persons)
        for (TRelativeEntry* e : {p->Children.get(), p->Siblings.get()})
            for (; e; e = e->Next.get())
                if (e->Person) e->NameText = OwnedText(e->Person->GivenNames.c_str());
    // Each person's children, siblings and partners as they stand.
    const auto orders = [&persons] {
        std::vector<std::vector<const void*>> lists;
        for (TPerson* p : persons) {
            std::vector<const void*>& l = lists.emplace_back();
            for (int i = 0; i < GetChildCount(p); ++i) l.push_back(GetChild(p, i));
            l.push_back(nullptr);
            for (int i = 0; i < GetSiblingCount(p); ++i) l.push_back(GetSibling(p, i));
            l.push_back(nullptr);
            for (int i = 0; i < GetPartnerCount(p); ++i) l.push_back(GetPartner(p, i));
        }
        return lists;
    };
    const auto before = orders();
    ClearModified();
    struct Row {
        const char* list;
        int kind;
        std::function<std::string()> make;
    };
    SheetOptions sheets;
    const Row rows[] = {
        {"ancestor", 1, [&] { return Written([&](ReportWriter& w) { WriteAncestorList(w, anna, 1, 7, options, links); }); }},
        {"ancestor", 2, [&] { return Written([&](ReportWriter& w) { WriteAncestorList(w, anna, 2, 7, options, links); }); }},
        {"descendant", 1, [&] { return List(1, 7); }},
        {"descendant", 2, [&] { return List(2, 7); }},
        {"descendant", 3, [&] { return List(3, 7); }},
        {"family", 4, [&] { return List(4, 7); }},
        {"family", 5, [&] { return List(5, 7); }},
        {"sheets", 0, [&] { return Written([&](ReportWriter& w) { WritePersonalSheets(w, {otto, karl}, sheets, nullptr); }); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.list) + " " + std::to_string(row.kind));
        const std::string text = row.make();
        EXPECT_EQ(ModifiedFlag, 0);
        EXPECT_EQ(orders(), before);
        if (std::string(row.list) == "descendant") {
            // Written in the natural order all the same.
            EXPECT_LT(text.find(". Muster, Else"), text.find(". Muster, Karl")) << text;
            EXPECT_LT(text.find(". ..., Clara"), text.find(". Muster, Anna")) << text;
        }
    }
}

TEST_F(DescendantListTest, InLawsInAnAppendixOrInsideTheMarriageLine) {
    options.descendantFilter = 2;
    const std::string withoutInLaws = List(3);
    const std::string appendix = List(1);
    // The main list is kind 3's; the in-laws follow once each, numbered on.
    ASSERT_EQ(appendix.substr(0, withoutInLaws.size()), withoutInLaws);
    EXPECT_EQ(appendix.substr(withoutInLaws.size()),
              "\n  In-laws:\n\n8. Berg, Martha\n9. Lang, Frieda\n10. Weber, Hugo\n");
    CopyMarriageDate(otto, 0, "1920");
    const std::string inText = List(2);
    EXPECT_NE(inText.find("1. Muster, Otto\n  oo 1920 Martha Berg\n"), std::string::npos) << inText;
    EXPECT_EQ(inText.find("In-laws"), std::string::npos);
}

TEST_F(DescendantListTest, ACousinMarriageChildIsWrittenOnce) {
    TPerson* enkel = kgfamily::AddPerson("Muster", "Enkel");
    Parents(enkel, bernd, ulla); // Bernd and Ulla are cousins
    options.descendantFilter = 2;
    const std::vector<std::string> lines = Lines(List(3));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "8. Muster, Enkel"), 1);
    EXPECT_EQ(enkel->WorkNumber, 8);
}

TEST_F(DescendantListTest, FamilyListsNumberEveryPersonOnce) {
    for (int kind : {4, 5}) {
        SCOPED_TRACE(kind);
        const std::string text = List(kind);
        std::vector<std::int64_t> numbers;
        for (TPerson* p : kgfamily::FamilyPersons()) numbers.push_back(p->WorkNumber);
        std::vector<std::int64_t> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<std::int64_t>(i + 1));
        if (kind == 4) {
            // In the order of the family list, without child headings.
            for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<std::int64_t>(i + 1));
            EXPECT_EQ(text.find("child"), std::string::npos);
        } else {
            // The family starts at its oldest ancestor, whichever member comes first in the list.
            EXPECT_EQ(Lines(text)[0], "1. Muster, Otto");
            EXPECT_NE(text.find("  3 children of no. 2"), std::string::npos);
        }
    }
}

TEST_F(DescendantListTest, FamilyListProgressMovesTheBarToItsEndOncePerStep) {
    for (int i = 0; i < 990; ++i) kgfamily::AddPerson("Viele", "V");
    // Counts the events of the list's own pass, after the sort's.
    struct ListBar : kgtest::ProgressRecorder {
        void ProcessEvents() override {
            if (caption == u"CreateFamilyList") ++events;
        }
    } bar;
    ScriptedUi boxes;
    boxes.progress = &bar;
    List(4);
    EXPECT_EQ(bar.caption, u"CreateFamilyList");
    EXPECT_FALSE(bar.visible);
    ASSERT_FALSE(bar.positions.empty());
    EXPECT_EQ(bar.LastPosition(), ProgressPosition(1000, 1, 1));
    // At most one call per step of the bar, never per entry (a quick run may
    // need none: the loop turns only every 50 ms of work).
    EXPECT_LE(bar.events, ProgressMaximum + 1);
}

// A woman's list under the male line rule: her children and their lines are
// counted once each (a cousin marriage reaches one grandchild twice), and the
// count with its reason closes the list and goes to the preview's status line.
TEST_F(DescendantListTest, TheListSaysHowManyTheLineRuleLeftOutAndWhy) {
    TPerson* enkel = kgfamily::AddPerson("Muster", "Enkel");
    Parents(enkel, bernd, ulla); // Bernd and Ulla are cousins
    TPerson* urenkel = kgfamily::AddPerson("Weber", "Urenkel");
    Parents(urenkel, nullptr, enkel);
    struct Case {
        TPerson* start;
        int filter;
        const char* closing; // the list's last line
        std::string status;
    } cases[] = {
        // Ulla (her father is Hugo), Enkel and Urenkel.
        {els, 0, "  3 descendants left out: only male lines are followed", "3 descendants left out: only male lines are followed"},
        // Ulla and Urenkel (his father is unknown); Enkel is Bernd's son.
        {otto, 0, "  2 descendants left out: only male lines are followed", "2 descendants left out: only male lines are followed"},
        {els, 2, "4. Weber, Urenkel", ""},
    };
    kgtest::TempDir dir;
    ScriptedUi ui;
    OutputFormat = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        ListStatusText = u"stale";
        const std::string target = (dir / "list.txt").string();
        ui.AnswerFileDialog({true, target, 2});
        ui.Answer(IDYES); // the overwrite question from the second run on
        kgtest::ScopedSettings settings;
        ZuDruckendeNF = c.filter; // no stored list rule: the poster's
        ASSERT_EQ(CreateDescendantList(c.start, ReportToFile, 3, 0), 1);
        EXPECT_EQ(WideToUtf8(ListStatusText), c.status);
        std::string text = kgtest::ReadFileBytes(target);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        const std::vector<std::string> lines = Lines(text);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.closing);
    }
    // Another list made afterwards says nothing of it.
    ui.AnswerFileDialog({true, (dir / "family.txt").string(), 2});
    ASSERT_EQ(CreateDescendantList(nullptr, ReportToFile, 4, 0), 1);
    EXPECT_EQ(ListStatusText, u"");
}

TEST_F(DescendantListTest, LoopsInTheDataEndWithBoundedOutput) {
    // Otto linked as his own grandson's child.
    Parents(otto, anna, nullptr);
    options.descendantFilter = 2;
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        const std::string text = List(kind);
        EXPECT_LT(Lines(text).size(), 40u);
    }
}

// Without a family every list warns once and asks for no file.
TEST(ListsWithoutFamilyTest, EveryListWarnsAndWritesNothing) {
    ASSERT_EQ(FamilyList, nullptr);
    liststest::ListTexts texts;
    LangConstants.push_back(u"NoFamilyAvailable=No family");
    ReindexLangConstants();
    ScriptedUi ui;
    TPerson* nobody = nullptr;
    const struct {
        const char* list;
        std::function<int()> create;
    } cases[] = {
        {"ancestor 1", [&] { return CreateAncestorList(nobody, ReportToFile, 1, 0); }},
        {"ancestor 2", [&] { return CreateAncestorList(nobody, ReportToPreview, 2, 8); }},
        {"descendant 3", [&] { return CreateDescendantList(nobody, ReportToFile, 3, 0); }},
        {"family 4", [&] { return CreateDescendantList(nullptr, ReportToFile, 4, 0); }},
        {"family 5", [&] { return CreateDescendantList(nullptr, ReportToPreview, 5, 15); }},
        {"sheets", [&] { return CreatePersonalSheets(ReportToFile, 0, {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ui.Clear();
        EXPECT_EQ(c.create(), 0);
        EXPECT_EQ(ui.AskedTexts(), std::vector<std::string>{"No family"});
        EXPECT_TRUE(ui.FileDialogsAsked().empty());
    }
}

} // namespace
