// The GEDCOM import: every corpus file against an independent scan of its
// records, and small fixtures for the mapping of records onto persons.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "GedcomTestSupport.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

class GedcomImportTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearFamily();
        FamilyList = nullptr;
        CurrentPerson = nullptr;
        StartPerson = nullptr;
        StartPersonMode = 0;
        FreeTagTree(FileTagTree);
        OriginatorText.clear();
        ImportSourceId.clear();
        ImportSourceProgram.clear();
        CurrentFamilyFileName.clear();
        ClearImportReport();
        ClearModified();
    }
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
    struct Fam { std::string husb, wife; std::vector<std::string> chil; bool married = true; };
    std::vector<Fam> fams;
    Fam* fam = nullptr;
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
                if (!ref.empty() && tag == "INDI") indi.insert(Upper(ref));
                if (!ref.empty() && tag == "FAM") { fams.emplace_back(); fam = &fams.back(); }
                if (tag == "TRLR") break;
                continue;
            }
            if (level == 1) l1 = tag;
            if (level == 2 && l1 == "_NAVM" && tag == "_NAVI" && !value.empty()) referenced.insert(Upper(value));
            if (!fam) continue;
            if (level == 1 && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL") && !value.empty()) {
                referenced.insert(Upper(value));
                if (tag == "HUSB") fam->husb = Upper(value);
                else if (tag == "WIFE") fam->wife = Upper(value);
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
    for (const Fam& f : fams) {
        if (f.married && !f.husb.empty() && !f.wife.empty()) s.partnerEntries += 2;
        for (const std::string& c : f.chil) {
            if (!f.husb.empty()) links.insert({f.husb, c});
            if (!f.wife.empty()) links.insert({f.wife, c});
        }
    }
    s.childLinks = static_cast<int>(links.size());
    return s;
}

TEST_F(GedcomImportTest, EveryCorpusFileImportsWithTheCountsOfAnIndependentScan) {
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
