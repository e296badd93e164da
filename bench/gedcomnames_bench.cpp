// Importing one person whose NAME has many piece lines below it (20,000 and
// 80,000), in four shapes: pieces that differ from the NAME line and are
// kept, pieces with a line of their own below each, every kind of piece in
// turn (prefixes and suffixes go into the birth name; also 150,000), and
// prefixes only, each looked for in the birth name the ones before it made.
// Four times the lines should take about four times as long.

#include <benchmark/benchmark.h>

#include <string>

#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"

namespace {

enum NameShape { kDifferingPieces, kPiecesWithLines, kEveryPieceKind, kPrefixesOnly };

std::string NameOfManyPieces(int pieces, int shape) {
    std::string s = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @SUB@ SUBM\r\n1 NAME Bench\r\n";
    s += "0 @I1@ INDI\r\n1 NAME Anna Maria /Nord/\r\n";
    for (int i = 0; i < pieces; ++i) {
        const std::string n = std::to_string(i);
        switch (shape) {
        case kDifferingPieces:
            s += i % 2 == 0 ? "2 SURN Sued" + n + "\r\n" : "2 GIVN Berta" + n + "\r\n";
            break;
        case kPiecesWithLines:
            s += "2 SURN Nord\r\n3 _NOTE " + n + "\r\n";
            break;
        case kPrefixesOnly:
            s += "2 SPFX P" + n + "\r\n";
            break;
        default: {
            static const char* const kTags[] = {"NPFX", "GIVN", "NICK", "SPFX", "SURN", "NSFX"};
            s += std::string("2 ") + kTags[i % 6] + " P" + n + "\r\n";
            break;
        }
        }
    }
    s += "1 SEX F\r\n0 TRLR\r\n";
    return s;
}

void BM_ImportNameOfManyPieces(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const std::string bytes = NameOfManyPieces(pieces, static_cast<int>(state.range(1)));
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.bytes = bytes;
    for (auto _ : state) {
        state.PauseTiming();
        ClearFamily();
        ClearImportReport();
        state.ResumeTiming();
        if (ReadGedcomImport(options).persons != 1) state.SkipWithError("import failed");
    }
    state.counters["lines"] = pieces;
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1e3;
    ClearFamily();
    ClearImportReport();
}
BENCHMARK(BM_ImportNameOfManyPieces)
    ->ArgsProduct({{20000, 80000}, {kDifferingPieces, kPiecesWithLines, kPrefixesOnly}})
    ->Args({40000, kEveryPieceKind})
    ->Args({80000, kEveryPieceKind})
    ->Args({150000, kEveryPieceKind})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
