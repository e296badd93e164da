// The slot actions' headless part: entries and the entry a click on an empty
// slot runs.
#include "FixedChangeClock.h"
#include "RelationTestSupport.h"

#include "editing/SlotActions.h"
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
