// The main window's printer and list commands: poster printing from the
// chart preview (the print dialog's range, copies and collation, through a
// recording printer and through the PDF file printer), printer setup of
// either preview, which lays the poster, the page chart or the list out
// again for the new printer, and the list commands with a recording fake of
// the generators.

#include "PreviewTestSupport.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "OutsideTools.h"
#include "charts/ChartState.h"
#include "charts/FrameTable.h"
#include "charts/PosterPrint.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "reports/ListCommands.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "model/ChangeState.h"
#include "model/PersonTexts.h"
#include "model/Person.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "model/Relatives.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/ListDruckForm.h"

namespace {

// A4 at 600 dpi that records each sheet's origin and the document calls.
class SheetRecordingPrinter : public kgtest::A4BorderPrinter {
public:
    // Counts each document begun. A page range that selects no sheet must leave jobs unchanged.
    void BeginDoc() override {
        ++jobs;
        printing = true;
    }
    // Keeps only the sheet's origin; the display list and the span are not looked at.
    void DrawPageAt(const DisplayList&, int x, int y, std::span<const std::uint32_t>) override {
        origins.emplace_back(x, y);
    }
    int jobs = 0;
    std::vector<std::pair<int, int>> origins;
};

// The generators' calls as "kind person destination generatorKind flags".
class RecordingGenerators : public ListGenerators {
public:
    int AncestorList(TPerson* start, ListDestination destination, int kind, int flags) override {
        return Record("ancestor", start, destination, kind, flags);
    }
    int DescendantList(TPerson* start, ListDestination destination, int kind, int flags) override {
        return Record("descendant", start, destination, kind, flags);
    }
    // The birthday list has no start person and no kind or flags, so it records "-" and 0 0.
    int BirthdayList(ListDestination destination) override { return Record("birthday", nullptr, destination, 0, 0); }
    int PersonalSheets(ListDestination destination, int flags, const std::vector<TPerson*>& checked) override {
        std::string names;
        // The checked persons' given names, joined by commas in the order of checked, e.g.
        // "Vater1,Vater2,Erna".
        for (const TPerson* p : checked) names += (names.empty() ? "" : ",") + p->GivenNames.str();
        return Record("sheets " + names, nullptr, destination, 0, flags);
    }
    // Appends one line "what names destination kind flags", e.g. "ancestor Kind 120 2 7", with "-"
    // when there is no person. When the destination is the preview and pages is above zero, it
    // writes that many pages into the preview: BeginDoc opens the first page and each NewPage adds
    // one, so pages = 3 gives "Page 1 of 3". The call returns result, so a test can let a
    // generator report that it made nothing (0).
    int Record(const std::string& what, const TPerson* person, int destination, int kind, int flags) {
        calls.push_back(what + " " + (person ? person->GivenNames.str() : std::string("-")) + " " +
                        std::to_string(destination) + " " + std::to_string(kind) + " " + std::to_string(flags));
        if (preview && pages > 0 && destination == ReportToPreview) {
            preview->BeginDoc();
            for (int page = 1; page < pages; ++page) preview->NewPage();
            preview->EndDoc();
        }
        return result;
    }
    std::vector<std::string> calls;
    int result = 1;
    // Pages written into the preview for a list into the preview.
    TPagePrinter* preview = nullptr;
    int pages = 0;
};

class MainPrintTest : public kgtest::PreviewUiTest {
protected:
    // Tests change these globals, so the options copied at construction and the preview as
    // destination are put back before the base teardown.
    void TearDown() override {
        ListPrintOptions = listOptions_;
        ReportDestination = ReportToPreview;
        PreviewUiTest::TearDown();
    }
    // Answers the print dialog: from-to (0: all), copies, collation; records what it offered.
    void AnswerPrintDialog(int from, int to, int copies, bool collate) {
        // Runs when the print dialog opens. It first records the maximum and value of the from and
        // to boxes as offered, then enters the answer. A from of 0 chooses all pages and leaves
        // the range boxes untouched.
        ui_.Answer([=, this](QDialog& d) {
            auto& f = static_cast<TPrintDialogForm&>(d);
            offered_ = {f.PrintFrom->maximum(), f.PrintFrom->value(), f.PrintTo->maximum(), f.PrintTo->value()};
            actualPageEnabled_ = f.PrintActPage->isEnabled();
            f.PrintCopies->setValue(copies);
            f.PrintCollate->setChecked(collate);
            if (from > 0) {
                f.PrintFrom->setValue(from);
                f.PrintTo->setValue(to);
                f.PrintPages->setChecked(true);
            } else {
                f.PrintAll->setChecked(true);
            }
            f.OK->click();
        });
    }
    // Answers the printer setup dialog: OK with the orientation, or Cancel.
    void AnswerPrinterSetup(bool ok, bool landscape = false) {
        // Both radio buttons are set, so exactly one orientation is checked before OK or Abbrechen
        // is clicked.
        ui_.Answer([=](QDialog& d) {
            auto& f = static_cast<TPrinterSetupDialog&>(d);
            f.Querformat->setChecked(landscape);
            f.Hochformat->setChecked(!landscape);
            (ok ? f.OK : f.Abbrechen)->click();
        });
    }

    SheetRecordingPrinter printer_;
    // Declared after printer_, so the printer exists when it is installed and is removed only
    // after the installer is destroyed, since members are destroyed in reverse order.
    ScopedPrinter printerInstalled_{printer_};
    // A copy of the global options as they stood when the fixture was built; TearDown restores it.
    const TListPrintOptions listOptions_ = ListPrintOptions;
    std::vector<int> offered_;
    // Starts true so a dialog that never ran cannot pass the check that the current-page choice
    // was disabled.
    bool actualPageEnabled_ = true;
};

TEST_F(MainPrintTest, ThePosterPrintButtonOffersEverySheetAndPrintsTheChosenOnes) {
    // A 9000 by 12000 poster takes a 2 by 2 grid of A4 sheets, as the asserts below require.
    ShowPoster(9000, 12000);
    const PosterSheetGrid grid = MeasurePosterSheets(9000, 12000);
    ASSERT_EQ(grid.across, 2);
    ASSERT_EQ(grid.down, 2);
    QAction* print = Item("TBPPPrint2");
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), "Print [" + GetDefaultPrinterName("(none)") + "]");
    // Sheets are numbered row by row from 1. With across = 2, sheet 3 is row 2, column 1. Its
    // origin is the grid origin moved back by that column's and that row's offsets.
    const auto origin = [&grid](int sheet) {
        const int row = (sheet - 1) / grid.across + 1, column = (sheet - 1) % grid.across + 1;
        return std::pair{grid.originX - grid.OffsetX(column), grid.originY - grid.OffsetY(row)};
    };
    struct Row {
        const char* what;
        int from, to, copies;
        bool collate;
        std::vector<int> sheets;
    };
    // Without collation each sheet repeats before the next one (2 2 3 3). With collation the whole
    // range repeats (2 3 2 3).
    const Row rows[] = {
        {"all", 0, 0, 1, false, {1, 2, 3, 4}},
        {"pages 2-3, two copies", 2, 3, 2, false, {2, 2, 3, 3}},
        {"pages 2-3, two collated copies", 2, 3, 2, true, {2, 3, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        printer_.origins.clear();
        const int jobs = printer_.jobs;
        AnswerPrintDialog(row.from, row.to, row.copies, row.collate);
        print->trigger();
        // Four sheets: from offers 1 to 4 starting at 1, and to offers up to 4 starting at 4. The
        // current page cannot be chosen for a poster.
        EXPECT_EQ(offered_, (std::vector<int>{4, 1, 4, 4}));
        EXPECT_FALSE(actualPageEnabled_);
        EXPECT_EQ(printer_.jobs, jobs + 1);
        std::vector<std::pair<int, int>> expected;
        for (int sheet : row.sheets) expected.push_back(origin(sheet));
        EXPECT_EQ(printer_.origins, expected);
        EXPECT_EQ(printer_.title, u"Ahnentafel Meier");
        EXPECT_TRUE(ui_.AskedTexts().empty());
    }
    // Cancel prints nothing; a range that selects no sheet starts no job and says so.
    const int jobs = printer_.jobs;
    ui_.Answer([](QDialog& d) { static_cast<TPrintDialogForm&>(d).Abbruch->click(); });
    print->trigger();
    // From 3 to 2 selects no sheet. This only produces the message; it does not start a job.
    AnswerPrintDialog(3, 2, 1, false);
    print->trigger();
    EXPECT_EQ(printer_.jobs, jobs);
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"There is nothing to print."});
    // Without a printer the button is disabled.
    printer_.printerCount = 0;
    // Showing the chart preview again makes the button's state follow the new printer count.
    MainForm->PaintPreviewPanel->ShowChartPreview();
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(MainPrintTest, ThePosterPrintsItsSheetsThroughThePdfPrinter) {
    // The page count and title are read with pdfinfo, so the program has to be present.
    KG_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    QtPrinterDevice& pdf = InstallQtPrinter();
    SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
    pdf.Refresh();
    pdf.SetOrientation(poPortrait);
    const std::string file = (tmp_ / "poster.pdf").string();
    pdf.SetOutputFileName(file);
    const PosterSheetGrid grid = MeasurePosterSheets(9000, 5000);
    ASSERT_GE(grid.Count(), 2);
    ShowPoster(9000, 5000);
    AnswerPrintDialog(0, 0, 2, true);
    Item("TBPPPrint2")->trigger();
    const kgtest::PdfInfo info = kgtest::ReadPdfInfo(file);
    // A negative page count means pdfinfo could not read the file; its output is printed with the
    // failure.
    ASSERT_GE(info.pages, 0) << info.text;
    // Two collated copies print every sheet twice.
    EXPECT_EQ(info.pages, grid.Count() * 2);
    EXPECT_TRUE(std::regex_search(info.text, std::regex("Title:\\s+Ahnentafel Meier"))) << info.text;
    // A range without sheets leaves the file as it was.
    const auto before = std::filesystem::last_write_time(file);
    const auto size = std::filesystem::file_size(file);
    AnswerPrintDialog(2, 1, 1, false);
    Item("TBPPPrint2")->trigger();
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    // Clears the output file so later printing in the run does not write into this temporary file.
    pdf.SetOutputFileName({});
    MainForm->PPCloseClick();
    UninstallQtPrinter();
}

TEST_F(MainPrintTest, PrinterSetupOfTheChartPreviewBuildsThePosterAgainForTheNewOrientation) {
    TPerson* start = Ancestors(9);
    MainForm->UpdateMenuState();
    AnswerChartDialogs(-1, start);
    Item("AhnentafelPoster1")->trigger();
    ASSERT_TRUE(PosterShown());
    // The chart's display list is compared by pointer; a new one shows that the poster was built
    // again.
    const std::shared_ptr<DisplayList> portrait = TafelDruckForm->Chart.ChartMetafile;
    const QString portraitPages = MainForm->StatusPanels[1]->text();
    // Cancel: nothing stored, nothing built.
    AnswerPrinterSetup(false, true);
    Item("TBPrintOptionen2")->trigger();
    EXPECT_EQ(TafelDruckForm->Chart.ChartMetafile, portrait);
    EXPECT_EQ(printer_.orientation, poPortrait);
    // -1 is the default when no orientation has been stored, so Cancel saved nothing.
    EXPECT_EQ(ReadSettingInt("Druck", "Ausrichtung", -1), -1);
    // Landscape: stored, the poster built again with the sheets of the new orientation, fitted.
    Item("TBPPView4")->trigger();
    AnswerPrinterSetup(true, true);
    Item("TBPrintOptionen2")->trigger();
    EXPECT_EQ(printer_.orientation, poLandscape);
    EXPECT_EQ(ReadSettingInt("Druck", "Ausrichtung", -1), 1);
    EXPECT_NE(TafelDruckForm->Chart.ChartMetafile, portrait);
    ASSERT_TRUE(PosterShown());
    EXPECT_TRUE(Item("TBPPView5")->isChecked());
    const PosterSheetGrid grid =
        MeasurePosterSheets(TafelDruckForm->Chart.PosterWidth, TafelDruckForm->Chart.PosterHeight);
    EXPECT_EQ(MainForm->StatusPanels[1]->text(),
              QStringLiteral("Pages: %1 [%2x%3]").arg(grid.Count()).arg(grid.across).arg(grid.down));
    EXPECT_NE(MainForm->StatusPanels[1]->text(), portraitPages);
    // The file menu stays disabled while the preview is shown.
    EXPECT_FALSE(Item("Datei")->isEnabled());
    MainForm->PPCloseClick();
}

TEST_F(MainPrintTest, PrinterSetupOfThePagePreviewMakesThePageChartAgainAtTheWholePage) {
    TPerson* start = Ancestors(2);
    MainForm->UpdateMenuState();
    AnswerChartDialogs(0, start);
    Item("Ahnentafel1")->trigger();
    ASSERT_TRUE(PageShown());
    ASSERT_GE(MainForm->PrintPreviewPanel->PrintPreview->GetPageCount(), 1);
    std::shared_ptr<const DisplayList> page = MainForm->PrintPreviewPanel->PrintPreview->GetPages(1);
    // A portrait page is taller than wide; after the landscape setup the first page must be wider
    // than tall.
    ASSERT_LT(page->Width(), page->Height());
    Item("TBPPView1")->trigger();
    // Disabled by hand, so the check after the setup shows that the setup leaves this button's
    // state alone.
    Item("TBPPExport")->setEnabled(false);
    AnswerPrinterSetup(true, true);
    Item("TBPrintOptionen")->trigger();
    ASSERT_TRUE(PageShown());
    EXPECT_TRUE(MainForm->PrintPreviewPanel->PrintPreview->isVisibleTo(MainForm));
    page = MainForm->PrintPreviewPanel->PrintPreview->GetPages(1);
    EXPECT_GT(page->Width(), page->Height());
    EXPECT_TRUE(Item("TBPPView2")->isChecked());
    EXPECT_FALSE(Item("TBPPExport")->isEnabled()); // left as it was
    EXPECT_FALSE(Item("Datei")->isEnabled());
    EXPECT_TRUE(MainForm->PrintPreviewPanel->PageToolBar->isVisibleTo(MainForm));
    MainForm->PPCloseClick();
}

TEST_F(MainPrintTest, TheSaveMenuOfAListMakesItAgainIntoAFileOfTheChosenFormat) {
    TPerson* start = Ancestors(2);
    PersSuche3Form->ChosenPerson = start;
    RecordingGenerators generators;
    const ScopedListGenerators installed(generators);
    MainForm->PrintPreviewPanel->ShowPagePreview(TPagePreviewPanel::PageView::WholePage);
    // Tag 0 on the preview, as a page preview of a list leaves it.
    MainForm->PrintPreviewPanel->PrintPreview->setProperty("Tag", 0);
    const auto shown = [] {
        std::string tags;
        for (QAction* a : MainForm->PrintPreviewPanel->SavePopupMenu->actions())
            if (a->isVisible()) tags += std::to_string(a->property("Tag").toInt()) + " ";
        return tags;
    };
    ListPrintOptions.Liste = 0;
    MainForm->PrintPreviewPanel->TBExportPopup();
    // The visible items' tags in menu order. Only Liste 3, the birthday list, adds the item tagged
    // 7.
    EXPECT_EQ(shown(), "1 3 4 5 6 2 ");
    ListPrintOptions.Liste = 3;
    MainForm->PrintPreviewPanel->TBExportPopup();
    EXPECT_EQ(shown(), "1 3 4 5 6 2 7 ");
    // "HTML": the birthday list again, into a file in that format.
    Item("FileFormat4")->trigger();
    // In these tests the destination 119 goes with output into a file and 120 with the page
    // preview. FileFormat4 sets OutputFormat 3 and FileFormat3 sets 2.
    EXPECT_EQ(generators.calls, std::vector<std::string>{"birthday - 119 0 0"});
    EXPECT_EQ(OutputFormat, 3);
    EXPECT_EQ(ReportDestination, ReportToFile);
    ListPrintOptions.Liste = 0;
    generators.calls.clear();
    Item("FileFormat3")->trigger();
    EXPECT_EQ(generators.calls, std::vector<std::string>{"ancestor Kind 119 1 15"});
    EXPECT_EQ(OutputFormat, 2);
    // TearDown does not restore OutputFormat, so it is set back here along with the destination.
    ReportDestination = ReportToPreview;
    OutputFormat = 2;
}

TEST_F(MainPrintTest, PrinterSetupOfThePagePreviewMakesTheListOfListeAgain) {
    TPerson* start = Ancestors(2);
    TPerson* other = kgfamily::AddPerson("Schulz", "Erna");
    CurrentPerson = other;
    PersSuche3Form->ChosenPerson = start;
    PersonenAuswahlForm2->Fill();
    // Start is unchecked in the person selection, so the sheets call below lists only the three
    // persons still ticked.
    PersonenAuswahlForm2->Rows.SetChecked(PersonenAuswahlForm2->Rows.RowOf(start), false);
    RecordingGenerators generators;
    const ScopedListGenerators installed(generators);
    // With these options the recorded kind numbers differ per list, and the flags field shows
    // PersDaten (7).
    ListPrintOptions.ALSortierung = 1;
    ListPrintOptions.Partner = 2;
    ListPrintOptions.FLSortierung = 1;
    ListPrintOptions.PersDaten = 7;
    struct Row {
        int liste;
        int result;
        std::string call;
        bool shown; // the preview came back
    };
    const Row rows[] = {
        {0, 1, "ancestor Kind 120 2 7", true},
        {1, 1, "descendant Kind 120 3 7", true},
        {2, 1, "descendant Erna 120 5 7", true}, // the current person's, as the command made it
        {3, 1, "birthday - 120 0 0", true},
        {3, 0, "birthday - 120 0 0", false},
        {4, 1, "sheets Vater1,Vater2,Erna - 120 0 7", true},
        {4, 0, "sheets Vater1,Vater2,Erna - 120 0 7", false},
    };
    for (const Row& row : rows) {
        // Traced as liste * 10 + result, e.g. 31 for the birthday list that makes pages.
        SCOPED_TRACE(row.liste * 10 + row.result);
        ListPrintOptions.Liste = static_cast<std::int16_t>(row.liste);
        MainForm->PrintPreviewPanel->ShowPagePreview(TPagePreviewPanel::PageView::WholePage);
        Item("TBPrintOptionen")->setProperty("Tag", 0);
        Item("TBPPView1")->trigger();
        generators.calls.clear();
        generators.result = row.result;
        // The destination is set to a file first, so the check after the setup shows that the
        // setup makes the list into the preview again.
        ReportDestination = ReportToFile;
        AnswerPrinterSetup(true);
        Item("TBPrintOptionen")->trigger();
        EXPECT_EQ(generators.calls, std::vector<std::string>{row.call});
        EXPECT_EQ(ReportDestination, ReportToPreview);
        // A result of 0 leaves the page view unchecked, since no preview came back.
        EXPECT_EQ(Item("TBPPView3")->isChecked(), row.shown);
        EXPECT_TRUE(MainForm->PrintPreviewPanel->PrintPreview->isVisibleTo(MainForm));
        EXPECT_TRUE(ui_.AskedTexts().empty());
    }
    // Cancel makes nothing; without a printer no generator runs and the memo stands in for the pages.
    generators.calls.clear();
    AnswerPrinterSetup(false);
    Item("TBPrintOptionen")->trigger();
    printer_.printerCount = 0;
    AnswerPrinterSetup(true);
    Item("TBPrintOptionen")->trigger();
    EXPECT_TRUE(generators.calls.empty());
    EXPECT_FALSE(MainForm->PrintPreviewPanel->PrintPreview->isVisibleTo(MainForm));
    ASSERT_TRUE(MainForm->PrintPreviewPanel->PreviewMemo->isVisibleTo(MainForm));
    EXPECT_TRUE(MainForm->PrintPreviewPanel->PreviewMemo->toPlainText().startsWith("Oops, no printer installed!\n\nFor kinsgrove"))
        << MainForm->PrintPreviewPanel->PreviewMemo->toPlainText().toStdString();
    EXPECT_FALSE(Item("TBPPPrint")->isEnabled());
    EXPECT_FALSE(Item("TBPPView2")->isVisible());
    int zoomBoxes = 0;
    // The zoom box is found through the toolbar's widget for each action; there must be exactly
    // one, and it is hidden.
    for (QAction* action : MainForm->PrintPreviewPanel->PageToolBar->actions())
        if (MainForm->PrintPreviewPanel->PageToolBar->widgetForAction(action) == MainForm->PrintPreviewPanel->ZoomList) {
            ++zoomBoxes;
            EXPECT_FALSE(action->isVisible());
        }
    EXPECT_EQ(zoomBoxes, 1);
    MainForm->PPCloseClick();
}

// ---- The list commands -------------------------------------------------------------------

class MainListTest : public MainPrintTest {
protected:
    void SetUp() override {
        MainPrintTest::SetUp();
        start_ = Ancestors(2);
        other_ = kgfamily::AddPerson("Schulz", "Erna");
        CurrentPerson = other_;
        MainForm->UpdateMenuState();
        // Lists sent to the preview write generators_.pages pages into the real page preview.
        generators_.preview = MainForm->PrintPreviewPanel->PrintPreview;
    }
    // Answers the list dialog: records its tab and caption, chooses the options, OK or Cancel.
    void AnswerListDialog(bool ok, const std::function<void(TListDruckForm&)>& choose = {}) {
        // Records the dialog's tab and caption before the chosen options are applied, then OK or
        // Abbruch ends it.
        ui_.Answer([=, this](QDialog& d) {
            auto& f = static_cast<TListDruckForm&>(d);
            shownTab_ = f.PageControl1->currentIndex();
            caption_ = f.windowTitle();
            if (choose) choose(f);
            (ok ? f.OK : f.Abbruch)->click();
        });
    }
    // Answers the start-person dialog with person (OK) or Cancel.
    void AnswerStartPerson(bool ok, TPerson* person) {
        ui_.Answer([=, this](QDialog& d) {
            auto& f = static_cast<TPersSuche3Form&>(d);
            startCaption_ = f.windowTitle();
            groupBox_ = f.PersonGroupBox->title();
            f.ChosenPerson = person;
            // Ends the dialog with 1 to accept or 2 to decline; ChosenPerson may be null to test
            // OK without a person.
            f.done(ok ? 1 : 2);
        });
    }
    // The flags that the list commands pass are PersDaten. The birthday list passes 0 instead, so
    // callers leave this field out for it.
    std::string Flags() const { return std::to_string(ListPrintOptions.PersDaten); }

    TPerson* start_ = nullptr;
    TPerson* other_ = nullptr;
    RecordingGenerators generators_;
    // Installed for the fixture's lifetime, after generators_ exists. realGenerators_ is a plain
    // ListGenerators that a test installs on top to run the real lists.
    ScopedListGenerators generatorsInstalled_{generators_};
    ListGenerators realGenerators_;
};

TEST_F(MainListTest, EachListItemOpensItsTabAndCallsItsGeneratorIntoThePagePreview) {
    struct Row {
        const char* item;
        int tab;
        std::function<void(TListDruckForm&)> choose;
        const char* startCaption; // empty: no start-person dialog
        const char* groupBox;
        std::string call; // without the flags
    };
    const Row rows[] = {
        {"Ahnenliste1", 0, [](TListDruckForm& f) { f.Staemme->setChecked(true); }, "Create an ancestor list",
         "Youngest person", "ancestor Kind 120 2 "},
        {"Stammliste1", 1, [](TListDruckForm& f) { f.weglassen->setChecked(true); }, "Create a descendant list",
         "Oldest person", "descendant Kind 120 3 "},
        {"Familienliste1", 2, [](TListDruckForm& f) { f.chronologisch->setChecked(true); }, "", "",
         "descendant Erna 120 5 "},
        {"Geburtstagsliste1", 3, {}, "", "", "birthday - 120 0 0"},
        {"Personenbltter1", 4, {}, "", "", "sheets Kind,Vater2,Erna - 120 0 "},
    };
    // Three pages, so the navigation on page 1 can be checked: back disabled, forward enabled.
    generators_.pages = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        ui_.Clear();
        generators_.calls.clear();
        startCaption_.clear();
        // Set to 1 before each command. A list made into the preview must reset it to 0, while the
        // export below keeps 1.
        Item("TBPrintOptionen")->setProperty("Tag", 1);
        AnswerListDialog(true, row.choose);
        // An empty start caption marks a list that asks for no start person, so no answer is
        // queued for that dialog.
        if (*row.startCaption) AnswerStartPerson(true, start_);
        // For the person sheets the selection dialog opens. Unticking start_'s father leaves three
        // names in the recorded call.
        if (row.tab == 4)
            ui_.Answer([this](QDialog& d) {
                auto& f = static_cast<TPersonenAuswahlForm2&>(d);
                f.Rows.SetChecked(f.Rows.RowOf(GetFather(start_)), false);
                f.OK->click();
            });
        Item(row.item)->trigger();
        EXPECT_EQ(shownTab_, row.tab);
        EXPECT_EQ(caption_, "Create a list");
        EXPECT_EQ(startCaption_, row.startCaption);
        if (*row.startCaption) {
            EXPECT_EQ(groupBox_, row.groupBox);
        }
        EXPECT_EQ(ListPrintOptions.Liste, row.tab);
        // The birthday call ends in "0 0" and has no flags field.
        const std::string flags = row.tab == 3 ? "" : Flags();
        EXPECT_EQ(generators_.calls, std::vector<std::string>{row.call + flags});
        EXPECT_TRUE(ui_.AskedTexts().empty());
        ASSERT_TRUE(PageShown());
        EXPECT_EQ(Item("TBPrintOptionen")->property("Tag").toInt(), 0);
        EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->property("Tag").toInt(), 0);
        EXPECT_TRUE(Item("TBPPView3")->isChecked());
        EXPECT_FALSE(Item("Datei")->isEnabled());
        EXPECT_TRUE(MainForm->PrintPreviewPanel->PageToolBar->isVisibleTo(MainForm));
        // Page 1 of 3: back disabled, forward enabled.
        EXPECT_EQ(MainForm->StatusPanels[1]->text(), "Page 1 of 3");
        EXPECT_FALSE(Item("TBPPTLeft")->isEnabled());
        EXPECT_FALSE(Item("TBPPLeft")->isEnabled());
        EXPECT_TRUE(Item("TBPPRight")->isEnabled());
        EXPECT_TRUE(Item("TBPPTRight")->isEnabled());
        MainForm->PPCloseClick();
    }
    // The tool button keeps the tab of the list chosen last.
    AnswerListDialog(false);
    Item("TBListeDrucken")->trigger();
    EXPECT_EQ(shownTab_, 4);
}

TEST_F(MainListTest, CancelEndsSilentlyANoPersonIsSaidAndWithoutAPrinterTheMemoStandsInForThePages) {
    struct Row {
        const char* what;
        const char* item;
        int printers;
        bool listOk, startOk;
        TPerson* person;
        int result;
        std::vector<std::string> calls;
        std::vector<std::string> told;
        bool preview;
    };
    const Row rows[] = {
        {"list dialog cancelled", "Ahnenliste1", 1, false, true, nullptr, 1, {}, {}, false},
        {"start person cancelled", "Stammliste1", 1, true, false, nullptr, 1, {}, {}, false},
        {"OK without a person", "Ahnenliste1", 1, true, true, nullptr, 1, {}, {"This person does not exist."}, false},
        {"an empty birthday list", "Geburtstagsliste1", 1, true, true, nullptr, 0, {"birthday - 120 0 0"}, {}, false},
        {"no printer: asked, not made", "Ahnenliste1", 0, true, true, start_, 1, {}, {}, true},
        {"no printer: no person selection", "Personenbltter1", 0, true, true, nullptr, 1, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui_.Clear();
        generators_.calls.clear();
        generators_.result = row.result;
        printer_.printerCount = row.printers;
        AnswerListDialog(row.listOk);
        // Only the ancestor and descendant lists ask for a start person, and only after the list
        // dialog was accepted.
        const bool asks = std::string(row.item) == "Ahnenliste1" || std::string(row.item) == "Stammliste1";
        if (row.listOk && asks) AnswerStartPerson(row.startOk, row.person);
        // The number passed selects the list, mapped from the item names used in the rows.
        ListeDruckenClick(std::string(row.item) == "Ahnenliste1"         ? 1
                                    : std::string(row.item) == "Stammliste1"       ? 2
                                    : std::string(row.item) == "Geburtstagsliste1" ? 4
                                                                                    : 5);
        EXPECT_EQ(generators_.calls, row.calls);
        EXPECT_EQ(ui_.AskedTexts(), row.told);
        // Without a printer the preview still opens, but the memo replaces the pages and printing
        // is disabled.
        EXPECT_EQ(PageShown(), row.preview);
        if (row.preview) {
            EXPECT_TRUE(MainForm->PrintPreviewPanel->PreviewMemo->isVisibleTo(MainForm));
            EXPECT_FALSE(MainForm->PrintPreviewPanel->PrintPreview->isVisibleTo(MainForm));
            EXPECT_FALSE(Item("TBPPPrint")->isEnabled());
        }
        MainForm->PPCloseClick();
        ui_.Clear();
    }
    printer_.printerCount = 1;
}

TEST_F(MainListTest, ThePersonSheetCommandPrintsTheCurrentPersonAloneAndPrinterSetupRepeatsIt) {
    generators_.pages = 1;
    Item("Personenblattdrucken1")->trigger();
    const std::string sheet = "sheets Erna - 120 0 " + Flags();
    EXPECT_EQ(generators_.calls, std::vector<std::string>{sheet});
    // The command checks only the current person, Erna, in the person selection.
    EXPECT_EQ(PersonenAuswahlForm2->CheckedPersons(), std::vector<TPerson*>{other_});
    // The list holds that person alone; "all" ticks no one else, and the next Fill shows everybody.
    QAbstractItemModel* shown = PersonenAuswahlForm2->LBPersonen->model();
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->index(0, 0).data().toString(), ToQString(FormatSurnameFirstW(other_)));
    EXPECT_EQ(shown->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // "All" ticks only the rows shown, so the one person stays the only one checked.
    PersonenAuswahlForm2->MarkAlleClick();
    EXPECT_EQ(PersonenAuswahlForm2->CheckedPersons(), std::vector<TPerson*>{other_});
    PersonenAuswahlForm2->Fill();
    // Fill brings back a row for every person of the family.
    EXPECT_EQ(PersonenAuswahlForm2->LBPersonen->model()->rowCount(), static_cast<int>(kgfamily::FamilyPersons().size()));
    PersonenAuswahlForm2->ShowOnly(other_);
    EXPECT_EQ(ListPrintOptions.Liste, 4);
    ASSERT_TRUE(PageShown());
    EXPECT_EQ(Item("TBPrintOptionen")->property("Tag").toInt(), 0);
    // A single page leaves all four navigation buttons disabled.
    for (const char* name : {"TBPPTLeft", "TBPPLeft", "TBPPRight", "TBPPTRight"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
    // Printer setup makes the same sheet again.
    generators_.calls.clear();
    AnswerPrinterSetup(true);
    Item("TBPrintOptionen")->trigger();
    EXPECT_EQ(generators_.calls, std::vector<std::string>{sheet});
    MainForm->PPCloseClick();
    // The navigator's item runs the same command; a zero result shows no preview.
    generators_.calls.clear();
    generators_.result = 0;
    // The navigator's own action, found by its object name, runs the same command.
    auto* navigatorItem = MainForm->NavigatorPanel->findChild<QAction*>(QStringLiteral("Personenblattdrucken"));
    ASSERT_NE(navigatorItem, nullptr);
    EXPECT_TRUE(navigatorItem->isVisible());
    navigatorItem->trigger();
    EXPECT_EQ(generators_.calls, std::vector<std::string>{sheet});
    EXPECT_FALSE(PageShown());
    // Without a current person, or without a family, the command does nothing.
    generators_.calls.clear();
    // Neither a missing current person nor an empty family calls a generator or opens the preview.
    CurrentPerson = nullptr;
    Personenblattdrucken1Click();
    ClearFamily();
    Personenblattdrucken1Click();
    EXPECT_TRUE(generators_.calls.empty());
    EXPECT_FALSE(PageShown());
}

TEST_F(MainListTest, TheExportCommandWritesTheChosenListIntoAFileWithoutAPreview) {
    // The selection shows start_ alone, so the exported sheets name only Kind.
    PersonenAuswahlForm2->ShowOnly(start_);
    struct Row {
        int tab;
        bool asks;
        std::string call;
    };
    const Row rows[] = {
        {0, true, "ancestor Kind 119 1 "},
        {1, true, "descendant Kind 119 1 "},
        {2, false, "descendant Erna 119 4 "},
        {3, false, "birthday - 119 0 0"},
        {4, false, "sheets Kind - 119 0 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        ui_.Clear();
        generators_.calls.clear();
        startCaption_.clear();
        Item("TBPrintOptionen")->setProperty("Tag", 1);
        // The tab chosen in the dialog decides which list is exported.
        AnswerListDialog(true, [tab = row.tab](TListDruckForm& f) { f.PageControl1->setCurrentIndex(tab); });
        if (row.asks) AnswerStartPerson(true, start_);
        ListeExportierenClick();
        EXPECT_EQ(caption_, "Export a list");
        EXPECT_EQ(startCaption_, row.tab == 0 ? "Export an ancestor list" : row.tab == 1 ? "Export a descendant list" : "");
        EXPECT_EQ(generators_.calls, std::vector<std::string>{row.call + (row.tab == 3 ? "" : Flags())});
        EXPECT_EQ(ReportDestination, ReportToFile);
        EXPECT_EQ(Item("TBPrintOptionen")->property("Tag").toInt(), 1);
        EXPECT_FALSE(PageShown());
        // The list dialog plus the start-person dialog when it asks; the person selection is never
        // shown for an export.
        EXPECT_EQ(ui_.Shown().size(), row.asks ? 2 : 1); // the person selection is not shown
    }
}

// A look changes nothing: every list and chart of a GEDCOM family whose
// relative lists are not in their natural order (children by birth, the
// earlier marriage first) leaves the family unmodified, with its lists as
// they were, so leaving the program asks nothing.
TEST_F(MainListTest, NoListOrChartMarksTheFamilyChanged) {
    ClearFamily();
    const std::filesystem::path ged = tmp_ / "look.ged";
    // In the file Karl (born 1950) comes before Else (born 1940), and the marriage of 1935 comes
    // before the one of 1915, so sorting either list would change the family.
    kgtest::WriteFileBytes(ged, "0 HEAD\n1 SOUR TEST\n1 SUBM @U1@\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                                "0 @U1@ SUBM\n1 NAME Tester\n"
                                "0 @I1@ INDI\n1 NAME Otto /Muster/\n1 SEX M\n1 BIRT\n2 DATE 1890\n1 FAMS @F1@\n1 FAMS @F2@\n"
                                "0 @I2@ INDI\n1 NAME Martha /Berg/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1900\n1 FAMS @F1@\n"
                                "0 @I3@ INDI\n1 NAME Karl /Muster/\n1 SEX M\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n"
                                "0 @I4@ INDI\n1 NAME Else /Muster/\n1 SEX F\n1 BIRT\n2 DATE 1940\n1 FAMC @F1@\n"
                                "0 @I5@ INDI\n1 NAME Ida /Alt/\n1 SEX F\n1 FAMS @F2@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1935\n1 CHIL @I3@\n1 CHIL @I4@\n"
                                "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 MARR\n2 DATE 1915\n"
                                "0 TRLR\n");
    // The report is turned off for the load and its old value put back afterwards.
    const int report = ShowGedcomReport;
    ShowGedcomReport = 0;
    TargetFileName = ged.string();
    ASSERT_NE(OpenFamily(OpenNamedReplace), 0);
    ShowGedcomReport = report;
    TPerson* otto = FindPersonByRef("@I1@");
    TPerson* karl = FindPersonByRef("@I3@");
    ASSERT_NE(otto, nullptr);
    ASSERT_NE(karl, nullptr);
    ASSERT_EQ(GetChild(otto, 0), karl); // the file's order, not the births'
    std::vector<TPerson*> persons;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) persons.push_back(p);
    // Snapshots every person's child, sibling and partner lists in order. A null pointer ends each
    // person's entry, so a list that moves between persons is also seen.
    const auto orders = [&persons] {
        std::vector<const TPerson*> lists;
        for (TPerson* p : persons) {
            for (int i = 0; i < GetChildCount(p); ++i) lists.push_back(GetChild(p, i));
            for (int i = 0; i < GetSiblingCount(p); ++i) lists.push_back(GetSibling(p, i));
            for (int i = 0; i < GetPartnerCount(p); ++i) lists.push_back(GetPartner(p, i));
            lists.push_back(nullptr);
        }
        return lists;
    };
    const auto before = orders();
    ASSERT_EQ(ModifiedFlag, 0);
    CurrentPerson = karl;
    MainForm->UpdateMenuState();
    // With the dead included, the birthday list has Martha's date to sort.
    ListPrintOptions.GLnurLebende = 0; // the birthday list of the dead too: Martha's
    const ScopedListGenerators realGenerators(realGenerators_);
    struct Row {
        const char* item;
        std::function<void(TListDruckForm&)> choose; // a list's options; none for a chart
        int chartTab;
        TPerson* start;
    };
    const Row rows[] = {
        {"Ahnenliste1", [](TListDruckForm& f) { f.Kennziffern->setChecked(true); }, -1, karl},
        {"Ahnenliste1", [](TListDruckForm& f) { f.Staemme->setChecked(true); }, -1, karl},
        {"Stammliste1", [](TListDruckForm& f) { f.alsAnhang->setChecked(true); }, -1, otto},
        {"Stammliste1", [](TListDruckForm& f) { f.imText->setChecked(true); }, -1, otto},
        {"Stammliste1", [](TListDruckForm& f) { f.weglassen->setChecked(true); }, -1, otto},
        {"Familienliste1", [](TListDruckForm& f) { f.alphabetisch->setChecked(true); }, -1, nullptr},
        {"Familienliste1", [](TListDruckForm& f) { f.chronologisch->setChecked(true); }, -1, nullptr},
        {"Geburtstagsliste1", [](TListDruckForm&) {}, -1, nullptr},
        {"Personenbltter1", [](TListDruckForm&) {}, -1, nullptr},
        {"Personenblattdrucken1", {}, -1, nullptr},
        {"Ahnentafel1", {}, 0, karl},
        {"AhnentafelPoster1", {}, 1, karl},
        {"StammtafelPoster1", {}, 2, otto},
        {"SanduhrPoster1", {}, 3, karl},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        ui_.Clear();
        // Charts answer the chart dialogs. Lists answer the list dialog and, where needed, the
        // start person. Personenblattdrucken1 opens no dialog.
        if (row.chartTab >= 0) {
            AnswerChartDialogs(row.chartTab, row.start);
        } else if (row.choose) {
            AnswerListDialog(true, row.choose);
            if (row.start) AnswerStartPerson(true, row.start);
            if (std::string(row.item) == "Personenbltter1")
                ui_.Answer([](QDialog& d) { static_cast<TPersonenAuswahlForm2&>(d).OK->click(); });
        }
        Item(row.item)->trigger();
        EXPECT_TRUE(PageShown() || PosterShown());
        EXPECT_TRUE(ui_.AskedTexts().empty());
        MainForm->PPCloseClick();
        // After each list or chart the family must be unmodified and every relative list in its
        // loaded order.
        EXPECT_EQ(ModifiedFlag, 0);
        EXPECT_EQ(orders(), before);
    }
}

// ---- As a user sees it -------------------------------------------------------------------

// A real family of the corpus on the PDF printer, in English and German: the
// list in the page preview, the poster's print dialog, the printer setup and
// the memo without a printer. With KG_SHOT_DIR set the windows are saved there.
TEST_F(MainListTest, AListAndThePosterDialogsOfACorpusFamilyInBothLanguages) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    // Skipped when no corpus directory is found.
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    ClearFamily();
    TargetFileName = (corpus / "gedcom-go" / "gedcom-5.5" / "royal92.ged").string();
    ShowGedcomReport = 0;
    ASSERT_NE(OpenFamily(OpenNamedReplace), 0);
    // The first person with four generations of fathers.
    TPerson* found = nullptr;
    // Takes the first person in list order whose father line reaches four generations back.
    for (TPerson* p = GetFirstPerson(FamilyList); p && !found; p = p->Next) {
        const TPerson* line = p;
        for (int generation = 0; line && generation < 4; ++generation) line = GetFather(line);
        if (line) found = p;
    }
    ASSERT_NE(found, nullptr);
    CurrentPerson = found;
    MainForm->UpdateMenuState();
    // Kept as a plain pointer so the dialog handlers can return it as the chosen person.
    TPerson* proband = CurrentPerson.get();
    const ScopedListGenerators realGenerators(realGenerators_);
    QtPrinterDevice& pdf = InstallQtPrinter();
    SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
    pdf.Refresh();
    pdf.SetOrientation(poPortrait);
    // Only when KG_SHOT_DIR is set are the windows saved, as PNG files named by view and language
    // code.
    const char* shots = std::getenv("KG_SHOT_DIR");
    const auto save = [shots](QWidget& w, const std::string& name) {
        if (shots) w.grab().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
    };
    struct Language {
        const char* name;
        const char* code;
        const char* pageText;
        const char* setup;
        const char* printCaption;
        const char* cancel;
    };
    for (const Language& language : {Language{"English", "en", "Page 1 of ", "Setup", "Print", "&Cancel"},
                                     Language{"Deutsch", "de", "Seite 1 von ", "Einrichten", "Drucken", "&Abbrechen"}}) {
        SCOPED_TRACE(language.name);
        // The shipped language file is copied in before it is applied, and the person count is
        // refreshed so the status bar shows the new language.
        CopyShippedLang(language.name);
        ApplyLanguage(language.name);
        MainForm->UpdatePersonCount();
        // The ancestor list into the page preview.
        AnswerListDialog(true, [](TListDruckForm& f) { f.PageControl1->setCurrentIndex(0); });
        AnswerStartPerson(true, proband);
        Item("Ahnenliste1")->trigger();
        ASSERT_TRUE(PageShown());
        // Lets pending events run, so the preview is laid out before the page count, the status
        // text and the screenshot are read.
        QApplication::processEvents();
        EXPECT_GE(MainForm->PrintPreviewPanel->PrintPreview->GetPageCount(), 1);
        EXPECT_TRUE(MainForm->StatusPanels[1]->text().startsWith(language.pageText)) << MainForm->StatusPanels[1]->text().toStdString();
        EXPECT_EQ(Item("TBPrintOptionen")->text(), language.setup);
        save(*MainForm, std::string("list-") + language.code);
        // The printer setup dialog, cancelled.
        QString cancel;
        ui_.Answer([&](QDialog& d) {
            save(d, std::string("setup-") + language.code);
            cancel = static_cast<TPrinterSetupDialog&>(d).Abbrechen->text();
            static_cast<TPrinterSetupDialog&>(d).Abbrechen->click();
        });
        Item("TBPrintOptionen")->trigger();
        EXPECT_EQ(cancel, language.cancel);
        MainForm->PPCloseClick();
        // A poster and its print dialog, cancelled.
        AnswerChartDialogs(1, proband);
        Item("AhnentafelPoster1")->trigger();
        ASSERT_TRUE(PosterShown());
        QApplication::processEvents();
        save(*MainForm, std::string("poster-") + language.code);
        const PosterSheetGrid grid =
            MeasurePosterSheets(TafelDruckForm->Chart.PosterWidth, TafelDruckForm->Chart.PosterHeight);
        int offeredTo = 0;
        QString caption;
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TPrintDialogForm&>(d);
            offeredTo = f.PrintTo->value();
            caption = f.windowTitle();
            save(d, std::string("print-") + language.code);
            f.Abbruch->click();
        });
        Item("TBPPPrint2")->trigger();
        // The to box offers the poster's last sheet, which is the sheet count of the grid measured
        // from the poster's size.
        EXPECT_EQ(offeredTo, grid.Count());
        EXPECT_EQ(caption, language.printCaption);
        MainForm->PPCloseClick();
    }
    UninstallQtPrinter();
    // Without a printer the memo stands in; each of its lines fits the window, in both languages.
    printer_.printerCount = 0;
    for (const char* name : {"English", "Deutsch"}) {
        SCOPED_TRACE(name);
        ApplyLanguage(name);
        MainForm->UpdatePersonCount();
        MainForm->PrintPreviewPanel->ShowPagePreview(TPagePreviewPanel::PageView::WindowWidth);
        QApplication::processEvents();
        ASSERT_TRUE(MainForm->PrintPreviewPanel->PreviewMemo->isVisibleTo(MainForm));
        const QStringList lines = MainForm->PrintPreviewPanel->PreviewMemo->toPlainText().split(QLatin1Char('\n'));
        // The no-printer memo has nine lines in either language.
        EXPECT_EQ(lines.size(), 9);
        const QFontMetrics metrics(MainForm->PrintPreviewPanel->PreviewMemo->font());
        for (const QString& line : lines)
            EXPECT_LT(metrics.horizontalAdvance(line), MainForm->PrintPreviewPanel->PreviewMemo->viewport()->width()) << line.toStdString();
        save(*MainForm, std::string("memo-") + name);
        MainForm->PPCloseClick();
    }
    printer_.printerCount = 1;
}

} // namespace
