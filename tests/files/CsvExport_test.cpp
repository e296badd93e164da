// Writing the family as a table: whole outputs against golden tables in both
// variants, the cell rules, the columns that depend on the family, and the
// command that never destroys a previous file.

#include <gtest/gtest.h>
#include "PrivateMount.h"
#include "SettingsSnapshot.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include "CsvTableTestSupport.h"
#include "FamilyFileTestSupport.h"
#include "TestEnvironment.h"
#include "files/CsvTable.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// Fixture that resets the global family state before and after each test, because every test
// builds its persons in those globals; it also provides a temporary folder for target files and a
// scripted UI whose asked messages the tests check.
class CsvExportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override { fftest::ResetFamilyState(); }

    // Joins a file name onto the temporary folder, in the string form that TargetFileName takes.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    kgtest::TempDir dir_;
    ScriptedUi boxes_;
};

// Writes one field through WriteCsvField into an empty line. With the default separator '\0'
// nothing is put before the cell, as for a line's first cell; with ';' the separator comes first.
// So "00" gives "\"00\"" and ";\"00\"". With wide set, the UTF-16 form is written.
std::string Cell(std::string_view text, char separator = '\0', bool wide = false) {
    std::string line;
    WriteCsvField(line, separator, text, wide);
    return line;
}

TEST_F(CsvExportTest, TablesMatchTheGoldenFilesInBothVariants) {
    struct Row {
        void (*build)();
        bool wide;
        const char* golden;
    };
    const Row rows[] = {
        {csvtest::BuildFamily, false, "family.ansi.csv"},
        {csvtest::BuildFamily, true, "family.utf16.csv"},
        {csvtest::BuildWideFamily, true, "wide.utf16.csv"},
    };
    for (const Row& row : rows) {
        // Each row rebuilds the family in the globals and compares the whole written table with
        // its golden file; the empty check keeps an unreadable golden file from passing as an
        // empty comparison.
        SCOPED_TRACE(row.golden);
        // The rows share one test and one set of globals, so the previous row's persons must go
        // before the next build.
        fftest::ResetFamilyState();
        row.build();
        const std::string expected = csvtest::GoldenTable(row.golden);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(csvtest::Write(row.wide), expected);
    }
}

// The rows show that an empty text and "0" both give an empty cell while "00" is quoted, that CR
// LF, LF and CR each become a single CR inside the quotes, that quotes are doubled, and that
// separators and tabs are only enclosed in quotes.
TEST_F(CsvExportTest, CellsAreQuotedWithBreaksAsCrAndQuotesDoubled) {
    struct Row {
        const char* text;
        const char* cell;
    };
    const Row rows[] = {
        {"", ""},
        {"0", ""},
        {"00", "\"00\""},
        {"a\r\nb\nc\rd", "\"a\rb\rc\rd\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a;b\tc", "\"a;b\tc\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Cell(row.text), row.cell);
        EXPECT_EQ(Cell(row.text, ';'), std::string(";") + row.cell);
    }
    // The line end is written unquoted; with a separator it is a cell like any other.
    EXPECT_EQ(Cell("\r\n"), "\r\n");
    // With a separator, the same CR LF text is quoted and shrinks to one CR like any other break.
    EXPECT_EQ(Cell("\r\n", ';'), ";\"\r\"");
    // In the wide form the separator and every character take two bytes, low byte first; the
    // explicit length of 8 is needed because the string holds zero bytes. The two-byte UTF-8 input
    // becomes one 16-bit unit.
    EXPECT_EQ(Cell("\xC3\xA4", '\t', true), std::string("\t\0\"\0\xE4\0\"\0", 8));
    // Texts the code page lacks are replaced, not dropped.
    EXPECT_EQ(Cell("\xE6\x9D\xB1"), "\"?\"");
}

// The UTF-16 table's text as wide text.
WideString WideTable(const std::string& bytes) {
    WideString text;
    // Starts at byte 2 to skip the byte-order mark and joins each low and high byte into one unit;
    // a trailing odd byte is ignored by the i + 1 bound.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// Names stored in the code page and as UTF-8 make cells that read as the names read alone.
TEST_F(CsvExportTest, JoinedNamesReadAsTheirPartsReadAlone) {
    TPerson* p = fftest::AddPerson("\xC4\x8C" "apek", "J\xFCrgen", 1); // UTF-8 and code page 1252
    p->SecondGivenNames.assign("\xC4\x8C" "en\xC4\x9Bk");
    const WideString table = WideTable(csvtest::Write(true));
    // The expected cells are the running number 1, the full name built from both given names and
    // the surname, the surname alone, then both given names, each quoted and tab-separated, which
    // shows each part was converted before being joined.
    const WideString row = u"\r\n\"1\"\t\"J\u00FCrgen \u010Cen\u011Bk \u010Capek\"\t\"\u010Capek\"\t\"J\u00FCrgen \u010Cen\u011Bk\"\t";
    EXPECT_NE(table.find(row), WideString::npos) << WideToUtf8(table);
}

TEST_F(CsvExportTest, ColumnsFollowThePartnersAndMediaOfTheFamily) {
    TPerson* a = fftest::AddPerson("A", "X", 1);
    TPerson* b = fftest::AddPerson("B", "Y", 2);
    // Writes the narrow table and keeps only its first line, the header.
    auto header = [] {
        const std::string table = csvtest::Write(false);
        return table.substr(0, table.find("\r\n"));
    };
    // With no partner or media entries the header ends with the note and source columns.
    EXPECT_TRUE(header().ends_with(";\"NOTE\";\"SOUR\""));
    fftest::AddPartnerEntry(a, nullptr, nullptr, nullptr, b);
    fftest::AddPartnerEntry(b, nullptr, nullptr, "Z", nullptr);
    fftest::AddPartnerEntry(b, nullptr, nullptr, nullptr, a);
    // The header gains one group of four marriage columns per entry, up to the two entries that b
    // holds, the most of any person here.
    EXPECT_TRUE(header().ends_with(";\"SOUR\";\"MARR.DATE.1\";\"MARR.PLAC.1\";\"MARR.SPOU.NAME.1\";\"MARR.SPOU.REFN.1\";"
                                   "\"MARR.DATE.2\";\"MARR.PLAC.2\";\"MARR.SPOU.NAME.2\";\"MARR.SPOU.REFN.2\""));
    // One media entry adds the file and title columns after the last marriage group.
    fftest::AddMediaEntry(b, "b.jpg", nullptr, "/x/", nullptr);
    EXPECT_TRUE(header().ends_with("\"MARR.SPOU.REFN.2\";\"OBJE.FILE\";\"OBJE.TITL\""));
}

TEST_F(CsvExportTest, AMediaFileFoundOnDiskIsWrittenWithItsPath) {
    const std::string folder = dir_.str() + "/";
    kgtest::WriteFileBytes(dir_ / "bild.png", "png");
    TPerson* p = fftest::AddPerson("A", "B", 1);
    // Stored under another folder: the file is looked up where it lies now.
    fftest::AddMediaEntry(p, "bild.png", "Bild", "/gone/", nullptr);
    // The family file is placed in the temporary folder, so that folder is where the image now
    // lies, not the stored "/gone/".
    LastFileName = folder + "family.ahn";
    const std::string table = csvtest::Write(false);
    EXPECT_NE(table.find(";\"" + folder + "bild.png\";\"Bild\"\r\n"), std::string::npos) << table;
}

// Writing numbers the persons in list order, 1 and 2, and leaves those numbers in WorkNumber once
// it returns.
TEST_F(CsvExportTest, TheRunningNumbersAreLeftInTheWorkNumbers) {
    auto [a, b] = std::array{fftest::AddPerson("A", "X", 1), fftest::AddPerson("B", "Y", 1)};
    csvtest::Write(false);
    EXPECT_EQ(a->WorkNumber, 1);
    EXPECT_EQ(b->WorkNumber, 2);
}

// A stream that refuses every byte after the first few.
class FailingBuf : public std::streambuf {
public:
    explicit FailingBuf(int room) : room_(room) {}

protected:
    // No put area is set, so every character reaches overflow: the first room characters are
    // accepted and each later one returns eof, which sets the stream's failure state.
    int_type overflow(int_type ch) override { return room_-- > 0 ? ch : traits_type::eof(); }

private:
    int room_;
};

TEST_F(CsvExportTest, AFailingStreamIsReported) {
    csvtest::BuildFamily();
    // 100 bytes are accepted before the first refusal, so the failure happens partway through the
    // table and must still come back as CsvWriteError.
    FailingBuf buf(100);
    std::ostream out(&buf);
    EXPECT_EQ(WriteCsvTable(out, FamilyList, {}).code, CsvWriteError);
}

// Exporting writes both variants equal to the golden files, yet keeps the modified flag and the
// family's file name and asks no message.
TEST_F(CsvExportTest, TheCommandWritesTheFileAndLeavesTheFamilysStateAlone) {
    csvtest::BuildFamily();
    SetModified(true);
    CurrentFamilyFileName = "/somewhere/family.ahn";
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TargetFileName = Path(wide ? "w.csv" : "a.csv");
        ASSERT_EQ(ExportCsvFile(wide), 1);
        EXPECT_EQ(kgtest::ReadFileBytes(TargetFileName), csvtest::GoldenTable(wide ? "family.utf16.csv" : "family.ansi.csv"));
        EXPECT_EQ(ModifiedFlag, 1);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/family.ahn");
    }
    EXPECT_TRUE(boxes_.Asked().empty());
}

// A directory cannot be opened as the target: the command returns 0, asks exactly one message and
// leaves the directory in place.
TEST_F(CsvExportTest, AFolderAsTargetGivesCouldNotOpenFile) {
    fftest::AddPerson("A", "B", 1);
    fs::create_directory(dir_ / "folder.csv");
    TargetFileName = Path("folder.csv");
    EXPECT_EQ(ExportCsvFile(false), 0);
    EXPECT_EQ(boxes_.AskedTexts(), std::vector<std::string>{"CouldNotOpenFile"});
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.csv"));
}

using kgtest::RunWithPrivateMount;

TEST_F(CsvExportTest, AFullDiskLeavesThePreviousFileAndSaysSo) {
    const fs::path mount = dir_ / "small";
    fs::create_directory(mount);
    // The steps run on a 64 KiB mount; each failing step returns its own code so the final check
    // shows which one failed, and a return of 77 makes the test skip.
    const int rc = RunWithPrivateMount(mount, "size=64k", [&]() -> int {
        TargetFileName = (mount / "family.csv").string();
        csvtest::BuildFamily();
        if (ExportCsvFile(false) != 1) return 2;
        const std::string before = kgtest::ReadFileBytes(TargetFileName);
        // Giving every person a 60000-character note makes the second, wide table too large for
        // the mount after the first narrow one fit.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->Notes.assign(std::string(60000, 'n'));
        boxes_.Clear();
        if (ExportCsvFile(true) != 0) return 3;
        if (boxes_.AskedTexts() != std::vector<std::string>{"ProblemWhileSaving\n\nDriveIsFull"}) return 4;
        if (kgtest::ReadFileBytes(TargetFileName) != before) return 5;
        int entries = 0;
        // Only regular files are counted; anything besides the previous table would be a leftover
        // from the failed write.
        for (const auto& e : fs::directory_iterator(mount)) entries += e.is_regular_file() ? 1 : 0;
        return entries == 1 ? 0 : 6; // no temporary file left behind
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

} // namespace
