// libFuzzer target for the table reader: any input is read without a crash,
// the persons it gives link only each other, and what was read is written in
// both variants and reads back to as many persons.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "FamilyChainCheck.h"
#include "files/CsvTable.h"
#include "model/Person.h"
#include "platform/CodePage.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

int CheckChain(const TPerson* first) {
    Check(fftest::ChainFault(first).empty());
    int n = 0;
    for (const TPerson* p = first; p; p = p->Next, ++n) {
        Check(p->Sex >= 1 && p->Sex <= 3);
        Check(p->ImportRecord == nullptr);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetSystemCodePages(1252, 850);
        return true;
    }();
    (void)ready;

    CsvReadResult read = ReadCsvTable(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(read.code == CsvOk || read.code == CsvNoTable);
    const int persons = CheckChain(read.First());
    Check(persons == read.persons);
    if (read.code != CsvOk) Check(persons == 0);

    // Attached files would be looked up on disk; the round trip leaves them out.
    for (TPerson* p = read.First(); p; p = p->Next) p->Media.reset();
    for (bool wide : {false, true}) {
        std::ostringstream out;
        CsvWriteOptions options;
        options.wide = wide;
        Check(WriteCsvTable(out, read.First(), options).code == CsvOk);
        const CsvReadResult again = ReadCsvTable(out.str());
        Check(again.code == CsvOk);
        Check(CheckChain(again.First()) == persons);
    }
    return 0;
}
