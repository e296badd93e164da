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
    // Files whose folded names begin with the folded prefix and end with the
    // folded extension, the two not overlapping, in name order.
    template <class F>
    void ForEachMatch(const WideString& prefix, const WideString& ext, F&& f) const {
        auto it = std::lower_bound(files_.begin(), files_.end(), prefix,
                                   [](const File& file, const WideString& p) { return file.folded < p; });
        for (; it != files_.end() && it->folded.compare(0, prefix.size(), prefix) == 0; ++it) {
            const WideString& n = it->folded;
            if (n.size() >= prefix.size() + ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
                f(it->name);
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
        for (const std::string& pattern : PictureNamePatterns(p)) {
            if (pattern.find_first_of("/\\") != std::string::npos) continue;
            const WideString prefix = Fold(pattern);
            for (const WideString& ext : foldedExtensions)
                index.ForEachMatch(prefix, ext, [&](const std::string& file) {
                    if (AddMediaEntryIfNew(p, entryFolder, "", file, "")) ++result.added;
                });
        }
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
