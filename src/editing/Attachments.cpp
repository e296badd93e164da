/*
 * Keeps a person's attached files as a vector of rows while the sheet edits them. Load copies the
 * person's linked media list into the rows and into a snapshot, the editing methods change only
 * the rows, and Store rebuilds the linked list from the rows when they differ from the person's
 * list. Before a row is added, the file may be copied between a removable drive and a fixed disk,
 * after a yes/no question whose "always show" answer is saved as a setting. Entry paths are
 * located again through LocateMediaFile on each lookup, so duplicate checks and info follow the
 * disk as it is at that moment.
 */
#include "editing/Attachments.h"

#include <exception>
#include <filesystem>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/TextUtils.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"

namespace {

// Only A to Z are lowered, so bytes outside that range, including every byte of a UTF-8 multibyte
// letter, must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The lengths are compared first, so "ABC" against "abcd" is false without scanning. Otherwise the
// strings are compared byte by byte after ASCII lowering.
bool SameTextNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Follows the person's media chain through Next in list order, so row n is the nth entry. A null
// person gives no rows.
std::vector<AttachmentRow> RowsOf(const TPerson* person) {
    std::vector<AttachmentRow> rows;
    for (const TMediaEntry* e = person ? person->Media.get() : nullptr; e; e = e->Next.get())
        rows.push_back({e->FileName.str(), e->Title.str(), e->Folder.str(), e->RelativeFolder.str()});
    return rows;
}

// An empty path counts as fixed without asking the drive query.
bool IsRemovable(const std::string& path) { return !path.empty() && IsRemovableDrive(path); }

// A family on a stick takes pictures from elsewhere onto the stick; a family
// on the hard disk takes pictures from a stick onto the hard disk.
bool CopyNeeded(const std::string& family, const std::string& file, bool familyRemovable) {
    // With the family on a fixed disk, only a file on a removable drive is copied. With the family
    // on a removable drive, any file on another drive is copied: family on E: and file on C:
    // copies, while a file also on E: does not.
    if (!familyRemovable) return IsRemovable(file);
    return DriveOfPath(family) != DriveOfPath(file);
}

// A family on a removable drive keeps its copies beside its family file. Otherwise the folder from
// FolderSettings[3] is used when it is set and not removable. Failing that, the first non-empty of
// the user's pictures and documents folders is used, and as a last resort the family file's
// folder.
std::string CopyTargetFolder(const std::string& family, bool familyRemovable) {
    const std::string familyFolder = FolderPart(family);
    if (familyRemovable) return familyFolder;
    const std::string& pictures = FolderSettings[3];
    if (!pictures.empty() && !IsRemovable(pictures)) return pictures;
    for (const std::string& folder : {GetMyPicturesFolder(), GetMyDocumentsFolder()})
        if (!folder.empty()) return folder;
    return familyFolder;
}

// A zero RemovableDrivePicCopy skips the question and the copy goes ahead. Otherwise the
// question's "always show" box is stored back into the setting, so clearing it makes every later
// copy go ahead unasked. Any answer other than IDNO counts as yes.
bool AskCopy(bool familyRemovable) {
    if (!RemovableDrivePicCopy) return true;
    NoticeRequest ask;
    ask.mode = NoticeYesNo;
    ask.text = GetLangText(familyRemovable ? "MakeCopyOnStick" : "MakeCopyOnHarddisk");
    ask.alwaysShow = true;
    ask.defaultYes = true;
    const NoticeAnswer answer = Ui().Notice(ask);
    RemovableDrivePicCopy = answer.alwaysShow ? 1 : 0;
    WriteSettingInt("Allgemein", "RemovableDrivePicCopy", RemovableDrivePicCopy);
    return answer.result != IDNO;
}

void ShowStop(const char* key) { ShowMessageBox(GetLangText(key), MB_ICONHAND); }

// symlink_status does not follow links, so a dangling link still counts as a taken name.
bool NameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Copies the file into the target folder, never over another file; on
// success the copy's path takes the place of the file's.
AddAttachmentResult CopyToTarget(std::string& file, const std::string& family, bool familyRemovable) {
    // The copy keeps the file's own name. An empty folder means there is nowhere to copy to.
    const std::string folder = CopyTargetFolder(family, familyRemovable);
    if (folder.empty()) {
        ShowStop("ErrorOnCopy");
        return AddAttachmentResult::CopyFailed;
    }
    const std::string target = JoinPath(folder, ExtractMediaFileName(file));
    // The copy is there already.
    if (SameFileContentA(file, target)) {
        file = target;
        return AddAttachmentResult::Added;
    }
    // A different file under the same name stops the addition; no other name is tried.
    if (NameTaken(target)) {
        ShowStop("FileAlreadyExists");
        return AddAttachmentResult::AlreadyExists;
    }
    // The user's picture folder may not have been made yet.
    if (!CreateDirectories(folder) || !CopyFileNoReplace(file, target)) {
        // A file that took the name meanwhile is kept.
        const bool taken = NameTaken(target);
        ShowStop(taken ? "FileAlreadyExists" : "ErrorOnCopy");
        return taken ? AddAttachmentResult::AlreadyExists : AddAttachmentResult::CopyFailed;
    }
    file = target;
    return AddAttachmentResult::Added;
}

} // namespace

// Both vectors start out equal, so Changed() is false right after loading.
void AttachmentList::Load(const TPerson* person) {
    rows_ = RowsOf(person);
    loaded_ = rows_;
}

// Compares with the person's current media rather than the Load snapshot. `end` always points at
// the last Next link, so each new entry is appended in row order without walking the chain again.
bool AttachmentList::Store(TPerson* person) const {
    if (!person || RowsOf(person) == rows_) return false;
    ClearMediaList(person);
    std::unique_ptr<TMediaEntry>* end = &person->Media;
    for (const AttachmentRow& row : rows_) {
        auto e = std::make_unique<TMediaEntry>();
        e->FileName.assign(row.fileName);
        e->Title.assign(row.title);
        e->Folder.assign(row.folder);
        e->RelativeFolder.assign(row.relFolder);
        *end = std::move(e);
        end = &(*end)->Next;
    }
    return true;
}

// An out-of-range index gives the same empty result as a file that is found nowhere.
std::string AttachmentList::GetAttachmentPath(int n) const {
    if (n < 0 || n >= Count()) return {};
    const AttachmentRow& row = rows_[static_cast<std::size_t>(n)];
    return LocateMediaFile(row.fileName, row.folder, row.relFolder);
}

// Each entry is located on disk afresh, so an entry whose file is missing never matches.
bool AttachmentList::IsAttachmentListed(const std::string& path) const {
    for (int n = 0; n < Count(); ++n) {
        const std::string located = GetAttachmentPath(n);
        if (!located.empty() && SameTextNoCase(located, path)) return true;
    }
    return false;
}

// The copy comes before the listed check, so a copied file is checked under its new path. A
// declined or failed copy returns before any row is added. The new row has an empty title.
AddAttachmentResult AttachmentList::AddAttachmentFile(const std::string& path) {
    if (path.empty()) return AddAttachmentResult::Empty;
    std::string file = path;
    const std::string& family = CurrentFamilyFileName;
    const bool familyRemovable = IsRemovable(family);
    if (CopyNeeded(family, file, familyRemovable)) {
        if (!AskCopy(familyRemovable)) return AddAttachmentResult::Declined;
        const AddAttachmentResult copied = CopyToTarget(file, family, familyRemovable);
        if (copied != AddAttachmentResult::Added) return copied;
    }
    if (IsAttachmentListed(file)) {
        ShowStop("FileAlreadyExists");
        return AddAttachmentResult::AlreadyExists;
    }
    try {
        const std::string folder = ExtractMediaFolder(file);
        // The relative folder is computed against LastFileName, while the copy decision above used
        // CurrentFamilyFileName.
        rows_.push_back({ExtractMediaFileName(file), {}, folder, RelativeAttachmentFolder(LastFileName, folder)});
        SetModified(true);
    } catch (const std::exception&) {
        ShowInfoMessage(GetLangText("ErrorOnAddFile"));
        return AddAttachmentResult::Failed;
    }
    return AddAttachmentResult::Added;
}

// The modified flag is raised only when a row was actually removed.
bool AttachmentList::Remove(int n) {
    if (n < 0 || n >= Count()) return false;
    rows_.erase(rows_.begin() + n);
    SetModified(true);
    return true;
}

// Entry 0 has nothing above it and is refused.
bool AttachmentList::MoveUp(int n) {
    if (n < 1 || n >= Count()) return false;
    std::swap(rows_[static_cast<std::size_t>(n)], rows_[static_cast<std::size_t>(n - 1)]);
    SetModified(true);
    return true;
}

// MoveDown(n) swaps rows n + 1 and n, so MoveDown(2) swaps rows 3 and 2. For the last row, n + 1
// equals Count() and is refused.
bool AttachmentList::MoveDown(int n) { return MoveUp(n + 1); }

// An unchanged title returns false. Either way this method does not touch the modified flag.
bool AttachmentList::SetTitle(int n, const std::string& title) {
    if (n < 0 || n >= Count() || rows_[static_cast<std::size_t>(n)].title == title) return false;
    rows_[static_cast<std::size_t>(n)].title = title;
    return true;
}

// n is clipped to Count(). For rows picture, document, picture, PicturesBefore(2) is 1, so the
// third row is picture 1.
int AttachmentList::PicturesBefore(int n) const {
    int pictures = 0;
    for (int i = 0; i < n && i < Count(); ++i)
        if (IsImageFileExt(rows_[static_cast<std::size_t>(i)].fileName)) ++pictures;
    return pictures;
}

// A bad index leaves found false with every text empty. An image shows "W x H" only when the
// preview gave two positive sizes; otherwise its format stays empty. Any other file shows its
// extension with the dot, "report.pdf" giving ".pdf", and shows nothing when the name has no dot.
AttachmentInfo AttachmentList::Info(int n, int pictureWidth, int pictureHeight) const {
    AttachmentInfo info;
    if (n < 0 || n >= Count()) return info;
    const AttachmentRow& row = rows_[static_cast<std::size_t>(n)];
    info.folder = row.folder;
    info.relFolder = row.relFolder;
    const std::string path = GetAttachmentPath(n);
    const std::int64_t size = path.empty() ? -1 : FileSizeOf(path);
    if (size < 0) {
        info.size = info.format = GetLangText("NotFound");
        return info;
    }
    info.found = true;
    info.size = FormatAttachmentSize(size);
    if (IsImageFileExt(row.fileName)) {
        if (pictureWidth > 0 && pictureHeight > 0)
            info.format = Utf8ToWide(std::to_string(pictureWidth) + " x " + std::to_string(pictureHeight));
    } else {
        const std::size_t dot = row.fileName.rfind('.');
        if (dot != std::string::npos) info.format = Utf8ToWide(row.fileName.substr(dot));
    }
    return info;
}

// Works on the path text only; nothing is read from disk. The result uses '/' separators and
// always ends in '/'. A folder equal to the family file's folder ("."), or one with no relative
// path from it, gives empty.
std::string RelativeAttachmentFolder(const std::string& familyFile, const std::string& folder) {
    if (familyFile.empty() || folder.empty()) return {};
    namespace fs = std::filesystem;
    const fs::path base = fs::path(FolderPart(familyFile)).lexically_normal();
    const fs::path relative = fs::path(folder).lexically_normal().lexically_relative(base);
    if (relative.empty()) return {};
    std::string text = relative.generic_string();
    if (text == ".") return {};
    if (text.back() != '/') text += '/';
    return text;
}

WideString FormatAttachmentSize(std::int64_t size) {
    // A negative size is shown as 0, and LangCountKey chooses the "XBytes" form that fits the
    // count.
    return FormatLangTextS(LangCountKey("XBytes", size), Utf8ToWide(FormatGroupedNumber(size < 0 ? 0 : size)));
}
