#include "tools/PictureSearch.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

WideString Fold(std::string_view utf8) { return WideLower(Utf8ToWide(utf8)); }

// The folder's regular files, listed once, in order of their folded names.
class FolderIndex {
public:
    explicit FolderIndex(const std::string& folder) {
        for (std::string& name : ListMatchingFiles(folder, "*", true)) files_.push_back({Fold(name), std::move(name)});
        std::stable_sort(files_.begin(), files_.end(), [](const File& a, const File& b) { return a.folded < b.folded; });
        byName_.reserve(files_.size());
        for (std::size_t i = 0; i < files_.size(); ++i) byName_.try_emplace(files_[i].folded, i);
    }
    // The file's real name when a file of that name (without regard to case) exists.
    const std::string* Find(std::string_view name) const {
        const auto it = byName_.find(Fold(name));
        return it == byName_.end() ? nullptr : &files_[it->second].name;
    }
    // The files whose folded names begin with the folded prefix, among
    // [first, last) (a range that itself shares a prefix of it), in name order.
    struct Range {
        std::size_t first = 0, last = 0;
        bool empty() const { return first == last; }
    };
    Range All() const { return {0, files_.size()}; }
    Range Beginning(WideStringView prefix, Range within) const {
        const auto begin = files_.begin() + static_cast<std::ptrdiff_t>(within.first);
        const auto end = files_.begin() + static_cast<std::ptrdiff_t>(within.last);
        const auto lo = std::lower_bound(begin, end, prefix,
                                         [](const File& file, WideStringView p) { return WideStringView(file.folded) < p; });
        const auto hi = std::partition_point(lo, end, [prefix](const File& file) {
            return WideStringView(file.folded).starts_with(prefix);
        });
        return {static_cast<std::size_t>(lo - files_.begin()), static_cast<std::size_t>(hi - files_.begin())};
    }
    // Files of the range whose folded names end with the folded extension
    // after at least prefixSize characters, in name order.
    template <class F>
    void ForEachMatch(Range range, std::size_t prefixSize, const WideString& ext, F&& f) const {
        for (std::size_t i = range.first; i < range.last; ++i) {
            const WideString& n = files_[i].folded;
            if (n.size() >= prefixSize + ext.size() && WideStringView(n).ends_with(ext)) f(files_[i].name);
        }
    }

private:
    struct File {
        WideString folded;
        std::string name;
    };
    std::vector<File> files_;
    std::unordered_map<WideString, std::size_t> byName_;
};

std::string ReplaceExtension(const std::string& name, const std::string& ext) {
    return name.substr(0, name.size() - FileExtension(name).size()) + ext;
}

// A reference's folder read below the chosen folder ("photos/" of
// "photos/anna.jpg", "\" taken as "/"), with its trailing "/"; "" for none, an
// absolute folder or one that steps out with "..".
std::string SubfolderOf(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.starts_with("./")) folder.erase(0, 2);
    if (folder.empty() || folder.front() == '/' || (folder.size() > 1 && folder[1] == ':')) return {};
    if (("/" + folder + "/").find("/../") != std::string::npos) return {};
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The folders below the chosen one that references name, each listed once when first asked.
class SubfolderIndexes {
public:
    explicit SubfolderIndexes(std::string root) : root_(std::move(root)) {}
    const FolderIndex& Of(const std::string& subfolder) {
        auto it = indexes_.find(subfolder);
        if (it == indexes_.end()) it = indexes_.emplace(subfolder, std::make_unique<FolderIndex>(root_ + subfolder)).first;
        return *it->second;
    }

private:
    std::string root_; // with its trailing "/"
    std::unordered_map<std::string, std::unique_ptr<FolderIndex>> indexes_;
};

// The file's real name in index: the name itself, else with a picture extension.
const std::string* FindPicture(const FolderIndex& index, const std::string& name) {
    const std::string* found = index.Find(name);
    for (const std::string& ext : PictureSearchExtensions()) {
        if (found) break;
        found = index.Find(ReplaceExtension(name, ext));
    }
    return found;
}

// Adds the files that begin with one of the person's name patterns, pattern
// by pattern in the order of PictureNamePatterns, each pattern extension by
// extension. The patterns are put together from the folded parts (folding
// goes character by character), each searched only among the files that
// begin with its first part.
void AddNamedPictures(TPerson* p, const FolderIndex& index, const std::string& entryFolder,
                      const std::vector<WideString>& extensions, PictureSearchResult& result) {
    const char* birth = GetText(p, 0);
    const char* given = GetText(p, 1);
    if (IsEmptyText(birth) || IsEmptyText(given)) return;
    const WideString givenWide = StoredToWide(given);
    enum { Birth, Given, Call };
    const WideString parts[] = {Fold(WideToUtf8(StoredToWide(birth))), Fold(WideToUtf8(givenWide)),
                                Fold(WideToUtf8(GetCallNameW(givenWide)))};
    struct Pattern {
        int first;
        WideStringView separator;
        int second;
    };
    // The order of PictureNamePatterns.
    static constexpr Pattern kPatterns[] = {
        {Call, u"", Birth},  {Call, u" ", Birth},  {Given, u"", Birth},  {Given, u" ", Birth},   {Birth, u"", Call},
        {Birth, u"", Given}, {Birth, u" ", Call},  {Birth, u" ", Given}, {Birth, u", ", Call}, {Birth, u", ", Given}};
    bool usable[3];
    FolderIndex::Range ranges[3];
    for (int i = 0; i < 3; ++i) {
        usable[i] = parts[i].find_first_of(u"/\\") == WideString::npos;
        if (usable[i]) ranges[i] = index.Beginning(parts[i], index.All());
    }
    WideString prefix;
    for (const Pattern& pattern : kPatterns) {
        if (!usable[pattern.first] || !usable[pattern.second] || ranges[pattern.first].empty()) continue;
        prefix.assign(parts[pattern.first]).append(pattern.separator).append(parts[pattern.second]);
        const FolderIndex::Range range = index.Beginning(prefix, ranges[pattern.first]);
        for (const WideString& ext : extensions)
            index.ForEachMatch(range, prefix.size(), ext, [&](const std::string& file) {
                if (AddMediaEntryIfNew(p, entryFolder, "", file, "")) ++result.added;
            });
    }
}

} // namespace

const std::vector<std::string>& PictureSearchExtensions() {
    static const std::vector<std::string> kExtensions = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".tif", ".tiff"};
    return kExtensions;
}

std::vector<std::string> PictureNamePatterns(const TPerson* person) {
    const char* birth = GetText(person, 0);
    const char* given = GetText(person, 1);
    if (IsEmptyText(birth) || IsEmptyText(given)) return {};
    const std::string b = WideToUtf8(StoredToWide(birth));
    const std::string g = WideToUtf8(StoredToWide(given));
    const std::string c = WideToUtf8(GetCallNameW(StoredToWide(given)));
    return {c + b, c + " " + b, g + b, g + " " + b, b + c, b + g, b + " " + c, b + " " + g, b + ", " + c, b + ", " + g};
}

PictureSearchResult SearchPictures(const std::string& folder) {
    PictureSearchResult result;
    const int persons = NumberPersonList(FamilyList);
    ProgressSetCaption(GetLangText("SearchPics"));
    ProgressShow();
    SetProgressCount(persons);
    const FolderIndex index(folder);
    std::string entryFolder = folder;
    if (entryFolder.empty() || entryFolder.back() != '/') entryFolder += '/';
    const std::vector<std::string>& extensions = PictureSearchExtensions();
    std::vector<WideString> foldedExtensions;
    for (const std::string& ext : extensions) foldedExtensions.push_back(Fold(ext));
    SubfolderIndexes subfolders(entryFolder);
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) {
        ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
        std::vector<std::string> folders, relativeFolders;
        CollectMediaFolders(p, folders, relativeFolders);
        for (int n = GetMediaCount(p) - 1; n >= 0; --n) {
            const std::string name = ExtractMediaFileName(GetMediaFileName(p, n));
            if (name.empty()) continue;
            std::string where = entryFolder;
            const std::string* found = FindPicture(index, name);
            // Else where the reference puts it below the chosen folder (its
            // folder as imported, or its folder relative to the family file).
            const std::size_t at = static_cast<std::size_t>(n);
            for (const std::string& folderOfEntry : {folders[at], relativeFolders[at]}) {
                if (found) break;
                const std::string subfolder = SubfolderOf(folderOfEntry);
                if (subfolder.empty()) continue;
                found = FindPicture(subfolders.Of(subfolder), name);
                if (found) where = entryFolder + subfolder;
            }
            if (!found) continue;
            SetMediaEntry(p, n, where, "", *found, GetMediaTitle(p, n));
            ++result.repointed;
        }
        AddNamedPictures(p, index, entryFolder, foldedExtensions, result);
    }
    ProgressClose();
    return result;
}

std::vector<PictureListRow> PictureListRows() {
    std::vector<PictureListRow> rows;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) {
        const int count = GetMediaCount(p);
        if (count <= 0) continue;
        WideString text = u"[" + AsciiToWide(std::to_string(count)) + u"] " + FormatSurnameFirstW(p);
        const WideString life = FormatLifeDataNoChildren(p, false);
        if (!life.empty()) text += u" [" + life + u"]";
        rows.push_back({p, std::move(text)});
    }
    return rows;
}
