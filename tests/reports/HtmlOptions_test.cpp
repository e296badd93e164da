// The HTML options as values: the settings they come from and go back to,
// and the style-sheet dialog's entries.

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "app/SettingTable.h"
#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/ProfileIni.h"
#include "reports/HtmlOptions.h"

namespace {

TEST(HtmlOptionsTest, FontOutsideItsRangeReadsZero) {
    kgtest::ScopedSettings saved;
    const struct {
        int stored, read;
        const char* sample;
    } cases[] = {{0, 0, "Times New Roman"}, {1, 1, "MS Sans Serif"}, {2, 2, "Courier New"},
                 {3, 0, "Times New Roman"}, {-1, 0, "Times New Roman"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        HTMLFont = c.stored;
        EXPECT_EQ(HTMLOptionenFormState::FromSettings().font, c.read);
        EXPECT_STREQ(HtmlSampleFont(c.stored), c.sample);
    }
}

TEST(HtmlOptionsTest, ApplyStoresEveryValueInTheSettingsFile) {
    kgtest::ScopedSettings saved;
    kgtest::TempDir dir;
    kgtest::ScopedEnvVar config("XDG_CONFIG_HOME", dir.str());
    HTMLOptionenFormState state = HTMLOptionenFormState::FromSettings();
    for (int i = 0; i < 6; ++i) state.colors[i] = 0x010203 * (i + 1);
    state.pictures = false;
    state.privacy = false;
    state.font = 2;
    ASSERT_TRUE(state.Apply());
    EXPECT_EQ(HTMLColor5, 0x010203 * 6);
    EXPECT_EQ(HTMLFont, 2);
    EXPECT_EQ(HTMLPics, 0);

    // The settings file holds every value.
    const ProfileIniFile file(GetSettingsFilePath(false));
    const char* keys[6] = {"HTMLColor", "HTMLColor1", "HTMLColor2", "HTMLColor3", "HTMLColor4", "HTMLColor5"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", keys[i], -1), state.colors[i]) << keys[i];
    EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", "HTMLPics", -1), 0);
    EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", "HTMLDatenschutz", -1), 0);
    EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", "HTMLFont", -1), 2);
}

TEST(HtmlOptionsTest, StyleSheetEntries) {
    kgtest::TempDir dir;
    const std::string target = (dir / "list.htm").string();
    EXPECT_EQ(CssFileEntries(target, u"none"), std::vector<WideString>{u"<none>"}); // no style sheet: no choice
    ASSERT_TRUE(WriteFileAtomic((dir / "b.CSS").string(), "x"));
    ASSERT_TRUE(WriteFileAtomic((dir / "a.css").string(), "x"));
    ASSERT_TRUE(WriteFileAtomic((dir / "notes.txt").string(), "x"));
    std::filesystem::create_directory(dir / "c.css"); // a folder is no style sheet
    const std::vector<WideString> entries = CssFileEntries(target, u"none");
    EXPECT_EQ(entries, (std::vector<WideString>{u"<none>", u"a.css", u"b.CSS"}));
    const struct {
        int selected;
        const char* file;
    } picks[] = {{0, ""}, {1, "a.css"}, {2, "b.CSS"}, {3, ""}, {-1, ""}};
    for (const auto& p : picks) EXPECT_EQ(CssFileOfEntry(entries, p.selected), p.file) << p.selected;
}

} // namespace
