// The family book on the save road, offscreen: the HTML options dialog with
// the family book's switches, Cancel and OK.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <string>

#include "FrameUiTestSupport.h"
#include "FamilyBuilder.h"
#include "app/StandardWarnings.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "platform/QtStrings.h"
#include "reports/FamilyBook.h"
#include "reports/ui/FormReportDialogs.h"
#include "reports/ui/HTMLOptionenForm.h"

namespace {

// Creates the HTML options form and one person, so a save has a family to write. Members are built
// in declaration order, so hooks_ wraps others_ before the scoped installer takes it. They are
// destroyed in reverse, so the hooks are removed before their objects go.
class FamilyBookFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CreateAppForm(HTMLOptionenForm);
        kgfamily::AddPerson("Abel", "Anna");
    }
    void TearDown() override {
        ClearFamily();
        CurrentFamilyFileName.clear();
        FrameUiTest::TearDown();
        HTMLOptionenForm = nullptr;
    }
    // The save command as Datei > Speichern unter runs it for the type.
    int SaveAs(int type) {
        // Both the save type and the current type are set before SaveFamily runs, so the save
        // command takes the branch for that type.
        SaveFileType = CurrentFileType = type;
        return SaveFamily(1);
    }

    FileCommandHooks others_;
    FamilyBookHooks hooks_{others_};
    const ScopedFileCommandHooks hooksInstalled_{hooks_};
    FormReportDialogs dialogs_;
    const ScopedReportDialogs dialogsInstalled_{dialogs_};
};

TEST_F(FamilyBookFormsTest, OptionsShowTheFamilyBookSwitchesAndCancelWritesNothing) {
    const std::string target = (tmp_ / "fam.htm").string();
    const QString caption = HTMLOptionenForm->windowTitle();
    // The help project offers the privacy switches alone: it has no heading or page colours.
    for (const int type : {3, 4, 6}) {
        SCOPED_TRACE(type);
        // Answers the next modal dialog. The picture output switch shows only for type 6. The
        // title group and the page control disappear for type 3, and type 3 also gets its own
        // caption. The dialog is then cancelled.
        ui_.Answer([type, caption](QDialog& d) {
            auto& f = static_cast<THTMLOptionenForm&>(d);
            EXPECT_EQ(ToWide(f.HTMLTitel->text()), GetLangText("MyFamily"));
            EXPECT_EQ(f.Bildausgabe->isVisibleTo(&f), type == 6);
            EXPECT_TRUE(f.Datenschutz->isVisibleTo(&f));
            EXPECT_TRUE(f.DatenschutzOptionen->isVisibleTo(&f));
            EXPECT_EQ(f.TitelGroupBox->isVisibleTo(&f), type != 3);
            EXPECT_EQ(f.PageControl1->isVisibleTo(&f), type != 3);
            EXPECT_EQ(ToWide(f.windowTitle()), type == 3 ? GetLangText("HelpProjectOptions") : ToWide(caption));
            f.Abbruch->click();
        });
        // A cancelled save returns 0 and asks for no file. The form returns to its defaults: the
        // privacy and picture switches are hidden again, the title group is back, and so is the
        // caption.
        EXPECT_EQ(SaveAs(type), 0);
        EXPECT_TRUE(ui_.FileDialogsAsked().empty());
        EXPECT_FALSE(HTMLOptionenForm->Bildausgabe->isVisibleTo(HTMLOptionenForm));
        EXPECT_FALSE(HTMLOptionenForm->Datenschutz->isVisibleTo(HTMLOptionenForm));
        EXPECT_TRUE(HTMLOptionenForm->TitelGroupBox->isVisibleTo(HTMLOptionenForm));
        EXPECT_EQ(HTMLOptionenForm->windowTitle(), caption);
    }
    EXPECT_FALSE(std::filesystem::exists(target));

    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<THTMLOptionenForm&>(d);
        // The title typed here must reach the written start page's title element.
        f.HTMLTitel->setText("Unsere Leute");
        f.OK->click();
    });
    ui_.AnswerFileDialog({true, target, 8}); // the web site's row
    CurrentFamilyFileName = (tmp_ / "fam.ahn").string();
    ClearModified();
    // The save writes the start page and, beside it, a folder named after the page without its
    // extension. That folder holds a page per person.
    ASSERT_EQ(SaveAs(6), 1);
    // An export: the family keeps its file and stays unmodified.
    EXPECT_EQ(CurrentFamilyFileName, (tmp_ / "fam.ahn").string());
    EXPECT_EQ(ModifiedFlag, 0);
    const std::string start = kgtest::ReadFileBytes(target);
    EXPECT_NE(start.find("<title>Unsere Leute</title>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(tmp_ / "fam" / "ab1.htm"));
}

} // namespace
