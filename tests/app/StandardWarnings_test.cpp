/*
 * Checks that each standard warning shows exactly one message box with an OK button and an
 * exclamation icon. The text comes from the language constants, with %s replaced by the target
 * file name, and is the bare key when no constant exists. DriveOfPathIsFull is false for network,
 * relative and empty paths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/StandardWarnings.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(StandardWarningsTest, EachIsAnExclamationBoxWithItsText) {
    LangConstants = {u"CouldNotOpenFile=Cannot open %s.", u"PrinterNotReady=Printer?",
                     u"ProblemWhileSaving=Problem with %s.", u"DriveIsFull=Full."};
    // The table is reindexed after it is filled and again after it is cleared, so that later tests
    // do not see these texts.
    ReindexLangConstants();
    // The non-ASCII bytes in the name must reach the box text unchanged.
    TargetFileName = "/tmp/Fam\xC3\xBClie.ahn";
    struct Case {
        std::function<void()> show;
        const char* text;
    } cases[] = {
        {ShowCouldNotOpenFile, "Cannot open /tmp/Fam\xC3\xBClie.ahn."},
        {ShowCouldNotFindFile, "CouldNotFindFile"},
        {ShowNoFamilyAvailable, "NoFamilyAvailable"},
        {ShowPersonDoesNotExist, "PersonDoesNotExist"},
        {ShowPrinterNotReady, "Printer?"},
        {ShowProblemWhileSaving, "Problem with /tmp/Fam\xC3\xBClie.ahn."},
        // A file of the program's own, named by its path; never with "DriveIsFull".
        {[] { ShowProblemWhileSavingFile("/tmp/kinsgrove/AhnTemp.ini"); }, "Problem with /tmp/kinsgrove/AhnTemp.ini."},
    };
    for (const Case& c : cases) {
        // A fresh ScriptedUi for each case means Asked() counts only the boxes of that case.
        ScriptedUi boxes;
        c.show();
        // ASSERT stops the case before the [0] index below could run on an empty list.
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.AskedTexts()[0], c.text);
        EXPECT_EQ(boxes.Asked()[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
    }
    // Clears the global language table and file name so later tests start empty.
    LangConstants.clear();
    ReindexLangConstants();
    TargetFileName.clear();
}

TEST(StandardWarningsTest, OnlyAFullLocalDriveAddsDriveIsFull) {
    // The temp directory sits on a drive with room, so this case is false as well.
    EXPECT_FALSE(DriveOfPathIsFull(kgtest::TempDir().str() + "/x.ahn"));
    EXPECT_FALSE(DriveOfPathIsFull("//server/share/x.ahn"));
    EXPECT_FALSE(DriveOfPathIsFull("\\\\server\\share\\x.ahn"));
    EXPECT_FALSE(DriveOfPathIsFull("relative.ahn"));
    EXPECT_FALSE(DriveOfPathIsFull(""));
}

} // namespace
