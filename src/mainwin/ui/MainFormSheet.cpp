// The main window's commands that open the person sheet, and the navigator's
// road to it.

#include "app/Language.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "editing/ui/BlattForm.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/ui/MainForm.h"
#include "model/Person.h"
#include "tools/ui/PlausiCommands.h"
#include "tools/ui/PlausiForm.h"

// While the modal sheet is open there is no current person and NewPersonMode is 1. It goes back to
// 0 after the sheet closes, and then the menus, caption and person count are refreshed. Without a
// sheet form nothing happens and the result is false.
bool TMainForm::ShowPersonSheetForNewPerson() {
    if (!BlattForm) return false;
    CurrentPerson = nullptr;
    NewPersonMode = 1;
    BlattForm->setWindowTitle(QString::fromStdU16String(GetLangText("NewPerson")));
    BlattForm->ShowModal();
    NewPersonMode = 0;
    UpdateMenuState();
    UpdateCaption();
    UpdatePersonCount();
    return true;
}

void TMainForm::BearbeitenPersoneingebenClick() {
    // With a family loaded, the notice must be confirmed first, and a refusal ends the command
    // before the sheet opens. Without a family the sheet opens at once.
    if (FamilyList &&
        !ConfirmNotice(NewPersonInfo, "Allgemein", "NewPersonInfo", GetLangText("AlreadyPersonsEntered")))
        return;
    ShowPersonSheetForNewPerson();
}

// Both overloads only forward: this one to the input check, the other to the dialog check with its
// list and quiet flags.
bool TMainForm::CheckPersonPlausibility(TPerson* person) { return RunInputCheck(person); }

int TMainForm::CheckPersonPlausibility(TPerson* person, bool listMode, bool quiet) {
    return CheckPersonPlausibilityInDialog(person, listMode, quiet);
}

void TMainForm::RunPlausibilityCheck(bool listMode) { ::RunPlausibilityCheck(listMode); }

void TMainForm::ShowProblemAndEdit(TPerson* person, const WideString& text, int page) {
    ::ShowProblemAndEdit(person, text, page);
}
