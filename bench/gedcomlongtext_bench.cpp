// The GEDCOM export of one person whose note is a very long text, read from
// a file (so that the person has kept lines and is written through its tree):
// lines of their own (a CONT each) and one line without breaks (a CONC each
// 188 bytes). The time should grow with the number of pieces, not with its
// square. Beside it, a person whose notes point to one long note record many
// times, as NOTE lines or as CONC pieces of one note: read and written in
// proportion to the file; and a submitter whose address has very many lines.

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "CountingBuf.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"

namespace {

// One person with a note of the given number of pieces: CONT lines, or CONC
// lines that the export joins into one line and cuts again.
void ImportLongNote(int pieces, bool lines) {
    std::string file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n"
                       "0 @U1@ SUBM\n1 NAME Bench Mark\n0 @I1@ INDI\n1 NAME Anna /Lang/\n1 _UID 1234\n1 NOTE First line\n";
    const std::string piece = lines ? "2 CONT A line of the note with some words in it\n"
                                    : std::string("2 CONC ") + std::string(188, 'x') + "\n";
    file.reserve(file.size() + piece.size() * static_cast<std::size_t>(pieces) + 16);
    for (int i = 0; i < pieces; ++i) file += piece;
    file += "0 TRLR\n";
    ClearFamily();
    ClearImportReport();
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.bytes = file;
    ReadGedcomImport(options);
}

// The bytes of one export of the open family.
long long ExportedBytes() {
    GedcomExportOptions options;
    options.fileName = "bench.ged";
    CountingBuf buf;
    std::ostream out(&buf);
    GedcomExportResult r = WriteGedcomStream(out, options);
    benchmark::DoNotOptimize(r.persons);
    return buf.bytes;
}

void BM_GedcomExportLongNote(benchmark::State& state) {
    ImportLongNote(static_cast<int>(state.range(0)), state.range(1) != 0);
    long long bytes = 0;
    for (auto _ : state) bytes = ExportedBytes();
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    ClearFamily();
    ClearImportReport();
}

// One person whose notes name a note record of about 64 KB the given number
// of times: each a NOTE line of its own, or CONC pieces of one NOTE.
std::string RepeatedPointerFile(int times, bool lines) {
    std::string file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n"
                       "0 @U1@ SUBM\n1 NAME Bench Mark\n0 @I1@ INDI\n1 NAME Anna /Lang/\n1 NOTE @N1@\n";
    for (int i = 1; i < times; ++i) file += lines ? "1 NOTE @N1@\n" : "2 CONC @N1@\n";
    file += "0 @N1@ NOTE Start\n";
    for (int i = 0; i < 320; ++i) file += "1 CONC " + std::string(200, 'x') + "\n";
    return file + "0 TRLR\n";
}

void BM_GedcomRepeatedNotePointer(benchmark::State& state) {
    const std::string file = RepeatedPointerFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = file; // a view: the file outlives the runs
    long long bytes = 0;
    for (auto _ : state) {
        ClearFamily();
        ClearImportReport();
        ReadGedcomImport(import);
        bytes = ExportedBytes();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    ClearFamily();
    ClearImportReport();
}

// A file's submitter whose address goes on in the given number of CONT lines.
void BM_GedcomExportLongAddress(benchmark::State& state) {
    std::string file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n"
                       "0 @U1@ SUBM\n1 NAME Bench Mark\n1 ADDR Main Street 1\n";
    for (int i = 0; i < state.range(0); ++i) file += "2 CONT Address line " + std::to_string(i) + "\n";
    file += "0 @I1@ INDI\n1 NAME Anna /Lang/\n0 TRLR\n";
    ClearFamily();
    ClearImportReport();
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = file;
    ReadGedcomImport(import);
    GedcomExportOptions options;
    options.fileName = "bench.ged";
    for (auto _ : state) {
        CountingBuf buf;
        std::ostream out(&buf);
        GedcomExportResult r = WriteGedcomStream(out, options);
        benchmark::DoNotOptimize(r.persons);
    }
    ClearFamily();
    ClearImportReport();
}

} // namespace

BENCHMARK(BM_GedcomExportLongAddress)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Arguments: pointers, NOTE lines (1) or CONC pieces of one note (0).
BENCHMARK(BM_GedcomRepeatedNotePointer)
    ->Args({2000, 1})
    ->Args({4000, 1})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arguments: pieces, CONT lines (1) or CONC pieces of one line (0).
BENCHMARK(BM_GedcomExportLongNote)
    ->Args({10000, 1})
    ->Args({30000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({30000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
