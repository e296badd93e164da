#pragma once
// Help requests: a help context opens the help page of the current language
// in the desktop's browser; F1 asks the focused control (or the nearest of
// its parents, or the current menu item) for its context, held in the
// property "helpContext".

#include <QString>

#include "app/MenuCommand.h"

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
// Contents, keyword and topic requests open the help file at its beginning
// (a topic is searched as the topic followed by "zzz"; the page has no search).
void ShowHelpContents();
void ShowHelpKeyword(const QString& keyword);
void ShowHelpTopic(const QString& topic);
// What F1 asks for: the nearest object, from object up through its parents,
// that carries help of its own type: a context (the property "helpContext"),
// or a keyword (the property "helpKeyword" with "helpType" set to "keyword").
struct HelpRequest {
    int context = 0;
    QString keyword;
};
HelpRequest HelpRequestOf(const QObject* object);
// Opens what the request asks for; nothing at all opens the beginning.
void ShowHelpRequest(const HelpRequest& request);
// Routes F1 through ShowHelpContext; the filter belongs to the application
// (deleting it removes it).
QObject* InstallHelpKeyFilter(QApplication& app);

// The help menu's and tool bar's commands: the contents, the input tips, the
// help button and the about window.
MenuCommandRows HelpMenuCommands();
