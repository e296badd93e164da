// The plausibility result dialog on screen and the commands around it: rows
// from the state, the buttons of either mode, the check box written at every
// close, the report file, OK opening the sheet on the row, refreshing in
// place, "NoProblems", stop mode, and the sex question of the repair.

#include "FrameUiTestSupport.h"
#include "SheetTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "controls/ui/TntPictureComboBox.h"
#include "editing/ui/BlattForm.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/FileOps.h"
#include "tools/ui/GeschlechterForm.h"
#include "tools/ui/PlausiCommands.h"
#include "tools/ui/PlausiForm.h"

namespace {

using kgfamily::AddPerson;

// Each test gets fresh PlausiForm, BlattForm and GeschlechterForm instances over an empty family.
// The shipped English file is copied and loaded, so expected texts such as "3 problems found" come
// from it.
class PlausiFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CopyShippedLang("English");
        LoadLangConstants("English");
        fftest::ResetFamilyState();
        CreateAppForm(PlausiForm);
        CreateAppForm(BlattForm);
        CreateAppForm(GeschlechterForm);
    }
    void TearDown() override {
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
        // The global form pointers are cleared after the frame's teardown, so none of them still
        // points at a form from this test.
        PlausiForm = nullptr;
        BlattForm = nullptr;
        GeschlechterForm = nullptr;
    }
    // Three persons with one date finding each.
    std::vector<TPerson*> ThreeFindings() {
        // Each person is born in 1950 and dies in 1940, which gives one birth-after-death finding
        // apiece.
        std::vector<TPerson*> out;
        for (const char* name : {"Adler", "Berg", "Corn"}) {
            TPerson* p = AddPerson(name, "Ann", "1950");
            p->DeathDate.assign("1940");
            out.push_back(p);
        }
        return out;
    }
    // host_ is declared before scopedHost_, which is built from a reference to it, because members
    // are constructed in declaration order.
    sheettest::RecordingHost host_;
    ScopedEditingHost scopedHost_{host_};
};

// The first row is selected on opening and its message fills the memo. Holding Shift shows the
// repair button, while the report button stays visible in both rounds. Cancel makes ShowModal
// return 2.
TEST_F(PlausiFormTest, RowsHeadlineMemoAndTheButtonsOfEitherMode) {
    std::vector<TPerson*> persons = ThreeFindings();
    PlausiForm->AddProblem(persons[0], u"first\nline", 1);
    PlausiForm->AddProblem(persons[1], u"second", 2);
    PlausiForm->AddProblem(persons[2], u"third\r\nline", 3);
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        ui_.shiftHeld = shift;
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TPlausiForm&>(d);
            EXPECT_EQ(f.Header->text(), "3 problems found");
            EXPECT_EQ(f.LBPersonen->model()->rowCount(), 3);
            EXPECT_EQ(f.LBPersonen->currentIndex().row(), 0);
            EXPECT_EQ(f.PersonenMemo->toPlainText(), "first\nline");
            EXPECT_EQ(f.RowText(1), "Berg, Ann [1950 - 1940]");
            f.LBPersonen->setCurrentIndex(f.LBPersonen->model()->index(2, 0));
            EXPECT_EQ(f.State.SelectedMessage(), u"third\r\nline"); // CR LF stays single
            EXPECT_EQ(f.Reparatur->isVisibleTo(&f), shift);
            EXPECT_TRUE(f.Speichern->isVisibleTo(&f));
            EXPECT_FALSE(f.PlausiOption->isVisibleTo(&f));
            EXPECT_EQ(f.OK->text(), QString::fromStdU16String(GetLangText("OK")));
            f.Abbruch->click();
        });
        EXPECT_EQ(PlausiForm->ShowModal(), 2);
    }
    // Input-check mode: "Back" and "Ignore", the check box, never the repair or the report.
    ui_.shiftHeld = true;
    // Mode 1 relabels OK and Cancel and shows the check box in place of the repair and report
    // buttons; OK makes ShowModal return 1.
    PlausiForm->State.inputCheckMode = 1;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        EXPECT_EQ(f.OK->text(), QString::fromStdU16String(GetLangText("Back")));
        EXPECT_EQ(f.Abbruch->text(), QString::fromStdU16String(GetLangText("Ignore")));
        EXPECT_FALSE(f.Reparatur->isVisibleTo(&f));
        EXPECT_FALSE(f.Speichern->isVisibleTo(&f));
        EXPECT_TRUE(f.PlausiOption->isVisibleTo(&f));
        f.OK->click();
    });
    EXPECT_EQ(PlausiForm->ShowModal(), 1);
    // Leaving the dialog resets the mode, so a later whole-family check opens with its own
    // buttons.
    EXPECT_EQ(PlausiForm->State.inputCheckMode, 0);
}

// The input check's rows are all of the one person: each shows its finding, so no two rows look alike.
TEST_F(PlausiFormTest, TheInputCheckListsOneRowPerFindingByItsText) {
    TPerson* a = AddPerson("Berg", "Anna", "1950");
    a->DeathDate.assign("1940");
    TPerson* b = AddPerson("Berg", "Bob", "1952");
    // Two entries for the same sibling give the duplicate finding. Together with the birth after
    // the death, that makes two rows whose texts differ although both concern Anna.
    kgfamily::AddSiblingEntry(a, "Bob Berg", b);
    kgfamily::AddSiblingEntry(a, "Bob Berg", b);
    QStringList rows;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        for (int i = 0; i < f.LBPersonen->model()->rowCount(); ++i) rows << f.RowText(i);
        EXPECT_EQ(f.Header->text(), "2 problems found");
        f.OK->click();
    });
    // Closing with OK, labelled Back here, makes RunInputCheck return false.
    EXPECT_FALSE(RunInputCheck(a));
    EXPECT_EQ(rows, (QStringList{"Two entries link the same brother or sister:", "The birth (1950) lies after the death (1940)."}));
    // A child linked twice: each link finds the same fault, listed once.
    TPerson* c = AddPerson("Berg", "Carl", "1900");
    TPerson* d = AddPerson("Berg", "Dora", "1850");
    kgfamily::AddChildEntry(c, "Dora Berg", d);
    // The header still reads 2: the two child links give one duplicate row and one date row, not
    // one date row per link.
    kgfamily::AddChildEntry(c, "Dora Berg", d);
    rows.clear();
    ui_.Answer([&](QDialog& dlg) {
        auto& f = static_cast<TPlausiForm&>(dlg);
        for (int i = 0; i < f.LBPersonen->model()->rowCount(); ++i) rows << f.RowText(i);
        rows << f.Header->text();
        f.OK->click();
    });
    EXPECT_FALSE(RunInputCheck(c));
    EXPECT_EQ(rows, (QStringList{"Two entries link the same child:",
                                 "The child Dora Berg was born (1850) before the person (1900).", "2 problems found"}));
    // The whole-family check keeps naming the person of each row.
    PlausiForm->State.inputCheckMode = 0;
    EXPECT_EQ(PlausiForm->RowText(0).toStdU16String(), PersonListText(c));
}

// Either button must store the unchecked option both in PlausiBeiEingabe and in the settings file
// under Allgemein. Because 1 is passed as ReadInteger's default, a missing key also fails the
// test.
TEST_F(PlausiFormTest, UncheckingTheOptionWritesItAtEveryClose) {
    for (const char* button : {"_OK", "_Abbruch"}) {
        SCOPED_TRACE(button);
        // Reset to 1 each round, so the second button has to write the 0 again.
        PlausiBeiEingabe = 1;
        TPerson* p = AddPerson("A", "B");
        // The problem list is cleared because each round adds another person and problem.
        PlausiForm->ClearProblems();
        PlausiForm->AddProblem(p, u"x", 1);
        PlausiForm->State.inputCheckMode = 1;
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TPlausiForm&>(d);
            f.PlausiOption->setChecked(false);
            (QString(button) == "_OK" ? f.OK : f.Abbruch)->click();
        });
        PlausiForm->ShowModal();
        EXPECT_EQ(PlausiBeiEingabe, 0);
        EXPECT_EQ(ProfileIniFile(GetSettingsFilePath(true)).ReadInteger("Allgemein", "PlausiBeiEingabe", 1), 0);
    }
}

// With no problems no row is current, so OK asks for a person with the NoPersonChoosen text and
// keeps the dialog open; only Cancel closes it.
TEST_F(PlausiFormTest, OkWithoutARowAsksForOne) {
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        f.Abbruch->click();
    });
    EXPECT_EQ(PlausiForm->ShowModal(), 2);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], WideToUtf8(GetLangText("NoPersonChoosen")));
}

// A check started while the dialog is open refills that dialog rather than showing a second one:
// it still holds 3 rows, and PlausiForm is listed as shown once.
TEST_F(PlausiFormTest, TheCheckOpensTheSheetOnTheChosenRowAndRefreshesInPlace) {
    std::vector<TPerson*> persons = ThreeFindings();
    int sheetPage = -1;
    TPerson* sheetPerson = nullptr;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        // The options' or the repair's check refreshes this dialog, no second one.
        RunPlausibilityCheck(true);
        EXPECT_EQ(f.RowCount(), 3);
        // Choosing Berg's row and pressing OK closes the list and opens the sheet on Berg, which
        // the next answer handles.
        f.LBPersonen->setCurrentIndex(f.LBPersonen->model()->index(1, 0));
        f.OK->click();
    });
    ui_.Answer([&](QDialog& d) {
        auto& sheet = static_cast<TBlattForm&>(d);
        sheetPerson = CurrentPerson;
        sheetPage = sheet.PageControlMain->currentIndex();
        sheet.reject();
    });
    RunPlausibilityCheck(true);
    EXPECT_EQ(ui_.Shown(), (QStringList{"PlausiForm", "BlattForm"}));
    EXPECT_EQ(sheetPerson, persons[1]);
    EXPECT_EQ(sheetPage, 0); // page 1: the parents and own data
    EXPECT_EQ(BlattForm->StartPage, 0);

    // Stop mode: the first finding in a box captioned with the name, then the sheet.
    ui_.Clear();
    // Only the sheet is queued, because stop mode shows no list dialog; this answer closes the
    // sheet.
    ui_.Answer([&](QDialog& d) { static_cast<TBlattForm&>(d).reject(); });
    RunPlausibilityCheck(false);
    ASSERT_EQ(ui_.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui_.Asked()[0].caption), "Adler, Ann");
    EXPECT_EQ(ui_.Shown(), QStringList{"BlattForm"});
    EXPECT_EQ(CurrentPerson.get(), persons[0]);

    // Nothing found: "NoProblems" in both modes.
    fftest::ResetFamilyState();
    // Born 1900 with no death date, this person gives no finding.
    AddPerson("A", "B", "1900");
    for (bool list : {true, false}) {
        ui_.Clear();
        RunPlausibilityCheck(list);
        EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{WideToUtf8(GetLangText("NoProblems"))});
        EXPECT_TRUE(ui_.Shown().isEmpty());
    }
}

// Only the one added problem is written, not every person's finding. The file holds the title,
// then the count with a singular noun, then for each row a star with the list text followed by the
// message. Every line ends in CR LF and each block ends with an empty line.
TEST_F(PlausiFormTest, TheReportIsSavedWholeOrAFailureIsShown) {
    std::vector<TPerson*> persons = ThreeFindings();
    PlausiForm->AddProblem(persons[0], u"one\r\ntwo", 3);
    PlausiForm->setWindowTitle(QStringLiteral("Plausibility check")); // as the English file translates it
    const std::string path = (tmp_ / "report.txt").string();
    // The save dialog is answered with this path; the name it proposes must contain
    // "-Problems.txt".
    ui_.AnswerFileDialog({true, path, 1});
    ui_.Answer(7); // do not open it now
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        f.SpeichernClick();
        f.Abbruch->click();
    });
    PlausiForm->ShowModal();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "Plausibility check\r\n\r\n1 problem found\r\n\r\n* Adler, Ann [1950 - 1940]\r\none\r\ntwo\r\n\r\n");
    ASSERT_FALSE(ui_.FileDialogsAsked().empty());
    EXPECT_NE(ui_.FileDialogsAsked().back().path.find("-Problems.txt"), std::string::npos);

    // The same file again: the overwrite question first; No goes back to the dialog, which is cancelled.
    ui_.Clear();
    WriteFileAtomic(path, "kept");
    const std::size_t dialogs = ui_.FileDialogsAsked().size();
    ui_.AnswerFileDialog({true, path, 1});
    ui_.Answer(IDNO);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        f.SpeichernClick();
        f.Abbruch->click();
    });
    PlausiForm->ShowModal();
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "kept");
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    // The overwrite question names the file being replaced.
    EXPECT_NE(ui_.AskedTexts()[0].find(path), std::string::npos);
    // Two file dialogs: the first answered with the path, the second reopened after No.
    EXPECT_EQ(ui_.FileDialogsAsked().size(), dialogs + 2);

    ui_.Clear();
    // A path inside a folder that does not exist makes opening the file for writing fail.
    ui_.AnswerFileDialog({true, (tmp_ / "missing" / "r.txt").string(), 1});
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPlausiForm&>(d);
        f.SpeichernClick();
        f.Abbruch->click();
    });
    PlausiForm->ShowModal();
    ASSERT_EQ(ui_.AskedTexts().size(), 1u); // the failure only, no offer to open
    EXPECT_NE(ui_.AskedTexts()[0].find("could not be opened"), std::string::npos);
}

// The title carries n and total as " [2/5]", the first name fills Partner1, and a second name
// shows the second partner's panel. OK returns 1 and writes the boxes back: index 1 of the second
// box turns b from 1 to 2, while a stays 1.
TEST_F(PlausiFormTest, TheSexQuestionShowsBothNamesAndReturnsTheChosenCodes) {
    GeschlechterQuestions questions;
    int a = 1, b = 1;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TGeschlechterForm&>(d);
        EXPECT_EQ(f.windowTitle(), QString::fromStdU16String(GetLangText("AdjustGender")) + " [2/5]");
        EXPECT_EQ(f.Partner1->text(), "Adam A");
        EXPECT_TRUE(f.Partner2Panel->isVisibleTo(&f));
        f.GeschlechtCB2->setCurrentIndex(1);
        f.OK->click();
    });
    EXPECT_EQ(questions.AdjustGender(2, 5, u"Adam A", a, u"Eve B", b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Cancel returns 2 and leaves both codes as they were passed, here with an empty second name.
    ui_.AnswerButton(QStringLiteral("Abbruch"));
    int c = 2, e = 2;
    EXPECT_EQ(questions.AdjustGender(1, 1, u"X", c, u"", e), 2);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(e, 2);
}

} // namespace
