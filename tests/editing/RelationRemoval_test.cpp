// Removing a relation from a slot ("RemoveLink"), and the headless state of
// the parents and children dialogs.
#include "FixedChangeClock.h"
#include "RelationTestSupport.h"

#include "model/TagTree.h"

using namespace reltest;

namespace {

class RelationRemovalTest : public RelationTest {
protected:
    // Karl with father Hans, sibling Anna, partner Eva and child Paul, all mutual.
    void Family() {
        // Anna's father link has no father name text, unlike Karl's.
        karl = Add("Meier", "Karl", 1);
        hans = Add("Meier", "Hans", 1);
        anna = Add("Meier", "Anna", 2);
        eva = Add("Schulz", "Eva", 2);
        paul = Add("Meier", "Paul", 1);
        karl->Father = anna->Father = hans;
        karl->FatherName = OwnedText("Hans Meier");
        kgfamily::AddChildEntry(hans, "Karl", karl);
        kgfamily::AddChildEntry(hans, "Anna", anna);
        kgfamily::AddSiblingEntry(karl, "Anna", anna);
        kgfamily::AddSiblingEntry(anna, "Karl", karl);
        kgfamily::AddPartnerEntry(karl, "1920", "Bonn", "Eva Schulz", eva);
        kgfamily::AddPartnerEntry(eva, "1920", "Bonn", "Karl Meier", karl);
        paul->Father = karl;
        paul->FatherName = OwnedText("Karl Meier");
        kgfamily::AddChildEntry(karl, "Paul", paul);
        // Karl is the centre, so every slot in these tests belongs to the current person.
        CurrentPerson = karl;
    }

public:
    // Public so the row check lambdas, which take the fixture by reference, can read them.
    TPerson *karl = nullptr, *hans = nullptr, *anna = nullptr, *eva = nullptr, *paul = nullptr;
};

} // namespace

TEST_F(RelationRemovalTest, NoChangesNothing) {
    Family();
    const std::string before = DumpFamily();
    // One slot of each kind; every one is offered and declined.
    for (RelationSlot slot : {RelationSlot{'L', 0}, RelationSlot{RK_Sibling, 0}, RelationSlot{RK_Partner, 0},
                              RelationSlot{RK_Child, 0}}) {
        // Each removal asks once, so one answer is queued per slot.
        ui.Answer(IDNO);
        EXPECT_FALSE(RemoveRelationEntry(karl, slot));
    }
    EXPECT_EQ(DumpFamily(), before);
    // Four slots, four questions: a declined removal still asks first.
    ASSERT_EQ(ui.Asked().size(), 4u);
    // The first question's box style is fixed to this exact flag value.
    EXPECT_EQ(ui.Asked()[0].flags, 0x124u);
    EXPECT_EQ(ui.AskedTexts()[0], "RemoveLink");
}

TEST_F(RelationRemovalTest, YesClearsBothSides) {
    struct Row {
        const char* name;
        RelationSlot slot;
        std::function<void(RelationRemovalTest&)> check;
    };
    const Row rows[] = {
        {"father", {'L', 0},
         [](RelationRemovalTest& t) {
             // The father link and the name text go together, and Hans keeps only his entry for
             // Karl.
             EXPECT_EQ(t.karl->Father, nullptr);
             EXPECT_TRUE(t.karl->FatherName.empty());
             EXPECT_FALSE(HasChild(t.hans, t.karl));
             // Anna keeps her child entry under Hans, so only the removed pair is touched.
             EXPECT_TRUE(HasChild(t.hans, t.anna));
         }},
        {"sibling", {RK_Sibling, 0},
         [](RelationRemovalTest& t) {
             EXPECT_FALSE(HasSibling(t.karl, t.anna));
             EXPECT_FALSE(HasSibling(t.anna, t.karl));
             EXPECT_EQ(GetSiblingCount(t.anna), 0);
         }},
        {"partner", {RK_Partner, 0},
         [](RelationRemovalTest& t) {
             EXPECT_FALSE(HasPartner(t.karl, t.eva));
             // Eva keeps no entry at all, not even a name-only one.
             EXPECT_EQ(GetPartnerCount(t.eva), 0); // name, date and place gone too
         }},
        {"child", {RK_Child, 0},
         [](RelationRemovalTest& t) {
             // Paul loses both the link and the name text on his side.
             EXPECT_EQ(t.paul->Father, nullptr);
             EXPECT_TRUE(t.paul->FatherName.empty());
             EXPECT_EQ(GetChildCount(t.karl), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh family per row, because each row removes a different link.
        Family();
        ui.Answer(IDYES);
        EXPECT_TRUE(RemoveRelationEntry(karl, row.slot));
        row.check(*this);
        EXPECT_EQ(CheckLinks(), "");
        // Every accepted removal marks the family modified.
        EXPECT_NE(ModifiedFlag, 0);
        // Cleared before ClearFamily, as the random test also does after each step.
        CurrentPerson = nullptr;
        ClearFamily();
        ClearModified();
    }
}

// A removal stamps the change dates the two sides kept; the other relatives keep theirs.
TEST_F(RelationRemovalTest, BothSidesCarryTheMomentInTheirChangeDates) {
    // The clock makes the stamped value predictable for the comparison below.
    const kgtest::FixedChangeClock clock;
    Family();
    // All five start with the same older value, so unstamped persons can be told from stamped
    // ones.
    for (TPerson* p : {karl, hans, anna, eva, paul}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    ui.Answer(IDYES);
    EXPECT_TRUE(RemoveRelationEntry(karl, {RK_Partner, 0}));
    for (TPerson* p : {karl, eva}) EXPECT_EQ(GetTagValue(p->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    for (TPerson* p : {hans, anna, paul}) EXPECT_EQ(GetTagValue(p->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
}

TEST_F(RelationRemovalTest, NoOneSidedLinkStays) {
    // A parent listing the child twice loses both entries.
    Family();
    // A second child entry for the same child, with another name text.
    kgfamily::AddChildEntry(hans, "Karl again", karl);
    ui.Answer(IDYES);
    RemoveRelationEntry(karl, {'L', 0});
    EXPECT_FALSE(HasChild(hans, karl));
    EXPECT_EQ(CheckLinks(), "");
    // A child whose father is somebody else: only this person's entry goes.
    TPerson* other = Add("Fremd", "Franz", 1);
    // Paul now points to another father while Karl still lists him as a child.
    paul->Father = other;
    kgfamily::AddChildEntry(other, "Paul", paul);
    ui.Answer(IDYES);
    RemoveRelationEntry(karl, {RK_Child, 0});
    // Paul's own father link stays, since it does not point back to Karl.
    EXPECT_EQ(paul->Father, other);
    EXPECT_EQ(GetChildCount(karl), 0);
    // A name text without a linked relative is removed from this person only.
    SetSiblingName(karl, 3, "Otto");
    ui.Answer(IDYES);
    RemoveRelationEntry(karl, {RK_Sibling, 3});
    // After removing that name, Karl is back to his one sibling, Anna.
    EXPECT_EQ(GetSiblingCount(karl), 1);
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationRemovalTest, EntriesBeyond255) {
    Family();
    std::vector<TPerson*> sibs;
    // 300 linked siblings plus Anna give Karl 301 sibling entries, well past 255, each with its
    // back link.
    for (int i = 0; i < 300; ++i) {
        TPerson* s = Add("Viel", ("S" + std::to_string(i)).c_str());
        kgfamily::AddSiblingEntry(karl, s->GivenNames.c_str(), s);
        kgfamily::AddSiblingEntry(s, "Karl", karl);
        sibs.push_back(s);
    }
    ui.Answer(IDYES);
    // Entry 290: sibling 289 of the loop (entry 0 is Anna).
    RemoveRelationEntry(karl, {RK_Sibling, 290});
    EXPECT_EQ(GetSibling(karl, 290), nullptr);
    EXPECT_FALSE(HasSibling(sibs[289], karl));
    // The index 290 has the low byte 34, so entry 34 must keep its sibling.
    EXPECT_EQ(GetSibling(karl, 34), sibs[33]); // 290 & 255 would have hit entry 34
    EXPECT_TRUE(HasSibling(sibs[33], karl));
    EXPECT_EQ(CheckLinks(), "");
}

// ---- Dialog states ------------------------------------------------------------------

TEST(ElternFormStateTest, OkCheck) {
    // Only the addresses of these persons are used.
    TPerson a, b, c;
    struct Row {
        const char* name;
        TPerson* father;
        TPerson* mother;
        // Person that one of the groups must select by person, or null.
        TPerson* required;
        const char* refusal;
    };
    const Row rows[] = {
        {"two different persons", &a, &b, nullptr, ""},
        {"the same person twice", &a, &a, nullptr, "ParentsMustDiffer"},
        {"required as father", &a, &b, &a, ""},
        {"required as mother", &b, &a, &a, ""},
        {"required missing", &b, &c, &a, "ThisPersonMustBeSelected"},
        {"typed names only", nullptr, nullptr, nullptr, ""},
        {"required, typed father", nullptr, &b, &a, "ThisPersonMustBeSelected"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ElternFormState s;
        s.requiredParent = row.required;
        // A group with a person selects it through AddItem's returned index; without one it
        // switches to a typed name.
        for (auto [g, p] : {std::pair{&s.father, row.father}, std::pair{&s.mother, row.mother}}) {
            if (p) {
                g->selected = g->AddItem(u"x", p);
            } else {
                g->byPerson = false;
                g->name = u"Typed";
            }
        }
        // An empty refusal text means OK is allowed; a typed name never satisfies a required
        // parent, even when it is the other group.
        EXPECT_EQ(WideToUtf8(s.OkRefusal()), row.refusal);
    }
}

TEST(ElternFormStateTest, HandlersAndClose) {
    TPerson a;
    ElternFormState s;
    s.father.AddItem(u"A", &a);
    s.father.selected = 0;
    // Typing or clicking into the name edit chooses the typed name.
    s.father.NameChanged();
    EXPECT_FALSE(s.father.byPerson);
    s.father.ComboChanged(0);
    EXPECT_TRUE(s.father.byPerson);
    s.father.NameEntered();
    EXPECT_FALSE(s.father.byPerson);
    // NameEntered also drops the combo selection to -1.
    EXPECT_EQ(s.father.selected, -1);
    // A disabled typed-name radio button is never checked from its edit.
    s.mother.AddItem(u"A", &a);
    s.mother.selected = 0;
    s.mother.nameRadioEnabled = false;
    // With its name radio disabled, neither edit call moves the group off its person selection.
    s.mother.NameEntered();
    s.mother.NameChanged();
    EXPECT_TRUE(s.mother.byPerson);
    EXPECT_EQ(s.mother.selected, 0);
    EXPECT_EQ(s.FocusTarget(), 0);
    s.requiredParent = &a;
    s.father.personRadioEnabled = false;
    // Closing restores the defaults: no required parent and both radio buttons of each group
    // enabled.
    s.Closed();
    EXPECT_EQ(s.requiredParent, nullptr);
    EXPECT_TRUE(s.father.personRadioEnabled);
    EXPECT_TRUE(s.mother.nameRadioEnabled);
}

// The other-parent dialog of a parent entry: the entered parent only through its combo box.
TEST_F(RelationRemovalTest, OtherParentDialogOfAParentEntry) {
    TPerson* kid = Add("Meier", "Kid", 1);
    TPerson* hansP = Add("Meier", "Hans", 1);
    TPerson* wife = Add("Schulz", "Wilma", 2);
    kgfamily::AddPartnerEntry(hansP, nullptr, nullptr, "Wilma Schulz", wife);
    kgfamily::AddPartnerEntry(wife, nullptr, nullptr, "Hans Meier", hansP);
    // Hans also has a name-only partner, so the mother combo lists two entries: Wilma and Berta
    // Braun.
    kgfamily::AddPartnerEntry(hansP, nullptr, nullptr, "Berta Braun", nullptr);
    CurrentPerson = kid;
    // The search is answered with Hans's name and then with Hans himself as the pick.
    dialogs.Name("Meier", "Hans");
    dialogs.Pick(hansP);
    dialogs.parents.push_back([&](ElternFormState& s) {
        // The entered parent can't be changed into a typed name; its person radio stays enabled.
        EXPECT_FALSE(s.father.nameRadioEnabled);
        EXPECT_FALSE(s.father.personRadioEnabled == false);
        EXPECT_EQ(s.mother.items.size(), 2u);
        s.mother.NameEntered(); // typed mother
        s.mother.name = u"Gerda Grau";
        return 1;
    });
    EXPECT_EQ(EnterParent(kid, 'L', true), hansP);
    EXPECT_EQ(kid->Father, hansP);
    // The typed mother became a person through a nested entry without search.
    ASSERT_NE(kid->Mother, nullptr);
    EXPECT_EQ(kid->Mother->BirthName.str(), "Grau");
    // The typed name text is kept, and its last word becomes the new person's birth name.
    EXPECT_EQ(kid->MotherName.str(), "Gerda Grau");
    // The new mother gets the mother's sex code, 2.
    EXPECT_EQ(kid->Mother->Sex, 2);
    EXPECT_EQ(CheckLinks(), "");
}
