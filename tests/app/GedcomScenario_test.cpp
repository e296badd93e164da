/*
 * Tests GEDCOM scenarios, which are ini files named after a scenario and holding an ignore list, a
 * replace list and date settings. Reading looks for the user's copy under UserFolder()/Gedcom
 * first and falls back to the program's Gedcom folder. Writing always goes to the user's copy. The
 * fixture creates the program's Gedcom folder and loads the language texts before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestFolders.h"
#include "app/GedcomScenario.h"
#include "app/Language.h"
#include "platform/Folders.h"
#include "platform/ScriptedUi.h"

namespace {

using Lines = std::vector<std::string>;

class GedcomScenarioTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tmp_ / "prog" / "Gedcom");
        InitLanguageUnit();
    }
};

// When no file exists, both flags are false, both lists are empty, and the date values are the
// defaults passed in.
TEST_F(GedcomScenarioTest, MissingFileReadsAsDefaults) {
    GedcomScenario s = ReadGedcomScenario("Nothing", '/', "MM/dd/yyyy");
    EXPECT_FALSE(s.UseIgnoreList);
    EXPECT_FALSE(s.UseReplaceList);
    EXPECT_TRUE(s.IgnoreList.empty());
    EXPECT_TRUE(s.ReplaceList.empty());
    EXPECT_EQ(s.DateSeparator, '/');
    EXPECT_EQ(s.ShortDateFormat, "MM/dd/yyyy");
}

// Empty entries are left out when writing. A value with leading or trailing blanks is written in
// single quotes, and the quotes are removed again on reading. The entry without "=" does not come
// back. The file's date separator replaces the '.' passed in.
TEST_F(GedcomScenarioTest, WrittenScenarioReadsBackWithItsBlanks) {
    GedcomScenario s;
    s.UseIgnoreList = true;
    s.UseReplaceList = false;
    s.IgnoreList = {"_UID", "", "NCHI"};
    s.ReplaceList = {"NMAR= Ehe ", "", "ADDR.CONT=%s Ehe(n)", "NoEquals"};
    s.DateSeparator = '/';
    s.ShortDateFormat = "yyyy/MM/dd";
    ASSERT_TRUE(WriteGedcomScenario("Mine", s));

    const auto path = UserFolder() / "Gedcom" / "Mine.ini";
    const std::string bytes = kgtest::ReadFileBytes(path);
    EXPECT_NE(bytes.find("1=_UID\r\n2=NCHI\r\n"), std::string::npos) << bytes; // no number for the empty line
    EXPECT_NE(bytes.find("NMAR=' Ehe '"), std::string::npos) << bytes;
    EXPECT_EQ(GedcomScenarioReadPath("Mine"), path.string());

    GedcomScenario r = ReadGedcomScenario("Mine", '.', "dd.MM.yyyy");
    EXPECT_TRUE(r.UseIgnoreList);
    EXPECT_FALSE(r.UseReplaceList);
    EXPECT_EQ(r.IgnoreList, (Lines{"_UID", "NCHI"}));
    EXPECT_EQ(r.ReplaceList, (Lines{"NMAR= Ehe ", "ADDR.CONT=%s Ehe(n)"}));
    EXPECT_EQ(r.DateSeparator, '/');
    EXPECT_EQ(r.ShortDateFormat, "yyyy/MM/dd");

    // Writing again replaces the lists instead of adding to them.
    s.IgnoreList = {"SOUR"};
    s.ReplaceList = {};
    ASSERT_TRUE(WriteGedcomScenario("Mine", s));
    r = ReadGedcomScenario("Mine", '.', "dd.MM.yyyy");
    EXPECT_EQ(r.IgnoreList, (Lines{"SOUR"}));
    EXPECT_TRUE(r.ReplaceList.empty());
}

// When reading the shipped file, the empty "2=" entry comes back as an empty string and the double
// quotes are removed from the value.
TEST_F(GedcomScenarioTest, ReadsTheUsersCopyFirstAndAlwaysWritesIt) {
    const auto shipped = tmp_ / "prog" / "Gedcom" / "Std.ini";
    const std::string shippedBytes =
        "[General]\r\nUseIgnoreList=1\r\n[Ignore]\r\n1=_UID\r\n2=\r\n[Replace]\r\nNMAR=\"%s Ehe(n)\"\r\n"
        "[GedcomDate]\r\nGedcomShortDateFormat=dd-MM-yyyy\r\n";
    kgtest::WriteFileBytes(shipped, shippedBytes);

    EXPECT_EQ(GedcomScenarioReadPath("Std"), shipped.string());
    GedcomScenario s = ReadGedcomScenario("Std", '.', "dd.MM.yyyy");
    EXPECT_TRUE(s.UseIgnoreList);
    EXPECT_EQ(s.IgnoreList, (Lines{"_UID", ""}));
    EXPECT_EQ(s.ReplaceList, (Lines{"NMAR=%s Ehe(n)"}));
    EXPECT_EQ(s.DateSeparator, '.'); // missing: the default
    EXPECT_EQ(s.ShortDateFormat, "dd-MM-yyyy");

    s.UseIgnoreList = false;
    ASSERT_TRUE(WriteGedcomScenario("Std", s));
    EXPECT_EQ(kgtest::ReadFileBytes(shipped), shippedBytes); // the shipped file is never written
    // Once written, the user's copy is the one that is read.
    EXPECT_EQ(GedcomScenarioReadPath("Std"), (UserFolder() / "Gedcom" / "Std.ini").string());
    EXPECT_FALSE(ReadGedcomScenario("Std", '.', "dd.MM.yyyy").UseIgnoreList);

    // The empty name is "Gedcom.ini" beside the program, and likewise overridden per user.
    kgtest::WriteFileBytes(tmp_ / "prog" / "Gedcom.ini", "[General]\r\nUseReplaceList=1\r\n");
    EXPECT_TRUE(ReadGedcomScenario("", '.', "dd.MM.yyyy").UseReplaceList);
    GedcomScenario none;
    ASSERT_TRUE(WriteGedcomScenario("", none));
    EXPECT_TRUE(std::filesystem::exists(UserFolder() / "Gedcom.ini"));
    EXPECT_FALSE(ReadGedcomScenario("", '.', "dd.MM.yyyy").UseReplaceList);
}

// Writing below a regular file fails and shows one message box that contains "ProblemWhileSaving".
TEST_F(GedcomScenarioTest, FailedWriteIsReported) {
    ScriptedUi boxes;
    kgtest::WriteFileBytes(tmp_ / "file", "x");
    GedcomScenario s;
    s.IgnoreList = {"_UID"};
    EXPECT_FALSE(WriteGedcomScenarioFile((tmp_ / "file" / "x.ini").string(), s));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_NE(boxes.AskedTexts()[0].find("ProblemWhileSaving"), std::string::npos);

    // A name with a folder part names no scenario file: nothing is read or written outside.
    kgtest::WriteFileBytes(tmp_ / "prog" / "Outside.ini", "[General]\r\nUseIgnoreList=1\r\n");
    // A name containing ".." gives an empty relative path, so reading returns the defaults and
    // writing fails with a second message box.
    EXPECT_EQ(GedcomScenarioRelativePath("../Outside"), "");
    EXPECT_FALSE(ReadGedcomScenario("../Outside", '.', "dd.MM.yyyy").UseIgnoreList);
    EXPECT_FALSE(WriteGedcomScenario("../Outside", s));
    EXPECT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(kgtest::ReadFileBytes(tmp_ / "prog" / "Outside.ini"), "[General]\r\nUseIgnoreList=1\r\n");
}

// Only .ini files count, and their names are listed without the extension. Beta.ini, present in
// both folders, appears once, and the names are ordered without regard to case.
TEST_F(GedcomScenarioTest, ListJoinsBothFoldersSortedWithoutRegardToCase) {
    kgtest::WriteFileBytes(tmp_ / "prog" / "Gedcom" / "zeta.ini", "");
    kgtest::WriteFileBytes(tmp_ / "prog" / "Gedcom" / "Beta.ini", "");
    kgtest::WriteFileBytes(tmp_ / "prog" / "Gedcom" / "notes.txt", "");
    std::filesystem::create_directories(UserFolder() / "Gedcom");
    kgtest::WriteFileBytes(UserFolder() / "Gedcom" / "alpha.ini", "");
    kgtest::WriteFileBytes(UserFolder() / "Gedcom" / "Beta.ini", "");
    EXPECT_EQ(ListGedcomScenarioNames(), (Lines{"alpha", "Beta", "zeta"}));
}

} // namespace
