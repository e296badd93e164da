/*
 * Keeps each person's media entries as a singly linked chain of owned nodes, reached by position
 * from the head. The adders either prepend an entry, or append one unless its file and folder are
 * already present, comparing ASCII letters without regard to case. The setters rewrite the fields
 * at a position and append a new entry when nothing stands there, and they report whether anything
 * changed. The readers count entries or pictures, which are recognised by file extension, and
 * return empty strings for a missing person or position.
 */
#include "model/Media.h"

#include <array>

#include "app/FileUtils.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The class library's CompareText: ASCII letters without regard to case.
bool SameTextNoCase(std::string_view a, std::string_view b) {
    // Strings of different lengths are never equal, so the letters are compared only when the
    // lengths match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

TMediaEntry* MediaAt(const TPerson* person, int position) {
    // A null person gives null, just as a position with no entry does.
    return person ? model_detail::EntryAt(person->Media, position) : nullptr;
}

// Callers assign a new entry into the returned pointer, which puts it at the end of the chain.
std::unique_ptr<TMediaEntry>& MediaEnd(TPerson* person) { return model_detail::ChainEnd(person->Media); }

std::unique_ptr<TMediaEntry> NewEntry(std::string_view folder, std::string_view relativeFolder,
                                      std::string_view fileName, std::string_view title) {
    auto e = std::make_unique<TMediaEntry>();
    e->FileName.assign(fileName);
    e->Title.assign(title);
    e->Folder.assign(folder);
    e->RelativeFolder.assign(relativeFolder);
    return e;
}

// True when the field changed.
bool Replace(OwnedText& field, std::string_view text) {
    // An equal text leaves the field untouched and reports no change.
    if (field.view() == text) return false;
    field.assign(text);
    return true;
}

bool IsPictureEntry(const TMediaEntry& e) { return IsImageFileExt(e.FileName.view()); }

} // namespace

bool IsImageFileExt(std::string_view fileName) {
    static constexpr std::array<std::string_view, 7> extensions = {".bmp", ".gif", ".jpg", ".jpeg",
                                                                   ".png", ".tif", ".tiff"};
    // The last dot is used, so ".jpeg" in "a.b.jpeg" is found. "photo.JPG" matches ".jpg" because
    // case is ignored. A name without a dot is not an image.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view ext = fileName.substr(dot);
    // A dot inside a folder name is no extension.
    if (ext.find('/') != std::string_view::npos || ext.find('\\') != std::string_view::npos) return false;
    for (std::string_view known : extensions)
        if (SameTextNoCase(ext, known)) return true;
    return false;
}

void ClearMediaList(TPerson* person) {
    // Resetting the head frees the whole chain, since each node owns its Next.
    if (person) person->Media.reset();
}

void PrependMediaEntry(TPerson* person, std::string_view folder, std::string_view relativeFolder,
                       std::string_view fileName, std::string_view title) {
    // The new entry goes in front and is not checked for duplicates. An empty file name adds
    // nothing.
    if (!person || fileName.empty()) return;
    auto e = NewEntry(folder, relativeFolder, fileName, title);
    e->Next = std::move(person->Media);
    person->Media = std::move(e);
}

bool AddMediaEntryIfNew(TPerson* person, std::string_view folder, std::string_view relativeFolder,
                        std::string_view fileName, std::string_view title) {
    if (!person || fileName.empty()) return false;
    for (TMediaEntry* e = person->Media.get(); e; e = e->Next.get()) {
        // RelativeFolder plays no part in deciding whether an entry is a duplicate.
        if (SameTextNoCase(e->FileName.view(), fileName) && SameTextNoCase(e->Folder.view(), folder)) {
            // Even when a non-empty title overwrites the stored one, the result is still false.
            if (!title.empty()) e->Title.assign(title);
            return false;
        }
    }
    MediaEnd(person) = NewEntry(folder, relativeFolder, fileName, title);
    return true;
}

bool SetMediaEntry(TPerson* person, int position, std::string_view folder, std::string_view relativeFolder,
                   std::string_view fileName, std::string_view title) {
    TMediaEntry* e = MediaAt(person, position);
    // When the position is absent, the entry is not placed there: it goes through
    // AddMediaEntryIfNew, which appends it or finds a duplicate.
    if (!e) return AddMediaEntryIfNew(person, folder, relativeFolder, fileName, title);
    bool changed = Replace(e->FileName, fileName);
    // The |= makes all four Replace calls run, because each one also writes its field.
    changed |= Replace(e->Folder, folder);
    changed |= Replace(e->RelativeFolder, relativeFolder);
    changed |= Replace(e->Title, title);
    return changed;
}

bool SetMediaFile(TPerson* person, int position, const std::string& fullPath) {
    if (!person || position < 0) return false;
    const std::string folder = ExtractMediaFolder(fullPath);
    const std::string fileName = ExtractMediaFileName(fullPath);
    TMediaEntry* e = MediaAt(person, position);
    if (!e) {
        // The new entry has an empty relative folder and an empty title.
        MediaEnd(person) = NewEntry(folder, {}, fileName, {});
        return true;
    }
    bool changed = Replace(e->FileName, fileName);
    changed |= Replace(e->Folder, folder);
    // A new file path always clears the relative folder, so it cannot still point at the old
    // file's place.
    changed |= Replace(e->RelativeFolder, {});
    return changed;
}

bool SetMediaTitle(TPerson* person, int position, std::string_view title) {
    if (!person || position < 0) return false;
    TMediaEntry* e = MediaAt(person, position);
    if (!e) {
        // Unlike the adders, this appends an entry whose file name is empty.
        MediaEnd(person) = NewEntry({}, {}, {}, title);
        return true;
    }
    return Replace(e->Title, title);
}

int GetMediaCount(const TPerson* person) {
    // Every node counts, including ones with an empty file name.
    return person ? model_detail::CountWhere(person->Media, [](const TMediaEntry&) { return true; }) : 0;
}

int CountPictures(const TPerson* person) {
    return person ? model_detail::CountWhere(person->Media, IsPictureEntry) : 0;
}

int IndexOfNthPicture(const TPerson* person, int n) {
    return person ? model_detail::IndexOfNthWhere(person->Media, n, IsPictureEntry) : -1;
}

std::string GetMediaFileName(const TPerson* person, int position) {
    const TMediaEntry* e = MediaAt(person, position);
    return e ? e->FileName.str() : std::string();
}

std::string GetMediaTitle(const TPerson* person, int position) {
    const TMediaEntry* e = MediaAt(person, position);
    return e ? e->Title.str() : std::string();
}

std::string GetMediaFolder(const TPerson* person, int position) {
    const TMediaEntry* e = MediaAt(person, position);
    return e ? e->Folder.str() : std::string();
}

std::string GetMediaFullPath(const TPerson* person, int position) {
    const TMediaEntry* e = MediaAt(person, position);
    if (!e) return std::string();
    // The file name and both folders are handed to LocateMediaFile, which decides the path.
    return LocateMediaFile(e->FileName.str(), e->Folder.str(), e->RelativeFolder.str());
}

void CollectMediaFolders(const TPerson* person, std::vector<std::string>& folders,
                         std::vector<std::string>& relativeFolders) {
    // The function appends without clearing either vector. One pair is added per entry, so the two
    // vectors stay index-aligned. A null person adds nothing.
    for (const TMediaEntry* e = person ? person->Media.get() : nullptr; e; e = e->Next.get()) {
        folders.push_back(e->Folder.str());
        relativeFolders.push_back(e->RelativeFolder.str());
    }
}
