// The person sheet's state without widgets: showing and storing a person, the
// relation slots and their scrolling, new persons, the sex guess, the name
// upkeep of relatives and the input check's seam.

#include "FixedChangeClock.h"
#include "SettingsSnapshot.h"
#include "SheetTestSupport.h"

#include <sstream>

#include "editing/PersonSheet.h"
#include "files/FamilyFile.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/LookupLists.h"
#include "model/PersonTexts.h"
#include "model/TagTree.h"
#include "platform/StoredText.h"

namespace {

using sheettest::BuildFixture;
using sheettest::FamilyBytes;
using sheettest::Fixture;

class PersonSheetTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings savedSettings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override {
        CurrentPerson = nullptr;
        NewPersonMode = 0;
        fftest::ResetFamilyState();
    }
    void Show(TPerson* person, SheetModes modes = {}) {
        CurrentPerson = person;
        ShowSheetState(state_, person, modes);
    }
    SheetStoreResult Store(bool guessSex = true) {
        SheetStoreOptions options;
        options.guessSex = guessSex;
        return StoreSheetState(state_, options);
    }
    WideString& Field(int f) { return state_.fields[static_cast<std::size_t>(f)]; }

    sheettest::ScopedSheetSettings settings_{1, 1, 0};
    sheettest::RecordingHost host_;
    ScopedEditingHost scopedHost_{host_};
    BlattFormState state_;
};

TEST_F(PersonSheetTest, ShowsEveryFieldDecodedAndMemosWithLf) {
    Fixture f = BuildFixture();
    f.person->Notes = OwnedText("eins\r\nzwei\rdrei");
    f.person->Nicknames = OwnedText("\xc3\x9c" "bername"); // UTF-8 stored text
    Show(f.person);
    EXPECT_EQ(Field(SF_Title), u"Dr.");
    EXPECT_EQ(Field(SF_GivenNames), u"Anna _Maria_");
    EXPECT_EQ(Field(SF_Nicknames), u"\u00dcbername");
    EXPECT_EQ(Field(SF_BirthDate), u"12.03.1900");
    EXPECT_EQ(Field(SF_DeathDate), u"?.1980");
    EXPECT_EQ(Field(SF_Father), u"Karl Berger");
    EXPECT_EQ(Field(SF_Church0 + 9), u"Zentralfriedhof");
    EXPECT_EQ(Field(SF_Notes), u"eins\nzwei\ndrei");
    EXPECT_EQ(state_.sexIndex, 1);
    EXPECT_EQ(state_.siblings.list.size(), 14u);
    EXPECT_EQ(state_.children.list.size(), 13u);
    EXPECT_EQ(state_.marriages.list.size(), 5u);
    EXPECT_EQ(state_.marriages.list[4].Text, u"1924\tOrt\tPartner 5");
    EXPECT_EQ(state_.siblings.maximum, 2); // (14 - 1) / 3 - 2
    EXPECT_EQ(state_.children.maximum, 2);
    EXPECT_EQ(state_.marriages.maximum, 2);
    EXPECT_EQ(state_.siblings.cells[0].editHint, PersonInfoText(f.siblings[0]));
    EXPECT_TRUE(state_.siblings.cells[1].editHint.empty());
    EXPECT_EQ(state_.siblings.cells[0].buttonHint, GetLangText("SmallGoto"));
    EXPECT_EQ(state_.siblings.cells[1].buttonHint, GetLangText("SmallNewPerson"));
    EXPECT_TRUE(state_.fatherDeleteVisible);
    EXPECT_EQ(state_.siblingMenu.size(), 14u);
}

TEST_F(PersonSheetTest, StoringAnUnchangedPersonKeepsBytesAndTheModifiedFlag) {
    Fixture f = BuildFixture();
    // Texts a store would write differently: blanks at the ends, UTF-8 that the code page could hold.
    f.person->Occupation = OwnedText(" Lehrerin ");
    f.person->BirthPlace = OwnedText("M\xc3\xbcnchen");
    f.person->Sources = OwnedText("a\r\n//b\nc");
    ClearModified();
    const std::string before = FamilyBytes();
    Show(f.person);
    EXPECT_TRUE(Store().proceed);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(FamilyBytes(), before);
}

// The change date a GEDCOM file gave a person is the sheet's store's once the
// sheet changed the person: in the export, and after the family file; a
// person stored unchanged, or not shown, keeps the file's lines byte for byte.
TEST_F(PersonSheetTest, AStoredChangeIsTheChangeDateOfTheExportAndTheFamilyFile) {
    const kgtest::FixedChangeClock clock;
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = "0 HEAD\n1 CHAR UTF-8\n"
                   "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1 JAN 1900\n1 CHAN\n2 DATE 14 MAR 2004\n3 TIME 10:11:12\n"
                   "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 CHAN\n2 DATE 14 MAR 2004\n"
                   "0 @I3@ INDI\n1 NAME Lena /Berg/\n1 CHAN\n2 DATE 14 MAR 2004\n0 TRLR\n";
    ASSERT_EQ(ReadGedcomImport(import).code, 1);
    TPerson* anna = nullptr;
    TPerson* karl = nullptr;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        if (p->GivenNames.view() == "Anna") anna = p;
        if (p->GivenNames.view() == "Karl") karl = p;
    }
    ASSERT_TRUE(anna && karl);
    Show(karl);
    Store();
    Show(anna);
    Field(SF_BirthDate) = u"02.01.1900";
    Store();
    const auto changeLines = [] {
        std::ostringstream out;
        GedcomExportOptions options;
        options.clock = GedcomClock{};
        EXPECT_TRUE(WriteGedcomStream(out, options).written);
        // Each CHAN with the lines below it, in the order of the records.
        std::vector<std::string> chan;
        bool below = false;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            below = line == "1 CHAN" || (below && !line.empty() && line[0] > '1');
            if (below) chan.push_back(line);
        }
        return chan;
    };
    const std::vector<std::string> expected = {"1 CHAN", "2 DATE 15 DEC 2026", "3 TIME 09:05:07", "1 CHAN",
                                               "2 DATE 14 MAR 2004", "1 CHAN", "2 DATE 14 MAR 2004"};
    EXPECT_EQ(changeLines(), expected);

    // Saved as a family file and opened again: the moment of the edit stays.
    FileRecordList = GetFirstPerson(FamilyList);
    std::string bytes;
    ASSERT_EQ(WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code, 0);
    FileRecordList = nullptr;
    CurrentPerson = nullptr;
    ClearFamily();
    ASSERT_GE(ReadFamilyFileBytes(bytes).code, 0);
    FamilyList = FileRecordList;
    FileRecordList = nullptr;
    EXPECT_EQ(changeLines(), expected);
}

TEST_F(PersonSheetTest, ChangedTextsAreTrimmedAndMemosStoredWithCrLf) {
    Fixture f = BuildFixture();
    Show(f.person);
    Field(SF_Occupation) = u"  Lehrerin und Malerin ";
    Field(SF_Notes) = u"Erste Zeile\nneu";
    Field(SF_Church0 + 4) = u"";
    Store();
    EXPECT_STREQ(GetText(f.person, 4), "Lehrerin und Malerin");
    EXPECT_STREQ(GetNotes(f.person), "Erste Zeile\r\nneu");
    EXPECT_EQ(GetExtraText(f.person, 4), nullptr);
    EXPECT_STREQ(GetSources(f.person), "Taufbuch 1900\nSterbebuch"); // untouched memo keeps LF
    EXPECT_NE(ModifiedFlag, 0);
}

TEST_F(PersonSheetTest, AParentIsUnlinkedOnlyWhenTheSheetEmptiedItsName) {
    Fixture f = BuildFixture();
    f.person->MotherName = OwnedText(); // linked mother without a name text
    Show(f.person);
    Field(SF_Father).clear();
    Store();
    EXPECT_EQ(GetFather(f.person), nullptr);
    EXPECT_EQ(GetMother(f.person), f.mother);
}

TEST_F(PersonSheetTest, SlotScrollingKeepsEditsWithTheirEntries) {
    struct Row {
        int count;
        int maximum;
        bool marriages = false;
    };
    for (Row row : {Row{9, 0}, Row{10, 1}, Row{12, 1}, Row{13, 2}, Row{15, 2}, Row{16, 3}, Row{0, 0},
                    Row{3, 0, true}, Row{5, 2, true}}) {
        SCOPED_TRACE(row.count);
        SheetSlots s(row.marriages ? RK_Partner : RK_Sibling, row.marriages ? 4 : 12, row.marriages ? 1 : 3);
        s.list.assign(static_cast<std::size_t>(row.count), RelativeListItem{u"x", nullptr});
        EXPECT_EQ(SlotMaximum(s), row.maximum);
    }
    Fixture f = BuildFixture();
    Show(f.person);
    SheetSlots& kids = state_.children;
    ScrollSlots(kids, 1, f.person, false);
    EXPECT_EQ(kids.topRow, 1);
    EXPECT_EQ(kids.cells[0].text, u"Kind 4");
    EXPECT_EQ(kids.cells[0].buttonCaption, u"4.");
    EXPECT_EQ(kids.cells[9].text, u"Kind 13");
    EXPECT_TRUE(kids.cells[10].text.empty());
    kids.cells[1].text = u"Kind fünf";
    ScrollSlots(kids, 0, f.person, false);
    ScrollSlots(kids, 2, f.person, false);
    EXPECT_EQ(kids.list[4].Text, u"Kind fünf");
    EXPECT_EQ(kids.list.size(), 13u);
    // An emptied slot loses its link but keeps its place.
    kids.cells[0].text.clear(); // entry 6, linked
    ScrollSlots(kids, 0, f.person, false);
    EXPECT_EQ(kids.list[6].Object, nullptr);
    EXPECT_EQ(kids.list.size(), 13u);
}

TEST_F(PersonSheetTest, MarriageSlotsReadBackAndMirrorIntoThePartner) {
    Fixture f = BuildFixture();
    Show(f.person);
    SheetSlots& m = state_.marriages;
    ScrollSlots(m, 1, f.person, false);
    ASSERT_EQ(m.cells[1].text, u"Partner 3");
    m.cells[1].place = u"Salzburg";
    m.cells[1].placeMarked = true;
    m.cells[3].date.clear(); // entry 4: place and name remain
    m.cells[3].text.clear();
    Store();
    EXPECT_STREQ(GetMarriagePlace(f.person, 2), "Salzburg");
    EXPECT_STREQ(GetMarriagePlace(f.partners[2], 0), "Salzburg");
    EXPECT_STREQ(GetMarriageDate(f.partners[2], 0), "1922");
    EXPECT_STREQ(GetMarriagePlace(f.partners[1], 0), "Ort"); // not marked: not mirrored
    EXPECT_EQ(GetPartnerCount(f.person), 5);                  // a place-only entry survives
    EXPECT_STREQ(GetMarriagePlace(f.person, 4), "Ort");
    EXPECT_EQ(GetPartnerNameText(f.person, 4), nullptr);

    Show(f.person);
    ScrollSlots(state_.marriages, 2, f.person, false);
    state_.marriages.cells[2].place.clear(); // the last entry is empty now
    ReadSlots(state_.marriages);
    EXPECT_EQ(state_.marriages.list.size(), 4u);
}

// A marriage place is the family's: the family's kept change date takes the
// store's moment; the partner it is mirrored into is written as it was and
// keeps its own, as does a partner left alone.
TEST_F(PersonSheetTest, TheFamilyTheStoreChangedCarriesTheMomentInItsChangeDate) {
    const kgtest::FixedChangeClock clock;
    Fixture f = BuildFixture();
    for (TPerson* p : {f.partners[1], f.partners[2]}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    TagTreePtr lines;
    SetTagValue(lines, "CHAN.DATE", u"14 MAR 2004");
    const std::string key = MakePartnershipTagKey(f.person, f.partners[2], std::move(lines));
    ASSERT_TRUE(SetPartnerFamilyKey(f.person, IndexOfPartner(f.person, f.partners[2]), key.c_str()));
    ASSERT_TRUE(SetPartnerFamilyKey(f.partners[2], 0, key.c_str()));
    Show(f.person);
    ScrollSlots(state_.marriages, 1, f.person, false);
    state_.marriages.cells[1].place = u"Salzburg";
    state_.marriages.cells[1].placeMarked = true;
    Store();
    ASSERT_STREQ(GetMarriagePlace(f.partners[2], 0), "Salzburg");
    EXPECT_EQ(GetTagValue(GetPartnerFamily(f.partners[2], 0), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(GetTagValue(f.partners[2]->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
    EXPECT_EQ(GetTagValue(f.partners[1]->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
}

TEST_F(PersonSheetTest, LeavingAFilledLastRowMakesAnotherRowReachable) {
    SheetSlots s(RK_Sibling, 12, 3);
    s.list.assign(10, RelativeListItem{u"x", nullptr});
    s.maximum = SlotMaximum(s);
    FillSlots(s, nullptr, false);
    s.position = 1;
    LeaveLastRow(s);
    EXPECT_EQ(s.maximum, 2);
    EXPECT_TRUE(s.barVisible);
    s.position = 0;
    LeaveLastRow(s); // not at the maximum
    EXPECT_EQ(s.maximum, 2);
}

TEST_F(PersonSheetTest, ABlankNewPersonIsFreedAndAFilledOneInsertedOnce) {
    kgfamily::AddPerson("Zander", "Zoe");
    NewPersonMode = 1;
    Show(nullptr);
    EXPECT_TRUE(Store().freedBlank);
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 1u);
    EXPECT_EQ(ModifiedFlag, 0);

    Field(SF_BirthName) = u"Adler";
    Field(SF_GivenNames) = u"Ada";
    const SheetStoreResult r = Store();
    EXPECT_TRUE(r.inserted);
    ASSERT_NE(CurrentPerson.get(), nullptr);
    EXPECT_EQ(NewPersonMode, 0);
    EXPECT_EQ(kgfamily::FamilyPersons().front(), CurrentPerson.get());
    Field(SF_Occupation) = u"Malerin";
    EXPECT_FALSE(Store().inserted);
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 2u);
}

TEST_F(PersonSheetTest, TheSexIsGuessedOnlyWhenAsked) {
    for (bool guess : {true, false}) {
        SCOPED_TRACE(guess);
        fftest::ResetFamilyState();
        TPerson* p = kgfamily::AddPerson("Meier", "Johann");
        Show(p);
        ASSERT_EQ(state_.sexIndex, -1);
        Store(guess);
        EXPECT_EQ(p->Sex != 0, guess);
    }
    TPerson* p = CurrentPerson;
    Show(p);
    state_.sexIndex = 1;
    Store();
    EXPECT_EQ(p->Sex, 2);
}

TEST_F(PersonSheetTest, NamesReachRelativesOnlyAfterANameEdit) {
    Fixture f = BuildFixture();
    Show(f.person);
    Field(SF_Title) = u"Prof.";
    state_.marks[SF_Title] = true;
    Store();
    EXPECT_STREQ(GetChildName(f.father, 0), "Anna");

    Show(f.person);
    Field(SF_BirthName) = u"Aigner";
    state_.marks[SF_BirthName] = true;
    Store();
    EXPECT_STRNE(GetChildName(f.father, 0), "Anna");
    // The list is sorted again: Aigner comes first.
    EXPECT_EQ(kgfamily::FamilyPersons().front(), f.person);
}

TEST_F(PersonSheetTest, TheInputCheckRunsAfterTheStoreWhenSwitchedOn) {
    Fixture f = BuildFixture();
    host_.check = [](TPerson*) { return false; };
    Show(f.person);
    Field(SF_BirthDate) = u"31.02.1900";
    EXPECT_TRUE(Store().proceed); // switched off
    EXPECT_TRUE(host_.checked.empty());
    sheettest::ScopedSheetSettings on(1, 1, 1);
    EXPECT_FALSE(Store().proceed);
    ASSERT_EQ(host_.checked.size(), 1u);
    EXPECT_EQ(host_.checked[0], f.person);
    EXPECT_STREQ(GetText(f.person, 2), "31.02.1900"); // stored as typed
}

// What a refused store could have reached: the family file's bytes (every
// record, link and name text), the list's order, the look-up lists and the
// modified state.
struct FamilyPicture {
    std::string bytes;
    std::vector<TPerson*> order;
    std::vector<WideString> places, surnames;
    int modified = 0;
    int count = 0;
    static FamilyPicture Take() {
        return {FamilyBytes(), kgfamily::FamilyPersons(), PlaceList.Items(), SurnameList.Items(), ModifiedFlag,
                static_cast<int>(kgfamily::FamilyPersons().size())};
    }
    void ExpectSame(const FamilyPicture& o) const {
        EXPECT_TRUE(bytes == o.bytes);
        EXPECT_EQ(order, o.order);
        EXPECT_EQ(places, o.places);
        EXPECT_EQ(surnames, o.surnames);
        EXPECT_EQ(modified, o.modified);
        EXPECT_EQ(count, o.count);
    }
};

TEST_F(PersonSheetTest, LeavingAfterARefusedStorePutsEveryPageBackAsItWas) {
    struct Case {
        const char* what;
        std::function<void(BlattFormState&, Fixture&)> edit;
    };
    auto text = [](int field, const char16_t* value) {
        return [field, value](BlattFormState& s, Fixture&) {
            s.fields[static_cast<std::size_t>(field)] = value;
            s.marks[static_cast<std::size_t>(field)] = true;
        };
    };
    const Case cases[] = {
        {"death date", text(SF_DeathDate, u"30/02/1600")},
        {"birth date", text(SF_BirthDate, u"31.02.1900")},
        {"birth name, sorted and told to relatives", text(SF_BirthName, u"Aaberg")},
        {"given names", text(SF_GivenNames, u"Zita")},
        {"death place, a new look-up entry", text(SF_DeathPlace, u"Zwettl")},
        {"baptism date", text(SF_Church0 + 1, u"32.13.1900")},
        {"burial date", text(SF_Church0 + 8, u"1870")},
        {"notes", text(SF_Notes, u"neu\nzwei")},
        {"father emptied", text(SF_Father, u"")},
        {"sex", [](BlattFormState& s, Fixture&) { s.sexIndex = 0; }},
        {"marriage date mirrored", [](BlattFormState& s, Fixture&) {
             s.marriages.cells[0].date = u"1800";
             s.marriages.cells[0].dateMarked = true;
             s.marriages.cells[0].place = u"Yspertal";
             s.marriages.cells[0].placeMarked = true;
         }},
        {"marriage removed with its tree", [](BlattFormState& s, Fixture&) {
             s.marriages.cells[1].date.clear();
             s.marriages.cells[1].place.clear();
             s.marriages.cells[1].text.clear();
         }},
        {"children cut", [](BlattFormState& s, Fixture&) {
             for (SheetSlot& c : s.children.cells) c.text.clear();
         }},
        {"sibling added by name", [](BlattFormState& s, Fixture&) { s.siblings.cells[0].text = u"Neu"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fftest::ResetFamilyState();
        Fixture f = BuildFixture();
        // The partnership with partner 2 carries a tree of its own.
        SetPartnerFamilyKey(f.person, 1, MakePartnershipTagKey(f.person, f.partners[1],
                                                               CopyTagTree(f.person->TagTree.get())).c_str());
        RebuildLookupLists(true);
        ClearModified();
        const FamilyPicture before = FamilyPicture::Take();
        sheettest::ScopedSheetSettings on(1, 1, 1);
        host_.check = [](TPerson*) { return false; };
        Show(f.person);
        c.edit(state_, f);
        SheetStoreOptions options;
        options.storeAttachments = [](TPerson* p) { kgfamily::AddMediaEntry(p, "neu.jpg", "Neu", "/tmp/", ""); };
        EXPECT_FALSE(StoreSheetState(state_, options).proceed);
        EXPECT_FALSE(StoreSheetState(state_, options).proceed); // "Back", then OK once more
        EXPECT_TRUE(UndoRefusedStore(state_));
        EXPECT_EQ(CurrentPerson.get(), f.person);
        FamilyPicture::Take().ExpectSame(before);
        EXPECT_NE(GetPartnerFamily(f.person, 1), nullptr);
        EXPECT_FALSE(UndoRefusedStore(state_)); // nothing pending any more
    }
}

TEST_F(PersonSheetTest, AStoreTheCheckAcceptsAfterARefusalKeepsEverythingAndReachesTheRelatives) {
    Fixture f = BuildFixture();
    RebuildLookupLists(true);
    sheettest::ScopedSheetSettings on(1, 1, 1);
    bool accept = false;
    host_.check = [&accept](TPerson*) { return accept; };
    Show(f.person);
    Field(SF_BirthName) = u"Aigner";
    state_.marks[SF_BirthName] = true;
    Field(SF_DeathPlace) = u"Zwettl";
    state_.marriages.cells[0].place = u"Yspertal";
    state_.marriages.cells[0].placeMarked = true;
    EXPECT_FALSE(Store().proceed);
    // Nothing beyond the person yet: relatives, mirrors, look-up lists.
    EXPECT_STREQ(GetChildName(f.father, 0), "Anna");
    EXPECT_STREQ(GetMarriagePlace(f.partners[0], 0), "Ort");
    EXPECT_EQ(PlaceList.IndexOf(u"Zwettl"), -1);
    accept = true;
    EXPECT_TRUE(Store().proceed);
    EXPECT_STRNE(GetChildName(f.father, 0), "Anna");
    EXPECT_STREQ(GetMarriagePlace(f.partners[0], 0), "Yspertal");
    EXPECT_GE(PlaceList.IndexOf(u"Zwettl"), 0);
    EXPECT_EQ(kgfamily::FamilyPersons().front(), f.person);
    EXPECT_STREQ(f.person->BirthName.c_str(), "Aigner");
    EXPECT_FALSE(UndoRefusedStore(state_)); // accepted: Cancel keeps it
    EXPECT_STREQ(f.person->BirthName.c_str(), "Aigner");
}

TEST_F(PersonSheetTest, ANewPersonRefusedByTheCheckLeavesTheFamilyOnCancel) {
    kgfamily::AddPerson("Zander", "Zoe");
    RebuildLookupLists(true);
    ClearModified();
    const FamilyPicture before = FamilyPicture::Take();
    sheettest::ScopedSheetSettings on(1, 1, 1);
    host_.check = [](TPerson*) { return false; };
    NewPersonMode = 1;
    Show(nullptr);
    Field(SF_BirthName) = u"Adler";
    Field(SF_GivenNames) = u"Ada";
    Field(SF_BirthPlace) = u"Zwettl";
    const SheetStoreResult r = Store();
    EXPECT_FALSE(r.proceed);
    EXPECT_TRUE(r.inserted);
    ASSERT_NE(CurrentPerson.get(), nullptr);
    EXPECT_TRUE(UndoRefusedStore(state_));
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    FamilyPicture::Take().ExpectSame(before);
    EXPECT_EQ(DeletedPersonCount, 0);
}

TEST_F(PersonSheetTest, AHitListDisablesSlotButtonsAlsoAfterScrolling) {
    Fixture f = BuildFixture();
    SheetModes modes;
    modes.hitList = true;
    Show(f.person, modes);
    EXPECT_FALSE(state_.fatherButton.enabled);
    EXPECT_FALSE(state_.siblings.cells[0].buttonEnabled);
    EXPECT_TRUE(state_.siblingMenuButton);
    EXPECT_FALSE(state_.menuItemsEnabled);
}

TEST_F(PersonSheetTest, LinkCompletionShowsOnlyPagesWithUnlinkedNames) {
    TPerson* p = kgfamily::AddPerson("Meier", "Eva");
    TPerson* kid = kgfamily::AddPerson("Meier", "Paul");
    kgfamily::AddChildEntry(p, "Paul", kid);
    kgfamily::AddChildEntry(p, "Lena", nullptr);
    SheetModes modes;
    modes.linkCompletion = true;
    Show(p, modes);
    EXPECT_EQ(state_.linkCompletionPage, PageKinder);
    for (int page = PageEltern; page <= PageBilder; ++page)
        EXPECT_EQ(state_.pageVisible[static_cast<std::size_t>(page)], page == PageKinder) << page;
    EXPECT_FALSE(state_.children.cells[0].buttonEnabled); // linked
    EXPECT_TRUE(state_.children.cells[1].buttonEnabled);  // named, not linked
    EXPECT_FALSE(state_.children.cells[2].buttonEnabled); // empty
    EXPECT_TRUE(state_.children.cells[1].deleteVisible);
    EXPECT_FALSE(state_.children.cells[0].deleteVisible);
}

TEST_F(PersonSheetTest, ABlankPersonShowsAnEmptySheet) {
    TPerson* p = kgfamily::AddPerson();
    Show(p);
    for (const WideString& text : state_.fields) EXPECT_TRUE(text.empty());
    EXPECT_TRUE(state_.siblings.list.empty());
    EXPECT_FALSE(state_.siblings.barVisible);
    EXPECT_EQ(state_.marriages.maximum, 0);
}

} // namespace

// ---- Kept citations behind the sheet's notes and sources -----------------------

// A GEDCOM file read, its persons' sheets edited, and written: the export's
// records by their first line.
class SheetKeptTextTest : public PersonSheetTest {
protected:
    static void Import(const std::string& records) {
        ClearFamily();
        FamilyList = nullptr;
        const std::string bytes = "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n";
        GedcomImportOptions import;
        import.mode = GedcomImportReplaceTo;
        import.bytes = bytes;
        ASSERT_EQ(ReadGedcomImport(import).code, 1);
    }
    static std::string Export() {
        std::ostringstream out;
        GedcomExportOptions options;
        options.clock = GedcomClock{};
        EXPECT_TRUE(WriteGedcomStream(out, options).written);
        return out.str();
    }
    // The lines of the record whose first line is first ("0 @I1@ INDI"), without CR LF.
    static std::vector<std::string> Lines(const std::string& file, const std::string& first) {
        std::vector<std::string> lines;
        std::istringstream in(file);
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("0 ", 0) == 0) inside = line == first;
            if (inside) lines.push_back(line);
        }
        return lines;
    }
    static TPerson* Named(std::string_view given) {
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            if (p->GivenNames.view() == given) return p;
        return nullptr;
    }
    // The person's sheet shown, the memo set to text (LF between lines) and stored.
    void EditMemo(TPerson* person, int memo, std::u16string_view text) {
        Show(person);
        Field(memo) = WideString(text);
        EXPECT_TRUE(Store().proceed);
    }
    // Export, import, export: the same file, and the texts as before.
    static void ExpectSettled(const std::string& file) {
        std::vector<std::pair<std::string, std::string>> texts;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) texts.emplace_back(p->Notes.str(), p->Sources.str());
        GedcomImportOptions import;
        import.mode = GedcomImportReplaceTo;
        import.bytes = file;
        ClearFamily();
        FamilyList = nullptr;
        ASSERT_EQ(ReadGedcomImport(import).code, 1);
        std::vector<std::pair<std::string, std::string>> read;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) read.emplace_back(p->Notes.str(), p->Sources.str());
        EXPECT_EQ(read, texts);
        EXPECT_EQ(Export(), file);
    }
};

// In the order the export writes them, so that the texts read back alike.
const std::string kEvaCites = "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 56\n2 DATE 1900\n1 NAME Eva /Alt/\n"
                              "1 SOUR @S1@\n2 PAGE p. 12\n2 QUAY 2\n2 NOTE seen\n";
const std::string kMaxCites = "0 @I2@ INDI\n1 NAME Max /Alt/\n1 SOUR @S1@\n";
const std::string kRegister = "0 @S1@ SOUR\n1 TITL Parish register Lindau\n1 REFN 7\n";

// Correcting a source's title in the sheet keeps the citations: the edited
// lines point to a copy of the record with the new title (or, where no
// other line cites it, the record changes), each with its page, quality and
// note and at its event. A line deleted whole takes its citation alone with
// it; an edit beside the citations leaves them as they were.
TEST_F(SheetKeptTextTest, AnEditedSourceKeepsItsCitations) {
    using Lines_ = std::vector<std::string>;
    const auto eva = [](const std::string& birth, const std::string& page, const Lines_& person) {
        Lines_ lines = {"0 @I1@ INDI", "1 BIRT", "2 SOUR " + birth, "3 PAGE " + page, "2 DATE 1900",
                        "1 NAME Eva /Alt/", "2 GIVN Eva", "2 SURN Alt"};
        lines.insert(lines.end(), person.begin(), person.end());
        return lines;
    };
    const auto cites = [](const std::string& record) {
        return Lines_{"1 SOUR " + record, "2 PAGE p. 12", "2 QUAY 2", "2 NOTE seen"};
    };
    const Lines_ lindau = {"0 @S1@ SOUR", "1 TITL Parish register Lindau", "1 REFN 7"};
    const Lines_ lindauAndCopy = {"0 @S1@ SOUR", "1 TITL Parish register Lindau", "1 REFN 7",
                                  "0 @S2@ SOUR", "1 TITL Parish register Lindow", "1 REFN 7"};
    struct Case {
        const char* name;
        bool maxCites;
        std::u16string_view sources;
        Lines_ eva;
        Lines_ records; // the source records written
    };
    const Case cases[] = {
        {"the person's citation", true, u"Parish register Lindau\np. 56\nParish register Lindow",
         eva("@S1@", "p. 56", cites("@S2@")), lindauAndCopy},
        {"the birth's citation", true, u"Parish register Lindow\np. 56\nParish register Lindau",
         eva("@S2@", "p. 56", cites("@S1@")), lindauAndCopy},
        {"both, another person citing the record", true, u"Parish register Lindow\np. 56\nParish register Lindow",
         eva("@S2@", "p. 56", cites("@S2@")), lindauAndCopy},
        {"both, the only citations of the record", false, u"Parish register Lindow\np. 56\nParish register Lindow",
         eva("@S1@", "p. 56", cites("@S1@")), {"0 @S1@ SOUR", "1 TITL Parish register Lindow", "1 REFN 7"}},
        {"the person's, the birth citing the record too", false,
         u"Parish register Lindau\np. 56\nParish register Lindow", eva("@S1@", "p. 56", cites("@S2@")),
         lindauAndCopy},
        {"the birth's page", true, u"Parish register Lindau\np. 57\nParish register Lindau",
         eva("@S1@", "p. 57", cites("@S1@")), lindau},
        {"the person's line deleted", true, u"Parish register Lindau\np. 56", eva("@S1@", "p. 56", {}), lindau},
        {"a line of text beside", true, u"Parish register Lindau\np. 56\nParish register Lindau\nCensus 1900",
         eva("@S1@", "p. 56", {"1 SOUR @S1@", "2 PAGE p. 12", "2 QUAY 2", "2 NOTE seen", "1 SOUR Census 1900"}),
         lindau},
        // Its title and page joined: no record takes that text, which stays the person's.
        {"the birth's title and page joined", true, u"Parish register Lindow, p. 56\nParish register Lindau",
         {"0 @I1@ INDI", "1 NAME Eva /Alt/", "2 GIVN Eva", "2 SURN Alt", "1 BIRT", "2 DATE 1900",
          "1 SOUR Parish register Lindow, p. 56", "1 SOUR @S1@", "2 PAGE p. 12", "2 QUAY 2", "2 NOTE seen"},
         lindau},
        // The same text stands for the person's citation after it: the lines deleted are the birth's.
        {"the birth's lines deleted", true, u"Parish register Lindau",
         {"0 @I1@ INDI", "1 NAME Eva /Alt/", "2 GIVN Eva", "2 SURN Alt", "1 BIRT", "2 DATE 1900", "1 SOUR @S1@",
          "2 PAGE p. 12", "2 QUAY 2", "2 NOTE seen"},
         lindau},
        {"a line of text between", true, u"Parish register Lindau\np. 56\nCensus 1900\nParish register Lindau",
         eva("@S1@", "p. 56", {"1 SOUR Census 1900", "1 SOUR @S1@", "2 PAGE p. 12", "2 QUAY 2", "2 NOTE seen"}),
         lindau},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(kEvaCites + (c.maxCites ? kMaxCites : "") + kRegister);
        TPerson* person = Named("Eva");
        ASSERT_NE(person, nullptr);
        ASSERT_EQ(person->Sources.view(), "Parish register Lindau\r\np. 56\r\nParish register Lindau");
        EditMemo(person, SF_Sources, c.sources);
        const std::string file = Export();
        EXPECT_EQ(Lines(file, "0 @I1@ INDI"), c.eva) << file;
        if (c.maxCites) {
            EXPECT_EQ(Lines(file, "0 @I2@ INDI"),
                      (Lines_{"0 @I2@ INDI", "1 NAME Max /Alt/", "2 GIVN Max", "2 SURN Alt", "1 SOUR @S1@"}));
        }
        Lines_ records = Lines(file, "0 @S1@ SOUR");
        for (const std::string& line : Lines(file, "0 @S2@ SOUR")) records.push_back(line);
        EXPECT_EQ(records, c.records) << file;
        EXPECT_EQ(Lines(file, "0 @S3@ SOUR"), Lines_{});
        ExpectSettled(file);
    }
}

// A note record's text edited in one person's notes: the person's pointer
// names a copy with the new text and the record's other lines (or the record
// changes, where no other line names it); a note of the person's own beside
// it stays a note of its own.
TEST_F(SheetKeptTextTest, AnEditedNoteRecordKeepsItsPointer) {
    using Lines_ = std::vector<std::string>;
    const std::string letter = "0 @N1@ NOTE Letter from\n1 CONT Lindau\n1 REFN 8\n";
    struct Case {
        const char* name;
        bool maxCites;
        std::u16string_view notes;
        Lines_ eva;
        Lines_ records;
    };
    const Lines_ head = {"0 @I1@ INDI", "1 NAME Eva /Alt/", "2 GIVN Eva", "2 SURN Alt"};
    const auto with = [&head](const Lines_& tail) {
        Lines_ lines = head;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    const Case cases[] = {
        {"another person names the record", true, u"Letter from\nLindow\nown words",
         with({"1 NOTE @N2@", "1 NOTE own words"}),
         {"0 @N1@ NOTE Letter from", "1 CONT Lindau", "1 REFN 8", "0 @N2@ NOTE Letter from", "1 CONT Lindow",
          "1 REFN 8"}},
        {"the only pointer to the record", false, u"Letter from\nLindow\nown words",
         with({"1 NOTE @N1@", "1 NOTE own words"}), {"0 @N1@ NOTE Letter from", "1 CONT Lindow", "1 REFN 8"}},
        {"a line added to the record's text", true, u"Letter from\nold Lindau\nand more\nown words",
         with({"1 NOTE @N2@", "1 NOTE own words"}),
         {"0 @N1@ NOTE Letter from", "1 CONT Lindau", "1 REFN 8", "0 @N2@ NOTE Letter from", "1 CONT old Lindau",
          "1 CONT and more", "1 REFN 8"}},
        {"the own note edited", true, u"Letter from\nLindau\nown word", with({"1 NOTE @N1@", "1 NOTE own word"}),
         {"0 @N1@ NOTE Letter from", "1 CONT Lindau", "1 REFN 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 NOTE @N1@\n1 NOTE own words\n" +
               std::string(c.maxCites ? "0 @I2@ INDI\n1 NAME Max /Alt/\n1 NOTE @N1@\n" : "") + letter);
        TPerson* person = Named("Eva");
        ASSERT_NE(person, nullptr);
        ASSERT_EQ(person->Notes.view(), "Letter from\r\nLindau\r\nown words");
        EditMemo(person, SF_Notes, c.notes);
        const std::string file = Export();
        EXPECT_EQ(Lines(file, "0 @I1@ INDI"), c.eva) << file;
        if (c.maxCites) {
            EXPECT_EQ(Lines(file, "0 @I2@ INDI"),
                      (Lines_{"0 @I2@ INDI", "1 NAME Max /Alt/", "2 GIVN Max", "2 SURN Alt", "1 NOTE @N1@"}));
        }
        Lines_ records = Lines(file, "0 @N1@ NOTE Letter from");
        for (const std::string& line : Lines(file, "0 @N2@ NOTE Letter from")) records.push_back(line);
        EXPECT_EQ(records, c.records) << file;
        ExpectSettled(file);
    }
}

// A store the input check refuses, left with Cancel: the records a changed
// citation copied or changed are as they were, with the person.
TEST_F(SheetKeptTextTest, LeavingARefusedStorePutsTheRecordsBack) {
    for (const bool maxCites : {true, false}) {
        SCOPED_TRACE(maxCites ? "a copy made" : "the record changed");
        Import(kEvaCites + (maxCites ? kMaxCites : "") + kRegister);
        const std::string before = Export();
        sheettest::ScopedSheetSettings on(1, 1, 1);
        host_.check = [](TPerson*) { return false; };
        Show(Named("Eva"));
        Field(SF_Sources) = u"Parish register Lindow\np. 56\nParish register Lindow";
        EXPECT_FALSE(Store().proceed);
        ASSERT_NE(Export(), before);
        EXPECT_TRUE(UndoRefusedStore(state_));
        EXPECT_EQ(Export(), before);
    }
}

// Text typed at the end of Otto's first note and his second note deleted, in
// one commit: the typed text stays in the first note, the deleted note goes
// whole with its line (a note record's pointer, or a note of its own with its
// citation), and no record takes a text it never held. Export, import,
// export writes the same, twice.
TEST_F(SheetKeptTextTest, TypingAtALinesEndAndDeletingTheNextLineAreTwoEdits) {
    using Lines_ = std::vector<std::string>;
    const std::string will = "0 @N2@ NOTE Otto's will, dated 1920.\n1 SOUR @S1@\n2 PAGE folio 9\n1 REFN W-20\n";
    const Lines_ willLines = {"0 @N2@ NOTE Otto's will, dated 1920.", "1 SOUR @S1@", "2 PAGE folio 9", "1 REFN W-20"};
    const std::string parish = "0 @S1@ SOUR\n1 TITL Parish register\n";
    const std::string otto = "0 @I1@ INDI\n1 NAME Otto /Brandt/\n1 NOTE Otto was a miller in Lindau.\n";
    const std::string paul = "0 @I2@ INDI\n1 NAME Paul /Brandt/\n1 NOTE @N2@\n";
    struct Case {
        const char* name;
        std::string records;
        Lines_ will; // the note record written, or none
    };
    const Case cases[] = {
        {"a note record only Otto names", otto + "1 NOTE @N2@\n" + will + parish, willLines},
        {"a note record Paul names too", otto + "1 NOTE @N2@\n" + paul + will + parish, willLines},
        {"a note of his own with a citation", otto + "1 NOTE Otto's will, dated 1920.\n2 SOUR @S1@\n3 PAGE folio 9\n" + parish,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.records);
        TPerson* person = Named("Otto");
        ASSERT_NE(person, nullptr);
        ASSERT_EQ(person->Notes.view(), "Otto was a miller in Lindau.\r\nOtto's will, dated 1920.");
        EditMemo(person, SF_Notes, u"Otto was a miller in Lindau. He moved to Ulm in 1921.");
        EXPECT_EQ(person->Notes.view(), "Otto was a miller in Lindau. He moved to Ulm in 1921.");
        const std::string file = Export();
        EXPECT_EQ(Lines(file, "0 @I1@ INDI"), (Lines_{"0 @I1@ INDI", "1 NAME Otto /Brandt/", "2 GIVN Otto", "2 SURN Brandt",
                                                       "1 NOTE Otto was a miller in Lindau. He moved to Ulm in 1921."}))
            << file;
        EXPECT_EQ(Lines(file, "0 @N2@ NOTE Otto's will, dated 1920."), c.will) << file;
        EXPECT_EQ(file.find("He moved"), file.rfind("He moved")) << file;
        EXPECT_EQ(file.find("@N3@"), std::string::npos) << file;
        ExpectSettled(file);
        ExpectSettled(Export());
    }
}

// Anna's Sources tab: ", copy of 1950" typed at the end of her first
// citation's title and her second citation deleted, in one commit. The typed
// text is the first citation's: its record's title (in a copy where Carl
// cites the record too), never a line of the text that follows; the deleted
// citation goes alone, and Berta's citation of that record stays.
TEST_F(SheetKeptTextTest, TypingAtACitationsEndAndDeletingTheNextCitationAreTwoEdits) {
    using Lines_ = std::vector<std::string>;
    const std::string anna = "0 @I1@ INDI\n1 NAME Anna /Huber/\n1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n"
                             "1 SOUR @S2@\n2 PAGE 7\n2 NOTE seen\n";
    const std::string berta = "0 @I2@ INDI\n1 NAME Berta /Huber/\n1 SOUR @S2@\n";
    const std::string carl = "0 @I3@ INDI\n1 NAME Carl /Huber/\n1 SOUR @S1@\n";
    const std::string records = "0 @S1@ SOUR\n1 TITL Parish register Kempten\n0 @S2@ SOUR\n1 TITL Civil register Kempten\n";
    const Lines_ kempten = {"0 @S1@ SOUR", "1 TITL Parish register Kempten"};
    const Lines_ changed = {"0 @S1@ SOUR", "1 TITL Parish register Kempten, copy of 1950"};
    struct Case {
        const char* name;
        bool carlCites, letter;
        Lines_ s1;   // the record @S1@ as written
        Lines_ cite; // Anna's first citation
    };
    const Case cases[] = {
        {"Carl cites the record, a text of her own follows", true, true, kempten,
         {"1 SOUR @S3@", "2 PAGE 12", "2 QUAY 3"}},
        {"Carl cites the record, nothing follows", true, false, kempten, {"1 SOUR @S3@", "2 PAGE 12", "2 QUAY 3"}},
        {"only Anna cites the record, a text of her own follows", false, true, changed,
         {"1 SOUR @S1@", "2 PAGE 12", "2 QUAY 3"}},
        {"only Anna cites the record, nothing follows", false, false, changed, {"1 SOUR @S1@", "2 PAGE 12", "2 QUAY 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(anna + (c.letter ? "1 SOUR Letter of the mayor\n" : "") + berta + (c.carlCites ? carl : "") + records);
        TPerson* person = Named("Anna");
        ASSERT_NE(person, nullptr);
        const std::string letter = c.letter ? "\r\nLetter of the mayor" : "";
        ASSERT_EQ(person->Sources.view(), "Parish register Kempten\r\nCivil register Kempten" + letter);
        EditMemo(person, SF_Sources, c.letter ? u"Parish register Kempten, copy of 1950\nLetter of the mayor"
                                              : u"Parish register Kempten, copy of 1950");
        EXPECT_EQ(person->Sources.view(), "Parish register Kempten, copy of 1950" + letter);
        const std::string file = Export();
        Lines_ written = {"0 @I1@ INDI", "1 NAME Anna /Huber/", "2 GIVN Anna", "2 SURN Huber"};
        written.insert(written.end(), c.cite.begin(), c.cite.end());
        if (c.letter) written.push_back("1 SOUR Letter of the mayor");
        EXPECT_EQ(Lines(file, "0 @I1@ INDI"), written) << file;
        EXPECT_EQ(Lines(file, "0 @I2@ INDI"), (Lines_{"0 @I2@ INDI", "1 NAME Berta /Huber/", "2 GIVN Berta",
                                                       "2 SURN Huber", "1 SOUR @S2@"}))
            << file;
        EXPECT_EQ(Lines(file, "0 @S1@ SOUR"), c.s1) << file;
        EXPECT_EQ(Lines(file, "0 @S2@ SOUR"), (Lines_{"0 @S2@ SOUR", "1 TITL Civil register Kempten"})) << file;
        const Lines_ copy = {"0 @S3@ SOUR", "1 TITL Parish register Kempten, copy of 1950"};
        EXPECT_EQ(Lines(file, "0 @S3@ SOUR"), c.carlCites ? copy : Lines_{}) << file;
        EXPECT_EQ(file.find("copy of 1950"), file.rfind("copy of 1950")) << file;
        ExpectSettled(file);
        ExpectSettled(Export());
    }
}

// Anna's Notes tab: her second note (with a citation) deleted and words
// typed at the start of the line that follows it, in one commit. The typed
// words are the next note's, never a note of their own in the deleted one's
// place; so too where the first line goes and the words are typed at the
// start of the new first line.
TEST_F(SheetKeptTextTest, TypingAtANotesStartAfterDeletingTheNoteBeforeIsOneNote) {
    using Lines_ = std::vector<std::string>;
    const std::string weaver = "1 NOTE Anna was a weaver in Kempten.\n";
    const std::string children = "1 NOTE She had six children.\n2 SOUR @S1@\n3 PAGE folio 5\n";
    const std::string fever = "1 NOTE She died of fever.\n";
    const Lines_ head = {"0 @I1@ INDI", "1 NAME Anna /Huber/", "2 GIVN Anna", "2 SURN Huber"};
    const auto with = [&head](const Lines_& tail) {
        Lines_ lines = head;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    struct Case {
        const char* name;
        std::string notes; // Anna's note lines
        std::u16string_view edited;
        std::string_view stored;
        Lines_ anna;
        Lines_ record = {}; // a note record written so
    };
    const Case cases[] = {
        {"the second note deleted", weaver + children + fever,
         u"Anna was a weaver in Kempten.\nIn 1921 she was ill. She died of fever.",
         "Anna was a weaver in Kempten.\r\nIn 1921 she was ill. She died of fever.",
         with({"1 NOTE Anna was a weaver in Kempten.", "1 NOTE In 1921 she was ill. She died of fever."})},
        {"the first note deleted", children + fever, u"In 1921 she was ill. She died of fever.",
         "In 1921 she was ill. She died of fever.", with({"1 NOTE In 1921 she was ill. She died of fever."})},
        {"the next note a record's only Anna names", weaver + children + "1 NOTE @N2@\n",
         u"Anna was a weaver in Kempten.\nIn 1921 she was ill. She died of fever.",
         "Anna was a weaver in Kempten.\r\nIn 1921 she was ill. She died of fever.",
         with({"1 NOTE Anna was a weaver in Kempten.", "1 NOTE @N2@"}),
         {"0 @N2@ NOTE In 1921 she was ill. She died of fever.", "1 REFN 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import("0 @I1@ INDI\n1 NAME Anna /Huber/\n" + c.notes +
               "0 @N2@ NOTE She died of fever.\n1 REFN 9\n0 @S1@ SOUR\n1 TITL Parish register\n");
        TPerson* person = Named("Anna");
        ASSERT_NE(person, nullptr);
        EditMemo(person, SF_Notes, c.edited);
        EXPECT_EQ(person->Notes.view(), c.stored);
        const std::string file = Export();
        EXPECT_EQ(Lines(file, "0 @I1@ INDI"), c.anna) << file;
        EXPECT_EQ(file.find("folio 5"), std::string::npos) << file;
        if (!c.record.empty()) {
            EXPECT_EQ(Lines(file, c.record.front()), c.record) << file;
        }
        ExpectSettled(file);
        ExpectSettled(Export());
        Show(Named("Anna"));
        EXPECT_EQ(Field(SF_Notes), WideString(c.edited)) << "reopened";
    }
}

// The name lines of the record whose first line is first, up to its SEX line, joined by "|".
static std::string NameLinesOf(const std::vector<std::string>& record) {
    std::string out;
    for (const std::string& line : record) {
        if (line.rfind("1 SEX", 0) == 0) break;
        if (line.rfind("0 ", 0) != 0) out += (out.empty() ? "" : "|") + line;
    }
    return out;
}

// The first line ("0 @I2@ INDI") of the record that holds line.
static std::string RecordHolding(const std::string& file, const std::string& line) {
    const std::size_t at = file.find("\r\n" + line + "\r\n");
    if (at == std::string::npos) return {};
    const std::size_t start = file.rfind("\r\n0 ", at) + 2;
    return file.substr(start, file.find("\r\n", start) - start);
}

// A part of a name edited in the sheet (the given name, the surname): the
// edited piece changes in the file and every other piece line keeps its
// value; the prefix the birth name shows in brackets stays out of the lines.
TEST_F(SheetKeptTextTest, AnEditOfOnePartOfANameKeepsEveryOtherPieceLine) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Maria /de Lima/\n2 GIVN Maria\n2 SPFX de\n2 SURN Lima\n1 SEX F\n"
        "0 @I2@ INDI\n1 NAME Ana /Souza/\n2 SPFX de\n2 SURN Souza\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.\n2 NPFX Dr.\n2 GIVN Karl\n2 NICK Kalle\n2 SPFX von\n"
        "2 SURN Berg\n2 NSFX jr.\n1 SEX M\n";
    const struct {
        const char* given; // a part of the person's given names
        int field;
        const char16_t *from, *to;
        const char* written;
    } cases[] = {
        {"Maria", SF_GivenNames, u"Maria", u"Marie", "1 NAME Marie /de Lima/|2 GIVN Marie|2 SPFX de|2 SURN Lima"},
        {"Maria", SF_BirthName, u"Lima", u"Lyma", "1 NAME Maria /de Lyma/|2 GIVN Maria|2 SPFX de|2 SURN Lyma"},
        {"Ana", SF_GivenNames, u"Ana", u"Anna", "1 NAME Anna /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Anna"},
        {"Ana", SF_BirthName, u"Souza", u"Sousa", "1 NAME Ana /Sousa/|2 SPFX de|2 SURN Sousa|2 GIVN Ana"},
        {"Karl", SF_SecondGivenNames, u"Karl", u"Carl",
         "1 NAME Dr. Carl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Carl|2 SPFX von|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"},
        {"Karl", SF_BirthName, u"Berg", u"Burg",
         "1 NAME Dr. Karl \"Kalle\" /von Burg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Burg|2 NSFX jr.|2 NICK Kalle"},
        // A changed bracket of a suffix or prefix goes back to its line.
        {"Karl", SF_BirthName, u"(jr.)", u"(sen.)",
         "1 NAME Dr. Karl \"Kalle\" /von Berg/ sen.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Berg|2 NSFX sen.|2 NICK Kalle"},
        {"Ana", SF_BirthName, u"(de)", u"(da)", "1 NAME Ana /Souza/|2 SPFX da|2 SURN Souza|2 GIVN Ana"},
        // So does a prefix inside the slashes, changed with the surname.
        {"Maria", SF_BirthName, u"de ", u"da ", "1 NAME Maria /da Lima/|2 GIVN Maria|2 SPFX da|2 SURN Lima"},
        {"Karl", SF_BirthName, u"von ", u"van ",
         "1 NAME Dr. Karl \"Kalle\" /van Berg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX van|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " " + WideToUtf8(c.to));
        Import(records);
        TPerson* p = GetFirstPerson(FamilyList);
        while (p && (p->GivenNames.str() + " " + p->SecondGivenNames.str()).find(c.given) == std::string::npos) p = p->Next;
        ASSERT_NE(p, nullptr);
        Show(p);
        WideString& field = Field(c.field);
        const std::size_t at = field.find(c.from);
        ASSERT_NE(at, WideString::npos) << WideToUtf8(field);
        field.replace(at, std::char_traits<char16_t>::length(c.from), c.to);
        ASSERT_TRUE(Store().proceed);
        const std::string file = Export();
        const std::string written = c.written;
        const std::string ref = RecordHolding(file, written.substr(0, written.find('|')));
        EXPECT_EQ(NameLinesOf(Lines(file, ref)), written) << file;
        EXPECT_EQ(file.find("(de)"), std::string::npos);
        ExpectSettled(file);
        ExpectSettled(file);
    }
}
