/*
 * Checks the list dialogs' option states without any window: how a number typed into a generation
 * field becomes a value, how radio-group choices are loaded from and applied to ListPrintOptions,
 * and where the descendant list's line rule comes from. Each test saves and restores the settings
 * through ScopedSettings. The last test writes the settings file once and removes it again before
 * its assertions, so a failing check leaves no file for later tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsSnapshot.h"
#include "app/DataFolders.h"
#include "app/Settings.h"
#include "reports/ListDialogs.h"
#include "reports/ListOptions.h"

namespace {

TEST(ListDialogsTest, EditNumbersTakeTheLeadingDigitsCutToSixteenBits) {
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {{u"5a", 5}, {u" 12", 12}, {u"x", 0},   {u"70000", 4464}, {u"", 0},
                 {u"-5", -5}, {u"+7", 7},   {u"\t3", 3}, {u"32768", -32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        EXPECT_EQ(EditNumber16(c.text), c.value);
    }
    // Far more digits than any integer holds: only the low bits count, without overflow.
    EXPECT_EQ(EditNumber16(u"100000000000000000000000065536"), 0);
}

TEST(ListDialogsTest, RadioGroupsLoadAnyOtherValueAsTheLastAndNoneCheckedKeepsTheOption) {
    kgtest::ScopedSettings kept;
    ListPrintOptions.Partner = 5;
    ListPrintOptions.Linie = 9;
    ListPrintOptions.GenArt = -1;
    ListPrintOptions.PersDaten = 15;
    const ListDruckFormState list = ListDruckFormState::Load();
    EXPECT_EQ(list.inLaws, 2);
    EXPECT_EQ(list.PersDaten(), 15);
    const ALOptionenFormState options = ALOptionenFormState::Load();
    EXPECT_EQ(options.line, 2);
    EXPECT_EQ(options.generations, 2);

    ALOptionenFormState none = options;
    none.line = -1;
    none.order = -1;
    none.generations = -1;
    ListPrintOptions.ALSortierung = 1;
    // A group with no button checked (-1) leaves its option untouched, even where that option
    // holds an out-of-range value such as Linie 9.
    none.Apply();
    EXPECT_EQ(ListPrintOptions.Linie, 9);
    EXPECT_EQ(ListPrintOptions.ALSortierung, 1);
    EXPECT_EQ(ListPrintOptions.GenArt, -1);
}

// Until the list dialog stores its own choice, the descendant list follows the
// lines the descendant poster follows (all of them in a fresh profile).
TEST(ListDialogsTest, TheDescendantLineRuleIsThePostersUntilTheDialogStoresOne) {
    kgtest::ScopedSettings kept;
    const std::string file = GetSettingsFilePath(false);
    // The rule needs a fresh profile in which the list dialog has stored nothing yet.
    ASSERT_FALSE(std::filesystem::exists(file)) << file;
    for (int poster : {2, 0, 1}) {
        SCOPED_TRACE(poster);
        ZuDruckendeNF = poster;
        EXPECT_EQ(ListDruckFormState::Load().descendants, poster);
        EXPECT_EQ(ListOptions::FromSettings(1).descendantFilter, poster);
    }
    ListDruckFormState chosen = ListDruckFormState::Load();
    chosen.descendants = 1;
    const bool stored = chosen.Apply();
    // Once the dialog has stored its own choice, a different poster value no longer changes what
    // is loaded.
    ZuDruckendeNF = 2;
    const int loaded = ListDruckFormState::Load().descendants;
    const int listed = ListOptions::FromSettings(1).descendantFilter;
    // The file is removed before the assertions, so it is gone even if one of them fails.
    std::filesystem::remove(GetSettingsFilePath(true));
    ASSERT_TRUE(stored);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(listed, 1);
}

} // namespace
