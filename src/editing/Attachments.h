#pragma once
// The attachment rows of the person sheet between showing and storing: one
// row per attached file with its file name, title, folder and folder relative
// to the family file, so the four can never get out of step. Adding asks
// through the message-box seam (copy to or from a removable drive, files
// already listed); nothing else asks. The file on disk is only ever copied,
// never replaced, moved or deleted.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

struct AttachmentRow {
    std::string fileName;   // without folder
    std::string title;
    std::string folder;     // with its trailing separator
    std::string relFolder;  // relative to the family file's folder, or empty
    bool operator==(const AttachmentRow&) const = default;
};

// What the info tab shows for one entry.
struct AttachmentInfo {
    std::string folder;
    std::string relFolder;
    WideString size;        // "XBytes" or "NotFound"
    WideString format;      // "W x H", the extension, or "NotFound"
    bool found = false;
};

// How an addition ended.
enum class AddAttachmentResult {
    Added,
    Empty,          // no path
    Declined,       // the copy question answered No
    AlreadyExists,  // "FileAlreadyExists" shown
    CopyFailed,     // "ErrorOnCopy" shown
    Failed,         // "ErrorOnAddFile" shown
};

class AttachmentList {
public:
    void Load(const TPerson* person);
    // Rebuilds the person's media list from the rows, one entry per row in row
    // order; nothing is written when they already agree. True when written.
    bool Store(TPerson* person) const;
    // The rows differ from what Load read.
    bool Changed() const { return rows_ != loaded_; }

    const std::vector<AttachmentRow>& Rows() const { return rows_; }
    int Count() const { return static_cast<int>(rows_.size()); }

    // Where entry n's file is found now; empty when nowhere or no such entry.
    std::string GetAttachmentPath(int n) const;
    // Some entry is found at this path (ASCII letters without regard to case).
    bool IsAttachmentListed(const std::string& path) const;

    // Adds one file: the removable-drive copy with its question, the listed
    // check, then the row. The row is appended last; on Added it is entry Count() - 1.
    AddAttachmentResult AddAttachmentFile(const std::string& path);

    // Each raises the family's modified flag when it changes something.
    bool Remove(int n);
    bool MoveUp(int n);
    bool MoveDown(int n);
    bool SetTitle(int n, const std::string& title);

    // How many picture entries come before entry n: the picture index of a picture entry.
    int PicturesBefore(int n) const;

    // Entry n's info; the picture size comes from the preview (0 x 0: none shown).
    AttachmentInfo Info(int n, int pictureWidth, int pictureHeight) const;


private:
    std::vector<AttachmentRow> rows_;
    std::vector<AttachmentRow> loaded_;
};

// The folder of a file relative to the folder of the family file (both with
// trailing separators); empty when there is no family file.
std::string RelativeAttachmentFolder(const std::string& familyFile, const std::string& folder);
// "1.234.567" with the locale's thousands separator, then the "XBytes" text.
WideString FormatAttachmentSize(std::int64_t size);
