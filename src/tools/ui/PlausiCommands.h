#pragma once
// The plausibility commands of the main window and what they share with the
// result dialog: the check of the whole family (list mode, the result
// dialog) and the go-to-next-error command (stop mode), the finding shown in
// a box with the person sheet on its page, and the repair started from the
// dialog. The main window's menu and tool-button rows come from here.

#include "app/MenuCommand.h"
#include "platform/WideString.h"

struct TPerson;

// Steps 1-10 of the check of the whole family; refreshes an open result
// dialog in place instead of opening a second one.
void RunPlausibilityCheck(bool listMode);
// The finding in a message box captioned with the person's name, then the
// person sheet on that person and page.
void ShowProblemAndEdit(TPerson* person, const WideString& text, int page);
// The engine on one person in list mode (rows of the result dialog) or stop mode.
int CheckPersonPlausibilityInDialog(TPerson* person, bool listMode, bool quiet);
// The repair of the result dialog: up to nine passes, the count, the check again.
void RunRepairFromDialog();

// "BearbeitenFehlendeVerbindungen" (Shift+F5), "TBPlausi" and "zumnchstenFehler1" (F5).
MenuCommandRows PlausiMenuCommands();
