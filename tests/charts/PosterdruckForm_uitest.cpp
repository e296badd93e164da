// The poster guide (pages from a temporary program folder, steps by their
// labels, Esc) and the printer setup dialog with the stored orientation.

#include "charts/ui/PosterdruckForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>

#include "QtTestApp.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/Settings.h"
#include "charts/PosterGuide.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "platform/Printer.h"
#include "platform/ui/ModalDialogs.h"

namespace {

// Fixture for the poster guide. Its pages are read from a PosterInfo folder under a temporary
// directory, which is used as the platform folder.
class PosterGuideTest : public testing::Test {
protected:
    // The members are built in their declared order, so dir exists before folders takes its path.
    // savedLangCode copies the language code before the body replaces it with "de".
    PosterGuideTest() : folders(dir.str()), savedLangCode(LangCode) {
        kgtest::QtTestApp();
        LangCode = "de";
        // The %s comes out empty in the window title, so the tests expect "Poster printing with ".
        LangConstants.push_back(u"PosterPrintOn=Poster printing with %s");
        ReindexLangConstants();
        form = std::make_unique<TPosterdruckForm>();
        // FormCreate runs before any test touches the form's step panels or browser.
        form->FormCreate();
        PosterdruckForm = form.get();
    }
    ~PosterGuideTest() override {
        // The global is cleared in the destructor body, which runs before the form member is
        // destroyed. This keeps it from pointing at a freed form after the test.
        PosterdruckForm = nullptr;
        LangCode = savedLangCode;
    }
    // Each page's body holds its own file name, so a test can tell from the browser's text which
    // page is loaded.
    void Page(const std::string& name) {
        std::filesystem::create_directories(dir / "PosterInfo");
        kgtest::WriteFileBytes(dir / "PosterInfo" / name, "<html><body><p>" + name + "</p></body></html>");
    }
    QString Shown() const { return form->WebBrowser->source().fileName(); }
    // The marked step's panel has the Button role and the other two have Base.
    std::vector<QPalette::ColorRole> Roles() const {
        return {form->Step1Panel->backgroundRole(), form->Step2Panel->backgroundRole(), form->Step3Panel->backgroundRole()};
    }

    kgtest::TempDir dir;
    kgtest::ScopedPlatformFolders folders;
    kgtest::ScopedLanguageState language;
    std::string savedLangCode;
    std::unique_ptr<TPosterdruckForm> form;
    // Answer queues a callback that runs inside the next modal dialog. Shown lists the dialogs
    // that were opened.
    ScriptedFormsUi ui;
};

TEST_F(PosterGuideTest, OpensOnlyWhenTheFirstPageExists) {
    // With no step-1 page, the click opens no dialog.
    TBPosterdruckClick();
    EXPECT_TRUE(ui.Shown().isEmpty());
    EXPECT_FALSE(PosterGuideExists());
    Page("step1_en.htm"); // another language's page does not count
    EXPECT_FALSE(PosterGuideExists());
    Page("STEP1_DE.HTM"); // names in any case
    EXPECT_TRUE(PosterGuideExists());
    bool answered = false;
    ui.Answer([&](QDialog& d) {
        answered = true;
        EXPECT_EQ(&d, form.get());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Poster printing with "));
        EXPECT_EQ(Shown(), QStringLiteral("STEP1_DE.HTM"));
        EXPECT_EQ(Roles(), (std::vector<QPalette::ColorRole>{QPalette::Button, QPalette::Base, QPalette::Base}));
        // done(1) ends the modal run so the click returns.
        d.done(1);
    });
    TBPosterdruckClick();
    EXPECT_TRUE(answered);
    // Only the second click opened the form; the first one opened nothing.
    EXPECT_EQ(ui.Shown(), QStringList{QStringLiteral("PosterdruckForm")});
}

TEST_F(PosterGuideTest, StepsByTheirLabelsAndEscCloses) {
    Page("step1_de.htm");
    Page("step3_de.htm");
    ui.Answer([&](QDialog& d) {
        form->StepLabelClick(form->Step2Label); // no page: marked, the shown page stays
        EXPECT_EQ(Shown(), QStringLiteral("step1_de.htm"));
        EXPECT_EQ(Roles(), (std::vector<QPalette::ColorRole>{QPalette::Base, QPalette::Button, QPalette::Base}));
        form->StepLabelClick(form->Step3Label);
        EXPECT_EQ(Shown(), QStringLiteral("step3_de.htm"));
        EXPECT_TRUE(form->WebBrowser->toPlainText().contains(QStringLiteral("step3_de.htm")));
        EXPECT_EQ(Roles(), (std::vector<QPalette::ColorRole>{QPalette::Base, QPalette::Base, QPalette::Button}));
        // Esc closes the dialog from inside its own modal run.
        form->TntFormKeyPress(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    TBPosterdruckClick();
    // Closing the dialog keeps the last step it showed.
    EXPECT_EQ(form->ShownStep(), 3);
    // Without a two-letter code no page shows.
    LangCode.clear();
    Page("step2_.htm");
    // With an empty code the page name becomes "step2_.htm". Even though that file exists, step 3
    // stays shown.
    form->ShowStep(2);
    EXPECT_EQ(form->ShownStep(), 3);
}

// The fixture saves the stored orientation and writes it back at the end, so the test leaves the
// settings as it found them.
class PrinterSetupTest : public testing::Test {
protected:
    // One printer is present, so StorePrinterOrientation writes the setting.
    PrinterSetupTest() : scope(printer), saved(ReadSettingInt("Druck", "Ausrichtung", 0)) { printer.printerCount = 1; }
    ~PrinterSetupTest() override { WriteSettingInt("Druck", "Ausrichtung", saved); }

    // This member is declared first, so the QApplication exists before the dialog widget is
    // constructed.
    QApplication& app = kgtest::QtTestApp();
    FixedPrinterDevice printer;
    ScopedPrinter scope;
    int saved;
    ScriptedFormsUi ui;
    TPrinterSetupDialog dialog;
};

TEST_F(PrinterSetupTest, OkSetsAndStoresTheOrientationCancelChangesNothing) {
    WriteSettingInt("Druck", "Ausrichtung", 0);
    ui.Answer([](QDialog& d) {
        auto& setup = static_cast<TPrinterSetupDialog&>(d);
        EXPECT_TRUE(setup.Hochformat->isChecked());
        setup.Querformat->setChecked(true);
        // Cancel discards the landscape choice. Execute returns false and the printer stays in
        // portrait.
        setup.Abbrechen->click();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(printer.orientation, poPortrait);

    ui.Answer([](QDialog& d) {
        auto& setup = static_cast<TPrinterSetupDialog&>(d);
        setup.Querformat->setChecked(true);
        setup.OK->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(printer.orientation, poLandscape);
    // Landscape is stored as 1.
    StorePrinterOrientation();
    EXPECT_EQ(ReadSettingInt("Druck", "Ausrichtung", -1), 1);

    // The dialog shows what the printer has; without a printer nothing is stored.
    ui.Answer([](QDialog& d) {
        EXPECT_TRUE(static_cast<TPrinterSetupDialog&>(d).Querformat->isChecked());
        static_cast<TPrinterSetupDialog&>(d).Hochformat->setChecked(true);
        static_cast<TPrinterSetupDialog&>(d).OK->click();
    });
    ASSERT_TRUE(dialog.Execute());
    // With no printer, the store that follows leaves 1 in place, although the dialog has just set
    // portrait.
    printer.printerCount = 0;
    StorePrinterOrientation();
    EXPECT_EQ(ReadSettingInt("Druck", "Ausrichtung", -1), 1);
}

} // namespace
