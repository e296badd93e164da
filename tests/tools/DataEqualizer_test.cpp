// The data equaliser: its options in the settings file, its steps as a table
// over small families, the modified flag, and seeded random families with
// consistent links that the run must leave consistent and without lost names.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "FixedChangeClock.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "files/FamilyFile.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "model/TextShares.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"
#include "platform/ScriptedUi.h"
#include "tools/DataEqualizer.h"

namespace {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;
using kgfamily::AddPerson;
using kgfamily::AddSiblingEntry;

// Turns a null name into "<null>", since a std::string cannot be built from a null pointer and the
// rows compare missing names as text.
std::string S(const char* s) { return s ? s : "<null>"; }

class DataEqualizerTest : public kgtest::FolderTest {
protected:
    // Each test starts with no persons and the English texts, and TearDown empties the family
    // again for the next test.
    void SetUp() override {
        ClearFamily();
        LoadLangConstants("English");
    }
    void TearDown() override { ClearFamily(); }
    kgtest::ScopedLanguageState language_;
    kgtest::ScopedSettings settings_;
};

TEST_F(DataEqualizerTest, OptionsLoadWithDefaultsAndStoreTheirKeys) {
    // These globals seed the two name choices: with no keys in the file, callNameOnly and
    // noSurname come out as RufnameOnly = 1 and NoSurname = 0.
    RufnameOnly = 1;
    NoSurname = 0;
    EqualizerOptions current;
    current.birthNamesUpper = true;
    // The file holds only an [Allgemein] section, so every [Datenangleicher] key falls back to its
    // default.
    const EqualizerOptions missing = LoadEqualizerOptions(ProfileIniFile(Make("[Allgemein]\n")), current);
    EXPECT_FALSE(missing.ascii2Ansi);
    EXPECT_TRUE(missing.trimFields);
    EXPECT_FALSE(missing.rebuildSiblings);
    EXPECT_FALSE(missing.birthNamesOn);
    EXPECT_TRUE(missing.birthNamesUpper); // the case choice stays as it was
    EXPECT_FALSE(missing.relativeNames);
    EXPECT_TRUE(missing.callNameOnly);
    EXPECT_FALSE(missing.noSurname);
    // With birth names off, the stored value is 1 whatever the case choice is.
    EXPECT_EQ(missing.BirthNamesValue(), 1);

    struct Row1 {
        const char* section;
        bool on;
        bool upper;
    };
    // Geburtsnamen reads 2 as on with capitals and 3 as on with upper case; 7 is neither, so it
    // reads as off and keeps upper case from current.
    const Row1 cases[] = {{"Geburtsnamen=2\n", true, false}, {"Geburtsnamen=3\n", true, true},
                          {"Geburtsnamen=7\n", false, true}};
    for (const Row1& c : cases) {
        SCOPED_TRACE(c.section);
        const EqualizerOptions o = LoadEqualizerOptions(
            ProfileIniFile(Make(std::string("[Datenangleicher]\nAscii2Ansi=1\nTrimFields=0\nGeschwisterErneuern=5\n"
                                            "GKPChange=1\n") + c.section)),
            current);
        EXPECT_TRUE(o.ascii2Ansi);
        EXPECT_FALSE(o.trimFields);
        EXPECT_TRUE(o.rebuildSiblings);
        EXPECT_TRUE(o.relativeNames);
        EXPECT_EQ(o.birthNamesOn, c.on);
        EXPECT_EQ(o.birthNamesUpper, c.upper);
    }

    // Stored: the section's keys, and the name choices only with the box on.
    EqualizerOptions stored = missing;
    stored.callNameOnly = false;
    stored.noSurname = true;
    EXPECT_TRUE(StoreEqualizerOptions(stored));
    // With relatives' names and birth names both off, the stored call-name choice does not reach
    // RufnameOnly, which stays 1.
    EXPECT_EQ(RufnameOnly, 1);
    const ProfileIniFile first(GetSettingsFilePath(false));
    EXPECT_EQ(first.ReadString("Datenangleicher", "Ascii2Ansi", "?"), "0");
    EXPECT_EQ(first.ReadString("Datenangleicher", "TrimFields", "?"), "1");
    EXPECT_EQ(first.ReadString("Datenangleicher", "GeschwisterErneuern", "?"), "0");
    EXPECT_EQ(first.ReadString("Datenangleicher", "Geburtsnamen", "?"), "1");
    EXPECT_EQ(first.ReadString("Datenangleicher", "GKPChange", "?"), "0");
    stored.relativeNames = true;
    stored.birthNamesOn = true;
    EXPECT_TRUE(StoreEqualizerOptions(stored));
    // With both boxes on, the choices reach the globals: callNameOnly false gives RufnameOnly 0,
    // and noSurname gives NoSurname 1.
    EXPECT_EQ(RufnameOnly, 0);
    EXPECT_EQ(NoSurname, 1);
    const ProfileIniFile second(GetSettingsFilePath(false));
    // Birth names on with upper case store 3, the value that reads back above as on and upper.
    EXPECT_EQ(second.ReadString("Datenangleicher", "Geburtsnamen", "?"), "3");
    EXPECT_EQ(second.ReadString("Datenangleicher", "GKPChange", "?"), "1");
    // Loading with no file given reads back the settings just stored, so all four flags come back
    // on, though relativeNames, birthNamesOn and birthNamesUpper are off in EqualizerOptions{}.
    const EqualizerOptions back = LoadEqualizerOptions(EqualizerOptions{});
    EXPECT_TRUE(back.relativeNames && back.birthNamesOn && back.birthNamesUpper && back.noSurname);
}

TEST_F(DataEqualizerTest, StepsOnASmallFamily) {
    struct Row2 {
        const char* name;
        EqualizerOptions options;
        std::vector<std::string> birthNames; // in list order afterwards
        const char* siblingName;             // Anna's first sibling entry's text
        bool modified;
    };
    // The default options trim. none is the default with trimming off, and each later row turns
    // one step on over none, so each row shows that step alone.
    EqualizerOptions none;
    none.trimFields = false;
    EqualizerOptions trim;
    EqualizerOptions capital = none;
    capital.birthNamesOn = true;
    EqualizerOptions upper = capital;
    upper.birthNamesUpper = true;
    EqualizerOptions names = none;
    names.relativeNames = true;
    EqualizerOptions siblings = none;
    siblings.rebuildSiblings = true;
    // Without trimming, the list keeps the order the persons were added in; trimming also leaves
    // it sorted by birth name: Adler, o'neil-smith, zorn. Capitalising raises letters after an
    // apostrophe or hyphen too, and keeps the trailing blank that trimming would drop.
    const Row2 cases[] = {
        {"nothing", none, {"zorn", "o'neil-smith ", "Adler"}, "old", false},
        {"trim and sort", trim, {"Adler", "o'neil-smith", "zorn"}, "old", true},
        {"capitalise", capital, {"Zorn", "O'Neil-Smith ", "Adler"}, "old", true},
        {"upper case", upper, {"ZORN", "O'NEIL-SMITH ", "ADLER"}, "old", true},
        {"relatives' names", names, {"zorn", "o'neil-smith ", "Adler"}, "old", true},
        {"siblings", siblings, {"zorn", "o'neil-smith ", "Adler"}, "Bert", true},
    };
    for (const Row2& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFamily();
        // Anna and Bert share father Carl. Anna's father name "old" does not match him, and her
        // only sibling entry is a name-only "old" with no person.
        TPerson* anna = AddPerson("zorn", "Anna");
        TPerson* bert = AddPerson("o'neil-smith ", "Bert");
        TPerson* carl = AddPerson("Adler", "Carl");
        anna->Father = carl;
        anna->FatherName.assign("old");
        bert->Father = carl;
        bert->FatherName.assign("Carl Adler");
        AddChildEntry(carl, "Anna zorn", anna);
        AddChildEntry(carl, "Bert", bert);
        AddSiblingEntry(anna, "old", nullptr);
        // Clears the flag so the check below sees only this run's changes.
        ClearModified();
        const EqualizeResult result = EqualizeData(c.options);
        // All three persons are counted in every row, including the row that changes nothing.
        EXPECT_EQ(result.persons, 3);
        std::vector<std::string> order;
        for (TPerson* p : kgfamily::FamilyPersons()) order.push_back(S(p->BirthName.get()));
        EXPECT_EQ(order, c.birthNames);
        EXPECT_EQ(S(GetSiblingName(anna, 0)), c.siblingName);
        EXPECT_EQ(ModifiedFlag != 0, c.modified);
        EXPECT_EQ(result.changed, c.modified);
        if (c.options.relativeNames) {
            EXPECT_NE(S(anna->FatherName.get()), "old");
        }
        // The rebuild puts Bert first on Anna's list and Anna on Bert's, since they have the same
        // father and no mother, and keeps the name-only entry behind.
        if (c.options.rebuildSiblings) {
            EXPECT_EQ(S(GetSiblingName(anna, 1)), "old"); // known only by name: kept
            EXPECT_EQ(GetSibling(bert, 0), anna);
        }
    }
}

// ---- Random families ----------------------------------------------------------------

struct Snapshot {
    std::vector<std::pair<const TPerson*, std::string>> nameOnlySiblings;
    std::vector<std::pair<const TPerson*, int>> namedTexts; // persons with birth and given names
};

// Pads a name at random: a leading blank in one case of three and two trailing blanks in one of
// three, each decided by its own draw, so trimming has ends to remove.
std::string Blanks(std::mt19937& rng, const std::string& text) {
    std::string out = text;
    if (rng() % 3 == 0) out = " " + out;
    if (rng() % 3 == 0) out += "  ";
    return out;
}

void BuildRandomFamily(std::mt19937& rng, int count) {
    const char* const surnames[] = {"meier", "Schulz", "KRAUSE", "Łukasz", "von der Heide", "o'neil"};
    const char* const given[] = {"Anna", "_Karl_ Heinz", "Eva Maria", "Otto", "Ida", "Jürgen"};
    std::vector<TPerson*> persons;
    for (int i = 0; i < count; ++i) {
        TPerson* p = AddPerson(Blanks(rng, surnames[rng() % 6]).c_str(), Blanks(rng, given[rng() % 6]).c_str());
        p->Sex = static_cast<int>(rng() % 2) + 1;
        persons.push_back(p);
    }
    // Persons 0 and 1 never get parents. From person 2 on, three in four get a father drawn only
    // from earlier persons, so no one can end up among their own ancestors.
    for (int i = 2; i < count; ++i) {
        TPerson* child = persons[static_cast<std::size_t>(i)];
        if (rng() % 4 == 0) continue;
        TPerson* father = persons[rng() % static_cast<unsigned>(i)];
        // A mother comes in two cases of three, also from earlier persons, and is dropped when the
        // draw hits the father.
        TPerson* mother = rng() % 3 ? persons[rng() % static_cast<unsigned>(i)] : nullptr;
        if (mother == father) mother = nullptr;
        child->Father = father;
        // The parent names "x" and "y" do not match the parents, so the relatives' names step has
        // to rewrite them; the check after the run confirms it.
        child->FatherName.assign("x");
        // One child entry in five carries no text, and one father in four also gets a name-only
        // child entry with no person.
        AddChildEntry(father, rng() % 5 ? "child" : nullptr, child);
        if (mother) {
            child->Mother = mother;
            child->MotherName.assign("y");
            AddChildEntry(mother, "child", child);
        }
        if (rng() % 4 == 0) AddChildEntry(father, "Only A. Name", nullptr);
    }
    // Persons 0 and 1, 3 and 4, 6 and 7 and so on become partners, linked from both sides.
    for (int i = 0; i + 1 < count; i += 3) {
        TPerson* a = persons[static_cast<std::size_t>(i)];
        TPerson* b = persons[static_cast<std::size_t>(i + 1)];
        AddPartnerEntry(a, "1900", nullptr, "b", b);
        AddPartnerEntry(b, "1900", nullptr, "a", a);
    }
    // Sibling links both ways, as the person sheet makes them: between persons
    // without parents and between persons of the same parents; and names.
    for (int i = 0; i < count; ++i) {
        TPerson* a = persons[static_cast<std::size_t>(i)];
        TPerson* b = persons[rng() % static_cast<unsigned>(count)];
        // Only persons with the same father and the same mother, two missing parents counting as
        // the same, are made siblings, and never twice. Name-only entries start with a blank for
        // the trim to remove.
        if (a != b && a->Father == b->Father && a->Mother == b->Mother && !HasSibling(a, b)) {
            AddSiblingEntry(a, "sib", b);
            AddSiblingEntry(b, "sib", a);
        }
        if (rng() % 5 == 0) AddSiblingEntry(a, (" Known " + std::to_string(i)).c_str(), nullptr);
    }
}

// Walks every person and returns the first one-sided link: a parent that lacks the child entry, a
// child entry whose person names neither parent, or a sibling or partner entry not returned.
// Entries with no person are skipped, and an empty result means the links are consistent.
std::string LinkFault() {
    for (TPerson* p : kgfamily::FamilyPersons()) {
        if (p->Father && !HasChild(p->Father, p)) return "father without child entry";
        if (p->Mother && !HasChild(p->Mother, p)) return "mother without child entry";
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (e->Person && e->Person->Father != p && e->Person->Mother != p) return "child without parent";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            if (e->Person && !HasSibling(e->Person, p)) return "one-sided sibling";
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (e->Partner && !HasPartner(e->Partner, p)) return "one-sided partner";
    }
    return {};
}

std::string FamilyBytes() {
    // Points FileRecordList at the family's first person before writing, since the write takes its
    // records from that chain.
    FileRecordList = GetFirstPerson(FamilyList);
    std::string bytes;
    WriteFamilyFileBytes(bytes, "/tmp/random.ahn");
    return bytes;
}

// The persons the run changed carry its moment in the change dates their
// records kept; the others keep theirs.
TEST_F(DataEqualizerTest, ChangedPersonsCarryTheMomentInTheirChangeDates) {
    // The fixed clock gives the run a known moment. Anna's occupation ends in a blank that the
    // default trim removes, so only her change date is replaced and gains a time; Karl needs no
    // change and keeps his date with no time.
    const kgtest::FixedChangeClock clock;
    TPerson* anna = AddPerson("Berg", "Anna");
    TPerson* karl = AddPerson("Berg", "Karl");
    anna->Occupation = OwnedText("Lehrerin ");
    karl->Occupation = OwnedText("Lehrer");
    for (TPerson* p : {anna, karl}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    EXPECT_TRUE(EqualizeData(EqualizerOptions{}).changed);
    EXPECT_EQ(anna->Occupation.view(), "Lehrerin");
    EXPECT_EQ(GetTagValue(anna->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(GetTagValue(anna->TagTree.get(), "CHAN.DATE.TIME"), u"09:05:07");
    EXPECT_EQ(GetTagValue(karl->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
    EXPECT_EQ(GetTagValue(karl->TagTree.get(), "CHAN.DATE.TIME"), u"");
}

TEST_F(DataEqualizerTest, RandomFamiliesKeepTheirLinksAndNames) {
    EqualizerOptions all;
    all.ascii2Ansi = all.trimFields = all.rebuildSiblings = all.birthNamesOn = all.relativeNames = true;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ClearFamily();
        std::mt19937 rng(seed);
        // Family sizes run from 35 persons for seed 1 to 90 for seed 12, and fixed seeds make
        // every failing case repeatable.
        BuildRandomFamily(rng, 30 + static_cast<int>(seed) * 5);
        ASSERT_EQ(LinkFault(), "");
        // Records every name-only sibling entry with its text before the run, so the check below
        // can show that none is lost.
        std::set<std::pair<const TPerson*, std::string>> known;
        for (TPerson* p : kgfamily::FamilyPersons())
            for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
                if (!e->Person && !e->NameText.empty()) known.insert({p, std::string(e->NameText.view())});
        ClearModified();
        // Even seeds take upper-case birth names and odd seeds take capitals.
        all.birthNamesUpper = seed % 2 == 0;
        EqualizeData(all);
        EXPECT_NE(ModifiedFlag, 0);
        EXPECT_EQ(LinkFault(), "");
        for (TPerson* p : kgfamily::FamilyPersons()) {
            EXPECT_FALSE(p->BirthName.empty());
            EXPECT_FALSE(p->GivenNames.empty());
            // The relatives' names are those of the relatives, made one by one.
            EXPECT_FALSE(RefreshRelativeNames(p)) << p->GivenNames.str();
        }
        // Every sibling known only by name is still known, trimmed.
        for (const auto& [person, name] : known) {
            bool found = false;
            // Only leading blanks are cut, because the name-only texts built above start with one
            // blank and have none at the end.
            const std::string trimmed = name.substr(name.find_first_not_of(' '));
            for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
                found |= e->NameText.view() == trimmed;
            EXPECT_TRUE(found) << name;
        }
        // The family file written, read and written again is the same.
        const std::string bytes = FamilyBytes();
        const FamilyFileReadResult read = ReadFamilyFileBytes(bytes);
        ASSERT_GT(read.code, 0);
        // ReadFamilyFileBytes leaves the chain it read in FileRecordList. That chain is written
        // again, then freed, and FileRecordList is cleared so nothing points into the freed
        // persons.
        TPerson* copy = FileRecordList;
        std::string again;
        WriteFamilyFileBytes(again, "/tmp/random.ahn");
        DestroyPersonChain(copy);
        FileRecordList = nullptr;
        EXPECT_EQ(again, bytes);
        // A second run finds nothing more to do.
        ClearModified();
        // A second run over the result must find nothing to change: the equaliser settles after
        // one pass.
        EXPECT_FALSE(EqualizeData(all).changed);
        EXPECT_EQ(ModifiedFlag, 0);
    }
}

// The trim and the umlaut repair (the equaliser's steps; the duplicate
// search trims as well) change a person's notes and sources around the kept
// lines' shares: the blanks a user typed at the ends go, a record's text
// that ends in a blank keeps it, a mis-converted letter of the person's own
// notes is mended (an event's note with its line), a record's text the
// person shows stays the record's, every kept line is written where it was,
// and export, import, export settles.
TEST_F(DataEqualizerTest, TheTrimAndTheUmlautRepairKeepEveryKeptLine) {
    ScriptedUi ui;
    // broken is the word after an OEM-to-ANSI conversion, the damage RepairAllUmlauts mends. The
    // UTF-8 forms are what the export writes, and they are searched for below.
    const std::string broken = OemToAnsiBytes("M\xF6llm\xFCs"), mended = "M\xF6llm\xFCs";
    const std::string brokenUtf8 = WideToUtf8(AnsiToWide(broken)), mendedUtf8 = WideToUtf8(AnsiToWide(mended));
    // The broken word stands in the person's own note, in the birth event's note and in the shared
    // note record N1; the text of source record S1 ends in a blank.
    const std::string records = "0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Anna /Berg/\n"
                                "1 NOTE @N1@\n1 NOTE Hof in " + broken + "\n1 BIRT\n2 DATE 1900\n2 NOTE Taufe in " + broken +
                                "\n2 SOUR Kirchenbuch Alt\n1 SOUR Liste\n1 SOUR @S1@\n2 PAGE p. 12\n0 @N1@ NOTE Brief aus " +
                                broken + "\n0 @S1@ SOUR\n1 TEXT Register \n0 TRLR\n";
    // Each import replaces the whole family and first frees the file's tag tree, so runs do not
    // mix, and it returns the first person.
    const auto import = [](const std::string& bytes) {
        ClearFamily();
        FreeTagTree(FileTagTree);
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        EXPECT_EQ(ReadGedcomImport(o).code, 1);
        return GetFirstPerson(FamilyList);
    };
    const auto exported = [] {
        GedcomExportOptions o;
        o.fileName = "equalized.ged";
        o.clock = GedcomClock{};
        std::ostringstream out;
        EXPECT_TRUE(WriteGedcomStream(out, o).written);
        return out.str();
    };
    // A line typed ahead of each text and one after it, with blanks at the
    // ends (each end an edit of its own, as the sheet makes them).
    const auto typeLines = [](TPerson* person, const std::string& head, const std::string& tail) {
        const std::string notes = person->Notes.str(), sources = person->Sources.str();
        ASSERT_TRUE(SetNotes(person, OwnedText(head + "Zusatz\r\n" + notes)));
        ASSERT_TRUE(SetNotes(person, OwnedText(head + "Zusatz\r\n" + notes + "\r\nEnde" + tail)));
        ASSERT_TRUE(SetSources(person, OwnedText(head + "Quelle\r\n" + sources)));
        if (!tail.empty()) {
            ASSERT_TRUE(SetSources(person, OwnedText(head + "Quelle\r\n" + sources + "\r\n" + tail)));
        }
    };
    TPerson* p = import(records);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Sources.view().ends_with("Register ")) << p->Sources.str();
    // The import typed with no blanks gives the reference: the notes, sources and export that the
    // trimmed run must match, with N1 and S1 still written as references.
    typeLines(p, "", "");
    const std::string notes = p->Notes.str(), sources = p->Sources.str(), typed = exported();
    ASSERT_NE(typed.find("1 NOTE @N1@\r\n"), std::string::npos) << typed;
    ASSERT_NE(typed.find("1 SOUR @S1@\r\n"), std::string::npos) << typed;

    p = import(records);
    // The same lines again, with a blank and a tab before and blanks after. Trimming must bring
    // the notes and sources back to the reference, while S1's text keeps its trailing blank.
    typeLines(p, " \t", "  ");
    EXPECT_TRUE(TrimAllTexts(p));
    EXPECT_EQ(p->Notes.view(), notes);
    EXPECT_EQ(p->Sources.view(), sources);
    EXPECT_EQ(ShareFaults(*p), "");
    EXPECT_EQ(exported(), typed);
    // A second trim finds nothing left, so it reports no change.
    EXPECT_FALSE(TrimAllTexts(p));

    ClearModified();
    EXPECT_TRUE(RepairAllUmlauts(p));
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(ShareFaults(*p), "");
    // The expected export is the reference with every broken word mended except the one that ends
    // N1's record line, since the shared record's own text stays as it is. For a record starting
    // at r, that word begins at r + record.size() - brokenUtf8.size(), which the rfind test
    // checks.
    std::string expected = typed;
    const std::string record = "0 @N1@ NOTE Brief aus " + brokenUtf8;
    for (std::size_t at = expected.find(brokenUtf8); at != std::string::npos; at = expected.find(brokenUtf8, at + 1))
        if (expected.rfind(record, at) != at - (record.size() - brokenUtf8.size()))
            expected.replace(at, brokenUtf8.size(), mendedUtf8);
    const std::string repaired = exported();
    EXPECT_EQ(repaired, expected);
    EXPECT_FALSE(RepairAllUmlauts(p));

    // Export, import and export again must give the same bytes.
    p = import(repaired);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(exported(), repaired);
    // Frees the file tag tree that the last import filled, as the import does before each read.
    FreeTagTree(FileTagTree);
}

} // namespace
