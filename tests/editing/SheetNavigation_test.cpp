// Walking the person sheet through the family and a search result, its
// caption and button states, and deleting the shown person.

#include "SheetTestSupport.h"
#include "SettingsSnapshot.h"

#include "editing/SheetNavigation.h"
#include "editing/SheetTagTrees.h"
#include "model/DeletePerson.h"
#include "platform/ScriptedUi.h"
#include "platform/UiServices.h"

#include <cstring>

namespace {

// Each test starts from a reset family under a settings snapshot; the teardown also drops any hit
// list and the shown person, so a test that stops at a failed assertion leaves none of them to the
// next.
class SheetNavigationTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override {
        ClearPersonRefList();
        CurrentPerson = nullptr;
        fftest::ResetFamilyState();
    }
    // A hit list of the persons, its cursor on node `at`.
    void MakeHitList(const std::vector<TPerson*>& persons, std::size_t at) {
        TPersonRef* anchor = nullptr;
        std::vector<TPersonRef*> nodes;
        // AddPersonRef gets the previous node as its anchor and each new node becomes the next
        // anchor, so the nodes keep the order of persons; `at` must be below persons.size(), as
        // nodes[at] is not checked.
        for (TPerson* p : persons) nodes.push_back(anchor = AddPersonRef(anchor, p, true));
        // The cursor and the shown person must agree: HitList names node `at` and CurrentPerson
        // its person.
        HitList = nodes[at];
        CurrentPerson = persons[at];
    }
};

TEST_F(SheetNavigationTest, InitialStepsStopAtTheNeighbouringLetterGroup) {
    auto persons = kgfamily::AddPersons({"Lang", "Lutz", "Mahler", "Moser", "Nagel"});
    struct Row {
        int from;
        SheetStep step;
        int to;
    };
    // With groups L (0,1), M (2,3) and N (4), from Mahler the next initial is Nagel, and from
    // Moser the previous initial lands on Lutz, the nearest of the L group; at either end an
    // initial step or Back stays put, while First and Last jump to 0 and 4.
    const Row rows[] = {{2, SheetStep::NextInitial, 4}, {3, SheetStep::PrevInitial, 1},
                        {0, SheetStep::PrevInitial, 0}, {4, SheetStep::NextInitial, 4},
                        {1, SheetStep::Forward, 2},     {0, SheetStep::Back, 0},
                        {2, SheetStep::First, 0},       {2, SheetStep::Last, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        CurrentPerson = persons[static_cast<std::size_t>(r.from)];
        StepSheet(r.step);
        EXPECT_EQ(CurrentPerson.get(), persons[static_cast<std::size_t>(r.to)]);
    }
}

TEST_F(SheetNavigationTest, InitialsIgnoreCaseButNotUmlautsAndMissingNames) {
    // The three persons without a surname form one group: from c the previous initial reaches a.
    TPerson* a = kgfamily::AddPerson(nullptr, "a");
    TPerson* b = kgfamily::AddPerson(nullptr, "b");
    TPerson* c = kgfamily::AddPerson(nullptr, "c");
    TPerson* m1 = kgfamily::AddPerson("meier", "d");
    TPerson* m2 = kgfamily::AddPerson("Moser", "e");
    TPerson* ae = kgfamily::AddPerson("\xc3\x84" "rmel", "f");
    CurrentPerson = c;
    StepSheet(SheetStep::PrevInitial);
    EXPECT_EQ(CurrentPerson.get(), a);
    // The next initial after that group is meier; one more step skips Moser, whose initial M
    // matches the lower-case m, and reaches the surname with the escaped first letter, which forms
    // a group of its own.
    StepSheet(SheetStep::NextInitial);
    EXPECT_EQ(CurrentPerson.get(), m1);
    StepSheet(SheetStep::NextInitial);
    EXPECT_EQ(CurrentPerson.get(), ae);
    EXPECT_EQ(PersonInitial(m2), u'M');
    // The escaped first letter is not folded to A.
    EXPECT_NE(PersonInitial(ae), u'A');
    (void)b;
}

TEST_F(SheetNavigationTest, AHitListIsWalkedAndNamesTheCaption) {
    auto persons = kgfamily::AddPersons({"A", "B", "C", "D"});
    persons[1]->GivenNames = OwnedText("Anna _Lena_");
    persons[1]->BirthName = OwnedText("Berger");
    MakeHitList({persons[3], persons[1], persons[0]}, 1);
    // Hit list D, B, A with the cursor on B: the caption shows the underscore-marked call name
    // with the birth name, and 2 of 3 counts within the hit list, not the family.
    EXPECT_EQ(SheetCaption(),
              GetLangText("SearchResult") + u": Lena Berger " + FormatLangTextII("XOfY", 2, 3));
    // In a hit list only Back and Forward apply; the jumps to the ends and to initials are all
    // off.
    SheetNavButtons b = SheetNavButtonStates(false);
    EXPECT_TRUE(b.back && b.forward);
    EXPECT_FALSE(b.first || b.last || b.prevInitial || b.nextInitial);
    StepSheet(SheetStep::Forward);
    EXPECT_EQ(CurrentPerson.get(), persons[0]);
    StepSheet(SheetStep::Forward); // the end: nothing moves
    EXPECT_EQ(CurrentPerson.get(), persons[0]);
    StepSheet(SheetStep::Back);
    StepSheet(SheetStep::Back);
    EXPECT_EQ(CurrentPerson.get(), persons[3]);

    // The old nodes are dropped before a new list is built on a single node, where neither step
    // applies.
    ClearPersonRefList();
    MakeHitList({persons[2]}, 0);
    b = SheetNavButtonStates(false);
    EXPECT_FALSE(b.back || b.forward || b.first || b.last);
    EXPECT_TRUE(b.remove);
    EXPECT_FALSE(SheetNavButtonStates(true).remove);
}

TEST_F(SheetNavigationTest, TheCaptionOfANewAndOfAListedPerson) {
    // With no shown person the caption is the new-person text; a person outside any hit list is
    // counted within the whole family, C being 3 of 3.
    EXPECT_EQ(SheetCaption(), GetLangText("NewPerson"));
    auto persons = kgfamily::AddPersons({"A", "B", "C"});
    CurrentPerson = persons[2];
    EXPECT_EQ(SheetCaption(), u"C C " + FormatLangTextII("XOfY", 3, 3));
}

TEST_F(SheetNavigationTest, ADeletedPersonLeavesTheHitListWalk) {
    auto persons = kgfamily::AddPersons({"A", "B", "C", "D"});
    // Hit list A, C, D with the cursor on C, which the Yes answer deletes.
    MakeHitList({persons[0], persons[2], persons[3]}, 1);
    ScriptedUi ui;
    ScopedUiServices scoped(ui);
    ui.Answer(IDYES);
    ASSERT_TRUE(DeleteSheetPerson());
    // The walk goes on from the node before; back and forward reach only persons that still live.
    EXPECT_EQ(CurrentPerson.get(), persons[0]);
    // Only the tail is compared: 1 of 2, since the list now holds A and D.
    EXPECT_EQ(SheetCaption().substr(SheetCaption().size() - FormatLangTextII("XOfY", 1, 2).size()),
              FormatLangTextII("XOfY", 1, 2));
    StepSheet(SheetStep::Back);
    EXPECT_EQ(CurrentPerson.get(), persons[0]);
    StepSheet(SheetStep::Forward);
    EXPECT_EQ(CurrentPerson.get(), persons[3]);
    StepSheet(SheetStep::Forward);
    EXPECT_EQ(CurrentPerson.get(), persons[3]);

    // No keeps the person; deleting the last of the list shows the one before,
    // deleting the only one leaves none.
    ClearPersonRefList();
    // Without a hit list the family order decides: C is already gone, so deleting D shows B.
    CurrentPerson = persons[3];
    ui.Answer(IDNO);
    EXPECT_FALSE(DeleteSheetPerson());
    ui.Answer(IDYES);
    ASSERT_TRUE(DeleteSheetPerson());
    EXPECT_EQ(CurrentPerson.get(), persons[1]);
    fftest::ResetFamilyState();
    // A fresh family with one person, whose deletion leaves no shown person and an empty family
    // list.
    CurrentPerson = kgfamily::AddPerson("Solo", "S");
    ui.Answer(IDYES);
    ASSERT_TRUE(DeleteSheetPerson());
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    EXPECT_EQ(FamilyList, nullptr);
}

TEST_F(SheetNavigationTest, TagTreesShowDecodedTagsValuesAndOneHeadingPerPartner) {
    TPerson* p = kgfamily::AddPerson("Meier", "Eva");
    // Each partner entry gets its own heading even without tags, so two entries give Spouse 1 and
    // Spouse 2, neither with children.
    kgfamily::AddPartnerEntry(p, "1920", nullptr, "Paul", nullptr);
    kgfamily::AddPartnerEntry(p, nullptr, "Wien", "Peter", nullptr);
    EXPECT_TRUE(PersonTagNodes(p).empty());
    std::vector<SheetTreeNode> marr = MarriageTagNodes(p);
    ASSERT_EQ(marr.size(), 2u);
    EXPECT_EQ(marr[1].text, GetLangText("Spouse") + u" 2");
    EXPECT_TRUE(marr[1].children.empty());

    // EVEN carries no value, so its node holds only the TYPE sub-tag, and the value sits one level
    // deeper as a node with tag false; _EMPTY, set to an empty value, still gets a value node.
    SetTagValue(p->TagTree, "EVEN.TYPE", u"Reise \u00fcber See");
    SetTagValue(p->TagTree, "_EMPTY", u"");
    std::vector<SheetTreeNode> indi = PersonTagNodes(p);
    ASSERT_EQ(indi.size(), 2u);
    EXPECT_EQ(indi[0].text, u"EVEN");
    ASSERT_EQ(indi[0].children.size(), 1u); // no value node: only the sub-tag
    EXPECT_EQ(indi[0].children[0].text, u"TYPE");
    EXPECT_EQ(indi[0].children[0].children[0].text, u"Reise \u00fcber See");
    EXPECT_FALSE(indi[0].children[0].children[0].tag);
    ASSERT_EQ(indi[1].children.size(), 1u); // one empty value node
    EXPECT_TRUE(indi[1].children[0].text.empty());
}

// The sheet's nodes as text, one line each, indented by depth; values after "=".
void DumpSheetNodes(std::string& out, const std::vector<SheetTreeNode>& nodes, std::size_t depth) {
    for (const SheetTreeNode& n : nodes) {
        // A value node gets a leading =, so EVEN, TYPE and its value give the lines EVEN, then
        // TYPE indented by one blank, then =value by two.
        out += std::string(depth, ' ') + (n.tag ? "" : "=") + WideToUtf8(n.text) + "\n";
        DumpSheetNodes(out, n.children, depth + 1);
    }
}

std::string SheetNodesText(const std::vector<SheetTreeNode>& nodes) {
    std::string out;
    // Depth 0 leaves the top-level tags unindented.
    DumpSheetNodes(out, nodes, 0);
    return out;
}

// The lines the import keeps for itself are shown nowhere in the trees, nor
// the lines below them, nor a line that holds nothing else (a NAME a merge
// brought along with its hidden name line); every other line is.
TEST_F(SheetNavigationTest, TagTreesShowNoHiddenLine) {
    TPerson* p = kgfamily::AddPerson("Berg", "Anna");
    // The expected dump leaves out the kept reference line, the NAME._KGNAM branch, the _KGTXT
    // lines, the _KGKEPT chain and the _kgref line together with the NOTE below it.
    AddTagValue(p->TagTree, kKeptRefTag, u"@I1@");
    TTagNode* asGiven = AddTagValue(p->TagTree, "NAME._KGNAM", u"/Anna//Berg");
    AddTagValue(asGiven->FirstChild, "NAME", u"Anna /Berg/");
    AddTagValue(asGiven->FirstChild, kKeptNameLineTag, u"");
    AddTagValue(p->TagTree, "BIRT.NOTE", u"born at home");
    SetTagValue(p->TagTree, "BIRT.NOTE._KGTXT", u"born at home");
    // _CTAG and _SUB hold nothing but the hidden _KGKEPT line, so they vanish with it, while BIRT
    // stays for its NOTE.
    SetTagValue(p->TagTree, "BIRT._CTAG._SUB._KGKEPT", u"");
    SetTagValue(p->TagTree, "OCCU.PLAC", u"Ulm");
    // The lower-case _kgref line is hidden too, and the NOTE below it goes with it; PLAC still
    // shows its own value.
    SetTagValue(p->TagTree, "OCCU.PLAC._kgref.NOTE", u"below a hidden line");
    kgfamily::AddPartnerEntry(p, "1920", nullptr, "Paul", nullptr);
    TagTreePtr couple;
    AddTagValue(couple, kKeptRefTag, u"@F1@");
    AddTagValue(couple, "MARR.TYPE", u"civil");
    SetTagValue(couple, "MARR._KGTXT", u"not shown");
    // The couple's tree goes to the first partnership, so its lines appear under the Spouse 1
    // heading, with the kept reference and the _KGTXT line left out.
    fftest::FilePartnershipTree(p, 0, "K-hidden", std::move(couple));

    EXPECT_EQ(SheetNodesText(PersonTagNodes(p)), "BIRT\n NOTE\n  =born at home\nOCCU\n PLAC\n  =Ulm\n");
    EXPECT_EQ(SheetNodesText(MarriageTagNodes(p)),
              WideToUtf8(GetLangText("Spouse")) + " 1\n MARR\n  TYPE\n   =civil\n");
}

} // namespace
