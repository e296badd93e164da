// LoadSettings on a complete settings file, as at every program start.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/Settings.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// Keeps the run away from the user's own folders: everything lies below one temporary folder.
class BenchFolders {
public:
    BenchFolders() {
        root_ = fs::temp_directory_path() / ("kg-settings-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"config", "Documents", "Pictures", "program"})
            fs::create_directories(root_ / sub);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (root_ / "Pictures").c_str(), 1);
        SetProgramFolderForTesting((root_ / "program").string());
        SetDriveTypeOverride(DriveType::Fixed);
        SetSystemCodePages(1252, 850);
    }
    ~BenchFolders() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

private:
    fs::path root_;
};

// Every key the savers write, plus the keys other parts keep and a full recent-files list.
void WriteFullSettingsFile() {
    LoadSettings();
    LastFileName = "/home/user/Documents/kinsgrove/Familie.ahn";
    SaveGeneralSettings();
    SavePrintSettings();
    SaveHtmlSettings();
    SaveSettingsOnExit();
    for (int i = 0; i < 10; ++i)
        WriteSettingString("Historie", "File" + std::to_string(i),
                           "/home/user/Documents/kinsgrove/Familie" + std::to_string(i) + ".ahn");
    WriteSettingString("Allgemein", "TBButtonVisibility", "1111100111111");
    WriteSettingInt("Allgemein", "GLFlag", 9);
    WriteSettingInt("Allgemein", "GLSuchtiefe", 4);
    WriteSettingString("Tafel", "TafelDaten", "11001010");
    WriteSettingInt("Ahnentafel", "MaxAnzGen", 4);
    WriteSettingInt("Datenangleicher", "Geburtsnamen", 1);
}

void BM_LoadSettings(benchmark::State& state) {
    static BenchFolders folders;
    ScriptedUi boxes;
    WriteFullSettingsFile();
    for (auto _ : state) {
        LoadSettings();
        benchmark::DoNotOptimize(ListPrintOptions);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

} // namespace
