// The file properties dialog on screen: it shows the family's values, stores
// edits on OK, leaves everything on Cancel, and every text of the shipped
// languages reaches a component.

#include "FrameUiTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FamilyFileTestSupport.h"
#include "app/ui/FormTranslation.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/ui/EigenschaftenForm.h"
#include "mainwin/ui/MainForm.h"
#include "model/ChangeState.h"
#include "platform/IniFiles32.h"
#include "platform/Locale.h"

namespace {

class EigenschaftenFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        fftest::ResetFamilyState();
        // Today is fixed at 7 March 2026, so the date example shown by the dialog is predictable;
        // TearDown clears it with zeros.
        SetTodayForTesting(2026, 3, 7);
        CreateAppForm(EigenschaftenForm);
    }
    void TearDown() override {
        SetTodayForTesting(0, 0, 0);
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
    }
    TEigenschaftenForm& Form() { return *EigenschaftenForm; }
};

TEST_F(EigenschaftenFormTest, ShowsTheFamilysValuesAndStoresEditsOnOk) {
    // The first line is shown as the name and the remaining lines as the address.
    OriginatorText = "Hans Muster\nHauptstr. 1\nMusterstadt";
    TPerson* anna = fftest::AddPerson("Meier", "Anna", 2);
    CurrentPerson = anna;
    StartPersonMode = 1;
    QStringList seen;
    ui_.Answer([&seen](QDialog& d) {
        auto& f = static_cast<TEigenschaftenForm&>(d);
        seen << f.Namenzeile->text() << f.Adressenzeilen->toPlainText() << f.NaviMode->text()
             << f.cbDatumstrenner->currentText() << QString::number(f.cbDatumsformat->currentIndex())
             << f.Datumsbeispiel->text() << f.FileName->text()
             << QString::number(f.PageControl1->currentIndex());
        // Start-person mode 1 appears as item 3.
        EXPECT_TRUE(f.StartpersonItems[3]->isChecked());
        f.Namenzeile->setText(QStringLiteral("Eva Muster"));
        // Item 2 on OK stores mode 2 and makes the current person the start person.
        f.StartpersonItems[2]->setChecked(true);
        f.OK->click();
    });
    // ShowModal gives 1 for OK and 2 for Cancel.
    EXPECT_EQ(Form().ShowModal(), 1);
    EXPECT_EQ(seen, (QStringList{"Hans Muster", "Hauptstr. 1\nMusterstadt", "[2]", ".", "0", "07.03.2026",
                                 "[NewFamily]", "0"}));
    // Only the name line changes; the address lines are kept below it.
    EXPECT_EQ(OriginatorText, "Eva Muster\nHauptstr. 1\nMusterstadt");
    EXPECT_EQ(StartPersonMode, 2);
    EXPECT_EQ(StartPerson.get(), anna);
    EXPECT_EQ(ModifiedFlag, 1);
}

TEST_F(EigenschaftenFormTest, ShowsTheProgramThatWroteAnImportedFile) {
    // The creator text is saved and emptied, so the imported file's source program is what the
    // dialog shows; both are restored afterwards.
    const std::string oldCreator = CreatingProgramText;
    CreatingProgramText.clear();
    ImportSourceProgram = "Family Tree Maker";
    QString shown;
    ui_.Answer([&shown](QDialog& d) {
        shown = static_cast<TEigenschaftenForm&>(d).OrgProg->text();
        static_cast<TEigenschaftenForm&>(d).Abbruch->click();
    });
    EXPECT_EQ(Form().ShowModal(), 2);
    ImportSourceProgram.clear();
    CreatingProgramText = oldCreator;
    EXPECT_EQ(shown, "Family Tree Maker");
}

TEST_F(EigenschaftenFormTest, CancelAfterAnotherDateFormatLeavesEverythingAsItWas) {
    QString example;
    ui_.Answer([&example](QDialog& d) {
        auto& f = static_cast<TEigenschaftenForm&>(d);
        // Separator index 2 with format index 2 renders the fixed date as "2026-03-07".
        f.cbDatumstrenner->setCurrentIndex(2);
        f.cbDatumsformat->setCurrentIndex(2);
        example = f.Datumsbeispiel->text();
        f.Abbruch->click();
    });
    // Cancel keeps the separator '.', the format dd.MM.yyyy and the unmodified state, even after
    // the example changed.
    EXPECT_EQ(Form().ShowModal(), 2);
    EXPECT_EQ(example, "2026-03-07");
    EXPECT_EQ(DateSeparator, '.');
    EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(ModifiedFlag, 0);

    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TEigenschaftenForm&>(d);
        // Format index 1 with OK stores MM.dd.yyyy and marks the family modified.
        f.cbDatumsformat->setCurrentIndex(1);
        f.OK->click();
    });
    EXPECT_EQ(Form().ShowModal(), 1);
    EXPECT_EQ(ShortDateFormat, "MM.dd.yyyy");
    EXPECT_EQ(ModifiedFlag, 1);
}

TEST_F(EigenschaftenFormTest, ALongFolderIsShortenedWithTheWholeFolderAsHint) {
    // A 94-character folder: the label must show a shortened form, and the tooltip the whole
    // folder.
    const std::string folder = "/" + std::string(30, 'a') + "/" + std::string(30, 'b') + "/" + std::string(30, 'c') + "/";
    CurrentFamilyFileName = folder + "family.ahn";
    ui_.Answer([&folder](QDialog& d) {
        auto& f = static_cast<TEigenschaftenForm&>(d);
        EXPECT_NE(f.FileDir->text().toStdString(), folder);
        EXPECT_EQ(f.FileDir->toolTip().toStdString(), folder);
        EXPECT_EQ(f.FileType->text(), "AhnFile");
        // The file does not exist, so the size stays empty.
        EXPECT_EQ(f.FileSize->text(), ""); // no such file
    });
    Form().ShowModal();
}

TEST_F(EigenschaftenFormTest, TheShippedLanguagesTranslateEveryComponent) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        ExpectSectionNamesComponents(Form(), language, "EigenschaftenForm");
        // Each language keeps four date formats.
        EXPECT_EQ(Form().cbDatumsformat->count(), 4);
    }
    // After the loop German is still applied, so the title and texts are the German ones.
    EXPECT_EQ(Form().windowTitle(), "Eigenschaften");
    EXPECT_EQ(Form().StartpersonItems[3]->text(), QString::fromUtf8("keine Änderung"));
}

} // namespace
