// The GEDCOM export of families made in the program: whole outputs per
// dialect against golden files, the 5.5.1 line rules, XML that xmllint finds
// well-formed and valid against the shipped document types, numbering of
// couples and of parents who are no couple, kept lines and pointers, what
// cannot be written, and the command that never destroys the previous file.

#include <gtest/gtest.h>
#include "OutsideTools.h"
#include "PrivateMount.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <iterator>
#include <vector>

#include "FamilyBuilder.h"
#include "GedcomExportChecks.h"
#include "GedcomStructureCheck.h"
#include "GedcomTestSupport.h"
#include "GedcomTestFamily.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "model/ChangeState.h"
#include "model/GedcomDate.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedUi.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"

namespace {

namespace fs = std::filesystem;

using gedexport::Export;
using gedexport::HaveGedcomValidator;
using gedexport::HaveXmllint;
using gedexport::ValidatorFaults;
using gedexport::Xmllint;

// The lines of the record that starts with "0 <ref> ", without CR LF.
std::vector<std::string> Record(const std::string& file, const std::string& ref) {
    std::vector<std::string> out;
    std::istringstream in(file);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("0 ", 0) == 0) inside = line.rfind("0 " + ref + " ", 0) == 0;
        if (inside) out.push_back(line);
    }
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

fs::path GoldenGedcomDir() { return fftest::GoldenDir() / "gedcom"; }

// Compares with the golden file; KG_UPDATE_GOLDEN=1 writes it anew instead.
void ExpectGolden(const std::string& name, const std::string& bytes) {
    const fs::path path = GoldenGedcomDir() / name;
    if (std::getenv("KG_UPDATE_GOLDEN")) {
        fs::create_directories(path.parent_path());
        kgtest::WriteFileBytes(path, bytes);
    }
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(kgtest::ReadFileBytes(path), bytes) << "differs from " << path;
}

class GedcomExportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        fftest::ResetFamilyState();
        EinsegnungIstKonfirmation = 1;
    }
    void TearDown() override {
        FileTagTree.reset();
        fftest::ResetFamilyState();
    }
    kgtest::TempDir dir_;
    ScriptedUi boxes_;
};

TEST_F(GedcomExportTest, EveryFieldFamilyMatchesTheGoldenFiles) {
    gedtest::BuildEveryFieldFamily();
    ExpectGolden("every-field.ged", Export(GedcomDialect551));
    ExpectGolden("every-field-ansi.ged", Export(GedcomDialect551, false));
    ExpectGolden("every-field.gedml.xml", Export(GedcomDialectGedML));
    ExpectGolden("every-field.ged60.xml", Export(GedcomDialect60));
    ExpectGolden("every-field-ansi.ged60.xml", Export(GedcomDialect60, false));
}

TEST_F(GedcomExportTest, Gedcom551KeepsTheLineRulesInBothEncodings) {
    gedtest::BuildEveryFieldFamily();
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        const std::string file = Export(GedcomDialect551, utf8);
        // The one long line is the place without CONC, written whole rather than cut.
        const std::size_t place = file.find("\r\n2 PLAC " + std::string(300, 'x'));
        ASSERT_NE(place, std::string::npos);
        const long number = std::count(file.begin(), file.begin() + static_cast<long>(place), '\n') + 2;
        EXPECT_EQ(gedcheck::CheckGedcom551(file),
                  std::vector<std::string>{"line " + std::to_string(number) + ": longer than 255 bytes"});
        EXPECT_NE(file.find(utf8 ? "\r\n1 CHAR UTF-8\r\n" : "\r\n1 CHAR ANSI\r\n2 VERS 1252\r\n"), std::string::npos);
        if (utf8) {
            // A character outside the BMP is written as one 4-byte sequence.
            EXPECT_NE(file.find("\xF0\x9D\x94\x84"), std::string::npos);
        }
    }
    // The checker itself finds what it is for.
    const std::string bad = "0 HEAD\r\n1 CHAR UTF-8\r\n2 VERS x\r\n4 X\r\n0 @I1@ INDI\r\n0 @I1@ INDI\r\n1 FAMS @F9@\r\n"
                            "1 NOTE a@b \r\n2 CONC  c\r\n1 NAME\r\n";
    EXPECT_GE(gedcheck::CheckGedcom551(bad).size(), 7u);
}

TEST_F(GedcomExportTest, AThirdPartyGrammarAcceptsTheFiles) {
    if (!HaveGedcomValidator()) {
        if (kgtest::UnderCi()) FAIL() << "the Perl Gedcom module is missing: install the package libgedcom-perl";
        GTEST_SKIP() << "the Perl Gedcom module is not installed";
    }
    gedtest::BuildEveryFieldFamily();
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        const fs::path file = dir_ / (utf8 ? "utf8.ged" : "ansi.ged");
        kgtest::WriteFileBytes(file, Export(GedcomDialect551, utf8));
        // The one fault is the kept line of the import, a tag 5.5.1 does not know.
        EXPECT_EQ(ValidatorFaults(file),
                  (std::vector<std::string>{"CUSTOM is not a sub-item of INDI", "valid=0"}));
    }
    fftest::ResetFamilyState();
    FileTagTree.reset();
    kgfamily::PinGeneratedLocale();
    familygen::Options options;
    options.persons = 2000;
    kgfamily::GenerateFamily(options);
    OriginatorText = "Bench Mark\nStreet 1";
    const fs::path file = dir_ / "generated.ged";
    kgtest::WriteFileBytes(file, Export(GedcomDialect551));
    EXPECT_EQ(ValidatorFaults(file), std::vector<std::string>{"valid=1"});
}

// The program's own line reader takes the exported lines as they were written:
// nothing to repair or report, every line, and the texts in both encodings.
TEST_F(GedcomExportTest, TheLineReaderReadsTheExportBack) {
    gedtest::BuildEveryFieldFamily();
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        const std::string file = Export(GedcomDialect551, utf8);
        const std::string dump = gedcomtest::DumpBytes(file);
        const std::size_t lists = dump.find("[1]\n");
        ASSERT_NE(lists, std::string::npos) << dump;
        // The first list names the character coding; the last the one place
        // longer than a line, which has no CONC; no other item.
        EXPECT_EQ(dump.substr(lists), std::string("[1]\n  CharacterCoding ") + (utf8 ? "UTF-8" : "ANSI / 1252") +
                                          "\n[2]\n[3]\n[4]\n[5]\n  GedcomLineTooLong\n");
        std::size_t written = 0;
        for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++written;
        EXPECT_EQ(static_cast<std::size_t>(std::count(dump.begin(), dump.begin() + static_cast<long>(lists), '\n')),
                  written);
        EXPECT_NE(dump.find("\n1 NAME Hans _Peter_ Karl;Ludwig /M\xC3\xBCller/\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("\n1 OCCU B\xC3\xA4" "cker & Konditor <Meister>\n"), std::string::npos);
        if (utf8) {
            EXPECT_NE(dump.find("\xF0\x9D\x94\x84"), std::string::npos);
        }
    }
}

TEST_F(GedcomExportTest, XmlDialectsAreWellFormedAndValid) {
    KG_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
    gedtest::BuildEveryFieldFamily();
    for (const char* dtd : {"gedml.dtd", "GEDCOM60.dtd"})
        fs::copy_file(kgtest::SourceDir() / "data" / dtd, dir_ / dtd);
    struct Case {
        int dialect;
        bool utf8;
        const char* name;
    } cases[] = {{GedcomDialectGedML, true, "a.xml"},
                 {GedcomDialectGedML, false, "b.xml"},
                 {GedcomDialect60, true, "c.xml"},
                 {GedcomDialect60, false, "d.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name;
        kgtest::WriteFileBytes(file, Export(c.dialect, c.utf8));
        EXPECT_EQ(Xmllint(file, false), "");
        EXPECT_EQ(Xmllint(file, true), "");
    }
}

// The generated family of the benchmarks, smaller: every person and relation kind it makes.
TEST_F(GedcomExportTest, TheGeneratedFamilyKeepsTheRulesInEveryDialectSlow) {
    kgfamily::PinGeneratedLocale();
    familygen::Options options;
    options.persons = 3000;
    kgfamily::GenerateFamily(options);
    OriginatorText = "Bench Mark\nStreet 1";
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        EXPECT_EQ(gedcheck::CheckGedcom551(Export(GedcomDialect551, utf8)), std::vector<std::string>{});
    }
    KG_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
    for (const char* dtd : {"gedml.dtd", "GEDCOM60.dtd"})
        fs::copy_file(kgtest::SourceDir() / "data" / dtd, dir_ / dtd);
    for (int dialect : {GedcomDialectGedML, GedcomDialect60}) {
        SCOPED_TRACE(dialect);
        const fs::path file = dir_ / ("generated" + std::to_string(dialect) + ".xml");
        kgtest::WriteFileBytes(file, Export(dialect));
        EXPECT_EQ(Xmllint(file, true), "");
    }
}

TEST_F(GedcomExportTest, CouplesAndParentsWhoAreNoCouple) {
    const gedtest::EveryFieldFamily f = gedtest::BuildEveryFieldFamily();
    const std::string file = Export(GedcomDialect551);
    // Hans and Anna list each other: one family. Berta alone lists Hans: one more,
    // named on both sides.
    const std::vector<std::string> hans = Record(file, "@I1@");
    EXPECT_TRUE(Has(hans, "1 FAMS @F1@"));
    EXPECT_TRUE(Has(hans, "1 FAMS @F2@"));
    EXPECT_TRUE(Has(Record(file, "@I5@"), "1 FAMS @F2@"));
    const std::vector<std::string> f2 = Record(file, "@F2@");
    EXPECT_TRUE(Has(f2, "1 HUSB @I1@"));
    EXPECT_TRUE(Has(f2, "1 WIFE @I5@"));
    EXPECT_TRUE(Has(f2, "1 MARR Y"));
    // Otto and Erna, no couple, with two children: one family with the number
    // of the last child, and the numbers of the earlier children skipped.
    const std::vector<std::string> kurt = Record(file, "@I8@");
    const std::vector<std::string> lisa = Record(file, "@I9@");
    ASSERT_FALSE(kurt.empty());
    std::string famc;
    for (const std::string& l : kurt)
        if (l.rfind("1 FAMC ", 0) == 0) famc = l.substr(7);
    ASSERT_FALSE(famc.empty());
    EXPECT_TRUE(Has(lisa, "1 FAMC " + famc));
    const std::vector<std::string> family = Record(file, famc);
    EXPECT_EQ(family, (std::vector<std::string>{"0 " + famc + " FAM", "1 HUSB @I6@", "1 WIFE @I7@", "1 CHIL @I8@",
                                                "1 CHIL @I9@", "1 _MARR N"}));
    EXPECT_TRUE(Has(Record(file, "@I6@"), "1 FAMS " + famc));
    // Mia has only a mother.
    std::string miaFamily;
    for (const std::string& l : Record(file, "@I10@"))
        if (l.rfind("1 FAMC ", 0) == 0) miaFamily = l.substr(7);
    EXPECT_EQ(Record(file, miaFamily), (std::vector<std::string>{"0 " + miaFamily + " FAM", "1 WIFE @I7@", "1 CHIL @I10@"}));
    (void)f;
}

TEST_F(GedcomExportTest, UnknownSexTakesTheOtherRoleOfThePartner) {
    TPerson* a = gedtest::AddPerson("A", "Kim", 3);
    TPerson* b = gedtest::AddPerson("B", "Max", 1);
    gedtest::AddPartnerEntry(a, nullptr, nullptr, nullptr, b);
    gedtest::AddPartnerEntry(b, nullptr, nullptr, nullptr, a);
    OriginatorText = "X";
    const std::vector<std::string> fam = Record(Export(GedcomDialect551), "@F1@");
    EXPECT_TRUE(Has(fam, "1 HUSB @I2@"));
    EXPECT_TRUE(Has(fam, "1 WIFE @I1@"));
}

TEST_F(GedcomExportTest, KeptLinesAndPointersNameTheirRecords) {
    gedtest::BuildEveryFieldFamily();
    const std::string file = Export(GedcomDialect551);
    EXPECT_EQ(file.find("_KGREF"), std::string::npos);
    const std::vector<std::string> hans = Record(file, "@I1@");
    EXPECT_TRUE(Has(hans, "1 _UID ABC123"));
    EXPECT_TRUE(Has(hans, "2 SOUR @S1@"));
    EXPECT_EQ(file.find("@I99@"), std::string::npos); // names no record: left out
    // The kept note record clashed with the family F1: renamed, and its pointer follows.
    EXPECT_TRUE(Has(hans, "1 NOTE @K1@"));
    EXPECT_TRUE(Has(Record(file, "@K1@"), "0 @K1@ NOTE Eine Notiz"));
    EXPECT_TRUE(Has(Record(file, "@S1@"), "1 _LINK @I3@"));
    // Kept counts are raised to the real ones.
    EXPECT_TRUE(Has(hans, "1 NCHI 2"));
    // The members lead, the children in the couple's order; Grete's kept CHIL
    // keeps its relation line under her own CHIL; the kept CHIL of someone
    // who is no child is gone.
    const std::vector<std::string> f1 = Record(file, "@F1@");
    EXPECT_EQ(f1, (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I4@",
                                           "2 _FREL Natural", "1 NCHI 2", "1 MARR", "2 DATE 1 JUN 1875", "2 PLAC Bonn"}));
}

TEST_F(GedcomExportTest, RecordsWithAndWithoutKeptLinesAreWrittenAlike) {
    const gedtest::EveryFieldFamily f = gedtest::BuildEveryFieldFamily();
    for (int dialect : {GedcomDialect551, GedcomDialectGedML}) {
        SCOPED_TRACE(dialect);
        const std::string plain = Export(dialect);
        // Lines the export never writes: the records now go through their trees.
        for (TPerson* p : {f.anna, f.erna, f.named, f.doc}) AddTagValue(p->TagTree, "_KGREF", u"@X@");
        TagTreePtr tree;
        AddTagValue(tree, "_KGREF", u"@F77@");
        // A family read from a file is married where a line of it says so.
        AddTagValue(tree, "MARR", u"Y");
        SetPartnerFamilyKey(f.berta, 0, MakePartnershipTagKey(f.berta, f.hans, std::move(tree)).c_str());
        EXPECT_EQ(Export(dialect), plain);
        for (TPerson* p : {f.anna, f.erna, f.named, f.doc}) p->TagTree.reset();
        SetPartnerFamilyKey(f.berta, 0, "");
    }
}

// Dates with the language's words, in records without kept lines and in
// records written through their kept lines: the same GEDCOM qualifiers.
TEST_F(GedcomExportTest, DatesWithTheLanguagesWordsBecomeQualifiersInEveryKindOfRecord) {
    LangConstants = {u"GEDCOM.ABT=ca., um", u"GEDCOM.BEF=vor", u"GEDCOM.AFT=nach", u"GEDCOM.FROM=von",
                     u"GEDCOM.TO=bis",      u"GEDCOM.BET=zw.", u"GEDCOM.AND=und", u"GEDCOM.BC=v. Chr."};
    ReindexLangConstants();
    struct Case {
        const char* stored;
        const char* gedcom;
    };
    const Case cases[] = {
        {"ca. 1920", "ABT 1920"},
        {"um 01.1920", "ABT JAN 1920"},
        {"vor 12.05.1850", "BEF 12 MAY 1850"},
        {"zw. 1850 und 1853", "BET 1850 AND 1853"},
        {"von 01.02.1850 bis 1860", "FROM 1 FEB 1850 TO 1860"},
        {"nach 1200 v. Chr.", "AFT 1200 B.C."},
        {"12.05.1850", "12 MAY 1850"},
        {"irgendwann", "(irgendwann)"},
    };
    for (const Case& c : cases) {
        kgfamily::AddPerson("Schlicht", "Sina", c.stored);
        TPerson* kept = kgfamily::AddPerson("Bewahrt", "Berta", c.stored);
        AddTagValue(kept->TagTree, "_KGREF", u"@X@");
    }
    const std::string file = Export(GedcomDialect551);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        for (std::size_t k : {2 * i + 1, 2 * i + 2})
            EXPECT_TRUE(Has(Record(file, "@I" + std::to_string(k) + "@"), std::string("2 DATE ") + cases[i].gedcom))
                << "@I" << k << "@";
    }
    LangConstants.clear();
    ReindexLangConstants();
}

// The export reads most dates with words on a road of its own: every form,
// in both date orders, comes out as the general reading gives it (the road
// hands back to it what it does not read itself).
TEST_F(GedcomExportTest, DatesWithWordsComeOutAsTheGeneralReadingGivesThem) {
    LangConstants = {u"GEDCOM.ABT=ca., um", u"GEDCOM.EST=gesch., gesch\u00E4tzt", u"GEDCOM.BEF=vor",
                     u"GEDCOM.AFT=nach",    u"GEDCOM.FROM=von, ab",                u"GEDCOM.TO=bis",
                     u"GEDCOM.BET=zw.",     u"GEDCOM.AND=und",                     u"GEDCOM.BC=v. Chr., BC"};
    ReindexLangConstants();
    std::string deep = "1850";
    for (int i = 0; i < 40; ++i) deep = "von " + std::to_string(1800 + i) + " bis " + deep;
    const std::vector<std::string> texts = {
        "vor 12.05.1850", "VOR 12.05.1850", "Vor  12.05.1850", " ca. 1920 ", "ca. um 1850", "um ca. 1850",
        "zw. 1850 und 1853", "ZW. 12.05.1850 UND 01.01.1853", "von 01.02.1850 bis 1860", "ab 1850", "bis 1860",
        "zw. 1850", "zw. und 1853", "von bis", "vor", "vor ", "nach 1200 v. Chr.", "nach 1200v. Chr.",
        "nach 1200 BC", "ca. 12.05.1850 bc", "vor 31.02.1850", "vor 12.5.1850", "vor 12-05-1850", "vor 05.1850",
        "vor 0850", "vor 12.05.850", "vor irgendwann", "gesch. 1850", "gesch\xE4tzt 1850", "vor 12 MAY 1850",
        "zw. 1850 und 1853 und 1860", "von 1850 bis zw. 1860 und 1870", "zw. von 1850 bis 1860 und 1870",
        "nach vor 1850", "vor 1850 nach", "05/12/1850", "vor 05/12/1850", "vor 13/12/1850", deep};
    for (const auto& [separator, format] : {std::pair<char, const char*>{'.', "dd.MM.yyyy"}, {'/', "MM/dd/yyyy"}}) {
        SetLocaleDateSettings(separator, format);
        fftest::ResetFamilyState();
        for (const std::string& text : texts) {
            kgfamily::AddPerson("Schlicht", "Sina", text.c_str());
            TPerson* kept = kgfamily::AddPerson("Bewahrt", "Berta", text.c_str());
            AddTagValue(kept->TagTree, "_KGREF", u"@X@");
        }
        const std::string file = Export(GedcomDialect551);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i] + " in " + format);
            const std::string gedcom = WideToUtf8(StoredDateToGedcom(texts[i].c_str()));
            for (std::size_t k : {2 * i + 1, 2 * i + 2}) {
                const std::vector<std::string> record = Record(file, "@I" + std::to_string(k) + "@");
                const auto date = std::find_if(record.begin(), record.end(),
                                               [](const std::string& line) { return line.rfind("2 DATE ", 0) == 0; });
                if (gedcom.empty()) {
                    EXPECT_EQ(date, record.end()) << "@I" << k << "@";
                    continue;
                }
                ASSERT_NE(date, record.end()) << "@I" << k << "@";
                // The deepest range does not fit its line and is cut.
                const std::string value = date->substr(7);
                EXPECT_EQ(value, gedcom.substr(0, std::max<std::size_t>(value.size(), 200))) << "@I" << k << "@";
            }
        }
    }
    SetLocaleDateSettings('.', "dd.MM.yyyy");
    LangConstants.clear();
    ReindexLangConstants();
}

TEST_F(GedcomExportTest, FieldsInTheirFiveFiveOneForms) {
    gedtest::EveryFieldFamily f = gedtest::BuildEveryFieldFamily();
    for (bool conf : {true, false}) {
        SCOPED_TRACE(conf ? "CONF" : "BLES");
        const std::vector<std::string> hans = Record(Export(GedcomDialect551, true, conf), "@I1@");
        const std::string tag = conf ? "CONF" : "BLES";
        const std::vector<std::string> want = {"1 " + tag, "2 DATE 1 APR 1864", "2 PLAC Bonn", "2 ADDR St. Petri",
                                               "2 ADDR St. Marien", "1 OBJE", "2 FILE /nirgends/urkunde",
                                               "3 FORM unknown", "3 FORM jpg", "2 _MARNM Schulz",
                                               "2 GIVN Hans _Peter_ Karl/Ludwig",
                                               "1 NAME Hans _Peter_ Karl;Ludwig /M\xC3\xBCller/"};
        for (const std::string& line : want)
            EXPECT_TRUE(Has(hans, line)) << line;
    }
    const std::vector<std::string> doc = Record(Export(GedcomDialect551), "@I11@");
    EXPECT_TRUE(Has(doc, "1 NAME //"));
    EXPECT_TRUE(Has(doc, "2 NPFX Dr."));
    (void)f;
}

TEST_F(GedcomExportTest, WhatCannotBeWrittenIsReported) {
    const gedtest::EveryFieldFamily f = gedtest::BuildEveryFieldFamily();
    // A family record with one partner left its kept lines.
    TagTreePtr lone;
    AddTagValue(lone, "_KGREF", u"@F8@");
    AddTagValue(lone, "_UID", u"X1");
    SetPartnerFamilyKey(f.named, 1, MakePartnershipTagKey(f.named, nullptr, std::move(lone)).c_str());
    // A kept pointer to no record goes, and 5.5.1 names a place too long for its line.
    // 5.5.1 and GedML write the partner known only by name and the kept lines
    // in families with the one spouse; GEDCOM XML 6.0 reports them.
    const std::vector<std::string> tail = {"@I12@ FatherName", "@I12@ ChildName"};
    std::vector<std::string> lines[] = {{"@I1@ KeptLines ASSO", "@I1@ Long PLAC"}, {"@I1@ KeptLines ASSO"}, {}};
    for (std::vector<std::string>& l : lines) l.insert(l.end(), tail.begin(), tail.end());
    for (const char* item : {"@I12@ PartnerName", "@I12@ MarriageData", "@I12@ FamilyLines"}) lines[2].push_back(item);
    for (int dialect : {GedcomDialect551, GedcomDialectGedML, GedcomDialect60}) {
        SCOPED_TRACE(dialect);
        GedcomExportResult r;
        Export(dialect, true, true, &r);
        EXPECT_EQ(r.notWritten, lines[dialect]);
        EXPECT_EQ(r.persons, 12);
    }
}

using kgtest::RunWithPrivateMount;

TEST_F(GedcomExportTest, TheCommandWritesTheFileTheDocumentTypeAndTheNames) {
    kgtest::ScopedPlatformFolders folders((kgtest::SourceDir() / "data").string());
    gedtest::BuildEveryFieldFamily();
    SetModified(true);
    TargetFileName = (dir_ / "family.xml").string();
    EXPECT_EQ(ExportGedcomFile(GedcomDialectGedML, false, true), 1);
    EXPECT_TRUE(fs::exists(dir_ / "gedml.dtd"));
    EXPECT_EQ(CurrentFamilyFileName, TargetFileName);
    EXPECT_EQ(ModifiedFlag, 1); // not a .ged file
    // What was not written, by person and item (the keys stand for the texts here).
    const std::vector<std::string> asked = boxes_.AskedTexts();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("xEntriesNotExported\n", 0), 0u) << asked[0];
    EXPECT_NE(asked[0].find("\nNur Namen: NotExported.FatherName"), std::string::npos) << asked[0];
    // A save-as to a .ged file keeps the family's own file name.
    boxes_.Clear();
    TargetFileName = (dir_ / "other.ged").string();
    EXPECT_EQ(ExportGedcomFile(GedcomDialect551, true, true), 1);
    EXPECT_EQ(CurrentFamilyFileName, (dir_ / "family.xml").string());
    EXPECT_EQ(ModifiedFlag, 1); // the last file name is the .xml one
    TargetFileName = (dir_ / "plain.ged").string();
    EXPECT_EQ(ExportGedcomFile(GedcomDialect551, false, true), 1);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(kgtest::ReadFileBytes(dir_ / "plain.ged").substr(0, 11), "\xEF\xBB\xBF" "0 HEAD\r\n");
}

TEST_F(GedcomExportTest, AFailedWriteLeavesThePreviousFileAndTheNames) {
    const fs::path mount = dir_ / "small";
    fs::create_directory(mount);
    const int rc = RunWithPrivateMount(mount, "size=64k", [&]() -> int {
        gedtest::BuildEveryFieldFamily();
        const std::string target = (mount / "family.ged").string();
        TargetFileName = target;
        if (ExportGedcomFile(GedcomDialect551, false, true) != 1) return 2;
        const std::string before = kgtest::ReadFileBytes(target);
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->Notes.assign(std::string(60000, 'n'));
        SetModified(true);
        CurrentFamilyFileName = "/elsewhere/family.ahn";
        LastFileName = CurrentFamilyFileName;
        boxes_.Clear();
        if (ExportGedcomFile(GedcomDialect551, false, true) != 0) return 3;
        if (boxes_.AskedTexts() != std::vector<std::string>{"ProblemWhileSaving\n\nDriveIsFull"}) return 4;
        if (kgtest::ReadFileBytes(target) != before) return 5;
        if (CurrentFamilyFileName != "/elsewhere/family.ahn" || ModifiedFlag != 1) return 6;
        // A folder that cannot take files: the message of the open, nothing else.
        if (::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) return 77;
        boxes_.Clear();
        if (ExportGedcomFile(GedcomDialect551, false, true) != 0) return 7;
        if (boxes_.AskedTexts() != std::vector<std::string>{"CouldNotOpenFile"}) return 8;
        if (kgtest::ReadFileBytes(target) != before) return 9;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

} // namespace
