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

} // namespace kgtest
