/*
 * Keeps numbered backups of a file and copies every person's media files into a folder. Backup
 * names replace the file's extension with a three-digit number and ".bak", and ShiftBackups
 * renumbers them so the newest content lands at 001. RotateBackups shifts using the file on disk.
 * BackupRotation instead sets the current file aside (as a hard link or a copy) when it is built,
 * and shifts only when Commit runs after the new file is written; if it is destroyed uncommitted,
 * it deletes the kept copy and leaves the backups alone. g_waiting points to the one rotation
 * still waiting, so that NewFileInPlace can commit it once a file appears at that exact path.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"

namespace {

// Backups are on only when Kopie is nonzero and BackupNum is positive. BackupsDue also needs
// ModifiedFlag, so an unchanged file is not rotated.
bool BackupsOn() { return Kopie != 0 && BackupNum > 0; }
bool BackupsDue() { return BackupsOn() && ModifiedFlag != 0; }

// The rotation waiting for its writer; at most one save runs at a time.
BackupRotation* g_waiting = nullptr;

// Backups n from BackupNum down: the oldest goes, each moves up one number;
// newest (the file itself, or its kept content) becomes backup 001.
void ShiftBackups(const std::string& target, const std::string& newest) {
    // With BackupNum 3: delete .003 and move .002 there, then delete .002 and move .001 there,
    // then delete .001 and move newest there. Deleting first frees each name before the move. An
    // empty or missing newest leaves 001 absent.
    for (int n = BackupNum; n >= 1; --n) {
        const std::string backup = BackupFileName(target, n);
        DeleteFileIfExists(backup);
        const std::string previous = n == 1 ? newest : BackupFileName(target, n - 1);
        if (!previous.empty() && FileExists(previous)) MoveFileReplace(previous, backup);
    }
}

// A hard link where the file system has them, else a copy.
bool KeepAside(const std::string& from, const std::string& to) {
    std::error_code ec;
    // create_hard_link fails when the target exists, so any older pending copy is removed first.
    std::filesystem::remove(to, ec);
    std::filesystem::create_hard_link(from, to, ec);
    // A failed link sets ec and falls back to a copy; a successful link returns true without
    // copying.
    return !ec || CopyFileReplace(from, to);
}

// The name in folder the copy of source gets: its own, or with a number when
// a different file has that name. Empty when none is free.
std::string CopyTarget(const std::string& folder, const std::string& source, bool& alreadyThere) {
    const std::string name = FileNamePart(source);
    const std::string::size_type dot = name.rfind('.');
    // A dot at position 0 (a name like ".cfg") is not taken as an extension. For "photo.jpg" the
    // candidates are photo.jpg, photo(2).jpg, photo(3).jpg and so on.
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int k = 1; k < 10000; ++k) {
        const std::string candidate = JoinPath(folder, k == 1 ? name : stem + "(" + std::to_string(k) + ")" + ext);
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) {
            alreadyThere = false;
            return candidate;
        }
        // An existing name that is the same file, or has the same content, is reused, and
        // alreadyThere tells the caller to skip the copy. A filesystem error makes equivalent
        // return false, so the content comparison still decides.
        if (std::filesystem::equivalent(candidate, source, ec) || SameFileContent(candidate, source)) {
            alreadyThere = true;
            return candidate;
        }
    }
    // Reached only when names 1 to 9999 all belong to other files.
    return {};
}

} // namespace

std::string BackupFileName(const std::string& path, int n) {
    char number[16];
    // The number is padded to at least three digits: n 7 gives ".007.bak", and n 1234 gives
    // ".1234.bak".
    std::snprintf(number, sizeof number, ".%03d.bak", n);
    return ReplaceFileExtension(path, number);
}

void RotateBackups() {
    if (!BackupsDue()) return;
    // Passing the target as newest moves the file itself to 001, so nothing is left under its own
    // name until it is written again.
    ShiftBackups(TargetFileName, TargetFileName);
}

BackupRotation::BackupRotation(std::string target, bool evenUnchanged) : target_(std::move(target)) {
    // evenUnchanged rotates even when ModifiedFlag is zero. An inactive rotation's Commit does
    // nothing beyond unregistering.
    if (target_.empty() || !(evenUnchanged ? BackupsOn() : BackupsDue())) return;
    active_ = true;
    // It is registered even when no file exists yet; Commit then shifts the older backups and
    // leaves 001 empty.
    g_waiting = this;
    if (!FileExists(target_)) return;
    const std::string pending = OwnedTempPath(target_, "backup");
    // If neither a link nor a copy can be made, kept_ stays empty and Commit puts nothing at 001.
    if (KeepAside(target_, pending)) kept_ = pending;
}

BackupRotation::~BackupRotation() {
    // This runs without Commit when the write failed: the pending copy is removed and the numbered
    // backups stay as they were.
    if (g_waiting == this) g_waiting = nullptr;
    if (!kept_.empty()) DeleteFileIfExists(kept_);
}

void BackupRotation::Commit() {
    if (g_waiting == this) g_waiting = nullptr;
    // After the first Commit, active_ is false, so a second Commit (for example through
    // NewFileInPlace) shifts nothing.
    if (!active_) return;
    active_ = false;
    ShiftBackups(target_, kept_);
    // kept_ has been moved to 001; clearing it keeps the destructor from deleting whatever is
    // later found at the pending path.
    kept_.clear();
}

void NewFileInPlace(const std::string& path) {
    // Paths are compared as plain strings, so the same file spelled differently does not trigger
    // the commit.
    if (g_waiting && g_waiting->target_ == path) g_waiting->Commit();
}

void CopyPicturesToFolder(const std::string& folder, bool rewrite) {
    const ScopedWaitCursor wait;
    TPerson* const first = GetFirstPerson(FamilyList);
    SetProgressCount(NumberPersonList(first));
    ProgressSetCaption(GetLangText("CopyPictures"));
    ProgressShow();
    CreateDirectories(folder);
    bool changed = false;
    int number = 0;
    for (TPerson* p = first; p; p = p->Next) {
        ShowProgress(number++, 1, 1);
        int position = 0;
        // position counts every entry, including skipped ones, so it stays the index that
        // GetMediaFullPath expects.
        for (TMediaEntry* m = p->Media.get(); m; m = m->Next.get(), ++position) {
            const std::string source = GetMediaFullPath(p, position);
            if (source.empty()) continue;
            bool alreadyThere = false;
            const std::string target = CopyTarget(folder, source, alreadyThere);
            if (target.empty()) continue;
            if (!alreadyThere && !CopyFileReplace(source, target)) continue;
            if (!rewrite) continue;
            // With rewrite, the entry refers to the copied file by its bare name in the new
            // folder, and its stored folders are cleared.
            m->FileName.assign(FileNamePart(target));
            m->Folder.reset();
            m->RelativeFolder.reset();
            changed = true;
        }
    }
    ProgressClose();
    SetModified(changed);
}
