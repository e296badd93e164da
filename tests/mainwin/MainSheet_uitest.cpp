// The main window's roads to the person sheet: the new-person command (with
// its question when persons exist), the new-family command, and the
// navigator's call of the sheet.

#include "FrameUiTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "controls/ui/TntLookupEdit.h"
#include "editing/ui/BlattForm.h"
#include "WiringTestSupport.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/ui/MainForm.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "tools/ui/PlausiForm.h"

namespace {

// Fixture for the person sheet as reached from the main window. SetUp switches the splash flag
// off, builds the main window and creates the BlattForm so the commands have a sheet to show.
// TearDown clears the family, the current person and the modified flag, and sets the splash flag
// back to 1 before the base teardown.
class MainSheetTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        ShowSplashFlag = 0;
        kgtest::CreateMainWindow();
        CreateAppForm(BlattForm);
    }
    void TearDown() override {
        ClearFamily();
        CurrentPerson = nullptr;
        ClearModified();
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    // Queues the answer for the next sheet shown. It expects an empty birth name, as a fresh
    // person has, fills in birthName and confirms with OK. It must be called before the command
    // that opens the sheet, since the answer runs while the modal sheet is up.
    void EnterPerson(const char* birthName) {
        ui_.Answer([birthName](QDialog& d) {
            auto& sheet = static_cast<TBlattForm&>(d);
            EXPECT_EQ(sheet.vGeburtsname->text(), "");
            sheet.vGeburtsname->setText(QString::fromLatin1(birthName));
            sheet.SBtnOK->click();
        });
    }
    kgtest::MainWindowWiring wiring_;
};

// All three new-person items must exist and be visible. The first entry goes straight to the
// sheet. Once a person exists, NewPersonInfo = 1 makes the command ask first.
TEST_F(MainSheetTest, TheNewPersonItemsOpenTheSheetAndAskOnceThereArePersons) {
    for (const char* name : {"DateiNeu", "BearbeitenPersoneingeben", "TBPersonEingeben"}) {
        ASSERT_NE(MainForm->Item(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_TRUE(MainForm->Item(QString::fromLatin1(name))->isVisible()) << name;
    }
    // The answer is queued first; the trigger then shows the sheet modally and the queued answer
    // fills and closes it.
    EnterPerson("Adler");
    MainForm->Item(QStringLiteral("BearbeitenPersoneingeben"))->trigger();
    ASSERT_NE(FamilyList, nullptr);
    // NewPersonMode is 0 again once the command has finished.
    EXPECT_EQ(NewPersonMode, 0);
    EXPECT_EQ(GetFirstPerson(FamilyList)->BirthName.view(), "Adler");

    // With persons in the family the question comes first; No ends the command.
    NewPersonInfo = 1;
    // After No the sheet count stays at the 1 from the first entry: the sheet was not shown again.
    ui_.Answer(IDNO);
    MainForm->Item(QStringLiteral("TBPersonEingeben"))->trigger();
    EXPECT_EQ(ui_.Shown().count(QStringLiteral("BlattForm")), 1);
    // Two answers are queued in order: Yes for the question, then the sheet's entry. The new
    // person is appended, so it is the last of the family.
    ui_.Answer(IDYES);
    EnterPerson("Berger");
    MainForm->Item(QStringLiteral("TBPersonEingeben"))->trigger();
    EXPECT_EQ(GetLastPerson(FamilyList)->BirthName.view(), "Berger");
}

// The navigator's ShowSheet call shows the sheet for CurrentPerson. With 6 as its first argument
// the sheet opens on PageAnmerkungen. Its ok result follows the button that closed the sheet: OK
// gives true, Cancel gives false.
TEST_F(MainSheetTest, TheNavigatorReachesTheSheetThroughItsCall) {
    ASSERT_TRUE(SheetCalls().SheetAvailable());
    TPerson* p = kgfamily::AddPerson("Meier", "Eva");
    CurrentPerson = p;
    ui_.Answer([](QDialog& d) {
        auto& sheet = static_cast<TBlattForm&>(d);
        EXPECT_EQ(sheet.PageControlMain->currentIndex(), PageAnmerkungen);
        EXPECT_EQ(sheet.vVorname->text(), "Eva");
        sheet.SBtnOK->click();
    });
    const NavigatorSheetCalls::SheetResult r = SheetCalls().ShowSheet(6, -1);
    EXPECT_TRUE(r.ok);
    ui_.Answer([](QDialog& d) { static_cast<TBlattForm&>(d).SBtnCancel->click(); });
    EXPECT_FALSE(SheetCalls().ShowSheet(0, -1).ok);
}

// With PlausiBeiEingabe on, the check runs on each step. Back keeps the sheet on the person with
// the bad date. Ignore stores it and moves on. The saved switch value is restored at the end.
TEST_F(MainSheetTest, TheInputCheckRefusesAStepAndCancelGoesBackToTheNavigatorsCentre) {
    CreateAppForm(PlausiForm);
    const int saved = PlausiBeiEingabe;
    PlausiBeiEingabe = 1;
    auto persons = kgfamily::AddPersons({"A", "B"});
    // ShowPersonWithPartner centres the navigator on the first person. The assert makes sure
    // Cancel later re-centres it on a different person.
    MainForm->ShowPersonWithPartner(persons[0]);
    ASSERT_EQ(MainForm->NavigatorCentre(), persons[0]);
    CurrentPerson = persons[0];
    ui_.Answer([&](QDialog& d) {
        auto& sheet = static_cast<TBlattForm&>(d);
        // The modified mark is set too, so the step treats the field as edited and checks it.
        sheet.vGebDatum->setText(QStringLiteral("31.02.1900"));
        sheet.vGebDatum->setModified(true);
        // The check's answer is queued before the click because the PlausiForm is modal inside the
        // step. Each of the two clicks shows it once, giving the count of 2 checked below.
        ui_.AnswerButton(QStringLiteral("_OK")); // "Back"
        sheet.SBtnVor->click();
        EXPECT_EQ(CurrentPerson.get(), persons[0]); // the refused store keeps the person
        EXPECT_EQ(sheet.vGebDatum->text(), "31.02.1900");
        ui_.AnswerButton(QStringLiteral("_Abbruch")); // "Ignore"
        sheet.SBtnVor->click();
        EXPECT_EQ(CurrentPerson.get(), persons[1]);
        sheet.SBtnCancel->click();
    });
    EXPECT_FALSE(SheetCalls().ShowSheet(0, -1).ok);
    EXPECT_EQ(ui_.Shown().count(QStringLiteral("PlausiForm")), 2);
    // Text 2 of the first person holds the date that Ignore stored.
    EXPECT_STREQ(GetText(persons[0], 2), "31.02.1900");
    // Cancel re-centred the navigator on the person shown last, which is its centre now.
    EXPECT_EQ(CurrentPerson.get(), persons[1]);
    EXPECT_EQ(MainForm->NavigatorCentre(), persons[1]);
    PlausiBeiEingabe = saved;
}

} // namespace
