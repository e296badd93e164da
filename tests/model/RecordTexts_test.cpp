#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "model/TagTree.h"
#include "platform/CodePage.h"

namespace {

using kgtest::U8;
// Maps a null text to "<null>" so EXPECT_EQ can compare a possibly missing text as a string
// without dereferencing null; GetSiblingName further down relies on this to show a cleared entry.
std::string S(const char* text) { return text ? text : "<null>"; }

// The surname goes into BirthName; every test in this file that names a person goes through here.
void SetNames(TPerson& p, const char* given, const char* surname) {
    p.GivenNames = OwnedText(given);
    p.BirthName = OwnedText(surname);
}

// The two kgtest::SavedValue members are initialised from the globals before SetUp overwrites them
// with 0.
class RecordTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RufnameOnly = 0;
        NoSurname = 0;
    }
    void TearDown() override {
        ClearTagTreeList(PartnershipTagTrees);
        ClearModified();
    }

    kgtest::SavedValue<int> savedRufnameOnly_{RufnameOnly}, savedNoSurname_{NoSurname};
};

// ---- Short names ----------------------------------------------------------------------

TEST_F(RecordTextsTest, BuildPersonNameFollowsCallNameSettingAndOmitFlag) {
    // Each row gives the given names, surname, RufnameOnly, the omit-surname flag and the expected
    // name. The underscores mark the call name. With RufnameOnly 1, "Johann _Friedrich_" shrinks
    // to "Friedrich"; with 0 every given name stays and only the underscores go. "..." appears
    // only when nothing at all is left, as when the given name is empty and the surname is
    // omitted.
    const struct {
        const char* given;
        const char* surname;
        int rufnameOnly;
        bool omit;
        const char* expected;
    } cases[] = {
        {"Johann _Friedrich_", "Meier", 1, false, "Friedrich Meier"},
        {"Johann _Friedrich_", "Meier", 1, true, "Friedrich"},
        {"Johann _Friedrich_", "Meier", 0, false, "Johann Friedrich Meier"},
        {"Johann _Friedrich_", "Meier", 0, true, "Johann Friedrich"},
        {"", "", 0, false, "..."},
        {"", "Meier", 0, false, "Meier"},
        {"", "Meier", 0, true, "..."},
        {"Anna", "", 1, false, "Anna"},
    };
    // All four entry points must agree on each row. FormatPersonName takes the omit flag from
    // NoSurname, which is why that global is set from the row just before it is called.
    for (const auto& c : cases) {
        TPerson p;
        SetNames(p, c.given, c.surname);
        RufnameOnly = c.rufnameOnly;
        SCOPED_TRACE(std::string(c.given) + "|" + c.surname + "|" + std::to_string(c.rufnameOnly) + "|" +
                     std::to_string(c.omit));
        EXPECT_EQ(BuildPersonName(&p, c.omit), c.expected);
        EXPECT_EQ(U8(BuildPersonNameW(&p, c.omit)), c.expected);
        NoSurname = c.omit;
        EXPECT_EQ(FormatPersonName(&p), c.expected);
        EXPECT_EQ(U8(FormatPersonNameW(&p)), c.expected);
    }
    // A null person gives the same placeholder as a person with no names.
    EXPECT_EQ(BuildPersonName(nullptr, false), "...");
}

// The given name is stored in the wide-capable form and the surname as code-page bytes. The wide
// result joins them correctly, and the narrow result read back through StoredStringToWide gives
// the same text, so the narrow builder must not just paste the two byte strings together.
TEST_F(RecordTextsTest, BuildPersonNameDecodesAndStoresMixedEncodings) {
    TPerson p;
    p.GivenNames = OwnedText(WideToStored(u"Łucja"));
    p.BirthName = OwnedText("M\xFCller"); // code page 1252
    EXPECT_EQ(U8(BuildPersonNameW(&p, false)), "Łucja Müller");
    EXPECT_EQ(U8(StoredStringToWide(BuildPersonName(&p, false))), "Łucja Müller");
    // The same encoding on both sides keeps the bytes.
    p.GivenNames = OwnedText("J\xF6rg");
    EXPECT_EQ(BuildPersonName(&p, false), "J\xF6rg M\xFCller");
}

// Unlike BuildPersonName, which gives plain "Meier" for an empty given name, BuildFullNameW fills
// each missing half with its own placeholder; callOnly keeps only the underscored call name.
TEST_F(RecordTextsTest, BuildFullNameWUsesPlaceholdersOnBothSides) {
    const struct {
        const char* given;
        const char* surname;
        bool callOnly;
        const char* expected;
    } cases[] = {
        {"Anna", "", false, "Anna ..."},
        {"", "Meier", false, "... Meier"},
        {"", "", false, "... ..."},
        {"Johann _Friedrich_", "Meier", true, "Friedrich Meier"},
        {"Johann _Friedrich_", "Meier", false, "Johann Friedrich Meier"},
    };
    for (const auto& c : cases) {
        TPerson p;
        SetNames(p, c.given, c.surname);
        EXPECT_EQ(U8(BuildFullNameW(&p, c.callOnly)), c.expected) << c.given << "|" << c.surname;
    }
}

// ---- Whole-record operations ------------------------------------------------------------

TEST_F(RecordTextsTest, TrimAllTextsTrimsTheRecordsTextsOnly) {
    // The record mixes texts that belong to the trimmed set with Title and SecondGivenNames, which
    // must come out untouched.
    TPerson p;
    p.BirthName = OwnedText("   ");
    p.GivenNames = OwnedText(" Anna\t");
    p.Title = OwnedText(" Dr. ");
    p.SecondGivenNames = OwnedText(" Maria ");
    p.Occupation = OwnedText("Bauer");
    p.ExtraTexts[9] = OwnedText("\r\nKirchhof ");
    p.Notes = OwnedText("Zeile 1\r\nZeile 2\r\n");
    SetChildName(&p, 1, " Karl ");
    SetSiblingName(&p, 0, "Marie\n");
    SetPartnerName(&p, 0, " Fritz");
    CopyMarriagePlace(&p, 0, "Berlin ");
    CopyMarriageDate(&p, 0, " 1880");

    // Returns true because at least one text changed. A text that is all blanks ends as a null
    // pointer rather than an empty string, and only the outer whitespace of Notes goes: the inner
    // CR LF survives.
    EXPECT_TRUE(TrimAllTexts(&p));
    EXPECT_EQ(p.BirthName.get(), nullptr);
    EXPECT_EQ(S(p.GivenNames.get()), "Anna");
    EXPECT_EQ(S(p.Occupation.get()), "Bauer");
    EXPECT_EQ(S(p.ExtraTexts[9].get()), "Kirchhof");
    EXPECT_EQ(S(p.Notes.get()), "Zeile 1\r\nZeile 2");
    EXPECT_EQ(S(GetChildName(&p, 1)), "Karl");
    EXPECT_EQ(S(GetSiblingName(&p, 0)), "Marie");
    EXPECT_EQ(S(GetPartnerNameText(&p, 0)), "Fritz");
    EXPECT_EQ(S(GetMarriagePlace(&p, 0)), "Berlin");
    EXPECT_EQ(S(GetMarriageDate(&p, 0)), "1880");
    // Not part of the record's text set.
    EXPECT_EQ(S(p.Title.get()), " Dr. ");
    EXPECT_EQ(S(p.SecondGivenNames.get()), " Maria ");
    // Nothing left to do.
    EXPECT_FALSE(TrimAllTexts(&p));
    EXPECT_FALSE(TrimAllTexts(nullptr));
}

TEST_F(RecordTextsTest, RepairAllUmlautsAndUnicodeTestCoverTheTextSet) {
    // The two system code pages drive OemToAnsiBytes, which makes the damaged form of the expected
    // text; RepairAllUmlauts is expected to turn it back into the original bytes.
    SetSystemCodePages(1252, 850);
    const std::string broken = OemToAnsiBytes("M\xF6llm\xFCs");
    TPerson p;
    p.BirthName = OwnedText(broken);
    SetChildName(&p, 0, broken.c_str());
    p.Sources = OwnedText(broken);
    p.Nicknames = OwnedText(broken); // not part of the set
    // The flag is cleared first so that ModifiedFlag == 1 below can only come from the repair.
    ClearModified();
    EXPECT_TRUE(RepairAllUmlauts(&p));
    EXPECT_EQ(S(p.BirthName.get()), "M\xF6llm\xFCs");
    EXPECT_EQ(S(GetChildName(&p, 0)), "M\xF6llm\xFCs");
    EXPECT_EQ(S(p.Sources.get()), "M\xF6llm\xFCs");
    EXPECT_EQ(S(p.Nicknames.get()), broken);
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_FALSE(RepairAllUmlauts(&p));

    // After the repair every text in the set fits the code page, so no Unicode is needed. Only a
    // wide-only text inside the set, such as marriage place 2, changes the answer.
    EXPECT_FALSE(PersonNeedsUnicode(&p));
    p.Title = OwnedText(WideToStored(u"Łord")); // outside the set
    EXPECT_FALSE(PersonNeedsUnicode(&p));
    CopyMarriagePlace(&p, 2, WideToStored(u"Łódź").c_str());
    EXPECT_TRUE(PersonNeedsUnicode(&p));
    EXPECT_FALSE(PersonNeedsUnicode(nullptr));
}

// ---- Name texts of relatives ------------------------------------------------------------

class RelativeNamesTest : public RecordTextsTest {
protected:
    // The base SetUp runs first so its zeroing does not undo these values. Both flags at 1 make
    // the short forms call name only, without a surname; the tests show that father, mother and
    // partner texts still carry the surname.
    void SetUp() override {
        RecordTextsTest::SetUp();
        RufnameOnly = 1;
        NoSurname = 1;
        SetNames(father, "_Karl_ Heinz", "Meier");
        SetNames(mother, "Anna", "Schulz");
        SetNames(person, "Hans _Peter_", "Meier");
        SetNames(child, "Otto", "Meier");
        SetNames(sibling, "Emma", "Meier");
        SetNames(partner, "Luise", "Kern");
    }

    // Links the family both ways, with old name texts everywhere.
    void LinkAll() {
        SetFather(&person, &father);
        SetMother(&person, &mother);
        SetFatherName(&person, "old");
        SetMotherName(&person, "old");
        SetChildLink(&father, 0, &person);
        SetChildName(&father, 0, "old");
        SetChildLink(&mother, 0, &person);
        SetChildName(&mother, 0, "old");
        SetChildLink(&person, 0, &child);
        SetChildName(&person, 0, "old");
        SetChildName(&person, 1, "Unlinked Child");
        SetFather(&child, &person);
        SetFatherName(&child, "old");
        SetSiblingLink(&person, 0, &sibling);
        SetSiblingName(&person, 0, "old");
        SetSiblingLink(&sibling, 0, &person);
        SetSiblingName(&sibling, 0, "old");
        SetPartnerLink(&person, 0, &partner);
        SetPartnerName(&person, 0, "old");
        SetPartnerName(&person, 1, "Unlinked Partner");
        SetPartnerLink(&partner, 0, &person);
        SetPartnerName(&partner, 0, "old");
    }

    // The six records live in the fixture and are linked to each other by pointer, so they stay
    // valid for the whole test.
    TPerson father, mother, person, child, sibling, partner;
};

TEST_F(RelativeNamesTest, RefreshRelativeNamesWritesShortNamesForChildrenAndSiblings) {
    LinkAll();
    // Linked entries get fresh texts: full names for the parents and the partner, and short names
    // for the child and the sibling because NoSurname is 1. Unlinked entries stay as they were,
    // and a second call returns false because nothing differs.
    EXPECT_TRUE(RefreshRelativeNames(&person));
    EXPECT_EQ(S(person.FatherName.get()), "Karl Meier");
    EXPECT_EQ(S(person.MotherName.get()), "Anna Schulz");
    EXPECT_EQ(S(GetChildName(&person, 0)), "Otto");
    EXPECT_EQ(S(GetChildName(&person, 1)), "Unlinked Child");
    EXPECT_EQ(S(GetSiblingName(&person, 0)), "Emma");
    EXPECT_EQ(S(GetPartnerNameText(&person, 0)), "Luise Kern");
    EXPECT_EQ(S(GetPartnerNameText(&person, 1)), "Unlinked Partner");
    EXPECT_FALSE(RefreshRelativeNames(&person));

    // Turning NoSurname off changes the short form, so children and siblings gain the surname and
    // the refresh reports a change again.
    NoSurname = 0;
    EXPECT_TRUE(RefreshRelativeNames(&person));
    EXPECT_EQ(S(GetChildName(&person, 0)), "Otto Meier");
    EXPECT_EQ(S(GetSiblingName(&person, 0)), "Emma Meier");
}

TEST_F(RelativeNamesTest, PropagateNameToRelativesRewritesWhatTheyKeep) {
    LinkAll();
    // Writes the person's name into the records of its relatives. The parents' child entries and
    // the sibling's sibling entry get the short form "Peter". The child's FatherName and the
    // partner's partner entry get the full form "Peter Meier".
    EXPECT_TRUE(PropagateNameToRelatives(&person));
    EXPECT_EQ(S(GetChildName(&father, 0)), "Peter");
    EXPECT_EQ(S(GetChildName(&mother, 0)), "Peter");
    EXPECT_EQ(S(child.FatherName.get()), "Peter Meier");
    EXPECT_EQ(S(GetSiblingName(&sibling, 0)), "Peter");
    EXPECT_EQ(S(GetPartnerNameText(&partner, 0)), "Peter Meier");
    // The person's own texts stay.
    EXPECT_EQ(S(person.FatherName.get()), "old");
    EXPECT_EQ(S(GetChildName(&person, 0)), "old");
    EXPECT_FALSE(PropagateNameToRelatives(&person));

    // A mother gets the mother's name text of her children.
    TPerson daughter;
    SetMother(&daughter, &mother);
    SetChildLink(&mother, 1, &daughter);
    EXPECT_TRUE(PropagateNameToRelatives(&mother));
    EXPECT_EQ(S(daughter.MotherName.get()), "Anna Schulz");
    EXPECT_EQ(daughter.FatherName.get(), nullptr);
}

TEST_F(RelativeNamesTest, PropagatedNamesAreStoredEncodedFromTheWideName) {
    LinkAll();
    // The given name holds wide-only characters while the surname is code-page bytes. Each
    // propagated text must decode through StoredToWide to the combined name, so it is stored from
    // the wide name and not by joining the bytes.
    person.GivenNames = OwnedText(WideToStored(u"_Łucja_"));
    person.BirthName = OwnedText("M\xFCller");
    PropagateNameToRelatives(&person);
    EXPECT_EQ(U8(StoredToWide(GetPartnerNameText(&partner, 0))), "Łucja Müller");
    EXPECT_EQ(U8(StoredToWide(child.FatherName.get())), "Łucja Müller");
    EXPECT_EQ(U8(StoredToWide(GetChildName(&father, 0))), "Łucja");
}

TEST_F(RelativeNamesTest, RebuildSiblingListTakesTheParentsOtherChildrenAndLosesNothing) {
    TPerson brother, sister;
    SetNames(brother, "Fritz", "Meier");
    SetNames(sister, "Erna", "Meier");
    // Only the father is linked, with three children in his list, the person being the middle one.
    SetFather(&person, &father);
    SetChildLink(&father, 0, &brother);
    SetChildName(&father, 0, "Fritz");
    SetChildLink(&father, 1, &person);
    SetChildName(&father, 1, "Peter");
    SetChildLink(&father, 2, &sister);
    SetChildName(&father, 2, "Erna");
    // A sibling known only by name and a linked one without parents are kept
    // after the parents' children: no parent's list can hold them.
    SetSiblingName(&person, 0, "Stranger");
    SetSiblingLink(&person, 1, &sibling);
    SetSiblingName(&person, 1, "Emma");

    // The father's other children come first, in his order and with his name texts, giving Fritz
    // and then Erna. The old entries follow; neither is already covered by a parent's list.
    EXPECT_TRUE(RebuildSiblingList(&person));
    ASSERT_EQ(GetSiblingCount(&person), 4);
    EXPECT_EQ(GetSibling(&person, 0), &brother);
    EXPECT_EQ(S(GetSiblingName(&person, 0)), "Fritz");
    EXPECT_EQ(GetSibling(&person, 1), &sister);
    EXPECT_EQ(S(GetSiblingName(&person, 1)), "Erna");
    EXPECT_EQ(GetSibling(&person, 2), nullptr);
    EXPECT_EQ(S(GetSiblingName(&person, 2)), "Stranger");
    EXPECT_EQ(GetSibling(&person, 3), &sibling);
    EXPECT_FALSE(RebuildSiblingList(&person));

    // The mother's children follow; a child of both parents is added once, a
    // child known only by name is kept, one linked without a name text counts
    // under its short name.
    TPerson halfSister, unnamed;
    SetNames(unnamed, "Ida", "Meier");
    // Adding the mother makes the order Fritz, Erna, Lina, Ohne Verweis, Ida, Stranger, Emma. Erna
    // is already listed from the father, the person itself is skipped, and "Stranger" now comes
    // from the mother's list instead of the old entries.
    SetMother(&person, &mother);
    SetChildLink(&mother, 0, &sister);
    SetChildName(&mother, 0, "Erna");
    SetChildLink(&mother, 1, &halfSister);
    SetChildName(&mother, 1, "Lina");
    SetChildName(&mother, 2, "Ohne Verweis");
    SetChildLink(&mother, 3, &unnamed);
    SetChildLink(&mother, 4, &person);
    SetChildName(&mother, 4, "Peter");
    SetChildName(&mother, 5, "Stranger");
    EXPECT_TRUE(RebuildSiblingList(&person));
    ASSERT_EQ(GetSiblingCount(&person), 7);
    EXPECT_EQ(GetSibling(&person, 2), &halfSister);
    EXPECT_EQ(GetSibling(&person, 3), nullptr);
    EXPECT_EQ(S(GetSiblingName(&person, 3)), "Ohne Verweis");
    EXPECT_EQ(GetSibling(&person, 4), &unnamed);
    EXPECT_EQ(S(GetSiblingName(&person, 4)), "Ida");
    EXPECT_EQ(S(GetSiblingName(&person, 5)), "Stranger"); // once, from the mother's list
    EXPECT_EQ(GetSibling(&person, 6), &sibling);
}

TEST_F(RelativeNamesTest, RebuildSiblingListDropsASiblingOfOtherParentsOnBothSides) {
    // The cousin's only father is otherFather, so the cousin is not a child of either of the
    // person's parents and is not kept as a sibling.
    TPerson otherFather, cousin;
    SetNames(cousin, "Kurt", "Lang");
    SetFather(&person, &father);
    SetChildLink(&father, 0, &person);
    SetFather(&cousin, &otherFather);
    SetChildLink(&otherFather, 0, &cousin);
    SetSiblingLink(&person, 0, &cousin);
    SetSiblingName(&person, 0, "Kurt");
    SetSiblingLink(&cousin, 0, &person);
    SetSiblingName(&cousin, 0, "Peter");
    // Both directions are cleaned. The person's list ends empty because its father's only child is
    // the person itself, and the cousin's link back to the person is removed.
    EXPECT_TRUE(RebuildSiblingList(&person));
    EXPECT_EQ(GetSiblingCount(&person), 0);
    EXPECT_EQ(IndexOfSibling(&cousin, &person), -1);
}

TEST_F(RelativeNamesTest, RebuildSiblingListWithoutParentsRemovesRepeatedLinksOnly) {
    SetSiblingLink(&person, 0, &sibling);
    SetSiblingName(&person, 0, "Emma");
    SetSiblingName(&person, 1, "Nur Name");
    SetSiblingLink(&person, 2, &sibling);
    SetSiblingName(&person, 2, "Emma again");
    SetSiblingName(&person, 3, "Nur Name");
    // With no parents, only the second link to the same sibling goes. Its slot stays but is
    // emptied, so entry 3 keeps its position, and the two name-only "Nur Name" entries both
    // remain.
    EXPECT_TRUE(RebuildSiblingList(&person));
    EXPECT_EQ(GetSibling(&person, 0), &sibling);
    EXPECT_EQ(S(GetSiblingName(&person, 1)), "Nur Name");
    EXPECT_EQ(GetSibling(&person, 2), nullptr);
    EXPECT_EQ(S(GetSiblingName(&person, 2)), "<null>");
    EXPECT_EQ(S(GetSiblingName(&person, 3)), "Nur Name");
    EXPECT_FALSE(RebuildSiblingList(&person));

    TPerson lonely;
    // A record with no siblings has nothing to change, and a null record is refused the same way.
    EXPECT_FALSE(RebuildSiblingList(&lonely));
    EXPECT_FALSE(RebuildSiblingList(nullptr));
}

// Beyond a handful of siblings the links and names already taken are looked up
// another way; the list must come out the same: each once, in the parents' order.
TEST_F(RelativeNamesTest, RebuildSiblingListKeepsEachSiblingOnceInALargeFamily) {
    constexpr int kChildren = 40;
    std::vector<TPerson> children(kChildren);
    SetFather(&person, &father);
    SetMother(&person, &mother);
    int fatherAt = 0, motherAt = 0;
    for (int i = 0; i < kChildren; ++i) {
        // The father lists Kind0 to Kind39 in order and then the person. For each i the mother
        // adds a link to child 39 - i under the name "anders", followed by a name-only entry: "Nur
        // Name" for odd i, and "Name" followed by i/2 for even i.
        SetNames(children[static_cast<std::size_t>(i)], ("Kind" + std::to_string(i)).c_str(), "Meier");
        SetChildLink(&father, fatherAt, &children[static_cast<std::size_t>(i)]);
        SetChildName(&father, fatherAt++, ("Kind" + std::to_string(i)).c_str());
        // The mother's list repeats every child in reverse, with names only between.
        SetChildLink(&mother, motherAt, &children[static_cast<std::size_t>(kChildren - 1 - i)]);
        SetChildName(&mother, motherAt++, "anders");
        SetChildName(&mother, motherAt++, i % 2 ? "Nur Name" : ("Name" + std::to_string(i / 2)).c_str());
    }
    SetChildLink(&father, fatherAt, &person);
    // Old entries: a repeated link and a name the parents' lists hold already.
    SetSiblingLink(&person, 0, &children[30]);
    SetSiblingName(&person, 1, "Name3");
    SetSiblingName(&person, 2, "Eigener");

    // Expected list: Kind0 to Kind39 under the father's names, since the mother's links only
    // repeat them. Then the mother's name-only entries in her order: Name0, one "Nur Name", and
    // Name1 to Name19. Finally the old "Eigener". The old link to children[30] and the old "Name3"
    // are already covered and are dropped.
    EXPECT_TRUE(RebuildSiblingList(&person));
    std::vector<std::string> expected;
    for (int i = 0; i < kChildren; ++i) expected.push_back("Kind" + std::to_string(i));
    expected.push_back("Name0");
    expected.push_back("Nur Name");
    for (int i = 1; i < kChildren / 2; ++i) expected.push_back("Name" + std::to_string(i));
    expected.push_back("Eigener");
    std::vector<std::string> got;
    for (int i = 0; i < GetSiblingCount(&person); ++i) {
        got.push_back(S(GetSiblingName(&person, i)));
        // The first 40 entries must keep their links to the matching children; every entry after
        // them is name-only.
        if (i < kChildren) EXPECT_EQ(GetSibling(&person, i), &children[static_cast<std::size_t>(i)]);
        else EXPECT_EQ(GetSibling(&person, i), nullptr);
    }
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(RebuildSiblingList(&person));
}

// The name texts made once for a walk: Short follows NoSurname, a person whose
// names changed is made anew once forgotten, and texts follow a renumbering.
TEST_F(RelativeNamesTest, RelativeNameTextsAreMadeOnceAndForgottenOnRequest) {
    father.WorkNumber = 0;
    mother.WorkNumber = 1;
    // The cache is sized 2. Persons whose WorkNumber is 0 or 1 are cached by that number; the
    // child, with number 7, is outside the range.
    RelativeNameTexts names(2);
    EXPECT_EQ(S(names.Full(&father)), "Karl Meier");
    EXPECT_EQ(S(names.Short(&father)), "Karl");
    EXPECT_EQ(S(names.Full(&mother)), "Anna Schulz");

    SetNames(father, "_Fritz_", "Lang");
    // The name was changed after the first call, but the cached text is still returned until
    // Forget drops the father's entry.
    EXPECT_EQ(S(names.Full(&father)), "Karl Meier"); // made once
    names.Forget(&father);
    EXPECT_EQ(S(names.Full(&father)), "Fritz Lang");
    EXPECT_EQ(S(names.Short(&father)), "Fritz");

    // The two persons swap numbers, and Renumbered moves the cached texts with them. The mother,
    // now number 0, still gives her old cached name even though her record was renamed.
    father.WorkNumber = 1;
    mother.WorkNumber = 0;
    names.Renumbered();
    SetNames(mother, "Erna", "Kurz");
    EXPECT_EQ(S(names.Full(&mother)), "Anna Schulz"); // moved with its person, not made anew
    EXPECT_EQ(S(names.Short(&father)), "Fritz");
    // A person outside the numbering is made each time.
    child.WorkNumber = 7;
    EXPECT_EQ(S(names.Full(&child)), "Otto Meier");
    SetNames(child, "Paul", "Meier");
    EXPECT_EQ(S(names.Full(&child)), "Paul Meier");
}

// ---- Notes and sources ------------------------------------------------------------------

TEST_F(RecordTextsTest, NotesAndSourcesLeavePrivateLinesOut) {
    // Lines starting with "//" are left out, while a lone "/" is kept. CR LF becomes LF, an empty
    // line between kept lines survives, and trailing line breaks disappear. Notes and Sources
    // follow the same rule.
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"a\n//private\n/\nb", "a\n/\nb"},
        {"a\r\n//private\r\nb\r\n", "a\nb"},
        {"//x\n//y", ""},
        {"a\n\nb", "a\n\nb"},
        {"\na", "a"}, // an empty line adds no separator before the first kept line
        {"//", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        TPerson p;
        p.Notes = OwnedText(c.stored);
        p.Sources = OwnedText(c.stored);
        EXPECT_EQ(U8(GetNotesText(&p)), c.expected) << c.stored;
        EXPECT_EQ(U8(GetSourcesText(&p)), c.expected) << c.stored;
    }
    TPerson p;
    // Code-page bytes in the notes come back decoded in the wide result; a null record gives an
    // empty wide string.
    p.Notes = OwnedText("Gr\xFC\xDF" "e\n//geheim");
    EXPECT_EQ(U8(GetNotesText(&p)), "Grüße");
    EXPECT_EQ(GetNotesText(nullptr), u"");
}

} // namespace
