// Saving and loading a family whose attached pictures are all missing, in a
// family folder of many other files: every picture is looked for in up to 13
// places, several of them the family folder and folders below it.

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace {

struct MissingMediaFamily {
    BenchFolders folders{"missingmedia"};
    std::string path;
};

// state.range(0) persons with one missing picture each, beside as many other files.
MissingMediaFamily& Fixture(int count) {
    static MissingMediaFamily m;
    if (m.path.empty()) {
        const std::filesystem::path folder = m.folders.UserFolder().parent_path().parent_path() / "Familie";
        std::filesystem::create_directories(folder / "Bilder");
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Brief%05d.txt", i);
            std::FILE* file = std::fopen((folder / name).c_str(), "w");
            if (file) std::fclose(file);
        }
        m.path = (folder / "Familie.ahn").string();
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Bild%05d.jpg", i);
            TPerson* p = kgfamily::AddPerson("Name", "Vorname");
            kgfamily::AddMediaEntry(p, name, "Bild", "C:\\Bilder\\", "Bilder\\");
        }
    }
    return m;
}

void BM_SaveFamilyWithMissingPictures(benchmark::State& state) {
    ScriptedUi boxes;
    MissingMediaFamily& f = Fixture(static_cast<int>(state.range(0)));
    LastFileName = f.path;
    for (auto _ : state)
        if (StoreFamilyFile(f.path, false) != 1) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveFamilyWithMissingPictures)->Arg(2000)->Unit(benchmark::kMillisecond);

// Loads the family just saved, then saves it again.
void BM_LoadAndSaveFamilyWithMissingPictures(benchmark::State& state) {
    ScriptedUi boxes;
    MissingMediaFamily& f = Fixture(static_cast<int>(state.range(0)));
    LastFileName = f.path;
    if (StoreFamilyFile(f.path, false) != 1) state.SkipWithError("save failed");
    for (auto _ : state) {
        if (!ReadAndMergeFamily(f.path, LoadFamilyOptions{}).Loaded()) state.SkipWithError("load failed");
        LastFileName = f.path;
        if (StoreFamilyFile(f.path, false) != 1) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_LoadAndSaveFamilyWithMissingPictures)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
