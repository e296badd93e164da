/*
 * Maps GEDCOM import scenario names to ini files and reads, writes and lists them. A name becomes
 * a relative path, which is looked up in the per-user folder and then in the program folder for
 * reading, and always placed in the per-user folder for writing. Reading starts from the caller's
 * date defaults, so a missing file or key keeps them; writing rewrites the list sections whole
 * inside one ProfileIniFile update.
 */
#include "app/GedcomScenario.h"

#include <algorithm>
#include <filesystem>

#include "app/DataFolders.h"
#include "app/StandardWarnings.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/ProfileIni.h"

namespace {

constexpr const char* kFolder = "Gedcom";

bool IsPlainScenarioName(const std::string& name) {
    // Rejects ".", "..", separators and NUL, so the path stays inside the Gedcom folder.
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::string GedcomScenarioRelativePath(const std::string& scenarioName) {
    if (scenarioName.empty()) return "Gedcom.ini";
    if (!IsPlainScenarioName(scenarioName)) return std::string();
    return std::string(kFolder) + "/" + scenarioName + ".ini";
}

std::string GedcomScenarioReadPath(const std::string& scenarioName) {
    std::string rel = GedcomScenarioRelativePath(scenarioName);
    if (rel.empty()) return std::string();
    // GetUserDataPath creates the per-user folder when it is missing, even on this read; in
    // portable mode it lies in the program folder, so both lookups name the same file.
    std::string user = GetUserDataPath(rel);
    if (FileExists(user)) return user;
    return JoinPath(ProgramFolder(), rel);
}

std::string GedcomScenarioWritePath(const std::string& scenarioName) {
    std::string rel = GedcomScenarioRelativePath(scenarioName);
    return rel.empty() ? std::string() : GetUserDataPath(rel);
}

GedcomScenario ReadGedcomScenarioFile(const std::string& path, char defaultSeparator,
                                      const std::string& defaultShortDateFormat) {
    GedcomScenario s;
    s.DateSeparator = defaultSeparator;
    s.ShortDateFormat = defaultShortDateFormat;
    // The defaults are set first, so an empty path or a missing file returns them unchanged.
    if (path.empty() || !FileExists(path)) return s;
    ProfileIniFile file(path);
    s.UseIgnoreList = file.ReadBool("General", "UseIgnoreList", false);
    s.UseReplaceList = file.ReadBool("General", "UseReplaceList", false);
    for (const std::string& key : file.ReadSection("Ignore"))
        s.IgnoreList.push_back(file.ReadString("Ignore", key, "UNKNOWN"));
    for (const std::string& key : file.ReadSection("Replace"))
        s.ReplaceList.push_back(key + "=" + file.ReadString("Replace", key, ""));
    std::string sep = file.ReadString("GedcomDate", "GedcomDateSeparator", "");
    // Only the first character counts; an empty value keeps the default separator.
    if (!sep.empty()) s.DateSeparator = sep[0];
    s.ShortDateFormat = file.ReadString("GedcomDate", "GedcomShortDateFormat", defaultShortDateFormat);
    return s;
}

GedcomScenario ReadGedcomScenario(const std::string& scenarioName, char defaultSeparator,
                                  const std::string& defaultShortDateFormat) {
    return ReadGedcomScenarioFile(GedcomScenarioReadPath(scenarioName), defaultSeparator, defaultShortDateFormat);
}

bool WriteGedcomScenarioFile(const std::string& path, const GedcomScenario& scenario) {
    if (path.empty()) {
        ShowProblemWhileSavingFile(path);
        return false;
    }
    ProfileIniFile file(path);
    // Writes are collected between BeginUpdate and EndUpdate, and EndUpdate's result decides
    // success.
    file.BeginUpdate();
    file.WriteBool("General", "UseIgnoreList", scenario.UseIgnoreList);
    file.WriteBool("General", "UseReplaceList", scenario.UseReplaceList);
    file.EraseSection("Ignore");
    int number = 0;
    for (const std::string& word : scenario.IgnoreList) {
        if (word.empty()) continue; // empty lines use up no number
        // Example: the list "a", "", "b" is stored as 1=a and 2=b.
        file.WriteString("Ignore", std::to_string(++number), word);
    }
    file.EraseSection("Replace");
    for (const std::string& line : scenario.ReplaceList) {
        if (line.empty()) continue;
        auto eq = line.find('=');
        std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
        // Example: "FOO= bar" gives the key "FOO" and the value " bar", stored as "' bar'".
        std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
        // The apostrophes keep leading and trailing blanks; reading removes them.
        // An entry without a word cannot be stored and is left out.
        file.WriteString("Replace", key, "'" + value + "'");
    }
    // A zero separator is written as an empty value, which reading turns back into the caller's
    // default.
    file.WriteString("GedcomDate", "GedcomDateSeparator",
                     scenario.DateSeparator ? std::string(1, scenario.DateSeparator) : std::string());
    file.WriteString("GedcomDate", "GedcomShortDateFormat", scenario.ShortDateFormat);
    if (!file.EndUpdate()) {
        ShowProblemWhileSavingFile(path);
        return false;
    }
    return true;
}

bool WriteGedcomScenario(const std::string& scenarioName, const GedcomScenario& scenario) {
    std::string path = GedcomScenarioWritePath(scenarioName);
    if (!path.empty()) CreateDirectories(std::filesystem::path(path).parent_path().string());
    return WriteGedcomScenarioFile(path, scenario);
}

std::vector<std::string> ListGedcomScenarioNames() {
    std::vector<std::string> names;
    // GetUserDataPath creates the per-user folder here too; the user folder is scanned first.
    for (const std::string& folder : {GetUserDataPath(kFolder), JoinPath(ProgramFolder(), kFolder)}) {
        if (!DirectoryExists(folder)) continue;
        for (const std::string& file : ListMatchingFiles(folder, "*.ini", true)) {
            // Drops the four characters of ".ini".
            std::string name = file.substr(0, file.size() - 4);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    // stable_sort keeps names that differ only in case in the order they were found.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return WideLower(Utf8ToWide(a)) < WideLower(Utf8ToWide(b));
    });
    return names;
}
