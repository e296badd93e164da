// The GEDCOM import report window: the report's lists on their pages, the
// switch and its setting, saving the report and the hooks of its buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "FrameUiTestSupport.h"
#include "GedcomTestSupport.h"
#include "files/GedcomReport.h"
#include "files/ui/FileFormHooks.h"
#include "files/ui/GedcomFehlerForm.h"

namespace {

// Collects the visible texts row by row, so a comparison with a QStringList checks both content
// and the order the form gave the list.
QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
}

// Records what the report window asked of the host.
class RecordingReportHost : public GedcomReportHost {
public:
    // Each call is only counted or recorded, so tests can check how often the window used its host
    // and with which paths.
    void OpenImportOptions() override { ++optionsOpened; }
    void OfferToOpenFile(const std::string& path) override { offered.push_back(path); }
    int optionsOpened = 0;
    std::vector<std::string> offered;
};

class GedcomFehlerFormTest : public kgtest::FrameUiTest {
protected:
    // The report is cleared before the form is created, so every test fills the report lists
    // itself and starts from empty ones.
    void SetUp() override {
        FrameUiTest::SetUp();
        ClearImportReport();
        CreateAppForm(GedcomFehlerForm);
        form = GedcomFehlerForm;
    }
    // Restores the globals the tests change (the report, the switch, the last file name), so no
    // later test sees them.
    void TearDown() override {
        ClearImportReport();
        ShowGedcomReport = 0;
        LastFileName.clear();
        FrameUiTest::TearDown();
    }
    TGedcomFehlerForm* form = nullptr;
    RecordingReportHost host_;
    // Declared after host_, so the host already exists when it is installed and is destroyed only
    // after this member uninstalls it.
    ScopedGedcomReportHost hostInstalled_{host_};
};

TEST_F(GedcomFehlerFormTest, ShowsTheReportWithTheSortedListsSorted) {
    for (const char* name : {"PageControl1", "Allgemein", "Ignoriert", "Ersetzt", "Uebernommen", "Sonstiges",
                             "AllgemeinList", "IgnoriertList", "ErsetztList", "UebernommenList", "SonstigesList",
                             "Optionen", "OK", "Speichern", "ShowGRCheckBox", "GedcomReportSaveDialog"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    ImportReport.AllgemeinList = {u"zeta", u"alpha"};
    ImportReport.IgnoriertList = {u"zeta", u"alpha"};
    ImportReport.UebernommenList = {u"\u00DCber", u"Anna"};
    ShowGedcomReport = 1;
    // Page 3 is preselected so that finding the first page current when the dialog shows proves
    // that showing resets the page.
    form->PageControl1->setCurrentIndex(3);
    // The answer runs while the modal dialog is open, so the checks see the lists as ShowModal
    // filled them.
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(form->PageControl1->currentWidget(), form->Allgemein);
        EXPECT_TRUE(form->ShowGRCheckBox->isChecked());
        EXPECT_EQ(Items(form->AllgemeinList), (QStringList{"zeta", "alpha"}));
        // Allgemein keeps the report's order, while Ignoriert and Uebernommen come back sorted,
        // with "Über" after "Anna".
        EXPECT_EQ(Items(form->IgnoriertList), (QStringList{"alpha", "zeta"}));
        EXPECT_EQ(Items(form->UebernommenList), (QStringList{"Anna", QString::fromUtf8("\xC3\x9C" "ber")}));
        EXPECT_EQ(form->ErsetztList->count(), 0);
        // Short items need no horizontal bar; a long one does.
        EXPECT_EQ(form->AllgemeinList->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    });
    form->ShowModal();
    ASSERT_EQ(ui_.Shown(), QStringList{"GedcomFehlerForm"});

    // One item of 400 characters is long enough that the list needs its horizontal bar.
    ImportReport.SonstigesList = {WideString(400, u'W')};
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(form->SonstigesList->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_TRUE(TGedcomFehlerForm::NeedsHorizontalBar(form->SonstigesList));
    });
    form->ShowModal();
}

TEST_F(GedcomFehlerFormTest, OkWritesTheSwitch) {
    ShowGedcomReport = 1;
    // The stored setting starts at "1", so reading "0" afterwards proves that OK wrote it.
    WriteSetting("Allgemein", "ShowGedcomReport", "1");
    ui_.Answer([&](QDialog&) {
        form->ShowGRCheckBox->click();
        EXPECT_EQ(ShowGedcomReport, 0); // at once
        form->OK->click();
    });
    EXPECT_EQ(form->ShowModal(), QDialog::Accepted);
    EXPECT_EQ(ReadSettingString("Allgemein", "ShowGedcomReport", "?"), "0");
}

TEST_F(GedcomFehlerFormTest, SavesTheReportUnderTheFamilysNameAndOffersToOpenIt) {
    // The folder and the last extension are dropped and "-Gedcom.txt" is added. A name without an
    // extension gets it added whole, as "Stamm" shows.
    EXPECT_EQ(TGedcomFehlerForm::SuggestedReportName("/home/u/Familie.Meier.ahn"), "Familie.Meier-Gedcom.txt");
    EXPECT_EQ(TGedcomFehlerForm::SuggestedReportName("Stamm"), "Stamm-Gedcom.txt");

    ImportReport.IgnoriertList = {u"b", u"a"};
    LastFileName = (tmp_ / "family" / "Meier.ged").string();
    // The suggested name comes from LastFileName, but the dialog opens in the folder from
    // FolderSettings[2], which is why the expected path is tmp_ and not tmp_/family.
    FolderSettings[2] = tmp_.str();
    std::vector<std::string>& offered = host_.offered;
    // A name without extension gets ".txt".
    ui_.AnswerFileDialog({true, (tmp_ / "chosen").string(), 1});
    form->SpeichernClick();
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    const FileDialogRequest& asked = ui_.FileDialogsAsked()[0];
    EXPECT_EQ(asked.path, (tmp_ / "Meier-Gedcom.txt").string());
    EXPECT_EQ(WideToUtf8(asked.title), "Bericht speichern");
    EXPECT_EQ(WideToUtf8(asked.filter), "Textdatei (*.txt)|*.txt");
    EXPECT_EQ(asked.filterRow, 1);
    const std::string target = (tmp_ / "chosen.txt").string();
    EXPECT_EQ(kgtest::ReadFileBytes(target), ImportReportFileBytes(ImportReport));
    EXPECT_EQ(offered, std::vector<std::string>{target});

    // Cancel writes nothing; a file that cannot be created is reported and not offered.
    gedcomtest::ScopedEnglishTexts english;
    // No answer is queued, which the scripted UI treats as a cancelled dialog, so nothing is
    // written or offered.
    form->SpeichernClick(); // no answer queued: cancelled
    const std::string missing = (tmp_ / "none" / "r.txt").string();
    ui_.AnswerFileDialog({true, missing, 1});
    form->SpeichernClick();
    // The path in a missing folder cannot be created, so the offer count stays at the single
    // earlier file.
    EXPECT_EQ(offered.size(), 1u);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], "The file " + missing + " could not be opened.");
}

TEST_F(GedcomFehlerFormTest, OptionsGoThroughTheirHost) {
    form->Optionen->click();
    EXPECT_EQ(host_.optionsOpened, 1);
}

TEST_F(GedcomFehlerFormTest, TheImportShowsTheReportThroughTheFileHooksWhileTheWindowExists) {
    FileFormHooks hooks;
    const ScopedFileCommandHooks installed(hooks);
    ui_.Answer([](QDialog& d) { d.accept(); });
    // The hook shows the report and returns true only while the form exists. After DestroyAppForms
    // it returns false and the caller falls back to the short notice.
    EXPECT_TRUE(FileHooks().ShowImportReport());
    EXPECT_EQ(ui_.Shown(), QStringList{"GedcomFehlerForm"});
    DestroyAppForms();
    EXPECT_FALSE(FileHooks().ShowImportReport()); // the short notice instead
}

TEST_F(GedcomFehlerFormTest, AHundredThousandItemsShowSlow) {
    for (int i = 100000; i > 0; --i) ImportReport.IgnoriertList.push_back(u"Line " + Utf8ToWide(std::to_string(i)));
    ui_.Answer([&](QDialog&) {
        ASSERT_EQ(form->IgnoriertList->count(), 100000);
        EXPECT_EQ(form->IgnoriertList->item(0)->text(), "Line 1");
    });
    form->ShowModal();
}

} // namespace
