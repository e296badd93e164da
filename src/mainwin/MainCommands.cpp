/*
 * Runs the main window's file commands without any widget. Each command asks the save question for
 * a changed family, then opens or saves through FamilyFileRoad inside a ScopedFamilyBusy guard,
 * then has MainView refresh the menus, caption, count, navigator and recent files. The state is
 * the shared file and person globals, plus a local busy counter and a person count kept until
 * InvalidatePersonCount or a family change.
 */
#include "mainwin/MainCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>

#include "app/DataFolders.h"
#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/ProgramVersion.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "mainwin/FamilyCommands.h"
#include "mainwin/FamilyFileRoad.h"
#include "mainwin/MainView.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/Product.h"

namespace {

// Number of live ScopedFamilyBusy guards; FamilyBusy is true while any exists, so guards that
// overlap do not end each other's busy state.
int g_busy = 0;
MailRunner g_mailRunner;

// Deletion count above which a save offers a new name: 11 deletions ask, 10 do not.
constexpr int kManyDeletions = 10;
constexpr unsigned kYesNoCancelQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;

WideString WideFileName(const std::string& path) { return Utf8ToWide(FileNamePart(path)); }

int DefaultMailRunner(const std::string& path) {
    return QProcess::execute(QStringLiteral("xdg-email"),
                             QStringList{QStringLiteral("--attach"), QString::fromStdString(path)});
}

// The refresh after the family changed, in the window's order.
void Refresh(MainView& view) {
    InvalidatePersonCount();
    view.UpdateMenuState();
    view.UpdateCaption();
    view.UpdatePersonCount();
}

} // namespace

ScopedFamilyBusy::ScopedFamilyBusy() { ++g_busy; }
ScopedFamilyBusy::~ScopedFamilyBusy() { --g_busy; }
bool FamilyBusy() { return g_busy > 0; }

bool IsTableFile(const std::string& path) {
    std::string ext = FileExtension(path);
    // Each byte goes through unsigned char because std::tolower is undefined for negative char
    // values, which bytes of non-ASCII names give. E.g. "Tree.CSV" yields ".csv".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".csv";
}

bool AskToSaveChangedFamily(MainView& view, SaveQuestionUse use) {
    (void)view;
    if (!FamilyList || !ModifiedFlag) return true;
    const bool hasFile = !CurrentFamilyFileName.empty();
    // Many deletions count only when an older file exists to keep, and the new-family command
    // never gets this text. E.g. Opening with a named file and 11 deletions uses
    // "ManyPersonsDeleted".
    const bool deletionVariant = use != SaveQuestionUse::NewFamily && hasFile && DeletedPersonCount > kManyDeletions;
    WideString text;
    if (deletionVariant)
        text = FormatLangTextSI("ManyPersonsDeleted", WideFileName(CurrentFamilyFileName), DeletedPersonCount);
    else if (hasFile)
        text = FormatLangTextS("ChangedFile", WideFileName(CurrentFamilyFileName));
    else {
        // A family with no file has no older copy for the deletion warning, so its count is reset
        // here, except when the new-family command asks.
        if (use != SaveQuestionUse::NewFamily) DeletedPersonCount = 0;
        text = GetLangText("SaveNewFamily");
    }
    const int answer = ShowMessageBox(text, kYesNoCancelQuestion);
    // Cancel stops the command, No drops the changes and lets it go on, and only Yes saves.
    if (answer == IDCANCEL) return false;
    if (answer != IDYES) return true;
    // Many deletions: a new name, in the family's own format, keeps the old file.
    if (deletionVariant) return SaveFamilyAs(view, FamilyOwnFileType());
    ScopedFamilyBusy busy;
    return SaveFamilyOfType(0, 0) != 0;
}

bool OpenFamilyFile(MainView& view, const std::string& path, int fileType) {
    if (!AskToSaveChangedFamily(view, SaveQuestionUse::Opening)) return false;
    RestoreSystemDateFormat();
    FamilyOpen opened;
    {
        ScopedFamilyBusy busy;
        if (!path.empty()) TargetFileName = path;
        // Mode 2 reads the named file by its extension, so fileType only picks the dialog row in
        // mode 0.
        opened = OpenFamilyOfType(path.empty() ? 0 : 2, fileType);
    }
    if (!opened.code) {
        // A read that failed after the old family was cleared leaves no usable family, so the
        // whole window is reset as by the close command.
        if (!opened.familyUntouched) CloseFamily(view);
        return false;
    }
    view.ClearNavigatorHistory();
    Refresh(view);
    if (FamilyList) {
        // A table import (type 10) is not put in the recent files; a read may also leave no
        // family, which the else branch handles.
        if (!CurrentFamilyFileName.empty() && FamilyOwnFileType() != 10) view.AddToRecentFiles(CurrentFamilyFileName);
        view.ShowFamilyInNavigator();
    } else {
        view.HideNavigator();
        CurrentPerson = nullptr;
    }
    return true;
}

bool AddFamilyFile(MainView& view) {
    FamilyOpen opened;
    {
        ScopedFamilyBusy busy;
        opened = OpenFamilyOfType(1, 1);
    }
    if (!opened.code) return false;
    InvalidatePersonCount();
    view.UpdateMenuState();
    view.UpdateCaption();
    // TargetFileName names the added file, not the family's own, so that is the recent entry;
    // table files are left out.
    if (!IsTableFile(TargetFileName) && !TargetFileName.empty()) view.AddToRecentFiles(TargetFileName);
    view.UpdatePersonCount();
    view.OfferToJoinDuplicates();
    return true;
}

void NewFamily(MainView& view) {
    if (!AskToSaveChangedFamily(view, SaveQuestionUse::NewFamily)) return;
    CloseFamily(view);
    view.ShowPersonSheetForNewPerson();
    if (FamilyList) view.ShowFamilyInNavigator();
    view.UpdateCaption();
}

void SaveCurrentFamily(MainView& view) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    // Yes saves under a new name in the same format and ends here, No goes on to the normal save,
    // and Cancel does nothing.
    if (DeletedPersonCount > kManyDeletions) {
        const int answer = ShowMessageBox(
            FormatLangTextSI("TooMuchDeletedSaveNewName", WideFileName(CurrentFamilyFileName), DeletedPersonCount),
            kYesNoCancelQuestion);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) {
            SaveFamilyAs(view, FamilyOwnFileType());
            return;
        }
    }
    int saved = 0;
    {
        ScopedFamilyBusy busy;
        saved = SaveFamilyOfType(0, 0);
    }
    if (!saved) return;
    view.UpdateCaption();
    if (!CurrentFamilyFileName.empty()) view.AddToRecentFiles(CurrentFamilyFileName);
}

bool SaveFamilyAs(MainView& view, int fileType) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return false;
    }
    // Taken before the save: a GEDCOM save of a family without an originator asks for one, and the
    // change that makes is marked afterwards.
    const bool noOriginator = !NamesOriginator(OriginatorText);
    int saved = 0;
    {
        ScopedFamilyBusy busy;
        saved = SaveFamilyOfType(1, fileType);
    }
    if (!saved) return false;
    if (noOriginator && fileType == 2) SetModified(true); // the originator asked for changed the family
    // Exports (family book, XML, table) are offered for opening in their program.
    if (const int written = SaveFileType % 100; written != 1 && written != 2) OfferToOpenFile(TargetFileName);
    view.UpdateCaption();
    if (!CurrentFamilyFileName.empty() && !IsTableFile(CurrentFamilyFileName))
        view.AddToRecentFiles(CurrentFamilyFileName);
    return true;
}

void CloseFamily(MainView& view) {
    // The headless close comes first, so every person holder lets go before the globals and lookup
    // lists are reset and the view is told.
    CloseFamily();
    InvalidatePersonCount();
    RebuildLookupLists(true);
    CurrentFamilyFileName.clear();
    LastFileName.clear();
    StartPersonMode = 0;
    StartPerson = nullptr;
    for (PersonPtr& pick : RememberedPicks) pick = nullptr;
    view.ClearNavigatorHistory();
    view.UpdateMenuState();
    view.UpdateCaption();
    view.HideNavigator();
    CurrentPerson = nullptr;
    RestoreSystemDateFormat();
}

bool MainWindowMayClose(MainView& view) {
    // The refresh and the recent entry run whatever the answer, since a Yes may have saved under a
    // new name.
    const bool mayClose = AskToSaveChangedFamily(view, SaveQuestionUse::Closing);
    view.UpdateMenuState();
    view.UpdateCaption();
    if (!CurrentFamilyFileName.empty() && !IsTableFile(CurrentFamilyFileName))
        view.AddToRecentFiles(CurrentFamilyFileName);
    view.UpdatePersonCount();
    return mayClose;
}

void SetMailRunner(MailRunner runner) { g_mailRunner = std::move(runner); }

void SendFamilyByMail(MainView& view) {
    (void)view;
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    if (ModifiedFlag) {
        const WideString text = CurrentFamilyFileName.empty()
                                    ? GetLangText("SaveAndSend")
                                    : FormatLangTextS("SaveChangedFileAndSend", WideFileName(CurrentFamilyFileName));
        // Anything but Yes stops: the mail sends the saved file, which would lack the changes.
        if (ShowMessageBox(text, kYesNoCancelQuestion) != IDYES) return;
        ScopedFamilyBusy busy;
        if (!SaveFamilyOfType(0, 0)) return;
        view.UpdateCaption();
    }
    // LastFileName is the file sent; a family never written has none, and nothing is mailed.
    if (LastFileName.empty()) return;
    const int code = g_mailRunner ? g_mailRunner(LastFileName) : DefaultMailRunner(LastFileName);
    if (code != 0) ShowMessageBox(GetLangText("ErrorCreatingEmail"), MB_OK | MB_ICONHAND);
}

WideString MainCaptionText() {
    std::string caption = std::string(ProductDisplayName) + " " + ProgramVersionText;
    if (IsPortableMode()) caption += " Portable";
    WideString out = Utf8ToWide(caption);
    if (FamilyList) {
        out += u" - [";
        // LastFileName's file part is shown; CurrentFamilyFileName only decides between a name and
        // the new-family text.
        out += CurrentFamilyFileName.empty() ? GetLangText("NewFamily") : WideFileName(LastFileName);
        out += u"]";
    }
    return out;
}

namespace {

// The count of the last walk, good while the family's change counter (persons
// added, linked, deleted, the family cleared) and FamilyList stay put.
struct PersonCountCache {
    int generation = 0;
    // -1 so the first call always walks, as generation starts at 0.
    int countedGeneration = -1;
    unsigned long long familyGeneration = 0;
    // FamilyList at the time of the walk; a replaced list with unchanged counters still forces a
    // new walk.
    const TPerson* anchor = nullptr;
    int count = 0;
};
PersonCountCache g_count;

} // namespace

void InvalidatePersonCount() { ++g_count.generation; }

int CountFamilyPersons() {
    if (!FamilyList) return 0;
    if (g_count.countedGeneration == g_count.generation && g_count.familyGeneration == FamilyGeneration &&
        g_count.anchor == FamilyList)
        return g_count.count;
    int count = 0;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) ++count;
    g_count = {g_count.generation, g_count.generation, FamilyGeneration, FamilyList, count};
    return count;
}

WideString PersonCountText(int count) {
    return FormatLangCount("xPersonen", count);
}

std::string RecentFileEntry(const std::string& path) {
    if (!IsPortableMode()) return path;
    const QString absolute = QString::fromStdString(path);
    const QFileInfo info(absolute);
    // Folder relative to the program folder: with the program in /opt/kg, /opt/kg/data/a.fam gives
    // "data/a.fam" and /opt/a.fam gives "../a.fam".
    QString folder = QDir(QString::fromStdString(ProgramFolder())).relativeFilePath(info.absolutePath());
    // A file in the program folder itself gives an empty relative folder; "." makes the entry
    // "./a.fam".
    if (folder.isEmpty()) folder = QStringLiteral(".");
    return folder.toStdString() + '/' + FileNamePart(path);
}
