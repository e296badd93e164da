/*
 * Tests for the person-relative accessors: numeric text indices, link slots and relation kinds
 * that address parents, siblings, partners and children; counts that end at the last entry with
 * content; lookups by link or name; the list setters fed from the sheet. Most tests work on
 * fixture persons that are default-constructed fresh for each test, with a, b and c used only as
 * link targets. Partnership keys made by MakePartnershipTagKey register tag trees in the shared
 * PartnershipTagTrees list, and several tests check that replacing, clearing or truncating a key
 * removes its tree there. That list outlives a test, so TearDown empties it after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace {

class RelativesTest : public ::testing::Test {
protected:
    // Clearing here keeps trees registered by one test from appearing in the Contains checks of
    // the next.
    void TearDown() override { ClearTagTreeList(PartnershipTagTrees); }

    // Counts the physical entries of a singly linked relative list through Next, empty ones
    // included, unlike GetChildCount and its kin, which stop at the last entry with content: six
    // sibling entries whose only link was cleared give 6 here but 0 there.
    template <class Entry>
    static int EntryCount(const std::unique_ptr<Entry>& head) {
        int n = 0;
        for (const Entry* e = head.get(); e; e = e->Next.get()) ++n;
        return n;
    }

    // Maps null to a marker so that null results can be compared as std::string; building a
    // std::string from a null pointer would be undefined.
    static std::string S(const char* text) { return text ? text : "<null>"; }

    TPerson p;
    TPerson a, b, c;
};

// Indices 0 to 6 are the person's own fields, 7 to 13 sibling names 0 to 6, 14 to 19 date, place
// and name of partners 0 and 1, 20 to 26 child names 0 to 6, 27 and 28 the death fields; so index
// 17 is partner 1's marriage date (14 + 3·1 + 0).
TEST_F(RelativesTest, TextIndicesAddressTheirFields) {
    struct Case {
        int index;
        std::function<const char*(const TPerson&)> field;
    };
    const std::vector<Case> cases = {
        {0, [](const TPerson& q) { return q.BirthName.get(); }},
        {1, [](const TPerson& q) { return q.GivenNames.get(); }},
        {2, [](const TPerson& q) { return q.BirthDate.get(); }},
        {3, [](const TPerson& q) { return q.BirthPlace.get(); }},
        {4, [](const TPerson& q) { return q.Occupation.get(); }},
        {5, [](const TPerson& q) { return q.FatherName.get(); }},
        {6, [](const TPerson& q) { return q.MotherName.get(); }},
        {7, [](const TPerson& q) { return GetSiblingName(&q, 0); }},
        {13, [](const TPerson& q) { return GetSiblingName(&q, 6); }},
        {14, [](const TPerson& q) { return GetMarriageDate(&q, 0); }},
        {15, [](const TPerson& q) { return GetMarriagePlace(&q, 0); }},
        {16, [](const TPerson& q) { return GetPartnerNameText(&q, 0); }},
        {17, [](const TPerson& q) { return GetMarriageDate(&q, 1); }},
        {18, [](const TPerson& q) { return GetMarriagePlace(&q, 1); }},
        {19, [](const TPerson& q) { return GetPartnerNameText(&q, 1); }},
        {20, [](const TPerson& q) { return GetChildName(&q, 0); }},
        {26, [](const TPerson& q) { return GetChildName(&q, 6); }},
        {27, [](const TPerson& q) { return q.DeathDate.get(); }},
        {28, [](const TPerson& q) { return q.DeathPlace.get(); }},
    };
    // Each row gets a new person, so list growth caused by one index cannot leak into another row.
    for (const Case& row : cases) {
        TPerson q;
        std::string text = "text " + std::to_string(row.index);
        // Setting reports a change, the same text again reports none, and clearing to null reports
        // a change and leaves GetText null.
        EXPECT_TRUE(SetText(&q, row.index, OwnedText(text))) << row.index;
        EXPECT_EQ(S(row.field(q)), text) << row.index;
        EXPECT_EQ(S(GetText(&q, row.index)), text) << row.index;
        EXPECT_FALSE(SetText(&q, row.index, OwnedText(text))) << row.index;
        EXPECT_TRUE(SetText(&q, row.index, nullptr)) << row.index;
        EXPECT_EQ(GetText(&q, row.index), nullptr) << row.index;
    }
    // Index 13 grows the sibling list to seven entries.
    SetText(&p, 13, OwnedText("Grete"));
    EXPECT_EQ(EntryCount(p.Siblings), 7);
    EXPECT_EQ(GetSiblingCount(&p), 7);
    // A missing text creates nothing.
    SetText(&p, 26, nullptr);
    EXPECT_EQ(p.Children, nullptr);
    // 29 is one past the last index; out-of-range indices read null and refuse to write.
    for (int bad : {-1, 29, 100}) {
        EXPECT_EQ(GetText(&p, bad), nullptr);
        EXPECT_FALSE(SetText(&p, bad, OwnedText("x")));
    }
    EXPECT_EQ(GetText(nullptr, 0), nullptr);
    EXPECT_FALSE(SetText(nullptr, 0, OwnedText("x")));
}

// Extra texts run from 0 to 9, so 10 reads null and -1 is refused; notes and sources follow the
// same changed-or-not result as the other setters.
TEST_F(RelativesTest, ExtraTextsNotesAndSources) {
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(SetExtraText(&p, i, OwnedText(std::to_string(i))));
    EXPECT_STREQ(GetExtraText(&p, 0), "0");
    EXPECT_STREQ(p.ExtraTexts[9].get(), "9");
    EXPECT_EQ(GetExtraText(&p, 10), nullptr);
    EXPECT_FALSE(SetExtraText(&p, -1, OwnedText("x")));
    EXPECT_TRUE(SetNotes(&p, OwnedText("// private\nnote")));
    EXPECT_STREQ(GetNotes(&p), "// private\nnote");
    EXPECT_TRUE(SetSources(&p, OwnedText("KB")));
    EXPECT_STREQ(GetSources(&p), "KB");
    EXPECT_FALSE(SetSources(&p, OwnedText("KB")));
}

// Slot 0 is the father, 1 the mother, 2 to 8 siblings 0 to 6, 9 and 10 partners 0 and 1, 11 to 17
// children 0 to 6; 18 lies past the end.
TEST_F(RelativesTest, SlotsAddressParentsAndListEntries) {
    struct Case {
        int slot;
        std::function<TPerson*(const TPerson&)> link;
    };
    const std::vector<Case> cases = {
        {0, [](const TPerson& q) { return q.Father; }},
        {1, [](const TPerson& q) { return q.Mother; }},
        {2, [](const TPerson& q) { return GetSibling(&q, 0); }},
        {8, [](const TPerson& q) { return GetSibling(&q, 6); }},
        {9, [](const TPerson& q) { return GetPartner(&q, 0); }},
        {10, [](const TPerson& q) { return GetPartnerAt(&q, 1); }},
        {11, [](const TPerson& q) { return GetChild(&q, 0); }},
        {17, [](const TPerson& q) { return GetChild(&q, 6); }},
    };
    for (const Case& row : cases) {
        TPerson q;
        // A second identical link reports no change, as the text setters do.
        EXPECT_TRUE(SetRelativeBySlot(&q, row.slot, &a)) << row.slot;
        EXPECT_EQ(row.link(q), &a) << row.slot;
        EXPECT_EQ(GetRelativeBySlot(&q, row.slot), &a) << row.slot;
        EXPECT_FALSE(SetRelativeBySlot(&q, row.slot, &a)) << row.slot;
    }
    // Slot 9 reads through to the first partner entry once one exists.
    EXPECT_EQ(GetRelativeBySlot(&p, 9), nullptr);
    SetPartnerLink(&p, 0, &b);
    EXPECT_EQ(GetRelativeBySlot(&p, 9), &b);
    EXPECT_EQ(GetRelativeBySlot(&p, 18), nullptr);
    EXPECT_EQ(GetRelativeBySlot(&p, -1), nullptr);
    EXPECT_FALSE(SetRelativeBySlot(&p, 18, &a));
    // A null relative never grows a list.
    EXPECT_FALSE(SetRelativeBySlot(&p, 17, nullptr));
    EXPECT_EQ(p.Children, nullptr);
}

// For the list kinds the index picks the entry; for the parents it is ignored, so setting with
// index 5 or 0 and reading with 0 or 9 all reach the one field.
TEST_F(RelativesTest, KindsAddressRelativesAndTheirTexts) {
    const int listKinds[] = {RK_Child, RK_Sibling, RK_Partner};
    for (int kind : listKinds) {
        TPerson q;
        EXPECT_TRUE(SetRelativeByKind(kind, &q, 2, &a)) << kind;
        EXPECT_EQ(GetRelativeByKind(kind, &q, 2), &a) << kind;
        EXPECT_TRUE(SetRelationText(kind, &q, 3, OwnedText("Name"))) << kind;
        EXPECT_STREQ(GetRelationText(kind, &q, 3), "Name") << kind;
        EXPECT_FALSE(SetRelationText(kind, &q, 3, OwnedText("Name"))) << kind;
    }
    EXPECT_TRUE(SetRelativeByKind(RK_Father, &p, 5, &a));
    EXPECT_TRUE(SetRelativeByKind('N', &p, 0, &b));
    // The letters 'L' and 'N' reach the same father and mother fields as RK_Father and RK_Mother.
    EXPECT_EQ(GetRelativeByKind('L', &p, 0), &a);
    EXPECT_EQ(GetRelativeByKind(RK_Mother, &p, 9), &b);
    EXPECT_EQ(GetRelativeByKind(3, &p, 0), nullptr);
    EXPECT_EQ(GetRelativeByKind(RK_Child, nullptr, 0), nullptr);
    EXPECT_FALSE(SetRelativeByKind(RK_Child, nullptr, 0, &a));
    EXPECT_FALSE(SetRelativeByKind(4, &p, 0, &a));

    SetRelationText('L', &p, 0, OwnedText("Vater"));
    SetRelationText('N', &p, 0, OwnedText("Mutter"));
    p.BirthName = OwnedText("Bach");
    p.GivenNames = OwnedText("Anna");
    p.Occupation = OwnedText("Lehrerin");
    p.ExtraTexts[0] = OwnedText("ev.");
    CopyMarriageDate(&p, 1, "1900");
    // Kinds 3 to 6 read the person's own birth name, given names, occupation and first extra text,
    // and kind 7 reads the marriage date of the partner at the index passed (1 here).
    const std::pair<int, const char*> texts[] = {
        {'L', "Vater"}, {'N', "Mutter"}, {3, "Bach"}, {4, "Anna"}, {5, "Lehrerin"}, {6, "ev."}, {7, "1900"}};
    for (auto [kind, text] : texts) EXPECT_STREQ(GetRelationText(kind, &p, 1), text) << kind;
    // Kind 8 is past the last kind and reads null.
    EXPECT_EQ(GetRelationText(8, &p, 0), nullptr);
    EXPECT_EQ(GetRelationText(RK_Child, nullptr, 0), nullptr);
    // Kind 3 only reads: the write is refused and the birth name stays.
    EXPECT_FALSE(SetRelationText(3, &p, 0, OwnedText("x")));
    EXPECT_STREQ(p.BirthName.get(), "Bach");
}

TEST_F(RelativesTest, SettersGrowListsAndCountsEndAtTheLastEntryWithContent) {
    // Writing index 5 into an empty list creates entries 0 to 4 empty so index 5 exists.
    EXPECT_TRUE(SetSiblingLink(&p, 5, &a));
    EXPECT_EQ(EntryCount(p.Siblings), 6);
    EXPECT_EQ(GetSiblingCount(&p), 6);
    // Clearing the only link leaves six empty entries in place but a count of 0.
    EXPECT_TRUE(SetSiblingLink(&p, 5, nullptr));
    EXPECT_EQ(GetSiblingCount(&p), 0);
    EXPECT_EQ(EntryCount(p.Siblings), 6); // the entries stay
    EXPECT_FALSE(SetSiblingLink(&p, 9, nullptr));
    EXPECT_EQ(EntryCount(p.Siblings), 6);
    EXPECT_FALSE(SetSiblingLink(&p, -1, &a));

    // Empty entries between filled ones count, trailing ones do not.
    SetChildName(&p, 0, "Erster");
    SetChildLink(&p, 3, &b);
    SetChildName(&p, 6, ""); // grows, but adds no content
    EXPECT_EQ(EntryCount(p.Children), 7);
    EXPECT_EQ(GetChildCount(&p), 4);

    // Partner content is link, name, date or place.
    struct Case {
        const char* what;
        std::function<void(TPerson&)> set;
    };
    const std::vector<Case> partnerCases = {
        {"link", [this](TPerson& q) { SetPartnerLink(&q, 2, &a); }},
        {"name", [](TPerson& q) { CopyPartnerName(&q, 2, "Maria"); }},
        {"date", [](TPerson& q) { CopyMarriageDate(&q, 2, "1888"); }},
        {"place", [](TPerson& q) { CopyMarriagePlace(&q, 2, "Köln"); }},
    };
    for (const Case& row : partnerCases) {
        TPerson q;
        // The key creates five entries, yet each case puts content only at index 2, so the count
        // is 3; entry 0 holds nothing in each case and CountLeadingPartners gives 0.
        SetPartnerFamilyKey(&q, 4, "key"); // a key alone is no content
        row.set(q);
        EXPECT_EQ(GetPartnerCount(&q), 3) << row.what;
        EXPECT_EQ(CountLeadingPartners(&q), 0) << row.what;
    }
    EXPECT_EQ(GetChildCount(nullptr), 0);
    EXPECT_EQ(GetPartnerCount(nullptr), 0);
}

// Equal texts leave the stored buffer untouched and report false; this lets callers tell an edit
// from a repeat.
TEST_F(RelativesTest, NameSettersKeepEqualTextsAndReportChanges) {
    EXPECT_TRUE(SetChildName(&p, 1, "Hans"));
    const char* buffer = GetChildName(&p, 1);
    EXPECT_FALSE(SetChildName(&p, 1, "Hans"));
    EXPECT_EQ(GetChildName(&p, 1), buffer); // the same buffer
    EXPECT_TRUE(SetChildName(&p, 1, "Hanna"));
    EXPECT_TRUE(SetChildName(&p, 1, nullptr));
    EXPECT_EQ(GetChildName(&p, 1), nullptr);
    // An empty text on a null entry counts as the same, so nothing changes.
    EXPECT_FALSE(SetChildName(&p, 1, ""));     // both empty
    EXPECT_FALSE(SetChildName(&p, 5, nullptr)); // nothing to clear, no growth
    EXPECT_EQ(EntryCount(p.Children), 2);
    // An empty text grows the list to index 3 though it reports no change, while null did not grow
    // it at index 5.
    EXPECT_FALSE(SetSiblingName(&p, 3, ""));    // an empty text still grows
    EXPECT_EQ(EntryCount(p.Siblings), 4);

    EXPECT_TRUE(SetFatherName(&p, "Karl"));
    EXPECT_FALSE(SetFatherName(&p, "Karl"));
    // The Adopt form takes the owned text itself instead of copying a char pointer.
    EXPECT_TRUE(AdoptMotherName(&p, OwnedText("Berta")));
    EXPECT_STREQ(GetMotherName(&p), "Berta");
    EXPECT_TRUE(SetMotherName(&p, nullptr));
    EXPECT_EQ(GetMotherName(&p), nullptr);
    EXPECT_TRUE(SetFather(&p, &a));
    EXPECT_FALSE(SetFather(&p, &a));
    EXPECT_TRUE(SetMother(&p, &b));
    EXPECT_EQ(CountParents(&p), 2);
    EXPECT_TRUE(HasParent(&p, &b));
    EXPECT_FALSE(HasParent(&p, &c));
    EXPECT_FALSE(HasParent(&p, nullptr));
}

// Each row seeds an old value, then sets a new one: with copy, an equal text is no change and an
// empty text is stored as null; without copy, the setter always reports a change, even for equal
// text.
TEST_F(RelativesTest, PartnerFieldCopyAndStoreForms) {
    struct Case {
        const char* old;
        const char* text;
        bool copy;
        bool changed;
        const char* stored;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, false, nullptr},
        {nullptr, "", true, false, nullptr},
        {nullptr, "1900", true, true, "1900"},
        {"1900", "1900", true, false, "1900"},
        {"1900", "1901", true, true, "1901"},
        {"1900", "", true, true, nullptr},
        {"1900", nullptr, true, true, nullptr},
        {"1900", "1900", false, true, "1900"},
        {"1900", nullptr, false, true, nullptr},
    };
    for (int field : {PartnerFieldMarriageDate, PartnerFieldMarriagePlace, PartnerFieldPartnerName}) {
        for (const Case& row : cases) {
            TPerson q;
            // Seeding with copy on gives every row a stored value before the setter under test
            // runs.
            if (row.old) SetPartnerField(&q, 1, row.old, true, field);
            EXPECT_EQ(SetPartnerField(&q, 1, row.text, row.copy, field), row.changed)
                << field << " " << S(row.old) << " -> " << S(row.text) << " copy " << row.copy;
            const char* now = field == PartnerFieldMarriageDate    ? GetMarriageDate(&q, 1)
                              : field == PartnerFieldMarriagePlace ? GetMarriagePlace(&q, 1)
                                                                   : GetPartnerNameText(&q, 1);
            EXPECT_EQ(S(now), S(row.stored)) << field << " " << S(row.old) << " -> " << S(row.text);
        }
    }
    // A text grows the list, null does not.
    EXPECT_FALSE(SetMarriagePlaceText(&p, 3, nullptr, true));
    EXPECT_EQ(p.Partners, nullptr);
    SetMarriagePlaceText(&p, 3, "", true);
    EXPECT_EQ(EntryCount(p.Partners), 4);
    // 4 is none of the three partner fields, so nothing is written.
    EXPECT_FALSE(SetPartnerField(&p, 0, "x", true, 4));

    EXPECT_TRUE(AdoptPartnerName(&p, 0, OwnedText("Eva")));
    EXPECT_TRUE(AdoptMarriageDate(&p, 0, OwnedText("1920")));
    EXPECT_TRUE(AdoptMarriagePlace(&p, 0, OwnedText("Ulm")));
    EXPECT_EQ(GetPartnerNameString(&p, 0), "Eva");
    // Past the end of the list the name string is empty, not an error.
    EXPECT_EQ(GetPartnerNameString(&p, 7), "");
    EXPECT_STREQ(GetMarriageDate(&p, 0), "1920");
    EXPECT_STREQ(GetMarriagePlace(&p, 0), "Ulm");
    EXPECT_EQ(GetMarriagePlace(&p, -1), nullptr);
}

// Keys match regardless of case: "eheam" writes the date and "EHEIN" the place; the same date
// under "EheAm" is no change, and an unknown key writes nothing.
TEST_F(RelativesTest, MarriageFieldByKey) {
    EXPECT_TRUE(SetMarriageFieldByKey(&p, "eheam", 1, "12.05.1900"));
    EXPECT_TRUE(SetMarriageFieldByKey(&p, "EHEIN", 1, "Bonn"));
    EXPECT_FALSE(SetMarriageFieldByKey(&p, "EheAm", 1, "12.05.1900"));
    EXPECT_FALSE(SetMarriageFieldByKey(&p, "EheUm", 1, "x"));
    EXPECT_FALSE(SetMarriageFieldByKey(&p, nullptr, 1, "x"));
    EXPECT_FALSE(SetMarriageFieldByKey(nullptr, "EheAm", 1, "x"));
    EXPECT_STREQ(GetMarriageDate(&p, 1), "12.05.1900");
    EXPECT_STREQ(GetMarriagePlace(&p, 1), "Bonn");
    // Index 1 makes two entries with entry 0 empty, hence count 2 and no leading partners.
    EXPECT_EQ(GetPartnerCount(&p), 2);
    EXPECT_EQ(CountLeadingPartners(&p), 0);
}

// Bit 1 stands for a parent known only by name, bit 2 for an unlinked sibling name; partner and
// child names set the other two bits, so linking both leaves 1 | 2.
TEST_F(RelativesTest, RelativesKnownOnlyByName) {
    EXPECT_EQ(GetUnlinkedRelationFlags(&p), 0);
    SetFatherName(&p, "Karl");
    EXPECT_EQ(GetUnlinkedRelationFlags(&p), 1);
    SetFather(&p, &a);
    EXPECT_EQ(GetUnlinkedRelationFlags(&p), 0);
    SetMotherName(&p, "Berta");
    SetSiblingName(&p, 2, "Grete");
    SetPartnerName(&p, 0, "Eva");
    SetChildName(&p, 1, "Paul");
    EXPECT_EQ(GetUnlinkedRelationFlags(&p), 1 | 2 | 4 | 8);
    SetPartnerLink(&p, 0, &b);
    SetChildLink(&p, 1, &c);
    EXPECT_EQ(GetUnlinkedRelationFlags(&p), 1 | 2);
    EXPECT_EQ(GetUnlinkedRelationFlags(nullptr), 0);
    // Name-only entries keep their names through link changes.
    SetChildLink(&p, 1, nullptr);
    EXPECT_STREQ(GetChildName(&p, 1), "Paul");
    EXPECT_EQ(GetChildCount(&p), 2);
    EXPECT_EQ(CountNamedChildren(&p), 1);
}

// Children are matched by the second parent given; passing the father himself matches each linked
// child that names him, here kid1, kid2 and kid3.
TEST_F(RelativesTest, ChildrenWithAnotherParent) {
    TPerson father, mother, other;
    TPerson kid1, kid2, kid3, kid4;
    kid1.Father = &father;
    kid1.Mother = &mother;
    kid2.Father = &father;
    kid2.Mother = &other;
    kid3.Father = &father; // no mother
    SetChildLink(&father, 0, &kid1);
    SetChildName(&father, 1, "Nur Name");
    SetChildLink(&father, 2, &kid2);
    SetChildLink(&father, 3, &kid3);
    SetChildLink(&father, 5, &kid4); // kid4 lists neither parent

    EXPECT_EQ(CountChildrenWith(&father, &mother), 1);
    EXPECT_EQ(CountChildrenWith(&father, &other), 1);
    EXPECT_EQ(CountChildrenWith(&father, &father), 3);
    // Null: unlinked named entries and linked children lacking a parent.
    EXPECT_EQ(CountChildrenWith(&father, nullptr), 3);
    // With null, matches fall on entries 1, 3 and 5 in order, so the first is index 1 and a fourth
    // (n = 3) does not exist.
    EXPECT_EQ(IndexOfNthChildWith(&father, 0, nullptr), 1);
    EXPECT_EQ(GetNthChildWith(&father, 0, nullptr), nullptr); // the name-only entry
    EXPECT_EQ(GetNthChildWith(&father, 1, nullptr), &kid3);
    EXPECT_EQ(GetNthChildWith(&father, 2, nullptr), &kid4);
    EXPECT_EQ(IndexOfNthChildWith(&father, 3, nullptr), -1);
    EXPECT_EQ(GetNthChildWith(&father, 0, &other), &kid2);
    EXPECT_EQ(IndexOfChildWith(&father, &kid2, &other), 2);
    EXPECT_EQ(IndexOfChildWith(&father, &kid2, &mother), -1);
    // Index lookups count all entries, so kid4 sits at 5 though entry 4 is missing.
    EXPECT_EQ(IndexOfChildWith(&father, &kid4, nullptr), 5);
    EXPECT_EQ(IndexOfNthChildWith(&father, -1, nullptr), -1);
}

TEST_F(RelativesTest, PositionsOfEntries) {
    SetChildName(&p, 0, "Anna");
    SetChildLink(&p, 1, &a);
    SetChildName(&p, 1, "Bert");
    SetChildLink(&p, 2, &b);
    SetChildName(&p, 2, "bert");
    // IndexOfChild with null finds the first entry without a link, here entry 0.
    EXPECT_EQ(IndexOfChild(&p, &b), 2);
    EXPECT_EQ(IndexOfChild(&p, nullptr), 0); // first unlinked entry
    EXPECT_EQ(IndexOfChild(&p, &c), -1);
    EXPECT_TRUE(HasChild(&p, &a));
    EXPECT_FALSE(HasChild(&p, nullptr));
    EXPECT_FALSE(HasChild(nullptr, &a));
    // Name lookup ignores case; the linked-only form skips the unlinked "Anna" and returns the
    // first linked match, entry 1 "Bert" before entry 2 "bert".
    EXPECT_EQ(IndexOfChildByName(&p, "ANNA"), 0);
    EXPECT_EQ(IndexOfLinkedChildByName(&p, "ANNA"), -1);
    EXPECT_EQ(IndexOfLinkedChildByName(&p, "BERT"), 1);

    SetSiblingLink(&p, 1, &c);
    SetSiblingName(&p, 1, "Carl");
    EXPECT_EQ(IndexOfSibling(&p, &c), 1);
    EXPECT_TRUE(HasSibling(&p, &c));
    EXPECT_EQ(IndexOfLinkedSiblingByName(&p, "carl"), 1);

    SetPartnerLink(&p, 1, &a);
    SetPartnerLink(&p, 3, &a);
    SetPartnerLink(&p, 2, &b);
    EXPECT_EQ(IndexOfPartner(&p, &a), 1);
    // -2 marks a partner linked in more than one entry (1 and 3), -1 one linked in none.
    EXPECT_EQ(IndexOfSinglePartner(&p, &a), -2);
    EXPECT_EQ(IndexOfSinglePartner(&p, &b), 2);
    EXPECT_EQ(IndexOfSinglePartner(&p, &c), -1);
    EXPECT_EQ(CountPartnerEntries(&p, &a), 2);
    EXPECT_EQ(CountPartnerEntries(&p, nullptr), 0);
    EXPECT_TRUE(HasPartner(&p, &b));
    EXPECT_FALSE(HasPartner(&p, &c));
    EXPECT_FALSE(HasPartner(&p, nullptr));
    EXPECT_EQ(IndexOfPartner(nullptr, &a), -1);
}

// A linked candidate is found by its link; failing that, only unlinked entries are tried by exact
// name.
TEST_F(RelativesTest, FindByLinkOrName) {
    // An earlier unlinked entry carries the candidate's name.
    SetChildName(&p, 0, "Hans");
    SetChildLink(&p, 1, &a);
    SetChildName(&p, 1, "Hans");
    EXPECT_EQ(FindChild(&p, &a, "Hans"), 1);
    EXPECT_EQ(FindChild(&p, nullptr, "Hans"), 0);
    EXPECT_EQ(FindChild(&p, &b, "Hans"), 0);  // only unlinked entries by name
    EXPECT_EQ(FindChild(&p, &b, "hans"), -1); // names with case
    EXPECT_EQ(FindChild(&p, nullptr, ""), -1);

    SetSiblingLink(&p, 0, &a);
    SetSiblingName(&p, 0, "Otto");
    EXPECT_EQ(FindSibling(&p, &b, "Otto"), -1);
    EXPECT_EQ(FindSibling(&p, nullptr, "Otto"), 0);

    SetPartnerName(&p, 0, "Eva");
    SetPartnerLink(&p, 1, &a);
    SetPartnerName(&p, 1, "Eva");
    SetPartnerLink(&p, 2, &b);
    SetPartnerName(&p, 2, "Ute");
    EXPECT_EQ(FindPartner(&p, &a, "Eva"), 0); // one pass: the earlier unlinked entry
    EXPECT_EQ(FindPartner(&p, &b, "Eva"), 0);
    EXPECT_EQ(FindPartner(&p, &c, "Ute"), -1); // other linked entries are skipped
    EXPECT_EQ(FindPartner(&p, nullptr, "Ute"), 2);
    // With the flag set, linked entries are not matched by name: "Ute" sits in an entry linked to
    // b and is not found, while the unlinked "Eva" at 0 is.
    EXPECT_EQ(FindPartnerEx(&p, nullptr, "Ute", true), -1);
    EXPECT_EQ(FindPartnerEx(&p, nullptr, "Eva", true), 0);
}

TEST_F(RelativesTest, AddChildAndAddSibling) {
    // An empty or null name and linking a person as its own child are refused before any entry is
    // made.
    EXPECT_FALSE(AddChild(&p, &a, ""));
    EXPECT_FALSE(AddChild(&p, &a, nullptr));
    EXPECT_FALSE(AddChild(&p, &p, "Selbst"));
    EXPECT_EQ(p.Children, nullptr);

    SetChildName(&p, 0, "Nur Name");
    SetChildLink(&p, 2, &c); // entry 1 stays empty
    // The new child goes into the first entry with neither link nor name, entry 1, not past the
    // end.
    EXPECT_TRUE(AddChild(&p, &a, "Anna"));
    EXPECT_EQ(GetChild(&p, 1), &a); // the first entirely empty entry
    EXPECT_STREQ(GetChildName(&p, 1), "Anna");
    EXPECT_FALSE(AddChild(&p, &a, "Anna"));
    EXPECT_TRUE(AddChild(&p, &a, "Anna Maria")); // the linking entry takes the new name
    EXPECT_STREQ(GetChildName(&p, 1), "Anna Maria");
    // An entry already linking the person takes the new name rather than gaining a second entry.
    EXPECT_TRUE(AddChild(&p, &c, "Carl")); // entry 2 links c already
    EXPECT_STREQ(GetChildName(&p, 2), "Carl");
    EXPECT_TRUE(AddChild(&p, &b, "Bert"));
    EXPECT_EQ(GetChild(&p, 3), &b);
    // A relative without link never overwrites one known only by name.
    EXPECT_TRUE(AddChild(&p, nullptr, "Fremd"));
    EXPECT_STREQ(GetChildName(&p, 0), "Nur Name");
    EXPECT_STREQ(GetChildName(&p, 4), "Fremd");
    EXPECT_EQ(GetChildCount(&p), 5);

    EXPECT_TRUE(AddSibling(&p, &a, "Anna"));
    EXPECT_EQ(GetSibling(&p, 0), &a);
    EXPECT_FALSE(AddSibling(nullptr, &a, "Anna"));
}

TEST_F(RelativesTest, TruncatingListsFreesEntriesAndPartnershipTrees) {
    for (int i = 0; i < 5; ++i) SetChildName(&p, i, "x");
    // Truncation returns the new head; a length past the end changes nothing and 0 empties the
    // list.
    EXPECT_EQ(TruncateRelativeList(p.Children, 2), p.Children.get());
    EXPECT_EQ(EntryCount(p.Children), 2);
    EXPECT_EQ(TruncateRelativeList(p.Children, 9), p.Children.get());
    EXPECT_EQ(EntryCount(p.Children), 2);
    EXPECT_EQ(TruncateRelativeList(p.Children, 0), nullptr);
    EXPECT_EQ(p.Children, nullptr);

    TagTreePtr tree;
    SetTagValue(tree, "MARR.TYPE", u"civil");
    // The key registers the tree in PartnershipTagTrees; GetPartnerFamily finds it only for the
    // entry holding that key.
    std::string key = MakePartnershipTagKey(&p, &a, std::move(tree));
    SetPartnerLink(&p, 0, &b);
    SetPartnerFamilyKey(&p, 1, key.c_str());
    ASSERT_NE(GetPartnerFamily(&p, 1), nullptr);
    EXPECT_EQ(GetPartnerFamily(&p, 0), nullptr);
    EXPECT_EQ(GetPartnerFamily(&p, 5), nullptr);
    // Dropping entry 1 also removes its key's tree from the shared list, so no tree outlives its
    // entry.
    EXPECT_EQ(TruncatePartnerList(p.Partners, 1), p.Partners.get());
    EXPECT_FALSE(PartnershipTagTrees.Contains(key));
    // A negative length empties the list like 0.
    EXPECT_EQ(TruncatePartnerList(p.Partners, -3), nullptr);
    EXPECT_EQ(p.Partners, nullptr);
}

TEST_F(RelativesTest, PartnershipKeyReplacementFreesTheOldTree) {
    std::string k1 = MakePartnershipTagKey(&p, &a, std::make_unique<TTagNode>());
    std::string k2 = MakePartnershipTagKey(&p, &b, std::make_unique<TTagNode>());
    // Setting a key at index 2 builds entries 0 to 2; setting the same key again is no change.
    EXPECT_TRUE(SetPartnerFamilyKey(&p, 2, k1.c_str()));
    EXPECT_EQ(EntryCount(p.Partners), 3);
    EXPECT_FALSE(SetPartnerFamilyKey(&p, 2, k1.c_str()));
    // Replacing a key frees the old key's tree and keeps the new one's registered.
    EXPECT_TRUE(SetPartnerFamilyKey(&p, 2, k2.c_str()));
    EXPECT_FALSE(PartnershipTagTrees.Contains(k1));
    EXPECT_TRUE(PartnershipTagTrees.Contains(k2));
    // An empty key stores null and frees the tree it replaced.
    EXPECT_TRUE(SetPartnerFamilyKey(&p, 2, ""));
    EXPECT_EQ(p.Partners->Next->Next->PartnershipKey.get(), nullptr);
    EXPECT_FALSE(PartnershipTagTrees.Contains(k2));
    EXPECT_FALSE(SetPartnerFamilyKey(&p, 4, nullptr));
    EXPECT_EQ(EntryCount(p.Partners), 5); // entries are made even for an empty key
}

// A list from the sheet replaces the whole relative list: names are trimmed, an empty item becomes
// an empty entry, the old entry 4 goes, and setting an equal list reports no change.
TEST_F(RelativesTest, ListsFromTheSheet) {
    SetChildName(&p, 4, "alt");
    std::vector<RelativeListItem> kids = {{u"  Anna  ", &a}, {u"", nullptr}, {u"Bert", nullptr}};
    EXPECT_TRUE(SetChildrenFromList(&p, kids));
    EXPECT_EQ(EntryCount(p.Children), 3);
    EXPECT_EQ(GetChild(&p, 0), &a);
    EXPECT_STREQ(GetChildName(&p, 0), "Anna");
    EXPECT_EQ(GetChildName(&p, 1), nullptr);
    EXPECT_STREQ(GetChildName(&p, 2), "Bert");
    EXPECT_FALSE(SetChildrenFromList(&p, kids));
    kids.pop_back();
    EXPECT_TRUE(SetChildrenFromList(&p, kids)); // Bert is cut off
    EXPECT_EQ(GetChildCount(&p), 1);
    EXPECT_TRUE(SetSiblingsFromList(&p, {{u"Grete", &b}}));
    EXPECT_EQ(GetSibling(&p, 0), &b);
    // An empty list removes the list entirely; doing it again is no change.
    EXPECT_TRUE(SetSiblingsFromList(&p, {}));
    EXPECT_EQ(p.Siblings, nullptr);
    EXPECT_FALSE(SetSiblingsFromList(&p, {}));

    std::string key = MakePartnershipTagKey(&p, &a, std::make_unique<TTagNode>());
    SetPartnerFamilyKey(&p, 0, key.c_str());
    SetPartnerFamilyKey(&p, 1, "other");
    // Each partner item is date, place and name separated by tabs, with spaces trimmed; an item
    // with all three empty clears its entry's key, while entry 1 keeps the key "other".
    std::vector<RelativeListItem> partners = {
        {u"\t\t", nullptr}, {u" 1900 \tK\u00f6ln\t Eva ", &a}, {u"1910", nullptr}, {u"\t\tUte", &b}};
    EXPECT_TRUE(SetPartnersFromList(&p, partners));
    EXPECT_FALSE(PartnershipTagTrees.Contains(key)); // two tabs drop the tree
    EXPECT_EQ(p.Partners->PartnershipKey.get(), nullptr);
    EXPECT_STREQ(p.Partners->Next->PartnershipKey.get(), "other");
    EXPECT_STREQ(GetMarriageDate(&p, 1), "1900");
    EXPECT_STREQ(GetMarriagePlace(&p, 1), "K\xF6ln"); // stored in the system code page
    EXPECT_STREQ(GetPartnerNameText(&p, 1), "Eva");
    EXPECT_EQ(GetPartner(&p, 1), &a);
    EXPECT_STREQ(GetMarriageDate(&p, 2), "1910");
    EXPECT_EQ(GetMarriagePlace(&p, 2), nullptr);
    EXPECT_STREQ(GetPartnerNameText(&p, 3), "Ute");
    EXPECT_EQ(GetPartner(&p, 3), &b);
    EXPECT_EQ(CountLeadingPartners(&p), 0);
    EXPECT_EQ(GetPartnerCount(&p), 4);
    // Feeding the same items again reports no change; a shorter list cuts the entries after it.
    EXPECT_FALSE(SetPartnersFromList(&p, partners));
    partners.resize(2);
    EXPECT_TRUE(SetPartnersFromList(&p, partners));
    EXPECT_EQ(EntryCount(p.Partners), 2);
}

} // namespace
