#pragma once
// Help requests: a help context opens the help page of the current language
// in the desktop's browser; F1 asks the focused control (or the nearest of
// its parents, or the current menu item) for its context, held in the
// property "helpContext".

class QApplication;
class QObject;

// Opens the application's help file at the context (0: its beginning).
void ShowHelpContext(int context);
// The main window's help commands (tool button, contents, input tips) work
// exactly while the application's help file exists; a missing one is
// reported with its path ("HelpFileNotFound"). True when it exists.
bool CheckApplicationHelpFile();
// The context of an object: its own, else its nearest parent's; 0 when none has one.
int HelpContextOf(const QObject* object);
// Routes F1 through ShowHelpContext; the filter belongs to the application
// (deleting it removes it).
QObject* InstallHelpKeyFilter(QApplication& app);
