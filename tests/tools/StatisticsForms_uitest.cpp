// The forms of the statistics and data tools on screen: the statistics
// window filled as a table of distributions and its save command (table
// files read back by python3 and LibreOffice, pictures by our readers and
// ImageMagick), the equaliser's dialog, the first-name lists and the
// picture list.

#include "FrameUiTestSupport.h"
#include "SheetTestSupport.h"
#include "OutsideTools.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <sys/stat.h>

#include "controls/ui/TntCheckGroupBox.h"
#include "controls/ui/Win95pie.h"
#include "editing/ui/PicViewForm.h"
#include "model/FirstNames.h"
#include "platform/FileOps.h"
#include "platform/PictureReaders.h"
#include "tools/ui/DatenangleicherForm.h"
#include "tools/ui/PictureCommands.h"
#include "tools/ToolsHost.h"
#include "tools/ui/StatistikForm.h"
#include "tools/ui/VNListForm.h"

namespace {

using kgfamily::AddPerson;

// Entries are named "v0", "v1", and so on, in the order of their counts, so a test can predict
// each name from its position.
std::vector<StatisticEntry> Counts(const std::vector<int>& counts) {
    std::vector<StatisticEntry> out;
    for (std::size_t i = 0; i < counts.size(); ++i) out.push_back({Utf8ToWide("v" + std::to_string(i)), counts[i]});
    return out;
}

// What the commands ask of the navigator, as "show NAME history|redraw" and
// "picture NAME".
class RecordingToolsHost final : public ToolsHost {
public:
    std::vector<std::string> calls;
    void ShowPersonEx(TPerson* person, bool recordHistory) override {
        // Each call is recorded by the person's given names, with "history" or "redraw" from the
        // flag, so a test can compare the whole sequence of calls as strings.
        calls.push_back("show " + std::string(person->GivenNames.view()) + (recordHistory ? " history" : " redraw"));
    }
    void ShowFirstPicture(TPerson* person) override {
        calls.push_back("picture " + std::string(person->GivenNames.view()));
    }
};

class StatisticsFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CopyShippedLang("English");
        LoadLangConstants("English");
        // The family is emptied before each test, so the "of 0 persons" wording and the person
        // counts below start from nothing.
        fftest::ResetFamilyState();
        CreateAppForm(StatistikForm);
    }
    void TearDown() override {
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
        // The app forms are deleted with the frame, and the globals are cleared so the next test
        // does not reach a form that no longer exists.
        StatistikForm = nullptr;
        DatenangleicherForm = nullptr;
        VNListForm = nullptr;
        PicViewForm = nullptr;
    }
    std::string Out(const std::string& name) const { return (tmp_ / name).string(); }
    RecordingToolsHost tools_;
    // This hands the recording host to the commands for the length of the test, so navigator
    // requests end up in tools_.calls.
    ScopedToolsHost scopedTools_{tools_};
};

TEST_F(StatisticsFormsTest, FillShowsSlicesLegendRestSummaryAndGrid) {
    struct Row1 {
        const char* name;
        std::vector<int> counts;
        int total;
        int slices;
        bool rest;
        const char* restText;
    };
    const Row1 cases[] = {
        {"empty", {}, 0, 0, false, "Rest"},
        {"tie across the eighth", {5, 4, 3, 3, 3, 3, 3, 3, 3, 3}, 33, 2, true, "Rest"},
        {"ten ones", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10, 8, true, "Rest"},
        {"exactly nine", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 45, 8, true, "v8"},
        {"one of eight", {1}, 8, 1, true, "Rest"},
    };
    TStatistikForm& f = *StatistikForm;
    for (const Row1& c : cases) {
        SCOPED_TRACE(c.name);
        f.Fill(u"Places", u"Place", true, Counts(c.counts), c.total);
        EXPECT_EQ(f.windowTitle(), "Statistics - Places");
        // Only the first c.slices of the eight slice panels are visible.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(!f.Panels[static_cast<std::size_t>(i)]->isHidden(), i < c.slices) << i;
        EXPECT_EQ(!f.PanelRest->isHidden(), c.rest);
        EXPECT_EQ(f._TextRest->text().toStdString(), c.restText);
        EXPECT_EQ(!f.Pie->isHidden(), c.total > 0);
        EXPECT_EQ(!f.Speichern->isHidden(), c.total > 0);
        EXPECT_EQ(f.StringGrid1->model()->rowCount(), static_cast<int>(c.counts.size()));
        EXPECT_EQ(f.StringGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Place");
        EXPECT_EQ(f.StringGrid1->model()->headerData(2, Qt::Horizontal).toString(), "Count");
        // The family is empty, so the person count is always 0 here.
        EXPECT_EQ(f._xofy->text().toStdString(), std::to_string(c.total) + " Places of 0 persons");
        if (c.total > 0) {
            EXPECT_EQ(f.Pie->Maximum(), c.total);
        }
    }
    // The last case leaves 1 of 8 as the first slice: 12.5 percent, shown rounded as 13%.
    EXPECT_EQ(f.ColorPanels[0]->text(), "13%");
    f.Fill(u"Sexes", u"Sex", Counts({4, 3, 1}), 10);
    EXPECT_EQ(f._xofy->text(), "10 of 0 persons"); // the wording without the text-list flag
    // Column 0 numbers the rows from one, so the second row (index 1) shows 2 and column 1 shows
    // its name "v1".
    EXPECT_EQ(f.StringGrid1->model()->data(f.StringGrid1->model()->index(1, 0)).toInt(), 2);
    EXPECT_EQ(f.StringGrid1->model()->data(f.StringGrid1->model()->index(1, 1)).toString(), "v1");
    // The third count, 1, is in slice 3, and slice 4 holds nothing.
    EXPECT_EQ(f.Pie->SliceValue(3), 1);
    EXPECT_EQ(f.Pie->SliceValue(4), 0);

    // After a statistic with two rows, one with eight shows them in order
    // above the rest row, and the chart tab comes first.
    f.Fill(u"A", u"B", Counts({5, 4, 3, 3, 3, 3, 3, 3, 3, 3}), 33);
    f.Fill(u"A", u"B", Counts({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 10);
    // The details tab is made current first, so the check inside the dialog shows that ShowModal
    // switches back to the chart tab.
    f.PageControl1->setCurrentIndex(1);
    ui_.Answer([](QDialog& d) {
        auto& form = static_cast<TStatistikForm&>(d);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
        // Each slice panel lies lower than the one before it, so the eight panels keep their order
        // after the earlier two-slice fill.
        for (std::size_t i = 1; i < 8; ++i) EXPECT_LT(form.Panels[i - 1]->y(), form.Panels[i]->y()) << i;
        EXPECT_LT(form.Panels[7]->y(), form.PanelRest->y());
        form.OK->click();
    });
    // The answer clicks OK, which gives 1 as the modal result.
    EXPECT_EQ(f.ShowModal(), 1);
}

TEST_F(StatisticsFormsTest, ALongLegendTextIsCutVisiblyAndShownWholeAsItsTip) {
    const std::u16string whole = u"Sankt Johann im Pongau, Bezirk Sankt Johann, Salzburg, Österreich";
    TStatistikForm& f = *StatistikForm;
    f.Fill(u"Places", u"Place", true, {{whole, 3}, {u"Wien", 2}}, 5);
    ui_.Answer([&](QDialog& d) {
        auto& form = static_cast<TStatistikForm&>(d);
        QLabel* cut = form.Texts[0];
        EXPECT_EQ(cut->toolTip().toStdU16String(), whole);
        // The cut text ends in a horizontal ellipsis (U+2026) and still fits inside the label.
        EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
        EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->text()), cut->contentsRect().width());
        // The label stretches to within 4 pixels of the legend's right edge, so the cut happens at
        // the legend's width.
        EXPECT_GE(cut->x() + cut->width(), cut->parentWidget()->width() - 4); // to the legend's edge
        EXPECT_EQ(form.Texts[1]->text(), "Wien");
        EXPECT_TRUE(form.Texts[1]->toolTip().isEmpty());
        form.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
}

TEST_F(StatisticsFormsTest, TableFilesReadBackWithTheSameCells) {
    TStatistikForm& f = *StatistikForm;
    f.Fill(u"Places", u"Place", true, {{u"K\u00f6ln \"S\u00fcd\"", 2}, {u"Berlin", 1}}, 3);
    f.PageControl1->setCurrentIndex(1); // the details: the table row comes first
    // The typed name ends in ".txt", but row 1 writes "places.csv": the extension comes from the
    // chosen row, not from the typed name.
    ui_.AnswerFileDialog({true, Out("places.txt"), 1});
    f.SpeichernClick();
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    EXPECT_EQ(ui_.FileDialogsAsked()[0].filterRow, 1);
    const std::string ansi = kgtest::ReadFileBytes(Out("places.csv"));
    // Text that fits the ANSI code page is written in cp1252 with semicolons, every cell in quotes
    // and inner quotes doubled; the literal is split after \xFC so the escape does not swallow the
    // "d".
    EXPECT_EQ(ansi, "\"Place\";\"Count\"\n\"K\xF6ln \"\"S\xFC" "d\"\"\";\"2\"\n\"Berlin\";\"1\"\n");
    f.Fill(u"Places", u"Place", true, {{u"\u0141\u00f3d\u017a \"x\"", 1}}, 1);
    ui_.AnswerFileDialog({true, Out("wide"), 1});
    f.SpeichernClick();
    const std::string wide = kgtest::ReadFileBytes(Out("wide.csv"));
    ASSERT_GE(wide.size(), 2u);
    // Text that does not fit cp1252 is written as UTF-16 and starts with the byte order mark FF
    // FE.
    EXPECT_EQ(wide.substr(0, 2), "\xFF\xFE");

    if (!kgtest::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    std::string cells;
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'))\n"
        "rows+=list(csv.reader(open(sys.argv[2],encoding='utf-16',newline=''),delimiter='\\t'))\n"
        "print('|'.join(c for r in rows for c in r))\n";
    kgtest::WriteFileBytes(tmp_ / "read.py", script);
    ASSERT_EQ(kgtest::RunCommand("python3 " + Out("read.py") + " " + Out("places.csv") + " " + Out("wide.csv"), &cells), 0);
    // Python's csv reader undoes the doubled quotes, so every cell comes back exactly as it went
    // into Fill.
    EXPECT_EQ(cells, "Place|Count|K\u00f6ln \"S\u00fcd\"|2|Berlin|1|Place|Count|\u0141\u00f3d\u017a \"x\"|1\n");
}

TEST_F(StatisticsFormsTest, TableFilesOpenInLibreOfficeCalcSlow) {
    KG_REQUIRE_PROGRAM("soffice", "libreoffice-calc-nogui");
    // Writer alone brings soffice; the table import is Calc's.
    if (!std::filesystem::exists("/usr/lib/libreoffice/program/libsclo.so")) {
        if (kgtest::UnderCi()) FAIL() << "Calc is missing: install the package libreoffice-calc-nogui";
        GTEST_SKIP() << "Calc is not installed (Debian package libreoffice-calc-nogui)";
    }
    TStatistikForm& f = *StatistikForm;
    struct Row2 {
        std::vector<StatisticEntry> entries;
        const char* filter;
        const char* expected;
    };
    // Each case gives soffice the import filter options for reading one saved file; the export
    // options write the comma-separated text that is compared.
    const Row2 cases[] = {
        {{{u"K\u00f6ln \"S\u00fcd\"", 2}, {u"Berlin", 1}}, "59,34,1,1", "Place,Count\n\"K\u00f6ln \"\"S\u00fcd\"\"\",2\nBerlin,1\n"},
        {{{u"\u0141\u00f3d\u017a", 1}}, "9,34,65535,1", "Place,Count\n\u0141\u00f3d\u017a,1\n"},
    };
    int n = 0;
    for (const Row2& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string name = "calc" + std::to_string(++n);
        int total = 0;
        for (const StatisticEntry& e : c.entries) total += e.count;
        f.Fill(u"Places", u"Place", true, c.entries, total);
        // SaveTo writes with row 1 directly, without the file dialog.
        ASSERT_TRUE(f.SaveTo(Out(name + ".csv"), 1));
        std::filesystem::create_directories(tmp_ / name);
        // Each conversion gets its own folder, used as HOME and as output folder: soffice keeps
        // its settings there, and the converted file, which has the same name as its input, does
        // not replace the input.
        const std::string command = "cd " + Out(name) + " && HOME=" + Out(name) +
                                    " soffice --headless --infilter=\"Text - txt - csv (StarCalc):" + c.filter +
                                    "\" --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 --outdir " + Out(name) +
                                    " " + Out(name + ".csv") + " >/dev/null 2>&1";
        ASSERT_EQ(kgtest::RunCommand(command), 0);
        std::string text = kgtest::ReadFileBytes(tmp_ / name / (name + ".csv"));
        // Carriage returns are removed so the comparison holds whichever line ending soffice
        // writes.
        std::erase(text, '\r');
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(StatisticsFormsTest, PicturesOfTheChartTabWhicheverTabShows) {
    TStatistikForm& f = *StatistikForm;
    f.Fill(u"Sexes", u"Sex", Counts({4, 3, 1}), 10);
    f.PageControl1->setCurrentIndex(1);
    // The chart tab is drawn while the details tab is current, and the current tab stays as it
    // was.
    const QImage tab = f.ChartTabImage();
    ASSERT_FALSE(tab.isNull());
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    struct Row3 {
        int row;
        const char* name;
        const char* identify; // %m %Q %C
    };
    // Rows 2 to 6 give BMP, GIF, JPEG, PNG and TIFF; the third column is what ImageMagick's
    // identify reports as format, quality and compression.
    const Row3 cases[] = {{2, "p.bmp", "BMP"}, {3, "p.gif", "GIF"}, {4, "p.jpg", "JPEG 75 JPEG"},
                          {5, "p.png", "PNG"}, {6, "p.tif", "TIFF LZW"}};
    const bool identify = kgtest::HaveProgram("identify");
    for (const Row3& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(f.SaveTo(Out(c.name), c.row));
        const DecodedPicture picture = DecodePictureFile(Out(c.name));
        ASSERT_TRUE(picture.ok()) << picture.error;
        EXPECT_EQ(picture.width, tab.width());
        EXPECT_EQ(picture.height, tab.height());
        if (!identify) continue;
        std::string out;
        // The format string prints format, width, height, quality and compression on one line.
        ASSERT_EQ(kgtest::RunCommand("identify -format '%m %w %h %Q %C' '" + Out(c.name) + "'", &out), 0);
        const std::string size = std::to_string(tab.width()) + " " + std::to_string(tab.height());
        // The output must start with the first word of c.identify, the format name; rfind from
        // position 0 tests for that prefix.
        EXPECT_EQ(out.rfind(std::string(c.identify).substr(0, std::string(c.identify).find(' ')), 0), 0u) << out;
        EXPECT_NE(out.find(size), std::string::npos) << out;
        if (c.row == 4) {
            // The JPEG is written at quality 75.
            EXPECT_NE(out.find(" 75 JPEG"), std::string::npos) << out;
        }
        if (c.row == 6) {
            EXPECT_NE(out.find("LZW"), std::string::npos) << out;
        }
    }
    if (kgtest::HaveProgram("tiffinfo")) {
        std::string info;
        // tiffinfo confirms the LZW compression with a second reader.
        kgtest::RunCommand("tiffinfo '" + Out("p.tif") + "' 2>&1", &info);
        EXPECT_NE(info.find("LZW"), std::string::npos) << info;
    }
}

TEST_F(StatisticsFormsTest, CancelNoAndAFailedWrite) {
    TStatistikForm& f = *StatistikForm;
    f.Fill(u"Sexes", u"Sex", Counts({4, 3}), 7);
    // Cancelled: nothing written, nothing asked.
    f.SpeichernClick();
    EXPECT_FALSE(FileExists(Out("Statistics - Sexes.bmp")));
    EXPECT_EQ(ui_.FileDialogsAsked()[0].filterRow, 2); // the chart tab: the bitmap row
    EXPECT_EQ(ui_.FileDialogsAsked()[0].path.substr(ui_.FileDialogsAsked()[0].path.rfind('/') + 1), "Statistics - Sexes");
    // No to the one overwrite question, then cancelled: the old file stays.
    kgtest::WriteFileBytes(tmp_ / "old.png", "old");
    // The typed name ends in ".bmp", but row 5 saves a PNG, so the overwrite question names the
    // existing old.png.
    ui_.AnswerFileDialog({true, Out("old.bmp"), 5});
    ui_.Answer(IDNO);
    f.SpeichernClick();
    EXPECT_EQ(kgtest::ReadFileBytes(tmp_ / "old.png"), "old");
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_NE(ui_.AskedTexts()[0].find("old.png"), std::string::npos);
    // A target that cannot be written: "ErrorWhileSaving", nothing offered,
    // an older file kept (a folder that is a file fails for every user; a
    // read-only folder where the rights are honoured).
    kgtest::WriteFileBytes(tmp_ / "plain", "x");
    std::filesystem::create_directories(tmp_ / "ro");
    kgtest::WriteFileBytes(tmp_ / "ro" / "s.csv", "older");
    ::chmod(Out("ro").c_str(), 0555);
    // test -w fails on the read-only folder only where the mode bits are enforced; where the
    // folder is still writable, that target is skipped.
    const bool rightsHonoured = kgtest::RunCommand("test -w '" + Out("ro") + "'") != 0;
    for (const std::string& target : {Out("plain/s.csv"), Out("ro/s.csv")}) {
        if (!rightsHonoured && target == Out("ro/s.csv")) continue;
        // Both the table row and the PNG row must fail with the error message.
        for (int row : {1, 5}) {
            SCOPED_TRACE(target + " " + std::to_string(row));
            // Answers and texts left from earlier iterations are cleared, so texts.back() belongs
            // to this save.
            ui_.Clear();
            ui_.AnswerFileDialog({true, target, row});
            // Yes answers the overwrite question that the existing ro/s.csv raises.
            ui_.Answer(IDYES);
            f.SpeichernClick();
            const std::vector<std::string> texts = ui_.AskedTexts();
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back(), "Error while saving the file.");
        }
    }
    ::chmod(Out("ro").c_str(), 0755);
    EXPECT_EQ(kgtest::ReadFileBytes(tmp_ / "ro" / "s.csv"), "older");
    // No failed save offers to open the file.
    EXPECT_TRUE(ui_.DocumentsOpened().empty());
}

TEST_F(StatisticsFormsTest, CommandCountsAndShowsWithoutChangingTheFamily) {
    TPerson* a = AddPerson("Meier", "Anna");
    a->Sex = 2;
    AddPerson("meier", "Karl")->Sex = 1;
    // The modified flag is cleared after the persons are added, so the check at the end shows
    // whether the command itself changed the family.
    ClearModified();
    ui_.Answer([](QDialog& d) {
        auto& form = static_cast<TStatistikForm&>(d);
        EXPECT_EQ(form.windowTitle(), "Statistics - Birth names");
        // The total is 2 birth names among 2 persons, and the first row shows the spelling
        // "Meier".
        EXPECT_EQ(form._xofy->text(), "2 Birth names of 2 persons");
        EXPECT_EQ(form.StringGrid1->model()->data(form.StringGrid1->model()->index(0, 1)).toString(), "Meier");
        form.OK->click();
    });
    RunStatisticCommand(StatisticKind::BirthNames);
    EXPECT_EQ(ui_.Shown(), QStringList{"StatistikForm"});
    EXPECT_EQ(ModifiedFlag, 0);
}

// ---- The equaliser's dialog -------------------------------------------------------------

TEST_F(StatisticsFormsTest, EqualiserDialogLoadsStoresAndRuns) {
    CreateAppForm(DatenangleicherForm);
    // The trailing space gives the trimming something to remove.
    TPerson* z = AddPerson("zorn ", "Anna");
    AddPerson("Adler", "Bert");
    ClearModified();
    // Cancel after a change: nothing stored, nothing run.
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TDatenangleicherForm&>(d);
        EXPECT_FALSE(f.Ascii2Ansi->isChecked());
        EXPECT_TRUE(f.TrimFields->isChecked());
        EXPECT_FALSE(f.GeschwisterErneuern->isChecked());
        EXPECT_FALSE(f.GebnameLassen->GetChecked());
        EXPECT_FALSE(f.GKPChange->GetChecked());
        EXPECT_FALSE(f.Uebernehmen->isEnabled());
        // One changed option is enough to enable Apply.
        f.Ascii2Ansi->click();
        EXPECT_TRUE(f.Uebernehmen->isEnabled());
        f.Abbruch->click();
    });
    RunDataEqualizer();
    // Cancel writes no settings section at all.
    EXPECT_FALSE(ProfileIniFile(GetSettingsFilePath(false)).SectionExists("Datenangleicher"));
    EXPECT_EQ(std::string(z->BirthName.get()), "zorn ");
    EXPECT_EQ(ModifiedFlag, 0);
    // OK as it opens: the defaults stored, trimming and sorting run.
    ui_.AnswerButton("OK");
    RunDataEqualizer();
    const ProfileIniFile ini(GetSettingsFilePath(false));
    // The stored values here are the dialog's defaults, because OK was pressed without any change.
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Ascii2Ansi", "0"}, {"TrimFields", "1"}, {"GeschwisterErneuern", "0"}, {"Geburtsnamen", "1"}, {"GKPChange", "0"}})
        EXPECT_EQ(ini.ReadString("Datenangleicher", key, "?"), value) << key;
    EXPECT_EQ(std::string(z->BirthName.get()), "zorn");
    // The persons are sorted after the equaliser runs, so Adler comes before zorn.
    EXPECT_EQ(GetFirstPerson(FamilyList)->BirthName.view(), "Adler");
    EXPECT_NE(ModifiedFlag, 0);
    // No current person: the best start person is redrawn, no history step.
    EXPECT_EQ(tools_.calls, std::vector<std::string>{"show Bert redraw"});
    // Apply stores without running; the next opening shows what was stored.
    ClearModified();
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TDatenangleicherForm&>(d);
        f.GebnameLassen->SetChecked(true);
        f.GebnameGross->click();
        // Apply stores the options and disables itself until the next change.
        f.Uebernehmen->click();
        EXPECT_FALSE(f.Uebernehmen->isEnabled());
        f.Abbruch->click();
    });
    RunDataEqualizer();
    // The birth-name setting now holds the value for keeping birth names in upper case.
    EXPECT_EQ(ProfileIniFile(GetSettingsFilePath(false)).ReadString("Datenangleicher", "Geburtsnamen", "?"), "3");
    // Apply alone did not run the equaliser, so the name is still lower case.
    EXPECT_EQ(std::string(z->BirthName.get()), "zorn");
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TDatenangleicherForm&>(d);
        EXPECT_TRUE(f.GebnameLassen->GetChecked());
        EXPECT_TRUE(f.GebnameGross->isChecked());
        f.OK->click();
    });
    RunDataEqualizer();
    // Running with the stored options turns the birth name to upper case.
    EXPECT_EQ(std::string(z->BirthName.get()), "ZORN");
}

// ---- First-name lists -------------------------------------------------------------------

TEST_F(StatisticsFormsTest, FirstNameListsEditedAndWritten) {
    CreateAppForm(VNListForm);
    MaleFirstNames.Clear();
    FemaleFirstNames.Clear();
    MaleFirstNames.Add(u"Otto");
    MaleFirstNames.Add(u"Karl");
    FemaleFirstNames.Add(u"Eva");
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TVNListForm&>(d);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheetInfo);
        // Each memo shows its list sorted, one name per line: Otto was added before Karl.
        EXPECT_EQ(f._MMemo->toPlainText(), "Karl\nOtto\n");
        EXPECT_EQ(f._WMemo->toPlainText(), "Eva\n");
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        // Switching to the list tab leaves the cursor at the start of the memo.
        EXPECT_EQ(f._MMemo->textCursor().position(), 0);
        // The empty line is dropped, the line of two spaces is kept, and "karl" is dropped as a
        // repeat of Karl regardless of case, which leaves "  ", Anton and Karl.
        f._MMemo->setPlainText("Karl\n\n  \nkarl\nAnton\n");
        f._WMemo->clear();
        f.OK->click();
    });
    VNListForm->ShowModal();
    ASSERT_EQ(MaleFirstNames.Count(), 3);
    // The line of spaces sorts first.
    EXPECT_EQ(MaleFirstNames.IndexOf(u"  "), 0);
    EXPECT_TRUE(MaleFirstNames.Contains(u"Anton"));
    EXPECT_TRUE(MaleFirstNames.Contains(u"Karl"));
    EXPECT_TRUE(FemaleFirstNames.Empty());
    // The file reads back the lists.
    LoadFirstNameSexLists();
    EXPECT_EQ(MaleFirstNames.Count(), 3);
    EXPECT_TRUE(FemaleFirstNames.Empty());
    // Cancel changes nothing.
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TVNListForm&>(d);
        f._MMemo->clear();
        f.Abbruch->click();
    });
    VNListForm->ShowModal();
    EXPECT_EQ(MaleFirstNames.Count(), 3);
    // The global list is emptied so later tests do not find these names.
    MaleFirstNames.Clear();
}

// ---- Picture list -----------------------------------------------------------------------

TEST_F(StatisticsFormsTest, PictureListRowsNoPicturesAndGoTo) {
    CreateAppForm(PicViewForm);
    TPerson* a = AddPerson("Meier", "Anna");
    TPerson* b = AddPerson("Kern", "Bert");
    // With no media entries the command only reports, and the picture list is never shown.
    ShowAllPictures();
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"No person of this family has pictures or files."});
    EXPECT_TRUE(ui_.Shown().filter("PicViewForm").isEmpty());
    kgfamily::AddMediaEntry(b, "x.jpg", nullptr, "/nowhere/", nullptr);
    kgfamily::AddMediaEntry(a, "y.jpg", nullptr, "/nowhere/", nullptr);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPicViewForm&>(d);
        const QAbstractItemModel& rows = *f.PersList->model();
        ASSERT_EQ(rows.rowCount(), 2);
        // Each row gives the person's number of entries in brackets; Anna is listed before Bert
        // even though Bert's entry was added first.
        EXPECT_EQ(rows.index(0, 0).data().toString(), "[1] Meier, Anna");
        EXPECT_EQ(rows.index(1, 0).data().toString(), "[1] Kern, Bert");
        EXPECT_FALSE(f.MenuPanel->isHidden());
        f.PersList->setCurrentIndex(rows.index(1, 0));
        // Go makes the selected person current and asks the navigator to show Bert with a history
        // step.
        f.GoButton->click();
    });
    ShowAllPictures();
    EXPECT_EQ(CurrentPerson.get(), b);
    EXPECT_EQ(tools_.calls, std::vector<std::string>{"show Bert history"});
}

// ---- Picture search --------------------------------------------------------------------

TEST_F(StatisticsFormsTest, PictureSearchAsksForAFolderAndReports) {
    CurrentPerson = AddPerson("Meier", "Karl");
    // No folder answer has been set, so the folder dialog is cancelled.
    RunPictureSearch(); // cancelled: nothing said
    EXPECT_TRUE(ui_.AskedTexts().empty());
    std::filesystem::create_directories(tmp_ / "pics");
    ui_.AnswerFolder(Out("pics"));
    RunPictureSearch();
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"No pictures or files were found."});
    // A search that finds nothing leaves the family unmodified.
    EXPECT_EQ(ModifiedFlag, 0);
    // A file named after the person's family and given names is found for Karl Meier and added to
    // him, which sets the modified flag.
    kgtest::WriteFileBytes(tmp_ / "pics" / "Meier Karl.jpg", "x");
    ui_.Clear();
    ui_.AnswerFolder(Out("pics"));
    RunPictureSearch();
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"1 picture or file was found."});
    EXPECT_NE(ModifiedFlag, 0);
    // Only the navigator's picture box shows the new first picture.
    EXPECT_EQ(tools_.calls, std::vector<std::string>{"picture Karl"});
}

} // namespace
