#pragma once
// The record a placement keeps while it moves new files into a folder one by
// one: for each file its name, the device and inode of the new file, and
// whether it replaces a file of that name. A run killed half-way leaves it in
// its private folder, from where the next run takes back what was moved in.
//
// The records are data, never commands: a name is one plain entry name of the
// folder (no "/", never "." or ".."), read back only from a regular file of at
// most the bytes the records it can hold take.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct MovingRecord {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    bool replaces = false; // a file of that name stood in the folder
};

class MovingJournal {
public:
    // The most one record takes: a name of 255 bytes, two numbers of 20
    // digits, the mark and the separators.
    static constexpr std::size_t kMaxRecordSize = 255 + 20 + 20 + 1 + 4;

    // False (and nothing added) for a name that is not plain.
    bool Add(const MovingRecord& record);
    const std::vector<MovingRecord>& Records() const { return records_; }

    // The records as they are stored, and back. Parse refuses the whole text
    // (false, no records) when any record is damaged or names no plain name.
    std::string Text() const;
    bool Parse(std::string_view text);

    // Writes the journal as the new file name in the folder open as folderFd.
    bool Write(int folderFd, const std::string& name) const;
    // Reads the journal name of the folder open as folderFd, which may name at
    // most maxRecords files. False for anything else there: a pipe or device
    // (never waited on), a link, a larger file, damaged records.
    bool Read(int folderFd, const std::string& name, std::size_t maxRecords);

private:
    std::vector<MovingRecord> records_;
};
