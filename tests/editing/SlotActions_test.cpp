// The slot actions' headless part: entries, scroll reach, delete icons, menus
// and the entry a click on an empty slot runs.
#include "RelationTestSupport.h"

#include "editing/SlotActions.h"

using namespace reltest;

TEST(SlotActionsTest, EntriesAndScrollReach) {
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
    struct ScrollRow {
        int count;
        bool marriages;
        int position;
        int maximum;
    };
    const ScrollRow rows[] = {{9, false, 0, 0},  {10, false, 0, 1}, {13, false, 0, 2}, {0, false, 0, 0},
                              {3, true, 0, 0},   {5, true, 0, 2},   {10, false, 4, 4}};
    for (const ScrollRow& r : rows) {
        SCOPED_TRACE(r.count);
        EXPECT_EQ(SlotScrollMaximum(r.count, r.marriages, r.position), r.maximum);
    }
    EXPECT_EQ(SlotScrollMaximumAfterExit(1, 1, true), 2);
    EXPECT_EQ(SlotScrollMaximumAfterExit(1, 0, true), 1);
    EXPECT_EQ(SlotScrollMaximumAfterExit(1, 1, false), 1);
}

TEST(SlotActionsTest, MenusAndDeleteIcons) {
    kgfamily::RecordPool pool;
    TPerson* p = pool.NewRecord();
    TPerson* s = pool.NewRecord();
    SetSiblingName(p, 0, "Anna");
    SetSiblingName(p, 2, "Otto");
    SetSiblingLink(p, 2, s);
    const auto items = BuildSlotMenu(p, RK_Sibling);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(WideToUtf8(items[1].caption), "Otto");
    EXPECT_EQ(items[1].tag, 3);
    EXPECT_TRUE(BuildSlotMenu(p, RK_Child).empty());
    EXPECT_FALSE(SlotDeleteIconVisible(p, RK_Sibling, 0, true, false));
    EXPECT_TRUE(SlotDeleteIconVisible(p, RK_Sibling, 2, false, false));
    EXPECT_FALSE(SlotDeleteIconVisible(p, RK_Sibling, 2, false, true));
    EXPECT_TRUE(SlotDeleteIconVisible(p, RK_Sibling, 0, false, true));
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
