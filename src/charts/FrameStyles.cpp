/*
 * Finds the frame style files, builds the sorted list of styles for the style box and reads one
 * style's pictures and margins. FrameStyleFilePaths gives the files in reading order,
 * ListFrameStyles feeds each to FrameStyleList::AddFile, and ReadFrameStyle reads the chosen
 * entry's section from its file. Only shipped sections get a language name, so the order can
 * change with the language while the section names stay as settings keep them.
 */
#include "charts/FrameStyles.h"

#include <algorithm>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/PathParts.h"
#include "platform/ProfileIni.h"

namespace {

// The styles the program ships (data/Rahmen.ini, data/Rahmen/) and the keys of their names.
constexpr struct {
    const char* section;
    const char* key;
} kShippedStyles[] = {{"Einfach", LANG_KEY("FrameStyleSimple")},
                      {"Doppelt", LANG_KEY("FrameStyleDouble")},
                      {"Abgerundet", LANG_KEY("FrameStyleRounded")},
                      {"Farbig", LANG_KEY("FrameStyleColoured")}};

} // namespace

WideString FrameStyleShownName(const std::string& section) {
    for (const auto& style : kShippedStyles) {
        if (section != style.section) continue;
        // Without a language file the key comes back: the section name stands.
        WideString shown = GetLangText(style.key);
        // A shipped section whose text is empty or equals its key falls through to the section
        // name, as every unshipped section does.
        if (!shown.empty() && shown != AsciiToWide(style.key)) return shown;
    }
    return Utf8ToWide(section);
}

void FrameStyleList::AddFile(const std::string& path) {
    const ProfileIniFile ini(path);
    // The shown names are rebuilt on each call for upper_bound. This relies on Names already being
    // sorted, which holds while entries come only through this method.
    std::vector<std::string> shown;
    for (const std::string& name : Names) shown.push_back(WideToUtf8(FrameStyleShownName(name)));
    for (const std::string& section : ini.ReadSections()) {
        const std::string text = WideToUtf8(FrameStyleShownName(section));
        // upper_bound puts a new entry after any equal shown name, so earlier files stay first.
        // Inserting into shown as well keeps later sections of the same file in order; e.g. with
        // Doppelt, Farbig present, "Einfach" goes to index 1.
        const auto at = std::upper_bound(shown.begin(), shown.end(), text, [](const std::string& a, const std::string& b) {
            return LocaleCompareTextAnsi(a, b) < 0;
        });
        const auto index = at - shown.begin();
        shown.insert(at, text);
        Names.insert(Names.begin() + index, section);
        Files.insert(Files.begin() + index, path);
    }
}

// With a section name in two files, the entry earlier in sort order is found.
int FrameStyleList::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<int>(i);
    return -1;
}

// The strict < keeps the earliest of equal section names.
int FrameStyleList::FirstBySection() const {
    int first = -1;
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (first < 0 || LocaleCompareTextAnsi(Names[i], Names[static_cast<std::size_t>(first)]) < 0)
            first = static_cast<int>(i);
    return first;
}

std::vector<std::string> FrameStyleFilePaths() {
    std::vector<std::string> paths;
    std::vector<std::string> folders;
    const std::string user = GetPerUserFolder();
    if (!user.empty()) folders.push_back(user);
    // An empty per-user folder is left out, and the program folder is not read twice when it is
    // the per-user folder.
    if (ProgramFolder() != user) folders.push_back(ProgramFolder());
    for (const std::string& folder : folders) {
        const std::string main = JoinPath(folder, "Rahmen.ini");
        if (FileExists(main)) paths.push_back(main);
        const std::string styleFolder = JoinPath(folder, "Rahmen");
        std::vector<std::string> names;
        // The join shows that names holds bare file names; each is checked with FileExists before
        // it counts.
        ListFiles(names, JoinPath(styleFolder, "*.ini"));
        for (const std::string& name : names) {
            const std::string path = JoinPath(styleFolder, name);
            if (FileExists(path)) paths.push_back(path);
        }
    }
    return paths;
}

FrameStyleList ListFrameStyles() {
    FrameStyleList list;
    for (const std::string& path : FrameStyleFilePaths()) list.AddFile(path);
    return list;
}

FrameStyle ReadFrameStyle(const std::string& file, const std::string& section) {
    FrameStyle style;
    const ProfileIniFile ini(file);
    const std::string folder = FolderPart(file);
    const std::string male = ini.ReadString(section, "Mann", "");
    const std::string female = ini.ReadString(section, "Frau", "");
    // An empty key gives an empty path rather than the folder itself; missing margins read as 0.
    style.MalePicture = male.empty() ? std::string() : JoinPath(folder, male);
    style.FemalePicture = female.empty() ? std::string() : JoinPath(folder, female);
    style.MarginLeft = ini.ReadInteger(section, "RandLinks", 0);
    style.MarginRight = ini.ReadInteger(section, "RandRechts", 0);
    style.MarginTop = ini.ReadInteger(section, "RandOben", 0);
    style.MarginBottom = ini.ReadInteger(section, "RandUnten", 0);
    return style;
}
