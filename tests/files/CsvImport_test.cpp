// Reading tables: encodings, cells, columns and their merge rules, linking by
// references and by names, round trips through the writer, damaged tables,
// and the command that replaces the family only by a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CsvTableTestSupport.h"
#include "FamilyFileTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "files/CsvTable.h"
#include "files/GedcomChildLimit.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Relatives.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/ScriptedUi.h"

namespace {

// Fixture for reading tables: family state is reset around each test, and the surname setting is
// forced to 0 during the test and put back afterwards.
class CsvImportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    // Name texts of relatives with the birth names, whatever the settings say.
    void SetUp() override {
        fftest::ResetFamilyState();
        NoSurname = 0;
    }
    void TearDown() override {
        NoSurname = noSurname_;
        fftest::ResetFamilyState();
    }

    // Reads the table and keeps its persons for the test.
    const TPerson* Read(const std::string& bytes) {
        // The result stays in the member, because the read persons are reached through First()
        // afterwards; a new Read replaces the previous result.
        result_ = ReadCsvTable(bytes);
        return result_.First();
    }
    // Collects the read persons in row order by following Next from the first.
    std::vector<const TPerson*> Persons() const {
        std::vector<const TPerson*> out;
        for (const TPerson* p = result_.First(); p; p = p->Next) out.push_back(p);
        return out;
    }

    CsvReadResult result_;
    // Initialized when the fixture is constructed, before SetUp sets NoSurname to 0, so TearDown
    // restores the value from before the test.
    const int noSurname_ = NoSurname;
    kgtest::TempDir dir_;
    ScriptedUi boxes_;
};

// Builds little-endian UTF-16 bytes: the FF FE mark, then each unit with its low byte first.
std::string Utf16(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST(CsvCells, ColumnsAreCountedAndCutOutsideQuotes) {
    struct Row {
        const char* line;
        int count;
        std::vector<std::string> cells;
    };
    // count is the number of separators outside quotes, one less than the cells. Inside quotes a
    // CR becomes CR LF and CR LF stays. An apostrophe quotes only when a matching one ends the
    // cell at a separator or line end, so the name row's apostrophes stay text. An unclosed quote
    // swallows the rest of the line, and text after a closing quote is dropped.
    const Row rows[] = {
        {"a;b;c", 2, {"a", "b", "c"}},
        {"\"a;b\";c", 1, {"a;b", "c"}},
        {"\"say \"\"hi\"\"\";x", 1, {"say \"hi\"", "x"}},
        {"\"tab\there\";\"line\rbreak\"", 1, {"tab\there", "line\r\nbreak"}},
        {"\"crlf\r\nstays\"", 0, {"crlf\r\nstays"}},
        {";;", 2, {"", "", ""}},
        {"x;'a;b';y", 2, {"x", "a;b", "y"}},
        {"'a;b'", 0, {"a;b"}},
        // An apostrophe inside names is text, not a quote.
        {"'t Hart;Jan;O'Neil;d'Arc", 3, {"'t Hart", "Jan", "O'Neil", "d'Arc"}},
        {"\"open;never;closed", 0, {"open;never;closed"}},
        {"\"a\"junk;b", 1, {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(CsvFieldCount(std::string_view(row.line), ';'), row.count);
        std::vector<std::string> cells;
        SplitCsvLine(std::string_view(row.line), ';', cells);
        EXPECT_EQ(cells, row.cells);
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            EXPECT_EQ(GetCsvField(std::string_view(row.line), ';', static_cast<int>(i + 1)), row.cells[i]);
        // Fields are numbered from 1, and asking for one past the last gives an empty string.
        EXPECT_EQ(GetCsvField(std::string_view(row.line), ';', static_cast<int>(row.cells.size() + 1)), "");
    }
}

TEST(CsvCells, HeaderNamesAreFoundInsideTheCellInTheirOrder) {
    struct Row {
        const char* header;
        int field;
    };
    // Header names are trimmed and matched whatever their case, with prefixes and number suffixes
    // allowed; the longer names win over the shorter ones they contain, so OBJE.TITL is the media
    // title, not TITL, and FATH.NAME is not NAME. An unknown or empty cell gives 0.
    const Row rows[] = {
        {"REFN", CsvRefn},           {" name ", CsvName},           {"MARR.SPOU.NAME.2", CsvPartnerName},
        {"MARR.SPOU.REFN.1", CsvPartnerRefn}, {"FATH.NAME", CsvFatherName}, {"Person.SURN", CsvSurname},
        {"CONF.PLAC", CsvConfirmationPlace}, {"_MARNM", CsvCurrentSurname}, {"OBJE.TITL", CsvMediaTitle},
        {"TITL", CsvTitle},          {"Geburtstag", 0},                {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        EXPECT_EQ(CsvHeaderToField(row.header), row.field);
    }
}

TEST_F(CsvImportTest, TheEncodingsAreReadByTheirMarks) {
    struct Row {
        const char* name;
        std::string bytes;
        CsvEncoding encoding;
        std::string birthName; // stored
    };
    // A table without a mark is stored as its bytes, and one with the UTF-8 mark keeps its UTF-8
    // bytes. UTF-16 cells are stored in the code page where they fit and as UTF-8 where they do
    // not; the last table also lacks a final line end.
    const Row rows[] = {
        {"ANSI", "SURN;GIVN\r\nM\xFCller;Hans\r\n", CsvEncoding::Narrow, "M\xFCller"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFSURN;GIVN\r\nM\xC3\xBCller;Hans\r\n", CsvEncoding::Utf8Bom, "M\xC3\xBCller"},
        {"UTF-16", Utf16(u"SURN\tGIVN\r\nM\u00FCller\tHans\r\n"), CsvEncoding::Utf16, "M\xFCller"},
        {"UTF-16 beyond the code page", Utf16(u"SURN\tGIVN\r\n\u6771\u4EAC\tHans"), CsvEncoding::Utf16,
         "\xE6\x9D\xB1\xE4\xBA\xAC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Read(row.bytes), nullptr);
        EXPECT_EQ(result_.encoding, row.encoding);
        EXPECT_EQ(Persons().size(), 1u);
        EXPECT_EQ(result_.First()->BirthName.str(), row.birthName);
        EXPECT_EQ(result_.First()->GivenNames.str(), "Hans");
    }
}

TEST_F(CsvImportTest, TheSeparatorIsTheMostFrequentOutsideQuotes) {
    struct Row {
        const char* table;
        char separator;
    };
    // The header is counted outside quotes: in the first row the quoted commas are ignored so ';'
    // wins, and in the third two tabs beat one ';'. The last row has one ';' and one ',', and ';'
    // is kept as the earlier candidate.
    const Row rows[] = {
        {"SURN;GIVN;\"x,y,z\"\r\nA;B;C", ';'},
        {"SURN,GIVN,\"x;y\"\r\nA,B,C", ','},
        {"SURN\tGIVN\tx;y\r\nA\tB\tC;D", '\t'},
        {"SURN;GIVN,x\r\nA;B,C", ';'}, // a tie keeps the earlier candidate
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        ASSERT_NE(Read(row.table), nullptr);
        EXPECT_EQ(result_.separator, row.separator);
        EXPECT_EQ(result_.First()->BirthName.str(), "A");
    }
}

TEST_F(CsvImportTest, QuotedCellsKeepSeparatorsTabsQuotesAndLineBreaks) {
    // The first row's note has both CR LF and a bare LF, and both come back as CR LF; doubled
    // quotes become one and the tab stays.
    Read("SURN;NOTE;SOUR\r\n\"A;B\";\"one\r\ntwo\nthree\";\"tab\there \"\"q\"\"\"\r\nC;x;y\r\n");
    const auto persons = Persons();
    ASSERT_EQ(persons.size(), 2u);
    EXPECT_EQ(persons[0]->BirthName.str(), "A;B");
    EXPECT_EQ(persons[0]->Notes.str(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(persons[0]->Sources.str(), "tab\there \"q\"");
    EXPECT_EQ(persons[1]->BirthName.str(), "C");
}

TEST_F(CsvImportTest, RowsOfAnyLengthAreRead) {
    const std::string longNote(300000, 'n');
    // A 300000-character note shows there is no line limit. Cells beyond the header are ignored, a
    // short row leaves its missing columns empty, and both the blank line and the ";;" row are
    // dropped because all their cells are empty. The last row has no line end.
    Read("SURN;NOTE;GIVN\r\nShort\r\nLong;" + longNote + ";G;extra;cells;ignored\r\n\r\n;;\r\nLast;;H");
    const auto persons = Persons();
    ASSERT_EQ(persons.size(), 3u); // the empty rows are dropped
    EXPECT_EQ(persons[0]->BirthName.str(), "Short");
    EXPECT_EQ(persons[1]->Notes.size(), longNote.size());
    EXPECT_EQ(persons[1]->GivenNames.str(), "G");
    EXPECT_EQ(persons[2]->GivenNames.str(), "H");
}

TEST_F(CsvImportTest, FieldsMergeRepeatedColumnsByTheirRules) {
    struct Row {
        const char* table;
        std::string (*get)(const TPerson*);
        const char* expected;
    };
    // For repeated surnames the later cell becomes the name and the earlier one is kept in
    // parentheses; an earlier "(A)" or an equal name is not added twice. Given names split after
    // the first word, and dates are trimmed and joined by a space. Occupations and notes are
    // joined with ", " and the "0" cell is skipped.
    const Row rows[] = {
        {"SURN;SURN\r\nA;B", [](const TPerson* p) { return p->BirthName.str(); }, "B (A)"},
        {"SURN;SURN\r\n(A);A", [](const TPerson* p) { return p->BirthName.str(); }, "A"},
        {"SURN;SURN\r\nMeier;Meier", [](const TPerson* p) { return p->BirthName.str(); }, "Meier"},
        {"GIVN\r\nHans Peter Paul", [](const TPerson* p) { return p->GivenNames.str() + "|" + p->SecondGivenNames.str(); },
         "Hans|Peter Paul"},
        {"BIRT.DATE;BIRT.DATE\r\n 12.05. ;1850", [](const TPerson* p) { return p->BirthDate.str(); }, "12.05. 1850"},
        {"OCCU;OCCU;OCCU\r\nBauer;0;Wirt", [](const TPerson* p) { return p->Occupation.str(); }, "Bauer, Wirt"},
        {"NOTE;NOTE\r\na;b", [](const TPerson* p) { return p->Notes.str(); }, "a, b"},
        {"MARR.DATE;MARR.DATE;MARR.SPOU.NAME;MARR.SPOU.NAME\r\n1890;1900;;Karl",
         [](const TPerson* p) {
             // Each marriage-date column fills its own entry in order; the second entry's empty
             // first partner name cell leaves that entry's date alone.
             return std::string(GetMarriageDate(p, 0)) + "|" + GetMarriageDate(p, 1) + "|" + GetPartnerNameText(p, 1);
         },
         "1890|1900|Karl"},
        {"OBJE.FILE;OBJE.TITL\r\n\"/a/x.jpg\r/b/y.png\";\"\rY\"",
         [](const TPerson* p) {
             // A CR inside a media cell separates several files, and the titles split the same
             // way, so "\rY" gives an empty first title and Y for the second.
             return GetMediaFolder(p, 0) + GetMediaFileName(p, 0) + "=" + GetMediaTitle(p, 0) + "|" + GetMediaFolder(p, 1) +
                    GetMediaFileName(p, 1) + "=" + GetMediaTitle(p, 1);
         },
         "/a/x.jpg=|/b/y.png=Y"},
        {"SURN;CONF.DATE;CONF.ADDR;CONF.PLAC\r\nA;1;2;3",
         [](const TPerson* p) { return p->ExtraTexts[5].str() + p->ExtraTexts[6].str() + p->ExtraTexts[7].str(); }, ""},
        {"SURN;_MARNM;TITL;NICK\r\nA;B;C;D",
         [](const TPerson* p) { return p->CurrentSurname.str() + p->Title.str() + p->Nicknames.str(); }, "BCD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        ASSERT_NE(Read(row.table), nullptr);
        EXPECT_EQ(row.get(result_.First()), row.expected);
    }
}

// Decodes stored text, code page or UTF-8 alike, into wide text so the rows can compare letters.
WideString Letters(const OwnedText& text) { return DecodeStoredText(text.view()); }

// A Unicode table's cells are stored each alone, in the code page where they
// fit and as UTF-8 where they do not: repeated columns join their letters.
TEST_F(CsvImportTest, RepeatedColumnsOfTwoEncodingsJoinTheirLetters) {
    struct Row {
        const char16_t* table;
        WideString (*get)(const TPerson*);
        const char16_t* expected;
    };
    // In the third row the last cell repeats the first and is not added again. Places are joined
    // with a space and notes and occupations with ", ". In the NAME row the first cell gives the
    // surname from its last word and the single-word second cell adds its word in parentheses.
    const Row rows[] = {
        {u"SURN\tSURN\r\n\u010Capek\tM\u00FCller", [](const TPerson* p) { return Letters(p->BirthName); },
         u"M\u00FCller (\u010Capek)"},
        {u"SURN\tSURN\r\nM\u00FCller\t\u010Capek", [](const TPerson* p) { return Letters(p->BirthName); },
         u"\u010Capek (M\u00FCller)"},
        {u"SURN\tSURN\tSURN\r\n\u010Capek\tM\u00FCller\t\u010Capek",
         [](const TPerson* p) { return Letters(p->BirthName); }, u"M\u00FCller (\u010Capek)"},
        {u"NOTE\tNOTE\r\n\u010Cen\u011Bk\tM\u00FCller", [](const TPerson* p) { return Letters(p->Notes); },
         u"\u010Cen\u011Bk, M\u00FCller"},
        {u"BIRT.PLAC\tBIRT.PLAC\r\nBrno \u010Cechy\tK\u00F6ln", [](const TPerson* p) { return Letters(p->BirthPlace); },
         u"Brno \u010Cechy K\u00F6ln"},
        {u"OCCU\tOCCU\r\nkov\u00E1\u0159\tB\u00E4cker", [](const TPerson* p) { return Letters(p->Occupation); },
         u"kov\u00E1\u0159, B\u00E4cker"},
        {u"DEAT.PLAC\tDEAT.PLAC\r\n\u010Cechy\tK\u00F6ln", [](const TPerson* p) { return Letters(p->DeathPlace); },
         u"\u010Cechy K\u00F6ln"},
        {u"NAME\tNAME\r\nJ\u00FCrgen M\u00FCller\t\u010Capek",
         [](const TPerson* p) { return Letters(p->BirthName); }, u"M\u00FCller (\u010Capek)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(WideToUtf8(row.table)));
        ASSERT_NE(Read(Utf16(row.table)), nullptr);
        EXPECT_EQ(row.get(result_.First()), row.expected);
    }
    // Without a name column, the key the rows are linked by is joined of both names as well.
    ASSERT_NE(Read(Utf16(u"GIVN\tSURN\tFATH.NAME\r\nJ\u00FCrgen\t\u010Capek\t\r\nAnna\t\u010Capek\tJ\u00FCrgen \u010Capek")),
              nullptr);
    ASSERT_EQ(Persons().size(), 2u);
    EXPECT_EQ(Persons()[1]->Father, Persons()[0]);
}

// Each marriage column fills the entry of its place among those columns, however many there are.
TEST_F(CsvImportTest, ManyPartnerColumnsFillTheirEntriesInOrder) {
    // 3000 marriage-date columns follow one partner-reference cell, which holds the other row's
    // name; column 1 is left empty.
    std::string header = "NAME;MARR.SPOU.REFN", row = "Anna Berg;Karl Weber";
    for (int k = 0; k < 3000; ++k) {
        header += ";MARR.DATE";
        row += k == 1 ? std::string(";") : ";" + std::to_string(1000 + k);
    }
    ASSERT_NE(Read(header + "\r\n" + row + "\r\nKarl Weber;Anna Berg\r\n"), nullptr);
    const TPerson* anna = Persons()[0];
    // Every column makes an entry, the empty one included, and the first entry links to the second
    // row.
    ASSERT_EQ(GetPartnerCount(anna), 3000);
    const auto date = [anna](int k) { return CStrToString(GetMarriageDate(anna, k)); };
    EXPECT_EQ(date(0), "1000");
    EXPECT_EQ(date(1), "");
    EXPECT_EQ(date(2999), "3999");
    EXPECT_EQ(anna->Partners->Partner, Persons()[1]);
}

TEST_F(CsvImportTest, SexCellsInAnyCaseAndGuessesForTheRest) {
    // The expected sexes are m→1, w and f in either case→2, an empty or "0" cell guessed from the
    // given name, and 3 for the last row, which has neither a name nor a known cell.
    Read("GIVN;SEX\r\nA;m\r\nB;w\r\nC;f\r\nD;W\r\nHans;\r\nMaria;0\r\n;x");
    std::vector<int> sexes;
    for (const TPerson* p : Persons()) sexes.push_back(p->Sex);
    // Hans and Maria by their first names; a person without names stays undecided.
    EXPECT_EQ(sexes, (std::vector<int>{1, 2, 2, 2, 1, 2, 3}));
}

TEST_F(CsvImportTest, NameSetsTheNamesOnlyWhereTheTableHasNoColumnOfItsOwn) {
    struct Row {
        const char* table;
        const char* birthName;
        const char* givenNames;
        const char* secondGivenNames;
    };
    // NAME's last word is the surname, its first word the given name and the words between the
    // second given names, each used only where no column of its own exists. An empty surname
    // column still wins, leaving the name empty, and a one-word NAME becomes "(Hans)" as the
    // surname.
    const Row rows[] = {
        {"NAME\r\nHans", "(Hans)", "", ""},
        {"NAME\r\nHans Peter Meier", "Meier", "Hans", "Peter"},
        {"NAME;SURN;GIVN\r\nHans von M\xFCller;von M\xFCller;Hans", "von M\xFCller", "Hans", ""},
        {"NAME;SURN;GIVN\r\nHans;;Hans", "", "Hans", ""},
        {"NAME;SURN\r\nHans Peter Meier;Meier", "Meier", "Hans", "Peter"},
        {"NAME;GIVN\r\nHans Meier;Johann", "Meier", "Johann", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        ASSERT_NE(Read(row.table), nullptr);
        EXPECT_EQ(result_.First()->BirthName.str(), row.birthName);
        EXPECT_EQ(result_.First()->GivenNames.str(), row.givenNames);
        EXPECT_EQ(result_.First()->SecondGivenNames.str(), row.secondGivenNames);
    }
}

TEST_F(CsvImportTest, ParentsAndPartnersAreLinkedByNamesWithoutReferenceColumns) {
    // The names match whatever their case. Rows 3 and 4 share both parents, while row 4's name
    // appears again in row 5, whose parents match no row.
    Read("NAME;FATH.NAME;MOTH.NAME;MARR.SPOU.NAME\r\n"
         "Hans Meier;;;berta schulz\r\n"
         "Berta Schulz;;;Hans Meier\r\n"
         "Anna Meier;Hans Meier;BERTA SCHULZ\r\n"
         "Paul Meier;Hans Meier;Berta Schulz\r\n"
         "Paul Meier;Karl;Nobody\r\n"
         "Otto;Paul Meier\r\n");
    const auto p = Persons();
    ASSERT_EQ(p.size(), 6u);
    const TPerson *hans = p[0], *berta = p[1], *anna = p[2], *paul = p[3];
    EXPECT_EQ(anna->Father, hans);
    EXPECT_EQ(anna->Mother, berta);
    EXPECT_EQ(paul->Father, hans);
    EXPECT_EQ(GetPartner(hans, 0), berta);
    EXPECT_EQ(GetPartner(berta, 0), hans);
    // The father has the two children of rows 2 and 3, and GetChildName gives the child's name
    // text.
    EXPECT_EQ(GetChildCount(hans), 2);
    EXPECT_EQ(std::string(GetChildName(hans, 0)), "Anna Meier");
    EXPECT_EQ(GetChild(berta, 1), paul);
    EXPECT_EQ(GetSibling(anna, 0), paul);
    EXPECT_EQ(GetSiblingCount(anna), 1); // the full sibling is listed once
    EXPECT_EQ(std::string(GetSiblingName(anna, 0)), "Paul Meier");
    // A name held twice links nobody; the name texts stay.
    EXPECT_EQ(p[5]->Father, nullptr);
    EXPECT_EQ(p[5]->FatherName.str(), "Paul Meier");
    EXPECT_EQ(p[4]->Father, nullptr);
    // After reading, every person's ImportRecord is cleared.
    for (const TPerson* q : p) EXPECT_EQ(q->ImportRecord, nullptr);
}

TEST_F(CsvImportTest, ReferencesHeldByTwoRowsStayUnlinked) {
    // Reference 1 is held by two rows, so the third row's father and partner references to it link
    // no one; the fourth row's father reference 2 is unique and links, while its partner reference
    // 9 has no row and gives no partner entry.
    Read("REFN;NAME;FATH.REFN;MARR.SPOU.REFN\r\n1;Hans Meier\r\n1;Karl Meier\r\n2;Anna Meier;1;1\r\n3;Eva Meier;2;9");
    const auto p = Persons();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[2]->Father, nullptr);
    EXPECT_EQ(GetPartner(p[2], 0), nullptr);
    EXPECT_EQ(p[3]->Father, p[2]);
    EXPECT_EQ(GetPartnerCount(p[3]), 0);
}

TEST_F(CsvImportTest, RoundTripsKeepWhatTheColumnsHold) {
    csvtest::BuildFamily();
    // Sexes 0 and 3 are guessed again, a "0" text is not written and line
    // breaks come back as CR LF.
    TPerson* anna = GetFirstPerson(FamilyList)->Next;
    GetLastPerson(FamilyList)->Sex = 1;
    anna->Occupation.reset();
    anna->Notes.assign("Zeile 1\r\nsagte \"ja\"\r\nEnde");
    // The dump is taken after the adjustments, so it holds what the columns can carry back.
    const std::vector<std::string> before = csvtest::Dump(FamilyList);
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        const std::string table = csvtest::Write(wide);
        ASSERT_NE(Read(table), nullptr);
        EXPECT_EQ(csvtest::Dump(result_.First()), before);
        // Writing the read persons again must give the same bytes as the first write in both
        // variants.
        EXPECT_EQ(csvtest::Write(wide, result_.First()), table) << "written again, the table stays the same";
    }
}

TEST_F(CsvImportTest, DamagedTablesAreReadAsFarAsTheyGo) {
    // The cases are an unclosed quote, stray quotes and apostrophes, zero and high bytes (with an
    // explicit length of 14 because of the zeros), UTF-16 with an odd trailing byte, a mark alone,
    // empty input and blank lines only.
    const std::string cases[] = {
        "SURN\r\n\"never closed\r\nA\r\nB",
        "SURN;GIVN\r\n\"\"\"\r\n'\r\n\"a\"\"\r\n",
        std::string("SURN\r\n\0\x01\xFF\xFE\x80;\"\0", 14),
        "\xFF\xFE" "S\0U\0R\0N\0\r\0\n\0A\0B",
        "\xFF\xFE",
        "\xEF\xBB\xBF",
        "",
        "\r\n\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const CsvReadResult r = ReadCsvTable(bytes);
        // Only a clean outcome is required, either read or no table, with a person chain that
        // ChainFault finds consistent.
        EXPECT_TRUE(r.code == CsvOk || r.code == CsvNoTable);
        EXPECT_EQ(fftest::ChainFault(r.First()), "");
    }
    EXPECT_EQ(ReadCsvTable("Name of person;Date\r\nA;B").code, CsvOk) << "NAME inside a longer cell";
    // A header with no known name at all makes the input no table.
    EXPECT_EQ(ReadCsvTable("Geburtstag;Ort\r\nA;B").code, CsvNoTable);
}

// ---- The command -------------------------------------------------------------------

class CsvImportCommandTest : public CsvImportTest {
protected:
    // Writes the bytes to a file in the temporary folder and returns its path for TargetFileName.
    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        kgtest::WriteFileBytes(path, bytes);
        return path;
    }
    // Sets up a modified one-person family with originator text, start and current person, and
    // file names: everything ExpectOwnFamilyKept later checks is unchanged.
    TPerson* MakeOwnFamily() {
        TPerson* p = fftest::AddPerson("Zuse", "Konrad", 1);
        OriginatorText = "Mine\n";
        StartPersonMode = 2;
        StartPerson = p;
        CurrentPerson = p;
        CurrentFamilyFileName = LastFileName = "/somewhere/mine.ahn";
        SetModified(true);
        return p;
    }
    void ExpectOwnFamilyKept(TPerson* own) {
        EXPECT_EQ(FamilyList, own);
        EXPECT_EQ(own->Next, nullptr);
        EXPECT_EQ(OriginatorText, "Mine\n");
        EXPECT_EQ(StartPerson.get(), own);
        EXPECT_EQ(CurrentPerson.get(), own);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(ModifiedFlag, 1);
    }
};

TEST_F(CsvImportCommandTest, ATableReplacesTheFamilySortedByName) {
    MakeOwnFamily();
    TargetFileName = Put("t.csv", "NAME;FATH.NAME\r\nHans Zeller\r\nAnna Becker;Hans Zeller\r\n");
    Info = 1;
    // The table replaces the family, sorted so the second row's person comes first and links to
    // the first row's person as father; the originator text, start mode and start and current
    // persons are cleared, both file names become the table's path, and with Info at 1 the only
    // message asked is the count.
    ASSERT_EQ(ImportCsvFile(false), 1);
    ASSERT_NE(FamilyList, nullptr);
    TPerson* first = GetFirstPerson(FamilyList);
    EXPECT_EQ(first->BirthName.str(), "Becker");
    ASSERT_NE(first->Next, nullptr);
    EXPECT_EQ(first->Father, first->Next);
    EXPECT_EQ(OriginatorText, "");
    EXPECT_EQ(CurrentFamilyFileName, TargetFileName);
    EXPECT_EQ(LastFileName, TargetFileName);
    EXPECT_EQ(StartPersonMode, 0);
    EXPECT_EQ(StartPerson.get(), nullptr);
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    EXPECT_EQ(boxes_.AskedTexts(), std::vector<std::string>{"xPersonsLoaded"});
}

TEST_F(CsvImportCommandTest, TheReadAsksNothingAndListsItsMessages) {
    auto keys = [](const CsvImportResult& r) {
        std::vector<std::string> out;
        for (const FileMessage& m : r.messages) out.push_back(std::string(m.key) + ":" + std::to_string(m.number));
        return out;
    };
    Info = 1;
    // ReadTableIntoFamily gathers messages as key and number instead of asking them: the loaded
    // count for the table, NoCsvFile for the text file and CouldNotOpenFile for the missing one.
    const CsvImportResult table = ReadTableIntoFamily(Put("t.csv", "SURN\r\nA\r\nB\r\n"));
    EXPECT_TRUE(table.Loaded());
    EXPECT_EQ(keys(table), std::vector<std::string>{"xPersonsLoaded:2"});
    EXPECT_EQ(keys(ReadTableIntoFamily(Put("x.txt", "x\r\n"))), std::vector<std::string>{"NoCsvFile:0"});
    EXPECT_EQ(keys(ReadTableIntoFamily((dir_ / "none.csv").string())), std::vector<std::string>{"CouldNotOpenFile:0"});
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(CsvImportCommandTest, WhatIsNoTableLeavesTheFamilyAsItWas) {
    struct Row {
        const char* name;
        bool exists;
        std::string bytes;
        const char* message;
    };
    // Each case runs loud and quiet: the own family must stay untouched either way, and only the
    // loud run asks its message.
    const Row rows[] = {
        {"missing.csv", false, "", "CouldNotOpenFile"},
        {"notes.txt", true, "Dear diary;today\r\n", "NoCsvFile"},
        {"empty.csv", true, "", "NoCsvFile"},
    };
    for (const Row& row : rows) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (quiet ? " quiet" : ""));
            fftest::ResetFamilyState();
            TPerson* own = MakeOwnFamily();
            boxes_.Clear();
            TargetFileName = row.exists ? Put(row.name, row.bytes) : (dir_ / row.name).string();
            EXPECT_EQ(ImportCsvFile(quiet), 0);
            ExpectOwnFamilyKept(own);
            EXPECT_EQ(boxes_.AskedTexts(), quiet ? std::vector<std::string>{} : std::vector<std::string>{row.message});
        }
    }
}

TEST_F(CsvImportCommandTest, AParentOfTooManyChildrenIsRefusedAndSaidAlsoWhenQuiet) {
    // Builds the father's own row followed by one row per child, each named after the father and
    // naming him in the father column.
    const auto fatherOf = [](int children, const std::string& father) {
        std::string t = father + "\r\n";
        for (int i = 0; i < children; ++i) t += "Kind" + std::to_string(i) + " " + father + ";" + father + "\r\n";
        return t;
    };
    const auto table = [&](int children) { return "NAME;FATH.NAME\r\n" + fatherOf(children, "Hans Zeller"); };
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"one father of too many", table(MaxChildrenOfOneParent + 1), "TooManyChildrenInFamily"},
        // Each within the bound, their children's sibling entries together more
        // than the table's persons may hold.
        {"two fathers at the bound",
         "NAME;FATH.NAME\r\n" + fatherOf(MaxChildrenOfOneParent, "Hans Zeller") +
             fatherOf(MaxChildrenOfOneParent, "Karl Brenner"),
         "TooManySiblingsInFile"},
    };
    for (const auto& file : refused) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(file.what + std::string(quiet ? " quiet" : ""));
            fftest::ResetFamilyState();
            TPerson* own = MakeOwnFamily();
            boxes_.Clear();
            TargetFileName = Put("many.csv", file.bytes);
            bool told = false;
            // Refusals must be told even when quiet: told is set, the message is asked, and the
            // own family stays.
            EXPECT_EQ(ImportCsvFile(quiet, &told), 0);
            EXPECT_TRUE(told);
            ExpectOwnFamilyKept(own);
            EXPECT_EQ(boxes_.AskedTexts(), std::vector<std::string>{file.message});
        }
    }
    // Exactly at the bound the table is read, and the largest child count equals the bound.
    TargetFileName = Put("bound.csv", table(MaxChildrenOfOneParent));
    ASSERT_EQ(ImportCsvFile(false), 1);
    int most = 0;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) most = std::max(most, GetChildCount(p));
    EXPECT_EQ(most, MaxChildrenOfOneParent);
}

} // namespace
