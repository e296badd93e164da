#pragma once
// The open family written as a family file, read back into a chain of its
// own and written again: the two writes must be the same bytes. Tests of
// random steps call it after each step.

#include <string>

#include "files/FamilyFile.h"
#include "model/Person.h"

namespace kgtest {

// Empty when the second write equals the first, else what went wrong. The
// family stays as it was; the file globals are left empty.
inline std::string FamilyFileRoundTripFault() {
    FileRecordList = GetFirstPerson(FamilyList);
    FileStartPerson = nullptr;
    std::string bytes;
    const bool written = WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code == 0;
    FileRecordList = nullptr;
    if (!written) return "write failed";
    const int read = ReadFamilyFileBytes(bytes).code;
    TPerson* copy = FileRecordList;
    std::string again;
    const bool writtenAgain = read >= 0 && WriteFamilyFileBytes(again, "/nonexistent/family.ahn").code == 0;
    DestroyPersonChain(copy);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    if (read < 0) return "read failed";
    if (!writtenAgain) return "second write failed";
    return again == bytes ? std::string() : "the family file read back is written differently";
}

// The open family written as the family file at path (the name it gives
// the file), read back and added after the family's last person, as adding
// the family's own file would. Returns the copy's first person, or null
// when the write or the read failed.
inline TPerson* AppendFamilyFileCopy(const std::string& path) {
    FileRecordList = GetFirstPerson(FamilyList);
    std::string bytes;
    const bool written = WriteFamilyFileBytes(bytes, path).code == 0;
    FileRecordList = nullptr;
    if (!written || ReadFamilyFileBytes(bytes).code < 0) return nullptr;
    TPerson* first = GetFirstPerson(FileRecordList);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    if (!first) return nullptr;
    TPerson* last = GetLastPerson(FamilyList);
    last->Next = first;
    first->Previous = last;
    return first;
}

} // namespace kgtest
