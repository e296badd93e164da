/*
 * These tests check which button a message box defaults to for each flag combination, and that
 * ScriptedUi answers boxes from its queued answers first and then with each box's default,
 * recording the caption, flags and text of every box it is asked.
 */
#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"

namespace {

TEST(MessageBoxTest, DefaultButtons) {
    struct Case {
        unsigned flags;
        int button;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ICONHAND, IDOK},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultButtonFor(c.flags), c.button) << c.flags;
}

TEST(MessageBoxTest, ScriptedAnswersThenDefaults) {
    ScriptedUi boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(ShowMessageBox(u"Save?", MB_YESNOCANCEL), IDNO);
    // The single queued answer was used up by the first box, so this IDNO comes from
    // MB_DEFBUTTON2.
    EXPECT_EQ(ShowMessageBox(u"Again?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ShowInfoMessage(u"Done");
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[0].caption, u"kinsgrove - Home Edition");
    // The info message is expected to ask with flags 0, which is MB_OK.
    EXPECT_EQ(boxes.Asked()[2].flags, 0u);
    EXPECT_EQ(boxes.AskedTexts()[1], "Again?");
}

} // namespace
