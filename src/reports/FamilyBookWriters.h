#pragma once
// Inside the family book: the buffered file every part writes through and the
// pieces the help project and the HTML writers share. Not for other callers.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileOps.h"
#include "platform/FolderReplacement.h"
#include "platform/PathParts.h"
#include "reports/FamilyBook.h"
#include "reports/MarkupConverters.h"

namespace familybook {

// One output file: CR LF line ends, written in blocks through an
// AtomicFileWriter, so the target changes only on Commit. Text and Line take
// any number of pieces, appended in place; writers that convert markup append
// to Buffer() and end with Line().
class BookFile {
public:
    explicit BookFile(std::string path, bool deferredSync = false)
        : path_(std::move(path)), writer_(path_, deferredSync), buffer_(own_) {}
    // A page of many: its text is built whole in buffer, which keeps its room
    // from page to page, and written on Commit among the folder's new files.
    BookFile(std::string path, std::string& buffer, FolderReplacement& folder)
        : path_(std::move(path)), writer_(std::string()), buffer_(buffer), folder_(&folder) {
        buffer_.clear();
    }
    bool Open() { return folder_ || writer_.Open(); }
    // All written and on disk, so that Commit only renames.
    bool Prepare() {
        if (folder_) return true;
        Flush();
        return writer_.Prepare();
    }
    template <class... Pieces>
    void Text(const Pieces&... pieces) {
        (Append(pieces), ...);
        if (buffer_.size() >= kBlock) Flush();
    }
    template <class... Pieces>
    void Line(const Pieces&... pieces) {
        (Append(pieces), ...);
        buffer_ += "\r\n";
        if (buffer_.size() >= kBlock) Flush();
    }
    std::string& Buffer() { return buffer_; }
    bool Commit() {
        if (folder_) return folder_->Write(FileNamePart(path_), buffer_);
        Flush();
        return writer_.Commit();
    }
    // A block written so far failed.
    bool Failed() const { return !folder_ && writer_.Failed(); }
    bool DiskFull() const { return folder_ ? folder_->DiskFull() : writer_.DiskFull(); }
    bool OpenFailed() const { return folder_ ? folder_->OpenFailed() : writer_.OpenFailed(); }
    const std::string& Path() const { return path_; }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    void Append(std::string_view piece) { buffer_ += piece; }
    void Append(char c) { buffer_ += c; }
    void Flush() {
        if (folder_ || buffer_.empty()) return;
        writer_.Write(buffer_);
        buffer_.clear();
    }
    std::string path_;
    AtomicFileWriter writer_;
    std::string own_;
    std::string& buffer_;
    FolderReplacement* folder_ = nullptr;
};

// The failure of file: its path, and whether the disk was full.
inline FamilyBookResult Failed(const std::string& path, bool openFailed, bool diskFull) {
    FamilyBookResult result;
    result.openFailed = openFailed;
    result.diskFull = diskFull;
    result.failedFile = path;
    return result;
}

// The label of a relatives' block.
inline const WideString& RelativeLabel(const FamilyBookOptions& options, RelativeBlock block) {
    switch (block) {
    case RelativeBlock::Father: return options.fatherLabel;
    case RelativeBlock::Mother: return options.motherLabel;
    case RelativeBlock::Sibling: return options.broSisLabel;
    default: return options.childrenLabel;
    }
}

// The originator's lines with "$DATUM" and "$DATE" replaced, decoded.
std::vector<WideString> OriginatorLines(const FamilyBookOptions& options);

// first: the first person of the sorted and numbered family list.
FamilyBookResult WriteHelpProject(const std::string& target, const FamilyBookOptions& options, TPerson* first);
FamilyBookResult WriteHtmlBook(const std::string& target, const FamilyBookOptions& options, TPerson* first);

} // namespace familybook
