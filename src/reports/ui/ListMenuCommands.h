#pragma once
// The list commands of the main window's menus and tool bar: the list
// dialog's list into the page preview (the tool button keeps the dialog's
// last tab, an item of the list menu chooses its own), a list into a file,
// and the personal sheet of the current person. The questions and the
// preview go through ListCommandHost.

#include "app/MenuCommand.h"

// The start-person dialog of a list or chart (with a family): false after
// Cancel or after OK without a person ("PersonDoesNotExist").
bool AskStartPerson(const char* captionKey, const char* groupBoxKey, int mode);
// Tag 0 keeps the dialog's last tab, 1-5 choose the ancestor, descendant,
// family, birthday list or the personal sheets.
void ListeDruckenClick(int tag);
void ListeExportierenClick();
void Personenblattdrucken1Click();

// "TBListeDrucken", the five items of the list menu and "Personenblattdrucken1".
MenuCommandRows ListMenuCommands();
