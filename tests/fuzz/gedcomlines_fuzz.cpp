// libFuzzer target for the GEDCOM import: any input, read in every
// character set and with lines handed back at random, ends without a crash
// or a hang, with levels and paths that agree. Then the whole import (the
// opening and the header's coding with it) into the family, which holds
// exactly the persons the import created, and its report as the window
// shows it: every item once, each kind's count of findings not shown after them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/FileGlobals.h"
#include "files/GedcomReport.h"
#include "files/GedcomImport.h"
#include "files/GedcomLines.h"
#include "model/Person.h"
#include "platform/CodePage.h"

namespace {

// Names the failed condition's line, so a finding says which rule broke.
void CheckAt(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}
#define Check(condition) CheckAt((condition), __LINE__)

std::size_t Points(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += c == '.';
    return n;
}

// Whether path is TagPathPrefix(previous, n) + tag, made without a string per line.
bool FollowsPath(std::string_view path, std::string_view previous, int n, std::string_view tag) {
    if (!path.ends_with(tag)) return false;
    const std::string_view head = path.substr(0, path.size() - tag.size());
    if (n <= 0) return head.empty();
    int points = 0;
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (previous[i] == '.' && ++points == n) return head == previous.substr(0, i + 1);
    return head.size() == previous.size() + 1 && head.starts_with(previous) && head.back() == '.';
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
        Check(FollowsPath(reader.CurrentTagPath, previousPath, reader.Level - 1, reader.Tag));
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

    // The scenario's lists are made once; a run sets only what it changes.
    static GedcomImportOptions import = [] {
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.scenario.IgnoreList = {"*DATE", "PUBL"};
        o.scenario.ReplaceList = {"AUTH=%s %s %d", "TEXT="};
        return o;
    }();
    import.bytes = bytes;
    import.unknownSource = (holdBack & 1) != 0;
    import.scenario.UseIgnoreList = import.scenario.UseReplaceList = (holdBack & 2) != 0;
    const GedcomImportResult result = ReadGedcomImport(import);
    int persons = 0;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) ++persons;
    Check(result.code != 1 || persons == result.personsCreated);
    for (int list = 0; list < ReportListCount; ++list) {
        std::size_t totals = 0;
        for (const GedcomReportRepeats& r : ImportReport.Repeats) totals += r.list == list && r.more > 0;
        Check(SortedReportItems(ImportReport, list).size() == ImportReport.List(list).size() + totals);
    }
    ClearFamily();
    FamilyList = nullptr;
    CurrentPerson = nullptr;
    StartPerson = nullptr;
    FreeTagTree(FileTagTree);
    OriginatorText.clear();
    ClearImportReport();
    return 0;
}
