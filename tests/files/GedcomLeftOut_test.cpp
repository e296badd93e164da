// Nothing of a file is left out without a word: a line the persons' fields
// do not take comes back as the file gave it, or the import report or the
// export's messages name it with the reason it went.

#include <gtest/gtest.h>

#include "GedcomReExportFixture.h"

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomStructureCheck.h"
#include "GedcomTestSupport.h"
#include "TestEnvironment.h"
#include "files/FamilyFile.h"
#include "files/GedcomExport.h"
#include "files/GedcomLines.h"
#include "files/GedcomReport.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace leftout {

class GedcomLeftOutTest : public gedcomtest::ReExportTest {
protected:
    // The export of the records read, with what it could not write.
    static std::string ReExportNoting(const std::string& records, GedcomExportResult& result) {
        EXPECT_TRUE(Import(gedcomtest::kReExportHead + records + "0 TRLR\n"));
        return gedexport::Export(GedcomDialect551, true, true, &result);
    }
    static bool Reported(std::u16string_view piece) {
        for (const auto* list : {&ImportReport.IgnoriertList, &ImportReport.SonstigesList})
            for (const WideString& item : *list)
                if (item.find(piece) != WideString::npos) return true;
        return false;
    }
};

using gedcomtest::Record;

// A family's CHIL line that names no person links no child: it comes back in
// its family as it stood, in a couple's family and in one of a spouse alone.
TEST_F(GedcomLeftOutTest, AChildLineThatNamesNoPersonStaysInItsFamily) {
    const struct {
        const char* name;
        std::string spouses;
    } rows[] = {
        {"couple", "1 HUSB @I1@\n1 WIFE @I2@\n"},
        {"father alone", "1 HUSB @I1@\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GedcomExportResult result;
        const std::string file = ReExportNoting(
            "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n"
            "1 FAMS @F1@\n0 @I5@ INDI\n1 NAME Paul /Alt/\n1 FAMC @F1@\n0 @F1@ FAM\n" +
                row.spouses + "1 CHIL @I3\n1 CHIL @I4@ born 1901\n1 CHIL @I5@\n",
            result);
        const std::size_t at = file.find("1 CHIL @@I3\r\n");
        ASSERT_NE(at, std::string::npos) << file;
        EXPECT_NE(file.find("1 CHIL @@I3\r\n1 CHIL @@I4@@ born 1901\r\n"), std::string::npos) << file;
        EXPECT_EQ(file.rfind("0 ", at), file.rfind("0 @F1@ FAM", at)) << file;
        EXPECT_EQ(result.notWritten, std::vector<std::string>{});
        ExpectFixedPoint(file);
    }
}

// The same for a spouse's line that names no person, ahead of the family's
// husband and wife: it stays, and takes neither's place. A child named by a
// bare word, with a line of its own, is one child at every save.
TEST_F(GedcomLeftOutTest, ASpouseLineThatNamesNoPersonStaysInItsFamily) {
    GedcomExportResult result;
    const std::string file = ReExportNoting(
        "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n"
        "1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @Z1@ x\n1 WIFE @@Y\n1 HUSB @I1@\n1 WIFE @I2@\n",
        result);
    const std::string family = Record(file, "0 @F1@ FAM");
    EXPECT_NE(family.find("1 HUSB @@Z1@@ x\r\n1 WIFE @@Y\r\n"), std::string::npos) << file;
    EXPECT_NE(family.find("1 HUSB @I"), std::string::npos) << file;
    EXPECT_NE(family.find("1 WIFE @I"), std::string::npos) << file;
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    ExpectFixedPoint(file);
    ExpectFixedPoint(ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n"
                              "1 CHIL C0\n2 _FREL Adopted\n"));
}

// A person's FAMS line whose family does not name the person as husband or
// wife (it lists a child only) links no spouse: the report says so.
TEST_F(GedcomLeftOutTest, ASpouseLinkTheFamilyDoesNotTakeIsReported) {
    ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n0 @I5@ INDI\n1 NAME Paul /Alt/\n"
             "1 FAMC @F1@\n0 @F1@ FAM\n1 CHIL @I5@\n");
    EXPECT_TRUE(Reported(u"The line FAMS @F1@ of Karl Alt names a family that does not name the person")) << "";
    // A spouse the family names is no finding.
    ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n");
    EXPECT_FALSE(Reported(u"FAMS @F1@"));
}

// A picture below a citation (5.5.1 lets a citation have one) is no entry's:
// it comes back under its citation, and nothing is named as left out.
TEST_F(GedcomLeftOutTest, ACitationsPictureStaysUnderItsCitation) {
    GedcomExportResult result;
    const std::string file = ReExportNoting(
        "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n2 DATE 1 JAN 1900\n2 SOUR @S1@\n3 PAGE p. 4\n3 OBJE\n"
        "4 FILE scans/birth.jpg\n5 FORM jpg\n4 TITL Birth entry\n0 @S1@ SOUR\n1 TITL Parish book\n",
        result);
    EXPECT_NE(file.find("2 SOUR @S1@\r\n3 PAGE p. 4\r\n3 OBJE\r\n4 FILE scans/birth.jpg\r\n5 FORM jpg\r\n"
                        "4 TITL Birth entry\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ExpectFixedPoint(file);
}

// A media record that nothing links is kept as a record of the file, with
// the FORM 5.5.1 wants below its FILE; one with its FORM comes back as it was.
TEST_F(GedcomLeftOutTest, AMediaRecordNothingLinksIsKept) {
    GedcomExportResult result;
    const std::string file = ReExportNoting("0 @I1@ INDI\n1 NAME Karl /Alt/\n0 @M1@ OBJE\n1 FILE photo.jpg\n"
                                            "1 TITL Photo\n0 @M2@ OBJE\n1 FILE photo2.jpg\n2 FORM jpg\n",
                                            result);
    EXPECT_EQ(Record(file, "0 @M1@ OBJE"), "0 @M1@ OBJE\r\n1 FILE photo.jpg\r\n2 FORM jpg\r\n1 TITL Photo\r\n") << file;
    EXPECT_EQ(Record(file, "0 @M2@ OBJE"), "0 @M2@ OBJE\r\n1 FILE photo2.jpg\r\n2 FORM jpg\r\n") << file;
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ExpectFixedPoint(file);
}

// A kept pointer names its record whatever the case of its letters, as the
// import's own links do: the submitter's note stays linked.
TEST_F(GedcomLeftOutTest, AKeptPointerNamesItsRecordInAnyCase) {
    // The lines go on the file's submitter, whose lines the export's own takes.
    const std::string file = ReExport("1 NOTE @NoTe@\n0 @I1@ INDI\n1 NAME Karl /Alt/\n0 @U2@ SUBM\n1 NAME Other\n"
                                      "1 NOTE @nOtE@\n0 @NoTe@ NOTE Submitter note text\n");
    EXPECT_NE(Record(file, "0 @SUBM@ SUBM").find("1 NOTE @NOTE@\r\n"), std::string::npos) << file;
    EXPECT_NE(Record(file, "0 @U2@ SUBM").find("1 NOTE @NOTE@\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @NOTE@ NOTE Submitter note text\r\n"), std::string::npos) << file;
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ExpectFixedPoint(file);
    // An event's note and citation: linked once, their texts not written a second time.
    GedcomExportResult result;
    const std::string events = ReExportNoting(
        "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n2 DATE 1900\n2 NOTE @n1@\n2 SOUR @s1@\n3 PAGE p. 3\n"
        "1 NOTE Own note\n0 @N1@ NOTE Shared text\n0 @S1@ SOUR\n1 TITL Parish\n",
        result);
    const std::string karl = Record(events, "0 @I1@ INDI");
    EXPECT_NE(karl.find("2 NOTE @N1@\r\n2 SOUR @S1@\r\n3 PAGE p. 3\r\n"), std::string::npos) << events;
    EXPECT_EQ(karl.find("Shared text"), std::string::npos) << events;
    EXPECT_EQ(karl.find("Parish"), std::string::npos) << events;
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    ExpectFixedPoint(events);
}

// A kept line that names a record of a kind it may not name (ASSO a family)
// goes, and the export says why; a sealing to parents without its family
// (GEDCOM 7's FAMC @VOID@) goes whole, never out without the FAMC it must have.
TEST_F(GedcomLeftOutTest, ALineLeftOutIsNamedWithItsReason) {
    const struct {
        const char* records;
        const char* gone;
        const char* note;
    } rows[] = {
        {"0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 ASSO @F1@\n2 RELA Adopted\n1 FAMS @F1@\n0 @I2@ INDI\n"
         "1 NAME Anna /Alt/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
         "ASSO", "NamesFamily ASSO"},
        {"0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SLGC\n2 DATE 1 JAN 1950\n2 FAMC @VOID@\n", "SLGC", "Incomplete SLGC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        GedcomExportResult result;
        const std::string file = ReExportNoting(row.records, result);
        EXPECT_EQ(file.find(row.gone), std::string::npos) << file;
        ASSERT_EQ(result.notWritten.size(), 1u);
        EXPECT_NE(result.notWritten[0].find(row.note), std::string::npos) << result.notWritten[0];
        EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    }
}

// Another program's lines come back with their tags as they came, a long
// one too (only the long forms of standard tags, BIRTH, read as those), and
// a family's status with the family; through GEDCOM and the family file.
TEST_F(GedcomLeftOutTest, AnotherProgramsLinesComeBackWithTheirTags) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SEX M\n1 FAMS @F1@\n1 BIRT\n2 DATE 1900\n2 WEATHER rain\n2 SOUR @S1@\n"
        "3 PAGE p. 7\n3 _TMPLT\n4 FIELD\n5 NAME Page\n5 VALUE p. 7\n1 DEATH\n2 DATE 1950\n"
        "0 @I2@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _STAT MARRIED\n1 MARR\n2 DATE 1920\n"
        "0 @S1@ SOUR\n1 TITL Parish\n1 _TMPLT\n2 FIELD\n3 NAME Title\n3 VALUE Parish\n");
    EXPECT_EQ(ByGiven("Karl")->DeathDate.view(), "1950");
    for (const char* lines : {"1 BIRT\r\n2 WEATHER rain\r\n2 SOUR @S1@\r\n3 PAGE p. 7\r\n3 _TMPLT\r\n4 FIELD\r\n"
                              "5 NAME Page\r\n5 VALUE p. 7\r\n2 DATE 1900\r\n",
                              "1 DEAT\r\n2 DATE 1950\r\n", "1 _STAT MARRIED\r\n1 MARR\r\n2 DATE 1920\r\n",
                              "1 _TMPLT\r\n2 FIELD\r\n3 NAME Title\r\n3 VALUE Parish\r\n"})
        EXPECT_NE(file.find(lines), std::string::npos) << lines << "\n" << file;
    ExpectFixedPoint(file);
    const kgtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad((dir / "tags.ahn").string()));
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// Records that share a reference: a person's are joined, and what the join
// cannot take (a further sex, a further birth) is kept or named; a record of
// another kind is kept as one of its own, and the first gives the persons'
// texts. The report names each record and each line passed over.
TEST_F(GedcomLeftOutTest, RecordsThatShareAReferenceAreNamedAndKept) {
    GedcomExportResult result;
    const std::string file = ReExportNoting(
        "0 @I1@ INDI\n1 NAME Carl /Dorn/\n1 SEX M\n1 BIRT\n2 DATE 1900\n"
        "0 @N1@ NOTE first\n0 @N1@ NOTE second\n"
        "0 @I1@ INDI\n1 NAME Carla /Dorn/\n1 SEX X\n1 BIRT\n2 DATE 1901\n1 DEAT\n2 DATE 1970\n"
        "0 @I2@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n1 NOTE @N1@\n1 OBJE @O1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n0 @F1@ FAM\n1 WIFE @I2@\n"
        "0 @O1@ OBJE\n1 FILE a.jpg\n0 @O1@ OBJE\n1 FILE b.jpg\n0 @R1@ REPO\n1 NAME One\n0 @R1@ REPO\n1 NAME Two\n",
        result);
    TPerson* carl = ByGiven("Carl");
    ASSERT_NE(carl, nullptr);
    EXPECT_EQ(ByGiven("Carla"), nullptr);
    EXPECT_EQ(carl->Sex, 1);
    EXPECT_EQ(carl->BirthDate.view(), "1900");
    EXPECT_EQ(carl->DeathDate.view(), "1970");
    EXPECT_EQ(ByGiven("Eva")->Notes.view(), "first");
    const std::string carlRecord = Record(file, "0 @I1@ INDI");
    for (const char* line : {"1 NAME Carla /Dorn/\r\n", "1 SEX M\r\n", "1 BIRT\r\n2 DATE 1901\r\n"})
        EXPECT_NE(carlRecord.find(line), std::string::npos) << line << "\n" << carlRecord;
    for (const char* line : {" NOTE second\r\n", " FILE a.jpg\r\n", "1 FILE b.jpg\r\n", "1 NAME Two\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    for (const char16_t* item :
         {u"Line 14: SEX X of @I1@ has been passed over", u"Line 12: the person record @I1@ has the reference",
          u"Line 11: the NOTE record @N1@ has the reference", u"Line 26: the family record @F1@ has the reference",
          u"Line 30: the OBJE record @O1@ has the reference", u"Line 34: the REPO record @R1@ has the reference"})
        EXPECT_TRUE(Reported(item)) << WideToUtf8(item);
    const std::vector<WideString>& general = ImportReport.AllgemeinList;
    EXPECT_NE(std::find(general.begin(), general.end(), u"Number of persons: 2"), general.end());
    ExpectFixedPoint(file);
}

// A sealing to parents that an older file wrote without its family: where
// the person has one parent family (a couple's, a mother's alone, a family of
// no spouse) it names that family; a person of no or of several parent
// families has none to give it, and the sealing goes whole with its reason.
// The sealings come back at every trip, through GEDCOM and the family file.
TEST_F(GedcomLeftOutTest, ASealingWithoutItsFamilyNamesThePersonsOneParentFamily) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Anna /Berg/\n1 FAMC @F1@\n1 SLGC\n2 DATE 12 MAR 1950\n"
        "0 @I4@ INDI\n1 NAME Bert /Berg/\n1 FAMC @F2@\n1 SLGC\n2 DATE 13 MAR 1950\n2 TEMP SLAKE\n2 NOTE Done\n"
        "0 @I5@ INDI\n1 NAME Carl /Berg/\n1 FAMC @F3@\n1 SLGC\n2 DATE 14 MAR 1950\n"
        "0 @I6@ INDI\n1 NAME Dora /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n1 SLGC\n2 DATE 15 MAR 1950\n"
        "0 @I7@ INDI\n1 NAME Emil /Berg/\n1 SLGC\n2 DATE 16 MAR 1950\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I6@\n"
        "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I4@\n1 CHIL @I6@\n0 @F3@ FAM\n1 CHIL @I5@\n";
    GedcomExportResult result;
    const std::string file = ReExportNoting(records, result);
    // Each person's record and the family its one FAMC line names.
    const auto family = [&file](const std::string& given) {
        const std::size_t name = file.find("1 NAME " + given + " ");
        const std::size_t start = file.rfind("\r\n0 ", name) + 2;
        const std::string record = file.substr(start, file.find("\r\n0 ", name) + 2 - start);
        const std::size_t famc = record.find("\r\n1 FAMC ");
        return std::make_pair(record, famc == std::string::npos ? std::string()
                                                                 : record.substr(famc + 9, record.find('\r', famc + 2) - famc - 9));
    };
    const struct {
        const char* given;
        const char* sealing; // the SLGC's lines with "{}" for the family
    } rows[] = {
        {"Anna", "1 SLGC\r\n2 DATE 12 MAR 1950\r\n2 FAMC {}\r\n"},
        {"Bert", "1 SLGC\r\n2 DATE 13 MAR 1950\r\n2 TEMP SLAKE\r\n2 FAMC {}\r\n2 NOTE Done\r\n"},
        {"Carl", "1 SLGC\r\n2 DATE 14 MAR 1950\r\n2 FAMC {}\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        const auto [record, famc] = family(row.given);
        ASSERT_FALSE(famc.empty()) << record;
        std::string sealing = row.sealing;
        sealing.replace(sealing.find("{}"), 2, famc);
        EXPECT_NE(record.find(sealing), std::string::npos) << record;
    }
    for (const char* given : {"Dora", "Emil"}) EXPECT_EQ(family(given).first.find("SLGC"), std::string::npos) << given;
    std::size_t sealings = 0;
    for (std::size_t at = file.find("1 SLGC\r\n"); at != std::string::npos; at = file.find("1 SLGC\r\n", at + 1)) ++sealings;
    EXPECT_EQ(sealings, 3u) << file;
    std::vector<std::string> notes = result.notWritten;
    std::sort(notes.begin(), notes.end());
    const std::string dora = family("Dora").first.substr(2, family("Dora").first.find(' ', 2) - 2);
    const std::string emil = family("Emil").first.substr(2, family("Emil").first.find(' ', 2) - 2);
    EXPECT_EQ(notes, (std::vector<std::string>{dora + " Incomplete SLGC", emil + " Incomplete SLGC"}));
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ExpectFixedPoint(file);
    const kgtest::TempDir dir;
    const std::string path = (dir / "sealings.ahn").string();
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad(path));
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// A kept line that points to a family of one parent, or of two parents who
// are no couple, points to the family the export writes for them; a sealing
// without its family (or with GEDCOM 7's "@VOID@") names it too. Only the
// association goes, for naming a family; the second save writes the first.
TEST_F(GedcomLeftOutTest, AKeptLineThatPointsToAFamilyOfNoCoupleFollowsIt) {
    const std::string ida = "0 @I1@ INDI\n1 NAME Ida /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n2 FAMC @F2@\n"
                            "1 ASSO @F2@\n2 RELA Foster family\n1 _LINK @F2@\n1 FAMC @F2@\n";
    const std::string eva = "0 @I2@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n0 @I3@ INDI\n1 NAME Bob /Berg/\n1 SEX M\n";
    const struct {
        const char* family;
        const char* sealing;
        const char* parents; // the family's member lines the export writes
    } rows[] = {
        {"0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n", "1 SLGC\n2 DATE 1 JAN 1950\n2 FAMC @F2@\n", "1 WIFE @I2@\r\n"},
        {"0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n", "1 SLGC\n2 DATE 1 JAN 1950\n", "1 WIFE @I2@\r\n"},
        {"0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n", "1 SLGC\n2 DATE 1 JAN 1950\n2 FAMC @VOID@\n", "1 WIFE @I2@\r\n"},
        {"0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 _MARR N\n1 CHIL @I1@\n", "1 SLGC\n2 DATE 1 JAN 1950\n2 FAMC @F2@\n",
         "1 HUSB @I1@\r\n1 WIFE @I2@\r\n"},
        {"0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 MARR\n2 DATE NOT MARRIED\n1 CHIL @I1@\n",
         "1 SLGC\n2 DATE 1 JAN 1950\n", "1 HUSB @I1@\r\n1 WIFE @I2@\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.family) + row.sealing);
        GedcomExportResult result;
        const std::string file = ReExportNoting(ida + row.sealing + eva + row.family, result);
        // The persons in the order of their names (Bob, Eva, Ida); the family the one written.
        EXPECT_EQ(Record(file, "0 @F1@ FAM").find(std::string("0 @F1@ FAM\r\n") + row.parents), 0u) << file;
        const std::string record = Record(file, "0 @I3@ INDI");
        for (const char* line : {"1 BIRT\r\n2 FAMC @F1@\r\n", "1 _LINK @F1@\r\n",
                                 "1 SLGC\r\n2 DATE 1 JAN 1950\r\n2 FAMC @F1@\r\n", "1 FAMC @F1@\r\n"})
            EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << file;
        EXPECT_EQ(file.find("ASSO"), std::string::npos) << file;
        ASSERT_EQ(result.notWritten.size(), 1u) << file;
        EXPECT_NE(result.notWritten[0].find("NamesFamily ASSO"), std::string::npos) << result.notWritten[0];
        EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
        ExpectFixedPoint(file);
        const kgtest::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad((dir / "family.ahn").string()));
        EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
    }
}

// The blanks that end the lines of a free text (a note, a citation's page
// and text, their continuation lines) stay as the file gave them.
TEST_F(GedcomLeftOutTest, TheEndBlanksOfAFreeTextStay) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 NOTE Grew up on the farm \n"
                                      "2 CONT near the river \n2 CONC and more \n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 45 \n"
                                      "3 DATA\n4 TEXT Entry text \n5 CONT second \n0 @S1@ SOUR\n1 TITL Parish\n"
                                      "0 @N1@ NOTE Shared \n1 CONT note \n");
    EXPECT_EQ(ByGiven("Karl")->Notes.view(), "Grew up on the farm \r\nnear the river and more ");
    for (const char* lines : {"1 NOTE Grew up on the farm \r\n2 CONT near the river and more \r\n",
                              "3 PAGE p. 45 \r\n", "4 TEXT Entry text \r\n5 CONT second \r\n",
                              "0 @N1@ NOTE Shared \r\n1 CONT note \r\n"})
        EXPECT_NE(file.find(lines), std::string::npos) << lines << "\n" << file;
    ExpectFixedPoint(file);
    // A pointer is no text: its blanks are none of a value.
    ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 NOTE @N1@ \n0 @N1@ NOTE Shared\n");
    EXPECT_EQ(ByGiven("Karl")->Notes.view(), "Shared");
}

// Each line of a file in the code page may come in UTF-8 (another program
// added it): a text is joined from its lines as each reads, never from their
// bytes side by side. A character the code page lacks takes the text to UTF-8.
TEST_F(GedcomLeftOutTest, ATextJoinsItsLinesAsEachReads) {
    const struct {
        const char* lines;
        std::u16string_view notes;
    } rows[] = {
        {"1 NOTE Caf\xe9 au lait\n2 CONC  und Gr\xc3\xbcn\n", u"Caf\u00e9 au lait und Gr\u00fcn"},
        {"1 NOTE Gr\xc3\xbcn\n2 CONT Caf\xe9\n", u"Gr\u00fcn\r\nCaf\u00e9"},
        {"1 NOTE Caf\xe9\n1 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\n", u"Caf\u00e9\r\n\u0141\u00f3d\u017a"},
        {"1 BIRT\n2 NOTE Caf\xe9\n3 CONC  Gr\xc3\xbcn\n", u"Caf\u00e9 Gr\u00fcn"},
        {"1 NOTE @N1@\n0 @N1@ NOTE Caf\xe9\n1 CONC  Gr\xc3\xbcn\n", u"Caf\u00e9 Gr\u00fcn"},
        // Text the file escaped stays text where the notes go over to UTF-8 after it.
        {"1 NOTE \xc4\xe4\xd6\xf6\xdc\xfc @@N1@@\n2 CONC  \xc5\x81\xc3\xb3" "d\xc5\xba\n0 @N1@ NOTE Shared\n",
         u"\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc @N1@ \u0141\u00f3d\u017a"},
        {"1 NOTE \xc4\xe4\xd6\xf6\xdc\xfc @@N1@@\n1 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\n0 @N1@ NOTE Shared\n",
         u"\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc @N1@\r\n\u0141\u00f3d\u017a"},
        {"1 NOTE \xc4\xe4\xd6\xf6\xdc\xfc @@N1@@\n1 BIRT\n2 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba @@N1@@\n0 @N1@ NOTE Shared\n",
         u"\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc @N1@, \u0141\u00f3d\u017a @N1@"},
        // Two code-page lines whose bytes side by side would read as UTF-8 (e acute)...
        {"1 NOTE x\xc3\n2 CONC \xa9y \xe9\n", u"x\u00c3\u00a9y \u00e9"},
        // ...unless the second, with the letter the first began, is UTF-8: a letter cut by CONC.
        {"1 NOTE x\xc3\n2 CONC \xa9y\n", u"x\u00e9y"},
        // An event's note in the code page among notes in UTF-8: written once, at its event.
        {"1 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\n1 BIRT\n2 NOTE Caf\xe9\n", u"\u0141\u00f3d\u017a, Caf\u00e9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n" +
                           std::string(row.lines) + "0 TRLR\n"));
        ASSERT_NE(ByGiven("Karl"), nullptr);
        EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Notes.view()), row.notes);
        ExpectFixedPoint(gedexport::Export(GedcomDialect551));
    }
    // A UTF-8 file whose lines hold letters of the code page and others: its notes stay apart.
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
                       "1 NOTE Ni\xc3\xb1o\n1 BIRT\n2 NOTE \xe2\x89\xa0\n1 NOTE \xe2\x89\x88 \xc3\xa9\n2 CONT x\n"
                       "1 NOTE Jos\xc3\xa9\n0 TRLR\n"));
    EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Notes.view()),
              u"Ni\u00f1o, \u2260\r\n\u2248 \u00e9\r\nx\r\nJos\u00e9");
    const std::string file = gedexport::Export(GedcomDialect551);
    EXPECT_NE(file.find("1 NOTE Ni\xc3\xb1o\r\n1 NOTE \xe2\x89\x88 \xc3\xa9\r\n2 CONT x\r\n1 NOTE Jos\xc3\xa9\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("2 NOTE \xe2\x89\xa0\r\n"), std::string::npos) << file;
    ExpectFixedPoint(file);
}

// The same for a citation's page and a source record's title, text and note.
TEST_F(GedcomLeftOutTest, ACitationAndASourceJoinTheirLinesAsEachReads) {
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n"
                       "2 DATE 1900\n2 SOUR @S1@\n3 PAGE Caf\xe9\n4 CONC  Gr\xc3\xbcn\n0 @S1@ SOUR\n1 TITL Caf\xe9\n"
                       "2 CONC  Gr\xc3\xbcn\n1 TEXT Caf\xe9\n2 CONT Gr\xc3\xbcn\n1 DATA\n2 NOTE Caf\xe9\n3 CONC  Gr\xc3\xbcn\n"
                       "0 TRLR\n"));
    ASSERT_NE(ByGiven("Karl"), nullptr);
    // The source's title, text and note, then the citation's page.
    EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Sources.view()),
              u"Caf\u00e9 Gr\u00fcn\r\nCaf\u00e9\r\nGr\u00fcn\r\nCaf\u00e9 Gr\u00fcn\r\nCaf\u00e9 Gr\u00fcn");
    const std::string file = gedexport::Export(GedcomDialect551);
    for (const char* lines : {"3 PAGE Caf\r\n4 CONC \xc3\xa9 Gr\xc3\xbcn\r\n", "1 TITL Caf\r\n2 CONC \xc3\xa9 Gr\xc3\xbcn\r\n",
                              "1 TEXT Caf\xc3\xa9\r\n2 CONT Gr\xc3\xbcn\r\n", "2 NOTE Caf\r\n3 CONC \xc3\xa9 Gr\xc3\xbcn\r\n"})
        EXPECT_NE(file.find(lines), std::string::npos) << lines << "\n" << file;
    ExpectFixedPoint(file);
    // Text the file escaped in a citation stays text where the citation goes over to UTF-8 after it.
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n"
                       "2 SOUR \xc4\xe4\xd6\xf6\xdc\xfc @@S1@@\n3 CONT \xc5\x81\xc3\xb3" "d\xc5\xba\n0 @S1@ SOUR\n"
                       "1 TITL Shared\n0 TRLR\n"));
    ASSERT_NE(ByGiven("Karl"), nullptr);
    EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Sources.view()),
              u"\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc @S1@\r\n\u0141\u00f3d\u017a");
    ExpectFixedPoint(gedexport::Export(GedcomDialect551));
    // A citation in the code page stays under its event where the sources go over to UTF-8 after it.
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n"
                       "2 SOUR Caf\xe9\n3 _X z\n1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\n0 TRLR\n"));
    const std::string cited = gedexport::Export(GedcomDialect551);
    EXPECT_NE(cited.find("1 BIRT\r\n2 SOUR Caf\xc3\xa9\r\n3 _X z\r\n"), std::string::npos) << cited;
    EXPECT_NE(cited.find("1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\r\n0 "), std::string::npos) << cited;
    ExpectFixedPoint(cited);
    // The same for a citation of a source record whose title is in the code page.
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n1 BIRT\n"
                       "2 SOUR @S1@\n3 PAGE Caf\xe9\n1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\n0 @S1@ SOUR\n1 TITL T\xe9\n0 TRLR\n"));
    ASSERT_NE(ByGiven("Karl"), nullptr);
    EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Sources.view()), u"T\u00e9\r\nCaf\u00e9\r\n\u0141\u00f3d\u017a");
    const std::string record = gedexport::Export(GedcomDialect551);
    EXPECT_NE(record.find("1 BIRT\r\n2 SOUR @S1@\r\n3 PAGE Caf\xc3\xa9\r\n"), std::string::npos) << record;
    ExpectFixedPoint(record);
    // And for a note record in UTF-8 cited in a note in the code page.
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n0 @I1@ INDI\n1 NAME Karl /Alt/\n"
                       "1 NOTE Gr\xfcn @N1@ Caf\xe9\n0 @N1@ NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\n0 TRLR\n"));
    ASSERT_NE(ByGiven("Karl"), nullptr);
    EXPECT_EQ(DecodeStoredText(ByGiven("Karl")->Notes.view()), u"Gr\u00fcn \u0141\u00f3d\u017a Caf\u00e9");
    ExpectFixedPoint(gedexport::Export(GedcomDialect551));
}

// A person's citation of a record comes back as its pointer with its lines
// whatever the encoding of the record's text and of the person's text that
// shows it: a title in the code page among sources in UTF-8 is the same
// letters, and the text is written once, as the record's.
TEST_F(GedcomLeftOutTest, ACitationComesBackWhateverTheEncodingOfItsText) {
    const struct {
        const char* name;
        std::string records;
        std::vector<std::string> lines; // in the person's record, one after the other
    } rows[] = {
        {"a source's title in the code page, the sources in UTF-8",
         "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SOUR @S1@\n2 PAGE 12\n1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\n"
         "0 @S1@ SOUR\n1 TITL T\xe9\n",
         {"1 SOUR @S1@\r\n2 PAGE 12\r\n", "1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\r\n"}},
        {"a source's text in the code page behind text of the person in UTF-8",
         "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\n1 SOUR @S1@\n2 QUAY 2\n"
         "0 @S1@ SOUR\n1 TEXT Gr\xfcn\n",
         {"1 SOUR \xc5\x81\xc3\xb3" "d\xc5\xba\r\n", "1 SOUR @S1@\r\n2 QUAY 2\r\n"}},
        {"a note record in the code page, the notes in UTF-8",
         "0 @I1@ INDI\n1 NAME Karl /Alt/\n1 NOTE @N1@\n1 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\n0 @N1@ NOTE Caf\xe9\n",
         {"1 NOTE @N1@\r\n", "1 NOTE \xc5\x81\xc3\xb3" "d\xc5\xba\r\n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n" + row.records + "0 TRLR\n"));
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string person = Record(file, "0 @I1@ INDI");
        std::size_t at = 0;
        for (const std::string& line : row.lines) {
            at = person.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << file;
            if (at == std::string::npos) break;
        }
        EXPECT_EQ(person.find("2 CONT"), std::string::npos) << file;
        ExpectFixedPoint(file);
    }
}

// A UTF-8 file whose writer cut a letter between a line and its CONC: every
// text joined of such lines reads whole, and the export writes it in letters.
TEST_F(GedcomLeftOutTest, ALetterCutByConcStaysOneLetterInEveryText) {
    // "Пётр, Андрей", cut inside its "н"; the first line ends with the letter's first byte.
    const std::string cut = "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80, \xD0\x90\xD0";
    const std::string rest = "\xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9";
    const std::string whole = "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80, \xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD0\xB5\xD0\xB9";
    const std::u16string letters = u"\u041F\u0451\u0442\u0440, \u0410\u043D\u0434\u0440\u0435\u0439";
    enum Field { kNotes, kSources, kKeptOnly };
    const struct {
        const char* name;
        std::string lines;
        Field field;
    } rows[] = {
        {"note", "1 NOTE " + cut + "\n2 CONC " + rest + "\n", kNotes},
        {"event note", "1 BIRT\n2 NOTE " + cut + "\n3 CONC " + rest + "\n", kNotes},
        {"note record", "1 NOTE @N1@\n0 @N1@ NOTE " + cut + "\n1 CONC " + rest + "\n", kNotes},
        {"citation text", "1 SOUR @S1@\n2 DATA\n3 TEXT " + cut + "\n4 CONC " + rest + "\n0 @S1@ SOUR\n1 TITL T\n", kKeptOnly},
        {"event citation", "1 BIRT\n2 SOUR " + cut + "\n3 CONC " + rest + "\n", kSources},
        {"source title", "1 SOUR @S1@\n0 @S1@ SOUR\n1 TITL " + cut + "\n2 CONC " + rest + "\n", kSources},
        {"source text", "1 SOUR @S1@\n0 @S1@ SOUR\n1 TITL T\n1 TEXT " + cut + "\n2 CONC " + rest + "\n", kSources},
    };
    // The export's texts with their CONC lines joined again.
    const auto joined = [](std::string file) {
        for (std::size_t at; (at = file.find(" CONC ")) != std::string::npos;) {
            const std::size_t from = file.rfind("\r\n", at);
            file.erase(from, at + 6 - from);
        }
        return file;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Import(gedcomtest::kReExportHead + "0 @I1@ INDI\n1 NAME Karl /Alt/\n" + row.lines + "0 TRLR\n"));
        ASSERT_NE(ByGiven("Karl"), nullptr);
        if (row.field != kKeptOnly) {
            const WideString text = DecodeStoredText((row.field == kNotes ? ByGiven("Karl")->Notes : ByGiven("Karl")->Sources).view());
            EXPECT_NE(text.find(letters), WideString::npos) << WideToUtf8(text);
        }
        const std::string file = gedexport::Export(GedcomDialect551);
        EXPECT_NE(joined(file).find(whole), std::string::npos) << file;
        EXPECT_EQ(file.find("\xC3\x90"), std::string::npos) << file; // no letter read as the code page
        ExpectFixedPoint(file);
    }
}

// A letter cut by CONC after any of its bytes (letters of two, three and
// four bytes) is one letter in the person's fields and in the export, whether
// the file says UTF-8, ANSI, ASCII or nothing: each reads its lines of UTF-8
// as UTF-8. The export is UTF-8 throughout and reads back the same.
TEST_F(GedcomLeftOutTest, ALetterCutByConcAfterAnyOfItsBytesIsOneLetterInEveryEncoding) {
    const std::string letters[] = {"\xC3\xB6", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    const std::u16string wide[] = {u"\u00F6", u"\u20AC", u"\U0001F600"};
    const char* const heads[] = {"1 CHAR UTF-8\n", "1 CHAR ANSI\n", "", "1 CHAR ASCII\n"};
    enum Field { kNotes, kSources, kSecondGiven, kKeptOnly };
    // %1 and %2 stand for the two lines' texts.
    const struct {
        const char* name;
        const char* lines;
        Field field;
    } rows[] = {
        {"note", "1 NAME Karl /Alt/\n1 NOTE %1\n2 CONC %2\n", kNotes},
        {"event note", "1 NAME Karl /Alt/\n1 BIRT\n2 NOTE %1\n3 CONC %2\n", kNotes},
        {"note record", "1 NAME Karl /Alt/\n1 NOTE @N1@\n0 @N1@ NOTE %1\n1 CONC %2\n", kNotes},
        {"event citation", "1 NAME Karl /Alt/\n1 BIRT\n2 SOUR %1\n3 CONC %2\n", kSources},
        {"source title", "1 NAME Karl /Alt/\n1 SOUR @S1@\n0 @S1@ SOUR\n1 TITL %1\n2 CONC %2\n", kSources},
        {"citation text", "1 NAME Karl /Alt/\n1 SOUR @S1@\n2 DATA\n3 TEXT %1\n4 CONC %2\n0 @S1@ SOUR\n1 TITL T\n",
         kKeptOnly},
        {"place", "1 NAME Karl /Alt/\n1 BIRT\n2 PLAC %1\n3 CONC %2\n", kKeptOnly},
        {"name", "1 NAME Karl %1\n2 CONC %2 /Alt/\n", kSecondGiven},
    };
    // The export's texts with their CONC lines joined again.
    const auto joined = [](std::string file) {
        for (std::size_t at; (at = file.find(" CONC ")) != std::string::npos;) {
            const std::size_t from = file.rfind("\r\n", at);
            file.erase(from, at + 6 - from);
        }
        return file;
    };
    for (std::size_t l = 0; l < std::size(letters); ++l)
        for (std::size_t cut = 1; cut < letters[l].size(); ++cut)
            for (const char* head : heads)
                for (const auto& row : rows) {
                    std::string lines = row.lines;
                    lines.replace(lines.find("%1"), 2, "Gr" + letters[l].substr(0, cut));
                    lines.replace(lines.find("%2"), 2, letters[l].substr(cut) + "\xC3\x9F" "e");
                    SCOPED_TRACE(std::string(row.name) + ", " + head + "cut after byte " + std::to_string(cut));
                    ASSERT_TRUE(Import("0 HEAD\n1 SOUR X\n" + std::string(head) + "0 @I1@ INDI\n" + lines + "0 TRLR\n"));
                    const TPerson* karl = ByGiven("Karl");
                    ASSERT_NE(karl, nullptr);
                    const std::u16string word = u"Gr" + wide[l] + u"\u00DF" "e";
                    const OwnedText* field = row.field == kNotes     ? &karl->Notes
                                             : row.field == kSources ? &karl->Sources
                                             : row.field == kSecondGiven ? &karl->SecondGivenNames
                                                                         : nullptr;
                    if (field) {
                        const WideString text = DecodeStoredText(field->view());
                        EXPECT_NE(text.find(word), WideString::npos) << WideToUtf8(text);
                    }
                    const std::string file = gedexport::Export(GedcomDialect551);
                    EXPECT_NE(joined(file).find(WideToUtf8(word)), std::string::npos) << file;
                    // UTF-8 in whole letters behind its byte-order mark, which the decoder takes away.
                    const std::string body = file.substr(file.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
                    EXPECT_EQ(QString::fromUtf8(body).toStdString(), body);
                    ExpectFixedPoint(file);
                }
}

// The birth name of a NAME's SURN, SPFX and NSFX lines as joining them one
// by one gives it: each prefix before the whole name unless the name holds
// it as a word, each suffix behind it unless shown. Each line's value as the reader stores it.
std::string BirthNamePieceByPiece(const std::string& bytes) {
    GedcomLineReader r;
    r.OpenBytes(bytes);
    r.DetectGedcomEncoding();
    std::string b;
    std::vector<std::string> suffixes;
    while (r.ReadGedcomLine()) {
        const std::string& v = r.Value;
        if (r.Level != 2 || v.empty()) continue;
        if (r.Tag == "SURN" && b.empty()) b = v;
        if (r.Tag == "SPFX") {
            if (b.empty()) b = "(" + v + ")";
            else if (!ContainsAsWord(DecodeStoredText(b), DecodeStoredText(v))) b = JoinStoredTexts({"(", v, ") ", b});
        }
        if (r.Tag == "NSFX") suffixes.push_back(v);
    }
    for (const std::string& v : suffixes) {
        const WideString wb = DecodeStoredText(b), w = DecodeStoredText(v);
        const bool shown = wb == w || wb.find(u"(" + w + u")") != WideString::npos ||
                           (wb.size() > w.size() && wb.compare(wb.size() - w.size(), w.size(), w) == 0 &&
                            wb[wb.size() - w.size() - 1] == u' ');
        if (wb.empty()) b = "(" + v + ")";
        else if (!shown) b = JoinStoredTexts({b, " (", v, ")"});
    }
    return b;
}

// A NAME of many prefix, surname and suffix pieces in every stored form
// (ASCII, the code page, UTF-8 of letters the code page lacks or that would
// read as UTF-8 in it, four-byte UTF-8, lines that are no UTF-8), some given
// twice: the birth name is the one joining the pieces one by one gives.
TEST_F(GedcomLeftOutTest, ABirthNameOfManyPiecesIsTheOnePieceByPieceJoiningGives) {
    const char* const values[] = {"van",  "P1",          "Caf\xC3\xA9",     "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80",
                                  "x\xE9y", "\xC3\x83\xC2\xA9", "a\xF0\x9F\x98\x80", "Jr.",  "(Jr.)", "de Berg", "P1)",
                                  "de",   "Ber",         "an",             "-",  "n P"};
    const char* const tags[] = {"SPFX", "NSFX", "SURN"};
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        std::string lines = "0 @I1@ INDI\n1 NAME Anna //\n";
        unsigned x = seed;
        for (int i = 0; i < 300; ++i) {
            x = x * 1103515245u + 12345u;
            const unsigned pick = (x >> 8) % (std::size(values) + 3);
            const std::string value = pick < std::size(values) ? values[pick] : "N" + std::to_string(x % 50);
            lines += std::string("2 ") + tags[(x >> 20) % 3] + " " + value + "\n";
        }
        const std::string bytes = gedcomtest::kReExportHead + lines + "0 TRLR\n";
        ASSERT_TRUE(Import(bytes));
        ASSERT_NE(ByGiven("Anna"), nullptr);
        EXPECT_EQ(ByGiven("Anna")->BirthName.str(), BirthNamePieceByPiece(bytes));
    }
}

// The same for the submitter's address, whose lines the originator keeps each alone.
TEST_F(GedcomLeftOutTest, TheSubmittersAddressJoinsItsLinesAsEachReads) {
    ASSERT_TRUE(Import("0 HEAD\n1 CHAR ANSI\n0 @U1@ SUBM\n1 NAME Tester\n1 ADDR Caf\xe9\n2 CONC  Gr\xc3\xbcn\n"
                       "2 CONT Stra\xdf" "e\n0 @I1@ INDI\n1 NAME Karl /Alt/\n0 TRLR\n"));
    const std::string file = gedexport::Export(GedcomDialect551);
    EXPECT_NE(Record(file, "0 @SUBM@ SUBM").find("1 ADDR Caf\xc3\xa9 Gr\xc3\xbcn\r\n2 CONT Stra\xc3\x9f" "e\r\n"),
              std::string::npos)
        << file;
    ExpectFixedPoint(file);
}

// A long note cited again is written as its text once and as pointers after
// it; a text line made after a cited line was taken out is text wherever in
// memory it lies, so the next import reads the note once. Each of the three
// lines stays a pointer; the event's, written ahead, is read first again.
TEST_F(GedcomLeftOutTest, ANoteCitedAgainIsWrittenAsPointerWhereverItsLinesLie) {
    const std::string note = "Long note " + std::string(200, 'a');
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n1 NOTE @N1@\n1 BIRT\n"
                                      "2 DATE 1900\n2 NOTE @N1@\n0 @N1@ NOTE " + note + "\n1 CONC " +
                                      std::string(100, 'b') + "\n");
    ASSERT_NE(ByGiven("Anna"), nullptr);
    const std::string notes(ByGiven("Anna")->Notes.view());
    // A NOTE line holds a pointer alone, or text whose every "@" is doubled.
    for (const std::string& line : gedcomtest::FileLines(Record(file, "0 @I1@ INDI"))) {
        if (line.rfind("1 NOTE ", 0) != 0 && line.rfind("2 NOTE ", 0) != 0) continue;
        std::string value = line.substr(7);
        if (value == "@N1@") continue;
        for (std::size_t at = value.find("@@"); at != std::string::npos; at = value.find("@@", at))
            value.erase(at, 2);
        EXPECT_EQ(value.find('@'), std::string::npos) << line << "\n" << file;
    }
    std::size_t pointers = 0;
    for (const std::string& line : gedcomtest::FileLines(Record(file, "0 @I1@ INDI")))
        pointers += line == "1 NOTE @N1@" || line == "2 NOTE @N1@";
    EXPECT_EQ(pointers, 3u) << file;
    ExpectFixedPoint(file);
    ASSERT_NE(ByGiven("Anna"), nullptr);
    EXPECT_EQ(gedcomtest::NotePieces(ByGiven("Anna")->Notes.view()), gedcomtest::NotePieces(notes));
}

// Lines of another program below a picture written in the person's record
// come back under it, as they do below a pointer to a media record.
TEST_F(GedcomLeftOutTest, LinesBelowAnInlinePictureComeBack) {
    struct Row {
        const char* lines;    // the OBJE's lines below "1 OBJE"
        const char* expected; // as written back
    };
    const Row rows[] = {
        {"2 FILE a.jpg\n2 FORM jpg\n2 TITL Ada 1920\n2 _PRIM Y\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1920\r\n2 _PRIM Y\r\n"},
        {"2 FILE a.jpg\n2 FORM jpg\n2 _PRIM N\n2 TITL Ada 1920\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 _PRIM N\r\n2 TITL Ada 1920\r\n"},
        {"2 _PRIM Y\n2 FILE a.jpg\n2 FORM jpg\n2 TITL Ada 1920\n",
         "1 OBJE\r\n2 _PRIM Y\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1920\r\n"},
        {"2 TITL Ada 1920\n2 FILE a.jpg\n3 FORM jpg\n2 _PRIM Y\n",
         "1 OBJE\r\n2 TITL Ada 1920\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 _PRIM Y\r\n"},
        // Two lines of another program, one between FILE and FORM: FORM stays below FILE.
        {"2 _XA 1\n2 FILE a.jpg\n2 _XB 2\n2 FORM jpg\n2 TITL Ada 1920\n2 _XC 3\n",
         "1 OBJE\r\n2 _XA 1\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 _XB 2\r\n2 TITL Ada 1920\r\n2 _XC 3\r\n"},
        {"2 FILE a.jpg\n2 TITL Ada 1920\n2 _XA 1\n2 _XB 2\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1920\r\n2 _XA 1\r\n2 _XB 2\r\n"},
        // Every file of the picture, each with its FORM and its lines, under the one title.
        {"2 FILE a.jpg\n3 FORM jpg\n2 FILE b.jpg\n3 FORM jpg\n2 TITL Two views\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 FILE b.jpg\r\n3 FORM jpg\r\n2 TITL Two views\r\n"},
        {"2 FILE a.jpg\n3 FORM jpg\n3 TITL View a\n2 FILE b.jpg\n3 FORM jpg\n3 TITL View b\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 TITL View a\r\n3 FORM jpg\r\n2 FILE b.jpg\r\n3 TITL View b\r\n3 FORM jpg\r\n"},
        {"2 _PRIM Y\n2 FILE a.jpg\n2 FILE b.gif\n3 FORM gif\n",
         "1 OBJE\r\n2 _PRIM Y\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 FILE b.gif\r\n3 FORM gif\r\n"},
        // The title's continuation lines are the title's.
        {"2 FILE a.jpg\n2 TITL Rose and\n3 CONC  her son\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Rose and her son\r\n"},
        {"2 FILE a.jpg\n2 TITL Rose and\n3 CONT her son\n",
         "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Rose and\r\n3 CONT her son\r\n"},
        // A FORM with a line below it keeps its value.
        {"2 FILE a.jpg\n3 FORM jpg\n4 MEDI photo\n", "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n4 MEDI photo\r\n"},
        {"2 FILE a.jpg\n2 FORM jpg\n3 MEDI photo\n", "1 OBJE\r\n2 FILE a.jpg\r\n2 FORM jpg\r\n3 MEDI photo\r\n"},
        // Without such lines, as written today.
        {"2 FILE a.jpg\n2 FORM jpg\n2 TITL Ada 1920\n", "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1920\r\n"},
        {"2 TITL Ada 1920\n2 FILE a.jpg\n", "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1920\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        GedcomExportResult result;
        const std::string file =
            ReExportNoting(std::string("0 @I1@ INDI\n1 NAME Ada /Berg/\n1 OBJE\n") + row.lines, result);
        const std::string record = Record(file, "0 @I1@ INDI");
        EXPECT_NE(record.find(row.expected), std::string::npos) << record;
        EXPECT_EQ(result.notWritten, std::vector<std::string>{});
        ExpectFixedPoint(file);
    }
}

// The title the user gives the picture takes the title's place; without a
// title none is written there.
TEST_F(GedcomLeftOutTest, AnInlinePicturesNewTitleStandsWhereTheOldOneWas) {
    const struct {
        const char* title;
        const char* expected;
    } rows[] = {
        {"Ada 1921", "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 TITL Ada 1921\r\n2 _PRIM Y\r\n"},
        {"", "1 OBJE\r\n2 FILE a.jpg\r\n3 FORM jpg\r\n2 _PRIM Y\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_TRUE(Import(gedcomtest::kReExportHead +
                           "0 @I1@ INDI\n1 NAME Ada /Berg/\n1 OBJE\n2 FILE a.jpg\n2 TITL Ada 1920\n2 _PRIM Y\n0 TRLR\n"));
        ASSERT_TRUE(SetMediaTitle(GetFirstPerson(FamilyList), 0, row.title));
        GedcomExportResult result;
        const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
        const std::string record = Record(file, "0 @I1@ INDI");
        EXPECT_NE(record.find(row.expected), std::string::npos) << record;
        EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    }
}

// A picture that no longer has one of its files writes the others with their
// lines; a file the picture search moved is written anew, its lines named.
TEST_F(GedcomLeftOutTest, AFileOfAPictureWithSeveralGoesAlone) {
    const std::string records = "0 @I1@ INDI\n1 NAME Ada /Berg/\n1 OBJE\n2 FILE a.jpg\n3 _XA 1\n2 FILE b.jpg\n"
                                "3 _XB 2\n2 TITL Two views\n0 TRLR\n";
    ASSERT_TRUE(Import(gedcomtest::kReExportHead + records));
    TPerson* ada = ByGiven("Ada");
    ASSERT_EQ(GetMediaCount(ada), 2);
    ClearMediaList(ada);
    AddMediaEntryIfNew(ada, "", "", "b.jpg", "Two views");
    GedcomExportResult result;
    std::string record = Record(gedexport::Export(GedcomDialect551, true, true, &result), "0 @I1@ INDI");
    EXPECT_NE(record.find("1 OBJE\r\n2 FILE b.jpg\r\n3 _XB 2\r\n3 FORM jpg\r\n2 TITL Two views\r\n"),
              std::string::npos)
        << record;
    EXPECT_EQ(record.find("a.jpg"), std::string::npos) << record;
    EXPECT_EQ(record.find("_XA"), std::string::npos) << record;
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});

    ASSERT_TRUE(Import(gedcomtest::kReExportHead + records));
    ada = ByGiven("Ada");
    ASSERT_TRUE(SetMediaFile(ada, 0, "/pictures/a.jpg"));
    result = {};
    record = Record(gedexport::Export(GedcomDialect551, true, true, &result), "0 @I1@ INDI");
    EXPECT_NE(record.find("1 OBJE\r\n2 FILE b.jpg\r\n3 _XB 2\r\n3 FORM jpg\r\n2 TITL Two views\r\n"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("1 OBJE\r\n2 FILE /pictures/a.jpg\r\n3 FORM jpg\r\n2 TITL Two views\r\n"),
              std::string::npos)
        << record;
    EXPECT_EQ(result.notWritten, std::vector<std::string>{"@I1@ PictureLines _XA"});
}

// A sex the person's field cannot hold (GEDCOM 7's X) is read as unknown,
// for which the export writes no line: the report names the line. M and F
// (in either case) and U lose nothing and are named by nothing.
TEST_F(GedcomLeftOutTest, ASexReadAsUnknownIsNamed) {
    const struct {
        const char* value;
        const char* written; // the person's SEX line, or none
        const char16_t* item;
    } rows[] = {
        {"M", "1 SEX M\r\n", nullptr},
        {"f", "1 SEX F\r\n", nullptr},
        {"U", nullptr, nullptr},
        {"X", nullptr, u"Line 7: SEX X of @I1@ has been read as an unknown sex"},
        {"N", nullptr, u"Line 7: SEX N of @I1@ has been read as an unknown sex"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const std::string file = ReExport(std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX ") + row.value + "\n");
        const std::string record = Record(file, "0 @I1@ INDI");
        EXPECT_EQ(record.find(row.written ? row.written : "1 SEX") != std::string::npos, row.written != nullptr) << record;
        EXPECT_EQ(Reported(u"has been read as an unknown sex"), row.item != nullptr);
        EXPECT_TRUE(!row.item || Reported(row.item)) << WideToUtf8(row.item ? row.item : u"");
    }
}

// A source record's lines that give no text of the person's sources
// (another program's template with its fields, a note, a repository) are
// kept with the record, which the export writes whole: the report calls
// none of them ignored.
TEST_F(GedcomLeftOutTest, ASourceRecordsKeptLinesAreNotCalledIgnored) {
    const std::string record = "0 @S1@ SOUR\r\n1 TITL Parish book\r\n1 _SUBQ Parish\r\n1 NOTE Kept in the archive\r\n"
                               "2 CONT since 1900\r\n1 _TMPLT\r\n2 TID 0\r\n2 FIELD\r\n3 NAME Page\r\n3 VALUE p. 42\r\n"
                               "2 FIELD\r\n3 NAME Year\r\n3 VALUE 1901\r\n1 REPO @R1@\r\n";
    std::string lines = record;
    std::erase(lines, '\r');
    const std::string file =
        ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SOUR @S1@\n" + lines + "0 @R1@ REPO\n1 NAME Archive\n");
    EXPECT_EQ(Record(file, "0 @S1@ SOUR"), record) << file;
    EXPECT_EQ(ByGiven("Anna")->Sources.view(), "Parish book");
    EXPECT_EQ(ImportReport.IgnoriertList, std::vector<WideString>{});
    ExpectFixedPoint(file);
}

// A line of a free text that holds blanks alone after the blank that ends
// its tag keeps them, as a line with letters keeps the blanks that end it.
TEST_F(GedcomLeftOutTest, ALineOfBlanksAloneKeepsThem) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Karl /Alt/\n1 NOTE First line\n2 CONT   \n2 CONT Third line\n"
                                      "0 @I2@ INDI\n1 NAME Eva /Ost/\n1 NOTE Word\n2 CONC  \n2 CONT next\n"
                                      "0 @I3@ INDI\n1 NAME Ina /Ost/\n1 NOTE @N1@\n0 @N1@ NOTE   \n1 CONT Below\n");
    EXPECT_EQ(ByGiven("Karl")->Notes.view(), "First line\r\n  \r\nThird line");
    EXPECT_EQ(ByGiven("Eva")->Notes.view(), "Word \r\nnext");
    EXPECT_EQ(ByGiven("Ina")->Notes.view(), "  \r\nBelow");
    for (const char* lines : {"1 NOTE First line\r\n2 CONT   \r\n2 CONT Third line\r\n", "1 NOTE Word \r\n2 CONT next\r\n",
                              "0 @N1@ NOTE   \r\n1 CONT Below\r\n"})
        EXPECT_NE(file.find(lines), std::string::npos) << lines << "\n" << file;
    ExpectFixedPoint(file);
}

// A person's notes longer than a family file holds are cut there, with the
// message; the lines whose texts stood behind the cut are written all the
// same, where the notes end: pointers to note records, and a record's
// pointer in place of the piece of its text the cut left. So are the
// citations behind a cut of the sources.
TEST_F(GedcomLeftOutTest, PointersWhoseTextsAFamilyFileCutOffAreWritten) {
    // A note of 70,000 letters as its lines: on the line given, then in CONC lines.
    const auto longNote = [](const std::string& line, const std::string& conc) {
        std::string lines = line + std::string(200, 'y') + "\n";
        for (int i = 200; i < 70000; i += 200) lines += conc + std::string(200, 'y') + "\n";
        return lines;
    };
    const std::string records = "0 @N2@ NOTE Second note\n0 @N3@ NOTE Third note\n"
                                "0 @I2@ INDI\n1 NAME Carl /Berg/\n1 NOTE @N3@\n";
    const struct {
        const char* name;
        std::string lines; // of Anna's record and after it
        std::string written; // in Anna's record
        bool ownText;        // whether Anna's record holds a text of its own
    } rows[] = {
        {"the person's own note first", longNote("1 NOTE ", "2 CONC ") + "1 NOTE @N2@\n1 NOTE @N3@\n",
         "1 NOTE yyy", true},
        {"a note record cut inside", "1 NOTE @N1@\n1 NOTE @N2@\n1 NOTE @N3@\n" + longNote("0 @N1@ NOTE ", "1 CONC "),
         "1 NOTE @N1@\r\n1 NOTE @N2@\r\n1 NOTE @N3@\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string lines = "0 @I1@ INDI\n1 NAME Anna /Berg/\n" + row.lines;
        ASSERT_TRUE(Import(gedcomtest::kReExportHead + lines + records + "0 TRLR\n"));
        const kgtest::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad((dir / "cut.ahn").string()));
        EXPECT_EQ(ByGiven("Anna")->Notes.size(), FamilyFileMaxText);
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string anna = Record(file, "0 @I1@ INDI");
        EXPECT_NE(anna.find(row.written), std::string::npos) << anna.substr(0, 300);
        for (const char* record : {"0 @N2@ NOTE Second note\r\n", "0 @N3@ NOTE Third note\r\n"})
            EXPECT_NE(file.find(record), std::string::npos) << record;
        EXPECT_NE(anna.find("1 NOTE @N2@\r\n1 NOTE @N3@\r\n"), std::string::npos) << anna.substr(anna.size() - 300);
        // A record's text is written once, as the record's.
        EXPECT_EQ(anna.find("1 NOTE y") != std::string::npos, row.ownText);
    }
    // The same in the sources: an event's citation with its page, and a pointer.
    ASSERT_TRUE(Import(gedcomtest::kReExportHead + "0 @I1@ INDI\n1 NAME Anna /Berg/\n" + longNote("1 SOUR ", "2 CONC ") +
                       "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 5\n1 SOUR @S2@\n"
                       "0 @S1@ SOUR\n1 TITL Parish book\n0 @S2@ SOUR\n1 TITL Census\n0 TRLR\n"));
    const kgtest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoad((dir / "cut.ahn").string()));
    EXPECT_EQ(ByGiven("Anna")->Sources.size(), FamilyFileMaxText);
    const std::string anna = Record(gedexport::Export(GedcomDialect551), "0 @I1@ INDI");
    for (const char* lines : {"2 SOUR @S1@\r\n3 PAGE p. 5\r\n", "1 SOUR @S2@\r\n"})
        EXPECT_NE(anna.find(lines), std::string::npos) << lines;
    const std::vector<std::string> asked = ui_.AskedTexts();
    EXPECT_NE(std::find_if(asked.begin(), asked.end(),
                           [](const std::string& t) { return t.find("has been shortened in the file") != std::string::npos; }),
              asked.end());
}

} // namespace leftout
