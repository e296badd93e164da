/*
 * Tests the commands that manage the in-memory family: deciding whether a safety file is due,
 * writing it, and closing the family. Each test builds its family through the globals FamilyList,
 * HitList and OriginatorText. The fixture points the configuration and program folders into a
 * temporary directory for its lifetime, so written files land there.
 */
#include <gtest/gtest.h>

#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "files/FileGlobals.h"
#include "mainwin/FamilyCommands.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"

namespace {

class FamilyCommandsTest : public ::testing::Test {
protected:
    // Closing the family and clearing the changed state here keeps the globals a test sets from
    // reaching the next test.
    void TearDown() override {
        CloseFamily();
        ClearModified();
    }

    kgtest::TempDir tmp_;
    kgtest::ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    kgtest::ScopedPlatformFolders folders_{(tmp_ / "prog").string()};
    // ScriptedUi records the questions asked and the main window's progress bar calls, which the
    // tests read back.
    ScriptedUi ui_;
};

// A safety file is due only when three things hold: a family exists, it is marked changed, and
// this run has a non-empty safety file name. Each expectation below removes exactly one of them.
TEST_F(FamilyCommandsTest, TheSafetyFileIsDueOnlyForAChangedFamilyOfARunThatHasOne) {
    EXPECT_FALSE(SafetyFileDue("~temp1.ahn")); // no family
    FamilyList = AppendNewPerson(nullptr);
    ClearModified();
    EXPECT_FALSE(SafetyFileDue("~temp1.ahn")); // unchanged
    SetModified(true);
    EXPECT_TRUE(SafetyFileDue("~temp1.ahn"));
    EXPECT_FALSE(SafetyFileDue("")); // this run has no safety file
}

TEST_F(FamilyCommandsTest, TheSafetyFileIsWrittenQuietlyAndLeavesTheFamilyChanged) {
    FamilyList = AppendNewPerson(nullptr);
    SetModified(true);
    CurrentFamilyFileName = "/somewhere/mine.ahn";
    // Writing the safety file is not a save. The pending autosave is reset, but the changed flag
    // and the current file name stay, and no question is asked.
    StoreSafetyFile("~temp1.ahn");
    EXPECT_GT(FileSizeOf(GetUserDataPath("~temp1.ahn")), 0);
    EXPECT_EQ(AutoSavePending, 0);
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
    EXPECT_TRUE(ui_.Asked().empty());
    ASSERT_FALSE(ui_.MainBar().empty()); // the main window's bar, not the progress window
    EXPECT_EQ(ui_.MainBar().front(), "pos 0");
    EXPECT_EQ(ui_.MainBar().back(), "hide");
    CurrentFamilyFileName.clear();
}

TEST_F(FamilyCommandsTest, ClosingTheFamilyFreesItsPersonsHitsAndOriginator) {
    FamilyList = AppendNewPerson(nullptr);
    AppendNewPerson(FamilyList);
    // The hit list refers to the first person, so closing must clear it together with the persons.
    HitList = AddPersonRef(nullptr, FamilyList, false);
    OriginatorText = "Anna Becker\nMain Street 1";
    CloseFamily();
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_EQ(HitList, nullptr);
    EXPECT_TRUE(OriginatorText.empty());
}

} // namespace
