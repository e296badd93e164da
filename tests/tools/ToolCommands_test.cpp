// The commands of the merge, the group delete and the common ancestor with
// their questions and dialogs answered by doubles: Cancel or No anywhere
// leaves the family as it was, Yes and Start do the work and refresh.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RelationTestSupport.h"
#include "ProgressRecorder.h"
#include "app/Language.h"
#include "model/DuplicateTests.h"
#include "tools/CommonAncestor.h"
#include "tools/ToolCommands.h"
#include "tools/ToolsHost.h"

namespace toolcommandstest {

class ScriptedToolDialogs final : public ToolDialogs {
public:
    std::function<int(MergePairList&)> pairList = [](MergePairList&) { return 2; };
    std::function<int(GroupDeleteQuestion&)> groupQuestion = [](GroupDeleteQuestion&) { return 7; };
    int criteria = 2;
    TPerson* first = nullptr;
    TPerson* second = nullptr;
    std::vector<std::string> shown;

    int ShowPairList(MergePairList& list) override {
        shown.push_back("pairs " + std::to_string(list.Count()));
        return pairList(list);
    }
    void ShowMergeReport(const MergeReport& report) override {
        shown.push_back("report " + std::to_string(report.mergedCount));
    }
    void RunPlausibilityCheck() override { shown.push_back("check"); }
    int ShowGroupCriteria() override {
        shown.push_back("criteria");
        return criteria;
    }
    int ShowGroupQuestion(GroupDeleteQuestion& q) override {
        shown.push_back("question " + std::to_string(q.CheckedCount()));
        return groupQuestion(q);
    }
    int PickTwoPersons(const char*, int, TPerson*& a, TPerson*& b) override {
        a = first;
        b = second;
        return first ? 1 : 2;
    }
    void ShowCommonAncestor() override { shown.push_back("ancestor"); }
};

class ScriptedToolsHost final : public ToolsHost {
public:
    TPerson* pick = nullptr;
    int pickResult = 2;
    int PickPerson(const char*, const char*, TPerson*& chosen) override {
        chosen = pick;
        return pickResult;
    }
};

class ToolCommandsTest : public reltest::RelationTest {
protected:
    ScriptedToolDialogs dialogs;
    ScriptedToolsHost host;
    ScopedToolDialogs dialogsInstalled{dialogs};
    ScopedToolsHost hostInstalled{host};
    TPerson *a, *b, *c;
    int savedFlags = GroupDeleteFlags;

    ToolCommandsTest() {
        a = Add("Meier", "Anna", 2);
        b = Add("Meier", "Anna", 2);
        c = Add("Meier", "Karl", 1);
        a->BirthDate.assign("01.02.1900");
        b->BirthDate.assign("01.02.1900");
        c->Mother = b;
        kgfamily::AddChildEntry(b, "Karl", c);
        ClearModified();
    }
    ~ToolCommandsTest() override {
        GroupDeleteFlags = savedFlags;
        CurrentPerson = nullptr;
        RefusedFirst.Clear();
        RefusedSecond.Clear();
        ClearPersonRefList();
    }
};

TEST_F(ToolCommandsTest, CancelAndNoLeaveTheFamilyAsItWas) {
    const std::string before = reltest::DumpFamily();
    // The pair list cancelled.
    EXPECT_FALSE(MergeDuplicatePersons());
    // The broken-links question answered Yes: the check instead of the merge.
    kgfamily::AddChildEntry(c, "Unbekannt", nullptr);
    ui.Answer(IDYES);
    EXPECT_FALSE(MergeDuplicatePersons());
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"pairs 1", "check"}));
    c->Children.reset();
    // The add-file offer answered No.
    ui.Answer(IDNO);
    OfferToJoinDuplicates();
    EXPECT_EQ(WideToUtf8(ui.Asked().back().text), WideToUtf8(GetLangText("JoinDuplicatePersons")));
    // Group delete: criteria cancelled, pick cancelled, question No.
    BearbeitenGruppelschenClick();
    dialogs.criteria = 1;
    GroupDeleteFlags = GL_DescendantsDirect | GL_SelectionOnly;
    BearbeitenGruppelschenClick();
    host.pickResult = 1;
    host.pick = b;
    CurrentPerson = a;
    BearbeitenGruppelschenClick();
    EXPECT_EQ(dialogs.shown.back(), "question 2");
    EXPECT_EQ(CurrentPerson.get(), a);
    EXPECT_EQ(HitList, nullptr);
    EXPECT_EQ(reltest::DumpFamily(), before);
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(ToolCommandsTest, StartMergesAndYesDeletes) {
    // Start: the pair is merged, the report shown.
    dialogs.pairList = [](MergePairList&) { return 1; };
    VerschmelzenClick();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"pairs 1", "report 1"}));
    EXPECT_EQ(LastMergeReport.mergedCount, 1);
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 2u);
    EXPECT_EQ(c->Mother, a);
    EXPECT_NE(ModifiedFlag, 0);
    // The common ancestor of mother and son is the mother; the view is shown.
    dialogs.first = c;
    dialogs.second = a;
    AnzeigenGemeinsamerVorfahrClick();
    EXPECT_EQ(CommonAncestor.get(), a);
    EXPECT_EQ(dialogs.shown.back(), "ancestor");
    // Yes deletes the descendants of the mother; the current person was among them.
    dialogs.criteria = 1;
    GroupDeleteFlags = GL_DescendantsDirect | GL_SelectionOnly;
    host.pickResult = 1;
    host.pick = a;
    CurrentPerson = c;
    dialogs.groupQuestion = [](GroupDeleteQuestion&) { return IDYES; };
    BearbeitenGruppelschenClick();
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    CommonAncestor = nullptr;
    CommonAncestorFirst = nullptr;
    CommonAncestorSecond = nullptr;
    ClearModified();
}

// Many entries of one person would make a pair of every two of them: the list
// stays bounded and says so, and Start still merges them all into the first.
TEST_F(ToolCommandsTest, ManyEntriesOfOnePersonGiveABoundedListThatStillMergesThemAll) {
    constexpr int kEntries = 1000;
    for (int i = 0; i < kEntries; ++i) kgfamily::AddPerson("Smith", "John", "01.01.1900");
    int listed = 0;
    dialogs.pairList = [&](MergePairList& list) {
        listed = list.Count();
        return 1;
    };
    VerschmelzenClick();
    EXPECT_GT(listed, kEntries);
    EXPECT_LE(listed, 100000);
    ASSERT_EQ(ui.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui.Asked()[0].text), WideToUtf8(FormatLangTextI("TooManyDuplicates", listed)));
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 3u);
    EXPECT_EQ(LastMergeReport.mergedCount, 2);
    EXPECT_EQ(WideToUtf8(LastMergeReport.merged.back()), "Smith, John [" + std::to_string(kEntries - 1) + "]");
    ClearModified();
}

// The progress window: its captions and bar for each step, and closed before
// any question or dialog is shown.
TEST_F(ToolCommandsTest, ProgressWindowStepsOfTheSearchAndTheGroupDelete) {
    kgtest::ProgressRecorder progress;
    ui.progress = &progress;
    std::vector<bool> openAtDialog;
    // The search: two passes over the three persons.
    dialogs.pairList = [&](MergePairList&) {
        openAtDialog.push_back(progress.visible);
        return 2;
    };
    EXPECT_FALSE(MergeDuplicatePersons());
    EXPECT_EQ(progress.captions, std::vector<WideString>{GetLangText("Search")});
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 45, 90, 135, 180, 225}));

    // Group delete of the mother's descendants: marking, the list, the deletion.
    progress = kgtest::ProgressRecorder();
    dialogs.criteria = 1;
    GroupDeleteFlags = GL_DescendantsDirect | GL_SelectionOnly;
    host.pickResult = 1;
    host.pick = b;
    dialogs.groupQuestion = [&](GroupDeleteQuestion&) {
        openAtDialog.push_back(progress.visible);
        return IDYES;
    };
    BearbeitenGruppelschenClick();
    EXPECT_EQ(progress.captions, (std::vector<WideString>{GetLangText("MarkPersons"), GetLangText("MarkPersons"),
                                                         GetLangText("FillList"), GetLangText("DeletePersons")}));
    // Every person visited once while collecting, each row once, each deletion once.
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 90, 180, 0, 135, 0, 135}));
    EXPECT_EQ(openAtDialog, (std::vector<bool>{false, false}));
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(kgfamily::FamilyPersons(), std::vector<TPerson*>{a});
    ui.progress = nullptr;
    ClearModified();
}

} // namespace toolcommandstest
