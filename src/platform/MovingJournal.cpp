// The journal of files moved in one by one: name NUL device NUL inode NUL
// mark NUL for each file, the numbers in decimal, the mark 1 where the file
// replaces one and 0 where it does not.

#include "platform/MovingJournal.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileOps.h"

namespace {

// The next field of text from at, up to its NUL; false at a field without one.
bool NextField(std::string_view text, std::size_t& at, std::string_view& field) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string_view::npos) return false;
    field = text.substr(at, end - at);
    at = end + 1;
    return true;
}

template <class Number>
bool ParseNumber(std::string_view field, Number& number) {
    std::uintmax_t value = 0;
    if (field.empty() || field.size() > 20 || (field.size() > 1 && field[0] == '0')) return false;
    const auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (err != std::errc() || end != field.data() + field.size()) return false;
    number = static_cast<Number>(value);
    return static_cast<std::uintmax_t>(number) == value;
}

// Whether name can stand for an entry of a folder, and nothing else.
bool PlainEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace

bool MovingJournal::Add(const MovingRecord& record) {
    if (!PlainEntryName(record.name)) return false;
    records_.push_back(record);
    return true;
}

std::string MovingJournal::Text() const {
    std::string text;
    for (const MovingRecord& r : records_) {
        text += r.name;
        text += '\0';
        text += std::to_string(static_cast<std::uintmax_t>(r.device));
        text += '\0';
        text += std::to_string(static_cast<std::uintmax_t>(r.inode));
        text += '\0';
        text += r.replaces ? '1' : '0';
        text += '\0';
    }
    return text;
}

bool MovingJournal::Parse(std::string_view text) {
    records_.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::string_view name, device, inode, mark;
        MovingRecord r;
        if (!NextField(text, at, name) || !NextField(text, at, device) || !NextField(text, at, inode) ||
            !NextField(text, at, mark) || !PlainEntryName(name) || !ParseNumber(device, r.device) ||
            !ParseNumber(inode, r.inode) || (mark != "0" && mark != "1")) {
            records_.clear();
            return false;
        }
        r.name = std::string(name);
        r.replaces = mark == "1";
        records_.push_back(std::move(r));
    }
    return true;
}

bool MovingJournal::Write(int folderFd, const std::string& name) const {
    const std::string text = Text();
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text.data(), text.size());
    const int err = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlinkat(folderFd, name.c_str(), 0);
        errno = err;
    }
    return ok;
}

bool MovingJournal::Read(int folderFd, const std::string& name, std::size_t maxRecords) {
    records_.clear();
    std::string text;
    const std::size_t limit = maxRecords < SIZE_MAX / kMaxRecordSize ? maxRecords * kMaxRecordSize : SIZE_MAX;
    return ReadWholeFileAt(folderFd, name, text, limit) && Parse(text) && records_.size() <= maxRecords;
}
