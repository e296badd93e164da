#pragma once
// Safety files: the numbered files "~temp<n>.ahn" in the per-user folder into
// which the auto-save writes the open family, and their register "AhnTemp.ini"
// (section "AhnTemp": n = file name), which lets a second instance pick another
// number and the next start find a file left behind by an abnormal end.
//
// Several instances share the register, so every operation holds a lock on it
// while it reads and writes, a new name is reserved by creating its file
// exclusively, and each entry records the process that owns it (section
// "AhnTempOwner": n = process id, start time and host). An entry whose owner
// still runs is never offered for recovery and its file is never deleted by
// another process.

#include <string>
#include <string_view>
#include <vector>

// Registers and returns the first free safety-file name (without folder);
// empty when every number is taken. Entries of ended runs whose file is empty
// or gone are removed on the way (a saved family stays for recovery).
std::string NewTempFamilyFileName();
// The name of a registered safety file that survived its owner, or empty;
// entries of ended owners whose file is gone (or empty) are removed.
std::string FindRecoverableTempFile();
// Deletes the safety file, its register entry and the files of its
// "TempFiles.<n>" section; an entry owned by another running process is left alone.
void RemoveTempFile(const std::string& name);
// Index of the last "name=value" line whose value equals value exactly, -1 when none.
int IndexOfValue(const std::vector<std::string>& lines, std::string_view value);

// The same operations on behalf of another process of this machine (tests
// play a second instance with them).
std::string NewTempFamilyFileNameForProcess(long pid);
std::string FindRecoverableTempFileForProcess(long pid);
void RemoveTempFileForProcess(const std::string& name, long pid);
