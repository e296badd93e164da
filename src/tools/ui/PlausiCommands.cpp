/*
 * Connects the plausibility engine to the main window in two modes. In list mode every finding
 * goes into the rows of PlausiForm's State, and that dialog is then opened or refreshed. In stop
 * mode FirstFinding keeps only the first finding; once the engine has returned, that finding is
 * shown in a message box and the person sheet opens on its page. The repair runs under a wait
 * cursor, reports how many corrections it made and then runs the list-mode check again.
 */
#include "tools/ui/PlausiCommands.h"

#include <optional>

#include <QCoreApplication>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "editing/EditingHost.h"
#include "editing/ui/BlattForm.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "tools/PlausiRepair.h"
#include "tools/PlausibilityCheck.h"
#include "tools/ui/GeschlechterForm.h"
#include "tools/ui/PlausiForm.h"

namespace {

// Stop mode keeps the first finding and shows it once the engine has
// returned, so nothing the user does in the sheet meets a running check.
class FirstFinding final : public PlausiSink {
public:
    void Deliver(const PlausiFinding& f) override {
        // Later findings are dropped once a person is held: if findings for A and then B arrive,
        // only A's message and page stay.
        if (person) return;
        person = f.person;
        message = f.message;
        page = f.page;
    }
    PersonPtr person;
    WideString message;
    int page = 0;
};

void ShowSheetOnPage(int page) {
    if (!BlattForm) return;
    NewPersonMode = 0;
    BlattForm->StartPage = page;
    BlattForm->ShowModal();
    // The person count is refreshed only after the modal sheet has returned.
    Host().UpdatePersonCount();
}

} // namespace

void ShowProblemAndEdit(TPerson* person, const WideString& text, int page) {
    if (!person) return;
    ClearPersonRefList();
    ProgressClose();
    ShowMessageBoxCaption(text, FormatSurnameFirstW(person), MB_OK | MB_ICONEXCLAMATION);
    CurrentPerson = person;
    ShowSheetOnPage(page);
}

int CheckPersonPlausibilityInDialog(TPerson* person, bool listMode, bool quiet) {
    if (listMode) {
        if (!PlausiForm) return 0;
        return CheckPersonPlausibility(person, {true, quiet}, PlausiForm->State.rows, PlausiOptions::FromSettings());
    }
    FirstFinding first;
    const int result = CheckPersonPlausibility(person, {false, false}, first, PlausiOptions::FromSettings());
    // Only a negative result shows the held finding and opens the sheet; zero or a positive result
    // returns without any dialog.
    if (result < 0) ShowProblemAndEdit(first.person, first.message, first.page);
    return result;
}

void RunPlausibilityCheck(bool listMode) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    const PlausiOptions options = PlausiOptions::FromSettings();
    if (!listMode) {
        FirstFinding first;
        if (CheckWholeFamily(false, options, first) < 0) {
            // A finding on page 0 also sets LinkCompletionMode to 1 before the sheet opens.
            if (first.page == 0) LinkCompletionMode = 1;
            ShowProblemAndEdit(first.person, first.message, first.page);
            return;
        }
        ShowMessageBox(GetLangText("NoProblems"), 0);
        // With no finding, the sheet's start page goes back to 0, so a later sheet opens on its
        // first page.
        if (BlattForm) BlattForm->StartPage = 0;
        return;
    }
    if (!PlausiForm) return;
    PlausiForm->ClearProblems();
    // The engine fills PlausiForm's rows directly; RowCount then reads the same rows.
    CheckWholeFamily(true, options, PlausiForm->State.rows);
    if (PlausiForm->RowCount() > 0) {
        if (PlausiForm->isVisible()) {
            PlausiForm->FormShow();
        } else if (PlausiForm->ShowModal() == 1 && CurrentPerson) {
            // After OK, the page comes from the current person's row; a negative page (no row for
            // that person) leaves the sheet closed.
            const int page = PlausiForm->State.PageOfRow(CurrentPerson->WorkNumber);
            if (page >= 0) {
                // Page 0 sets LinkCompletionMode to 1 and any other page sets it to 0, so a value
                // left from an earlier run is overwritten.
                LinkCompletionMode = page == 0 ? 1 : 0;
                ShowSheetOnPage(page);
            }
        }
    } else {
        // An open dialog (options or repair started the check) shows that nothing remains.
        if (PlausiForm->isVisible()) PlausiForm->FormShow();
        ShowMessageBox(GetLangText("NoProblems"), 0);
    }
    // Every list-mode path that reaches this line resets the sheet's start page, whether or not
    // the sheet was opened.
    if (BlattForm) BlattForm->StartPage = 0;
}

void RunRepairFromDialog() {
    RepairRun run;
    {
        const ScopedWaitCursor wait;
        GeschlechterQuestions questions;
        // The callback pumps the event queue while the repair runs, so the window keeps painting
        // under the wait cursor.
        run = RepairFamily(questions, PlausiOptions::FromSettings(), 9, [] { QCoreApplication::processEvents(); });
    }
    ShowInfoMessage(FormatLangCount("XProblemsFixed", run.corrections));
    if (run.corrections > 0 && CurrentPerson) Host().ShowPersonWithPartner(CurrentPerson);
    // The list-mode check runs again, so the dialog shows what is left after the repair.
    RunPlausibilityCheck(true);
}

MenuCommandRows PlausiMenuCommands() {
    return {{"BearbeitenFehlendeVerbindungen", [] { RunPlausibilityCheck(true); }},
            {"TBPlausi", [] { RunPlausibilityCheck(true); }},
            {"zumnchstenFehler1", [] { RunPlausibilityCheck(false); }}};
}
