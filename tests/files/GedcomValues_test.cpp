// Values come back word for word through an import, an export and a second
// import: texts split by CONC, long values, dates of small and dual years and
// date phrases, each from a small file of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GedcomExportChecks.h"
#include "GedcomStructureCheck.h"
#include "GedcomTestSupport.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "model/Person.h"
#include "platform/IniFiles32.h"
#include "platform/Locale.h"
#include "platform/ScriptedUi.h"

namespace {

class GedcomValuesTest : public ::testing::Test {
protected:
    void TearDown() override { gedcomtest::ClearImportedFamily(); }

    // The records with a header and a trailer; the bytes stay while the import reads them.
    GedcomImportResult ImportFile(const std::string& file) {
        gedcomtest::ClearImportedFamily();
        bytes_ = file;
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes_;
        return ReadGedcomImport(o);
    }
    void Import(const std::string& records) { ASSERT_EQ(ImportFile(gedcomtest::kTesterHead + records + "0 TRLR\n").code, 1); }
    static TPerson* First() { return FamilyList ? GetFirstPerson(FamilyList) : nullptr; }

    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    std::string bytes_;
};

// A CONC continues the text exactly where it was split: the blanks at the
// end of the line before it are the text's, and a note keeps the blanks that
// end its lines; the export splits between two letters and reads back the same.
TEST_F(GedcomValuesTest, ConcContinuesTheTextAsItWasSplit) {
    const struct {
        const char* lines; // a person's NOTE and its continuations
        const char* text;
    } cases[] = {
        {"1 NOTE Perhaps \n2 CONC because he rules\n", "Perhaps because he rules"},
        {"1 NOTE Perhaps\n2 CONC  because\n", "Perhaps because"},
        {"1 NOTE two  \n2 CONC  blanks\n", "two   blanks"},
        {"1 NOTE a \n2 CONC  \n2 CONC b\n", "a  b"},
        {"1 NOTE a \n2 CONT b \n2 CONC c\n2 CONC d \n", "a \r\nb cd "},
        // A line of blanks alone holds them: a note keeps the blanks that end it.
        {"1 NOTE end \n2 CONC  \n", "end  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Import(std::string("0 @I1@ INDI\n1 NAME Eva /Alt/\n") + c.lines);
        ASSERT_NE(First(), nullptr);
        EXPECT_EQ(First()->Notes.view(), c.text);
    }

    // Every text that CONC continues: notes, sources, an event's citation, a note record.
    const std::string words = "word ";
    std::string longText;
    while (longText.size() < 700) longText += words;
    longText.pop_back();
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 NOTE Perhaps \n2 CONC because\n1 SOUR Book of \n2 CONC days\n"
           "1 BIRT\n2 SOUR Parish \n3 CONC register\n"
           "0 @I2@ INDI\n1 NAME Max /Alt/\n1 NOTE @N1@\n0 @N1@ NOTE Record \n1 CONC note\n");
    TPerson* eva = First();
    ASSERT_NE(eva, nullptr);
    TPerson* max = eva->Next;
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(eva->Notes.view(), "Perhaps because");
    EXPECT_EQ(eva->Sources.view(), "Book of days\r\nParish register");
    EXPECT_EQ(max->Notes.view(), "Record note");
    eva->Notes.assign(longText);

    // The export's splits fall between letters, so readers that trim lines join it right.
    const std::string file = gedexport::Export(GedcomDialect551);
    const std::vector<std::string> lines = gedcomtest::FileLines(file);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i + 1].find(" CONC ") != std::string::npos) {
            EXPECT_NE(lines[i].back(), ' ') << lines[i];
            EXPECT_NE(lines[i + 1].back(), ' ') << lines[i + 1];
        }
    EXPECT_EQ(gedcheck::CheckGedcom551(file), std::vector<std::string>{});
    ASSERT_EQ(ImportFile(file).code, 1);
    ASSERT_NE(First(), nullptr);
    EXPECT_EQ(First()->Notes.view(), longText);
    // (The export writes the event's citation first: the order of the two is not at stake.)
    for (const char* source : {"Book of days", "Parish register"})
        EXPECT_NE(First()->Sources.str().find(source), std::string::npos) << source;
    ASSERT_NE(First()->Next, nullptr);
    EXPECT_EQ(First()->Next->Notes.view(), "Record note");
    EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
}

// A value whose tag takes no CONC is written whole on its line, never cut (a
// cut page or link leads nowhere, a cut date phrase loses its ")" and grew a
// "(" at every save); the export report names each such line.
TEST_F(GedcomValuesTest, LongValuesAreWrittenWholeAndNamed) {
    std::string page = "Vol. 3";
    while (page.size() < 300) page += ", p. " + std::to_string(page.size());
    std::string url = "https://example.org/archive/scans";
    while (url.size() < 383) url += "/folder" + std::to_string(url.size());
    url += ".jpg";
    std::string phrase = "(15 APR 1783";
    while (phrase.size() < 280) phrase += " as the register of the parish says";
    phrase += ")";
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE " + phrase + "\n2 SOUR @S1@\n3 PAGE " + page +
           "\n1 OBJE\n2 FILE " + url + "\n2 FORM jpg\n0 @S1@ SOUR\n1 TITL Register\n");
    GedcomExportResult result;
    std::string file = gedexport::Export(GedcomDialect551, true, true, &result);
    for (const std::string& line : {"2 DATE " + phrase, "3 PAGE " + page, "2 FILE " + url}) {
        SCOPED_TRACE(line.substr(0, 12));
        const std::vector<std::string> lines = gedcomtest::FileLines(file);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << file;
        const std::string named = "@I1@ Long " + line.substr(2, 4);
        EXPECT_NE(std::find(result.notWritten.begin(), result.notWritten.end(), named), result.notWritten.end()) << named;
    }
    // Read back and written again: the same file, save after save.
    for (int save = 0; save < 2; ++save) {
        ASSERT_EQ(ImportFile(file).code, 1);
        const std::string again = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(gedexport::FirstDifference(file, again), "");
        file = again;
    }
}

// Dates of small years and dual years, and date phrases, are written so that
// they read back the same: a month with a year up to 12 stays month and year,
// the second year of "1699/00" stays, and a text that is no date goes as the
// sender's words in parentheses, doubt mark included.
TEST_F(GedcomValuesTest, DatesComeBackAsTheyCame) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"JUL 4", "JUL 4"},
        {"MAR 1", "MAR 1"},
        {"ABT APR 5", "ABT APR 5"},
        {"DEC 12", "DEC 12"},
        {"JUL 13", "JUL 13"},
        {"1699/00", "1699/00"},
        {"ABT 1699/00", "ABT 1699/00"},
        {"BET 1699/00 AND 1710", "BET 1699/00 AND 1710"},
        {"@#DJULIAN@ 1699/00", "@#DJULIAN@ 1699/00"},
        {"1699/1700", "1699/00"},
        {"1700/01", "1700/01"},
        {"WILL DATED 3 MAR 1740", "(WILL DATED 3 MAR 1740)"},
        {"Dead", "(Dead)"},
        {"BET -025 AND 029", "(BET -025 AND 029)"},
        {"1410?", "(1410?)"},
        {"ABT 1410?", "(ABT 1410?)"},
        {"a) b", "(a) b)"},
        {"(a (b)", "(a (b)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Import(std::string("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE ") + c.value + "\n");
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::vector<std::string> lines = gedcomtest::FileLines(file);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("2 DATE ") + c.written), lines.end()) << file;
        // Read back, the same date is written again.
        ASSERT_EQ(ImportFile(file).code, 1);
        EXPECT_EQ(gedexport::FirstDifference(file, gedexport::Export(GedcomDialect551)), "");
    }
}

// A GEDCOM file read under one language and saved again under another keeps
// its dates: the texts the import wrote in the first language's words are
// read back with them. The day and month keep the family's order.
TEST_F(GedcomValuesTest, DatesReadInOneLanguageAreSavedInAnother) {
    const char* const values[] = {"BEF 1900",          "AFT 3 APR 1901", "BET 1800 AND 1850", "1200 B.C.",
                                  "EST 1899",          "CAL 1700",       "ABT 12 MAY 1850",   "FROM 1800 TO 1850",
                                  "BET 1800 AND MAY 1850", "TO 1850",    "ABT 1200 B.C.",     "EST 4 MAR 1850"};
    std::string records;
    for (std::size_t i = 0; i < std::size(values); ++i)
        records += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE " + values[i] + "\n";
    // The dates of the births in the order of the persons.
    const auto birthDates = [](const std::string& file) {
        std::vector<std::string> dates;
        const std::vector<std::string> lines = gedcomtest::FileLines(file);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == "1 BIRT" && lines[i + 1].rfind("2 DATE ", 0) == 0) dates.push_back(lines[i + 1].substr(7));
        return dates;
    };
    const kgtest::ScopedPlatformFolders shipped((kgtest::SourceDir() / "lang").string());
    // The date format of the process, put back however the test ends.
    struct SavedDateFormat {
        char separator = DateSeparator;
        std::string format = ShortDateFormat;
        ~SavedDateFormat() { SetLocaleDateSettings(separator, format); }
    } const savedFormat;
    const auto useLanguage = [](const std::string& name) {
        LangConstants.clear();
        ReadIniFileSectionW((kgtest::SourceDir() / "lang" / (name + ".lng")).string(), "$CONSTANTS", LangConstants);
        ReindexLangConstants();
    };
    const struct {
        const char* read;
        const char* saved;
        char separator;
        const char* format;
        const char* before; // the stored text of the first birth
    } cases[] = {
        {"Deutsch", "English", '.', "dd.MM.yyyy", "vor 1900"},
        {"English", "Deutsch", '/', "MM/dd/yyyy", "bef. 1900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.read) + " then " + c.saved);
        SetLocaleDateSettings(c.separator, c.format);
        useLanguage(c.read);
        Import(records);
        ASSERT_NE(First(), nullptr);
        EXPECT_EQ(First()->BirthDate.str(), c.before);
        useLanguage(c.saved);
        const std::string file = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(birthDates(file), std::vector<std::string>(std::begin(values), std::end(values))) << file;
    }
}

// An event with two dates keeps the first; the import report names the second.
TEST_F(GedcomValuesTest, AFurtherDateOfAnEventIsNamed) {
    const std::string records = "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE 3 MAY 1850\n2 DATE 4 MAY 1850\n"
                                "2 PLAC Bonn\n1 DEAT\n2 DATE\n2 DATE 1901\n";
    ASSERT_EQ(ImportFile(gedcomtest::kTesterHead + records + "0 TRLR\n").code, 1);
    ASSERT_NE(First(), nullptr);
    TPerson* eva = First();
    const std::string death = eva->DeathDate.str();
    std::vector<WideString> named;
    for (const WideString& line : ImportReport.IgnoriertList)
        if (line.find(u"further date") != WideString::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find(u"Line 13: BIRT.DATE 4 MAY 1850"), WideString::npos) << WideToUtf8(named[0]);
    // The first date is the event's, as in a file that gives only it.
    const std::string birth = eva->BirthDate.str();
    Import("0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE 3 MAY 1850\n1 DEAT\n2 DATE 1901\n");
    EXPECT_EQ(First()->BirthDate.str(), birth);
    // An empty first date says nothing: the one after it is taken.
    EXPECT_EQ(First()->DeathDate.str(), death);
}

} // namespace
