/*
 * Checks that DescribeMessageBox turns a message-box flag word into its buttons, icon, default
 * button and escape button, and that DefaultButtonFor gives the same default. The rows give the
 * flags either as plain numbers or as named MB_ constants. Both kinds are compared against the
 * same fields of the returned layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/MsgBoxFlags.h"
#include "platform/MessageBox.h"

namespace {

TEST(MsgBoxFlagsTest, FlagCombinationsOfTheSystemMapToButtonsIconAndDefault) {
    using I = MessageBoxIcon;
    // One row of the table, with the flag word and the layout expected from it. The buttons are
    // compared as a whole vector, so their order matters as well as which ones are there.
    struct Case {
        unsigned flags;
        std::vector<int> buttons;
        MessageBoxIcon icon;
        int defaultButton;
        int escapeButton;
    } cases[] = {
        {0, {IDOK}, I::None, IDOK, IDOK},
        {16, {IDOK}, I::Stop, IDOK, IDOK},
        {48, {IDOK}, I::Exclamation, IDOK, IDOK},
        {20, {IDYES, IDNO}, I::Stop, IDYES, IDNO},
        {35, {IDYES, IDNO, IDCANCEL}, I::Question, IDYES, IDCANCEL},
        {36, {IDYES, IDNO}, I::Question, IDYES, IDNO},
        {52, {IDYES, IDNO}, I::Exclamation, IDYES, IDNO},
        {292, {IDYES, IDNO}, I::Question, IDNO, IDNO},
        {308, {IDYES, IDNO}, I::Exclamation, IDNO, IDNO},
        {MB_OKCANCEL | MB_ICONASTERISK, {IDOK, IDCANCEL}, I::Information, IDOK, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, I::None, IDCANCEL, IDCANCEL},
        // A default button the box does not have falls back to the first one.
        {MB_OK | MB_DEFBUTTON3, {IDOK}, I::None, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        // One test walks every row, so each failure is tagged with the flag word that caused it.
        SCOPED_TRACE(c.flags);
        const MessageBoxLayout layout = DescribeMessageBox(c.flags);
        EXPECT_EQ(layout.buttons, c.buttons);
        EXPECT_EQ(layout.icon, c.icon);
        EXPECT_EQ(layout.defaultButton, c.defaultButton);
        EXPECT_EQ(layout.escapeButton, c.escapeButton);
        // The headless seam confirms the same button.
        EXPECT_EQ(DefaultButtonFor(c.flags), c.defaultButton);
    }
}

} // namespace
