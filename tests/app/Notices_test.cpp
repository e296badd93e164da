/*
 * Tests how ShowOkNotice and ConfirmNotice behave given the notice setting passed by reference and
 * the answer of a scripted notice form. When no form handler is set, they show a plain message box
 * instead. ProgramFolderTest gives each test its own folders, so a key the helpers write can be
 * read back with ReadSettingInt. ScriptedUi supplies the answers and records every box asked.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "AppTestFolders.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "platform/ScriptedUi.h"

namespace {

using NoticesTest = kgtest::ProgramFolderTest;

TEST_F(NoticesTest, NoticeOffShowsNothingAndGoesOn) {
    ScriptedUi boxes;
    int setting = 0;
    // With the setting at 0, the OK notice returns 0 and the confirmation returns true without
    // asking anything.
    EXPECT_EQ(ShowOkNotice(setting, "Allgemein", "EndOfSortInfo", u"Sorted"), 0);
    EXPECT_TRUE(ConfirmNotice(setting, "Allgemein", "NewPersonInfo", u"Sure?"));
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_EQ(ReadSettingInt("Allgemein", "NewPersonInfo", -1), -1); // nothing written
}

TEST_F(NoticesTest, UntickedBoxTurnsTheNoticeOffAndWritesTheKeyAtOnce) {
    ScriptedUi ui;
    // The handler sees the request and answers with button 1 and the box unticked. That second
    // field is what turns the setting from 1 to 0.
    ui.notices = [](const NoticeRequest& r) {
        EXPECT_TRUE(r.alwaysShow);
        EXPECT_EQ(r.mode, NoticeOk);
        return NoticeAnswer{1, false};
    };
    // Here the setting is an int16_t, while the other tests pass int, so the helpers are exercised
    // with both widths.
    std::int16_t info = 1;
    EXPECT_EQ(ShowOkNotice(info, "Dateien", "Info", u"12 persons"), 1);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(ReadSettingInt("Dateien", "Info", -1), 0);
}

TEST_F(NoticesTest, YesNoNoticeGoesOnOnlyAfterYes) {
    struct Case {
        int answer;
        bool goesOn;
    } cases[] = {{6, true}, {7, false}, {2, false}}; // the close box is no consent
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedUi ui;
        // Each answer comes back with the box still ticked. The setting and its stored key
        // therefore stay 1, and only the returned yes/no result varies from row to row.
        ui.notices = [&c](const NoticeRequest& r) {
            EXPECT_EQ(r.mode, NoticeYesNo);
            EXPECT_TRUE(r.defaultYes);
            return NoticeAnswer{c.answer, true};
        };
        int setting = 1;
        EXPECT_EQ(ConfirmNotice(setting, "Allgemein", "InsertPersonInfo", u"Insert?", true), c.goesOn);
        EXPECT_EQ(setting, 1);
        EXPECT_EQ(ReadSettingInt("Allgemein", "InsertPersonInfo", -1), 1);
    }
}

TEST_F(NoticesTest, WithoutTheFormTheNoticeIsAPlainBoxThatScriptsAnswer) {
    ScriptedUi boxes;
    // The scripted answers serve all three plain boxes. The form handler is left unset, so the
    // helpers fall back to message boxes and their flag words can be checked.
    boxes.Answer(IDNO);
    int setting = 1;
    EXPECT_FALSE(ConfirmNotice(setting, "Allgemein", "NewPersonInfo", u"Sure?"));
    EXPECT_TRUE(ConfirmNotice(setting, "Allgemein", "NewPersonInfo", u"Sure?", true));
    EXPECT_EQ(ShowOkNotice(setting, "Allgemein", "EndOfSortInfo", u"Done"), IDOK);
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    // Passing true as the last argument drops MB_DEFBUTTON2, so the default moves from the second
    // button to the first.
    EXPECT_EQ(boxes.Asked()[1].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.Asked()[2].flags, unsigned(MB_OK | MB_ICONASTERISK));
    // The plain boxes have no way to change the setting, so it stays 1 after all three calls.
    EXPECT_EQ(setting, 1);
}

} // namespace
