#pragma once
// The open and save commands of the family: they settle the file's type and
// name (from a typed file dialog or the name's extension), ask what protects
// the user's data, and hand the file to the reader or writer of its type.
// The readers and writers ask nothing; these commands ask and tell.
//
// Open: OpenFamily picks the reader by type; when the type is uncertain (the
// GEDCOM row of an open dialog, a numbered backup) every reader is tried in
// turn, each quietly, and one "NoKnownFileFormat" reports that none could.
//
// Save: SaveFamily settles type and name and calls the writer. Numbered
// backups (the family's file moved to ".001.bak", older ones shifted up to
// BackupNum) are made only for a changed family with backups on, and only
// once the writer has completed the new file: a failed save leaves the file
// and its backups as they were.

#include <string>

enum OpenFamilyMode : int {
    OpenReplace = 0,      // the open dialog; the file replaces the family
    OpenAppend = 1,       // the add dialog; the file joins the family
    OpenNamedReplace = 2, // TargetFileName, set by the caller, replaces the family
};

struct OpenFamilyResult {
    int code = 0;            // non-zero when a reader read the file
    // Nothing of the family changed: the dialog was cancelled, the file was
    // missing or refused, or no reader got as far as clearing the family.
    bool familyUntouched = true;
};

// The open command. A replacing read that fails may have cleared the family
// (familyUntouched false): the caller then closes it.
OpenFamilyResult OpenFamilyEx(int mode);
// OpenFamilyEx's code.
int OpenFamily(int mode);

// Types whose files open and save without a question about the format.
// 1 ".ahn", 2 ".ged", 10 ".csv"; 0 for any other name.
int FileTypeOfExtension(const std::string& path);

// The save command: askName 0 saves under the family's file name (the type
// from its extension), 1 asks for a name and type. Non-zero when the file was
// written.
int SaveFamily(int askName);
int SaveFamilyEx(int askName);
int SaveByFileType(int askName);

// Writes the family to TargetFileName as CurrentFileType, with the originator
// question for GEDCOM and, when backupsWanted, the numbered backups of a
// changed family. The last step of SaveByFileType; tools call it directly.
int WriteByFileType(bool askName, bool backupsWanted);

// Rotates the numbered backups of TargetFileName now: the oldest goes, the
// others move up one number and the file itself becomes backup 001. Only
// with backups on (Kopie) and a changed family.
void RotateBackups();
// The name of backup n of a file: its extension replaced by ".%03d.bak".
std::string BackupFileName(const std::string& path, int n);

// Keeps the target's current content aside while a writer replaces it, and
// rotates the backups only when the write succeeded (Commit); otherwise the
// kept content is dropped and the backups stay as they were.
class BackupRotation {
public:
    // Nothing happens unless backups are on and the family is changed (or
    // evenUnchanged: the target is another program's file, kept all the same).
    explicit BackupRotation(std::string target, bool evenUnchanged = false);
    ~BackupRotation();
    BackupRotation(const BackupRotation&) = delete;
    BackupRotation& operator=(const BackupRotation&) = delete;

    void Commit();

private:
    friend void NewFileInPlace(const std::string& path);
    std::string target_;
    std::string kept_; // the previous file's content under a pending name; empty for none
    bool active_ = false;
};

// A writer calls this as soon as its new file stands under its name, before
// any message it still shows: the rotation waiting for that file completes at
// once, so no kept copy is left under its temporary name while a message
// waits for the user (or when the program ends meanwhile).
void NewFileInPlace(const std::string& path);

// Copies every person's media files that can be found into folder (created
// when missing). A copy never replaces a different file: a name taken by
// another file gets a number ("name(2).jpg"); an identical file is used as it
// is. With rewrite, each entry whose file is now in folder refers to it by
// file name only (no folder, no relative folder), so it is found beside the
// family file.
void CopyPicturesToFolder(const std::string& folder, bool rewrite);
