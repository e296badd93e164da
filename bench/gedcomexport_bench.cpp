// The GEDCOM export of a generated family of 100,000 persons in each dialect
// and encoding, written into a stream that only counts the bytes. A third of
// the full dates carry the German date words ("vor 12.05.1850", "zw. 1850 und
// 1853"), which the export reads back into GEDCOM qualifiers.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "CountingBuf.h"
#include "FamilyBuilder.h"
#include "app/Language.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"

namespace {

void EnsureFamily() {
    static bool made = [] {
        kgfamily::PinGeneratedLocale();
        // The date words of the German language file.
        LangConstants = {u"GEDCOM.ABT=ca., um, etwa, circa", u"GEDCOM.AFT=nach",  u"GEDCOM.BC=v. Chr., v.Chr., B.C., BC",
                         u"GEDCOM.AND=und",                  u"GEDCOM.BEF=vor",   u"GEDCOM.BET=zw., zwischen",
                         u"GEDCOM.CAL=err., errechnet, berechnet", u"GEDCOM.EST=gesch., gesch\u00E4tzt",
                         u"GEDCOM.FROM=von, ab",             u"GEDCOM.TO=bis"};
        ReindexLangConstants();
        familygen::Options options;
        options.dateWords = true;
        kgfamily::GenerateFamily(options);
        OriginatorText = "Bench Mark\nStreet 1";
        return true;
    }();
    (void)made;
}

void BM_GedcomExport(benchmark::State& state) {
    EnsureFamily();
    GedcomExportOptions options;
    options.dialect = static_cast<int>(state.range(0));
    options.utf8 = state.range(1) != 0;
    options.fileName = "bench.ged";
    long long bytes = 0;
    // KG_EXPORT_DUMP=folder writes each output once, to compare runs byte for byte.
    if (const char* dump = std::getenv("KG_EXPORT_DUMP")) {
        std::ofstream file(std::string(dump) + "/export_" + std::to_string(state.range(0)) + "_" +
                               std::to_string(state.range(1)) + ".out",
                           std::ios::binary);
        WriteGedcomStream(file, options);
    }
    for (auto _ : state) {
        CountingBuf buf;
        std::ostream out(&buf);
        GedcomExportResult r = WriteGedcomStream(out, options);
        benchmark::DoNotOptimize(r.persons);
        bytes = buf.bytes;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

} // namespace

// Arguments: dialect (0 GEDCOM 5.5.1, 1 GedML, 2 GEDCOM XML 6.0), UTF-8.
BENCHMARK(BM_GedcomExport)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

namespace {

// The numbering alone: person and family numbers and the parents' couple state.
void BM_GedcomNumbering(benchmark::State& state) {
    EnsureFamily();
    for (auto _ : state) {
        std::vector<TPerson*> persons = NumberGedcomPersons(GetFirstPerson(FamilyList));
        benchmark::DoNotOptimize(persons.data());
        FreeGedcomImportRecords(persons);
    }
}

} // namespace

BENCHMARK(BM_GedcomNumbering)->Unit(benchmark::kMillisecond)->Iterations(5);
