// The typed file dialogs: filter texts by kind, the pre-selected row, the
// suggested name, and what the chosen row and path leave in the type cells.

#include <gtest/gtest.h>

#include <string>

#include "ScopedState.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "FileHooksDouble.h"
#include "files/FileGlobals.h"
#include "platform/ScriptedUi.h"

namespace {

// The three file type cells and both file names are set to their start values before and after
// each test, because the dialogs read and write these globals. The UI is scripted, so a dialog
// returns whatever answer was queued.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentFileType = OpenFileType = SaveFileType = 1;
        LastFileName.clear();
        TargetFileName.clear();
    }
    void TearDown() override {
        CurrentFileType = OpenFileType = SaveFileType = 1;
        LastFileName.clear();
        TargetFileName.clear();
    }
    void UseTexts(std::vector<WideString> texts) {
        LangConstants = std::move(texts);
        // Reindexing after replacing the constants lets key lookups find the new texts.
        ReindexLangConstants();
    }

    kgtest::ScopedLanguageState language_;
    ScriptedUi ui_;
};

TEST_F(FileDialogsTest, FilterTextsFallBackForMissingKeysAndTheOpenDialogListsEveryFile) {
    UseTexts({u"AhnFilter=Family|*.ahn", u"GedFilter=GEDCOM|*.ged;*.GED", u"BakFilter=Backups without bar",
              u"LoadAhnFile=Open"});
    // Keys that are missing, or texts without a bar such as BakFilter, fall back to "unknown
    // filetype (*.ext)|*.ext|". Only the first row gains ";*.*".
    EXPECT_EQ(FileDialogFilter(OpenFamilyDialog),
              u"Family|*.ahn;*.*|GEDCOM|*.ged;*.GED|unknown filetype (*.csv)|*.csv|"
              u"unknown filetype (*.bak)|*.bak|");
    // Only the open dialog adds every file to its first row.
    EXPECT_EQ(FileDialogFilter(AddFamilyDialog), u"Family|*.ahn|GEDCOM|*.ged;*.GED|");
    EXPECT_EQ(FileDialogFilter(SaveSearchWordsDialog), u"unknown filetype (*.sb)|*.sb|");
    // Kind 8 has no rows, so it has neither a filter nor a title key, and kind -1 has no filter.
    EXPECT_TRUE(FileDialogRows(8).empty());
    EXPECT_EQ(FileDialogFilter(-1), u"");
    EXPECT_STREQ(FileDialogTitleKey(8), "");

    // With no answer queued, the dialog counts as cancelled and returns 0. Its title comes from
    // the LoadAhnFile text, and it opens at the given folder.
    ASSERT_EQ(ShowFileDialogEx(OpenFamilyDialog, "/home/u/Familien", ""), 0);
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    EXPECT_EQ(ui_.FileDialogsAsked()[0].title, u"Open");
    EXPECT_EQ(ui_.FileDialogsAsked()[0].path, "/home/u/Familien");
}

// The pre-selected row follows the current type of the dialog. A save dialog suggests the base
// name of LastFileName in the given folder with that row's extension, while an open dialog shows
// the folder alone.
TEST_F(FileDialogsTest, PreselectionIsTheLastRowOfTheTypeAndTheSuggestedNameTakesItsExtension) {
    struct Case {
        int kind;
        int type;
        int row;
        const char* path;
    } cases[] = {
        {SaveFamilyDialog, 1, 1, "/f/Family.ahn"},
        {SaveFamilyDialog, 2, 2, "/f/Family.ged"},
        {SaveFamilyDialog, 8, 3, "/f/Family.xml"},
        {SaveFamilyDialog, 9, 4, "/f/Family.xml"},
        {SaveFamilyDialog, 10, 5, "/f/Family.csv"},
        {SaveFamilyDialog, 5, 1, "/f/Family"}, // no row of the type: the name loses its extension
        {SaveGraphicsDialog, 13, 6, "/f/Family.png"},
        {OutputFileDialog, 6, 6, "/f/Family.rtf"},
        {OpenFamilyDialog, 10, 3, "/f"},
        {OpenFamilyDialog, 99, 4, "/f"},
        {OpenSearchWordsDialog, -1, 2, "/f"},
    };
    LastFileName = "/old/place/Family.ahn";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.type));
        (IsOpenDialogKind(c.kind) ? OpenFileType : SaveFileType) = c.type;
        ui_.AnswerFileDialog({false, "", 1});
        EXPECT_EQ(ShowFileDialog(c.kind, "/f"), 0);
        EXPECT_EQ(ui_.FileDialogsAsked().back().filterRow, c.row);
        EXPECT_EQ(ui_.FileDialogsAsked().back().path, c.path);
    }
    // A cancelled open dialog leaves the pre-selection at the family file.
    EXPECT_EQ(OpenFileType, 1);
    // A cancelled save dialog keeps the type set before it: 6, from the output file case.
    EXPECT_EQ(SaveFileType, 6);
}

TEST_F(FileDialogsTest, TheChosenRowDecidesExtensionAndTypeAndKeepsTheEncodingVariants) {
    struct Case {
        int previous;
        int row;
        const char* chosen;
        int current;
        int save;
        const char* target;
    } cases[] = {
        {2, 5, "/d/fam.ged", 10, 10, "/d/fam.csv"},
        {210, 5, "/d/fam.ged", 210, 10, "/d/fam.csv"},
        {110, 5, "/d/fam", 110, 10, "/d/fam.csv"},
        {202, 2, "/d/fam.x.ged", 202, 2, "/d/fam.x.ged"},
        {102, 2, "/d/fam", 102, 2, "/d/fam.ged"},
        {202, 5, "/d/fam", 10, 10, "/d/fam.csv"},
        {210, 2, "/d/fam.csv", 2, 2, "/d/fam.ged"},
        {10, 3, "/d.v/fam", 8, 8, "/d.v/fam.xml"},
        {1, 1, "/d/fam.GED", 1, 1, "/d/fam.ahn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        CurrentFileType = c.previous;
        SaveFileType = 2;
        ui_.AnswerFileDialog({true, c.chosen, c.row});
        ASSERT_EQ(ShowFileDialogEx(SaveFamilyDialog, "/d", "fam.ged"), 1);
        // SaveFileType 2 pre-selects row 2 in every case.
        EXPECT_EQ(ui_.FileDialogsAsked().back().filterRow, 2);
        EXPECT_EQ(CurrentFileType, c.current);
        EXPECT_EQ(SaveFileType, c.save);
        EXPECT_EQ(TargetFileName, c.target);
    }
}

TEST_F(FileDialogsTest, TheOpenDialogsRowSetsBothTypes) {
    ui_.AnswerFileDialog({true, "/w/words.txt", 2});
    ASSERT_EQ(ShowFileDialog(OpenSearchWordsDialog, "/w"), 1);
    // For an open dialog, the chosen row sets both OpenFileType and CurrentFileType.
    EXPECT_EQ(OpenFileType, -1);
    EXPECT_EQ(CurrentFileType, -1);
    EXPECT_EQ(TargetFileName, "/w/words.txt"); // an open dialog keeps the name as chosen

    ui_.AnswerFileDialog({true, "/f/a.ged", 2});
    ASSERT_EQ(ShowFileDialog(OpenFamilyDialog, "/f"), 1);
    EXPECT_EQ(OpenFileType, 2);
    EXPECT_EQ(CurrentFileType, 2);
}

TEST_F(FileDialogsTest, TheFamilyBookAddsItsRowsToTheSaveDialog) {
    // The family save dialog has five rows of its own; the hooks' rows follow them as rows 6 and
    // 7.
    EXPECT_EQ(FileDialogRows(SaveFamilyDialog).size(), 5u);
    fftest::FunctionFileHooks hooks;
    hooks.familyBookRows = {{"HtmlBookFilter", 4, ".htm"}, {"SiteBookFilter", 6, ".htm"}};
    const ScopedFileCommandHooks installed(hooks);
    SaveFileType = 6;
    ui_.AnswerFileDialog({true, "/b/book", 6});
    ASSERT_EQ(ShowFileDialogEx(SaveFamilyDialog, "/b", "book.ahn"), 1);
    // SaveFileType 6 is the second book row's type, so row 7 is pre-selected. Choosing row 6 gives
    // type 4 and its ".htm" extension.
    EXPECT_EQ(ui_.FileDialogsAsked().back().filterRow, 7);
    EXPECT_EQ(CurrentFileType, 4);
    EXPECT_EQ(TargetFileName, "/b/book.htm");
}

} // namespace
