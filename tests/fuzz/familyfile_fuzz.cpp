// libFuzzer target for the family-file reader: any input is read as far as it
// goes without a crash, and the chain it leaves links only its own records.
// What was read is written again and must read back to as many persons,
// with the same extra-tag trees.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FamilyChainCheck.h"
#include "files/FamilyFile.h"
#include "files/FamilyFileTrees.h"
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

// The trees of every person and partnership, and the kept records.
std::vector<std::string> Trees(const TPerson* first) {
    std::vector<std::string> out{TagTreeToText(FileTagTree.get())};
    for (const TPerson* p = first; p; p = p->Next) {
        out.push_back(TagTreeToText(p->TagTree.get()));
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            out.push_back(e->PartnershipKey.empty() ? std::string() : TagTreeToText(PartnershipTagTrees.Find(e->PartnershipKey.view())));
    }
    return out;
}

void FreeTrees() {
    FreeTagTree(FileTagTree);
    ClearTagTreeList(PartnershipTagTrees);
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
    FamilyFileReadResult read = ReadFamilyFileBytes(std::string_view(reinterpret_cast<const char*>(data), size), openAll);
    const int result = read.code;
    JoinFamilyFileTrees(read);
    Check(result > FamilyFileDeclined);
    CheckChain(FileRecordList);
    const int persons = FilePersonsRead;
    if (result >= 0) Check(result == persons);

    // Attached files would be looked up on disk; the round trip leaves them out.
    for (TPerson* p = FileRecordList; p; p = p->Next) p->Media.reset();
    std::string bytes;
    FileStartPerson = nullptr;
    const std::vector<std::string> trees = Trees(FileRecordList);
    Check(WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code == FamilyFileOk);
    DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;
    FreeTrees();

    read = ReadFamilyFileBytes(bytes);
    Check(read.code == persons);
    JoinFamilyFileTrees(read);
    CheckChain(FileRecordList);
    Check(Trees(FileRecordList) == trees);
    DestroyPersonChain(FileRecordList);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    FreeTrees();
    return 0;
}
