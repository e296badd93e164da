// Name search, the candidate filter, the question and the name texts of relation entry.
#include "RelationTestSupport.h"

#include "model/PersonTexts.h"

using namespace reltest;

namespace {

std::vector<std::string> Names(const PickRequest& r) {
    std::vector<std::string> out;
    // Formats each proposal as "birth name,given names" so a row's whole list and its order
    // compare as strings.
    for (const PickRequest::Row& row : r.proposals) out.push_back(row.person->BirthName.str() + "," + row.person->GivenNames.str());
    return out;
}

class RelationSearchTest : public RelationTest {};

} // namespace

TEST_F(RelationSearchTest, NameSearchProposesMatchingPersonsInListOrder) {
    // Zoe, the current person, is never proposed, even when her own name is searched.
    TPerson* current = Add("Zander", "Zoe");
    Add("Meier", "Hans", 1);
    Add("Meyer", "Anna", 2);
    Add("Meier", "Johann _Friedrich_", 1);
    Add("meier", "Karl", 1);
    Add("Müller", "Hans", 1);
    Add("Meierhof", "Hanna", 2);
    CurrentPerson = current;
    struct Row {
        const char* surname;
        const char* given;
        int grossKlein;
        std::vector<std::string> expected; // empty: no pick dialog, a new person is wanted
    };
    // Matching is by prefix: of the surname, of the full given-name string or of any single given
    // name with its underscores ignored, and case-insensitive unless grossKlein is 1.
    const Row rows[] = {
        {"Meier", "Hans", 0, {"Meier,Hans"}},
        {"Meier", "Han", 0, {"Meier,Hans", "Meierhof,Hanna"}},
        {"Meier", "Friedrich", 0, {"Meier,Johann _Friedrich_"}},
        {"Meier", "Johann Fr", 0, {"Meier,Johann _Friedrich_"}},
        {"meier", "", 0, {"Meier,Hans", "Meier,Johann _Friedrich_", "meier,Karl", "Meierhof,Hanna"}},
        {"meier", "", 1, {"meier,Karl"}},
        {"MEIER", "hans", 0, {"Meier,Hans"}},
        {"Müll", "", 0, {"Müller,Hans"}},
        {"Xaver", "", 0, {}},
        {"Zander", "Zoe", 0, {}}, // only CurrentPerson matches
        {"", "", 0,
         {"Meier,Hans", "Meyer,Anna", "Meier,Johann _Friedrich_", "meier,Karl", "Müller,Hans", "Meierhof,Hanna"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.surname) + "/" + row.given + " case " + std::to_string(row.grossKlein));
        GrossKlein = row.grossKlein;
        dialogs.pickRequests.clear();
        dialogs.Name(row.surname, row.given);
        // Queued for every row; PickNew makes ChoosePersonAny return true with a null person.
        dialogs.PickNew();
        TPerson* found = nullptr;
        ASSERT_TRUE(SearchPersonByName(found));
        ASSERT_TRUE(ChoosePersonAny(found));
        EXPECT_EQ(found, nullptr);
        if (row.expected.empty()) {
            EXPECT_TRUE(dialogs.pickRequests.empty());
            // Without a dialog the queued PickNew is unused, so it is dropped before the next row.
            dialogs.picks.clear();
        } else {
            ASSERT_EQ(dialogs.pickRequests.size(), 1u);
            EXPECT_EQ(Names(dialogs.pickRequests[0]), row.expected);
        }
    }
}

TEST_F(RelationSearchTest, PickLabelAndResults) {
    TPerson* current = Add("Zander", "Zoe");
    TPerson* hans = Add("Meier", "Hans", 1);
    CurrentPerson = current;
    dialogs.Name("", "");
    dialogs.Pick(hans);
    TPerson* found = nullptr;
    ASSERT_TRUE(SearchPersonByName(found));
    // The search itself already runs the pick dialog when both names are empty and returns the
    // pick.
    EXPECT_EQ(found, hans);
    ASSERT_TRUE(ChoosePersonAny(found));
    EXPECT_EQ(found, hans);
    // Empty name parts are shown as "..." in the pick label.
    EXPECT_EQ(U8(dialogs.pickRequests[0].label), "..., ...");

    dialogs.Name("Meier", "");
    dialogs.PickCancelled();
    ASSERT_TRUE(SearchPersonByName(found));
    // A cancelled pick dialog makes the choice fail.
    EXPECT_FALSE(ChoosePersonAny(found));
    EXPECT_EQ(U8(dialogs.pickRequests[1].label), "Meier, ...");

    dialogs.NameCancel();
    // A cancelled name dialog ends the search at once and leaves found null.
    EXPECT_FALSE(SearchPersonByName(found));
    EXPECT_EQ(found, nullptr);
}

// Each row of the candidate filter, with a fresh family per row.
TEST_F(RelationSearchTest, FilterRows) {
    struct Row {
        const char* name;
        int sexCode;
        // Whether the candidate must appear among the proposals.
        bool listed;
        // Builds the family around Cur and the candidate "Kand, Karl"; returns the parent or null.
        std::function<TPerson*(TPerson* cur, TPerson* cand)> build;
        // Given names typed for the search; empty matches any given name.
        const char* given = "";
    };
    auto link = [](TPerson* parent, TPerson* child, bool father) {
        (father ? child->Father : child->Mother) = parent;
        // Sets the parent link and its back link, as the families of the other tests do.
        kgfamily::AddChildEntry(parent, "x", child);
    };
    const std::vector<Row> rows = {
        {"plain candidate", -1, true, [](TPerson*, TPerson*) { return nullptr; }},
        {"first names differ", -1, false, [](TPerson*, TPerson*) { return nullptr; }, "Otto"},
        {"call name matches", -1, true, [](TPerson*, TPerson*) { return nullptr; }, "Ka"},
        {"parent male, other father", -1, false,
         [&](TPerson*, TPerson* cand) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 1;
             // The candidate already has a father other than the male parent, so it can't become
             // his child.
             link(kgfamily::AddPerson("Fremd", "Franz"), cand, true);
             return p;
         }},
        {"parent male, no father", -1, true,
         [](TPerson*, TPerson*) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 1;
             return p;
         }},
        {"parent male, father is the parent", -1, true,
         [&](TPerson*, TPerson* cand) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 1;
             link(p, cand, true);
             return p;
         }},
        {"parent female, other mother", -1, false,
         [&](TPerson*, TPerson* cand) {
             TPerson* p = kgfamily::AddPerson("Mutter", "Maria");
             p->Sex = 2;
             link(kgfamily::AddPerson("Fremd", "Frieda"), cand, false);
             return p;
         }},
        {"parent of unknown sex", -1, false,
         [](TPerson*, TPerson*) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 3;
             return p;
         }},
        {"candidate is CurrentPerson", -1, false, [](TPerson*, TPerson*) { return nullptr; }},
        {"linked child", -1, false,
         [&](TPerson* cur, TPerson* cand) {
             link(cur, cand, true);
             return nullptr;
         }},
        {"linked sibling", -1, false,
         [](TPerson* cur, TPerson* cand) {
             kgfamily::AddSiblingEntry(cur, "Karl", cand);
             kgfamily::AddSiblingEntry(cand, "Cur", cur);
             return nullptr;
         }},
        {"ancestor", -1, false,
         [&](TPerson* cur, TPerson* cand) {
             TPerson* mid = kgfamily::AddPerson("Mitte", "Max");
             link(mid, cur, true);
             link(cand, mid, true);
             return nullptr;
         }},
        {"descendant", -1, false,
         [&](TPerson* cur, TPerson* cand) {
             TPerson* mid = kgfamily::AddPerson("Mitte", "Max");
             link(cur, mid, true);
             link(mid, cand, true);
             return nullptr;
         }},
        {"partner of the parent", -1, false,
         [](TPerson*, TPerson* cand) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 1;
             kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Karl Kand", cand);
             kgfamily::AddPartnerEntry(cand, nullptr, nullptr, "Paul Vater", p);
             return p;
         }},
        {"sibling of the parent", -1, false,
         [](TPerson*, TPerson* cand) {
             TPerson* p = kgfamily::AddPerson("Vater", "Paul");
             p->Sex = 1;
             kgfamily::AddSiblingEntry(p, "Karl", cand);
             kgfamily::AddSiblingEntry(cand, "Paul", p);
             return p;
         }},
        {"sex code wanted, not set", 1, false, [](TPerson*, TPerson*) { return nullptr; }},
        {"sex code wanted, set", 2, true,
         [](TPerson*, TPerson* cand) {
             cand->Sex = 2;
             return nullptr;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TPerson* cur = Add("Cur", "Cur");
        TPerson* cand = Add("Kand", "Karl");
        TPerson* parent = row.build(cur, cand);
        // Only this row makes the candidate itself the current person.
        CurrentPerson = std::string(row.name) == "candidate is CurrentPerson" ? cand : cur;
        // The buffers are set directly, so no name dialog is involved.
        SetNameBuffer(NameSearchSurname, "Kand");
        SetNameBuffer(NameSearchGivenNames, row.given);
        dialogs.pickRequests.clear();
        dialogs.PickNew();
        // Starts as the candidate; PickNew queued above sets it to null.
        TPerson* found = cand;
        // -1 as sex code wants no particular sex.
        ASSERT_TRUE(ChoosePerson(found, parent, row.sexCode));
        ASSERT_EQ(dialogs.pickRequests.size(), 1u); // shown even when nobody passes
        bool listed = false;
        for (const PickRequest::Row& r : dialogs.pickRequests[0].proposals) listed = listed || r.person == cand;
        EXPECT_EQ(listed, row.listed);
        CurrentPerson = nullptr;
        ClearFamily();
    }
}

// A pick from all persons skips the filter; an impossible one keeps the dialog open.
TEST_F(RelationSearchTest, ImpossiblePicksAreRefused) {
    TPerson* cur = Add("Cur", "Cur", 1);
    TPerson* child = Add("Kind", "Karl", 1);
    cur->Father = nullptr;
    child->Father = cur;
    kgfamily::AddChildEntry(cur, "Karl", child);
    TPerson* woman = Add("Frau", "Frieda", 2);
    TPerson* man = Add("Mann", "Max", 1);
    TPerson* unknown = Add("Wer", "Wer", 3);
    TPerson* parented = Add("Kind", "Kurt");
    TPerson* f1 = Add("Vater", "Fritz", 1);
    TPerson* m1 = Add("Mutter", "Mia", 2);
    parented->Father = f1;
    parented->Mother = m1;
    kgfamily::AddChildEntry(f1, "Kurt", parented);
    kgfamily::AddChildEntry(m1, "Kurt", parented);
    CurrentPerson = cur;
    struct Row {
        TPerson* pick;
        TPerson* parent;
        PickRole role;
        const char* refusal; // "" when allowed
    };
    // Refusal text per pick and role; the check uses only the pick, the parent and the role.
    const Row rows[] = {
        {cur, nullptr, PickRole::Father, "PersonIsOwnFather"},
        {cur, nullptr, PickRole::Mother, "PersonIsOwnMother"},
        {cur, nullptr, PickRole::Sibling, "PersonIsOwnBroSis"},
        {cur, nullptr, PickRole::Partner, "PersonIsOwnSpouse"},
        {cur, cur, PickRole::Child, "PersonIsOwnChild"},
        {child, nullptr, PickRole::Father, "FatherIsOwnChild"},
        {child, nullptr, PickRole::Mother, "MotherIsOwnChild"},
        {child, nullptr, PickRole::Sibling, "PersonCannotBeLinked"},
        {parented, cur, PickRole::Child, "ChildHasOtherParents"},
        {woman, nullptr, PickRole::Father, "WrongGenderFather"},
        {man, nullptr, PickRole::Mother, "WrongGenderMother"},
        {unknown, nullptr, PickRole::Father, ""},
        {unknown, nullptr, PickRole::Mother, ""},
        {man, nullptr, PickRole::Partner, ""}, // partners of one sex pass
        {man, nullptr, PickRole::Father, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.refusal);
        EXPECT_EQ(U8(PickRefusal(row.pick, row.parent, row.role)), row.refusal);
    }
    // Through the dialog: the refused pick keeps it open until an allowed one.
    SetNameBuffer(NameSearchSurname, "Zzz");
    dialogs.Pick(woman);
    dialogs.Pick(man);
    TPerson* found = man;
    ASSERT_TRUE(ChoosePersonOfSex(found, 1, PickRole::Father));
    EXPECT_EQ(found, man);
    // Only the refused woman leaves a refusal; the man is accepted and closes the dialog.
    EXPECT_EQ(dialogs.refusals, std::vector<std::string>{"WrongGenderFather"});
}

TEST_F(RelationSearchTest, QuestionWritesTheSwitchWhateverTheAnswer) {
    struct Row {
        int answer;
        bool alwaysShow;
        bool goesOn;
    };
    // 6 and 7 are the Windows values of IDYES and IDNO; only yes goes on.
    for (const Row& row : {Row{6, true, true}, Row{7, true, false}, Row{7, false, false}, Row{6, false, true}}) {
        // The trace shows answer and switch as one number: 71 for no with the switch on.
        SCOPED_TRACE(row.answer * 10 + row.alwaysShow);
        InsertPersonInfo = 1;
        dialogs.Question(row.answer, row.alwaysShow);
        EXPECT_EQ(AskInsertQuestion("EnterFather"), row.goesOn);
        // The switch follows the checkbox whatever the answer, and is saved under
        // Allgemein/InsertPersonInfo.
        EXPECT_EQ(InsertPersonInfo, row.alwaysShow ? 1 : 0);
        EXPECT_EQ(ReadSettingInt("Allgemein", "InsertPersonInfo", -1), row.alwaysShow ? 1 : 0);
    }
    // Switched off: no question at all.
    InsertPersonInfo = 0;
    dialogs.shown.clear();
    EXPECT_TRUE(AskInsertQuestion("EnterFather"));
    // No dialog is shown when the switch is off, and the entry goes on.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RelationSearchTest, ComposedNamesAndBuffers) {
    struct Row {
        const char* surname;
        const char* given;
        int rufnameOnly;
        bool withSurname;
        const char* expected;
    };
    // With RufnameOnly 1 the underscored call name is used, else the first given name; with 0 all
    // given names, underscores removed.
    const Row rows[] = {
        {"Meier", "Johann _Friedrich_ Wilhelm", 1, true, "Friedrich Meier"},
        {"Meier", "Johann _Friedrich_ Wilhelm", 0, true, "Johann Friedrich Wilhelm Meier"},
        {"Meier", "Anna Maria", 1, false, "Anna"},
        {"...", "...", 1, true, "... ..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        RufnameOnly = row.rufnameOnly;
        SetNameBuffer(NameSearchSurname, row.surname);
        SetNameBuffer(NameSearchGivenNames, row.given);
        EXPECT_EQ(ComposeNameText(row.withSurname), row.expected);
    }
    ClearNameBuffers();
    // Empty buffers are filled with "..." before a person is made from them.
    FillEmptyNameBuffers();
    EXPECT_EQ(NameSearchSurname, "...");
    EXPECT_EQ(NameSearchGivenNames, "...");
    TPerson* p = NewPersonFromBuffers();
    EXPECT_EQ(p->BirthName.str(), "...");
    EXPECT_EQ(p->GivenNames.str(), "...");
    // The person was not added to the family list, so the test frees it itself.
    DestroyPerson(p);
}

TEST_F(RelationSearchTest, ProposalRowText) {
    TPerson* current = Add("Zander", "Zoe");
    TPerson* hans = Add("Meier", "Hans _Otto_", 1);
    hans->BirthDate = OwnedText("01.02.1900");
    CurrentPerson = current;
    SetNameBuffer(NameSearchSurname, "Meier");
    dialogs.PickNew();
    TPerson* found = hans;
    ASSERT_TRUE(ChoosePersonAny(found));
    ASSERT_EQ(dialogs.pickRequests[0].proposals.size(), 1u);
    // A proposal row shows the same text as the person's entry in the person list.
    EXPECT_EQ(dialogs.pickRequests[0].proposals[0].Text(), PersonListText(hans));
}

// A navigator box beside the centre: the slot's own person decides too.
TEST_F(RelationSearchTest, SlotOfAnotherPersonThanTheCentre) {
    TPerson* centre = Add("Kand", "Centre", 1);
    TPerson* father = Add("Kand", "Father", 1);
    // Half is the father's child but not linked as the centre's sibling.
    TPerson* half = Add("Kand", "Half", 1); // the father's child, not linked as the centre's sibling
    for (TPerson* c : {centre, half}) {
        c->Father = father;
        kgfamily::AddChildEntry(father, c->GivenNames.c_str(), c);
    }
    CurrentPerson = centre;
    SetNameBuffer(NameSearchSurname, "Kand");
    // Half, then the father, are picked before the dialog is cancelled.
    dialogs.Pick(half);
    dialogs.Pick(father);
    dialogs.PickCancelled();
    TPerson* found = half;
    // The slot is the father's father; the call fails because both picks are refused and the
    // dialog is then cancelled.
    EXPECT_FALSE(ChoosePersonOfSex(found, 1, PickRole::Father, father));
    ASSERT_EQ(dialogs.pickRequests.size(), 1u);
    EXPECT_TRUE(dialogs.pickRequests[0].proposals.empty());
    // Half is refused for the father's own family, and the father because he would be his own
    // father.
    EXPECT_EQ(dialogs.refusals, (std::vector<std::string>{"PersonCannotBeLinked", "PersonIsOwnFather"}));
}
