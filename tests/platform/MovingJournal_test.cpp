/*
 * Checks a journal of moving records, each a name, a device, an inode and a replaces mark, stored
 * as NUL-ended text fields. Records go in through Add and out through Write, and come back through
 * Read or Parse; the tests reach their temporary folder through a directory descriptor opened in
 * SetUp. Add and Parse must refuse any name that is not one plain folder entry, and Parse must
 * drop every record once one field is damaged. Read must refuse anything but a regular file whose
 * size fits the record count it is allowed.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/MovingJournal.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moving_journal_test {

namespace fs = std::filesystem;
using kgtest::WriteFileBytes;

// Joins the fields, each followed by one NUL byte, as a journal stores them: Raw({"a", "1"}) gives
// the four bytes a, NUL, 1, NUL. An empty field becomes a lone NUL, which ends whatever text was
// appended just before it.
std::string Raw(std::initializer_list<std::string_view> fields) {
    std::string text;
    for (const std::string_view f : fields) {
        text += f;
        text += '\0';
    }
    return text;
}

class MovingJournalTest : public ::testing::Test {
protected:
    // Read and Write name files relative to this descriptor; O_DIRECTORY makes the open fail
    // unless the path is a folder.
    void SetUp() override { fd = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
    void TearDown() override { ::close(fd); }
    kgtest::TempDir dir;
    int fd = -1;
};

// What is written is read back as it was, for any plain name.
TEST_F(MovingJournalTest, RecordsComeBackAsWritten) {
    MovingJournal written;
    // The cases reach the ends of each field: the largest device and inode values, a 255-byte
    // name, spaces, leading dots, and a newline, which fits because only NUL ends a field.
    const std::vector<MovingRecord> records = {
        {"ab12.htm", 2049, 131077, true},
        {"ab12-1-Foto vom Fest.jpg", ~dev_t{0}, ~ino_t{0}, false},
        {"..hidden", 0, 1, false},
        {std::string(255, 'n'), 1, 2, true},
        {"line\nbreak", 7, 8, false},
    };
    for (const MovingRecord& r : records) ASSERT_TRUE(written.Add(r)) << r.name;
    ASSERT_TRUE(written.Write(fd, ".moving-in"));
    MovingJournal read;
    // The third argument caps how many records Read accepts; here it is exactly the number
    // written.
    ASSERT_TRUE(read.Read(fd, ".moving-in", records.size()));
    ASSERT_EQ(read.Records().size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].name);
        EXPECT_EQ(read.Records()[i].name, records[i].name);
        EXPECT_EQ(read.Records()[i].device, records[i].device);
        EXPECT_EQ(read.Records()[i].inode, records[i].inode);
        EXPECT_EQ(read.Records()[i].replaces, records[i].replaces);
    }
    EXPECT_FALSE(written.Write(fd, ".moving-in")) << "an existing journal is never written through";
}

// A name is one entry of the folder, never a path or the folder itself; a
// damaged record makes the whole journal void.
TEST_F(MovingJournalTest, OnlyPlainNamesAndWholeRecordsAreTaken) {
    // Each name must be refused: empty, the folder or its parent, anything with a slash, an
    // embedded NUL, or 256 bytes, one more than the 255 accepted above.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../../notes.txt", "sub/ab1.htm", "/etc/passwd",
                                                            std::string("a\0b", 3), std::string(256, 'n')}) {
        SCOPED_TRACE(name);
        MovingJournal journal;
        EXPECT_FALSE(journal.Add({name, 1, 2, false}));
        EXPECT_TRUE(journal.Records().empty());
        // The empty field after the name supplies the NUL that ends it, so this reads as one good
        // record and then one with this name; the good one must not survive the failure. For
        // "a\0b" the NUL splits the name and the fields no longer line up.
        EXPECT_FALSE(journal.Parse(Raw({"ab1.htm", "1", "2", "0"}) + name + Raw({"", "1", "2", "0"})));
        EXPECT_TRUE(journal.Records().empty());
    }
    const std::string whole = Raw({"ab1.htm", "1", "2", "0"});
    // Each text is one whole record followed by a broken one, so a Parse that kept what it read
    // before the fault would fail the emptiness check. The too-large number is over the largest
    // 64-bit unsigned value.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"a field without its end", whole + "ab2.htm" + std::string(1, '\0') + "1"},
        {"a record short of fields", whole + Raw({"ab2.htm", "1", "2"})},
        {"a letter in a number", whole + Raw({"ab2.htm", "1", "2x", "0"})},
        {"a sign", whole + Raw({"ab2.htm", "-1", "2", "0"})},
        {"a leading zero", whole + Raw({"ab2.htm", "01", "2", "0"})},
        {"no number", whole + Raw({"ab2.htm", "", "2", "0"})},
        {"a number too large", whole + Raw({"ab2.htm", "1", "184467440737095516160", "0"})},
        {"a mark neither 0 nor 1", whole + Raw({"ab2.htm", "1", "2", "2"})},
    };
    for (const auto& [what, text] : damaged) {
        SCOPED_TRACE(what);
        MovingJournal journal;
        EXPECT_FALSE(journal.Parse(text));
        EXPECT_TRUE(journal.Records().empty());
    }
    MovingJournal journal;
    // Empty text is a valid journal with no records, not a damaged one.
    EXPECT_TRUE(journal.Parse(std::string()));
    EXPECT_TRUE(journal.Parse(whole));
    EXPECT_EQ(journal.Records().size(), 1u);
}

// Only a regular file of the size its records can take is read: a pipe is
// never waited on, a huge or link journal never read.
TEST_F(MovingJournalTest, OnlyAFileOfItsOwnSizeIsRead) {
    const std::string one = Raw({"ab1.htm", "1", "2", "0"});
    {
        SCOPED_TRACE("a pipe");
        // A blocking open of a FIFO for reading waits for a writer, so a Read that opened it like
        // a file would hang here instead of failing.
        ASSERT_EQ(::mkfifoat(fd, "pipe", 0600), 0);
        MovingJournal journal;
        EXPECT_FALSE(journal.Read(fd, "pipe", 10));
    }
    {
        SCOPED_TRACE("a sparse file of 20 GB");
        WriteFileBytes(dir / "huge", one);
        // Stretches the file to 20 GiB (20 << 30 bytes) as a sparse file that costs almost no
        // disk.
        ASSERT_EQ(::truncate((dir / "huge").c_str(), off_t{20} << 30), 0);
        MovingJournal journal;
        EXPECT_FALSE(journal.Read(fd, "huge", 1000));
    }
    {
        SCOPED_TRACE("a link to a journal");
        WriteFileBytes(dir / "real", one);
        fs::create_symlink("real", dir / "link");
        MovingJournal journal;
        // The target is a valid journal, as the Read of "real" shows, so only the link itself is
        // refused.
        EXPECT_FALSE(journal.Read(fd, "link", 10));
        EXPECT_TRUE(journal.Read(fd, "real", 10));
    }
    {
        SCOPED_TRACE("more records than it can name");
        std::string text;
        for (int i = 0; i < 3; ++i) text += one;
        WriteFileBytes(dir / "three", text);
        MovingJournal journal;
        // The limit is inclusive, and zero allows no records even in a file that holds some.
        EXPECT_TRUE(journal.Read(fd, "three", 3));
        EXPECT_FALSE(journal.Read(fd, "three", 2));
        EXPECT_FALSE(journal.Read(fd, "three", 0));
    }
    {
        SCOPED_TRACE("larger than its records could be");
        // One record plus 2 * kMaxRecordSize bytes is more than two records of the largest size
        // could fill.
        WriteFileBytes(dir / "padded", one + std::string(2 * MovingJournal::kMaxRecordSize, 'x'));
        MovingJournal journal;
        EXPECT_FALSE(journal.Read(fd, "padded", 2));
    }
    {
        SCOPED_TRACE("none");
        MovingJournal journal;
        EXPECT_FALSE(journal.Read(fd, "missing", 10));
    }
}

} // namespace moving_journal_test
