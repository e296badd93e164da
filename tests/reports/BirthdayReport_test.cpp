/*
 * Tests CreateBirthdayList end to end, from the scripted file dialog and overwrite question to the
 * written file, or through the page preview. The fixture saves ListPrintOptions and OutputFormat
 * and restores them after each test. It installs TitleDialogs as the report dialogs, which counts
 * the HTML title requests and answers with a fixed title or declines. A call returns 1 when a list
 * was made, and 0 when there is nothing to list, the dialog is cancelled, the file cannot be
 * opened, the title is declined or the write fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PagePrinterTestSupport.h"
#include "PrivateMount.h"
#include "FamilyBuilder.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "controls/ReportPrinter.h"
#include "files/FileGlobals.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGlobals.h"

namespace fs = std::filesystem;

namespace {

class TitleDialogs : public ReportDialogs {
public:
    // Counts every request, including declined ones, so tests can see how often the title was
    // asked for.
    bool AskHtmlTitle(WideString& title) override {
        ++asked;
        if (!accept) return false;
        title = answer;
        return true;
    }
    int asked = 0;
    bool accept = true;
    // Holds an umlaut and an ampersand, so the HTML checks see both escaped.
    WideString answer = u"Geburtstage M\u00fcller & Co";
};

class BirthdayReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateReportGlobals();
        kept_ = ListPrintOptions;
        // Both options are cleared for every test; TearDown puts the saved values back.
        ListPrintOptions.GLnurLebende = 0;
        ListPrintOptions.GLKurznamen = 0;
        keptFormat_ = OutputFormat;
    }
    void TearDown() override {
        ListPrintOptions = kept_;
        OutputFormat = keptFormat_;
        ClearFamily();
        CreateReportGlobals();
    }
    std::string Target(const char* name) const { return (dir.path() / name).string(); }
    std::string Read(const std::string& path) const {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }

    kgtest::TempDir dir;
    ScriptedUi ui;
    TitleDialogs dialogs;
    ScopedReportDialogs installed{dialogs};

private:
    TListPrintOptions kept_;
    int keptFormat_ = 2;
};

TEST_F(BirthdayReportTest, NothingToListGivesZero) {
    // Without a family there is one message and no file dialog.
    EXPECT_EQ(CreateBirthdayList(ReportToFile), 0); // no family
    EXPECT_EQ(ui.Asked().size(), 1u);
    kgfamily::AddPerson("A", "Anna", "1950");
    EXPECT_EQ(CreateBirthdayList(ReportToFile), 0);
    ASSERT_EQ(ui.Asked().size(), 2u);
    EXPECT_EQ(ui.Asked()[1].flags, 0u);
    EXPECT_TRUE(ui.FileDialogsAsked().empty());
}

TEST_F(BirthdayReportTest, TextFileWithMarkAndTheOverwriteQuestion) {
    kgfamily::AddPerson("A", "Anna", "05.03.1950");
    // Stands for an earlier search; writing the list must clear it.
    HitList = AddPersonRef(nullptr, FamilyList, false); // an earlier search
    OutputFormat = 2;
    const std::string target = Target("list.txt");
    WriteFileAtomic(target, "old");
    ui.AnswerFileDialog({true, target, 2});
    // Answering No to the overwrite question brings the file dialog back. The second dialog and
    // Yes then let the list be written.
    ui.Answer(IDNO); // the dialog comes again
    ui.AnswerFileDialog({true, target, 2});
    ui.Answer(IDYES);
    ASSERT_EQ(CreateBirthdayList(ReportToFile), 1);
    EXPECT_EQ(ui.FileDialogsAsked().size(), 2u);
    const std::string bytes = Read(target);
    // A text file starts with the UTF-8 byte order mark.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("05. Anna A (1950)\r\n"), std::string::npos);
    EXPECT_EQ(HitList, nullptr);
    // Cancelled dialog.
    EXPECT_EQ(CreateBirthdayList(ReportToFile), 0);
    EXPECT_EQ(Read(target), bytes);
}

TEST_F(BirthdayReportTest, BirthdayTableKeepsItsFormatThroughTheDialog) {
    kgfamily::AddPerson("A", "Name", "05.03.1950")->BirthName = OwnedText();
    FamilyList->GivenNames = OwnedText("Name");
    OutputFormat = 7;
    const std::string target = Target("table.csv");
    ui.AnswerFileDialog({true, target, 7});
    ASSERT_EQ(CreateBirthdayList(ReportToFile), 1);
    EXPECT_EQ(Read(target), "Name ...;05.03.1950;1\r\n");
    ASSERT_EQ(ui.FileDialogsAsked().size(), 1u);
    // The filter row of the format in use is offered to the dialog and kept.
    EXPECT_EQ(ui.FileDialogsAsked()[0].filterRow, 7);
}

TEST_F(BirthdayReportTest, HtmlTitleAskedOnceAndConvertedOnce) {
    kgfamily::AddPerson("A", "Anna", "05.03.1950");
    OutputFormat = 2;
    const std::string target = Target("list.htm");
    // OutputFormat is 2, but choosing filter row 3 in the dialog makes this run write HTML.
    ui.AnswerFileDialog({true, target, 3}); // the row turns the run to HTML
    ASSERT_EQ(CreateBirthdayList(ReportToFile), 1);
    EXPECT_EQ(dialogs.asked, 1);
    const std::string html = Read(target);
    // Both & and ü are escaped, in the title element and in the bold heading.
    EXPECT_NE(html.find("<title>kinsgrove - Home Edition - Geburtstage M&#xFC;ller &amp; Co</title>"), std::string::npos);
    EXPECT_NE(html.find("<b>Geburtstage M&#xFC;ller &amp; Co</b>"), std::string::npos);
    dialogs.accept = false;
    // A declined title ends the run with 0.
    EXPECT_EQ(CreateBirthdayList(ReportToFile), 0);
}

TEST_F(BirthdayReportTest, PagePreviewWithoutDialogs) {
    kgtest::ScopedSettings settings;
    EXPECT_EQ(CreateBirthdayList(ReportToPreview), 0); // no family
    kgfamily::AddPerson("Meier", "Karl", "03.03.1900")->DeathDate = OwnedText("1980");
    kgfamily::AddPerson("Alt", "Anna", "01.01.1950");
    kgfamily::AddPerson("Zett", "Eva", "03.03.1950");
    // There are people now, but no preview host is installed yet, so nothing is drawn.
    EXPECT_EQ(CreateBirthdayList(ReportToPreview), 0); // no preview to draw into
    FixedPrinterDevice device = kgtest::A4Printer(300);
    TPagePrinter printer(&device);
    FixedReportPrinterHost host(printer);
    const ScopedReportPrinterHost previewInstalled(host);
    OutputFormat = 3; // a file format plays no part in the preview
    TextModuleStrings[6] = "2";
    TextModuleStrings[11] = "12";
    // The two values set above come back as a left margin of 2/2.54 and a font size of 12.
    ASSERT_EQ(CreateBirthdayList(ReportToPreview), 1);
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_TRUE(ui.FileDialogsAsked().empty());
    EXPECT_EQ(HitList, nullptr);
    EXPECT_DOUBLE_EQ(printer.MarginLeft, 2 / 2.54);
    EXPECT_EQ(printer.GetFont().Size, 12);
    EXPECT_FALSE(printer.GetPrinting()); // the document is ended
    // The lines as drawn (the tests load no language: the title is its key); every line at the indent.
    std::string lines;
    // -1 means no run has been seen yet. Each later change of y starts a new line, and that line's
    // first run must sit at StartingLeft plus Indent.
    int y = -1;
    for (const kgtest::TextRun& run : kgtest::TextRuns(printer, 1)) {
        if (y >= 0 && run.y != y) {
            lines += "\n";
            EXPECT_EQ(run.x, printer.StartingLeft() + printer.Indent) << run.text;
        }
        lines += run.text;
        y = run.y;
    }
    EXPECT_EQ(lines, "BirthdayList\nJanuary\n01. Anna Alt (1950)\nMarch\n03. Karl Meier (1900-1980)\n03. Eva Zett (1950)");
}

TEST_F(BirthdayReportTest, UnopenableFileGivesZero) {
    kgfamily::AddPerson("A", "Anna", "05.03.1950");
    // The folder does not exist, so the file cannot be opened; the only message is the failure.
    ui.AnswerFileDialog({true, Target("missing/folder/list.txt"), 2});
    EXPECT_EQ(CreateBirthdayList(ReportToFile), 0);
    EXPECT_EQ(ui.Asked().size(), 1u);
}

// A full disk keeps the old file and reports the failure. As the safe-save
// test, in a tiny file system of a private mount namespace (skipped where not allowed).
TEST_F(BirthdayReportTest, FullDiskKeepsTheOldFile) {
    // 3000 long entries make the list larger than the 64k file system below.
    for (int i = 0; i < 3000; ++i) kgfamily::AddPerson("Langername", "Vorname Zweitname", "05.03.1950");
    const fs::path mountPoint = dir.path() / "small";
    fs::create_directory(mountPoint);
    // The lambda returns 0 on success and a different code for each step that fails. The helper
    // reports 77 where no private mount namespace can be made.
    const int result = kgtest::RunWithPrivateMount(mountPoint, "size=64k", [&] {
        const std::string target = (mountPoint / "list.txt").string();
        if (!WriteFileAtomic(target, "old")) return 2;
        ui.AnswerFileDialog({true, target, 2});
        ui.Answer(IDYES);
        // A write that does not fit must give 0.
        if (CreateBirthdayList(ReportToFile) != 0) return 3;
        std::string back;
        if (!ReadWholeFile(target, back) || back != "old") return 4;
        if (ui.Asked().size() != 2) return 5; // the overwrite question and the problem
        return 0;
    });
    if (result == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(result, 0);
}

} // namespace
