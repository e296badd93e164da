// The slot actions' headless part: entries and the entry a click on an empty
// slot runs.
#include "RelationTestSupport.h"

#include "editing/SlotActions.h"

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
