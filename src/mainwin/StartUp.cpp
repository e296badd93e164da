/*
 * Decides at start whether this process is the first instance, using a non-blocking exclusive
 * flock on a per-user lock file. On the first instance it offers a safety file left by an earlier
 * run. It then picks the file to open and opens it. A recovered family is stored into this run's
 * safety file before the old one is removed. AutoSaveTick writes that same session file when it is
 * due, and only while no busy or progress state is active.
 */
#include "mainwin/StartUp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "app/SafetyFiles.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "mainwin/FamilyCommands.h"
#include "mainwin/FamilyFileRoad.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MainView.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/Product.h"

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceLock::Acquire(const std::string& path) {
    // A second call while the lock is held keeps it and reports success.
    if (fd_ >= 0) return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true; // no lock possible: behave as the only instance
    // LOCK_NB makes a held lock fail at once instead of waiting; the descriptor is closed so
    // nothing is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open until the destructor; closing it releases the lock.
    fd_ = fd;
    return true;
}

std::string FirstInstanceLockPath() { return GetUserDataPath(std::string(ProductName) + ".lock"); }

std::string OfferSafetyFile(bool firstInstance, MainView& view, std::string& recoveredName) {
    recoveredName.clear();
    if (!firstInstance) return {};
    const std::string name = FindRecoverableTempFile();
    if (name.empty()) return {};
    const std::string path = GetUserDataPath(name);
    // A name whose file no longer exists is not asked about and falls to the removal below, just
    // like a "no".
    if (FileExists(path)) {
        view.CloseSplash();
        if (ShowMessageBox(GetLangText("SafetyFileFound"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            recoveredName = name;
            return path;
        }
    }
    RemoveTempFile(name);
    return {};
}

std::string ChooseStartFile(const StartFileInput& input) {
    if (!input.arguments.empty()) {
        const std::string& arg = input.arguments.front();
        // A relative argument is tried in the caller's folder first. Example: "fam.kg" with
        // callerFolder "/home/x" tries "/home/x/fam.kg", then "fam.kg" itself, then the pattern
        // search.
        if (!arg.empty() && arg[0] != '/' && !input.callerFolder.empty()) {
            const std::string beside = JoinPath(input.callerFolder, arg);
            if (FileExists(beside)) return beside;
        }
        if (FileExists(arg)) return arg;
        return FindFirstMatchingFile(arg);
    }
    // With arguments present, LastFileName is never used, even when the pattern search finds
    // nothing.
    if (OpenLastUsed && !input.shiftHeld) return LastFileName;
    return {};
}

bool OpenStartFile(MainView& view, const std::string& path, const std::string& recoveredName,
                   const std::string& sessionSafetyName) {
    if (path.empty()) return false;
    RestoreSystemDateFormat();
    FamilyOpen opened;
    {
        ScopedFamilyBusy busy;
        TargetFileName = path;
        opened = OpenFamilyOfType(2, 1);
    }
    // The busy scope has ended here; if a failed open did not leave the family untouched, the
    // partly loaded family is closed.
    if (!opened.code) {
        if (!opened.familyUntouched) CloseFamily(view);
        return false;
    }
    InvalidatePersonCount();
    if (FamilyList) {
        if (!recoveredName.empty()) {
            // With the names cleared, the caption gets no file name and the recent-files list is
            // not extended below.
            CurrentFamilyFileName.clear();
            LastFileName.clear();
            SetModified(true);
            // The recovered family is safe in this run's file before the old one goes.
            if (!sessionSafetyName.empty() && StoreSafetyFile(sessionSafetyName))
                RemoveTempFile(recoveredName);
        }
        view.UpdateCaption();
        if (!CurrentFamilyFileName.empty() && !IsTableFile(CurrentFamilyFileName))
            view.AddToRecentFiles(CurrentFamilyFileName);
        view.ShowFamilyInNavigator();
    } else {
        // An open that leaves no family list hides the navigator and drops the current person.
        view.HideNavigator();
        CurrentPerson = nullptr;
    }
    return true;
}

bool AutoSaveTick(const std::string& sessionSafetyName) {
    // A tick during a busy operation or progress display does nothing and returns false.
    if (!AutoSpeichern || FamilyBusy() || ProgressVisible()) return false;
    if (!SafetyFileDue(sessionSafetyName)) return false;
    ScopedFamilyBusy busy;
    return StoreSafetyFile(sessionSafetyName);
}
