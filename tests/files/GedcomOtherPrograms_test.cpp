// GEDCOM as other programs write it, imported and exported again: each class
// of structure that used to come back invalid or changed, as a small file of
// its own. The export must keep the input's pointers, pictures, eras and name
// pieces, stay within the 5.5.1 limits, and read back as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomTestFamily.h"
#include "GedcomTestSupport.h"
#include "TestEnvironment.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// The lines of the INDI record whose NAME line holds name.
std::vector<std::string> PersonRecord(const std::string& file, const std::string& name) {
    std::vector<std::string> record, out;
    for (const std::string& line : gedcomtest::FileLines(file)) {
        if (line.rfind("0 ", 0) == 0) {
            if (std::find(record.begin(), record.end(), "1 NAME " + name) != record.end()) out = record;
            record.clear();
        }
        record.push_back(line);
    }
    return out;
}

int Count(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

// The line after the first one that starts with start ("" when none).
std::string After(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return lines[i + 1];
    return {};
}

TPerson* FindPerson(const char* given) {
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        if (p->GivenNames.view() == given) return p;
    return nullptr;
}

class GedcomOtherProgramsTest : public ::testing::Test {
protected:
    void TearDown() override { gedcomtest::ClearImportedFamily(); }

    static void Import(const std::string& records) {
        gedcomtest::ClearImportedFamily();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        const std::string bytes = gedcomtest::kTesterHead + records + "0 TRLR\n";
        o.bytes = bytes;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
    }
    // Re-imports the export (the bytes stay alive for the import).
    static void ImportExport(const std::string& file) {
        gedcomtest::ClearImportedFamily();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = file;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
    }
    // The validator's faults of a 5.5.1 export ("valid=1" alone when none).
    std::vector<std::string> Validate(const std::string& file) {
        const fs::path path = dir_ / "out.ged";
        kgtest::WriteFileBytes(path, file);
        return gedexport::ValidatorFaults(path);
    }

    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    kgtest::TempDir dir_;
};

const std::vector<std::string> kValid = {"valid=1"};

// Kept lines stand under the line that carries their pointer: the citation's
// PAGE under "SOUR @S1@", the PEDI under the FAMC of that family, the RELA
// under ASSO; the source's text is not written a second time beside it.
TEST_F(GedcomOtherProgramsTest, KeptLinesKeepTheirParentsPointer) {
    Import("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 SOUR @S1@\n2 PAGE 12\n2 QUAY 3\n1 SOUR own words\n"
           "1 FAMC @F1@\n2 PEDI birth\n1 ASSO @I2@\n2 NOTE met at church\n2 RELA Godmother\n"
           "0 @I2@ INDI\n1 NAME Bert /Berg/\n1 SEX M\n1 FAMS @F1@\n"
           "0 @I3@ INDI\n1 NAME Carla /Berg/\n1 SEX F\n1 FAMS @F1@\n"
           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
           "0 @S1@ SOUR\n1 TITL Church book\n");
    ASSERT_NE(FindPerson("Anna"), nullptr);
    const std::string sources = FindPerson("Anna")->Sources.str();
    EXPECT_EQ(sources, "Church book\r\nown words");
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> anna = PersonRecord(file, "Anna /Berg/");
    EXPECT_EQ(After(anna, "1 SOUR @S1@"), "2 PAGE 12") << file;
    EXPECT_EQ(Count(anna, "1 SOUR"), 2);
    EXPECT_EQ(Count(anna, "1 SOUR Church book"), 0);
    EXPECT_EQ(Count(anna, "1 FAMC"), 1);
    EXPECT_EQ(After(anna, "1 FAMC @F"), "2 PEDI birth");
    EXPECT_EQ(Count(anna, "1 ASSO @I"), 1);
    for (const std::string& line : anna) EXPECT_NE(line, "1 ASSO");
    if (gedexport::HaveGedcomValidator()) {
        EXPECT_EQ(Validate(file), kValid);
    }
    // Read back: the same sources text, in the same order, and the same links.
    ImportExport(file);
    ASSERT_NE(FindPerson("Anna"), nullptr);
    EXPECT_EQ(FindPerson("Anna")->Sources.str(), sources);
    ASSERT_NE(FindPerson("Anna")->Father, nullptr);
    EXPECT_EQ(FindPerson("Anna")->Father->GivenNames.view(), "Bert");
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// A kept structure whose target is not written goes whole, and the export says so.
TEST_F(GedcomOtherProgramsTest, AKeptPointerToNothingGoesWholeAndIsReported) {
    Import("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 FAMC @F9@\n2 PEDI adopted\n"
           "0 @I2@ INDI\n1 NAME Bert /Berg/\n1 SEX M\n0 @I3@ INDI\n1 NAME Carla /Berg/\n1 SEX F\n"
           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 SOUR @S9@\n2 PAGE 3\n1 _UID abc\n");
    GedcomExportResult result;
    const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    const std::vector<std::string> anna = PersonRecord(file, "Anna /Berg/");
    EXPECT_EQ(Count(anna, "1 FAMC"), 0) << file;
    EXPECT_EQ(Count(anna, "2 PEDI"), 0);
    // In a couple's family too.
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    EXPECT_EQ(Count(lines, "1 SOUR @"), 0) << file;
    EXPECT_EQ(Count(lines, "2 PAGE"), 0);
    EXPECT_EQ(Count(lines, "1 _UID abc"), 1);
    EXPECT_EQ(result.notWritten, (std::vector<std::string>{"@I1@ KeptLines FAMC", "@I2@ KeptLines SOUR"}));
}

// One OBJE per picture: an embedded one with lines no entry takes, and one
// from a multimedia record, each written once.
TEST_F(GedcomOtherProgramsTest, EveryPictureIsWrittenOnce) {
    Import("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OBJE\n2 FILE photos/anna.jpg\n3 FORM jpg\n2 TITL Anna\n2 _TYPE PHOTO\n"
           "1 OBJE @M1@\n1 BIRT\n2 DATE 1900\n2 OBJE\n3 FILE photos/birth.jpg\n3 NOTE taken later\n"
           "0 @M1@ OBJE\n1 FILE photos/house.jpg\n2 FORM jpg\n1 TITL House\n1 _DATE 1900\n");
    ASSERT_NE(FindPerson("Anna"), nullptr);
    EXPECT_EQ(GetMediaCount(FindPerson("Anna")), 3);
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    for (const char* picture : {"photos/anna.jpg", "photos/birth.jpg", "photos/house.jpg"}) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(picture) != std::string::npos; }),
                  1)
            << file;
    }
    const std::vector<std::string> anna = PersonRecord(file, "Anna /Berg/");
    EXPECT_EQ(Count(anna, "1 OBJE"), 2);
    EXPECT_EQ(Count(anna, "2 OBJE"), 1);
    EXPECT_EQ(Count(anna, "2 _TYPE PHOTO"), 1);
    EXPECT_EQ(Count(anna, "3 NOTE taken later"), 1);
    EXPECT_NE(std::find(anna.begin(), anna.end(), "1 OBJE @M1@"), anna.end());
    ImportExport(file);
    ASSERT_NE(FindPerson("Anna"), nullptr);
    EXPECT_EQ(GetMediaCount(FindPerson("Anna")), 3);
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// After the picture search moved a picture, its kept OBJE lines (an empty
// NOTE) no longer meet it: the picture is written from its new place, and the
// report names the lines left out, not the picture. A picture the person no
// longer has still goes with its whole kept OBJE.
TEST_F(GedcomOtherProgramsTest, APictureFromANewPlaceLeavesOutOnlyItsKeptLines) {
    Import("0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OBJE\n2 FILE /old/place/anna.jpg\n3 FORM jpg\n2 TITL Anna\n2 NOTE\n"
           "1 OBJE\n2 FILE /old/place/gone.jpg\n2 NOTE lost\n");
    TPerson* anna = FindPerson("Anna");
    ASSERT_NE(anna, nullptr);
    ASSERT_EQ(GetMediaCount(anna), 2);
    SetMediaFile(anna, 0, "/new/place/anna.jpg");
    anna->Media->Next.reset();
    GedcomExportResult result;
    const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    const std::vector<std::string> record = PersonRecord(file, "Anna /Berg/");
    EXPECT_EQ(Count(record, "1 OBJE"), 1) << file;
    EXPECT_EQ(Count(record, "2 FILE /new/place/anna.jpg"), 1) << file;
    EXPECT_EQ(result.notWritten, (std::vector<std::string>{"@I1@ PictureLines NOTE", "@I1@ KeptLines OBJE"}));
}

// Years before our era survive the import and come back in GEDCOM's form.
TEST_F(GedcomOtherProgramsTest, ErasStayBeforeOurEra) {
    Import("0 @I1@ INDI\n1 NAME Cato /Alt/\n1 BIRT\n2 DATE ABT 234 B.C.\n1 DEAT\n2 DATE 149 B.C.\n");
    TPerson* cato = FindPerson("Cato");
    ASSERT_NE(cato, nullptr);
    // What another program left as text is read too.
    cato->DeathDate.assign("149BC");
    const std::vector<std::string> record = PersonRecord(gedexport::Export(GedcomDialect551), "Cato /Alt/");
    EXPECT_EQ(After(record, "1 BIRT"), "2 DATE ABT 234 B.C.");
    EXPECT_EQ(After(record, "1 DEAT"), "2 DATE 149 B.C.");
}

// Name pieces that only differ by case, commas or blanks are the NAME's own
// to the program, and go back as the file spelt them; a genuinely different
// one is written instead of the derived one. Each piece once.
TEST_F(GedcomOtherProgramsTest, NamePiecesAreWrittenOnce) {
    Import("0 @I1@ INDI\n1 NAME Anna Maria /Berger/\n2 GIVN Anna, Maria\n2 SURN BERGER\n"
           "0 @I2@ INDI\n1 NAME Eva /Ost/\n2 SURN West\n");
    TPerson* anna = FindPerson("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->SecondGivenNames.view(), "Maria");
    EXPECT_EQ(anna->BirthName.view(), "Berger");
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> a = PersonRecord(file, "Anna Maria /Berger/");
    EXPECT_EQ(Count(a, "2 SURN"), 1) << file;
    EXPECT_EQ(Count(a, "2 SURN BERGER"), 1);
    EXPECT_EQ(Count(a, "2 GIVN"), 1);
    EXPECT_EQ(Count(a, "2 GIVN Anna, Maria"), 1);
    const std::vector<std::string> e = PersonRecord(file, "Eva /Ost/");
    EXPECT_EQ(Count(e, "2 SURN"), 1);
    EXPECT_EQ(Count(e, "2 SURN West"), 1);
    ImportExport(file);
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// GEDCOM 5.5.1 limits: at most three CONT lines under ADDR, no CONC under
// tags whose grammar has none; such a value goes whole on its line, which is reported.
TEST_F(GedcomOtherProgramsTest, LinesStayWithinTheGrammarsLimits) {
    Import("0 @I1@ INDI\n1 NAME Anna /Berg/\n");
    TPerson* anna = FindPerson("Anna");
    ASSERT_NE(anna, nullptr);
    anna->GivenNames.assign(std::string(300, 'x'));
    OriginatorText = "Tester\nStreet 1\nTown\nRegion\nCountry\nPhone 1";
    GedcomExportResult result;
    const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    EXPECT_EQ(After(lines, "1 ADDR Street 1"), "2 CONT Town");
    EXPECT_EQ(Count(lines, "2 CONT"), 3) << file;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 CONT Country, Phone 1"), lines.end());
    const std::string name = "1 NAME " + std::string(300, 'x') + " /Berg/";
    EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << file;
    for (const std::string& line : lines) {
        if (line.find(std::string(300, 'x')) == std::string::npos) {
            EXPECT_LE(line.size() + 2, GedcomMaxLineBytes);
        }
        EXPECT_EQ(line.rfind("2 CONC", 0), std::string::npos) << line;
    }
    EXPECT_NE(std::find(result.notWritten.begin(), result.notWritten.end(), "@I1@ Long NAME"), result.notWritten.end());
    if (gedexport::HaveGedcomValidator()) {
        EXPECT_EQ(Validate(file), kValid);
    }
}

} // namespace

namespace {

// A partner known only by name: the family with the one spouse holds the
// marriage and the name, and nothing is left unwritten (GEDCOM XML 6.0, which
// writes no such family, still reports both).
TEST_F(GedcomOtherProgramsTest, APartnerKnownOnlyByNameKeepsTheMarriage) {
    gedcomtest::ClearImportedFamily();
    TPerson* anna = gedtest::AddPerson("Berg", "Anna", 2);
    gedtest::AddPartnerEntry(anna, "12.05.1900", "Ulm", "Hans Huber", nullptr);
    OriginatorText = "X";
    GedcomExportResult result;
    const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    for (const char* line : {"1 FAMS @F1@", "0 @F1@ FAM", "1 WIFE @I1@", "1 MARR", "2 DATE 12 MAY 1900", "2 PLAC Ulm",
                             "1 NOTE Hans Huber"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << file;
    if (gedexport::HaveGedcomValidator()) {
        EXPECT_EQ(Validate(file), kValid);
    }
    GedcomExportResult xml;
    gedexport::Export(GedcomDialect60, true, true, &xml);
    EXPECT_EQ(xml.notWritten, (std::vector<std::string>{"@I1@ PartnerName", "@I1@ MarriageData"}));
    ImportExport(file);
    ASSERT_NE(FindPerson("Anna"), nullptr);
    ASSERT_NE(FindPerson("Anna")->Partners, nullptr);
    EXPECT_EQ(FindPerson("Anna")->Partners->MarriagePlace.view(), "Ulm");
    OriginatorText = "X";
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// Families of one spouse alone as other programs write them: a person's
// second such family no longer overwrites the first one's marriage and lines,
// and each is written again with its own children, their kept lines and its
// own lines; a child the user gave a second parent since stands with both.
TEST_F(GedcomOtherProgramsTest, FamiliesOfOneSpouseComeBackWhole) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
        "0 @I2@ INDI\n1 NAME Kai /Berg/\n1 FAMC @F1@\n0 @I3@ INDI\n1 NAME Lea /Berg/\n1 FAMC @F1@\n"
        "0 @I4@ INDI\n1 NAME Max /Berg/\n1 FAMC @F3@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n2 _FREL Natural\n1 CHIL @I3@\n1 MARR Rev. Smith\n2 DATE 3 SEP 1938\n"
        "2 PLAC Gap Mills\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 8 MAY 1965\n"
        "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @I4@\n2 _FREL Natural\n1 _UID abc\n";
    Import(records);
    TPerson* hans = FindPerson("Hans");
    ASSERT_NE(hans, nullptr);
    int entries = 0;
    for (const TPartnerEntry* e = hans->Partners.get(); e; e = e->Next.get()) entries += e->Partner ? 0 : 1;
    ASSERT_EQ(entries, 3);
    EXPECT_EQ(hans->Partners->MarriagePlace.view(), "Gap Mills");
    EXPECT_EQ(hans->Partners->Next->MarriageDate.empty(), false);
    OriginatorText = "X";
    GedcomExportResult result;
    const std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    EXPECT_EQ(result.notWritten, std::vector<std::string>{});
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    const std::vector<std::string> families = {
        "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@", "2 _FREL Natural", "1 CHIL @I3@", "1 MARR Rev. Smith",
        "2 DATE 3 SEP 1938", "2 PLAC Gap Mills", "0 @F2@ FAM", "1 HUSB @I1@", "1 MARR", "2 DATE 8 MAY 1965",
        "0 @F3@ FAM", "1 HUSB @I1@", "1 CHIL @I4@", "2 _FREL Natural", "1 _UID abc", "0 TRLR"};
    const auto start = std::find(lines.begin(), lines.end(), "0 @F1@ FAM");
    EXPECT_EQ(std::vector<std::string>(start, lines.end()), families) << file;
    for (const char* child : {"Kai /Berg/", "Lea /Berg/"}) EXPECT_EQ(Count(PersonRecord(file, child), "1 FAMC @F1@"), 1);
    EXPECT_EQ(Count(PersonRecord(file, "Max /Berg/"), "1 FAMC @F3@"), 1);
    if (gedexport::HaveGedcomValidator()) {
        EXPECT_EQ(Validate(file), kValid);
    }
    ImportExport(file);
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");

    // Max with a mother now: he stands in his parents' family, the kept CHIL
    // line with its own line goes and is reported.
    Import(records + "0 @I5@ INDI\n1 NAME Eva /Ost/\n1 SEX F\n");
    TPerson* max = FindPerson("Max");
    ASSERT_NE(max, nullptr);
    max->Mother = FindPerson("Eva");
    max->MotherName.assign("Eva Ost");
    gedtest::AddChildEntry(FindPerson("Eva"), nullptr, max);
    GedcomExportResult changed;
    const std::vector<std::string> after = gedcomtest::FileLines(gedexport::Export(GedcomDialect551, true, true, &changed));
    EXPECT_EQ(changed.notWritten, std::vector<std::string>{"@I1@ KeptLines CHIL"});
    EXPECT_EQ(Count(after, "1 CHIL @I4@"), 1);
    EXPECT_EQ(Count(after, "1 _UID abc"), 1);
}

// A family of one spouse without children writes the spouse in the place its
// kept member line gives, once, with the lines below it, whatever the sex.
TEST_F(GedcomOtherProgramsTest, TheOneSpouseKeepsItsKeptPlace) {
    Import("0 @I1@ INDI\n1 NAME Pat /Doe/\n1 SEX F\n1 FAMS @F1@\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n2 _AGE 30\n1 MARR\n2 DATE 1900\n");
    OriginatorText = "X";
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    const auto start = std::find(lines.begin(), lines.end(), "0 @F1@ FAM");
    EXPECT_EQ(std::vector<std::string>(start, lines.end()),
              (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I1@", "2 _AGE 30", "1 MARR", "2 DATE 1900", "0 TRLR"}))
        << file;
}

// A parent of unknown sex alone with a child: the child comes back with that
// parent in the same place and no text for the other.
TEST_F(GedcomOtherProgramsTest, AParentOfUnknownSexComesBackInItsPlace) {
    for (bool father : {true, false}) {
        SCOPED_TRACE(father ? "father" : "mother");
        gedcomtest::ClearImportedFamily();
        TPerson* pat = gedtest::AddPerson("Doe", "Pat", 3);
        TPerson* kim = gedtest::AddPerson("Doe", "Kim", 2);
        gedtest::AddChildEntry(pat, nullptr, kim);
        (father ? kim->Father : kim->Mother) = pat;
        (father ? kim->FatherName : kim->MotherName).assign("Pat Doe");
        OriginatorText = "X";
        ImportExport(gedexport::Export(GedcomDialect551));
        TPerson* k = FindPerson("Kim");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(father ? k->Father : k->Mother, FindPerson("Pat"));
        EXPECT_EQ(father ? k->Mother : k->Father, nullptr);
        EXPECT_TRUE((father ? k->MotherName : k->FatherName).empty()) << (father ? k->MotherName : k->FatherName).str();
        EXPECT_EQ(FindPerson("Pat")->Sex, 3);
    }
}

} // namespace

namespace {

// A record type of another program's own keeps its name (tags of standard
// records are still cut to four letters, "INDIVIDUAL" to "INDI").
TEST_F(GedcomOtherProgramsTest, ARecordTypeOfItsOwnKeepsItsName) {
    Import("0 @P1@ _PLAC Ansted, WV, USA\n1 _LAT N38.1\n0 @I1@ INDIVIDUAL\n1 NAME Anna /Berg/\n");
    const std::vector<std::string> lines = gedcomtest::FileLines(gedexport::Export(GedcomDialect551));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0 @P1@ _PLAC Ansted, WV, USA"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 _LAT N38.1"), lines.end());
    EXPECT_NE(FindPerson("Anna"), nullptr);
}

} // namespace
