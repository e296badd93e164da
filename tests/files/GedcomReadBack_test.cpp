// What other programs read back of an export: eras, name pieces, dates, the
// header's place form, the submitter, the structure and the file's encoding,
// each from a small file of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomTestSupport.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "files/KeptTextEdit.h"
#include "model/GedcomDate.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// The lines of the record that begins with start ("0 @I1@ INDI") or holds the line has.
std::vector<std::string> RecordWith(const std::string& file, const std::string& has) {
    std::vector<std::string> record;
    std::vector<std::string> found;
    auto close = [&] {
        if (std::find(record.begin(), record.end(), has) != record.end()) found = record;
        record.clear();
    };
    for (const std::string& line : gedcomtest::FileLines(file)) {
        if (line.rfind("0 ", 0) == 0) close();
        record.push_back(line);
    }
    close();
    return found;
}

int Counted(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

TPerson* PersonNamed(const char* given) {
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        if (p->GivenNames.view() == given) return p;
    return nullptr;
}

class GedcomReadBackTest : public ::testing::Test {
protected:
    void TearDown() override { gedcomtest::ClearImportedFamily(); }

    static GedcomImportResult ImportBytes(const std::string& bytes) {
        gedcomtest::ClearImportedFamily();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        return ReadGedcomImport(o);
    }
    static void Import(const std::string& records) {
        ASSERT_EQ(ImportBytes(gedcomtest::kTesterHead + records + "0 TRLR\n").code, 1);
    }
    // Export, import that, export again: the same file.
    static void ExpectFixedPoint(const std::string& file) {
        ASSERT_EQ(ImportBytes(file).code, 1);
        EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
    }

    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    kgtest::TempDir dir_;
};

// Every spelling of the era that other programs write is read as the era,
// as "B.C." is: the date shows and comes back the same way.
TEST_F(GedcomReadBackTest, ErasAreReadInEverySpelling) {
    const struct {
        const char* value;
        const char* same; // the spelling the import has always read
    } cases[] = {
        {"356B.C.", "356 B.C."}, {"356 BC", "356 B.C."},        {"356BC", "356 B.C."},
        {"356 B.C", "356 B.C."}, {"356 BCE", "356 B.C."},       {"356bce", "356 B.C."},
        {"ABT 970 BC", "ABT 970 B.C."}, {"BEF 12 BCE", "BEF 12 B.C."}, {"10 MAR 44 BC", "10 MAR 44 B.C."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Import(std::string("0 @I1@ INDI\n1 NAME Cato /Alt/\n1 BIRT\n2 DATE ") + c.same + "\n");
        ASSERT_NE(PersonNamed("Cato"), nullptr);
        const std::string expected = PersonNamed("Cato")->BirthDate.str();
        Import(std::string("0 @I1@ INDI\n1 NAME Cato /Alt/\n1 BIRT\n2 DATE ") + c.value + "\n");
        ASSERT_NE(PersonNamed("Cato"), nullptr);
        EXPECT_EQ(PersonNamed("Cato")->BirthDate.str(), expected);
        const std::vector<std::string> record = RecordWith(gedexport::Export(GedcomDialect551), "1 NAME Cato /Alt/");
        EXPECT_EQ(Counted(record, std::string("2 DATE ") + c.same), 1);
    }
    // Words that only end in the letters are no era.
    Import("0 @I1@ INDI\n1 NAME Cato /Alt/\n1 BIRT\n2 DATE 1850 ABC\n");
    EXPECT_EQ(PersonNamed("Cato")->BirthDate.view(), "1850 ABC");
}

// A name suffix and a given-name piece of its own come back as they came;
// the program shows the suffix with the birth name as before.
TEST_F(GedcomReadBackTest, NamePiecesComeBackAsGiven) {
    Import("0 @I1@ INDI\n1 NAME Anna /Beispiel/\n2 NSFX Jr.\n"
           "0 @I2@ INDI\n1 NAME Berta Maria /Beispiel/\n2 GIVN Anni\n"
           "0 @I3@ INDI\n1 NAME Carl Otto /Beispiel/\n2 GIVN Carl Otto\n");
    TPerson* anna = PersonNamed("Anna");
    TPerson* berta = PersonNamed("Berta");
    ASSERT_NE(anna, nullptr);
    ASSERT_NE(berta, nullptr);
    EXPECT_EQ(anna->BirthName.view(), "Beispiel (Jr.)");
    EXPECT_EQ(berta->SecondGivenNames.view(), "Maria");
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> a = RecordWith(file, "1 NAME Anna /Beispiel/");
    ASSERT_FALSE(a.empty()) << file;
    EXPECT_EQ(Counted(a, "2 NSFX Jr."), 1);
    EXPECT_EQ(Counted(a, "2 SURN Beispiel"), 1);
    EXPECT_EQ(Counted(a, "2 SURN"), 1);
    const std::vector<std::string> b = RecordWith(file, "1 NAME Berta Maria /Beispiel/");
    ASSERT_FALSE(b.empty()) << file;
    EXPECT_EQ(Counted(b, "2 GIVN Anni"), 1);
    EXPECT_EQ(Counted(b, "2 GIVN"), 1);
    // A GIVN that holds the NAME's given names is still theirs.
    const std::vector<std::string> c = RecordWith(file, "1 NAME Carl Otto /Beispiel/");
    EXPECT_EQ(Counted(c, "2 GIVN Carl Otto"), 1) << file;
    ExpectFixedPoint(file);

    // A suffix behind the surname's slashes is one too, with or without its NSFX line.
    Import("0 @I1@ INDI\n1 NAME Dora /Beispiel/ Sr.\n1 SEX F\n"
           "0 @I2@ INDI\n1 NAME Emil /Beispiel/ Jr.\n2 NSFX Jr.\n");
    ASSERT_NE(PersonNamed("Dora"), nullptr);
    EXPECT_EQ(PersonNamed("Dora")->BirthName.view(), "Beispiel (Sr.)");
    const std::string suffixed = gedexport::Export(GedcomDialect551);
    for (const char* name : {"Dora", "Emil"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> d = RecordWith(suffixed, std::string("1 NAME ") + name + " /Beispiel/");
        ASSERT_FALSE(d.empty()) << suffixed;
        EXPECT_EQ(Counted(d, "2 NSFX"), 1);
        EXPECT_EQ(Counted(d, "2 SURN Beispiel"), 1);
    }
    ExpectFixedPoint(suffixed);

    // A suffix the user took off the birth name is not written back, though a
    // word of the surname holds its letters.
    for (const char* suffix : {"Jr.", "de"}) {
        SCOPED_TRACE(suffix);
        Import(std::string("0 @I1@ INDI\n1 NAME Anna /Beispiel/\n2 NSFX ") + suffix + "\n");
        PersonNamed("Anna")->BirthName.assign("Mendes");
        const std::vector<std::string> changed = RecordWith(gedexport::Export(GedcomDialect551), "1 NAME Anna /Mendes/");
        ASSERT_FALSE(changed.empty());
        EXPECT_EQ(Counted(changed, "2 NSFX"), 0);
    }
}

// The NAME line and the pieces the file gave go back as given while the
// person's name is what the import made of it; what the program shows stays.
TEST_F(GedcomReadBackTest, NameLinesComeBackAsTheFileGaveThem) {
    const struct {
        const char* lines;        // below "0 @I1@ INDI"
        const char* shown;        // given names / birth name as the program shows them
        const char* written;      // the NAME line and the lines below it
    } cases[] = {
        {"1 NAME Ivan Petrovych /Kovalenko/\n2 GIVN Ivan\n", "Ivan/Kovalenko",
         "1 NAME Ivan Petrovych /Kovalenko/|2 GIVN Ivan|2 SURN Kovalenko"},
        {"1 NAME Peter /Lawson/\n2 SURN LAWSON\n", "Peter/Lawson", "1 NAME Peter /Lawson/|2 SURN LAWSON|2 GIVN Peter"},
        {"1 NAME John Henry /Smith/\n2 GIVN John, Henry\n2 SURN Smith\n", "John/Smith",
         "1 NAME John Henry /Smith/|2 GIVN John, Henry|2 SURN Smith"},
        {"1 NAME Lorenzo /Medicis/\n2 SPFX de\n2 SURN Medicis\n", "Lorenzo/(de) Medicis",
         "1 NAME Lorenzo /Medicis/|2 SPFX de|2 SURN Medicis|2 GIVN Lorenzo"},
        {"1 NAME Bertram (Bert)\n", "Bertram/(Bert)", "1 NAME Bertram (Bert)"},
        {"1 NAME Ludwig XIV\n2 NPFX King\n", "Ludwig/XIV", "1 NAME Ludwig XIV|2 NPFX King"},
        {"1 NAME Louis /Durand/ de Lyon\n2 NSFX de, Lyon\n", "Louis/Durand (de Lyon) (de, Lyon)",
         "1 NAME Louis /Durand/ de Lyon|2 NSFX de, Lyon|2 GIVN Louis|2 SURN Durand"},
        // Two suffixes come off the surname, the last shown first.
        {"1 NAME Otto /Brand/\n2 NSFX Jr.\n2 NSFX III\n", "Otto/Brand (Jr.) (III)",
         "1 NAME Otto /Brand/|2 NSFX Jr.|2 NSFX III|2 GIVN Otto|2 SURN Brand"},
        // A married name keeps the given name without the patronymic the NAME line holds.
        {"1 NAME Aglaya Fedorovna /Ivanova/\n2 SURN Ivanova\n2 GIVN Aglaya\n2 _PATN Fedorovna\n2 _MARN Leskova\n",
         "Aglaya/Ivanova",
         "1 NAME Aglaya Fedorovna /Ivanova/|2 SURN Ivanova|2 GIVN Aglaya|2 _PATN Fedorovna|2 _MARN Leskova"},
        // A surname with a comma gets no SURN a reader takes for two surnames; a given one stays.
        {"1 NAME Anna /Smith, Jones/\n", "Anna/Smith, Jones", "1 NAME Anna /Smith, Jones/|2 GIVN Anna"},
        {"1 NAME Anna /Smith, Jones/\n2 SURN Smith, Jones\n", "Anna/Smith, Jones",
         "1 NAME Anna /Smith, Jones/|2 SURN Smith, Jones|2 GIVN Anna"},
        // Pieces with lines of their own keep them, and their values.
        {"1 NAME Peter /Paulson/\n2 TYPE assumed\n3 _CTAG t\n2 NPFX Mr.\n3 _CTAG p\n2 GIVN Peter\n3 _CTAG g\n"
         "2 NICK Pete\n3 _CTAG n\n2 SPFX van\n3 _CTAG v\n2 SURN Paulson\n3 _CTAG s\n2 NSFX Jr.\n3 _CTAG x\n"
         "2 _CTAG c\n",
         "Peter/(van) Paulson (Jr.)",
         "1 NAME Peter /Paulson/|2 TYPE assumed|3 _CTAG t|2 NPFX Mr.|3 _CTAG p|2 GIVN Peter|3 _CTAG g|2 NICK Pete|"
         "3 _CTAG n|2 SPFX van|3 _CTAG v|2 SURN Paulson|3 _CTAG s|2 NSFX Jr.|3 _CTAG x|2 _CTAG c"},
        {"1 NAME Lorenzo /Medicis/\n2 SPFX de\n2 SURN Medicis\n3 NOTE from the register\n3 SOUR Baptisms\n",
         "Lorenzo/(de) Medicis",
         "1 NAME Lorenzo /Medicis/|2 SPFX de|2 SURN Medicis|3 NOTE from the register|3 SOUR Baptisms|2 GIVN Lorenzo"},
        {"1 NAME Ivan Petrovych /Kovalenko/\n2 GIVN Ivan\n3 _CTAG g\n2 SURN Kovalenko\n", "Ivan/Kovalenko",
         "1 NAME Ivan Petrovych /Kovalenko/|2 GIVN Ivan|3 _CTAG g|2 SURN Kovalenko"},
        {"1 NAME Bertram (Bert)\n2 NPFX Sir\n3 _CTAG p\n2 NOTE n\n", "Bertram/(Bert)",
         "1 NAME Bertram (Bert)|2 NPFX Sir|3 _CTAG p|2 NOTE n"},
        // A piece kept for its value differing, with a line below it.
        {"1 NAME Peter /Lawson/\n2 SPFX de\n3 _CTAG v\n2 SURN LAWSON\n3 _CTAG s\n", "Peter/(de) Lawson",
         "1 NAME Peter /Lawson/|2 SPFX de|3 _CTAG v|2 SURN LAWSON|3 _CTAG s|2 GIVN Peter"},
        // Blanks between the given names stay on the NAME line.
        {"1 NAME Nesta  Hywel //\n2 NOTE n\n", "Nesta/", "1 NAME Nesta  Hywel //|2 NOTE n|2 GIVN Nesta  Hywel"},
        {"1 NAME Anna  Maria /Berg/\n", "Anna/Berg", "1 NAME Anna  Maria /Berg/|2 GIVN Anna  Maria|2 SURN Berg"},
        // A call name marked with an asterisk is shown marked, and the name still goes back as given.
        {"1 NAME *Karl /Vries/\n2 SPFX de\n", "_Karl_/(de) Vries", "1 NAME *Karl /Vries/|2 SPFX de|2 GIVN Karl|2 SURN Vries"},
        // Asterisks that stand for left-out letters are letters of the name.
        {"1 NAME N*** /Berg/\n", "N***/Berg", "1 NAME N*** /Berg/|2 GIVN N***|2 SURN Berg"},
        {"1 NAME Jo** /Berg/\n2 SPFX van\n", "Jo**/(van) Berg", "1 NAME Jo** /Berg/|2 SPFX van|2 GIVN Jo**|2 SURN Berg"},
        // Blanks inside the slashes stay on the NAME line; a SURN line cannot
        // carry them. Each of two given-name pieces is written as read.
        {"1 NAME Anna / Nord/\n2 GIVN Karl\n2 GIVN Anna\n", "Anna/ Nord",
         "1 NAME Anna / Nord/|2 GIVN Karl|2 GIVN Anna|2 SURN Nord"},
        // A NAME cut into CONC lines goes back whole; a prefix inside a word of the surname is none of it.
        {"1 NAME Anna /Ber\n2 CONC g/ jr.\n", "Anna/Berg (jr.)", "1 NAME Anna /Berg/|2 NSFX jr.|2 GIVN Anna|2 SURN Berg"},
        {"1 NAME Lorenzo /Mendes/\n2 SPFX de\n", "Lorenzo/(de) Mendes",
         "1 NAME Lorenzo /Mendes/|2 SPFX de|2 GIVN Lorenzo|2 SURN Mendes"},
        // Names the fields give back as they came keep the lines written as ever.
        {"1 NAME John /Smith/\n2 GIVN John\n3 _CTAG g\n2 SURN Smith\n3 NOTE n\n", "John/Smith",
         "1 NAME John /Smith/|2 GIVN John|3 _CTAG g|2 SURN Smith|3 NOTE n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Import(std::string("0 @I1@ INDI\n") + c.lines + "1 SEX M\n");
        const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p->GivenNames.view()) + "/" + std::string(p->BirthName.view()), c.shown);
        const std::string file = gedexport::Export(GedcomDialect551);
        std::string written;
        for (const std::string& line : RecordWith(file, "1 SEX M")) {
            if (line.rfind("0 ", 0) == 0 || line == "1 SEX M") continue;
            written += (written.empty() ? "" : "|") + line;
        }
        EXPECT_EQ(written, c.written);
        ExpectFixedPoint(file);
    }

    // A call name that only a line outside the NAME tells is not in the name as
    // given: the name is written with its mark, its prefix still a line of its own.
    Import("0 @I1@ INDI\n1 NAME Karl Otto /Vries/\n2 SPFX de\n1 EVEN Karl\n2 TYPE Rufname\n");
    ASSERT_NE(PersonNamed("_Karl_"), nullptr);
    const std::vector<std::string> marked = RecordWith(gedexport::Export(GedcomDialect551), "1 NAME _Karl_ Otto /Vries/");
    EXPECT_EQ(Counted(marked, "1 NAME"), 1);
    EXPECT_EQ(Counted(marked, "2 SPFX de"), 1);

    // A prefix that a surname holds inside a word only stays a line of its own
    // when the given name changes, and out of the NAME line.
    Import("0 @I1@ INDI\n1 NAME Lorenzo /Mendes/\n2 SPFX de\n");
    ASSERT_NE(PersonNamed("Lorenzo"), nullptr);
    PersonNamed("Lorenzo")->GivenNames.assign("Cosimo");
    EXPECT_EQ(RecordWith(gedexport::Export(GedcomDialect551), "1 NAME Cosimo /Mendes/"),
              (std::vector<std::string>{"0 @I1@ INDI", "1 NAME Cosimo /Mendes/", "2 SPFX de", "2 GIVN Cosimo",
                                        "2 SURN Mendes"}));

    // A surname the user changed goes into the NAME line and SURN; the prefix
    // the user took off goes, the given-name piece stays as it was.
    Import("0 @I1@ INDI\n1 NAME Ivan Petrovych /Kovalenko/\n2 GIVN Ivan\n2 SPFX de\n");
    TPerson* ivan = PersonNamed("Ivan");
    ASSERT_NE(ivan, nullptr);
    ivan->BirthName.assign("Koval");
    const std::vector<std::string> changed = RecordWith(gedexport::Export(GedcomDialect551), "2 SURN Koval");
    EXPECT_EQ(changed, (std::vector<std::string>{"0 @I1@ INDI", "1 NAME Ivan Petrovych /Koval/", "2 GIVN Ivan",
                                                 "2 SURN Koval"}));
}

// Every date the export writes is one of the grammar or a date phrase, and
// comes back as it went.
TEST_F(GedcomReadBackTest, EveryDateWrittenIsADateOrAPhrase) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"@#DJULIAN@ 24 APR 1827", "@#DJULIAN@ 24 APR 1827"},
        {"ABT @#DJULIAN@ 1709", "ABT @#DJULIAN@ 1709"},
        {"@#DFRENCH R@ 1 VEND 12", "@#DFRENCH R@ 1 VEND 12"},
        {"ABT 1103/1104", "ABT 1103/04"},
        {"1750/51", "1750/51"},
        // A dual year as other programs give it, with a day and month too.
        {"1407/8", "1407/08"},
        {"ABT 1604/5", "ABT 1604/05"},
        {"17 JAN 1606/7", "17 JAN 1606/07"},
        {"12 MAR 1637/1638", "12 MAR 1637/38"},
        {"MAR 1699/1700", "MAR 1699/00"},
        {"1056/1060", "(1056/1060)"},
        {"10 JAN", "(10 JAN)"},
        {"ABT 85", "ABT 85"},
        {"BET 12 AND 14", "BET 12 AND 14"},
        {"AFT 37", "AFT 37"},
        {"(Late in June 1712)", "(Late in June 1712)"},
        {"(Late in Jun 1712)", "(Late in Jun 1712)"},
        {"INT 1712 (about June)", "INT 1712 (about June)"},
        {"FROM 3 MAY 1850 TO 1860", "FROM 3 MAY 1850 TO 1860"},
        {"12 MAY 1850", "12 MAY 1850"},
        // Years of three and four digits below 100, with the zeros they were given.
        {"032", "032"},
        {"0032", "0032"},
        {"ABT 032", "ABT 032"},
        // A phrase read back keeps its text.
        {"04 MAR", "(04 MAR)"},
        {"(04 MAR)", "(04 MAR)"},
        // What the date reading would pass over stays in a phrase.
        {"-5", "(-5)"},
        {"1699/000", "(1699/000)"},
        {"1699/0", "1699/00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Import(std::string("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE ") + c.value + "\n");
        const std::string file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(Counted(RecordWith(file, "1 NAME Eva /Alt/"), std::string("2 DATE ") + c.written), 1) << file;
        EXPECT_TRUE(IsGedcomDateValue(c.written));
        ExpectFixedPoint(file);
    }
    // What the user typed that is no date goes as a phrase.
    const struct {
        const char* typed;
        const char* written;
    } typed[] = {
        {"unbekannt", "(unbekannt)"}, {"12.05.", "(12 MAY)"}, {"18?\?", "(18?\?)"}, {"um 18?\?", "(um 18?\?)"},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n");
        PersonNamed("Eva")->BirthDate.assign(c.typed);
        EXPECT_EQ(Counted(RecordWith(gedexport::Export(GedcomDialect551), "1 NAME Eva /Alt/"),
                          std::string("2 DATE ") + c.written), 1);
    }
    for (const char* wrong : {"abt. 1850", "12.05.1850", "ABT  1850", "32 JAN 1850", "JAN", "1850 ABT", "BET 1850"})
        EXPECT_FALSE(IsGedcomDateValue(wrong)) << wrong;
}

// ANSEL's own characters of GEDCOM and its marks, which stand before their
// letter, split from it by CONC: written as the characters they are, in
// UTF-8 and in the ANSI code page as far as it has them.
TEST_F(GedcomReadBackTest, AnselTextsComeBackAsTheirCharacters) {
    const std::string bytes = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Eva /Alt/\n"
                              "1 NOTE Une f\xE3\n2 CONC ete \xBE \xBF \xCD \xCE \xE2\n2 CONC \xCD\xBE\n0 TRLR\n";
    ASSERT_EQ(ImportBytes(bytes).code, 1);
    const struct {
        bool utf8;
        const char* note;
    } outputs[] = {
        {true, "1 NOTE Une f\xC3\xAAte \xE2\x96\xA1 \xE2\x96\xA0 e o \xC3\xA9\xE2\x96\xA1"},
        {false, "1 NOTE Une f\xEAte ? ? e o \xE9?"},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.utf8 ? "UTF-8" : "ANSI");
        const std::vector<std::string> record = RecordWith(gedexport::Export(GedcomDialect551, o.utf8), "1 NAME Eva /Alt/");
        EXPECT_EQ(Counted(record, o.note), 1) << ::testing::PrintToString(record);
    }
}

// The header declares a place form only where the file's places follow one;
// the submitter's name and address are the originator, its other lines come
// back in the submitter record; a long address line goes on in CONT lines.
TEST_F(GedcomReadBackTest, HeaderAndSubmitterSayOnlyWhatTheFileSaid) {
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n";
    const std::string submitter = "0 @U1@ SUBM\n1 NAME Tester\n1 ADDR Weg 1\n2 CONT 12345 Ort\n1 PHON 0123 456\n"
                                  "1 EMAIL t@example.org\n1 _UID 42\n1 CHAN\n2 DATE 1 JAN 2020\n";
    const std::string person = "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 PLAC Ort, Kreis, Land\n0 TRLR\n";
    ASSERT_EQ(ImportBytes(head + "1 PLAC\n2 FORM City, County, Country\n" + submitter + person).code, 1);
    EXPECT_EQ(OriginatorText, "Tester\nWeg 1\n12345 Ort\n");
    std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> header = RecordWith(file, "1 GEDC");
    EXPECT_EQ(Counted(header, "1 PLAC"), 1) << file;
    EXPECT_EQ(Counted(header, "2 FORM City, County, Country"), 1);
    const std::vector<std::string> subm = RecordWith(file, "0 @SUBM@ SUBM");
    for (const char* line : {"1 NAME Tester", "1 ADDR Weg 1", "2 CONT 12345 Ort", "1 PHON 0123 456",
                             "1 EMAIL t@@example.org", "1 _UID 42", "1 CHAN", "2 DATE 1 JAN 2020"})
        EXPECT_EQ(Counted(subm, line), 1) << line << "\n" << file;
    EXPECT_EQ(Counted(gedcomtest::FileLines(file), "0 @U1@"), 0);
    ExpectFixedPoint(file);

    // No place form declared: none is invented. An address line too long for
    // one line goes on in CONT lines, never in CONC.
    ASSERT_EQ(ImportBytes(head + submitter + person).code, 1);
    OriginatorText = "Tester\n" + std::string(300, 'x') + "\n";
    file = gedexport::Export(GedcomDialect551);
    EXPECT_EQ(Counted(RecordWith(file, "1 GEDC"), "1 PLAC"), 0);
    const std::vector<std::string> cut = RecordWith(file, "0 @SUBM@ SUBM");
    EXPECT_EQ(Counted(cut, "2 CONC"), 0) << file;
    EXPECT_EQ(Counted(cut, "2 CONT x"), 1) << file;
}

// Only the submitter the header names gives the originator; every other
// submitter comes back as a record of its own, one without a name too, so
// the address stays as it came round after round and the file stays valid.
TEST_F(GedcomReadBackTest, OnlyTheHeadersSubmitterGivesTheOriginator) {
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U2@\n";
    const std::string submitters = "0 @U1@ SUBM\n1 NAME Other\n1 ADDR Street 1\n1 RIN 1\n"
                                   "0 @U2@ SUBM\n1 NAME Tester\n1 ADDR Weg 1\n1 RIN 2\n"
                                   "0 @U3@ SUBM\n1 ADDR Nowhere 3\n1 RIN 3\n";
    ASSERT_EQ(ImportBytes(head + submitters + "0 @I1@ INDI\n1 NAME Eva /Alt/\n0 TRLR\n").code, 1);
    EXPECT_EQ(OriginatorText, "Tester\nWeg 1\n");
    std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> own = RecordWith(file, "0 @SUBM@ SUBM");
    EXPECT_EQ(own, (std::vector<std::string>{"0 @SUBM@ SUBM", "1 NAME Tester", "1 ADDR Weg 1", "1 RIN 2"})) << file;
    EXPECT_EQ(RecordWith(file, "0 @U1@ SUBM"),
              (std::vector<std::string>{"0 @U1@ SUBM", "1 NAME Other", "1 ADDR Street 1", "1 RIN 1"}));
    EXPECT_EQ(RecordWith(file, "0 @U3@ SUBM"),
              (std::vector<std::string>{"0 @U3@ SUBM", "1 NAME", "1 ADDR Nowhere 3", "1 RIN 3"}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ImportBytes(file).code, 1);
        EXPECT_EQ(OriginatorText, "Tester\nWeg 1\n") << round;
    }
    ExpectFixedPoint(file);
    if (gedexport::HaveGedcomValidator()) {
        const fs::path path = dir_.path() / "submitters.ged";
        kgtest::WriteFileBytes(path, file);
        EXPECT_EQ(gedexport::ValidatorFaults(path), std::vector<std::string>{"valid=1"});
    }

    // A header naming no submitter of the file, or none: the first gives it, as it gave it before.
    for (const char* named : {"1 SUBM @SUBM@\n", ""}) {
        SCOPED_TRACE(named);
        const std::string bare = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
        ASSERT_EQ(ImportBytes(bare + named + submitters + "0 TRLR\n").code, 1);
        EXPECT_EQ(OriginatorText, "Other\nStreet 1\n");
        file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(RecordWith(file, "0 @SUBM@ SUBM"),
                  (std::vector<std::string>{"0 @SUBM@ SUBM", "1 NAME Other", "1 ADDR Street 1", "1 RIN 1"}));
        EXPECT_EQ(Counted(RecordWith(file, "0 @U2@ SUBM"), "1 NAME Tester"), 1) << file;
        EXPECT_TRUE(RecordWith(file, "0 @U1@ SUBM").empty());
    }

    // An originator whose address lines are empty gets no address.
    for (const char* originator : {"Tester\n\n", "Tester\n\n\n"}) {
        OriginatorText = originator;
        EXPECT_EQ(RecordWith(gedexport::Export(GedcomDialect551), "0 @SUBM@ SUBM"),
                  (std::vector<std::string>{"0 @SUBM@ SUBM", "1 NAME Tester", "1 RIN 1"}));
    }
}

// A person's citations of source records go back as pointers to them (one
// line each), not as the records' titles, while the person's sources show
// what the import made of them; the record is written once, as it came.
TEST_F(GedcomReadBackTest, CitationsOfSourceRecordsStayPointers) {
    const std::string records = "0 @S1@ SOUR\n1 TITL Parish register\n0 @S2@ SOUR\n1 TITL Census\n2 CONT 1900\n";
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 SOUR @S1@\n1 SOUR @s2@\n" + records);
    TPerson* eva = PersonNamed("Eva");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(eva->Sources.view(), "Parish register\r\nCensus\r\n1900");
    std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> person = RecordWith(file, "1 NAME Eva /Alt/");
    EXPECT_EQ(Counted(person, "1 SOUR"), 2) << file;
    EXPECT_EQ(Counted(person, "1 SOUR @S1@"), 1);
    EXPECT_EQ(Counted(person, "1 SOUR @S2@"), 1);
    EXPECT_EQ(Counted(person, "2 CONT"), 0);
    EXPECT_EQ(Counted(gedcomtest::FileLines(file), "1 TITL Parish register"), 1);
    ExpectFixedPoint(file);

    // Beside a text of its own and a citation with its page, each comes back once.
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 SOUR Church book\n1 SOUR @S1@\n1 SOUR @S2@\n2 PAGE 12\n" + records);
    file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> mixed = RecordWith(file, "1 NAME Eva /Alt/");
    for (const char* line : {"1 SOUR Church book", "1 SOUR @S1@", "1 SOUR @S2@", "2 PAGE 12"})
        EXPECT_EQ(Counted(mixed, line), 1) << line << "\n" << file;
    EXPECT_EQ(Counted(mixed, "1 SOUR"), 3);
    ExpectFixedPoint(file);

    // Sources the user changed in the sheet are written as they now read:
    // the only citation of the record keeps it, which takes the new text.
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 SOUR @S1@\n" + records);
    EXPECT_TRUE(SetKeptText(PersonNamed("Eva"), false, OwnedText("Parish register, page 3")));
    file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> changed = RecordWith(file, "1 NAME Eva /Alt/");
    EXPECT_EQ(Counted(changed, "1 SOUR @S1@"), 1) << file;
    EXPECT_EQ(Counted(changed, "1 SOUR"), 1);
    EXPECT_EQ(RecordWith(file, "0 @S1@ SOUR"), (std::vector<std::string>{"0 @S1@ SOUR", "1 TITL Parish register, page 3"}));
    ExpectFixedPoint(file);
    EXPECT_EQ(PersonNamed("Eva")->Sources.view(), "Parish register, page 3");
}

// A replace that changes the text a citation gave the person (Lindau to
// Lindow in every text): the citation is written once, as the text the
// person now shows, never as the old pointer beside the new text; the
// shared record and another person's citation of it stay as they were.
TEST_F(GedcomReadBackTest, AChangedSourceTextTakesThePlaceOfItsCitation) {
    struct Case {
        const char* name;
        const char* citation; // the lines of Eva's citation of @S1@
        std::vector<std::string> written; // Eva's source lines after the replace
    };
    const std::vector<Case> cases = {
        {"an event's citation with its page", "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 12\n",
         {"1 SOUR Parish register Lindow", "2 CONT p. 12"}},
        {"the person's citation with its page", "1 SOUR @S1@\n2 PAGE p. 12\n", {"1 SOUR Parish register Lindow"}},
        {"beside a text of the person's own and a citation it left alone",
         "1 SOUR Church book\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 12\n2 SOUR @S2@\n",
         {"2 SOUR @S2@", "1 SOUR Church book", "2 CONT Parish register Lindow", "2 CONT p. 12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(std::string("0 @I1@ INDI\n1 NAME Eva /Alt/\n") + c.citation +
               "0 @I2@ INDI\n1 NAME Max /Alt/\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 40\n"
               "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 @S2@ SOUR\n1 TITL Census\n");
        TPerson* eva = PersonNamed("Eva");
        ASSERT_NE(eva, nullptr);
        std::string sources = eva->Sources.str();
        ASSERT_NE(sources.find("Lindau"), std::string::npos);
        sources.replace(sources.find("Lindau"), 6, "Lindow");
        eva->Sources.assign(sources);
        const std::string file = gedexport::Export(GedcomDialect551);
        std::vector<std::string> cited;
        for (const std::string& line : RecordWith(file, "1 NAME Eva /Alt/"))
            if (line.find(" SOUR") != std::string::npos || line.find(" CONT") != std::string::npos)
                cited.push_back(line);
        EXPECT_EQ(cited, c.written) << file;
        EXPECT_EQ(Counted(RecordWith(file, "1 NAME Max /Alt/"), "2 SOUR @S1@"), 1) << file;
        EXPECT_EQ(Counted(RecordWith(file, "0 @S1@ SOUR"), "1 TITL Parish register Lindau"), 1) << file;
        ExpectFixedPoint(file);
    }
}

// A person's notes go back as the NOTE lines they came as, while the notes
// read what the import made of them: a pointer to a note record stays a
// pointer, and the record is written once; several notes stay several.
TEST_F(GedcomReadBackTest, LinkedNotesAreWrittenOnce) {
    const std::string records = "0 @N1@ NOTE Shared text\n1 CONT second line\n0 @N2@ NOTE Family note\n";
    const std::string family = "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 NOTE @N2@\n";
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 SEX F\n1 NOTE @N1@\n0 @I2@ INDI\n1 NAME Max /Alt/\n1 SEX M\n"
           "1 NOTE @n1@\n" + family + records);
    TPerson* eva = PersonNamed("Eva");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(eva->Notes.view(), "Shared text\r\nsecond line");
    std::string file = gedexport::Export(GedcomDialect551);
    for (const char* name : {"1 NAME Eva /Alt/", "1 NAME Max /Alt/"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> person = RecordWith(file, name);
        EXPECT_EQ(Counted(person, "1 NOTE"), 1) << file;
        EXPECT_EQ(Counted(person, "1 NOTE @N1@"), 1);
        EXPECT_EQ(Counted(person, "2 CONT"), 0);
    }
    EXPECT_EQ(Counted(RecordWith(file, "0 @F1@ FAM"), "1 NOTE @N2@"), 1) << file;
    EXPECT_EQ(Counted(gedcomtest::FileLines(file), "0 @N1@ NOTE Shared text"), 1);
    EXPECT_EQ(Counted(gedcomtest::FileLines(file), "1 CONT second line"), 1);
    EXPECT_EQ(Counted(gedcomtest::FileLines(file), "0 @N2@ NOTE Family note"), 1);
    ExpectFixedPoint(file);

    // Several notes, inline ones and pointers, come back in their order and number.
    const std::string several = "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 NOTE First wo\n2 CONC rds\n1 NOTE @N1@\n"
                                "1 NOTE Second\n2 CONT line\n1 NOTE Third\n1 NOTE\n2 CONT Fourth\n";
    Import(several + records);
    EXPECT_EQ(PersonNamed("Eva")->Notes.view(), "First words\r\nShared text\r\nsecond line\r\nSecond\r\nline\r\nThird\r\n\r\nFourth");
    file = gedexport::Export(GedcomDialect551);
    std::vector<std::string> notes;
    for (const std::string& line : RecordWith(file, "1 NAME Eva /Alt/"))
        if (line.rfind("1 NOTE", 0) == 0 || line.rfind("2 CON", 0) == 0) notes.push_back(line);
    EXPECT_EQ(notes, (std::vector<std::string>{"1 NOTE First wo", "2 CONC rds", "1 NOTE @N1@", "1 NOTE Second",
                                               "2 CONT line", "1 NOTE Third", "1 NOTE", "2 CONT Fourth"}))
        << file;
    ExpectFixedPoint(file);

    // Notes the user changed in the sheet are written as they now read: the
    // lines whose text went go; a pointer whose text changed keeps its
    // record, which takes the text where nothing else points to it, else
    // a copy of it does.
    const std::string event = "0 @I3@ INDI\n1 NAME Udo /Alt/\n1 BIRT\n2 DATE 1900\n2 NOTE @N1@\n";
    for (const bool pointed : {false, true}) {
        SCOPED_TRACE(pointed ? "an event points to the record" : "only the persons");
        Import(several + "0 @I2@ INDI\n1 NAME Max /Alt/\n1 NOTE @N1@\n" + (pointed ? event : "") + records);
        EXPECT_TRUE(SetKeptText(PersonNamed("Eva"), true, OwnedText("First words\r\nMy own words\r\n\r\nFourth")));
        file = gedexport::Export(GedcomDialect551);
        std::vector<std::string> changed;
        for (const std::string& line : RecordWith(file, "1 NAME Eva /Alt/"))
            if (line.rfind("1 NOTE", 0) == 0 || line.rfind("2 CON", 0) == 0) changed.push_back(line);
        EXPECT_EQ(changed, (std::vector<std::string>{"1 NOTE First wo", "2 CONC rds", "1 NOTE My own words", "1 NOTE",
                                                     "2 CONT Fourth"}))
            << file;
        EXPECT_EQ(Counted(RecordWith(file, "1 NAME Max /Alt/"), "1 NOTE @N1@"), 1);
        EXPECT_EQ(Counted(gedcomtest::FileLines(file), "0 @N1@ NOTE"), 1);
        EXPECT_TRUE(SetKeptText(PersonNamed("Max"), true, OwnedText("Changed too")));
        file = gedexport::Export(GedcomDialect551);
        const char* const record = pointed ? "@N3@" : "@N1@"; // @N2@ is the family's
        EXPECT_EQ(Counted(RecordWith(file, "1 NAME Max /Alt/"), std::string("1 NOTE ") + record), 1) << file;
        EXPECT_EQ(Counted(gedcomtest::FileLines(file), std::string("0 ") + record + " NOTE Changed too"), 1) << file;
        EXPECT_EQ(Counted(gedcomtest::FileLines(file), "0 @N1@ NOTE Shared text"), pointed ? 1 : 0) << file;
        ExpectFixedPoint(file);
    }
}

// The quality of a citation is a code of the citation, not a line of the
// person's sources: it stays a GEDCOM line and is written back as one.
TEST_F(GedcomReadBackTest, ACitationsQualityIsNoSourceText) {
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE folio 12\n3 QUAY 2\n"
           "1 DEAT\n2 SOUR Church book\n3 QUAY 1\n1 SOUR @S1@\n2 QUAY 3\n1 SOUR Letters\n2 QUAY 0\n"
           "0 @S1@ SOUR\n1 TITL Parish register\n");
    TPerson* eva = PersonNamed("Eva");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(eva->Sources.view(), "Parish register\r\nfolio 12\r\nChurch book\r\nParish register\r\nLetters");
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> person = RecordWith(file, "1 NAME Eva /Alt/");
    for (const char* line : {"3 QUAY 2", "3 QUAY 1", "2 QUAY 3", "2 QUAY 0", "3 PAGE folio 12"})
        EXPECT_EQ(Counted(person, line), 1) << line << "\n" << file;
    for (const std::string& line : person) EXPECT_EQ(line.find("CONT"), std::string::npos) << file;
    ExpectFixedPoint(file);
}

// A submitter whose name and address are empty names no originator: the
// import says so, and the export writes no empty name, which its own import
// would take for none. Empty lines ahead of a name do not hide it.
TEST_F(GedcomReadBackTest, AnEmptySubmitterNamesNoOriginator) {
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n";
    const struct {
        const char* submitter;
        bool named;
        std::vector<std::string> written;
    } cases[] = {
        {"1 NAME\n1 ADDR\n", false, {"0 @SUBM@ SUBM"}},
        {"1 NAME\n1 ADDR\n2 CONT\n", false, {"0 @SUBM@ SUBM"}},
        {"1 NAME\n", false, {"0 @SUBM@ SUBM"}},
        {"1 NAME\n1 ADDR Weg 1\n2 CONT Dorf\n", true, {"0 @SUBM@ SUBM", "1 NAME Weg 1", "1 ADDR Dorf"}},
        {"1 NAME Tester\n1 ADDR\n", true, {"0 @SUBM@ SUBM", "1 NAME Tester"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.submitter);
        ImportReport.Clear();
        ASSERT_EQ(ImportBytes(head + "0 @U1@ SUBM\n" + c.submitter + "0 @I1@ INDI\n1 NAME Eva /Alt/\n0 TRLR\n").code, 1);
        EXPECT_EQ(NamesOriginator(OriginatorText), c.named);
        const std::vector<WideString>& other = ImportReport.SonstigesList;
        EXPECT_EQ(std::count(other.begin(), other.end(), GetLangText("OriginatorMissing")), c.named ? 0 : 1);
        const std::string file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(RecordWith(file, "0 @SUBM@ SUBM"), c.written) << file;
        ASSERT_EQ(ImportBytes(file).code, 1);
        EXPECT_EQ(NamesOriginator(OriginatorText), c.named);
        ExpectFixedPoint(file);
    }
}

// A note of very many pieces, lines of their own or one long line, is
// written whole by a person written through its kept lines, and read back
// as it was.
TEST_F(GedcomReadBackTest, ANoteOfManyPiecesIsWrittenWhole) {
    constexpr int kPieces = 10000;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "CONT" : "CONC");
        std::string records = "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 _UID 1\n1 NOTE Start\n";
        std::string expected = "Start";
        for (int i = 0; i < kPieces; ++i) {
            const std::string piece = lines ? "line " + std::to_string(i) : std::string(188, static_cast<char>('a' + i % 26));
            records += (lines ? "2 CONT " : "2 CONC ") + piece + "\n";
            expected += (lines ? "\r\n" : "") + piece;
        }
        Import(records);
        ASSERT_NE(PersonNamed("Eva"), nullptr);
        ASSERT_TRUE(PersonNamed("Eva")->Notes.view() == expected);
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::vector<std::string> person = RecordWith(file, "1 NAME Eva /Alt/");
        EXPECT_EQ(Counted(person, lines ? "2 CONT" : "2 CONC"), kPieces);
        ASSERT_EQ(ImportBytes(file).code, 1);
        ASSERT_NE(PersonNamed("Eva"), nullptr);
        EXPECT_TRUE(PersonNamed("Eva")->Notes.view() == expected);
    }
}

// A file that says ASCII but holds 8-bit letters is read by its bytes: UTF-8
// when they are, else the code page whose letters they make; the report says which.
TEST_F(GedcomReadBackTest, AFileSayingAsciiIsReadByItsBytes) {
    const struct {
        const char* name;
        const char16_t* given;
        const char* taken;
    } cases[] = {
        {"Honor\xE9", u"Honor\u00E9", "Windows-1252"},
        {"Honor\xC3\xA9", u"Honor\u00E9", "UTF-8"},
        {"J\x81rgen", u"J\u00FCrgen", "DOS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        ImportReport.Clear();
        const std::string bytes = std::string("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME ") +
                                  c.name + " /Test/\n0 TRLR\n";
        ASSERT_EQ(ImportBytes(bytes).code, 1);
        ASSERT_NE(FamilyList, nullptr);
        EXPECT_EQ(DecodeStoredText(GetFirstPerson(FamilyList)->GivenNames.view()), c.given);
        bool told = false;
        for (const WideString& line : ImportReport.AllgemeinList)
            told = told || line.find(Utf8ToWide(c.taken)) != WideString::npos;
        EXPECT_TRUE(told);
    }
}

// One code page reads every 8-bit line of such a file, chosen from all of
// them: a line whose letter both code pages make (0xE1: Windows a, DOS sharp
// s) follows the rest of the file, and alone it is taken as Windows. The
// report names the code page once.
TEST_F(GedcomReadBackTest, OneCodePageReadsAFileSayingAscii) {
    const struct {
        const char* name;
        std::vector<std::string> givens; // as the file gives them
        std::vector<std::u16string> expected;
        const char* taken;
        const char* notTaken;
    } cases[] = {
        {"a single shared letter", {"M\xE1laga"}, {u"M\u00E1laga"}, "Windows-1252", "DOS"},
        {"Windows letters, then a shared one", {"Honor\xE9", "M\xE1laga"}, {u"Honor\u00E9", u"M\u00E1laga"},
         "Windows-1252", "DOS"},
        {"a shared letter, then Windows letters", {"M\xE1laga", "Honor\xE9"}, {u"M\u00E1laga", u"Honor\u00E9"},
         "Windows-1252", "DOS"},
        {"DOS letters, then a shared one", {"J\x81rgen", "Stra\xE1" "e"}, {u"J\u00FCrgen", u"Stra\u00DFe"}, "DOS",
         "Windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportReport.Clear();
        std::string bytes = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ASCII\n";
        for (std::size_t i = 0; i < c.givens.size(); ++i)
            bytes += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + c.givens[i] + " /Test/\n";
        ASSERT_EQ(ImportBytes(bytes + "0 TRLR\n").code, 1);
        ASSERT_NE(FamilyList, nullptr);
        std::vector<std::u16string> read;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) read.push_back(DecodeStoredText(p->GivenNames.view()));
        std::vector<std::u16string> expected = c.expected;
        std::sort(read.begin(), read.end()); // the list keeps its own order
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected);
        int told = 0, wrong = 0;
        for (const WideString& line : ImportReport.AllgemeinList) {
            told += line.find(Utf8ToWide(c.taken)) != WideString::npos;
            wrong += line.find(Utf8ToWide(c.notTaken)) != WideString::npos;
        }
        EXPECT_EQ(told, 1);
        EXPECT_EQ(wrong, 0);
    }
}

// A suffix whose line gives its letter in the code page joins a surname given
// as UTF-8 as letters: the name reads as its lines read, and every save writes
// it as the first did.
TEST_F(GedcomReadBackTest, ASuffixInTheCodePageJoinsAUtf8SurnameAsLetters) {
    const std::string file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ANSI\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
                             "0 @I1@ INDI\n1 NAME Michael /Gar\xC3\xA7on/\n2 NSFX \xAB\n0 TRLR\n";
    ASSERT_EQ(ImportBytes(file).code, 1);
    ASSERT_NE(PersonNamed("Michael"), nullptr);
    EXPECT_EQ(DecodeStoredText(PersonNamed("Michael")->BirthName.view()), u"Gar\u00E7on (\u00AB)");
    const std::string first = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> record = RecordWith(first, "1 NAME Michael /Gar\xC3\xA7on/");
    ASSERT_FALSE(record.empty()) << first;
    EXPECT_EQ(Counted(record, "2 SURN Gar\xC3\xA7on"), 1) << first;
    EXPECT_EQ(Counted(record, "2 NSFX \xC2\xAB"), 1) << first;
    ExpectFixedPoint(first);
}

} // namespace

// Every save of a file is the first one again: no note, source or name piece
// gains text when the export is read back and written once more.
TEST_F(GedcomReadBackTest, NotesSourcesAndNamesStayAsTheyAreAtEverySave) {
    const struct {
        const char* records;
        const char* start;   // the line that opens the record looked at
        const char* written; // its lines after the first, as the first export writes them
    } cases[] = {
        // A note record that holds its own reference, cited beside a pointer to no record.
        {"0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n1 BIRT\n2 NOTE @NM@\n3 NOTE @N1@\n"
         "0 @N1@ NOTE Shared note @N1@\n",
         "0 @I1@ INDI", nullptr},
        // Text the file gave escaped is text, never a reference.
        {"0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE see @@N1@@\n1 NOTE @@N1@@\n0 @N1@ NOTE Shared\n", "0 @I1@ INDI",
         "1 NAME Anna /Berg/|2 GIVN Anna|2 SURN Berg|1 NOTE see @@N1@@|2 CONT @@N1@@"},
        // A citation of a source record without text: its page is written once, with it.
        {"0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 45\n0 @S1@ SOUR\n1 AUTH Clerk\n", "0 @I1@ INDI",
         "1 BIRT|2 SOUR @S1@|3 PAGE p. 45|1 NAME Anna /Berg/|2 GIVN Anna|2 SURN Berg"},
        // A note that holds one pointer many times keeps the pointers.
        {"0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n1 NOTE Own\n1 NOTE @N1@\n1 NOTE @N1@\n"
         "0 @N1@ NOTE Shared\n1 CONT text\n",
         "0 @I1@ INDI", "1 NAME Anna /Berg/|2 GIVN Anna|2 SURN Berg|1 NOTE @N1@|1 NOTE Own|1 NOTE @N1@|1 NOTE @N1@"},
        // A name piece's CONC lines come back as they read (the split between letters, as every CONC is written).
        {"0 @I1@ INDI\n1 NAME Hans /Mu ller/\n2 SURN Mu\n3 CONC  ller\n", "0 @I1@ INDI",
         "1 NAME Hans /Mu ller/|2 SURN M|3 CONC u ller|2 GIVN Hans"},
        {"0 @I1@ INDI\n1 NAME Karl /Nord/\n2 SURN\n3 CONC  Nord\n", "0 @I1@ INDI",
         "1 NAME Karl /Nord/|2 SURN|3 CONC  Nord|2 GIVN Karl"},
        // A surname-first name keeps its order.
        {"0 @I1@ INDI\n1 NAME /Wang/ Li\n", "0 @I1@ INDI", "1 NAME /Wang/ Li|2 GIVN Li|2 SURN Wang"},
        // The mark of the call name is no letter of the given names.
        {"0 @I1@ INDI\n1 NAME *Karl /Vries/\n2 SPFX de\n", "0 @I1@ INDI",
         "1 NAME *Karl /Vries/|2 SPFX de|2 GIVN Karl|2 SURN Vries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        Import(c.records);
        const std::string first = gedexport::Export(GedcomDialect551);
        if (c.written) {
            std::string written;
            for (const std::string& line : RecordWith(first, c.start))
                if (line.rfind("0 ", 0) != 0) written += (written.empty() ? "" : "|") + line;
            EXPECT_EQ(written, c.written) << first;
        }
        ExpectFixedPoint(first);
        ExpectFixedPoint(first);
    }
}

// A note that holds one pointer thousands of times is read and written in
// proportion to the file: the record's text is in the person's notes once.
TEST_F(GedcomReadBackTest, ANoteHoldingAPointerOftenStaysInProportion) {
    const std::string text(16000, 'x');
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "NOTE lines" : "CONC pieces");
        std::string records = "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 NOTE @N1@\n";
        for (int i = 0; i < 400; ++i) records += lines ? "1 NOTE @N1@\n" : "2 CONC @N1@\n";
        records += "0 @N1@ NOTE " + text + "\n";
        Import(records);
        ASSERT_NE(PersonNamed("Eva"), nullptr);
        EXPECT_LT(PersonNamed("Eva")->Notes.view().size(), 2 * text.size());
        const std::string file = gedexport::Export(GedcomDialect551);
        EXPECT_LT(file.size(), 3 * (records.size() + text.size()));
        EXPECT_EQ(Counted(RecordWith(file, "1 NAME Eva /Alt/"), "1 NOTE @N1@"), lines ? 401 : 0);
        ExpectFixedPoint(file);
    }
}

// A name changed after the import (by a replace, the equaliser) writes its
// pieces from the changed fields, none from the name as the file gave it.
TEST_F(GedcomReadBackTest, AChangedNameWritesNoPieceOfTheOldName) {
    const struct {
        const char* lines;   // below "0 @I1@ INDI"
        const char* written; // the NAME line and the lines below it after the change
    } cases[] = {
        {"1 NAME Ann B. Carter\n2 GIVN Ann, B., Carter\n", "1 NAME Ann B. /Karter/|2 GIVN Ann B.|2 SURN Karter"},
        {"1 NAME Ann /Carter/\n2 SURN Carter-Smith\n3 _CTAG s\n",
         "1 NAME Ann /Karter/|2 SURN Karter|3 _CTAG s|2 GIVN Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Import(std::string("0 @I1@ INDI\n") + c.lines + "1 SEX F\n");
        TPerson* ann = PersonNamed("Ann");
        ASSERT_NE(ann, nullptr);
        ann->BirthName.assign("Karter");
        const std::string file = gedexport::Export(GedcomDialect551);
        std::string written;
        for (const std::string& line : RecordWith(file, "1 SEX F"))
            if (line.rfind("0 ", 0) != 0 && line != "1 SEX F") written += (written.empty() ? "" : "|") + line;
        EXPECT_EQ(written, c.written);
        ExpectFixedPoint(file);
    }
}
