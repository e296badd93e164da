// The GEDCOM import: every corpus file against an independent scan of its
// records, and small fixtures for the mapping of records onto persons.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GedcomImportDump.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/GedcomDate.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

class GedcomImportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void TearDown() override { gedcomtest::ClearImportedFamily(); }
    GedcomImportResult Import(const std::string& text) {
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = text;
        return ReadGedcomImport(o);
    }
    static TPerson* ByGiven(std::string_view given) {
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            if (p->GivenNames.view() == given) return p;
        return nullptr;
    }
    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
};

// ---- independent scan ----

struct Scan {
    int persons = 0;
    int partnerEntries = 0;
    int childLinks = 0;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Level, reference, tag and value of every line; UTF-16 files lose their zero bytes.
Scan ScanGedcom(std::string bytes) {
    if (bytes.size() > 1 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                             bytes[0] == '\0' || bytes[1] == '\0'))
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    std::set<std::string> indi;
    std::set<std::string> referenced;
    struct Fam { std::string ref, husb, wife; std::vector<std::string> chil; bool married = true; };
    std::vector<Fam> fams;
    Fam* fam = nullptr;
    // A person's FAMC lines (person, family): a family that does not list the person takes it.
    std::vector<std::pair<std::string, std::string>> famc;
    std::string person;
    std::string l1;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line, '\n')) {
        for (std::string part; !line.empty();) {
            const auto cr = line.find('\r');
            part = line.substr(0, cr);
            line = cr == std::string::npos ? std::string() : line.substr(cr + 1);
            std::istringstream ls(part);
            int level = -1;
            std::string tag, ref;
            if (!(ls >> level >> tag)) continue;
            if (tag.size() > 1 && tag.front() == '@' && level == 0) { ref = tag; ls >> tag; }
            std::string value;
            std::getline(ls, value);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            tag = Upper(tag);
            if (level == 0) {
                fam = nullptr;
                person = !ref.empty() && tag == "INDI" ? Upper(ref) : std::string();
                if (!ref.empty() && tag == "INDI") indi.insert(Upper(ref));
                if (!ref.empty() && tag == "FAM") { fams.emplace_back(); fam = &fams.back(); fam->ref = Upper(ref); }
                if (tag == "TRLR") break;
                continue;
            }
            if (level == 1) l1 = tag;
            if (level == 2 && l1 == "_NAVM" && tag == "_NAVI" && !value.empty()) referenced.insert(Upper(value));
            if (level == 1 && !person.empty() && tag == "FAMC" && !value.empty()) famc.emplace_back(person, Upper(value));
            if (!fam) continue;
            if (level == 1 && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL") && !value.empty()) {
                referenced.insert(Upper(value));
                // The first husband and wife fill the family; a further one is a kept line.
                if (tag == "HUSB") { if (fam->husb.empty()) fam->husb = Upper(value); }
                else if (tag == "WIFE") { if (fam->wife.empty()) fam->wife = Upper(value); }
                else fam->chil.push_back(Upper(value));
            }
            if (level == 1 && tag == "_MARR" && value == "N") fam->married = false;
            if (level == 1 && tag == "_STAT" && value == "MARRIED") fam->married = true;
            if (level == 2 && l1 == "MARR" && tag == "DATE" && Upper(value) == "NOT MARRIED") fam->married = false;
        }
    }
    Scan s;
    std::set<std::string> all = indi;
    all.insert(referenced.begin(), referenced.end());
    s.persons = static_cast<int>(all.size());
    std::set<std::pair<std::string, std::string>> links;
    for (auto& [child, ref] : famc)
        for (Fam& f : fams)
            if (f.ref == ref) {
                // One's own child cannot be: that line stays a kept line.
                if (child != f.husb && child != f.wife &&
                    std::find(f.chil.begin(), f.chil.end(), child) == f.chil.end())
                    f.chil.push_back(child);
                break;
            }
    for (const Fam& f : fams) {
        // One person as husband and wife makes a kept family record, no partnership.
        if (!f.husb.empty() && f.husb == f.wife) continue;
        if (f.married && !f.husb.empty() && !f.wife.empty()) s.partnerEntries += 2;
        for (const std::string& c : f.chil) {
            if (!f.husb.empty()) links.insert({f.husb, c});
            if (!f.wife.empty()) links.insert({f.wife, c});
        }
    }
    s.childLinks = static_cast<int>(links.size());
    return s;
}

TEST_F(GedcomImportTest, EveryCorpusFileImportsWithTheCountsOfAnIndependentScanSlow) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".ged") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.fileName = entry.path().string();
        const GedcomImportResult r = ReadGedcomImport(o);
        if (r.code != 1) continue; // no GEDCOM file: nothing to count
        const Scan expected = ScanGedcom(kgtest::ReadFileBytes(entry.path()));
        int persons = 0, partners = 0, children = 0;
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
            ++persons;
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) partners += e->Partner ? 1 : 0;
            for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) children += e->Person ? 1 : 0;
        }
        EXPECT_EQ(persons, expected.persons);
        EXPECT_EQ(partners, expected.partnerEntries);
        EXPECT_EQ(children, expected.childLinks);
        TearDown();
    }
    EXPECT_GT(files, 10);
}

} // namespace

namespace {

std::string Ged(const std::string& body) {
    return "0 HEAD\n1 SOUR TEST\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n" + body + "0 TRLR\n";
}

struct NameRow {
    const char* lines;
    const char* birthName;
    const char* given;
    const char* second;
};

TEST_F(GedcomImportTest, NamesFillTheNameFields) {
    const NameRow rows[] = {
        {"1 NAME Johann Peter /Meier/\n", "Meier", "Johann", "Peter"},
        {"1 NAME Peter /Meier/\n2 GIVN Johann Peter\n", "Meier", "Johann", "_Peter_"},
        {"1 NAME Anna /Berg/\n2 GIVN Maria\n3 TYPE RUF\n", "Berg", "Anna", "_Maria_"},
        // A GIVN of its own without the call-name mark is kept, not added to the names.
        {"1 NAME Anna /Berg/\n2 GIVN Maria\n3 TYPE Ruf\n", "Berg", "Anna", ""},
        {"1 NAME Anna /Berg/\n2 SPFX von\n", "(von) Berg", "Anna", ""},
        // A prefix counts as shown where the surname holds it as a word, not inside one.
        {"1 NAME Anna /Mendes/\n2 SPFX de\n", "(de) Mendes", "Anna", ""},
        {"1 NAME Anna /de Mendes/\n2 SPFX de\n", "de Mendes", "Anna", ""},
        {"1 NAME Anna /d'Artagnan/\n2 SPFX d'\n", "d'Artagnan", "Anna", ""},
        // A NAME cut into CONC lines is their joined text.
        {"1 NAME Anna /Ber\n2 CONC g/ jr.\n", "Berg (jr.)", "Anna", ""},
        {"1 NAME Anna /Berg\n2 CONC / jr.\n", "Berg (jr.)", "Anna", ""},
        {"1 NAME Anna \n2 CONC Maria /Be\n2 CONC rg/\n2 SPFX von\n", "(von) Berg", "Anna", "Maria"},
        {"1 NAME Anna /Berg/\n2 NSFX Jr.\n", "Berg (Jr.)", "Anna", ""},
        // A suffix the NAME line shows already is not added again; its word
        // elsewhere in the surname does not stand for it (an export writes
        // "/de Berg/" with NSFX de, which must read back as it was read).
        {"1 NAME Anna /Berg/ Jr.\n2 NSFX Jr.\n", "Berg (Jr.)", "Anna", ""},
        {"1 NAME Anna /Berg Jr./\n2 NSFX Jr.\n", "Berg Jr.", "Anna", ""},
        {"1 NAME Anna /de Berg/ de\n2 NSFX de\n", "de Berg (de)", "Anna", ""},
        {"1 NAME Anna /de Berg/\n2 NSFX de\n", "de Berg (de)", "Anna", ""},
        {"1 NAME /Berg/\n2 SURN Berg\n2 GIVN Anna\n", "Berg", "Anna", ""},
        // A further name changes no field (its GIVN would turn John William into John Jack).
        {"1 NAME John William /Smith/\n1 NAME Jack //\n2 GIVN Jack\n2 SURN Smith\n", "Smith", "John", "William"},
        {"1 NAME Friedrich Wilhelm /Berg/\n1 EVEN Friedrich\n2 TYPE Rufname\n", "Berg", "_Friedrich_", "Wilhelm"},
        // NAME has ";" for a "/" of the names, GIVN and SURN hold them as they are.
        {"1 NAME Hans Karl;Ludwig /A;B/\n2 GIVN Hans Karl/Ludwig\n2 SURN A/B\n", "A/B", "Hans", "Karl/Ludwig"},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.lines);
        ASSERT_EQ(Import(Ged(std::string("0 @I1@ INDI\n") + row.lines)).code, 1);
        const TPerson* p = GetFirstPerson(FamilyList);
        EXPECT_EQ(p->BirthName.view(), row.birthName);
        EXPECT_EQ(p->GivenNames.view(), row.given);
        EXPECT_EQ(p->SecondGivenNames.view(), row.second);
        TearDown();
    }
}

TEST_F(GedcomImportTest, AFurtherNameStandsInTheTreeWithAllItsLines) {
    Import(Ged("0 @I1@ INDI\n1 NAME John /Smith/\n1 NAME Jack //\n2 GIVN Jack\n2 NICK Jo\n"));
    EXPECT_EQ(gedcomtest::TreeText(GetFirstPerson(FamilyList)->TagTree.get()),
              "_KGREF @I1@\nNAME\nNAME Jack //\n  GIVN Jack\n  NICK Jo\n");
}

// Every piece line the fields do not take stays below the NAME in its order,
// however many there are (and the import ends: each is looked at once).
TEST_F(GedcomImportTest, ANameOfManyPieceLinesKeepsEachOne) {
    constexpr int kPieces = 80000;
    std::string lines = "0 @I1@ INDI\n1 NAME Anna /Nord/\n";
    for (int i = 0; i < kPieces; ++i)
        lines += (i % 2 == 0 ? "2 SURN Sued" : "2 GIVN Berta") + std::to_string(i) + "\n";
    ASSERT_EQ(Import(Ged(lines + "1 SEX F\n")).code, 1);
    const TPerson* anna = ByGiven("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->BirthName.view(), "Nord");
    const TTagNode* name = anna->TagTree.get();
    while (name && name->Tag.view() != "NAME") name = name->NextSibling.get();
    ASSERT_NE(name, nullptr);
    int i = 0;
    for (const TTagNode* n = name->FirstChild.get(); n; n = n->NextSibling.get()) {
        if (n->Tag.view() != "SURN" && n->Tag.view() != "GIVN") continue;
        const std::string expected = (i % 2 == 0 ? "SURN Sued" : "GIVN Berta") + std::to_string(i);
        if (std::string(n->Tag.view()) + " " + std::string(n->Value.view()) != expected) {
            ADD_FAILURE() << "piece " << i << ": " << n->Tag.view() << " " << n->Value.view();
            break;
        }
        ++i;
    }
    EXPECT_EQ(i, kPieces);
}

TEST_F(GedcomImportTest, EventsFillTheirFieldsAndKeepWhatHasNone) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n1 SEX f\n1 _UID 123\n1 BIRT\n2 NOTE born\n3 CONT at night\n2 DATE 1900\n2 _XYZ x\n"
               "1 DEAT Y\n2 PLAC Ulm\n1 BURI\n2 DATE 1950\n2 PLAC Bonn\n1 CHR\n2 DATE 1901\n2 PLAC Rom\n2 _GODP Karl\n"
               "1 CONF\n2 DATE 1915\n2 PLAC Hof\n2 ADDR St. Paul\n2 _X c\n1 RELI rk\n1 OCCU Baker\n2 PLAC Ulm\n"
               "0 @I2@ INDI\n1 SEX U\n1 BIRT\n2 _XYZ y\n"));
    TPerson* a = ByGiven("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Sex, 2);
    EXPECT_EQ(a->BirthDate.view(), "1900");
    EXPECT_EQ(a->Notes.view(), "born\r\nat night");
    EXPECT_EQ(a->DeathPlace.view(), "Ulm");
    EXPECT_STREQ(GetExtraText(a, 8), "1950");
    EXPECT_STREQ(GetExtraText(a, 9), "Bonn");
    EXPECT_STREQ(GetExtraText(a, 1), "1901");
    EXPECT_STREQ(GetExtraText(a, 3), "Rom");
    EXPECT_STREQ(GetExtraText(a, 4), "Karl");
    EXPECT_STREQ(GetExtraText(a, 5), "1915");
    EXPECT_STREQ(GetExtraText(a, 6), "St. Paul");
    EXPECT_STREQ(GetExtraText(a, 7), "Hof");
    EXPECT_STREQ(GetExtraText(a, 0), "rk");
    EXPECT_EQ(a->Occupation.view(), "Baker");
    EXPECT_EQ(gedcomtest::TreeText(a->TagTree.get()),
              "_KGREF @I1@\n_UID 123\nBIRT\n  NOTE born\n    CONT at night\n    _KGTXT born\r\nat night\n    _KGAT 0 14\n  _XYZ x\nDEAT Y\n"
              "CONF\n  _X c\nOCCU\n  PLAC Ulm\n");
    TPerson* other = nullptr;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (p != a) other = p;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Sex, 3);
    EXPECT_EQ(gedcomtest::TreeText(other->TagTree.get()), "_KGREF @I2@\nBIRT\n  _XYZ y\n");
}

// Lines whose second reading went astray: a further occupation, a note
// beginning with a blank, FORM under FILE of an embedded medium.
TEST_F(GedcomImportTest, RepeatedAndNestedLinesKeepTheirData) {
    struct Row {
        const char* lines;
        const char* occupation;
        const char* notes;
        std::size_t media;
        const char* tree;
    };
    const Row rows[] = {
        {"1 OCCU Baker\n1 OCCU Miller\n2 DATE 1900\n", "Baker", "", 0,
         "_KGREF @I1@\nOCCU\nOCCU Miller\n  DATE 1900\n"},
        {"1 OCCU Baker\n1 OCCU\n2 PLAC Ulm\n", "Baker", "", 0, "_KGREF @I1@\nOCCU\n  PLAC Ulm\n"},
        {"1 OCCU Baker\n1 OCCU Baker\n", "Baker", "", 0, "_KGREF @I1@\nOCCU\nOCCU Baker\n"},
        {"1 NOTE  indented\n2 CONT   more\n", "", " indented\r\n  more", 0, "_KGREF @I1@\n"},
        {"1 NOTE @N1@\n0 @N1@ NOTE  indented\n", "", " indented", 0, "_KGREF @I1@\nNOTE @N1@\n  _KGAT 0 9\n"},
        {"1 OBJE\n2 FILE a.jpg\n3 FORM jpg\n2 TITL A\n", "", "", 1, "_KGREF @I1@\n"},
        {"1 OBJE\n2 FORM jpg\n2 FILE a.jpg\n", "", "", 1, "_KGREF @I1@\n"},
        // A kept line's parent made from a pointer longer than the short ones.
        {"1 OCCU Baker\n1 NOTE @N-A-REFERENCE-OF-SOME-LENGTH-1@\n2 _QUAY 3\n", "Baker", "", 0,
         "_KGREF @I1@\nNOTE @N-A-REFERENCE-OF-SOME-LENGTH-1@\n  _QUAY 3\n  _KGAT\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        ASSERT_EQ(Import(Ged(std::string("0 @I1@ INDI\n1 NAME A /B/\n") + row.lines)).code, 1);
        const TPerson* p = GetFirstPerson(FamilyList);
        EXPECT_EQ(p->Occupation.view(), row.occupation);
        EXPECT_EQ(p->Notes.view(), row.notes);
        std::size_t media = 0;
        for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get()) ++media;
        EXPECT_EQ(media, row.media);
        EXPECT_EQ(gedcomtest::TreeText(p->TagTree.get()), row.tree);
        TearDown();
    }
}

TEST_F(GedcomImportTest, FamiliesLinkPartnersChildrenAndSiblings) {
    Import(Ged("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n2 PLAC Ulm\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n"
               "0 @I1@ INDI\n1 NAME Hans /Berg/\n0 @I2@ INDI\n1 NAME Eva /Ost/\n0 @I3@ INDI\n1 NAME Kind /Berg/\n"
               "0 @I4@ INDI\n1 NAME Zwei /Berg/\n0 @I5@ INDI\n1 NAME Drei /Berg/\n"));
    TPerson* hans = ByGiven("Hans");
    TPerson* eva = ByGiven("Eva");
    TPerson* kind = ByGiven("Kind");
    ASSERT_TRUE(hans && eva && kind);
    ASSERT_TRUE(hans->Partners && eva->Partners);
    EXPECT_EQ(hans->Partners->Partner, eva);
    EXPECT_EQ(eva->Partners->Partner, hans);
    EXPECT_EQ(hans->Partners->MarriageDate.view(), "1900");
    EXPECT_EQ(eva->Partners->MarriagePlace.view(), "Ulm");
    EXPECT_EQ(hans->Partners->PartnershipKey, eva->Partners->PartnershipKey);
    EXPECT_EQ(kind->Father, hans);
    EXPECT_EQ(kind->Mother, eva);
    // The father's name text held the reference until the second pass.
    EXPECT_EQ(kind->FatherName.view().find('@'), std::string_view::npos);
    EXPECT_EQ(GetChildCount(hans), 3);
    EXPECT_EQ(GetSiblingCount(kind), 2);
}

// The siblings as the import has always listed them, written out literally:
// the other linked children of the father in his order, then those of the
// mother not listed yet.
std::vector<const TPerson*> LiteralSiblings(const TPerson* p) {
    std::vector<const TPerson*> out;
    std::set<const TPerson*> listed;
    for (const TPerson* parent : {p->Father, p->Mother}) {
        if (!parent) continue;
        for (const TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get())
            if (c->Person && c->Person != p && listed.insert(c->Person).second) out.push_back(c->Person);
    }
    return out;
}

// A family of hundreds of children beside the father's family with another
// mother; then the same file added, which must list no sibling twice.
TEST_F(GedcomImportTest, HundredsOfChildrenGetTheirSiblingsInOrderAndOnce) {
    constexpr int kChildren = 300;
    std::string body = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
    for (int i = 0; i < kChildren; ++i) body += "1 CHIL @C" + std::to_string(i) + "@\n";
    body += "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @H1@\n1 CHIL @H2@\n0 @H1@ INDI\n1 NAME Halb /Berg/\n";
    const std::string file = Ged(body);
    for (int mode : {GedcomImportReplaceTo, GedcomImportAdd}) {
        SCOPED_TRACE(mode);
        GedcomImportOptions o;
        o.mode = mode;
        o.bytes = file;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        int checked = 0;
        for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            if (!p->Father) continue;
            const std::vector<const TPerson*> expected = LiteralSiblings(p);
            std::vector<const TPerson*> actual;
            for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) actual.push_back(e->Person);
            ASSERT_EQ(actual, expected) << checked;
            ++checked;
        }
        EXPECT_EQ(checked, (kChildren + 2) * (mode == GedcomImportAdd ? 2 : 1));
    }
    TPerson* halb = ByGiven("Halb");
    ASSERT_TRUE(halb);
    EXPECT_EQ(GetSiblingCount(halb), kChildren + 1);
}

// Each sibling entry with the text of the first entry naming that person in
// the father's, then the mother's children, however the persons stand in the
// family list: children before or after their parents, named before or after
// the family record, the children of two couples taking turns.
TEST_F(GedcomImportTest, SiblingEntriesTakeTheParentsEntriesWhereverThePersonsStand) {
    struct Layout {
        const char* name;
        const char* body;
    };
    const Layout layouts[] = {
        {"children before their parents, unnamed",
         "0 @F1@ FAM\n1 CHIL @K1@\n1 CHIL @K2@\n1 CHIL @K3@\n1 HUSB @P1@\n1 WIFE @P2@\n"
         "0 @P1@ INDI\n1 NAME Paul /Zahn/\n0 @K2@ INDI\n1 NAME Kurt /Zahn/\n"},
        {"named children, then the family",
         "0 @K1@ INDI\n1 NAME Karl /Zahn/\n0 @K2@ INDI\n1 NAME Kurt /Zahn/\n0 @K3@ INDI\n1 NAME Klara /Zahn/\n"
         "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @K1@\n1 CHIL @K2@\n1 CHIL @K3@\n1 CHIL @K1@\n"},
        {"two couples' children taking turns, a father in both",
         "0 @A1@ INDI\n1 NAME Anna /Ost/\n0 @B1@ INDI\n1 NAME Bert /West/\n0 @A2@ INDI\n0 @B2@ INDI\n"
         "0 @A3@ INDI\n1 NAME Alma /Ost/\n0 @B3@ INDI\n"
         "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @A1@\n1 CHIL @A2@\n1 CHIL @A3@\n"
         "0 @F2@ FAM\n1 HUSB @P1@\n1 WIFE @P3@\n1 CHIL @B1@\n1 CHIL @B2@\n1 CHIL @B3@\n1 CHIL @A2@\n"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_EQ(Import(Ged(layout.body)).code, 1);
        int withSiblings = 0;
        for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            std::vector<std::pair<const TPerson*, std::string>> expected;
            std::set<const TPerson*> listed;
            for (const TPerson* parent : {p->Father, p->Mother}) {
                if (!parent) continue;
                for (const TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get())
                    if (c->Person && c->Person != p && listed.insert(c->Person).second)
                        expected.emplace_back(c->Person, c->NameText.str());
            }
            std::vector<std::pair<const TPerson*, std::string>> actual;
            for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
                actual.emplace_back(e->Person, e->NameText.str());
            EXPECT_EQ(actual, expected) << p->GivenNames.str();
            if (!actual.empty()) ++withSiblings;
            for (const auto& [sibling, text] : actual) EXPECT_EQ(text.find('@'), std::string::npos) << text;
        }
        EXPECT_GE(withSiblings, 3);
        TearDown();
    }
}

TEST_F(GedcomImportTest, MarriageStatesDecideThePartnership) {
    struct Row { const char* lines; bool partners; };
    const Row rows[] = {
        {"1 MARR\n2 DATE NOT MARRIED\n", false},
        {"1 _MARR N\n", false},
        {"1 _MARR N\n1 _STAT MARRIED\n", true},
        {"1 MARR\n2 DATE 1 MAY 1900\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        Import(Ged(std::string("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n") + row.lines +
                   "0 @I1@ INDI\n1 NAME H /X/\n0 @I2@ INDI\n1 NAME W /X/\n0 @I3@ INDI\n1 NAME C /X/\n"));
        TPerson* h = ByGiven("H");
        TPerson* c = ByGiven("C");
        EXPECT_EQ(h->Partners != nullptr, row.partners);
        EXPECT_EQ(c->Father, h);
        EXPECT_EQ(c->Mother, ByGiven("W"));
        TearDown();
    }
}

TEST_F(GedcomImportTest, AMarkedFatherNeverReplacesAnEarlierOne) {
    Import(Ged("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I3@\n2 _FREL ADOPTED\n"
               "0 @I1@ INDI\n1 NAME Bio /X/\n0 @I2@ INDI\n1 NAME Adop /X/\n0 @I3@ INDI\n1 NAME Kid /X/\n"));
    TPerson* kid = ByGiven("Kid");
    EXPECT_EQ(kid->Father, ByGiven("Bio"));
    EXPECT_EQ(GetChildCount(ByGiven("Adop")), 1);
    ASSERT_EQ(ImportReport.IgnoriertList.size(), 1u);
}

// A file of our own export numbers the families by the first partner of each
// couple, so its family records need not stand in a person's order of
// marriages: there the FAMS lines give the partners' order and the first FAMC
// line by birth the parents; other programs' files keep the order of the
// records, but of two couples a child's FAMC lines name, the first gives the
// parents, so that the lines go back in their order.
TEST_F(GedcomImportTest, OurOwnFilesKeepThePartnersOrderAndTheParents) {
    const std::string f1 = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n";
    const std::string f2 = "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n";
    const struct {
        const char* sender;
        const char* childLines;
        bool secondFamilyFirst;
        const char* firstWife;
        const char* mother;
    } rows[] = {
        {"KINSGROVE", "1 FAMC @F1@\n1 FAMC @F2@\n", false, "Ida", "Eva"},
        {"OTHER", "1 FAMC @F1@\n1 FAMC @F2@\n", false, "Eva", "Eva"},
        {"OTHER", "1 FAMC @F2@\n1 FAMC @F1@\n", false, "Eva", "Ida"},
        {"OTHER", "", false, "Eva", "Ida"},
        {"KINSGROVE", "1 FAMC @F2@\n2 PEDI adopted\n1 FAMC @F1@\n", true, "Ida", "Eva"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.sender) + " " + row.childLines);
        const std::string body =
            "0 @I1@ INDI\n1 NAME Hans /Berg/\n1 FAMS @F2@\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Eva /Ost/\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Ida /West/\n1 FAMS @F2@\n0 @I4@ INDI\n1 NAME Kid /Berg/\n" +
            std::string(row.childLines) + (row.secondFamilyFirst ? f2 + f1 : f1 + f2) + "0 TRLR\n";
        ASSERT_EQ(Import(std::string("0 HEAD\n1 SOUR ") + row.sender + "\n1 CHAR UTF-8\n" + body).code, 1);
        TPerson* hans = ByGiven("Hans");
        ASSERT_TRUE(hans && hans->Partners && hans->Partners->Next);
        EXPECT_EQ(hans->Partners->Partner, ByGiven(row.firstWife));
        EXPECT_EQ(hans->Partners->PartnershipKey, ByGiven(row.firstWife)->Partners->PartnershipKey);
        EXPECT_NE(hans->Partners->Next->Partner, ByGiven(row.firstWife));
        TPerson* kid = ByGiven("Kid");
        EXPECT_EQ(kid->Father, hans);
        EXPECT_EQ(kid->Mother, ByGiven(row.mother));
        EXPECT_EQ(GetChildCount(ByGiven("Ida")), 1);
        EXPECT_EQ(GetChildCount(ByGiven("Eva")), 1);
        TearDown();
    }
}

TEST_F(GedcomImportTest, SharedRecordsApplyWhereverTheyStand) {
    Import(Ged("0 @N1@ NOTE First line\n1 CONT second\n1 CONC more\n"
               "0 @S1@ SOUR\n1 TITL Church book\n1 ABBR CB\n1 TEXT page 3\n"
               "0 @M1@ OBJE\n1 FILE C:\\Bilder\\a.jpg\n"
               "0 @I1@ INDI\n1 NAME A /B/\n1 NOTE @N1@\n1 SOUR @S1@\n1 OBJE @M1@\n"
               "1 BIRT\n2 OBJE\n3 FILE C:\\Bilder\\taufe.jpg\n1 DEAT\n2 DATE 1950\n"
               "1 OBJE\n2 FILE http://x.org/p/b.png\n2 _PRIM Y\n"
               "1 NOTE @N2@\n0 @N2@ NOTE\n1 CONT later\n"));
    TPerson* a = ByGiven("A");
    EXPECT_EQ(a->Notes.view(), "First line\r\nsecondmore\r\nlater");
    EXPECT_EQ(a->Sources.view(), "Church book\r\npage 3");
    EXPECT_EQ(a->DeathDate.view(), "1950");
    std::string media;
    for (const TMediaEntry* m = a->Media.get(); m; m = m->Next.get())
        media += m->Folder.str() + "|" + m->FileName.str() + "|" + m->Title.str() + ";";
    EXPECT_EQ(media, "http://x.org/p/|b.png|;C:\\Bilder\\|taufe.jpg|Birth;C:\\Bilder\\|a.jpg|;");
    // The note record's line keeps its text for the export.
    ASSERT_TRUE(FileTagTree);
    EXPECT_EQ(FileTagTree->Tag.view(), "@N1@");
    EXPECT_EQ(FileTagTree->Value.view(), "NOTE First line");
}

// Many persons name one note or source by its reference alone, in any case;
// others hold text beside a reference or a reference no record has. Each
// person's text stays its own when it is changed afterwards.
TEST_F(GedcomImportTest, RecordTextsByReferenceStayEachPersonsOwn) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n1 NOTE @N1@\n1 SOUR @S1@\n"
               "0 @I2@ INDI\n1 NAME C /B/\n1 NOTE @n1@\n1 SOUR @s1@\n"
               "0 @I3@ INDI\n1 NAME D /B/\n1 NOTE see @N1@ and @N9@\n1 SOUR @S9@\n"
               "0 @I4@ INDI\n1 NAME E /B/\n1 NOTE @N3@\n1 SOUR @N1@\n"
               "0 @I5@ INDI\n1 NAME F /B/\n1 NOTE @n9@\n0 @I6@ INDI\n1 NAME G /B/\n1 NOTE @N9@\n"
               "0 @I7@ INDI\n1 NAME H /B/\n1 NOTE @N1@\n1 NOTE more\n"
               "0 @N1@ NOTE Shared\n1 CONT second line\n0 @S1@ SOUR\n1 TITL Church book\n0 @N3@ NOTE\n"));
    const struct {
        const char* given;
        const char* notes;
        const char* sources;
    } expected[] = {
        {"A", "Shared\r\nsecond line", "Church book"},
        {"C", "Shared\r\nsecond line", "Church book"},
        // A reference in a text stays as given; a line that is a reference to no record is no text.
        {"D", "see Shared\r\nsecond line and @N9@", ""},
        {"E", "", "@N1@"}, // a note record without text; a note's reference among the sources
        {"F", "", ""},
        {"G", "", ""},
        {"H", "Shared\r\nsecond line\r\nmore", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.given);
        const TPerson* p = ByGiven(e.given);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Notes.view(), e.notes);
        EXPECT_EQ(p->Sources.view(), e.sources);
    }
    TPerson* a = ByGiven("A");
    TPerson* c = ByGiven("C");
    a->Notes.assign("changed");
    c->Sources.data()[0] = 'K';
    EXPECT_EQ(a->Notes.view(), "changed");
    EXPECT_EQ(c->Notes.view(), "Shared\r\nsecond line");
    EXPECT_EQ(c->Sources.view(), "Khurch book");
    EXPECT_EQ(a->Sources.view(), "Church book");
}

TEST_F(GedcomImportTest, UnknownSourceLinesFollowTheScenario) {
    struct Row { bool unknownSource, replaceOnly; const char* expected; std::size_t ignored, replaced, taken; };
    const Row rows[] = {
        // The lines are kept with their record, taken into the text or not: none is ignored.
        {false, false, "Titel", 0, 0, 0},
        {true, false, "Autor: Meier\r\n// PUBL Verlag\r\n// DATA.EVEN \r\nTitel", 0, 1, 2},
        {true, true, "Autor: Meier\r\nTitel", 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        GedcomImportOptions o;
        o.scenario.UseIgnoreList = true;
        o.scenario.UseReplaceList = true;
        o.scenario.IgnoreList = {"*DATE"};
        o.scenario.ReplaceList = {"AUTH=Autor: %s"};
        o.unknownSource = row.unknownSource;
        o.replaceOnly = row.replaceOnly;
        const std::string text = Ged("0 @S1@ SOUR\n1 AUTH Meier\n1 PUBL Verlag\n1 DATA\n2 EVEN\n3 DATE 1900\n1 TITL Titel\n"
                                     "0 @I1@ INDI\n1 NAME A /B/\n1 SOUR @S1@\n");
        o.bytes = text;
        ReadGedcomImport(o);
        EXPECT_EQ(ByGiven("A")->Sources.view(), row.expected);
        EXPECT_EQ(ImportReport.IgnoriertList.size(), row.ignored);
        EXPECT_EQ(ImportReport.ErsetztList.size(), row.replaced);
        EXPECT_EQ(ImportReport.UebernommenList.size(), row.taken);
        TearDown();
    }
}

TEST_F(GedcomImportTest, KeptLinesStandInTheirPlaces) {
    Import(Ged("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n2 _FREL STEP\n1 CHIL @I4@\n2 _MREL Natural\n"
               "1 MARR\n2 TYPE civil\n1 _X y\n"
               "0 @R1@ REPO\n1 NAME Archive\n"
               "0 @I1@ INDI\n1 NAME H /X/\n1 ASSO @I2@\n2 RELA Friend\n1 ALIA @I3@\n"));
    TPerson* h = ByGiven("H");
    ASSERT_TRUE(h->Partners);
    const TTagNode* family = GetPartnerFamily(h, 0);
    // No sex tells the husband (H has none, @I2@ no record): the HUSB line stays for its role.
    EXPECT_EQ(gedcomtest::TreeText(family),
              "_KGREF @F1@\nHUSB @I1@\nCHIL @I3@\n  _FREL STEP\nCHIL @I4@\n  _MREL Natural\nMARR\n  TYPE civil\n_X y\n");
    EXPECT_EQ(gedcomtest::TreeText(h->TagTree.get()), "_KGREF @I1@\nASSO @I2@\n  RELA Friend\nALIA @I3@\n");
    EXPECT_EQ(gedcomtest::TreeText(FileTagTree.get()), "@R1@ REPO\n  NAME Archive\n");
}

TEST_F(GedcomImportTest, HeaderAndClosingReport) {
    const GedcomImportResult r = Import("0 HEAD\n1 SOUR ID\n2 NAME Prog\n2 VERS 5.0\n1 DATE 1 JAN 2000\n1 FILE a.ged\n"
                                        "0 @I1@ INDI\n1 NAME A /B/\n");
    EXPECT_EQ(r.sourceProgram, "Prog 5.0");
    EXPECT_EQ(ImportSourceId, "ID");
    EXPECT_EQ(r.originalFileName, "a.ged");
    EXPECT_EQ(r.persons, 1);
    EXPECT_FALSE(r.trailer);
    std::vector<WideString> other = ImportReport.SonstigesList;
    EXPECT_NE(std::find(other.begin(), other.end(), GetLangText("PrematureEOF")), other.end());
    EXPECT_NE(std::find(other.begin(), other.end(), GetLangText("OriginatorMissing")), other.end());
}

TEST_F(GedcomImportTest, NoGedcomFileLeavesTheFamily) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n"));
    std::string text;
    for (int i = 0; i < 100; ++i) text += "some text\n";
    const GedcomImportResult r = Import(text + Ged(""));
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(ByGiven("A"), nullptr);
}

TEST_F(GedcomImportTest, AddingKeepsTheFamilysOriginator) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n"));
    OriginatorText = "Family owner\n";
    GedcomImportOptions o;
    o.mode = GedcomImportAdd;
    const std::string text = Ged("0 @I1@ INDI\n1 NAME C /D/\n");
    o.bytes = text;
    ReadGedcomImport(o);
    EXPECT_EQ(OriginatorText, "Family owner\n");
    EXPECT_NE(ByGiven("A"), nullptr);
    EXPECT_NE(ByGiven("C"), nullptr);
}

TEST_F(GedcomImportTest, LongReferencesAndGodparentsByReference) {
    const std::string ref = "@I" + std::string(60, '7') + "@";
    Import(Ged("0 @F1@ FAM\n1 HUSB " + ref + "\n1 CHIL @I2@\n0 " + ref + " INDI\n1 NAME Long /Ref/\n"
               "0 @I2@ INDI\n1 NAME Kid /Ref/\n1 CHR\n2 _GODP @I9@, @I8@\n1 ASSO " + ref + "\n2 RELA Pate\n"
               "0 @I8@ INDI\n1 NAME Pat /X/\n"));
    TPerson* kid = ByGiven("Kid");
    EXPECT_EQ(kid->Father, ByGiven("Long"));
    EXPECT_STREQ(GetExtraText(kid, 4), ", Pat X, Long Ref");
}

} // namespace

namespace {

// Lines of a that differ from b only where a holds a character the other
// character set has no form for: dropped (substitute 0) or replaced by it.
bool IsPlain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && (u >= 0x20 || c == '\r' || c == '\n');
}

bool SameButSubstitutes(const std::string& a, const std::string& b, char substitute) {
    std::string x;
    for (const char c : a) {
        if (IsPlain(c)) x += c;
        else if (substitute) x += substitute;
    }
    std::string y;
    for (const char c : b)
        if (IsPlain(c) || substitute) y += c;
    return x == y;
}

std::string NamesAndPartnerships() {
    std::vector<std::string> rows;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
        rows.push_back(p->BirthName.str() + "|" + p->GivenNames.str() + "|" + p->SecondGivenNames.str() + "|" +
                       std::to_string(GetPartnerCount(p)));
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

std::string ImportDump(const std::filesystem::path& file, bool trees) {
    GedcomImportOptions o;
    o.fileName = file.string();
    if (ReadGedcomImport(o).code != 1) return "not read";
    std::string dump = trees ? gedcomtest::FamilyDump(true) : NamesAndPartnerships();
    ClearFamily();
    FamilyList = nullptr;
    FreeTagTree(FileTagTree);
    OriginatorText.clear();
    ClearImportReport();
    return dump;
}

TEST_F(GedcomImportTest, WillisInEveryCharacterSetGivesTheSameFamily) {
    const std::filesystem::path dir = kgtest::CorpusDir() / "gedcom4j";
    if (!std::filesystem::exists(dir / "willis-ascii.ged")) GTEST_SKIP() << "no corpus";
    const std::string le = ImportDump(dir / "willis-unicode-littleendian.ged", true);
    const std::string be = ImportDump(dir / "willis-unicode-bigendian.ged", true);
    EXPECT_EQ(le, be);
    const std::string ansel = ImportDump(dir / "willis-ansel.ged", true);
    const std::string ascii = ImportDump(dir / "willis-ascii.ged", true);
    EXPECT_NE(le, ansel); // the em dash
    EXPECT_TRUE(SameButSubstitutes(le, ansel, 0));
    EXPECT_TRUE(SameButSubstitutes(le, ascii, '?'));
    // A separate export of the same family. Its CHIL lines carry "_FREL"
    // lines the UTF-16 file lacks: there a family of the one spouse holds
    // kept lines and keeps its own partner entry, where the UTF-16 file's
    // empty one gives its entry to the spouse's next family.
    std::istringstream utf8(ImportDump(dir / "willis.ged", false));
    std::istringstream utf16(ImportDump(dir / "willis-unicode-littleendian.ged", false));
    std::vector<std::string> differ;
    for (std::string a, b; std::getline(utf8, a) && std::getline(utf16, b);)
        if (a != b) differ.push_back(a + " / " + b);
    EXPECT_EQ(differ, (std::vector<std::string>{"Willis|Elizabeth|Olula|2 / Willis|Elizabeth|Olula|1",
                                                "Willis|John||2 / Willis|John||1"}));
}

} // namespace

namespace {

void TreePaths(std::multiset<std::string>& out, const TTagNode* n, const std::string& prefix) {
    for (; n; n = n->NextSibling.get()) {
        const std::string path = prefix.empty() ? n->Tag.str() : prefix + "." + n->Tag.str();
        out.insert(path + " " + n->Value.str());
        TreePaths(out, n->FirstChild.get(), path);
    }
}

// Custom lines of records with their tag paths; INDI and FAM paths start
// below the record line, other records' paths with their reference.
std::multiset<std::string> CustomLinesOf(const std::string& bytes) {
    std::multiset<std::string> out;
    std::istringstream in(bytes);
    std::string line;
    std::vector<std::string> tags;
    bool inRecord = false, below = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        int level = -1;
        std::string tag;
        if (!(ls >> level >> tag)) continue;
        std::string value;
        std::getline(ls, value);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (level == 0) {
            std::string type;
            std::istringstream(value) >> type;
            inRecord = tag.front() == '@' && type != "SUBM";
            below = type == "INDI" || type == "FAM";
            tags.assign(1, tag);
            continue;
        }
        tags.resize(static_cast<std::size_t>(level));
        tags.push_back(tag);
        if (!inRecord || tag.front() != '_') continue;
        std::string path;
        for (std::size_t i = below ? 1 : 0; i < tags.size(); ++i) path += (path.empty() ? "" : ".") + tags[i];
        out.insert(path + " " + value);
    }
    return out;
}

TEST_F(GedcomImportTest, EveryCustomLineOfTheTortureFilesStandsInATreeInItsPlace) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    for (const char* name : {"gedcom4j/customtagstorture.ged", "gedcom-go/edge-cases/vendor-customtags-torture.ged"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = corpus / name;
        GedcomImportOptions o;
        o.fileName = file.string();
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        std::multiset<std::string> kept;
        std::set<std::string> keys;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            TreePaths(kept, p->TagTree.get(), "");
            int i = 0;
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
                if (!e->PartnershipKey.empty() && keys.insert(e->PartnershipKey.str()).second)
                    TreePaths(kept, GetPartnerFamily(p, i), "");
        }
        TreePaths(kept, FileTagTree.get(), "");
        for (const std::string& line : CustomLinesOf(kgtest::ReadFileBytes(file)))
            EXPECT_TRUE(kept.count(line) > 0) << line;
        TearDown();
    }
}

} // namespace

#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/GedcomImportRun.h"
#include "model/Dates.h"

namespace {

TEST_F(GedcomImportTest, CallNamesTakeTheProgramsMarks) {
    const std::pair<const char*, const char*> rows[] = {
        {"Anna \xC2\xB0 Maria \xC2\xB0 Luise", "Anna _Maria_ Luise"},
        {"Anna \xC2\xB0Maria\xC2\xB0 Luise", "Anna _Maria_ Luise"},
        {"Anna >Maria< Luise", "Anna _Maria_ Luise"},
        {"Anna \"Maria\" Luise", "Anna _Maria_ Luise"},
        {"\"Maria\"", "\"Maria\""},
        {"*Maria", "_Maria_"},
        {"Anna *Maria Luise", "Anna _Maria_ Luise"},
        {"Maria*", "Maria*"},
        {"Anna * Maria", "Anna * Maria"},
        {"Anna Maria 'Maria'", "Anna _Maria_"},
        {"Anna 'Maria'", "Anna 'Maria'"},
        {"Anna \xC2\xB0Maria\xC2\xB0 *Luise", "Anna _Maria_ *Luise"},
        // Asterisks standing for left-out letters mark no call name.
        {"N***", "N***"},
        {"Jo**", "Jo**"},
        {"Jo** Anna", "Jo** Anna"},
        // Marked as this program marks, as its exports write them: read as they are.
        {"N_**_", "N_**_"},
        {"Anna _Maria_ >Luise<", "Anna _Maria_ >Luise<"},
    };
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(in);
        const std::string stored = WideToStored(DecodeStoredText(in));
        EXPECT_EQ(DecodeStoredText(NormalizeCallName(stored)), DecodeStoredText(WideToStored(DecodeStoredText(out))));
    }
}

TEST_F(GedcomImportTest, GedcomDatesTakeTheirDisplayForm) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 12 JAN 1900\n1 DEAT\n2 DATE 1950\n"));
    const TPerson* a = ByGiven("A");
    EXPECT_EQ(a->BirthDate.view().find("JAN"), std::string_view::npos);
    EXPECT_EQ(a->DeathDate.view(), "1950");
}

// Far more distinct dates than the dates' table first holds, each met twice
// (the second time after the table grew): every one takes the form it takes alone.
TEST_F(GedcomImportTest, ManyDistinctDatesTakeTheSameFormsWhenMetAgain) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    constexpr int kDates = 2500;
    std::vector<std::string> dates;
    for (int i = 0; i < kDates; ++i) {
        const std::string year = std::to_string(1500 + i / 5);
        dates.push_back(i % 5 == 4 ? "ABT " + year : std::to_string(1 + i % 28) + " " + kMonths[i % 12] + " " + year);
    }
    std::string text;
    for (int i = 0; i < 2 * kDates; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME P" + std::to_string(i) + " /D/\n1 BIRT\n2 DATE " +
                dates[static_cast<std::size_t>(i % kDates)] + "\n";
    Import(Ged(text));
    int checked = 0;
    for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        const int i = std::stoi(p->GivenNames.str().substr(1));
        const std::string& raw = dates[static_cast<std::size_t>(i % kDates)];
        const std::string expected = GedcomDateToDisplayText(raw);
        ASSERT_NE(expected, raw);
        ASSERT_EQ(p->BirthDate.view(), expected) << raw << " of P" << i;
        ++checked;
    }
    EXPECT_EQ(checked, 2 * kDates);
}

// References match without regard to case and name a person known by no
// record: the person keeps the reference as first spelt (also after many
// more references came between), and a reference without "@" stays the
// relatives' text.
TEST_F(GedcomImportTest, ReferencesMatchInAnyCaseAndKeepTheirFirstSpelling) {
    const std::string longRef = "@Fam-" + std::string(40, 'x') + "@";
    std::string others;
    for (int i = 0; i < 300; ++i) others += "0 @O" + std::to_string(i) + "@ INDI\n1 NAME O" + std::to_string(i) + " /Other/\n";
    Import(Ged("0 @F1@ FAM\n1 HUSB vater7\n1 WIFE @m1@\n1 CHIL @K1@\n" + others +
               "0 @F2@ FAM\n1 HUSB VATER7\n1 WIFE " + longRef + "\n1 CHIL @k2@\n"
               "0 @K1@ INDI\n1 NAME Eins /Kind/\n0 @K2@ INDI\n1 NAME Zwei /Kind/\n0 @M1@ INDI\n1 NAME Mutter /Ost/\n"));
    TPerson* eins = ByGiven("Eins");
    TPerson* zwei = ByGiven("Zwei");
    TPerson* mutter = ByGiven("Mutter");
    ASSERT_TRUE(eins && zwei && mutter);
    int persons = 0;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) ++persons;
    EXPECT_EQ(persons, 305);
    ASSERT_TRUE(eins->Father);
    EXPECT_EQ(eins->Father, zwei->Father);
    EXPECT_EQ(eins->Mother, mutter);
    EXPECT_EQ(eins->FatherName.view(), "vater7");
    EXPECT_EQ(zwei->FatherName.view(), "vater7");
    ASSERT_TRUE(mutter->Partners);
    EXPECT_EQ(mutter->Partners->PartnerName.view(), "vater7");
    ASSERT_TRUE(zwei->Mother);
    EXPECT_EQ(GetChildCount(zwei->Mother), 1);
    EXPECT_EQ(GetChildCount(eins->Father), 2);
}

class GedcomImportCommandTest : public GedcomImportTest {
protected:
    void SetUp() override {
        savedInfo_ = Info;
        savedReport_ = ShowGedcomReport;
        savedTarget_ = TargetFileName;
        ShowGedcomReport = 0;
    }
    void TearDown() override {
        GedcomImportTest::TearDown();
        Info = savedInfo_;
        ShowGedcomReport = savedReport_;
        TargetFileName = savedTarget_;
        LastFileName.clear();
    }
    kgtest::TempDir dir_;
    std::int16_t savedInfo_ = 0;
    int savedReport_ = 0;
    std::string savedTarget_;
};

TEST_F(GedcomImportCommandTest, ShowsTheNoticeWithTheHeaderAndTheCount) {
    TargetFileName = (dir_ / "a.ged").string();
    kgtest::WriteFileBytes(TargetFileName, "0 HEAD\n1 SOUR X\n2 NAME Prog\n1 FILE a.ged\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");
    Info = 1;
    std::vector<std::string> texts;
    ui_.notices = [&](const NoticeRequest& r) {
        texts.push_back(EncodeStoredText(r.text));
        return NoticeAnswer{1, false};
    };
    EXPECT_EQ(ImportGedcomFile(GedcomImportReplace, false), 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Original file name: a.ged\n"), std::string::npos);
    EXPECT_NE(texts[0].find("Created by: Prog\n"), std::string::npos);
    EXPECT_NE(texts[0].find("1 person loaded."), std::string::npos); // the form for one
    EXPECT_EQ(Info, 0); // the check box was cleared
    EXPECT_EQ(CurrentFamilyFileName, TargetFileName);
}

TEST_F(GedcomImportCommandTest, ANonGedcomFileIsReportedUnlessQuiet) {
    TargetFileName = (dir_ / "b.ged").string();
    std::string text;
    for (int i = 0; i < 120; ++i) text += "no gedcom\n";
    kgtest::WriteFileBytes(TargetFileName, text);
    EXPECT_EQ(ImportGedcomFile(GedcomImportReplace, true), 0);
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_EQ(ImportGedcomFile(GedcomImportReplace, false), 0);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], "This file is not a GEDCOM file.");
}

} // namespace

#include "files/GedcomExport.h"

namespace {

// Names, sex and linked partners of every person, sorted (or only their
// number); and every custom kept line of persons and couples with its tag
// path. (A partnership without a partner has no family in an export.)
std::string FamilyShape(bool names = true) {
    std::vector<std::string> rows;
    std::multiset<std::string> kept;
    std::set<std::string> keys;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        int partners = 0, i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            partners += e->Partner ? 1 : 0;
            if (e->Partner && !e->PartnershipKey.empty() && keys.insert(e->PartnershipKey.str()).second)
                TreePaths(kept, GetPartnerFamily(p, i), "");
        }
        if (!names) {
            rows.push_back(std::to_string(partners));
            TreePaths(kept, p->TagTree.get(), "");
            continue;
        }
        rows.push_back(p->BirthName.str() + "|" + p->GivenNames.str() + "|" + p->SecondGivenNames.str() + "|" +
                       std::to_string(p->Sex) + "|" + std::to_string(partners) + "|" + p->BirthDate.str() + "|" +
                       p->DeathDate.str());
        TreePaths(kept, p->TagTree.get(), "");
    }
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    for (const std::string& k : kept) {
        const std::string path = k.substr(0, k.find(' '));
        const std::size_t dot = path.rfind('.');
        if (path[dot == std::string::npos ? 0 : dot + 1] == '_' && path != "_KGREF") out += k + "\n";
    }
    return out;
}

using gedcomtest::ExportText;

TEST_F(GedcomImportTest, ImportExportImportKeepsTheFamilyAndItsCustomLines) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const std::pair<const char*, bool> files[] = {{"gedcom4j/customtagstorture.ged", true},
                                                  {"gedcom-go/edge-cases/vendor-customtags-torture.ged", true},
                                                  {"gedcom4j/willis.ged", true}};
    for (const auto& [name, names] : files) {
        SCOPED_TRACE(name);
        GedcomImportOptions o;
        o.fileName = (corpus / name).string();
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        std::string first = FamilyShape(names);
        // A pointer line with lines below it whose target is not written goes
        // whole (never as a pointer-less line): the NOTE of a record the file lacks.
        for (const std::string gone : {"NOTE._CTAG Custom tag on I00's Note Reference\n"})
            if (const std::size_t at = first.find(gone); at != std::string::npos) first.erase(at, gone.size());
        const std::string exported = ExportText();
        TearDown();
        ASSERT_EQ(Import(exported).code, 1);
        EXPECT_EQ(first, FamilyShape(names));
        TearDown();
    }
}

} // namespace

namespace {

TEST_F(GedcomImportTest, AnUnmarriedFamilysKeptLinesStayWithTheFilesRecords) {
    Import(Ged("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _MARR N\n1 _UID abc\n1 CHIL @I3@\n"
               "0 @I1@ INDI\n1 NAME H /X/\n0 @I2@ INDI\n1 NAME W /X/\n0 @I3@ INDI\n1 NAME C /X/\n"));
    EXPECT_EQ(ByGiven("H")->Partners, nullptr);
    EXPECT_EQ(ByGiven("C")->Father, ByGiven("H"));
    EXPECT_EQ(gedcomtest::TreeText(FileTagTree.get()), "@F1@ FAM\n  _UID abc\n");
    const auto& other = ImportReport.SonstigesList;
    EXPECT_NE(std::find(other.begin(), other.end(), FormatLangTextS("UnmarriedFamilyLinesKept", u"@F1@")), other.end());
}

TEST_F(GedcomImportTest, MediaReferencesTakeTheNotedTitleWhenTheRecordHasNone) {
    Import(Ged("0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 OBJE @M2@\n1 DEAT\n2 OBJE\n3 FILE d.jpg\n3 TITL Grave\n"
               "2 OBJE\n3 FILE d.jpg\n1 OBJE @M9@\n0 @M2@ OBJE\n1 FILE C:\\Bilder\\b.jpg\n1 _X kept\n"));
    std::string media;
    for (const TMediaEntry* m = ByGiven("A")->Media.get(); m; m = m->Next.get())
        media += m->Folder.str() + "|" + m->FileName.str() + "|" + m->Title.str() + ";";
    // A second structure of the same file gives the one entry its title (here the default); a
    // reference without record adds nothing.
    EXPECT_EQ(media, "|d.jpg|Death;C:\\Bilder\\|b.jpg|Birth;");
    // A record with lines no entry takes stays whole, its FILE too: the export points to it.
    EXPECT_EQ(gedcomtest::TreeText(FileTagTree.get()), "@M2@ OBJE\n  FILE C:\\Bilder\\b.jpg\n  _X kept\n");
}

} // namespace

namespace {

// Exports, imports the export and exports again: the second export must be
// the first one, byte for byte.
std::string ExportImportExport(std::string& second) {
    const std::string first = ExportText();
    ClearFamily();
    FamilyList = nullptr;
    GedcomImportOptions o;
    o.mode = GedcomImportReplaceTo;
    o.bytes = first;
    EXPECT_EQ(ReadGedcomImport(o).code, 1);
    second = ExportText();
    return first;
}

} // namespace

namespace {

TEST_F(GedcomImportTest, DoubledAtSignsInTextsReadAsOneAndStayAFixedPoint) {
    ASSERT_EQ(Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ada /Ring/\n"
                     "1 NOTE @@N24@@ mail a@@b.example, @#DJULIAN@ stays\n"
                     "2 CONT line @@\n2 CONT two @@@@ stay two\n"
                     "1 _MINE x @@ y @@@@\n0 @I2@ INDI\n1 NAME Bea /Ring/\n1 NOTE @@N24@@\n0 TRLR\n")
                  .code,
              1);
    const char* note = "@N24@ mail a@b.example, @#DJULIAN@ stays\r\nline @\r\ntwo @@ stay two";
    ASSERT_NE(ByGiven("Ada"), nullptr);
    EXPECT_EQ(ByGiven("Ada")->Notes.view(), note);
    std::string second;
    const std::string first = ExportImportExport(second);
    EXPECT_NE(first.find("1 NOTE @@N24@@ mail a@@b.example, @#DJULIAN@ stays\r\n"), std::string::npos) << first;
    // Two "@" of the data are written as four, which read back as two.
    for (const char* line : {"1 _MINE x @@ y @@@@\r\n", "2 CONT two @@@@ stay two\r\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << first;
    ASSERT_NE(ByGiven("Ada"), nullptr);
    EXPECT_EQ(ByGiven("Ada")->Notes.view(), note);
    ASSERT_NE(ByGiven("Bea"), nullptr);
    EXPECT_EQ(ByGiven("Bea")->Notes.view(), "@N24@");
    EXPECT_EQ(first, second);
}

// A NOTE or SOUR pointer to no record is no text: the export never writes it
// as the text "@@S9@@". Its line is kept (with its PAGE) and named in the
// report; a text that begins with "@" ("@@N7@@") stays a text.
TEST_F(GedcomImportTest, PointersWithoutRecordAreNoTexts) {
    ASSERT_EQ(Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ada /Ring/\n1 SOUR @S9@\n2 PAGE p. 4\n"
                     "1 SOUR Own text\n1 BIRT\n2 DATE 1900\n2 SOUR @S8@\n1 NOTE @N7@\n1 NOTE @@N7@@\n"
                     "0 @I2@ INDI\n1 NAME Bea /Ring/\n1 SOUR @S9@\n1 SOUR @S1@\n1 SOUR @S2@\n0 @S1@ SOUR\n1 TITL Real\n"
                     "0 @S2@ SOUR\n1 DATA\n2 EVEN BIRT\n0 TRLR\n")
                  .code,
              1);
    const TPerson* ada = ByGiven("Ada");
    const TPerson* bea = ByGiven("Bea");
    ASSERT_NE(ada, nullptr);
    ASSERT_NE(bea, nullptr);
    EXPECT_EQ(ada->Sources.view(), "Own text");
    EXPECT_EQ(ada->Notes.view(), "@N7@");
    EXPECT_EQ(bea->Sources.view(), "Real");
    const std::string tree = gedcomtest::TreeText(ada->TagTree.get());
    for (const char* kept : {"SOUR @S9@\n  PAGE p. 4\n", "SOUR @S8@\n", "NOTE @N7@\n"})
        EXPECT_NE(tree.find(kept), std::string::npos) << kept << tree;
    EXPECT_NE(gedcomtest::TreeText(bea->TagTree.get()).find("SOUR @S9@\n"), std::string::npos);
    const auto& other = ImportReport.SonstigesList;
    for (const auto& [ref, line] : {std::pair{u"@I1@", u"SOUR @S9@"}, {u"@I1@", u"SOUR @S8@"}, {u"@I1@", u"NOTE @N7@"},
                                    {u"@I2@", u"SOUR @S9@"}})
        EXPECT_NE(std::find(other.begin(), other.end(), FormatLangTextSS("GedcomPointerWithoutRecord", ref, line)),
                  other.end());
    const std::string file = ExportText();
    for (const char* text : {"@@S9@@", "@@S8@@", "1 NOTE @@N7@@\r\n2"}) EXPECT_EQ(file.find(text), std::string::npos) << text;
    EXPECT_NE(file.find("1 NOTE @@N7@@\r\n"), std::string::npos) << file;
    // A record without a text gives the person none: the citation stays a pointer to it.
    EXPECT_NE(file.find("1 SOUR @S2@\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @S2@ SOUR\r\n1 DATA\r\n2 EVEN BIRT\r\n"), std::string::npos) << file;
}

// A note that ends in empty lines keeps each of them, in the record
// written with kept lines (Ada) and in the one written without (Bea); a
// closing empty line with a deeper line below it (Cai) is written once.
TEST_F(GedcomImportTest, EmptyLinesAtTheEndOfANoteStay) {
    ASSERT_EQ(Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ada /Ring/\n1 NOTE a\n2 CONT b\n2 CONT\n2 CONT\n"
                     "1 _MINE kept\n0 @I2@ INDI\n1 NAME Bea /Ring/\n1 NOTE\n2 CONT\n"
                     "0 @I3@ INDI\n1 NAME Cai /Ring/\n1 NOTE c\n2 CONT\n2 CONT\n3 CONT deeper\n0 TRLR\n")
                  .code,
              1);
    std::string second;
    const std::string first = ExportImportExport(second);
    for (const char* lines : {"1 NOTE a\r\n2 CONT b\r\n2 CONT\r\n2 CONT\r\n",
                              "1 NOTE c\r\n2 CONT\r\n2 CONT\r\n3 CONT deeper\r\n"})
        EXPECT_NE(first.find(lines), std::string::npos) << lines << first;
    ASSERT_NE(ByGiven("Ada"), nullptr);
    EXPECT_EQ(ByGiven("Ada")->Notes.view(), "a\r\nb\r\n\r\n");
    ASSERT_NE(ByGiven("Bea"), nullptr);
    EXPECT_EQ(ByGiven("Bea")->Notes.view(), "\r\n");
    EXPECT_EQ(first, second);
}

TEST_F(GedcomImportTest, GivenNamesWithoutBirthNameStayWithoutSurname) {
    // Elva has a kept line (the tree writer), Ben has none (the direct writer).
    ASSERT_EQ(Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Elva E. //\n1 _MINE kept\n"
                     "0 @I2@ INDI\n1 NAME Ben //\n0 @I3@ INDI\n1 NAME /Ring/\n"
                     "0 @I4@ INDI\n1 NAME\n2 NPFX Dr.\n0 TRLR\n")
                  .code,
              1);
    std::string second;
    const std::string first = ExportImportExport(second);
    EXPECT_NE(first.find("1 NAME Elva E. //\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("1 NAME Ben //\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("1 NAME /Ring/\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("1 NAME //\r\n2 NPFX Dr.\r\n"), std::string::npos) << first;
    const TPerson* elva = ByGiven("Elva");
    ASSERT_NE(elva, nullptr);
    EXPECT_EQ(elva->SecondGivenNames.view(), "E.");
    EXPECT_TRUE(elva->BirthName.empty());
    ASSERT_NE(ByGiven("Ben"), nullptr);
    EXPECT_TRUE(ByGiven("Ben")->BirthName.empty());
    EXPECT_EQ(first, second);
}

} // namespace
