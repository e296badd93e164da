// libFuzzer target for the family-file reader: any input is read as far as it
// goes without a crash, and the chain it leaves links only its own records.
// What was read is written again and must read back to as many persons.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../files/FamilyChainCheck.h"
#include "files/FamilyFile.h"
#include "model/Person.h"
#include "platform/CodePage.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckChain(const TPerson* first) {
    Check(fftest::ChainFault(first).empty());
    for (const TPerson* p = first; p; p = p->Next) Check(p->Sex >= 0 && p->Sex <= 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetSystemCodePages(1252, 850);
        return true;
    }();
    (void)ready;

    // Newer versions are read too, so that their contents are reached.
    const FamilyFileReadOptions openAll{true};
    const int result = ReadFamilyFileBytes(std::string_view(reinterpret_cast<const char*>(data), size), openAll).code;
    Check(result > FamilyFileDeclined);
    CheckChain(FileRecordList);
    const int persons = FilePersonsRead;
    if (result >= 0) Check(result == persons);

    // Attached files would be looked up on disk; the round trip leaves them out.
    for (TPerson* p = FileRecordList; p; p = p->Next) p->Media.reset();
    std::string bytes;
    FileStartPerson = nullptr;
    Check(WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code == FamilyFileOk);
    DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;

    Check(ReadFamilyFileBytes(bytes).code == persons);
    CheckChain(FileRecordList);
    DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    return 0;
}
