// Other programs' GEDCOM structures that the persons' fields do not hold:
// read, they are kept where they stood, and written back there, so that an
// export loses no person, event, citation or link and invents nothing.

#include <gtest/gtest.h>

#include "GedcomReExportFixture.h"

#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomStructureCheck.h"
#include "GedcomTestFamily.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace keptstructures {

const std::string& kHead = gedcomtest::kReExportHead;

class GedcomKeptStructuresTest : public gedcomtest::ReExportTest {
protected:
    static int PersonCount() {
        int n = 0;
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) ++n;
        return n;
    }
};

// The reference the last export gave the person.
std::string PersonRef(const TPerson* p) { return "@I" + std::to_string(p->WorkNumber) + "@"; }

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

using gedcomtest::Record;

// A CONC or CONT at the level of the line it follows continues that line,
// with a finding in the report; no record of the export begins with one, so
// that a reader keeps every person.
TEST_F(GedcomKeptStructuresTest, AContinuationAtTheWrongLevelContinuesItsLine) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE First line\n1 CONC  continued\n"
                                      "1 CONT second\n0 @I2@ INDI\n1 NAME Bert /Berg/\n1 OCCU Smith\n1 CONC y\n");
    TPerson* anna = ByGiven("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->Notes.view(), "First line continued\r\nsecond");
    ASSERT_NE(ByGiven("Bert"), nullptr);
    EXPECT_EQ(ByGiven("Bert")->Occupation.view(), "Smith");
    bool found = false;
    for (const WideString& item : ImportReport.SonstigesList) found = found || item.find(u"CONC") != WideString::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(Count(file, "INDI\r\n1 CONC"), 0u) << file;
    EXPECT_EQ(Count(file, "INDI\r\n1 CONT"), 0u) << file;
    EXPECT_NE(file.find("1 NOTE First line continued\r\n2 CONT second\r\n"), std::string::npos) << file;
    ExpectFixedPoint(file);
    EXPECT_EQ(PersonCount(), 2);
}

// A continuation right below a record line that holds no text continues
// nothing: kept with a finding, and written back as a line of our own there,
// never as the record's first line (which a reader joins to the record line,
// losing the record) nor behind the member lines a family puts first.
TEST_F(GedcomKeptStructuresTest, NoRecordBeginsWithAContinuation) {
    const struct Row {
        const char* name;
        const char* records;
        const char* recordLine; // in the export
        const char* expected;   // the start of that record
    } rows[] = {
        {"person", "0 @I1@ INDI\n1 CONC lost text\n1 NAME Anna /Berg/\n", "0 @I1@ INDI",
         "0 @I1@ INDI\r\n1 _CONC lost text\r\n1 NAME Anna /Berg/\r\n"},
        {"family", "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n0 @I2@ INDI\n1 NAME Carl /Berg/\n1 SEX M\n"
                   "0 @F1@ FAM\n1 CONT kept\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1900\n",
         "0 @F1@ FAM", "0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I1@\r\n1 _CONT kept\r\n"},
        {"kept record", "0 @I1@ INDI\n1 NAME Anna /Berg/\n0 @R1@ REPO\n1 CONC Archive\n1 NAME Archive\n",
         "0 @R1@ REPO", "0 @R1@ REPO\r\n1 _CONC Archive\r\n1 NAME Archive\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        bool found = false;
        for (const WideString& item : ImportReport.SonstigesList)
            found = found || item.find(u"continues a record line") != WideString::npos;
        EXPECT_TRUE(found);
        EXPECT_EQ(Record(file, row.recordLine).rfind(row.expected, 0), 0u) << file;
        ExpectFixedPoint(file);
        EXPECT_NE(ByGiven("Anna"), nullptr);
    }
    // A note record's line holds its text, which a continuation goes on.
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n0 @N1@ NOTE\n1 CONC Text\n");
    EXPECT_EQ(ByGiven("Anna")->Notes.view(), "Text");
    for (const WideString& item : ImportReport.SonstigesList)
        EXPECT_EQ(item.find(u"continues a record line"), WideString::npos);
    EXPECT_EQ(Count(file, "_CONC"), 0u) << file;
}

// No pointer to a record the export does not write, and no sealing to
// parents without the family it must name: a sealing whose every family is
// missing goes whole, and is reported; one that names none names the
// person's one parent family.
TEST_F(GedcomKeptStructuresTest, NoPointerToARecordNotWritten) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SLGC\n2 DATE 1 JAN 1900\n2 FAMC @F9@\n1 SLGC\n2 DATE 2 FEB 1902\n"
        "2 FAMC @F9@\n2 FAMC @F1@\n1 SLGC\n2 TEMP SLAKE\n1 OBJE @M9@\n1 FAMC @F1@\n0 @I2@ INDI\n"
        "1 NAME Carl /Berg/\n1 SEX M\n0 @I3@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n"
        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 MARR\n2 PLAC Bern\n");
    const std::string record = Record(file, "0 @I1@ INDI");
    EXPECT_EQ(Count(record, "1 SLGC\r\n"), 2u) << record;
    EXPECT_EQ(record.find("1 JAN 1900"), std::string::npos) << record;
    EXPECT_NE(record.find("1 SLGC\r\n2 DATE 2 FEB 1902\r\n2 FAMC @F1@\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1 SLGC\r\n2 TEMP SLAKE\r\n2 FAMC @F1@\r\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("@M"), std::string::npos) << record;
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ExpectFixedPoint(file);
}

// Lines below a person's NOTE or SOUR (a citation of the note) come back
// under it, with its text, and the text is written once.
TEST_F(GedcomKeptStructuresTest, LinesBelowAPersonsNoteStayUnderIt) {
    const std::string file =
        ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE Text\n2 CONT more\n2 SOUR @S1@\n3 PAGE p. 7\n"
                 "1 SOUR Church book\n2 PAGE 12\n1 NOTE Plain\n0 @S1@ SOUR\n1 TITL Register\n");
    TPerson* anna = ByGiven("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->Notes.view(), "Text\r\nmore\r\nPlain");
    EXPECT_EQ(anna->Sources.view(), "Church book");
    const std::string record = Record(file, "0 @I1@ INDI");
    EXPECT_NE(record.find("1 NOTE Text\r\n2 CONT more\r\n2 SOUR @S1@\r\n3 PAGE p. 7\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1 SOUR Church book\r\n2 PAGE 12\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1 NOTE Plain\r\n"), std::string::npos) << record;
    EXPECT_EQ(Count(record, "1 NOTE"), 2u) << record;
    EXPECT_EQ(Count(record, "Text"), 1u) << record;
    EXPECT_EQ(Count(record, "Church book"), 1u) << record;
    ExpectFixedPoint(file);
}

} // namespace keptstructures

namespace keptstructures {

// A citation and a note of an event stay under the event with their
// pointer, page, quality and picture; the person's sources and notes show
// their texts as before, and the export writes them once.
TEST_F(GedcomKeptStructuresTest, CitationsAndNotesStayOnTheirEvent) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1 JAN 1900\n2 SOUR @S1@\n3 PAGE folio 12\n3 QUAY 2\n"
        "3 OBJE @M1@\n2 NOTE born at home\n3 CONT early\n1 DEAT\n2 SOUR @S1@\n3 PAGE folio 80\n"
        "1 NOTE Own note\n0 @S1@ SOUR\n1 TITL Parish register\n0 @M1@ OBJE\n1 FILE scan.jpg\n");
    TPerson* anna = ByGiven("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->Sources.view(), "Parish register\r\nfolio 12\r\nParish register\r\nfolio 80");
    EXPECT_EQ(anna->Notes.view(), "born at home\r\nearly\r\nOwn note");
    const std::string record = Record(file, "0 @I1@ INDI");
    EXPECT_NE(record.find("1 BIRT\r\n2 SOUR @S1@\r\n3 PAGE folio 12\r\n3 QUAY 2\r\n3 OBJE @"), std::string::npos) << file;
    EXPECT_NE(record.find("2 NOTE born at home\r\n3 CONT early\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1 DEAT\r\n2 SOUR @S1@\r\n3 PAGE folio 80\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1 NOTE Own note\r\n"), std::string::npos) << record;
    EXPECT_EQ(Count(record, "Parish register"), 0u) << record;
    EXPECT_EQ(Count(record, "1 SOUR"), 0u) << record;
    EXPECT_EQ(Count(record, "born at home"), 1u) << record;
    EXPECT_EQ(Count(file, "0 @S1@ SOUR"), 1u) << file;
    ExpectFixedPoint(file);
}

// An event's note whose continuation lines are followed by further lines
// below it (a citation, a custom tag): its text is written once, under its event.
TEST_F(GedcomKeptStructuresTest, AnEventNoteWithLinesAfterItsContinuationIsWrittenOnce) {
    for (const char* below : {"3 SOUR @S1@\n", "3 _X one\n3 SOUR @S1@\n4 PAGE p. 7\n"}) {
        SCOPED_TRACE(below);
        const std::string file = ReExport(std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE Own note\n1 DEAT\n"
                                                      "2 DATE 1795\n2 NOTE captured\n3 CONT later\n3 CONC  on\n") +
                                          below + "0 @S1@ SOUR\n1 TITL Register\n");
        const std::string record = Record(file, "0 @I1@ INDI");
        EXPECT_EQ(Count(record, "captured"), 1u) << record;
        // The split moves between two letters, so that readers which trim lines join it right.
        EXPECT_NE(record.find("2 NOTE captured\r\n3 CONT late\r\n3 CONC r on\r\n"), std::string::npos) << record;
        EXPECT_NE(record.find("1 NOTE Own note\r\n"), std::string::npos) << record;
        ExpectFixedPoint(file);
    }
}

// A family with two marriage structures: the first fills the marriage data,
// the second comes back as it was, its place and lines below it included.
TEST_F(GedcomKeptStructuresTest, AFurtherMarriageIsKeptAsItCame) {
    const struct {
        const char* lines;
        const char* date;
        const char* written;
    } rows[] = {
        {"1 MARR\n2 DATE 1640\n2 PLAC Virginia\n3 MAP\n4 LATI N38\n1 MARR\n2 DATE 1641\n2 PLAC Virginia\n3 MAP\n"
         "4 LATI N38\n2 SOUR @S1@\n",
         "1640",
         "1 MARR\r\n2 PLAC Virginia\r\n3 MAP\r\n4 LATI N38\r\n2 DATE 1640\r\n1 MARR\r\n2 DATE 1641\r\n2 PLAC Virginia\r\n"
         "3 MAP\r\n4 LATI N38\r\n2 SOUR @S1@\r\n"},
        {"1 MARR\n2 DATE 1900\n1 MARR\n2 DATE 1901\n2 PLAC Ulm\n", "1900",
         "1 MARR\r\n2 DATE 1900\r\n1 MARR\r\n2 DATE 1901\r\n2 PLAC Ulm\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        const std::string file = ReExport(std::string("0 @I1@ INDI\n1 NAME Hans /Berg/\n0 @I2@ INDI\n1 NAME Eva /Ost/\n"
                                                      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n") +
                                          row.lines + "0 @S1@ SOUR\n1 TITL Register\n");
        TPerson* hans = ByGiven("Hans");
        ASSERT_TRUE(hans && hans->Partners);
        EXPECT_EQ(hans->Partners->MarriageDate.view(), row.date);
        EXPECT_NE(file.find(row.written), std::string::npos) << file;
        ExpectFixedPoint(file);
    }
}

// A picture structure kept below a line the import takes no pictures from
// (an occupation, a further birth) stays there, whether or not the person has
// a picture of the same file of its own, which is written besides.
TEST_F(GedcomKeptStructuresTest, APictureKeptBelowAnotherLineStaysBesideThePersonsOwn) {
    const std::string obje = "2 OBJE\n3 FORM gif\n3 TITL Kept\n3 FILE img.gif\n";
    const std::string keptObje = "2 OBJE\r\n3 FORM gif\r\n3 TITL Kept\r\n3 FILE img.gif\r\n";
    for (const std::string& own : {std::string(), std::string("1 OBJE\n2 FILE img.gif\n2 TITL Own\n")}) {
        SCOPED_TRACE(own);
        const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OCCU Baker\n" + obje + "2 SOUR @S1@\n" +
                                          "1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1901\n" + obje + own +
                                          "0 @S1@ SOUR\n1 TITL Register\n");
        const std::string record = Record(file, "0 @I1@ INDI");
        EXPECT_NE(record.find("1 OCCU Baker\r\n" + keptObje + "2 SOUR @S1@\r\n"), std::string::npos) << record;
        EXPECT_NE(record.find("1 BIRT\r\n2 DATE 1901\r\n" + keptObje), std::string::npos) << record;
        EXPECT_EQ(Count(record, "TITL Own"), own.empty() ? 0u : 1u) << record;
        ExpectFixedPoint(file);
    }
}

} // namespace keptstructures

namespace keptstructures {

// A family is written married only where the file said so or the couple was
// entered here: no marriage is invented for a family read without one.
TEST_F(GedcomKeptStructuresTest, OnlyAKnownMarriageIsWritten) {
    struct Row {
        const char* name;
        const char* familyLines;
        const char* expected; // the family record after its member lines
    } rows[] = {
        {"no marriage line", "", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n"},
        {"a bare marriage", "1 MARR\n", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n"},
        {"a bare marriage among kept lines", "1 _UID u1\n1 MARR\n1 _X x\n",
         "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 _UID u1\r\n1 MARR\r\n1 _X x\r\n"},
        {"a marriage said with Y", "1 MARR Y\n", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR Y\r\n"},
        {"a dated marriage", "1 MARR\n2 DATE 1900\n", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 1900\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(std::string("0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n0 @I2@ INDI\n"
                                                      "1 NAME Eva /Ost/\n1 SEX F\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n") +
                                          row.familyLines);
        const std::string record = Record(file, "0 @F1@ FAM");
        EXPECT_EQ(record, row.expected) << file;
        ExpectFixedPoint(file);
    }
    // A couple entered in the program is married.
    gedcomtest::ClearImportedFamily();
    TPerson* a = gedtest::AddPerson("Berg", "Hans", 1);
    TPerson* b = gedtest::AddPerson("Ost", "Eva", 2);
    gedtest::AddPartnerEntry(a, nullptr, nullptr, nullptr, b);
    gedtest::AddPartnerEntry(b, nullptr, nullptr, nullptr, a);
    OriginatorText = "X";
    EXPECT_NE(gedexport::Export(GedcomDialect551).find("1 WIFE @I2@\r\n1 MARR Y\r\n"), std::string::npos);
}

} // namespace keptstructures

namespace keptstructures {

// The first event of a kind fills the fields; a bare event, a further event
// of the kind, a baptism read as BAPM and the lines under RELI come back as
// they came.
TEST_F(GedcomKeptStructuresTest, NoEventIsLostOrMixed) {
    struct Row {
        const char* name;
        const char* lines;
        std::vector<const char*> written; // pieces of the person's record, in this order
    } rows[] = {
        {"bare death and birth", "1 BIRT\n1 DEAT\n", {"1 BIRT\r\n", "1 DEAT\r\n"}},
        {"a birth and a burial of empty date and place lines", "1 BIRT\n2 DATE\n2 PLAC\n1 BURI\n2 PLAC\n",
         {"1 BIRT\r\n", "1 BURI\r\n"}},
        {"a second birth", "1 BIRT\n2 DATE 1900\n2 PLAC Ulm\n1 BIRT\n2 DATE 1901\n",
         {"1 BIRT\r\n2 DATE 1900\r\n2 PLAC Ulm\r\n1 BIRT\r\n2 DATE 1901\r\n"}},
        {"a second birth after kept lines", "1 BIRT\n2 DATE 1900\n1 _UID u\n1 BIRT\n2 PLAC Rom\n",
         {"1 _UID u\r\n1 BIRT\r\n2 DATE 1900\r\n1 BIRT\r\n2 PLAC Rom\r\n"}},
        {"a baptism", "1 BAPM\n2 DATE 1900\n2 PLAC Ulm\n", {"1 BAPM\r\n2 DATE 1900\r\n2 PLAC Ulm\r\n"}},
        {"a christening and a baptism", "1 CHR\n2 DATE 1900\n1 BAPM\n2 DATE 1901\n",
         {"1 CHR\r\n2 DATE 1900\r\n1 BAPM\r\n2 DATE 1901\r\n"}},
        {"lines under the religion", "1 RELI Catholic\n2 DATE 1920\n2 SOUR @S1@\n",
         {"1 RELI Catholic\r\n2 DATE 1920\r\n2 SOUR @S1@\r\n"}},
        {"a second religion after the first's date", "1 RELI Methodist\n2 DATE 6 JUL 1940\n1 RELI Baptist\n",
         {"1 RELI Methodist\r\n2 DATE 6 JUL 1940\r\n1 RELI Baptist\r\n"}},
        {"a second religion with a date", "1 RELI Methodist\n1 RELI Baptist\n2 DATE 1950\n",
         {"1 RELI Methodist\r\n1 RELI Baptist\r\n2 DATE 1950\r\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n") + row.lines +
                                          "0 @S1@ SOUR\n1 TITL Register\n");
        const std::string record = Record(file, "0 @I1@ INDI");
        std::size_t from = 0;
        for (const char* piece : row.written) {
            const std::size_t at = record.find(piece, from);
            EXPECT_NE(at, std::string::npos) << piece << "\n" << record;
            if (at != std::string::npos) from = at + 1;
        }
        ExpectFixedPoint(file);
    }
    // The fields hold the first event's data, whole.
    ASSERT_TRUE(Import(kHead + "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1901\n2 PLAC Rom\n"
                               "1 BAPM\n2 PLAC Ulm\n0 TRLR\n"));
    TPerson* anna = ByGiven("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->BirthDate.view(), "1900");
    EXPECT_EQ(anna->BirthPlace.view(), "");
    EXPECT_STREQ(GetExtraText(anna, 3), "Ulm");
    // The field holds the first religion.
    ASSERT_TRUE(Import(kHead + "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 RELI Methodist\n2 DATE 1940\n1 RELI Baptist\n0 TRLR\n"));
    ASSERT_NE(ByGiven("Anna"), nullptr);
    EXPECT_STREQ(GetExtraText(ByGiven("Anna"), 0), "Methodist");
}

} // namespace keptstructures

namespace keptstructures {

// A family without spouses stays a family record with every line and its
// children's links; a child whose record is missing keeps its family one.
TEST_F(GedcomKeptStructuresTest, FamiliesStayAsTheyWere) {
    struct Row {
        const char* name;
        const char* lines;
        std::vector<const char*> written;
        std::vector<const char*> absent;
    } rows[] = {
        {"children without parents",
         "0 @I2@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F9@\n0 @F9@ FAM\n1 MARR Y\n1 CHIL @I2@\n",
         {"0 @K1@ FAM\r\n1 MARR Y\r\n1 CHIL @I1@\r\n", "1 FAMC @K1@\r\n"},
         {"_FAM"}},
        {"no member at all", "0 @I2@ INDI\n1 NAME Kind /Berg/\n0 @F1@ FAM\n1 MARR\n2 DATE 1900\n2 PLAC Ulm\n",
         {"0 @K1@ FAM\r\n1 MARR\r\n2 DATE 1900\r\n2 PLAC Ulm\r\n"},
         {"_FAM"}},
        {"a child whose record is missing",
         "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I9@\n1 CHIL @I2@\n",
         {"FAM\r\n1 HUSB @I2@\r\n1 CHIL @I1@\r\n1 CHIL @I3@\r\n"},
         {"FAM\r\n1 CHIL"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.lines);
        for (const char* piece : row.written) EXPECT_NE(file.find(piece), std::string::npos) << piece << "\n" << file;
        for (const char* piece : row.absent) EXPECT_EQ(file.find(piece), std::string::npos) << piece << "\n" << file;
        EXPECT_EQ(Count(file, " FAM\r\n"), 1u) << file;
        ExpectFixedPoint(file);
    }
}

} // namespace keptstructures

namespace keptstructures {

// A family record that holds one spouse and nothing else comes back with
// its member line as the file gave it, beside the person's other families.
TEST_F(GedcomKeptStructuresTest, AFamilyOfOneSpouseAloneComesBack) {
    struct Row {
        const char* name;
        const char* lines;
        std::vector<const char*> written;
        std::size_t families;
    } rows[] = {
        {"a husband alone", "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n",
         {"1 FAMS @F1@\r\n", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n"}, 1},
        {"a wife alone, no FAMS line", "0 @I1@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n0 @F1@ FAM\n1 WIFE @I1@\n",
         {"1 FAMS @F1@\r\n", "0 @F1@ FAM\r\n1 WIFE @I1@\r\n"}, 1},
        {"a woman as husband alone", "0 @I1@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n",
         {"0 @F1@ FAM\r\n1 HUSB @I1@\r\n"}, 1},
        {"beside a couple's family",
         "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n"
         "1 FAMS @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
         {"1 FAMS @F1@\r\n1 FAMS @F2@\r\n", "0 @F1@ FAM\r\n1 HUSB @I1@\r\n0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n"},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.lines);
        for (const char* piece : row.written) EXPECT_NE(file.find(piece), std::string::npos) << piece << "\n" << file;
        EXPECT_EQ(Count(file, " FAM\r\n"), row.families) << file;
        EXPECT_EQ(Count(file, "_MARR"), 0u) << file;
        ExpectFixedPoint(file);
    }
}

// A child with a birth family and an adoptive one keeps both links with
// their lines; its father and mother are those by birth, whatever the order
// of the records, and no parent of one family is paired with one of the other.
TEST_F(GedcomKeptStructuresTest, EveryParentFamilyIsKeptAndNoneMixed) {
    const std::string persons =
        "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Adoptiv /Ost/\n1 SEX F\n0 @I4@ INDI\n1 NAME Kind /Berg/\n"
        "1 FAMC @F1@\n2 PEDI birth\n1 FAMC @F2@\n2 PEDI adopted\n";
    const std::string birth = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n";
    const std::string adoptive = "0 @F2@ FAM\n1 WIFE @I3@\n1 CHIL @I4@\n";
    struct Row {
        const char* name;
        std::string records;
    } rows[] = {{"birth family first", persons + birth + adoptive}, {"adoptive family first", persons + adoptive + birth}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = ReExport(row.records);
        const std::string adoptiveRef = PersonRef(ByGiven("Adoptiv")), childRef = PersonRef(ByGiven("Kind"));
        TPerson* kind = nullptr;
        ASSERT_TRUE(Import(file));
        kind = ByGiven("Kind");
        ASSERT_NE(kind, nullptr);
        ASSERT_NE(kind->Father, nullptr);
        ASSERT_NE(kind->Mother, nullptr);
        EXPECT_EQ(kind->Father->GivenNames.view(), "Vater");
        EXPECT_EQ(kind->Mother->GivenNames.view(), "Mutter");
        const std::size_t name = file.find("1 NAME Kind /Berg/");
        ASSERT_NE(name, std::string::npos);
        const std::size_t start = file.rfind("\r\n0 ", name) + 2;
        const std::string record = file.substr(start, file.find("\r\n0 ", name) + 2 - start);
        EXPECT_EQ(Count(record, "1 FAMC"), 2u) << file;
        EXPECT_NE(record.find("2 PEDI birth"), std::string::npos) << file;
        EXPECT_NE(record.find("2 PEDI adopted"), std::string::npos) << file;
        // The adoptive mother's family holds the child; no family pairs her with the father.
        EXPECT_NE(file.find("1 WIFE " + adoptiveRef + "\r\n1 CHIL " + childRef + "\r\n"), std::string::npos) << file;
        EXPECT_EQ(Count(file, "1 WIFE " + adoptiveRef), 1u) << file;
        EXPECT_EQ(Count(file, " FAM\r\n"), 2u) << file;
        ExpectFixedPoint(file);
    }
}

// A child's second family that holds a father alone comes back as it came:
// no mother of the first family beside him, no "_MARR N", the child's parents
// those of the first family and its family links in their order.
TEST_F(GedcomKeptStructuresTest, AFamilyOfAFatherAloneTakesNoMotherOfAnother) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Vater /Berg/\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n"
        "1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Kind /Berg/\n1 FAMC @F1@\n1 FAMC @F2@\n"
        "0 @I7@ INDI\n1 NAME Anderer /Ost/\n1 SEX M\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I7@\n1 CHIL @I3@\n");
    TPerson* kind = ByGiven("Kind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Father, ByGiven("Vater"));
    EXPECT_EQ(kind->Mother, ByGiven("Mutter"));
    const std::string other = PersonRef(ByGiven("Anderer")), child = PersonRef(kind);
    const std::size_t at = file.find("1 HUSB " + other + "\r\n");
    ASSERT_NE(at, std::string::npos) << file;
    const std::size_t head = file.rfind("\r\n0 @", at) + 2;
    const std::string family = file.substr(head, file.find("\r\n0 ", at) + 2 - head);
    const std::string ref = family.substr(2, family.find(' ', 2) - 2);
    EXPECT_EQ(family, "0 " + ref + " FAM\r\n1 HUSB " + other + "\r\n1 CHIL " + child + "\r\n");
    EXPECT_EQ(Count(file, "_MARR"), 0u) << file;
    const std::string record = Record(file, "0 " + child + " INDI");
    const std::size_t birth = record.find("1 FAMC @F");
    ASSERT_NE(birth, std::string::npos);
    EXPECT_NE(record.find("1 FAMC " + ref + "\r\n"), std::string::npos) << record;
    EXPECT_LT(birth, record.find("1 FAMC " + ref + "\r\n")) << record;
    ExpectFixedPoint(file);
}

// The lines below the link to a birth family that holds a mother alone (a
// family the export makes anew) stay with the link, as the adoptive family's do.
TEST_F(GedcomKeptStructuresTest, TheLinkToAParentAloneKeepsItsLines) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Mutter /Berg/\n1 SEX F\n0 @I2@ INDI\n1 NAME Kind /Berg/\n"
        "1 FAMC @F1@\n2 PEDI birth\n2 NOTE Born at home\n1 FAMC @F2@\n2 PEDI adopted\n2 NOTE Adopted 1950\n"
        "0 @I3@ INDI\n1 NAME Vater /Ost/\n1 SEX M\n0 @I4@ INDI\n1 NAME Mutter /Ost/\n1 SEX F\n"
        "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I2@\n");
    const std::string record = Record(file, "0 " + PersonRef(ByGiven("Kind")) + " INDI");
    const std::string mother = PersonRef(ByGiven("Mutter"));
    // The family that holds the mother alone is the one the noted link names.
    const std::size_t wife = file.find("1 WIFE " + mother + "\r\n");
    ASSERT_NE(wife, std::string::npos) << file;
    const std::size_t head = file.rfind("\r\n0 @", wife) + 2;
    const std::string family = file.substr(head, file.find(' ', head + 2) - head);
    EXPECT_NE(record.find("1 FAMC " + family.substr(2) + "\r\n2 PEDI birth\r\n2 NOTE Born at home\r\n"), std::string::npos)
        << file;
    EXPECT_EQ(Count(record, "2 NOTE Adopted 1950"), 1u) << record;
    EXPECT_EQ(Count(record, "1 FAMC"), 2u) << record;
    ExpectFixedPoint(file);
}

} // namespace keptstructures

namespace keptstructures {

// A family's and an event's pictures come back on their family and event
// with their FILE, and a FORM the file's name does not tell is kept; the
// persons still show them.
TEST_F(GedcomKeptStructuresTest, PicturesStayWhereTheyWere) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 OBJE\n3 FILE birth.jpg\n"
        "1 OBJE\n2 FILE lisa@school.edu\n3 FORM URL\n0 @I2@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1920\n1 OBJE\n2 FILE wedding.jpg\n3 FORM jpg\n"
        "2 TITL Wedding day\n");
    TPerson* hans = ByGiven("Hans");
    ASSERT_NE(hans, nullptr);
    EXPECT_EQ(GetMediaCount(hans), 3);
    EXPECT_EQ(GetMediaCount(ByGiven("Eva")), 1);
    const std::string hansRecord = Record(file, "0 @I1@ INDI");
    EXPECT_NE(hansRecord.find("1 BIRT\r\n2 OBJE\r\n3 FILE birth.jpg\r\n"), std::string::npos) << file;
    EXPECT_NE(hansRecord.find("1 OBJE\r\n2 FILE lisa@@school.edu\r\n3 FORM URL\r\n"), std::string::npos) << file;
    EXPECT_EQ(Count(hansRecord, "wedding.jpg"), 0u) << file;
    EXPECT_EQ(Count(hansRecord, "MARR"), 0u) << file;
    EXPECT_EQ(Count(Record(file, "0 @I2@ INDI"), "OBJE"), 0u) << file;
    EXPECT_NE(Record(file, "0 @F1@ FAM").find("1 OBJE\r\n2 FILE wedding.jpg\r\n3 FORM jpg\r\n2 TITL Wedding day\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(Count(file, "1 OBJE\r\n") + Count(file, "2 OBJE\r\n"), Count(file, "2 FILE ") + Count(file, "3 FILE "));
    ExpectFixedPoint(file);

    // A marriage's picture naming two files stays the family's alone.
    const std::string twoFiles = ReExport(
        "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 OBJE\n3 TITL Record\n3 FILE act.jpg\n4 FORM jpg\n"
        "3 FILE act.pdf\n");
    EXPECT_EQ(Count(Record(twoFiles, "0 @I1@ INDI"), "OBJE"), 0u) << twoFiles;
    EXPECT_EQ(Count(Record(twoFiles, "0 @I2@ INDI"), "OBJE"), 0u) << twoFiles;
    EXPECT_NE(Record(twoFiles, "0 @F1@ FAM").find("3 FILE act.jpg\r\n4 FORM jpg\r\n3 FILE act.pdf\r\n"), std::string::npos)
        << twoFiles;
    ExpectFixedPoint(twoFiles);
}

} // namespace keptstructures

namespace keptstructures {

// Every picture link comes back where it stood, whatever its file names: a
// folder, a link ending in a slash, a record linked by the person and by his
// event, a file that the person and his event both show.
TEST_F(GedcomKeptStructuresTest, EveryPictureLinkComesBack) {
    struct Row {
        const char* name;
        const char* lines; // below the person's NAME
        std::vector<std::string> expected; // in the person's record, in this order
        const char* records = ""; // after the person
    } rows[] = {
        {"a folder with its title", "1 OBJE\n2 FILE C:\\Data\\Pictures\\\n2 TITL Folder\n",
         {"1 OBJE\r\n2 FILE C:\\Data\\Pictures\\\r\n", "2 TITL Folder\r\n"}},
        {"an ftp folder beside a web picture",
         "1 OBJE\n2 FILE ftp://ftp.example.org/gedcom/\n1 OBJE\n2 FILE http://example.org/a.jpg\n",
         {"1 OBJE\r\n2 FILE ftp://ftp.example.org/gedcom/\r\n", "1 OBJE\r\n2 FILE http://example.org/a.jpg\r\n"}},
        {"a record linked by the person and his death", "1 OBJE @M1@\n1 DEAT\n2 DATE 1900\n2 OBJE @M1@\n",
         {"1 DEAT\r\n", "2 OBJE @", "1 OBJE @"}},
        {"a record linked by the death, then the person", "1 DEAT\n2 OBJE @M1@\n1 OBJE @M1@\n",
         {"1 DEAT\r\n2 OBJE @", "1 OBJE @"}},
        {"a record linked below the occupation and by the person", "1 OCCU Baker\n2 OBJE @M1@\n1 OBJE @M1@\n",
         {"1 OCCU Baker\r\n2 OBJE @", "1 OBJE @"}},
        {"the person's file, then the birth's", "1 OBJE\n2 FILE b.jpg\n1 BIRT\n2 DATE 1850\n2 OBJE\n3 FILE b.jpg\n",
         {"1 BIRT\r\n2 OBJE\r\n3 FILE b.jpg\r\n", "1 OBJE\r\n2 FILE b.jpg\r\n"}},
        {"the birth's file, then the person's", "1 BIRT\n2 OBJE\n3 FILE b.jpg\n1 OBJE\n2 FILE b.jpg\n",
         {"1 BIRT\r\n2 OBJE\r\n3 FILE b.jpg\r\n", "1 OBJE\r\n2 FILE b.jpg\r\n"}},
        {"one file under two titles", "1 OBJE\n2 TITL Statue\n2 FILE b.jpg\n2 NOTE n1\n1 OBJE\n2 TITL Drawing\n2 FILE b.jpg\n2 NOTE n2\n",
         {"1 OBJE\r\n2 TITL Statue\r\n2 FILE b.jpg\r\n", "2 NOTE n1\r\n", "1 OBJE\r\n2 TITL Drawing\r\n2 FILE b.jpg\r\n",
          "2 NOTE n2\r\n"}},
        {"the death's and the baptism's file, which the marriage shows too",
         "1 FAMS @F1@\n1 DEAT\n2 OBJE\n3 TITL Grave\n3 FILE b.jpg\n1 BAPM\n2 OBJE\n3 TITL Font\n3 FILE b.jpg\n",
         {"1 DEAT\r\n2 OBJE\r\n3 FILE b.jpg\r\n", "3 TITL Grave\r\n", "1 BAPM\r\n2 OBJE\r\n3 FILE b.jpg\r\n",
          "3 TITL Font\r\n"},
         "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 OBJE\n3 TITL Wedding\n3 FILE b.jpg\n"},
        {"a record with no file", "1 OBJE @M2@\n", {"1 OBJE @M2@\r\n"},
         "0 @M2@ OBJE\n1 TITL Flower\n1 BLOB\n2 CONT .HM.......k.1..F.jwA\n"},
        {"an own link without a file", "1 OBJE\n2 TITL Flower\n2 FORM PICT\n2 BLOB\n3 CONT .HM.......k.1\n",
         {"1 OBJE\r\n2 BLOB\r\n3 CONT .HM.......k.1\r\n", "2 TITL Flower\r\n", "2 FORM PICT\r\n"}},
        {"a title continued below the death's picture", "1 DEAT\n2 OBJE\n3 FILE b.jpg\n3 TITL Rose and\n4 CONC  her son\n",
         {"1 DEAT\r\n2 OBJE\r\n3 FILE b.jpg\r\n", "3 TITL Rose and her son\r\n"}},
        {"two files of the birth's picture", "1 BIRT\n2 OBJE\n3 FILE a.jpg\n3 FILE b.jpg\n3 TITL Two\n",
         {"1 BIRT\r\n2 OBJE\r\n3 FILE a.jpg\r\n", "3 FILE b.jpg\r\n", "3 TITL Two\r\n"}},
        {"the record's file as the person's own picture", "1 OBJE\n2 FILE grave.jpg\n3 FORM jpeg\n",
         {"1 OBJE\r\n2 FILE grave.jpg\r\n3 FORM jpeg\r\n"}},
        {"the record's file as the death's picture", "1 DEAT\n2 OBJE\n3 FILE grave.jpg\n3 TITL Grave\n",
         {"1 DEAT\r\n2 OBJE\r\n3 FILE grave.jpg\r\n", "3 TITL Grave\r\n"}},
        {"the record linked, and its file as the person's own picture",
         "1 OBJE @M1@\n1 OBJE\n2 FILE grave.jpg\n3 FORM jpeg\n",
         {"1 OBJE\r\n2 FILE grave.jpg\r\n3 FORM jpeg\r\n", "1 OBJE @"}},
        {"an empty file of the person and of his death",
         "1 OBJE\n2 TITL Nothing\n2 FILE\n1 DEAT\n2 OBJE\n3 TITL Lost\n3 FILE\n",
         {"1 OBJE\r\n2 TITL Nothing\r\n", "1 DEAT\r\n2 OBJE\r\n3 TITL Lost\r\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string links = row.lines;
        const std::string file = ReExport("0 @I1@ INDI\n1 NAME Hans /Berg/\n" + links + row.records +
                                          "0 @M1@ OBJE\n1 FILE grave.jpg\n2 FORM jpg\n");
        const std::string record = Record(file, "0 @I1@ INDI");
        std::size_t at = 0;
        for (const std::string& part : row.expected) {
            const std::size_t found = record.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " in\n" << record;
            if (found != std::string::npos) at = found + part.size();
        }
        EXPECT_EQ(Count(record, "OBJE"), Count(links, "OBJE")) << record;
        ExpectFixedPoint(file);
    }
}

// A continuation that comes back up after lines below the one before it
// goes on its own line's text at its own level, and so do those after it:
// in a note record, in a person's note and in an event's note. Every line is
// written back at its level, and the second save writes the first.
TEST_F(GedcomKeptStructuresTest, AContinuationAfterDeeperLinesStaysAtItsLevel) {
    const std::string file = ReExport(
        "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n0 @I2@ INDI\n1 NAME Bert /Berg/\n1 NOTE Line one.\n"
        "2 CONT Line two.\n3 _X foo\n2 CONT Line three.\n2 CONT Last line.\n1 BIRT\n2 NOTE one\n3 CONT two\n"
        "4 _Y y\n3 CONT three\n3 CONT four\n0 @N1@ NOTE Line one.\n1 CONT Line two.\n2 _X foo\n1 CONT Line three.\n"
        "1 CONT Last line.\n");
    ASSERT_NE(ByGiven("Anna"), nullptr);
    ASSERT_NE(ByGiven("Bert"), nullptr);
    EXPECT_EQ(ByGiven("Anna")->Notes.view(), "Line one.\r\nLine two.\r\nLine three.\r\nLast line.");
    EXPECT_NE(ByGiven("Bert")->Notes.str().find("Line three.\r\nLast line."), std::string::npos);
    for (const WideString& item : ImportReport.SonstigesList) EXPECT_EQ(item.find(u"CONT"), WideString::npos);
    EXPECT_NE(file.find("0 @N1@ NOTE Line one.\r\n1 CONT Line two.\r\n2 _X foo\r\n1 CONT Line three.\r\n"
                        "1 CONT Last line.\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("2 NOTE one\r\n3 CONT two\r\n4 _Y y\r\n3 CONT three\r\n3 CONT four\r\n"), std::string::npos)
        << file;
    EXPECT_EQ(Count(file, "CONT Last line."), 2u) << file;
    EXPECT_EQ(Count(file, "3 CONT Last line."), 0u) << file;
    ExpectFixedPoint(file);
}

// Empty notes and notes with empty lines, several to a person in every mix
// (a table of them two and three at a time): each note's lines are found
// where they stand, never in a neighbour's empty lines, so that the second
// save writes the first and no save adds a line.
TEST_F(GedcomKeptStructuresTest, EmptyNotesAndEmptyLinesNeverMultiply) {
    const std::vector<std::string> notes = {
        "1 NOTE\n",          "1 NOTE\n2 CONT\n", "1 NOTE\n2 CONT\n2 CONT\n2 CONT\n", "1 NOTE a\n2 CONT\n",
        "1 NOTE\n2 CONT b\n", "1 NOTE c\n",       "1 NOTE\n2 CONC\n2 CONT\n",
    };
    std::vector<std::string> mixes;
    for (const std::string& a : notes)
        for (const std::string& b : notes) {
            mixes.push_back(a + b);
            for (std::size_t c : {0u, 2u}) mixes.push_back(a + b + notes[c]);
        }
    std::string five;
    for (int i = 0; i < 5; ++i) five += notes[2];
    mixes.push_back(five);
    for (const std::string& mix : mixes) {
        SCOPED_TRACE(mix);
        const std::string first = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n" + mix);
        const auto lines = [](const std::string& file) {
            return Count(file, "1 NOTE") + Count(file, "2 CONT") + Count(file, "2 CONC");
        };
        EXPECT_LE(lines(first), lines(mix)) << first;
        ASSERT_TRUE(Import(first));
        const std::string text = ByGiven("Anna")->Notes.str();
        const std::string second = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(gedexport::FirstDifference(first, second), "");
        ASSERT_TRUE(Import(second));
        EXPECT_EQ(ByGiven("Anna")->Notes.view(), text);
    }
}

// A record type that is no longer form of a standard one is written as
// read, and the pointers to it with it; a longer form of a standard type
// ("SOURCE") is read as that type, as ever.
TEST_F(GedcomKeptStructuresTest, ARecordTypeIsWrittenAsRead) {
    const std::string file = ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SNOTE @N1@\n1 SOUR @S1@\n"
                                      "0 @N1@ SNOTE Shared note\n1 _X kept\n0 @S1@ SOURCE\n1 TITL Register\n");
    ASSERT_NE(ByGiven("Anna"), nullptr);
    EXPECT_EQ(ByGiven("Anna")->Sources.view(), "Register");
    EXPECT_NE(file.find("1 SNOTE @N1@\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @N1@ SNOTE Shared note\r\n1 _X kept\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("SNOT "), std::string::npos) << file;
    EXPECT_EQ(file.find("SNOT\r"), std::string::npos) << file;
    EXPECT_EQ(file.find("SOURCE"), std::string::npos) << file;
    ExpectFixedPoint(file);
}


// The lines of each row's records written as read, the texts as stated, no
// finding of a continuation of a record with no text where one holds a text;
// the second save writes the first, and so does a family file saved and
// opened between.
TEST_F(GedcomKeptStructuresTest, ContinuationsStayWithTheTextTheyContinue) {
    const struct Row {
        const char* name;
        const char* records;
        std::vector<std::string> written;
        const char* notes; // Anna's
    } rows[] = {
        {"a shared note's lines", "1 SNOTE @N1@\n0 @N1@ SNOTE shared\n1 CONT second\n1 CONT third\n",
         {"0 @N1@ SNOTE shared\r\n1 CONT second\r\n1 CONT third\r\n"}, ""},
        {"a shared note's split as a note record's",
         "1 SNOTE @N1@\n1 NOTE @N2@\n0 @N1@ SNOTE shared text\n1 CONC  tail\n0 @N2@ NOTE shared text\n1 CONC  tail\n",
         {"0 @N1@ SNOTE shared tex\r\n1 CONC t tail\r\n", "0 @N2@ NOTE shared tex\r\n1 CONC t tail\r\n"},
         "shared text tail"},
        {"another record's text", "0 @X1@ _LOC Here\n1 CONT more\n", {"0 @X1@ _LOC Here\r\n1 CONT more\r\n"}, ""},
        {"a type is no text to split",
         "1 NOTE @N1@\n0 @X1@ _LOC\n1 CONC  more\n0 @N1@ NOTE\n1 CONC  tail\n",
         {"0 @X1@ _LOC\r\n1 _CONC  more\r\n", "0 @N1@ NOTE\r\n1 CONC  tail\r\n"}, " tail"},
        {"a note record's lines beside a line below it",
         "1 NOTE @N1@\n1 NOTE @N2@\n0 @N1@ NOTE Test1\n1 _X foo\n1 CONT more\n0 @N2@ NOTE Test2\n1 CONT more\n"
         "1 _X foo\n1 CONT last\n",
         {"0 @N1@ NOTE Test1\r\n1 _X foo\r\n1 CONT more\r\n", "0 @N2@ NOTE Test2\r\n1 CONT more\r\n1 _X foo\r\n1 CONT last\r\n"},
         "Test1\r\nmore\r\nTest2\r\nmore\r\nlast"},
        {"a line below a note's line", "1 NOTE first\n2 CONT second\n3 _FOO bar\n2 CONT third\n",
         {"1 NOTE first\r\n2 CONT second\r\n3 _FOO bar\r\n2 CONT third\r\n"}, "first\r\nsecond\r\nthird"},
        {"lines below a note's empty lines", "1 NOTE a\n2 CONT\n3 _FOO bar\n2 CONT b\n2 CONT\n3 _BAZ baz\n",
         {"1 NOTE a\r\n2 CONT\r\n3 _FOO bar\r\n2 CONT b\r\n2 CONT\r\n3 _BAZ baz\r\n"}, "a\r\n\r\nb\r\n"},
    };
    const kgtest::TempDir dir;
    const std::string path = (dir / "trip.ahn").string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string first = ReExport(std::string("0 @I1@ INDI\n1 NAME Anna /Berg/\n") + row.records);
        ASSERT_NE(ByGiven("Anna"), nullptr);
        EXPECT_EQ(ByGiven("Anna")->Notes.view(), row.notes);
        for (const WideString& item : ImportReport.SonstigesList)
            if (std::string_view(row.name) != "a type is no text to split")
                EXPECT_EQ(item.find(u"continues a record line"), WideString::npos);
        for (const std::string& lines : row.written) EXPECT_NE(first.find(lines), std::string::npos) << first;
        ExpectFixedPoint(first);
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad(path));
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
    }
}

// Import and export take a record's text by one rule: a continuation right
// below a record line is reported as continuing no text exactly where the
// export writes it as a line of our own, for records of every kind, with
// and without a text, and the second save writes the first.
TEST_F(GedcomKeptStructuresTest, ARecordsContinuationIsReadAndWrittenByOneRule) {
    for (const char* type : {"NOTE", "note", "SNOTE", "_LOC", "REPO", "_PLAC"})
        for (const char* text : {"", " Here"})
            for (const char* tag : {"CONT", "CONC"}) {
                const std::string line = std::string("0 @X1@ ") + type + text;
                SCOPED_TRACE(line + " / " + tag);
                const std::string first =
                    ReExport("0 @I1@ INDI\n1 NAME Anna /Berg/\n" + line + "\n1 " + tag + " more\n1 _Y y\n");
                bool found = false;
                for (const WideString& item : ImportReport.SonstigesList)
                    found = found || item.find(u"continues a record line") != WideString::npos;
                const std::string record = Record(first, line);
                EXPECT_NE(record.find(std::string("\r\n1 ") + (found ? "_" : "") + tag + " more\r\n"), std::string::npos)
                    << record;
                ExpectFixedPoint(first);
            }
}

// A stray CONC in a family of spouses whose sex does not tell their roles,
// below the wife's line or as the family's first line: the roles stay, on
// every trip and through a family file, and the stray line stays where the
// next open keeps it.
TEST_F(GedcomKeptStructuresTest, AStrayContinuationInAFamilyChangesNoRole) {
    const std::string persons = "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Jane /Doe/\n"
                                "1 FAMS @F1@\n";
    const kgtest::TempDir dir;
    const std::string path = (dir / "trip.ahn").string();
    for (const char* family : {"0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n2 CONC x\n",
                               "0 @F1@ FAM\n1 CONC x\n1 HUSB @I1@\n1 WIFE @I2@\n"}) {
        SCOPED_TRACE(family);
        const std::string first = ReExport(persons + family);
        const auto roles = [&](const std::string& file) {
            const std::string record = Record(file, "0 @F1@ FAM");
            EXPECT_NE(record.find("1 HUSB " + PersonRef(ByGiven("John")) + "\r\n1 WIFE " + PersonRef(ByGiven("Jane"))),
                      std::string::npos)
                << record;
            EXPECT_EQ(Count(record, "CONC x"), 1u) << record;
        };
        roles(first);
        ExpectFixedPoint(first);
        ASSERT_NO_FATAL_FAILURE(SaveAndLoad(path));
        const std::string loaded = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(gedexport::FirstDifference(first, loaded), "");
        roles(loaded);
    }
}

} // namespace keptstructures
