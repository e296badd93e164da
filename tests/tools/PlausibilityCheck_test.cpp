// The whole-family check without its windows, the rows of the result dialog
// as person holders, and the report file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "files/ReportFiles.h"
#include "model/DeletePerson.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"
#include "tools/PlausibilityCheck.h"

namespace {

using kgfamily::AddPerson;

// A fixed day for every check, so the rules that compare dates with today give the same findings
// whenever the test runs.
constexpr CalendarDate kCheckToday{2020, 6, 15};

class PlausibilityCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an empty family and English texts, so the keys and message texts
        // found match the English language files.
        ClearFamily();
        LoadLangConstants("English");
    }
    // Clearing again afterwards keeps this test's persons out of the next test.
    void TearDown() override { ClearFamily(); }
    kgtest::ScopedLanguageState language_;
    // Language files are read from the source tree's lang folder, and the scoped states put the
    // language and platform folders back when the fixture ends.
    kgtest::ScopedPlatformFolders folders_{(kgtest::SourceDir() / "lang").string()};
    ScriptedUi ui_;
};

TEST_F(PlausibilityCheckTest, LinksNotCompleteRowsComeFirstAndTheFamilyEndsSortedByName) {
    // Zoe and Amy each die ten years before their birth, and Bob lists a sibling known only by
    // name, which the check reports as LinksNotComplete on page 0.
    TPerson* zoe = AddPerson("Zander", "Zoe", "1950");
    zoe->DeathDate.assign("1940");
    TPerson* bob = AddPerson("Berg", "Bob");
    kgfamily::AddSiblingEntry(bob, "Ann Berg", nullptr);
    TPerson* amy = AddPerson("Adler", "Amy", "1950");
    amy->DeathDate.assign("1940");

    PlausiRows rows;
    // In list mode the result is the number of rows, here three: one for each person.
    EXPECT_EQ(CheckWholeFamily(true, {}, rows, kCheckToday), 3);
    ASSERT_EQ(rows.Count(), 3);
    // Bob's row leads although Amy sorts before him, so the LinksNotComplete rows are placed ahead
    // of the other rows.
    EXPECT_EQ(rows.Rows()[0].person, bob);
    EXPECT_EQ(rows.Rows()[0].page, 0);
    EXPECT_EQ(rows.Rows()[0].key, "LinksNotComplete");
    EXPECT_EQ(rows.Rows()[1].person, amy);
    EXPECT_EQ(rows.Rows()[2].person, zoe);
    // After the check the family itself stands sorted by surname, and WorkNumber holds each
    // person's place in that order: Amy 0, Zoe 2.
    EXPECT_EQ(kgfamily::FamilyPersons(), (std::vector<TPerson*>{amy, bob, zoe}));
    EXPECT_EQ(amy->WorkNumber, 0);
    EXPECT_EQ(zoe->WorkNumber, 2);

    // Stop mode: the unlinked name first, though Amy sorts before Bob.
    PlausiRows first;
    // Stop mode returns -1 and keeps only one row, the same unlinked row that led the list.
    EXPECT_EQ(CheckWholeFamily(false, {}, first, kCheckToday), -1);
    ASSERT_EQ(first.Count(), 1);
    EXPECT_EQ(first.Rows()[0].person, bob);
    EXPECT_EQ(first.Rows()[0].page, 0);

    ClearFamily();
    AddPerson("Adler", "Amy", "1950");
    PlausiRows none;
    // A person with nothing to find gives 0 in both modes, and so does an empty family.
    EXPECT_EQ(CheckWholeFamily(true, {}, none, kCheckToday), 0);
    EXPECT_EQ(CheckWholeFamily(false, {}, none, kCheckToday), 0);
    EXPECT_EQ(none.Count(), 0);
    ClearFamily();
    EXPECT_EQ(CheckWholeFamily(true, {}, none, kCheckToday), 0);
}

TEST_F(PlausibilityCheckTest, AFindingMetTwiceIsOneRow) {
    // Dora, born 1850, is listed twice as a child of Carl, born 1900; each finding the two entries
    // raise is kept once, so Carl ends with exactly two rows.
    TPerson* carl = AddPerson("Berg", "Carl", "1900");
    TPerson* dora = AddPerson("Berg", "Dora", "1850");
    kgfamily::AddChildEntry(carl, "Dora Berg", dora);
    kgfamily::AddChildEntry(carl, "Dora Berg", dora);
    PlausiRows rows;
    CheckWholeFamily(true, {}, rows, kCheckToday);
    std::vector<std::string> carls;
    for (const PlausiRow& r : rows.Rows())
        if (r.person == carl) carls.push_back(r.key);
    EXPECT_EQ(carls.size(), 2u) << ::testing::PrintToString(carls);
    // Rows differing in anything are kept, and the same text for two persons is two rows.
    PlausiRows added;
    // Add drops a row only when person, text, page and key all equal those of an earlier row: of
    // these five, only the last is dropped, leaving 4.
    added.Add(carl, u"same", 1);
    added.Add(carl, u"same", 2);
    added.Add(carl, u"same", 2, "Key");
    added.Add(dora, u"same", 2, "Key");
    added.Add(dora, u"same", 2, "Key");
    EXPECT_EQ(added.Count(), 4);
}

TEST_F(PlausibilityCheckTest, TheFileSearchListsEachFolderOncePerCheck) {
    // The process id keeps this folder apart from the folder of any other run of the test at the
    // same time.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plausi-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PlausiOptions options;
    options.suchtBilder = true;
    std::vector<std::int64_t> made;
    // First one person and then six, each with a missing picture in the same folder: each gives
    // one finding, and the count of folder listings must not grow with the persons.
    for (int persons : {1, 6}) {
        ClearFamily();
        for (int i = 0; i < persons; ++i) {
            TPerson* p = AddPerson("A", ("B" + std::to_string(i)).c_str());
            kgfamily::AddMediaEntry(p, ("missing" + std::to_string(i) + ".jpg").c_str(), nullptr,
                                    (dir.string() + "/").c_str(), nullptr);
        }
        PlausiRows rows;
        const std::int64_t before = FolderListingsMade();
        EXPECT_EQ(CheckWholeFamily(true, options, rows, kCheckToday), persons);
        made.push_back(FolderListingsMade() - before);
    }
    EXPECT_EQ(made[0], made[1]);
    std::filesystem::remove_all(dir);
}

TEST_F(PlausibilityCheckTest, RowsOfADeletedPersonGoWithTheirMessagesAndPages) {
    TPerson* a = AddPerson("A", "A");
    TPerson* b = AddPerson("B", "B");
    PlausiRows rows;
    int removed = 0;
    // The callback counts removals: deleting a takes both of its rows in one call, and clearing
    // the family takes b's row in a second.
    rows.onRowsRemoved = [&] { ++removed; };
    rows.Add(a, u"one", 1);
    // The lone line feed becomes CRLF when the row is added, as the check on the kept message
    // shows.
    rows.Add(b, u"two\nlines", 4);
    rows.Add(a, u"three", 3);
    DeletePerson(a);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Rows()[0].person, b);
    EXPECT_EQ(rows.Rows()[0].message, u"two\r\nlines");
    EXPECT_EQ(rows.Rows()[0].page, 4);
    EXPECT_EQ(removed, 1);
    ClearFamily();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(removed, 2);
}

TEST_F(PlausibilityCheckTest, ReportKeepsCrLfOnceAndFallsBackToUtf8ForForeignNames) {
    // The system code pages are saved here and put back at the end, so later tests see them
    // unchanged.
    const int ansi = SystemAnsiCodePage(), oem = SystemOemCodePage();
    SetSystemCodePages(1252, 850);
    TPerson* a = AddPerson("Müller", "Jörg");
    PlausiRows rows;
    rows.Add(a, u"first\r\nsecond\nthird", 3);
    const WideString text = PlausiReportText(u"Plausibility check", u"1 problem found", rows.Rows());
    // The report is the title, a blank line, the summary and a blank line, then for each row a
    // starred "Surname, Given" line, the message with lone line feeds made CRLF and existing CRLF
    // kept once, and a blank line.
    EXPECT_EQ(text, u"Plausibility check\r\n\r\n1 problem found\r\n\r\n* Müller, Jörg\r\nfirst\r\nsecond\r\nthird\r\n\r\n");
    // Text whose characters all fit code page 1252 is written in that code page.
    EXPECT_EQ(TextReportBytes(text), WideToCodePage(text, 1252));
    const WideString greek = text + u"Ελένη";
    // One Greek name that 1252 cannot hold makes the whole report UTF-8 with a byte order mark.
    EXPECT_EQ(TextReportBytes(greek), "\xEF\xBB\xBF" + WideToUtf8(greek));
    SetSystemCodePages(ansi, oem);
}

// A message holding the table's own separators (a place typed with a tab, a
// note's line breaks) stays one line of four fields.
TEST_F(PlausibilityCheckTest, FindingsStayOneLineOfFourFields) {
    // Each message with the fourth field expected for it.
    struct Case {
        const char16_t* message;
        const char* field;
    } cases[] = {
        {u"born in Ulm\tOst", "born in Ulm\\tOst"},
        {u"a\r\nb\nc\rd", "a\\nb\\nc\\nd"},
        {u"C:\\n\\t", "C:\\\\n\\\\t"},
        {u"\t\r\n", "\\t\\n"},
    };
    TPerson* a = AddPerson("Berg", "Anna");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        PlausiRows rows;
        rows.Add(a, c.message, 2);
        // A line is the id from the callback, the page, an empty third field and the escaped
        // message: a tab becomes \t, each line break (CRLF, LF or CR alone) becomes one \n, and a
        // backslash is doubled, so "\t\r\n" gives "\t\n".
        EXPECT_EQ(PlausiFindingsTsv(rows.Rows(), [](const TPerson*) { return std::string("@I1@"); }),
                  std::string("@I1@\t2\t\t") + c.field + "\n");
    }
}

TEST_F(PlausibilityCheckTest, AFailedWriteSaysWhyAndKeepsTheOlderFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plausi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string old = (dir / "old.txt").string();
    ASSERT_TRUE(WriteFileAtomic(old, "older"));
    // The file lies in a folder that does not exist, so it cannot be created.
    const std::string missing = (dir / "missing" / "r.txt").string();
    // Starting at true shows that WriteReportFile sets the flag itself, to false for a failed
    // create.
    bool diskFull = true;
    const int bad = WriteReportFile(missing, "new", &diskFull);
    EXPECT_EQ(bad, ReportFileCreateError);
    EXPECT_FALSE(diskFull);
    // The failure text for a create error says that the file could not be opened.
    EXPECT_NE(WideToUtf8(ReportFileFailureText(missing, bad, diskFull)).find("could not be opened"), std::string::npos);
    // A write over the existing file succeeds and replaces its bytes.
    EXPECT_EQ(WriteReportFile(old, "new"), ReportFileWritten);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(old, bytes));
    EXPECT_EQ(bytes, "new");
    std::filesystem::remove_all(dir);
}

} // namespace
