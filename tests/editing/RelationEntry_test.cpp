// The entry routines: the road from an empty parent slot, each routine's
// links on both sides, and what a cancel leaves behind.
#include "RelationTestSupport.h"

#include <sstream>

#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/RecordTexts.h"

using namespace reltest;

namespace {

class RelationEntryTest : public RelationTest {
protected:
    // Karl and Anna Meier, children of the linked mother Maria Schulz; Karl
    // also knows a sibling "(Otto)" by name only.
    void Family() {
        // Add takes surname, given names and a sex code. In these tests 1 is used for men and 2
        // for women.
        karl = Add("Meier", "Karl", 1);
        anna = Add("Meier", "Anna", 2);
        maria = Add("Schulz", "Maria", 2);
        // Each child is linked to Maria three ways: the Mother pointer, the mother's name text,
        // and a child entry on Maria. CheckLinks compares these sides.
        for (TPerson* c : {karl, anna}) {
            c->Mother = maria;
            c->MotherName = OwnedText("Maria Schulz");
            kgfamily::AddChildEntry(maria, c->GivenNames.c_str(), c);
        }
        kgfamily::AddSiblingEntry(karl, "Anna", anna);
        kgfamily::AddSiblingEntry(anna, "Karl", karl);
        // A sibling entry with a null person is known by name only. Its parentheses show that no
        // parent lists it yet.
        kgfamily::AddSiblingEntry(karl, "(Otto)", nullptr);
        CurrentPerson = karl;
    }
    TPerson* karl = nullptr;
    TPerson* anna = nullptr;
    TPerson* maria = nullptr;
};

} // namespace

// The navigator's empty father box: question, name search, pick, the
// children dialog, the marriage question; both sides linked.
TEST_F(RelationEntryTest, RoadFromAnEmptyFatherBox) {
    // The dialog scripts are consumed in order. The name search answers "Meier"/"Han", the pick
    // takes Hans, the children dialog ticks Anna and confirms with 1, and the marriage question is
    // answered yes.
    Family();
    TPerson* hans = Add("Meier", "Hans", 1);
    Add("Meier", "Hannelore", 2); // a woman is not proposed as father
    dialogs.Name("Meier", "Han");
    dialogs.Pick(hans);
    dialogs.children.push_back([&](KinderFormState& s) {
        for (auto& row : s.rows)
            if (row.person == anna) row.checked = true;
        return 1;
    });
    ui.Answer(IDYES); // AreTheyMarried

    // 'L' enters a father and 'N' a mother, as the sex checks in the next test show. The routine
    // returns the new parent, or the person itself when it stops early.
    EXPECT_EQ(EnterParent(karl, 'L', true), hans);

    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"question:EnterFather", "name", "pick", "children"}));
    // Hannelore matches the search but is a woman, so Hans is the only proposal.
    ASSERT_EQ(dialogs.pickRequests[0].proposals.size(), 1u);
    EXPECT_EQ(dialogs.pickRequests[0].proposals[0].person, hans);
    // Rows: Karl on top (checked, fixed), Anna (free, unchecked), Otto by name (checked).
    const KinderFormState& rows = dialogs.childStates[0];
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].person, karl);
    EXPECT_FALSE(rows.rows[0].enabled);
    EXPECT_EQ(rows.rows[1].person, anna);
    EXPECT_TRUE(rows.rows[1].enabled);
    EXPECT_FALSE(rows.rows[1].checked);
    EXPECT_EQ(rows.rows[2].person, nullptr);
    EXPECT_TRUE(rows.rows[2].checked);
    EXPECT_EQ(U8(rows.labelName), "Meier, Hans");
    ASSERT_EQ(ui.AskedTexts().size(), 1u);
    EXPECT_EQ(ui.AskedTexts()[0], "AreTheyMarried");

    EXPECT_EQ(karl->Father, hans);
    EXPECT_EQ(karl->FatherName.str(), "Hans Meier");
    EXPECT_EQ(anna->Father, hans);
    EXPECT_EQ(anna->FatherName.str(), "Hans Meier");
    EXPECT_TRUE(HasChild(hans, karl));
    EXPECT_TRUE(HasChild(hans, anna));
    // Otto, the sibling known by name only, becomes a name-only child entry of Hans because his
    // row was checked.
    EXPECT_GE(FindChild(hans, nullptr, "(Otto)"), 0);
    // Both parents are now linked partners on both sides, after the yes to AreTheyMarried.
    EXPECT_TRUE(HasPartner(hans, maria));
    EXPECT_TRUE(HasPartner(maria, hans));
    EXPECT_EQ(hans->Sex, 1);
    EXPECT_EQ(CheckLinks(), "");
    EXPECT_NE(ModifiedFlag, 0);
}

TEST_F(RelationEntryTest, NewParentWithoutSiblingsNeedsNoDialogs) {
    TPerson* solo = Add("Meier", "Karl", 1);
    CurrentPerson = solo;
    for (char kind : {'L', 'N'}) {
        SCOPED_TRACE(kind);
        // The search uses an empty given name and picks no one, so a new parent is created. That
        // parent gets "..." as given names and the sex that matches the kind.
        dialogs.Name(kind == 'L' ? "Meier" : "Schulz", "");
        TPerson* parent = EnterParent(solo, kind, true);
        ASSERT_NE(parent, solo);
        EXPECT_EQ(parent->Sex, kind == 'L' ? 1 : 2);
        EXPECT_EQ(parent->GivenNames.str(), "...");
        EXPECT_TRUE(HasChild(parent, solo));
    }
    // No pick dialog (nobody matched) and no children dialog; the marriage was asked.
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"question:EnterFather", "name", "question:EnterMother", "name"}));
    EXPECT_EQ(solo->FatherName.str(), "... Meier");
    // The marriage question comes only once, when the second parent is entered and both parents
    // exist.
    EXPECT_EQ(ui.AskedTexts().size(), 1u);
    EXPECT_TRUE(HasPartner(solo->Father, solo->Mother));
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationEntryTest, ParentSlotTextFillsTheBuffers) {
    struct Row {
        const char* slot;
        char kind;
        const char* surname;
        const char* given;
    };
    const std::string longName = std::string(40, 'x') + "\xc3\xa4";
    // One word in the father slot takes the surname from the person's birth name. Two words split
    // into given name and surname. A one-word mother slot leaves the surname empty.
    const Row rows[] = {
        {"Hans", 'L', "Meier", "Hans"}, // one word: the person's birth name
        {"Hans Schmidt", 'L', "Schmidt", "Hans"},
        {"Anna", 'N', "", "Anna"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        TPerson* p = Add("Meier", "Karl");
        CurrentPerson = p;
        (row.kind == 'L' ? p->FatherName : p->MotherName) = OwnedText(row.slot);
        std::string seenSurname, seenGiven;
        // Returning false cancels the name search, so EnterParent gives back p unchanged. Only the
        // buffer contents matter here.
        dialogs.names.push_back([&] {
            seenSurname = NameSearchSurname;
            seenGiven = NameSearchGivenNames;
            return false;
        });
        EXPECT_EQ(EnterParent(p, row.kind, true), p);
        EXPECT_EQ(seenSurname, row.surname);
        EXPECT_EQ(seenGiven, row.given);
        ClearFamily();
    }
    // A long surname is searched with its first 39 bytes, cut on a character boundary.
    TPerson* p = Add("Meier", "Karl");
    CurrentPerson = p;
    // The surname is 38 'x' bytes, a two-byte ä and "yy", 42 bytes in all. Cutting at 39 bytes
    // would split the ä, which occupies bytes 39 and 40, so only the 38 'x' bytes remain.
    p->FatherName = OwnedText(("Hans " + std::string(38, 'x') + "\xc3\xa4" + "yy").c_str());
    std::string seen;
    dialogs.names.push_back([&] {
        seen = NameSearchSurname;
        return false;
    });
    EnterParent(p, 'L', true);
    EXPECT_EQ(seen, std::string(38, 'x'));
    (void)longName;
}

// No in the question, cancel in the name search or in the pick dialog: the family stays as it was.
TEST_F(RelationEntryTest, EarlyCancelsChangeNothing) {
    // Each of the five routines is stopped in each of three ways, 15 runs in all, and each run
    // must leave DumpFamily unchanged.
    enum Stop { QuestionNo, NameCancel, PickCancelled };
    struct Call {
        const char* name;
        std::function<TPerson*(TPerson*)> run;
    };
    const Call calls[] = {
        {"father", [](TPerson* p) { return EnterParent(p, 'L', true); }},
        {"mother", [](TPerson* p) { return EnterParent(p->Mother, 'N', true); }},
        {"sibling", [](TPerson* p) { return EnterSibling(p, 3); }},
        {"child", [](TPerson* p) { return EnterChildNoPartner(p, 0); }},
        {"partner", [](TPerson* p) { return EnterPartner(p, 0); }},
    };
    for (const Call& call : calls) {
        for (Stop stop : {QuestionNo, NameCancel, PickCancelled}) {
            SCOPED_TRACE(std::string(call.name) + " " + std::to_string(stop));
            Family();
            maria->Mother = nullptr; // leave room for everything
            // These candidates make sure the name search finds someone, so the PickCancelled case
            // really reaches the pick dialog.
            Add("Meier", "Hans", 1);
            Add("Meier", "Helga", 2);
            Add("Schulz", "Hans", 1);
            const std::string before = DumpFamily();
            if (stop == QuestionNo) dialogs.Question(IDNO);
            if (stop == NameCancel) dialogs.NameCancel();
            if (stop == PickCancelled) {
                dialogs.Name("", "");
                dialogs.PickCancelled();
            }
            // The mother call enters a parent for Maria, so Maria is the subject it must return.
            // Every other call returns Karl.
            TPerson* subject = std::string(call.name) == "mother" ? maria : karl;
            EXPECT_EQ(call.run(karl), subject);
            EXPECT_EQ(DumpFamily(), before);
            // No scripted pick answer may be left over after the run.
            EXPECT_TRUE(dialogs.picks.empty());
            CurrentPerson = nullptr;
            ClearFamily();
            // The modified flag and any question or name scripts a routine did not consume are
            // reset. Otherwise a routine that never asks would leave its script for the next run.
            ClearModified();
            dialogs.questions.clear();
            dialogs.names.clear();
        }
    }
}

TEST_F(RelationEntryTest, CancelInTheChildrenDialogUndoesTheParent) {
    Family();
    const std::string before = DumpFamily();
    dialogs.Name("Meier", "Hans");
    // A children dialog result of 2 means cancel. The father just created through the name search
    // must be removed again, leaving the family as it was.
    dialogs.children.push_back([](KinderFormState&) { return 2; });
    EXPECT_EQ(EnterParent(karl, 'L', true), karl);
    EXPECT_EQ(DumpFamily(), before);
}

TEST_F(RelationEntryTest, SiblingJoinsTheSiblingsAndTheParents) {
    Family();
    TPerson* hans = Add("Meier", "Hans", 1);
    karl->Father = anna->Father = hans;
    karl->FatherName = OwnedText("Hans Meier");
    anna->FatherName = OwnedText("Hans Meier");
    kgfamily::AddChildEntry(hans, "Karl", karl);
    kgfamily::AddChildEntry(hans, "Anna", anna);
    // Hans and Maria are made linked partners on both sides, so the parents dialog can propose
    // them as the couple.
    kgfamily::AddPartnerEntry(hans, nullptr, nullptr, "Maria Schulz", maria);
    kgfamily::AddPartnerEntry(maria, nullptr, nullptr, "Hans Meier", hans);
    dialogs.Name("Meier", "Otto"); // the buffers came as "Otto" / "Meier"
    // Index 1 is Karl's name-only "(Otto)" entry, since index 0 is Anna. No pick dialog appears
    // because no Otto Meier exists yet.
    TPerson* otto = EnterSibling(karl, 1);
    ASSERT_NE(otto, karl);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"name", "parents"}));
    const ElternFormState& st = dialogs.parentStates[0];
    ASSERT_EQ(st.father.items.size(), 1u);
    EXPECT_EQ(st.father.items[0].person, hans);
    // The known father Hans is the only item in the father list and is preselected.
    EXPECT_EQ(st.father.selected, 0);
    EXPECT_EQ(otto->Father, hans);
    EXPECT_EQ(otto->Mother, maria);
    EXPECT_EQ(GetSibling(karl, 1), otto);
    EXPECT_EQ(std::string(GetSiblingName(karl, 1)), "Otto"); // parentheses gone once the parents list it
    EXPECT_TRUE(HasSibling(otto, karl));
    EXPECT_TRUE(HasSibling(otto, anna));
    EXPECT_TRUE(HasSibling(anna, otto));
    EXPECT_TRUE(HasChild(hans, otto));
    EXPECT_TRUE(HasChild(maria, otto));
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationEntryTest, SiblingNameTextGivesTheBuffers) {
    struct Row {
        const char* slot;
        const char* surname;
        const char* given;
    };
    // A lone given name takes Karl's surname. A parenthesised name keeps its own surname, Schulz,
    // the mother's birth name. "Lehmann" belongs to no parent, so it stays inside the given names.
    const Row rows[] = {
        {"Otto Meier", "Meier", "Otto"},
        {"Otto", "Meier", "Otto"},
        {"(Otto Schulz)", "Schulz", "Otto"}, // the mother's birth name
        {"Otto Lehmann", "Meier", "Otto Lehmann"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        Family();
        SetSiblingName(karl, 1, row.slot);
        std::string s, g;
        dialogs.names.push_back([&] {
            s = NameSearchSurname;
            g = NameSearchGivenNames;
            return false;
        });
        EnterSibling(karl, 1);
        EXPECT_EQ(s, row.surname);
        EXPECT_EQ(g, row.given);
        CurrentPerson = nullptr;
        ClearFamily();
    }
}

// Hans and Maria are linked partners, and Hans has a name-only child entry "Paul" at index 0.
// EnterChild fills that slot for the couple.
TEST_F(RelationEntryTest, ChildOfACouple) {
    Family();
    TPerson* hans = Add("Meier", "Hans", 1);
    kgfamily::AddPartnerEntry(hans, nullptr, nullptr, "Maria Schulz", maria);
    kgfamily::AddPartnerEntry(maria, nullptr, nullptr, "Hans Meier", hans);
    kgfamily::AddChildEntry(hans, "Paul", nullptr);
    CurrentPerson = hans;
    std::string seenSurname;
    dialogs.names.push_back([&] {
        seenSurname = NameSearchSurname;
        // Returning true accepts the buffers as prefilled. The recorded surname shows that the
        // father's surname was proposed.
        return true;
    });
    // First OK without the person is refused; the second takes him as father.
    dialogs.parents.push_back([](ElternFormState& s) {
        s.father.byPerson = false;
        return 1;
    });
    dialogs.parents.push_back([](ElternFormState& s) {
        s.father.byPerson = true;
        return 1;
    });
    TPerson* paul = EnterChild(hans, maria, 0);
    ASSERT_NE(paul, hans);
    EXPECT_EQ(seenSurname, "Meier");
    EXPECT_EQ(dialogs.refusals, std::vector<std::string>{"ThisPersonMustBeSelected"});
    const ElternFormState& st = dialogs.parentStates[0];
    EXPECT_EQ(st.father.selected, 0);
    // The father list preselects its first item and the mother list its second; the mother is
    // chosen as a person.
    EXPECT_EQ(st.mother.selected, 1);
    EXPECT_TRUE(st.mother.byPerson);
    EXPECT_EQ(paul->Father, hans);
    EXPECT_EQ(paul->Mother, maria);
    EXPECT_EQ(paul->FatherName.str(), "Hans Meier");
    EXPECT_EQ(GetChild(hans, 0), paul);
    EXPECT_TRUE(HasChild(maria, paul));
    // Paul becomes a linked sibling of Maria's children Karl and Anna, on both sides.
    EXPECT_TRUE(HasSibling(paul, karl));
    EXPECT_TRUE(HasSibling(karl, paul));
    EXPECT_TRUE(HasSibling(anna, paul));
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationEntryTest, ChildSurnameDefaults) {
    struct Row {
        const char* name;
        int sex;
        int partners; // linked partners named Schulz, Lehmann
        const char* slot;
        const char* surname;
    };
    // A man's child takes his surname. A woman's child takes the surname of her only linked
    // partner, gets none when she has two, unless the slot ends in one of their surnames, and
    // takes her own surname when she has no partners.
    const Row rows[] = {
        {"male, one word", 1, 1, "Paul", "Meier"},
        {"female, one partner", 2, 1, "Paul", "Schulz"},
        {"female, two partners", 2, 2, "Paul", ""},
        {"female, partner's name at the end", 2, 2, "Paul Lehmann", "Lehmann"},
        {"female, no partners", 2, 0, "Paul", "Meier"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TPerson* p = Add("Meier", "Eva", row.sex);
        const char* names[] = {"Schulz", "Lehmann"};
        for (int i = 0; i < row.partners; ++i) {
            TPerson* q = Add(names[i], "X", 1);
            kgfamily::AddPartnerEntry(p, nullptr, nullptr, "X", q);
            kgfamily::AddPartnerEntry(q, nullptr, nullptr, "Eva Meier", p);
        }
        SetChildName(p, 0, row.slot);
        CurrentPerson = p;
        std::string s;
        dialogs.names.push_back([&] {
            s = NameSearchSurname;
            return false;
        });
        EnterChildNoPartner(p, 0);
        EXPECT_EQ(s, row.surname);
        CurrentPerson = nullptr;
        ClearFamily();
    }
}

// A parent's suffix that an NSFX line gave and the birth name shows in
// brackets is the parent's own, changed or not: the new child's (and the new
// sibling's) surname is prefilled without it and written so. A prefix in
// brackets stays shown and becomes the child's own prefix line, so that its
// bracket reaches no NAME or SURN line; brackets the file's surname held stay.
TEST_F(RelationEntryTest, ANewChildTakesTheParentsSurnameWithoutItsSuffix) {
    struct Row {
        const char* name;
        const char* lines; // the NAME line and the lines below it
        const char* surname;
        const char* written; // the child's NAME and SURN lines
        const char* edited = nullptr; // the parent's birth name edited into this first
    };
    const char* const karlLines = "1 NAME Dr. Karl \"Kalle\" /Souza/ jr.\n2 NPFX Dr.\n2 GIVN Karl\n2 SPFX de\n2 SURN Souza\n"
                             "2 NSFX jr.\n2 NICK Kalle\n";
    const char* const rochaLines = "1 NAME Karl /Rocha/ jr.\n2 SPFX da\n2 SURN Rocha\n2 NSFX jr.\n";
    const Row rows[] = {
        {"suffix behind the slashes", "1 NAME Otto /Brand/ Jr\n2 NSFX Jr\n", "Brand", "1 NAME Ida /Brand/\n2 GIVN Ida\n2 SURN Brand\n"},
        {"suffix line alone", "1 NAME Otto /Brand/\n2 NSFX Jr.\n", "Brand", "1 NAME Ida /Brand/\n2 GIVN Ida\n2 SURN Brand\n"},
        {"two suffix lines", "1 NAME Otto /Brand/\n2 NSFX Jr.\n2 NSFX III\n", "Brand", nullptr},
        {"no suffix", "1 NAME Otto /Brand (Sen)/\n", "Brand (Sen)", nullptr},
        {"surname prefix", "1 NAME Otto /Brand/\n2 SPFX van\n", "(van) Brand",
         "1 NAME Ida /Brand/\n2 SPFX van\n2 GIVN Ida\n2 SURN Brand\n"},
        {"prefix and suffix", karlLines, "(de) Souza", "1 NAME Ida /Souza/\n2 SPFX de\n2 GIVN Ida\n2 SURN Souza\n"},
        {"suffix edited", karlLines, "(de) Souza", "1 NAME Ida /Souza/\n2 SPFX de\n2 GIVN Ida\n2 SURN Souza\n",
         "(de) Souza (sen.)"},
        {"suffix behind the slashes and a prefix", rochaLines, "(da) Rocha",
         "1 NAME Ida /Rocha/\n2 SPFX da\n2 GIVN Ida\n2 SURN Rocha\n"},
        {"suffix behind the slashes edited", rochaLines, "(da) Rocha",
         "1 NAME Ida /Rocha/\n2 SPFX da\n2 GIVN Ida\n2 SURN Rocha\n", "(da) Rocha (sen.)"},
    };
    for (const Row& row : rows) {
        for (const bool sibling : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (sibling ? ", sibling" : ", child"));
            GedcomImportOptions import;
            import.mode = GedcomImportReplaceTo;
            const std::string bytes = std::string("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n") + row.lines + "1 SEX M\n0 TRLR\n";
            import.bytes = bytes;
            // Import code 1 is the only result treated as success. Replace mode leaves Otto as the
            // family's first person.
            ASSERT_EQ(ReadGedcomImport(import).code, 1);
            TPerson* otto = GetFirstPerson(FamilyList);
            // Editing the birth name into "(de) Souza (sen.)" tests that a suffix in brackets is
            // dropped even after it was changed.
            if (row.edited) otto->BirthName.assign(row.edited);
            const std::string expected = row.surname;
            CurrentPerson = otto;
            std::string seen;
            dialogs.names.push_back([&] {
                seen = NameSearchSurname;
                // Only the given names are set to Ida. The surname buffer stays as prefilled, so
                // the child's birth name shows what the prefill was.
                SetNameBuffer(NameSearchGivenNames, "Ida");
                return true;
            });
            TPerson* ida = sibling ? EnterSibling(otto, 0) : EnterChildNoPartner(otto, 0);
            ASSERT_NE(ida, otto);
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(ida->BirthName.str(), expected);
            if (row.written) {
                std::ostringstream out;
                ASSERT_TRUE(WriteGedcomStream(out, GedcomExportOptions{}).written);
                const std::string text = out.str();
                std::string lines;
                // Collects the "1 NAME Ida" line and the "2 " lines that follow it. It stops at
                // the first other line after the first line, and trailing carriage returns are
                // removed.
                for (std::size_t at = text.find("1 NAME Ida"); at != std::string::npos && at < text.size();) {
                    const std::size_t end = text.find('\n', at);
                    const std::string line = text.substr(at, end - at);
                    if (line.rfind("2 ", 0) != 0 && !lines.empty()) break;
                    lines += (line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1)) + "\n";
                    // When no newline follows, at becomes npos, which ends the loop after the last
                    // line.
                    at = end == std::string::npos ? end : end + 1;
                }
                EXPECT_EQ(lines, row.written);
            }
            CurrentPerson = nullptr;
            ClearFamily();
        }
    }
}

TEST_F(RelationEntryTest, CancelInTheParentsDialogDeletesTheNewChild) {
    Family();
    CurrentPerson = maria;
    const std::string before = DumpFamily();
    dialogs.Name("Meier", "Paul");
    dialogs.parents.push_back([](ElternFormState&) { return 2; });
    // The child slot index is 2. A parents-dialog result of 2 cancels, so the new child is deleted
    // and Maria is returned.
    EXPECT_EQ(EnterChildNoPartner(maria, 2), maria);
    EXPECT_EQ(DumpFamily(), before);
}

TEST_F(RelationEntryTest, PartnerWithTheChildrenOfTheCouple) {
    TPerson* hans = Add("Meier", "Hans", 1);
    TPerson* karlChild = Add("Meier", "Karl", 1);
    karlChild->Father = hans;
    kgfamily::AddChildEntry(hans, "Karl", karlChild);
    kgfamily::AddChildEntry(hans, "Lisa", nullptr);
    // Hans's partner slot 0 is name-only and carries a date and a place. His children are Karl,
    // who is linked, and Lisa, known by name only.
    kgfamily::AddPartnerEntry(hans, "01.05.1900", "Berlin", "Maria Schulz", nullptr);
    CurrentPerson = hans;
    dialogs.Name("Schulz", "Maria");
    TPerson* maria2 = EnterPartner(hans, 0);
    ASSERT_NE(maria2, hans);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"name", "children"}));
    const KinderFormState& rows = dialogs.childStates[0];
    // Because a partner is being entered, the children dialog runs in couple mode. Both rows start
    // checked, including Lisa, because the partner is new.
    EXPECT_EQ(rows.coupleMode, 1);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_TRUE(rows.rows[0].checked);
    EXPECT_TRUE(rows.rows[1].checked); // by name, the partner is new
    EXPECT_EQ(maria2->Sex, 2);
    EXPECT_EQ(GetPartner(hans, 0), maria2);
    ASSERT_EQ(IndexOfPartner(maria2, hans), 0);
    EXPECT_EQ(std::string(GetPartnerNameText(maria2, 0)), "Hans Meier");
    // The new partner's mirror entry copies the marriage date and place from Hans's slot.
    EXPECT_EQ(std::string(GetMarriageDate(maria2, 0)), "01.05.1900");
    EXPECT_EQ(std::string(GetMarriagePlace(maria2, 0)), "Berlin");
    EXPECT_EQ(karlChild->Mother, maria2);
    EXPECT_EQ(karlChild->MotherName.str(), "Maria Schulz");
    EXPECT_TRUE(HasChild(maria2, karlChild));
    EXPECT_GE(FindChild(maria2, nullptr, "Lisa"), 0);
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationEntryTest, PartnerSexAndMarriageData) {
    struct Row {
        int personSex;
        int proposedSex; // the candidate's code that is proposed
        int newSex;
    };
    // Rows pair the person's sex code with the sex of the proposed candidate and of the new
    // partner. Code 3 still gets the woman proposed, and the new partner gets 0.
    for (const Row& row : {Row{1, 2, 2}, Row{2, 1, 1}, Row{3, 2, 0}}) {
        SCOPED_TRACE(row.personSex);
        TPerson* p = Add("Meier", "Kim", row.personSex);
        TPerson* c1 = Add("Zett", "A", 1);
        TPerson* c2 = Add("Zett", "B", 2);
        CurrentPerson = p;
        dialogs.Name("Zett", "");
        // The pick creates a new person instead of taking the proposal, so the new partner's sex
        // comes from the routine alone.
        dialogs.PickNew();
        TPerson* np = EnterPartner(p, 0);
        ASSERT_EQ(dialogs.pickRequests.size(), 1u);
        ASSERT_EQ(dialogs.pickRequests[0].proposals.size(), 1u);
        EXPECT_EQ(dialogs.pickRequests[0].proposals[0].person, row.proposedSex == 1 ? c1 : c2);
        EXPECT_EQ(np->Sex, row.newSex);
        EXPECT_EQ(CheckLinks(), "");
        dialogs.pickRequests.clear();
        CurrentPerson = nullptr;
        ClearFamily();
    }
    // An existing partner's marriage date goes into the person's entry without one.
    TPerson* p = Add("Meier", "Hans", 1);
    TPerson* q = Add("Schulz", "Maria", 2);
    kgfamily::AddPartnerEntry(p, nullptr, nullptr, "Maria Schulz", nullptr);
    // Maria's name-only entry for Hans holds the date and place that p's own entry lacks. They are
    // copied across.
    kgfamily::AddPartnerEntry(q, "02.02.1902", "Bonn", "Hans Meier", nullptr);
    CurrentPerson = p;
    dialogs.Name("Schulz", "Maria");
    dialogs.Pick(q);
    EXPECT_EQ(EnterPartner(p, 0), q);
    EXPECT_EQ(std::string(GetMarriageDate(p, 0)), "02.02.1902");
    EXPECT_EQ(std::string(GetMarriagePlace(p, 0)), "Bonn");
    // Picking Maria reuses her existing entry for Hans instead of adding a second, so her count
    // stays 1.
    EXPECT_EQ(GetPartnerCount(q), 1);
    EXPECT_EQ(CheckLinks(), "");
}

TEST_F(RelationEntryTest, CancelInTheCoupleDialogClearsTheWrittenSlot) {
    TPerson* hans = Add("Meier", "Hans", 1);
    kgfamily::AddChildEntry(hans, "Lisa", nullptr);
    CurrentPerson = hans;
    const std::string before = DumpFamily();
    dialogs.Name("Schulz", "Maria");
    // Cancelling the couple dialog clears partner slot 0 again and removes the new partner, so
    // only Hans remains in the family.
    dialogs.children.push_back([](KinderFormState&) { return 2; });
    EXPECT_EQ(EnterPartner(hans, 0), hans);
    EXPECT_EQ(GetPartnerCount(hans), 0);
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 1u);
    (void)before;
}

TEST_F(RelationEntryTest, ParentTakenOverFromASiblingAndMotherFromThePartners) {
    // The person's father is known by name only, like Anna's linked father.
    Family();
    TPerson* hans = Add("Meier", "Hans", 1);
    anna->Father = hans;
    anna->FatherName = OwnedText("Hans Meier");
    kgfamily::AddChildEntry(hans, "Anna", anna);
    // Karl's father text matches Anna's linked father, Hans. Entering Otto as a sibling therefore
    // also links Karl to Hans.
    karl->FatherName = OwnedText("Hans Meier");
    dialogs.Name("Meier", "Otto");
    ASSERT_NE(EnterSibling(karl, 1), karl);
    EXPECT_EQ(karl->Father, hans);
    EXPECT_TRUE(HasChild(hans, karl));
    EXPECT_EQ(CheckLinks(), "");
    CurrentPerson = nullptr;
    ClearFamily();

    // The mother name text matches a linked partner entry of the chosen father.
    TPerson* kid = Add("Meier", "Kid", 1);
    TPerson* dad = Add("Meier", "Hans", 1);
    TPerson* mum = Add("Schulz", "Maria", 2);
    kgfamily::AddPartnerEntry(dad, nullptr, nullptr, "Maria Schulz", mum);
    kgfamily::AddPartnerEntry(mum, nullptr, nullptr, "Hans Meier", dad);
    // The mother text matches a linked partner of the father being picked, so that partner becomes
    // the mother. The marriage question is not asked.
    kid->MotherName = OwnedText("Maria Schulz");
    CurrentPerson = kid;
    dialogs.Name("Meier", "Hans");
    dialogs.Pick(dad);
    EXPECT_EQ(EnterParent(kid, 'L', true), dad);
    EXPECT_EQ(kid->Mother, mum);
    EXPECT_TRUE(HasChild(mum, kid));
    EXPECT_TRUE(ui.Asked().empty()); // no "AreTheyMarried"
    EXPECT_EQ(CheckLinks(), "");
}

// The two are listed twice on each side. Hans also has a third, name-only entry dated 1950 at
// index 2.
TEST_F(RelationEntryTest, PartnerListedFewerTimesGetsAFurtherEntry) {
    TPerson* a = Add("Meier", "Hans", 1);
    TPerson* b = Add("Schulz", "Maria", 2);
    for (int i = 0; i < 2; ++i) {
        kgfamily::AddPartnerEntry(a, nullptr, nullptr, "Maria Schulz", b);
        kgfamily::AddPartnerEntry(b, nullptr, nullptr, "Hans Meier", a);
    }
    kgfamily::AddPartnerEntry(a, "1950", nullptr, "Maria Schulz", nullptr);
    CurrentPerson = a;
    dialogs.Name("Schulz", "Maria");
    dialogs.Pick(b);
    // Filling that third slot with Maria gives her a third entry for Hans, which carries the date
    // "1950".
    EXPECT_EQ(EnterPartner(a, 2), b);
    EXPECT_EQ(CountPartnerEntries(b, a), 3);
    EXPECT_EQ(std::string(GetMarriageDate(b, 2)), "1950");
    EXPECT_EQ(CheckLinks(), "");
}
