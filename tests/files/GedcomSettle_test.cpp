// Damaged forms of real files read, written and read again: every export
// writes the bytes of the first, through GEDCOM alone and through the family
// file in between.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GedcomReExportFixture.h"
#include "TestEnvironment.h"
#include "files/FamilyStore.h"

namespace {

using gedcomtest::kReExportHead;

// Łódź in UTF-8 beside würde and Käse in the code page, with escaped "@" all
// along: each line reads in the code page, the file written reads as UTF-8.
std::string CodePageCitation() {
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA", wurde = "w\xFCrde", kase = "K\xE4se";
    const std::vector<std::string> words = {
        "x@@y", "abc", "@@I2@@", "@@", lodz, "abc", "@@I6@@", wurde, "@@", "@@I9@@", "x@@y", "abc", wurde,
        lodz, "abc", "x@@y", "abc", "@@I17@@", kase, lodz, lodz, kase, kase, "abc", kase, "abc", "@@I26@@", wurde,
        lodz, "x@@y", "abc", wurde, "x@@y", lodz, lodz, "x@@y", lodz, "abc", lodz, "@@I39@@", "@@", "@@I41@@", "x@@y"};
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SOUR " + text.substr(0, 107) + "\n2 CONC " + text.substr(107) +
           "\n2 PAGE 12\n";
}

struct SettleCase {
    const char* name;
    std::string records;
};

const std::vector<SettleCase>& Cases() {
    static const std::vector<SettleCase> cases = {
        {"a continuation below a citation, with a line below it",
         "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SOUR @S3@\n2 DATA\n3 TEXT abc\n2 CONT and more\n4 CONC def\n"
         "0 @S3@ SOUR\n1 TITL Book\n"},
        {"lines below a record whose tag is a reference",
         "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 @AMS @F0001@\n1 @X@ hello world\n1 @Y@ a@@b @@c\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n"},
        {"a level-0 continuation after a family kept as a record",
         "0 @I1@ INDI\n1 NAME Narcissus /Selfwed/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Otto /Kind/\n"
         "1 FAMC @F2@\n0 @F2@ FAM\n1 CHIL @I2@\n0 @F3@ FAM\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n0 CONC junk\n"},
        {"a long citation text of escaped pointers and code-page letters", CodePageCitation()},
        {"an empty citation whose empty continuation holds a line below it",
         "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SOUR\n2 DATA\n3 TEXT abc\n2 CONT\n4 CONC def\n"},
        {"a note whose empty continuation holds a line below it",
         "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE Book\n2 CONT\n3 _X y\n2 CONT more\n"},
        {"a stray continuation after a sealing left out",
         "0 @I1@ INDI\n1 SLGC\n2 DATE 1990\n1 CONC  stray  text\n1 NAME Anna /Berg/\n"},
        {"a stray continuation after a sealing to no family",
         "0 @I1@ INDI\n1 SLGC\n2 FAMC @F9@\n1 CONC  stray\n1 NAME Anna /Berg/\n"},
    };
    return cases;
}

class GedcomSettleTest : public gedcomtest::ReExportTest {
protected:
    kgtest::TempDir dir_;

    // The open family saved as a family file and loaded again.
    bool ThroughFamilyFile() {
        const std::string path = (dir_ / "settle.ahn").string();
        if (StoreFamilyFile(path, true) != 1) return false;
        gedcomtest::ClearImportedFamily();
        return ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded();
    }
    // Four exports, each of the file the one before wrote.
    std::vector<std::string> Trips(const std::string& records, bool familyFile) {
        std::vector<std::string> exports;
        std::string file = kReExportHead + records + "0 TRLR\n";
        for (int trip = 0; trip < 4; ++trip) {
            EXPECT_TRUE(Import(file));
            if (familyFile) {
                EXPECT_TRUE(ThroughFamilyFile());
            }
            file = gedexport::Export(GedcomDialect551);
            exports.push_back(file);
        }
        return exports;
    }
};

TEST_F(GedcomSettleTest, EveryExportWritesTheFirstOneAgain) {
    for (const SettleCase& c : Cases()) {
        for (const bool familyFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (familyFile ? ", through the family file" : ""));
            const std::vector<std::string> exports = Trips(c.records, familyFile);
            EXPECT_EQ(gedexport::FirstDifference(exports[0], exports[1]), "");
            EXPECT_EQ(gedexport::FirstDifference(exports[1], exports[2]), "");
            EXPECT_EQ(gedexport::FirstDifference(exports[2], exports[3]), "");
        }
    }
}

// A damaged line below a record keeps its words, or goes with the report's word.
TEST_F(GedcomSettleTest, AReferenceTagBelowARecordIsKeptAsRead) {
    const std::string file = ReExport(Cases()[1].records);
    EXPECT_NE(file.find("\r\n1 @X@ hello world\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\n1 @Y@ a@@b @@c\r\n"), std::string::npos) << file;
    // Its pointer names no record: the line is left out, and the export says so.
    EXPECT_EQ(file.find("@AMS"), std::string::npos) << file;
}

// The citation's stray continuation goes into the sources once; the empty
// CONT that holds the line below it is read as no line of the text.
TEST_F(GedcomSettleTest, ACitationsHolderOfDeeperLinesAddsNoLine) {
    const std::string first = ReExport(Cases()[0].records);
    ASSERT_NE(first.find("1 SOUR @S3@\r\n2 DATA\r\n3 TEXT abc\r\n2 CONT\r\n3 CONC def\r\n1 SOUR and more\r\n"),
              std::string::npos)
        << first;
    ExpectFixedPoint(first);
}

// The empty continuation that closes a text and holds deeper lines is written
// once, after another kept line too; a stray continuation that the sealing
// left out leaves first is written as no continuation, its blanks kept.
TEST_F(GedcomSettleTest, AContinuationThatContinuesNothingIsWrittenOnce) {
    const struct {
        std::size_t c;
        const char* expected;
    } rows[] = {
        {4, "0 @I1@ INDI\r\n1 SOUR\r\n2 DATA\r\n3 TEXT abc\r\n2 CONT\r\n3 CONC def\r\n1 NAME"},
        {6, "0 @I1@ INDI\r\n1 _CONC  stray  text\r\n1 NAME"},
        {7, "0 @I1@ INDI\r\n1 _CONC  stray\r\n1 NAME"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Cases()[row.c].name);
        const std::string first = ReExport(Cases()[row.c].records);
        EXPECT_NE(first.find(row.expected), std::string::npos) << first;
        ExpectFixedPoint(first);
    }
}

// The family kept as a record stays ahead of the stray line that followed it.
TEST_F(GedcomSettleTest, AStrayLevelZeroLineStaysBehindTheFamilyBeforeIt) {
    const std::string file = ReExport(Cases()[2].records);
    EXPECT_NE(file.find("1 WIFE @I2@\r\n0 CONC junk\r\n0 TRLR\r\n"), std::string::npos) << file;
}

// A text is cut into CONC lines by its letters, not by the form its bytes
// are stored in: "ä" in UTF-8 or in the code page gives the same file.
TEST_F(GedcomSettleTest, ATextIsCutAlikeInEitherStoredForm) {
    std::string utf8, codePage;
    for (int i = 0; i < 300; ++i) {
        utf8 += "\xC3\xA4";
        codePage += '\xE4';
    }
    ASSERT_TRUE(Import(kReExportHead + "0 @I1@ INDI\n1 NAME Anna /Berg/\n0 TRLR\n"));
    ByGiven("Anna")->Sources.assign(codePage);
    const std::string fromCodePage = gedexport::Export(GedcomDialect551);
    ByGiven("Anna")->Sources.assign(utf8);
    EXPECT_EQ(gedexport::FirstDifference(fromCodePage, gedexport::Export(GedcomDialect551)), "");
}

// Kept note and source lines come back as read, from the first export on:
// an event's piece is the event's where the person shows the same words, a
// note record cited twice and at an event stays three pointers, and an empty
// note kept for its citation adds no empty line to the notes; a note whose
// text only looks like a reference stays a text where it stood.
TEST_F(GedcomSettleTest, KeptNotesAndCitationsComeBackAsRead) {
    const std::string longNote = "Long note " + std::string(300, 'x');
    struct Case {
        const char* name;
        std::string records;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"an event's note and citation beside the person's longer ones",
         "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE Taufe, Pate Hans\n1 SOUR Kirchenbuch Alt, Band 2\n1 BIRT\n"
         "2 DATE 1800\n2 SOUR Kirchenbuch Alt\n2 NOTE Taufe\n",
         {"1 BIRT\r\n2 SOUR Kirchenbuch Alt\r\n2 NOTE Taufe\r\n", "1 NOTE Taufe, Pate Hans\r\n",
          "1 SOUR Kirchenbuch Alt, Band 2\r\n"},
         {"Pate Hans, Taufe", "CONT"}},
        {"a long note record cited twice and at an event",
         "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE @N1@\n1 NOTE @N1@\n1 BIRT\n2 NOTE @N1@\n0 @N1@ NOTE " + longNote + "\n",
         {"1 BIRT\r\n2 NOTE @N1@\r\n", "1 NOTE @N1@\r\n1 NOTE @N1@\r\n"},
         {"@@N1@@", "1 NOTE Long"}},
        {"a note whose text looks like the reference, ahead of the record's further pointer",
         "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE @@N1@@\n1 NOTE @N1@\n1 NOTE @N1@\n0 @N1@ NOTE " + longNote + "\n",
         {"1 NOTE @@N1@@\r\n1 NOTE @N1@\r\n1 NOTE @N1@\r\n"},
         {"1 NOTE Long"}},
        {"an empty note between notes",
         "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 NOTE first\n2 SOUR @S1@\n1 NOTE\n2 SOUR @S1@\n"
         "1 NOTE moved to the city in 1890\n0 @S1@ SOUR\n1 TITL Register\n",
         {"1 NOTE first\r\n2 SOUR @S1@\r\n1 NOTE\r\n2 SOUR @S1@\r\n", "1 NOTE moved to the city in 1890\r\n"},
         {"CONT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = ReExport(c.records);
        for (const std::string& line : c.present) EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
        for (const std::string& line : c.absent) EXPECT_EQ(first.find(line), std::string::npos) << line << "\n" << first;
        ExpectFixedPoint(first);
    }
}

} // namespace
