// libFuzzer target for the GEDCOM import: any input, read in every
// character set and with lines handed back at random, ends without a crash
// or a hang, with levels and paths that agree. The opening and the header's
// coding run over it too, and then the whole import into the family, which
// holds exactly the persons the import created.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../../tools/GedcomLineDump.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomLines.h"
#include "model/Person.h"
#include "platform/CodePage.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::size_t Points(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += c == '.';
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetSystemCodePages(1252, 850);
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    // The first byte picks the character set (or leaves it to the reader), the second when lines go back.
    const int forced = data[0] % 9 - 2;
    const unsigned holdBack = data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    GedcomLineReader reader;
    reader.OpenBytes(bytes);
    reader.DetectGedcomEncoding();
    if (forced >= GedcomEncodingNone) reader.GedcomEncoding = forced;
    int previous = -1;
    std::string previousPath;
    std::size_t delivered = 0;
    unsigned step = 0;
    while (reader.ReadGedcomLine()) {
        Check(reader.Level >= 0 && reader.Level <= GedcomMaxLevel && reader.Level <= previous + 1);
        Check(!reader.Tag.empty());
        // The path holds one point per level below the first, and more only inside its tags.
        Check(reader.Level == 0 || Points(reader.CurrentTagPath) >= static_cast<std::size_t>(reader.Level - 1));
        Check(reader.CurrentTagPath == TagPathPrefix(previousPath, reader.Level - 1) + reader.Tag);
        previous = reader.Level;
        previousPath = reader.CurrentTagPath;
        Check(++delivered <= bytes.size() + 1);
        if ((holdBack >> (step++ % 8)) & 1) {
            const std::string tag = reader.Tag;
            reader.LineHeldBack = true;
            Check(reader.ReadGedcomLine() && reader.Tag == tag && !reader.LineHeldBack);
        }
    }
    Check(reader.Level == -1 && reader.CurrentTagPath.empty());
    Check(reader.GedcomLineNumber >= 0 && static_cast<std::size_t>(reader.GedcomLineNumber) <= bytes.size());

    GedcomOpenOptions options;
    options.bytes = bytes;
    const std::string dump = gedcomdump::DumpGedcomLines(options);
    Check(!dump.empty());

    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = bytes;
    import.unknownSource = (holdBack & 1) != 0;
    import.scenario.UseIgnoreList = import.scenario.UseReplaceList = (holdBack & 2) != 0;
    import.scenario.IgnoreList = {"*DATE", "PUBL"};
    import.scenario.ReplaceList = {"AUTH=%s %s %d", "TEXT="};
    const GedcomImportResult result = ReadGedcomImport(import);
    int persons = 0;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) ++persons;
    Check(result.code != 1 || persons == result.personsCreated);
    ClearFamily();
    FamilyList = nullptr;
    CurrentPerson = nullptr;
    StartPerson = nullptr;
    FreeTagTree(FileTagTree);
    OriginatorText.clear();
    ClearImportReport();
    return 0;
}
