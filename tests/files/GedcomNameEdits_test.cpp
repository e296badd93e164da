// An edit of one part of a name that a file gave with pieces of its own: the
// export writes the edited piece changed and every other piece as read, and
// the brackets the birth name shows for a prefix or suffix never reach a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GedcomReExportFixture.h"
#include "TestEnvironment.h"
#include "files/GedcomExport.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

using gedcomtest::ReExportTest;

// Names of the pieces other programs write, each with "1 SEX" behind it; the
// last five give a piece twice (a prefix piece may list two, "da, van").
const std::string kNamed =
    "0 @I1@ INDI\n1 NAME Maria /de Lima/\n2 GIVN Maria\n2 SPFX de\n2 SURN Lima\n1 SEX F\n"
    "0 @I2@ INDI\n1 NAME Ana /Souza/\n2 SPFX de\n2 SURN Souza\n1 SEX F\n"
    "0 @I3@ INDI\n1 NAME Otto de /Souza/\n2 SPFX de\n2 SURN Souza\n1 SEX M\n"
    "0 @I4@ INDI\n1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.\n2 NPFX Dr.\n2 GIVN Karl\n2 NICK Kalle\n2 SPFX von\n"
    "2 SURN Berg\n2 NSFX jr.\n1 SEX M\n"
    "0 @I5@ INDI\n1 NAME Jan /da van Berg/\n2 SPFX da\n2 SPFX van\n2 SURN Berg\n1 SEX M\n"
    "0 @I6@ INDI\n1 NAME Olaf /Brand/ Jr. III\n2 NSFX Jr.\n2 NSFX III\n1 SEX M\n"
    "0 @I7@ INDI\n1 NAME Ines /Berg/\n2 SPFX da, van\n2 SURN Berg\n2 NSFX jr.\n2 NSFX III\n1 SEX F\n"
    "0 @I8@ INDI\n1 NAME Eva /Berg/\n2 GIVN Eva\n2 SPFX de\n2 SURN Berg\n2 SURN Lima\n1 SEX F\n"
    "0 @I9@ INDI\n1 NAME Paul Emil /Roth/\n2 GIVN Paul\n2 GIVN Emil\n1 SEX M\n";

// The lines of the person record holding the line nameLine, from its NAME up
// to its SEX, joined by "|"; empty when no record holds it.
std::string NameLines(const std::string& file, const std::string& nameLine) {
    std::vector<std::string> record;
    std::string found;
    const auto close = [&] {
        if (std::find(record.begin(), record.end(), nameLine) == record.end()) return;
        for (const std::string& line : record) {
            if (line.rfind("0 ", 0) == 0) continue;
            if (line.rfind("1 SEX", 0) == 0) break;
            found += (found.empty() ? "" : "|") + line;
        }
    };
    for (const std::string& line : gedcomtest::FileLines(file)) {
        if (line.rfind("0 ", 0) == 0) {
            close();
            record.clear();
        }
        record.push_back(line);
    }
    close();
    return found;
}

std::vector<std::string> SortedLines(const std::string& joined) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from <= joined.size();) {
        const std::size_t bar = std::min(joined.find('|', from), joined.size());
        lines.push_back(joined.substr(from, bar - from));
        from = bar + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The given names as the export joins them.
std::string GivenOf(const TPerson* p) {
    std::string given = p->GivenNames.str();
    if (!p->SecondGivenNames.empty()) given += " " + p->SecondGivenNames.str();
    return given;
}

// The person whose given names hold key.
TPerson* WithGiven(const std::string& key) {
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        if (GivenOf(p).find(key) != std::string::npos) return p;
    return nullptr;
}

// The birth name (surname) or the given names with the first from replaced by
// to; the given names split at their first blank again.
void EditName(TPerson* p, bool surname, const std::string& from, const std::string& to) {
    std::string field = surname ? p->BirthName.str() : GivenOf(p);
    const std::size_t at = field.find(from);
    ASSERT_NE(at, std::string::npos) << field;
    field.replace(at, from.size(), to);
    if (surname) {
        p->BirthName.assign(field);
        return;
    }
    const std::size_t blank = field.find(' ');
    p->GivenNames.assign(field.substr(0, blank));
    p->SecondGivenNames.assign(blank == std::string::npos ? std::string() : field.substr(blank + 1));
}

// Numbers below n drawn one after another from a seed, the same on every run.
struct Draws {
    unsigned x;
    unsigned operator()(unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % n;
    }
};

class GedcomNameEditsTest : public ReExportTest {
protected:
    kgtest::TempDir dir_;
};

// Given names or birth name edited by a word or a letter: the export writes
// the edit into the NAME line and the piece that holds it, every other piece
// line as read; export, import, export settles; the name as shown after the
// read is the edited one.
TEST_F(GedcomNameEditsTest, AnEditOfOnePartKeepsEveryOtherPieceLine) {
    const struct {
        const char* key;          // the person's given names hold it
        bool surname;             // the birth name edited, else the given names
        const char *from, *to;    // a part of the field and what it becomes
        const char* written;      // the name's lines after the edit
    } cases[] = {
        {"Maria", false, "Maria", "Marie", "1 NAME Marie /de Lima/|2 GIVN Marie|2 SPFX de|2 SURN Lima"},
        {"Maria", true, "Lima", "Lyma", "1 NAME Maria /de Lyma/|2 GIVN Maria|2 SPFX de|2 SURN Lyma"},
        {"Ana", false, "Ana", "Anna", "1 NAME Anna /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Anna"},
        {"Ana", true, "Souza", "Sousa", "1 NAME Ana /Sousa/|2 SPFX de|2 SURN Sousa|2 GIVN Ana"},
        {"Otto", false, "Otto", "Ott", "1 NAME Ott de /Souza/|2 SPFX de|2 SURN Souza|2 GIVN Ott de"},
        {"Otto", true, "Souza", "Sousa", "1 NAME Otto de /Sousa/|2 SPFX de|2 SURN Sousa|2 GIVN Otto de"},
        {"Karl", false, "Karl", "Carl",
         "1 NAME Dr. Carl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Carl|2 SPFX von|2 SURN Berg|2 NSFX jr.|2 NICK Kalle"},
        {"Karl", true, "Berg", "Burg",
         "1 NAME Dr. Karl \"Kalle\" /von Burg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Burg|2 NSFX jr.|2 NICK Kalle"},
        // The suffix the user took off goes with its line and its place behind the slashes.
        {"Karl", true, " (jr.)", "",
         "1 NAME Dr. Karl \"Kalle\" /von Berg/|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Berg|2 NICK Kalle"},
        // So does a prefix the birth name showed in brackets.
        {"Ana", true, "(de) ", "", "1 NAME Ana /Souza/|2 SURN Souza|2 GIVN Ana"},
        // A piece given twice: each line stays; an edit of a surname piece
        // leaves the other surname piece as it was.
        {"Jan", false, "Jan", "Johan", "1 NAME Johan /da van Berg/|2 SPFX da|2 SPFX van|2 SURN Berg|2 GIVN Johan"},
        {"Jan", true, "Berg", "Burg", "1 NAME Jan /da van Burg/|2 SPFX da|2 SPFX van|2 SURN Burg|2 GIVN Jan"},
        {"Olaf", false, "Olaf", "Olav", "1 NAME Olav /Brand/ Jr. III|2 NSFX Jr.|2 NSFX III|2 GIVN Olav|2 SURN Brand"},
        {"Olaf", true, "Brand", "Brandt",
         "1 NAME Olaf /Brandt/ Jr. III|2 NSFX Jr.|2 NSFX III|2 GIVN Olaf|2 SURN Brandt"},
        {"Ines", false, "Ines", "Inge",
         "1 NAME Inge /Berg/|2 SPFX da, van|2 SURN Berg|2 NSFX jr.|2 NSFX III|2 GIVN Inge"},
        {"Ines", true, "(da, van) ", "", "1 NAME Ines /Berg/|2 SURN Berg|2 NSFX jr.|2 NSFX III|2 GIVN Ines"},
        {"Ines", true, " (III)", "", "1 NAME Ines /Berg/|2 SPFX da, van|2 SURN Berg|2 NSFX jr.|2 GIVN Ines"},
        {"Eva", false, "Eva", "Eve", "1 NAME Eve /Berg/|2 GIVN Eve|2 SPFX de|2 SURN Berg|2 SURN Lima"},
        {"Eva", true, "Berg", "Burg", "1 NAME Eva /Burg/|2 GIVN Eva|2 SPFX de|2 SURN Burg|2 SURN Lima"},
        // Both pieces taken in by the edit: one line of the new name.
        {"Emil", false, "Paul", "Pauline", "1 NAME Pauline Emil /Roth/|2 GIVN Pauline|2 GIVN Emil|2 SURN Roth"},
        {"Paul Emil", false, "Paul Emil", "Hans", "1 NAME Hans /Roth/|2 GIVN Hans|2 SURN Roth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.surname ? " surname " : " given ") + c.from + " -> " + c.to);
        ReExport(kNamed);
        TPerson* p = WithGiven(c.key);
        ASSERT_NE(p, nullptr);
        ASSERT_NO_FATAL_FAILURE(EditName(p, c.surname, c.from, c.to));
        const std::string shown = p->Title.str() + "/" + GivenOf(p) + "/" + p->BirthName.str();
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string written = c.written;
        EXPECT_EQ(NameLines(file, written.substr(0, written.find('|'))), written) << file;
        EXPECT_EQ(file.find("(de)"), std::string::npos) << file;
        EXPECT_EQ(file.find("(jr.)"), std::string::npos) << file;
        for (const std::string& line : gedcomtest::FileLines(file)) {
            const bool carries = line.rfind("1 NAME", 0) == 0 || line.rfind("2 GIVN", 0) == 0 || line.rfind("2 SURN", 0) == 0;
            EXPECT_FALSE(carries && line.find('(') != std::string::npos) << line << "\n" << file;
        }
        // Read again, the person shows the edited name, and the file settles.
        ASSERT_TRUE(Import(file));
        const std::string edited = c.surname ? c.key : std::string(c.key) == c.from ? c.to : c.key;
        p = WithGiven(edited);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Title.str() + "/" + GivenOf(p) + "/" + p->BirthName.str(), shown);
        // The lines come back (a name read without pieces of its own in the
        // order the fields write; an edited surname may sort the persons otherwise).
        const std::string again = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(SortedLines(NameLines(again, written.substr(0, written.find('|')))), SortedLines(written));
        ExpectFixedPoint(again);
        ExpectFixedPoint(again);
    }
}

// Names nobody edited are written as ever, and the other persons' lines stay
// as they were when one name is edited.
TEST_F(GedcomNameEditsTest, NamesNobodyEditedKeepTheirBytes) {
    const std::string plain = ReExport(kNamed);
    EXPECT_EQ(NameLines(plain, "1 NAME Maria /de Lima/"), "1 NAME Maria /de Lima/|2 GIVN Maria|2 SPFX de|2 SURN Lima");
    EXPECT_EQ(NameLines(plain, "1 NAME Dr. Karl \"Kalle\" /von Berg/ jr."),
              "1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.|2 NPFX Dr.|2 GIVN Karl|2 SPFX von|2 SURN Berg|2 NSFX jr.|"
              "2 NICK Kalle");
    // A name that gives a piece twice writes every piece line as read.
    EXPECT_EQ(NameLines(plain, "1 NAME Jan /da van Berg/"), "1 NAME Jan /da van Berg/|2 SPFX da|2 SPFX van|2 SURN Berg|2 GIVN Jan");
    EXPECT_EQ(NameLines(plain, "1 NAME Olaf /Brand/ Jr. III"),
              "1 NAME Olaf /Brand/ Jr. III|2 NSFX Jr.|2 NSFX III|2 GIVN Olaf|2 SURN Brand");
    EXPECT_EQ(NameLines(plain, "1 NAME Ines /Berg/"),
              "1 NAME Ines /Berg/|2 SPFX da, van|2 SURN Berg|2 NSFX jr.|2 NSFX III|2 GIVN Ines");
    EXPECT_EQ(NameLines(plain, "1 NAME Eva /Berg/"), "1 NAME Eva /Berg/|2 GIVN Eva|2 SPFX de|2 SURN Berg|2 SURN Lima");
    WithGiven("Maria")->GivenNames.assign("Marie");
    const std::string edited = gedexport::Export(GedcomDialect551);
    for (const char* name : {"1 NAME Ana /Souza/", "1 NAME Otto de /Souza/", "1 NAME Dr. Karl \"Kalle\" /von Berg/ jr.",
                             "1 NAME Jan /da van Berg/", "1 NAME Olaf /Brand/ Jr. III", "1 NAME Ines /Berg/",
                             "1 NAME Eva /Berg/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NameLines(edited, name), NameLines(plain, name));
        EXPECT_FALSE(NameLines(plain, name).empty());
    }
    EXPECT_EQ(NameLines(edited, "1 NAME Marie /de Lima/"), "1 NAME Marie /de Lima/|2 GIVN Marie|2 SPFX de|2 SURN Lima");
    if (gedexport::HaveGedcomValidator()) {
        const std::filesystem::path path = dir_.path() / "names.ged";
        kgtest::WriteFileBytes(path, edited);
        EXPECT_EQ(gedexport::ValidatorFaults(path), std::vector<std::string>{"valid=1"});
    }
}

// Generated names of a surname with prefixes and suffixes, the given name
// edited: the brackets the import put around a prefix or suffix in the birth
// name are taken off by the same rule, so that none reaches a line, every
// prefix and suffix line stays, and the file read again shows the birth name
// as before.
TEST_F(GedcomNameEditsTest, ThePiecesTheImportShowsInBracketsNeverReachALine) {
    const char* const surnames[] = {"Berg", "de Lima", "Souza", "van Dijk"};
    const char* const prefixes[] = {"de", "von", "van", "da"};
    const char* const suffixes[] = {"jr.", "III", "Sr.", "de"};
    Draws next{7u};
    for (int round = 0; round < 40; ++round) {
        const std::string surname = surnames[next(4)];
        std::string lines = "0 @I1@ INDI\n1 NAME Anna /" + surname + "/" + (next(2) ? " jr." : "") + "\n";
        // None, one or two of each.
        std::vector<std::string> pieces;
        for (unsigned i = next(3); i > 0; --i) pieces.push_back(std::string("2 SPFX ") + prefixes[next(4)]);
        pieces.push_back("2 SURN " + surname);
        for (unsigned i = next(3); i > 0; --i) pieces.push_back(std::string("2 NSFX ") + suffixes[next(4)]);
        for (const std::string& piece : pieces) lines += piece + "\n";
        lines += "1 SEX F\n";
        SCOPED_TRACE(lines);
        ReExport(lines);
        TPerson* anna = WithGiven("Anna");
        ASSERT_NE(anna, nullptr);
        const std::string birthName = anna->BirthName.str();
        anna->GivenNames.assign("Anne");
        const std::string file = gedexport::Export(GedcomDialect551);
        for (const std::string& line : gedcomtest::FileLines(file)) {
            if (line.rfind("1 NAME", 0) != 0 && line.rfind("2 GIVN", 0) != 0 && line.rfind("2 SURN", 0) != 0) continue;
            for (const char* piece : prefixes) EXPECT_EQ(line.find(std::string("(") + piece + ")"), std::string::npos) << file;
            for (const char* piece : suffixes) EXPECT_EQ(line.find(std::string("(") + piece + ")"), std::string::npos) << file;
        }
        // Every prefix and suffix line stays, as often as it was given.
        const std::vector<std::string> written = gedcomtest::FileLines(file);
        for (const std::string& piece : pieces)
            EXPECT_EQ(std::count(written.begin(), written.end(), piece), std::count(pieces.begin(), pieces.end(), piece))
                << piece << "\n" << file;
        ASSERT_TRUE(Import(file));
        ASSERT_NE(WithGiven("Anne"), nullptr);
        EXPECT_EQ(WithGiven("Anne")->BirthName.str(), birthName) << file;
        ExpectFixedPoint(file);
    }
}

// A bracket the birth name shows for a prefix or suffix, changed by the user
// (in the sheet, or by a replace over the whole field): its line takes the
// new piece, the surname and every other piece line stay; read again, the
// birth name shows the changed bracket, and a second trip writes the first.
TEST_F(GedcomNameEditsTest, AChangedBracketGoesBackToItsPieceLine) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Dr. Karl \"Kalle\" /de Souza/ jr.\n2 NPFX Dr.\n2 GIVN Karl\n2 SPFX de\n2 SURN Souza\n"
        "2 NSFX jr.\n2 NICK Kalle\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Anna /Lindau/ Jr. PhD\n2 NSFX Jr.\n2 NSFX PhD\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Olaf /Brand/\n2 NSFX Jr.\n2 NSFX III\n1 SEX M\n"
        "0 @I4@ INDI\n1 NAME Ines /Berg/\n2 SPFX van\n2 SURN Berg\n1 SEX F\n";
    const struct {
        const char* key;       // the person's given names
        const char *from, *to; // replaced everywhere in the birth name
        const char* written;   // the name's lines after the edit
    } cases[] = {
        {"Karl", "(jr.)", "(sen.)",
         "1 NAME Dr. Karl \"Kalle\" /de Souza/ sen.|2 NPFX Dr.|2 GIVN Karl|2 SPFX de|2 SURN Souza|2 NSFX sen.|2 NICK Kalle"},
        {"Karl", "jr.", "sen.",
         "1 NAME Dr. Karl \"Kalle\" /de Souza/ sen.|2 NPFX Dr.|2 GIVN Karl|2 SPFX de|2 SURN Souza|2 NSFX sen.|2 NICK Kalle"},
        {"Anna", "PhD", "MD", "1 NAME Anna /Lindau/ Jr. MD|2 NSFX Jr.|2 NSFX MD|2 GIVN Anna|2 SURN Lindau"},
        {"Anna", "(Jr.)", "(Sr.)", "1 NAME Anna /Lindau/ Jr. PhD|2 NSFX Sr.|2 NSFX PhD|2 GIVN Anna|2 SURN Lindau"},
        {"Olaf", "(III)", "(IV)", "1 NAME Olaf /Brand/|2 NSFX Jr.|2 NSFX IV|2 GIVN Olaf|2 SURN Brand"},
        // A bracket taken away takes its line, not the one before it.
        {"Olaf", " (III)", "", "1 NAME Olaf /Brand/|2 NSFX Jr.|2 GIVN Olaf|2 SURN Brand"},
        {"Ines", "(van)", "(von)", "1 NAME Ines /Berg/|2 SPFX von|2 SURN Berg|2 GIVN Ines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.from + " -> " + c.to);
        ReExport(records);
        TPerson* p = WithGiven(c.key);
        ASSERT_NE(p, nullptr);
        std::string field = p->BirthName.str();
        ASSERT_NE(field.find(c.from), std::string::npos) << field;
        for (std::size_t at = field.find(c.from); at != std::string::npos; at = field.find(c.from, at + std::strlen(c.to)))
            field.replace(at, std::strlen(c.from), c.to);
        p->BirthName.assign(field);
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string written = c.written;
        const std::string nameLine = written.substr(0, written.find('|'));
        EXPECT_EQ(NameLines(file, nameLine), written) << file;
        for (const std::string& line : gedcomtest::FileLines(file)) {
            const bool carries = line.rfind("1 NAME", 0) == 0 || line.rfind("2 SURN", 0) == 0;
            EXPECT_FALSE(carries && line.find('(') != std::string::npos) << line << "\n" << file;
        }
        ASSERT_TRUE(Import(file));
        ASSERT_NE(WithGiven(c.key), nullptr);
        EXPECT_EQ(WithGiven(c.key)->BirthName.str(), field);
        const std::string again = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(SortedLines(NameLines(again, nameLine)), SortedLines(written));
        ExpectFixedPoint(again);
    }
}

// A prefix the surname holds inside the slashes, changed with the surname (a
// replace over the field), keeps its line with the new prefix; a slash of the
// given names stays theirs. Only the changed word changes in the NAME, GIVN
// and SURN lines; read again, the person shows the edited name, and a second
// trip writes the first.
TEST_F(GedcomNameEditsTest, AChangedPrefixKeepsItsLineAndASlashOfTheGivenNamesStays) {
    const std::string records =
        "0 @I1@ INDI\n1 NAME Karl /von Lindau/\n2 GIVN Karl\n2 SPFX von\n2 SURN Lindau\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Eva /van der Berg/\n2 SPFX van der\n2 SURN Berg\n1 SEX F\n"
        "0 @I3@ INDI\n1 NAME Maria /de Lima/\n2 GIVN Maria\n2 SPFX de\n2 SURN Lima\n1 SEX F\n"
        "0 @I4@ INDI\n1 NAME Klara (Kl\xC3\xA4re/Klari) /Ostwald/\n2 GIVN Klara (Kl\xC3\xA4re/Klari)\n2 SURN Ostwald\n"
        "1 SEX F\n"
        "0 @I5@ INDI\n1 NAME Hans / Johann /Kolb/\n1 SEX M\n";
    const struct {
        const char* key;       // the person's given names hold it
        bool surname;          // the birth name edited, else the given names
        const char *from, *to; // replaced in the field; no edit when empty
        const char* written;   // the name's lines after the edit
    } cases[] = {
        {"Karl", true, "von", "van", "1 NAME Karl /van Lindau/|2 GIVN Karl|2 SPFX van|2 SURN Lindau"},
        {"Eva", true, "van der", "ter", "1 NAME Eva /ter Berg/|2 SPFX ter|2 SURN Berg|2 GIVN Eva"},
        {"Maria", true, "de ", "DE ", "1 NAME Maria /DE Lima/|2 GIVN Maria|2 SPFX DE|2 SURN Lima"},
        {"Maria", true, "de", "da la", "1 NAME Maria /da la Lima/|2 GIVN Maria|2 SPFX da la|2 SURN Lima"},
        // The surname replaced whole holds the prefix no more.
        {"Karl", true, "von Lindau", "Lindow", "1 NAME Karl /Lindow/|2 GIVN Karl|2 SURN Lindow"},
        {"Klara", true, "", "",
         "1 NAME Klara (Kl\xC3\xA4re/Klari) /Ostwald/|2 GIVN Klara (Kl\xC3\xA4re/Klari)|2 SURN Ostwald"},
        {"Klara", true, "Ostwald", "Ostwaldt",
         "1 NAME Klara (Kl\xC3\xA4re/Klari) /Ostwaldt/|2 GIVN Klara (Kl\xC3\xA4re/Klari)|2 SURN Ostwaldt"},
        {"Klara", false, "Klari", "Klary",
         "1 NAME Klara (Kl\xC3\xA4re/Klary) /Ostwald/|2 GIVN Klara (Kl\xC3\xA4re/Klary)|2 SURN Ostwald"},
        {"Hans", true, "", "", "1 NAME Hans / Johann /Kolb/|2 GIVN Hans / Johann|2 SURN Kolb"},
        {"Hans", true, "Kolb", "Kolbe", "1 NAME Hans / Johann /Kolbe/|2 GIVN Hans / Johann|2 SURN Kolbe"},
        {"Hans", false, "Johann", "Jo", "1 NAME Hans / Jo /Kolb/|2 GIVN Hans / Jo|2 SURN Kolb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.surname ? " surname " : " given ") + c.from + " -> " + c.to);
        ReExport(records);
        TPerson* p = WithGiven(c.key);
        ASSERT_NE(p, nullptr);
        if (*c.from) {
            ASSERT_NO_FATAL_FAILURE(EditName(p, c.surname, c.from, c.to));
        }
        const std::string shown = GivenOf(p) + "/" + p->BirthName.str();
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string written = c.written;
        const std::string nameLine = written.substr(0, written.find('|'));
        EXPECT_EQ(NameLines(file, nameLine), written) << file;
        ASSERT_TRUE(Import(file));
        p = WithGiven(c.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GivenOf(p) + "/" + p->BirthName.str(), shown);
        const std::string again = gedexport::Export(GedcomDialect551);
        EXPECT_EQ(NameLines(again, nameLine), written);
        ExpectFixedPoint(again);
    }
}

// Name lines an edit must not touch and a trip must keep as read: a piece
// continued by CONC, further nicknames after one with lines below it, a
// name without slashes whose given name is edited. The first trip writes
// what is given, the second the first.
TEST_F(GedcomNameEditsTest, PieceLinesWithLinesBelowThemAndNamesWithoutSlashesStayAsRead) {
    const struct {
        const char* name;
        const char* lines;   // the person's lines up to its SEX
        const char* edit;    // a given name edited into Otmar, or none
        const char* written; // the name's lines after the trip
    } cases[] = {
        {"surname continued", "1 NAME Hans /Smith/\n2 SURN Smith\n3 CONC y\n", nullptr,
         "1 NAME Hans /Smith/|2 SURN Smith|3 CONC y|2 GIVN Hans"},
        {"given name continued", "1 NAME John /Kerr/\n2 GIVN Jo\n3 CONC hn\n2 SURN Kerr\n", nullptr,
         "1 NAME John /Kerr/|2 GIVN Jo|3 CONC hn|2 SURN Kerr"},
        {"prefix continued", "1 NAME Eva /van Berg/\n2 SPFX va\n3 CONC n\n2 SURN Berg\n", nullptr,
         "1 NAME Eva /van Berg/|2 SPFX va|3 CONC n|2 SURN Berg|2 GIVN Eva"},
        {"first of two title pieces continued", "1 NAME Eva /Roth/\n2 NPFX Dr\n3 CONC x\n2 NPFX Prof\n", nullptr,
         "1 NAME Eva /Roth/|2 NPFX Dr|3 CONC x|2 NPFX Prof|2 GIVN Eva|2 SURN Roth"},
        {"nickname with a citation", "1 NAME Paul /Nick/\n2 NICK Ot\n3 SOUR @S1@\n2 NICK Jack\n", nullptr,
         "1 NAME Paul /Nick/|2 NICK Ot|3 SOUR @S1@|2 NICK Jack|2 GIVN Paul|2 SURN Nick"},
        {"nickname with a custom line", "1 NAME Paul /Nick/\n2 NICK Ot\n3 _X foo\n2 NICK Jack\n", nullptr,
         "1 NAME Paul /Nick/|2 NICK Ot|3 _X foo|2 NICK Jack|2 GIVN Paul|2 SURN Nick"},
        {"nickname with a note", "1 NAME Paul /Nick/\n2 NICK Ot\n3 NOTE n\n2 NICK Jack\n", nullptr,
         "1 NAME Paul /Nick/|2 NICK Ot|3 NOTE n|2 NICK Jack|2 GIVN Paul|2 SURN Nick"},
        {"nickname continued", "1 NAME Paul /Nick/\n2 NICK Ot\n3 CONC x\n2 NICK Jack\n", nullptr,
         "1 NAME Paul /Nick/|2 NICK Ot|3 CONC x|2 NICK Jack|2 GIVN Paul|2 SURN Nick"},
        {"nickname with a further line", "1 NAME Paul /Nick/\n2 NICK Ot\n3 CONT x\n2 NICK Jack\n", nullptr,
         "1 NAME Paul /Nick/|2 NICK Ot|3 CONT x|2 NICK Jack|2 GIVN Paul|2 SURN Nick"},
        {"no slashes", "1 NAME Otto\n", "Otto", "1 NAME Otmar"},
        {"no slashes, a given-name piece", "1 NAME Otto\n2 GIVN Otto\n", "Otto", "1 NAME Otmar|2 GIVN Otmar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReExport(std::string("0 @I1@ INDI\n") + c.lines + "1 SEX M\n0 @S1@ SOUR\n1 TITL S\n");
        if (c.edit) {
            ASSERT_NE(WithGiven(c.edit), nullptr);
            WithGiven(c.edit)->GivenNames.assign("Otmar");
        }
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::string written = c.written;
        EXPECT_EQ(NameLines(file, written.substr(0, written.find('|'))), written) << file;
        ExpectFixedPoint(file);
    }
}

// Generated names of prefix and suffix pieces: the import shows each piece
// in the brackets that the export takes off again, and a bracket changed in
// the birth name goes back to its own line. The brackets expected are written
// out here: each prefix the surname does not hold as a word before it, the
// later ones first, each suffix behind it in its order.
TEST_F(GedcomNameEditsTest, TheImportAndTheExportShowAndTakeOffBracketsByOneRule) {
    const char* const surnames[] = {"Berg", "de Lima", "Souza", "van Dijk"};
    const char* const prefixes[] = {"de", "von", "van", "da"};
    const char* const suffixes[] = {"jr.", "III", "Sr.", "PhD"};
    Draws next{11u};
    for (int round = 0; round < 40; ++round) {
        const std::string surname = surnames[next(4)];
        std::vector<std::pair<std::string, std::string>> pieces; // tag, value; each value once
        const auto add = [&pieces](const char* tag, const char* value) {
            for (const auto& piece : pieces)
                if (piece.second == value) return;
            pieces.emplace_back(tag, value);
        };
        for (unsigned i = next(3); i > 0; --i) add("SPFX", prefixes[next(4)]);
        for (unsigned i = next(3); i > 0; --i) add("NSFX", suffixes[next(4)]);
        std::string lines = "0 @I1@ INDI\n1 NAME Anna /" + surname + "/\n";
        for (const auto& [tag, value] : pieces) lines += "2 " + tag + " " + value + "\n";
        lines += "2 SURN " + surname + "\n1 SEX F\n";
        SCOPED_TRACE(lines);
        ReExport(lines);
        TPerson* anna = WithGiven("Anna");
        ASSERT_NE(anna, nullptr);
        // A piece the surname holds as a word is not shown in brackets.
        std::string expected = surname;
        for (const auto& [tag, value] : pieces) {
            const bool held = (" " + surname + " ").find(" " + value + " ") != std::string::npos;
            if (tag == "SPFX" && !held) expected = "(" + value + ") " + expected;
        }
        for (const auto& [tag, value] : pieces)
            if (tag == "NSFX") expected += " (" + value + ")";
        EXPECT_EQ(anna->BirthName.str(), expected);
        const WideString shown = StoredToWide(anna->BirthName.c_str());
        WideString plain = shown;
        const ShownPieceEdits none = TakeOffShownPieces(plain, ShownNamePiecesOf(anna));
        EXPECT_TRUE(none.gone.empty());
        EXPECT_TRUE(none.changed.empty());
        EXPECT_EQ(WideToUtf8(plain), surname);
        // One shown bracket changed.
        std::vector<std::size_t> inBrackets;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (expected.find("(" + pieces[i].second + ")") != std::string::npos) inBrackets.push_back(i);
        if (inBrackets.empty()) continue;
        const auto& [tag, value] = pieces[inBrackets[next(static_cast<unsigned>(inBrackets.size()))]];
        const std::string changed = value + "x";
        std::string birthName = anna->BirthName.str();
        birthName.replace(birthName.find("(" + value + ")"), value.size() + 2, "(" + changed + ")");
        anna->BirthName.assign(birthName);
        const std::string file = gedexport::Export(GedcomDialect551);
        const std::vector<std::string> written = gedcomtest::FileLines(file);
        EXPECT_EQ(std::count(written.begin(), written.end(), "2 " + tag + " " + changed), 1) << file;
        EXPECT_EQ(std::count(written.begin(), written.end(), "2 " + tag + " " + value), 0) << file;
        EXPECT_EQ(std::count(written.begin(), written.end(), "2 SURN " + surname), 1) << file;
        ASSERT_TRUE(Import(file));
        ASSERT_NE(WithGiven("Anna"), nullptr);
        EXPECT_EQ(WithGiven("Anna")->BirthName.str(), birthName) << file;
        ExpectFixedPoint(file);
    }
}

} // namespace
