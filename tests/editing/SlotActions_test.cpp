// The slot actions' headless part: entries and the entry a click on an empty
// slot runs.
#include "FixedChangeClock.h"
#include "RelationTestSupport.h"

#include <sstream>

#include "editing/SlotActions.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/TagTree.h"

using namespace reltest;

TEST(SlotActionsTest, Entries) {
    struct EntryRow {
        int kind, top, tag, entry;
    };
    for (const EntryRow& r : {EntryRow{'L', 5, 1, 0}, EntryRow{RK_Sibling, 0, 1, 0}, EntryRow{RK_Sibling, 2, 3, 8},
                              EntryRow{RK_Child, 100, 2, 301}, EntryRow{RK_Partner, 3, 4, 6}}) {
        SCOPED_TRACE(r.entry);
        const RelationSlot s = SlotEntry(r.kind, r.top, r.tag);
        EXPECT_EQ(s.kind, r.kind);
        EXPECT_EQ(s.index, r.entry); // beyond 255 too: kind and index stay apart
    }
}

class SlotEntryTest : public RelationTest {};

TEST_F(SlotEntryTest, ButtonGoesToTheRelativeEditStays) {
    for (bool fromEdit : {false, true}) {
        SCOPED_TRACE(fromEdit);
        TPerson* karl = Add("Meier", "Karl", 1);
        CurrentPerson = karl;
        dialogs.Name("Meier", "Hans");
        TPerson* shown = RunSlotEntry(karl, SlotEntry('L', 0, 1), fromEdit);
        ASSERT_NE(karl->Father, nullptr);
        EXPECT_EQ(shown, fromEdit ? karl : karl->Father);
        // A stopped entry shows the same person.
        dialogs.Question(IDNO);
        EXPECT_EQ(RunSlotEntry(karl, SlotEntry(RK_Child, 0, 1), false), karl);
        CurrentPerson = nullptr;
        ClearFamily();
    }
}

// A father entered from a slot changes the person: its kept change date
// takes the moment; a sibling the entry left alone keeps its own.
TEST_F(SlotEntryTest, AnEntryStampsTheChangeDateOfThePerson) {
    const kgtest::FixedChangeClock clock;
    TPerson* karl = Add("Meier", "Karl", 1);
    TPerson* anna = Add("Meier", "Anna", 2);
    kgfamily::AddSiblingEntry(karl, "Anna", anna);
    kgfamily::AddSiblingEntry(anna, "Karl", karl);
    for (TPerson* p : {karl, anna}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    CurrentPerson = karl;
    dialogs.Name("Meier", "Hans");
    RunSlotEntry(karl, SlotEntry('L', 0, 1), true);
    ASSERT_NE(karl->Father, nullptr);
    EXPECT_EQ(GetTagValue(karl->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(GetTagValue(anna->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
    CurrentPerson = nullptr;
}

// The change dates of an export: each record's first line (a person by its
// NAME, a family as "FAM") with the DATE of its CHAN, "-" for none.
std::string ExportedChangeDates() {
    std::ostringstream out;
    GedcomExportOptions options;
    options.clock = GedcomClock{};
    EXPECT_TRUE(WriteGedcomStream(out, options).written);
    std::string dates, record, date;
    bool inChan = false;
    const auto close = [&] {
        if (!record.empty()) dates += record + " " + (date.empty() ? "-" : date) + "\n";
        record.clear();
        date.clear();
    };
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("0 ", 0) == 0) {
            close();
            if (line.size() > 4 && line.compare(line.size() - 4, 4, " FAM") == 0) record = "FAM";
            inChan = false;
        } else if (line.rfind("1 NAME ", 0) == 0 && record.empty()) {
            record = line.substr(7);
        } else if (line.rfind("1 ", 0) == 0) {
            inChan = line == "1 CHAN";
        } else if (inChan && line.rfind("2 DATE ", 0) == 0) {
            date = line.substr(7);
        }
    }
    close();
    return dates;
}

// A child entered in a parent's sheet stamps the records whose written lines
// change: the family that lists it, or the parent who gains a family; the
// other parent and the siblings are written as they were.
TEST_F(SlotEntryTest, AChildEnteredStampsOnlyTheRecordsItChanges) {
    const kgtest::FixedChangeClock clock;
    struct Case {
        const char* what;
        bool withMother;
        const char* expected;
    };
    const Case cases[] = {
        {"a child of the couple", true,
         "Hans /Berg/ 14 MAR 2004\nKarl /Berg/ 14 MAR 2004\nLena /Berg/ 14 MAR 2004\nMia /Berg/ -\n"
         "Berta /Vogel/ 14 MAR 2004\nFAM 15 DEC 2026\n"},
        // Hans stands in a new family, of his and the child's.
        {"a child of the father alone", false,
         "Hans /Berg/ 15 DEC 2026\nKarl /Berg/ 14 MAR 2004\nLena /Berg/ 14 MAR 2004\nMia /Berg/ -\n"
         "Berta /Vogel/ 14 MAR 2004\nFAM 14 MAR 2004\nFAM -\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GedcomImportOptions import;
        import.mode = GedcomImportReplaceTo;
        import.bytes = "0 HEAD\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 FAMS @F1@\n1 CHAN\n2 DATE 14 MAR 2004\n"
                       "0 @I2@ INDI\n1 NAME Berta /Vogel/\n1 SEX F\n1 FAMS @F1@\n1 CHAN\n2 DATE 14 MAR 2004\n"
                       "0 @I3@ INDI\n1 NAME Karl /Berg/\n1 FAMC @F1@\n1 CHAN\n2 DATE 14 MAR 2004\n"
                       "0 @I4@ INDI\n1 NAME Lena /Berg/\n1 FAMC @F1@\n1 CHAN\n2 DATE 14 MAR 2004\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHAN\n2 DATE 14 MAR 2004\n"
                       "0 TRLR\n";
        ASSERT_EQ(ReadGedcomImport(import).code, 1);
        TPerson* hans = GetFirstPerson(FamilyList);
        ASSERT_EQ(hans->GivenNames.view(), "Hans");
        CurrentPerson = hans;
        dialogs.Name("Berg", "Mia");
        if (!c.withMother)
            dialogs.parents.push_back([](ElternFormState& state) {
                state.mother.selected = -1;
                return 1;
            });
        TPerson* mia = RunSlotEntry(hans, SlotEntry(RK_Child, 0, 3), false);
        ASSERT_NE(mia, hans);
        ASSERT_EQ(mia->Mother != nullptr, c.withMother);
        EXPECT_EQ(ExportedChangeDates(), c.expected);
        CurrentPerson = nullptr;
        ClearFamily();
        ClearModified();
    }
}
