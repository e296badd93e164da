// The program's file types at start and from the options, the folder dialog
// and the offer to open a written file; other programs are only recorded.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestFolders.h"
#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"
#include "platform/Shell.h"

namespace {

// SetUp loads the language texts and the settings, and TearDown reloads the settings, so the
// AhnLink and GedLink values a test sets do not reach the next test.
class FileAssociationsTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override {
        InitLanguageUnit();
        LoadSettings();
    }
    void TearDown() override { LoadSettings(); }
    // The desktop entry and mimeapps.list both live under the temporary folder, because the data
    // and config folders point there.
    bool EntryExists() const { return std::filesystem::exists(tmp_ / "data" / "applications" / "kinsgrove.desktop"); }
    std::string MimeApps() const { return kgtest::ReadFileBytes(tmp_ / "config" / "mimeapps.list"); }

    // Points XDG_DATA_HOME into the temporary folder, so the desktop entry that EntryExists looks
    // for is written there.
    kgtest::ScopedEnvVar data_{"XDG_DATA_HOME", (tmp_ / "data").string()};
    // Records each program call instead of starting it; the listed installed programs and scripted
    // answers decide what a call sees.
    ScopedProgramRecorder programs_;
    ScriptedUi ui_;
};

// An AhnLink value of 1 registers .ahn only when no other program has it, 2 always registers it
// and 0 never does; a GedLink value of 2 alone is enough to create the desktop entry.
TEST_F(FileAssociationsTest, StartRegistersByTheSettings) {
    const struct {
        int ahn;
        int ged;
        bool ahnHasProgram;
        bool ahnRegistered;
    } rows[] = {
        {1, 2, false, true},  // defaults: .ahn has no program yet
        {1, 0, true, false},  // another program opens .ahn
        {2, 0, true, true},   // always
        {0, 0, false, false}, // never
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ahn << row.ged << row.ahnHasProgram);
        // Each row starts without a desktop entry or mimeapps.list, so the previous row's
        // registration cannot satisfy this one.
        std::filesystem::remove_all(tmp_ / "data");
        std::filesystem::remove_all(tmp_ / "config" / "mimeapps.list");
        programs_.answers.clear();
        programs_.installed = {"xdg-mime"};
        // xdg-mime's output stands for the current .ahn program: "other.desktop" means another
        // program has it, and an empty output means none does.
        programs_.answers.push_back({"xdg-mime", ProgramRun{true, 0, row.ahnHasProgram ? "other.desktop\n" : ""}});
        AhnLink = row.ahn;
        GedLink = row.ged;
        RegisterFileTypesAtStart();
        EXPECT_EQ(MimeApps().find("application/x-ahnendatei=kinsgrove.desktop;") != std::string::npos,
                  row.ahnRegistered);
        EXPECT_EQ(EntryExists(), row.ahnRegistered || row.ged == 2);
    }
}

TEST_F(FileAssociationsTest, AStartWithTheAssociationInPlaceStartsNothingAndWritesNothing) {
    ASSERT_TRUE(LinkFamilyFileType());
    ASSERT_TRUE(LinkGedcomFileType());
    // Keeping the modification time proves that the start does not rewrite the file.
    const auto stamp = std::filesystem::last_write_time(tmp_ / "config" / "mimeapps.list");
    // Cleared after linking, so only the calls made during the start are counted.
    programs_.calls.clear();
    AhnLink = 1;
    GedLink = 2;
    RegisterFileTypesAtStart();
    EXPECT_TRUE(programs_.calls.empty());
    EXPECT_EQ(std::filesystem::last_write_time(tmp_ / "config" / "mimeapps.list"), stamp);
    EXPECT_TRUE(HasAssociatedProgram(".ahn"));
}

TEST_F(FileAssociationsTest, PortableModeRegistersNothingAndUndoingLeavesOthers) {
    // On a removable drive, linking reports success but writes no desktop entry.
    folders_.SetDrive(DriveType::Removable);
    EXPECT_TRUE(LinkFamilyFileType());
    EXPECT_FALSE(EntryExists());
    folders_.SetDrive(DriveType::Fixed);
    ASSERT_TRUE(LinkFamilyFileType());
    ASSERT_TRUE(LinkGedcomFileType());
    // Removing the .ahn link deletes only its mime line; the desktop entry stays because the
    // GEDCOM type still uses it.
    ASSERT_TRUE(UnlinkFamilyFileType());
    EXPECT_EQ(MimeApps().find("application/x-ahnendatei"), std::string::npos);
    EXPECT_TRUE(EntryExists()); // still the GEDCOM files' program
}

// The dialog is given a start folder only when that folder exists; the recorder stores each
// request as "prompt|folder". Only one answer is scripted, so the second dialog comes back empty.
TEST_F(FileAssociationsTest, FolderDialogStartsInTheFolderOnlyWhenItExists) {
    ui_.AnswerFolder("/chosen");
    EXPECT_EQ(BrowseForFolder(u"Bilder:", tmp_.path().string()), "/chosen");
    EXPECT_EQ(BrowseForFolder(u"Bilder:", (tmp_ / "missing").string()), ""); // cancelled
    ASSERT_EQ(ui_.FoldersAsked().size(), 2u);
    EXPECT_EQ(ui_.FoldersAsked()[0], "Bilder:|" + tmp_.path().string());
    EXPECT_EQ(ui_.FoldersAsked()[1], "Bilder:|");
}

TEST_F(FileAssociationsTest, OfferToOpenAsksOnlyWhenAProgramOpensTheFile) {
    const std::string file = (tmp_ / "report.txt").string();
    kgtest::WriteFileBytes(file, "text");
    programs_.installed = {"xdg-mime"};
    // No program: not a word.
    programs_.answers = {{"xdg-mime", ProgramRun{true, 0, ""}}};
    OfferToOpenFile(file);
    // An empty path asks nothing, just as a file with no program does.
    OfferToOpenFile("");
    EXPECT_TRUE(ui_.Asked().empty());
    // A program, but No.
    programs_.answers = {{"xdg-mime", ProgramRun{true, 0, "editor.desktop\n"}}};
    ui_.Answer(IDNO);
    OfferToOpenFile(file);
    EXPECT_TRUE(ui_.DocumentsOpened().empty());
    // Yes, and the desktop opens it.
    ui_.openDocumentResult = true;
    ui_.Answer(IDYES);
    OfferToOpenFile(file);
    EXPECT_EQ(ui_.DocumentsOpened(), std::vector<std::string>{file});
    ASSERT_EQ(ui_.Asked().size(), 2u);
    // Entry 0 was the question answered No; entry 1 is the question answered Yes.
    EXPECT_EQ(ui_.Asked()[1].flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    // Yes, the desktop fails and xdg-open is missing: the error.
    ui_.openDocumentResult = false;
    ui_.Answer(IDYES);
    OfferToOpenFile(file);
    // The Yes/No question plus the error box bring the count from 2 to 4.
    ASSERT_EQ(ui_.Asked().size(), 4u);
    EXPECT_EQ(ui_.Asked()[3].flags, static_cast<unsigned>(MB_ICONHAND));
    EXPECT_EQ(ui_.AskedTexts()[3], WideToUtf8(GetLangText("ErrorWhileOpening")));
    // With xdg-open it starts with the path as its argument.
    programs_.installed.push_back("xdg-open");
    ui_.Answer(IDYES);
    OfferToOpenFile(file);
    // Only the question is added this time, with no error box, so the count goes from 4 to 5.
    EXPECT_EQ(ui_.Asked().size(), 5u);
    EXPECT_EQ(programs_.CallLines().back(), "xdg-open " + file);
}

// The path, with its space and semicolon, reaches xdg-email as a single unchanged argument after
// --attach.
TEST_F(FileAssociationsTest, MailAttachesTheFileWithAnArgumentList) {
    programs_.installed = {"xdg-email"};
    EXPECT_TRUE(MailFile("/tmp/a b;c.txt"));
    ASSERT_EQ(programs_.calls.size(), 1u);
    EXPECT_EQ(programs_.calls[0].args, (std::vector<std::string>{"--attach", "/tmp/a b;c.txt"}));
}

} // namespace
