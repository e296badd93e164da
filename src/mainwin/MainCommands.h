#pragma once
// The main window's file road apart from any window: the save question, open,
// add, new, save, save as, mail, the close question, and the texts of the
// caption and the person count. Questions go through the UI services; the
// window's share (refresh, navigator, recent files) through MainView.

#include <functional>
#include <string>
#include <vector>

#include "platform/WideString.h"

class MainView;

// Where the save question is asked: opening a file (the deletion variant
// applies), creating a new family (no deletion variant), closing the window
// (the deletion variant applies).
enum class SaveQuestionUse { Opening, NewFamily, Closing };

// Asks to save a changed family (Yes/No/Cancel); nothing is asked for an
// unchanged one. Yes saves: with more than 10 deletions under a new name in
// the family's own file type, else under its name. False when the command
// must stop: Cancel, or a save that failed.
bool AskToSaveChangedFamily(MainView& view, SaveQuestionUse use);

// The open road: save question, then the open dialog (empty path) or the named
// file. A file that was not opened and left the family untouched changes
// nothing; a read that failed after clearing the family closes it. True when
// a file was opened.
bool OpenFamilyFile(MainView& view, const std::string& path, int fileType = 1);
// The add command; the family stays as it was when nothing was added.
bool AddFamilyFile(MainView& view);
// The new-family command: save question, close, then the person sheet on a new person.
void NewFamily(MainView& view);
// The save command, with the offer of a new name after many deletions.
void SaveCurrentFamily(MainView& view);
// Save under a new name in a format; true when it was written.
bool SaveFamilyAs(MainView& view, int fileType);

// Empties the window and frees the family.
void CloseFamily(MainView& view);

// The close question of the main window; true when the window may close.
bool MainWindowMayClose(MainView& view);

// Mail hand-over: the program gets the full path and returns its exit code
// (-1 when it could not be started). The default runs "xdg-email --attach".
using MailRunner = std::function<int(const std::string& path)>;
void SetMailRunner(MailRunner runner); // null: the default
// Saves a changed family first (after asking), then hands LastFileName to the
// mail program; "ErrorCreatingEmail" when that fails.
void SendFamilyByMail(MainView& view);

// "kinsgrove - Home Edition 1.05" (" Portable" added in portable mode), then
// " - [file name]" or " - [new family text]" while a family is loaded.
WideString MainCaptionText();
// "1Person" for one person, else "xPersonen" with the count.
WideString PersonCountText(int count);
// The persons of the family; the walk is kept until the family changes.
int CountFamilyPersons();
// Forgets the kept count (commands that replace the family call it).
void InvalidatePersonCount();
// The recent-files entry of a path: relative to the program folder in
// portable mode ("." for the folder itself), else the path itself.
std::string RecentFileEntry(const std::string& path);
// True when the path's lower-cased extension is ".csv".
bool IsTableFile(const std::string& path);

// Held while a command reads, writes or sorts the family: the auto-save skips
// its tick meanwhile (the operation's event processing may let it fire).
class ScopedFamilyBusy {
public:
    ScopedFamilyBusy();
    ~ScopedFamilyBusy();
    ScopedFamilyBusy(const ScopedFamilyBusy&) = delete;
    ScopedFamilyBusy& operator=(const ScopedFamilyBusy&) = delete;
};
bool FamilyBusy();
