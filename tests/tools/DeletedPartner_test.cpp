// A partner deleted (the sheet's waste bin, the group delete) or unlinked (the
// Marriages tab's ×) while the family goes on: the family keeps its kept lines
// (reference number, note, citation, custom lines, change date), written so
// through GEDCOM and through the family file, and read back the same. What the
// deletion clears stays cleared: the marriage when the references go, and a
// childless couple's family.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "FixedChangeClock.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "editing/RelationEntry.h"
#include "editing/SheetNavigation.h"
#include "files/FamilyStore.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/TagTree.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedUi.h"
#include "tools/GroupDelete.h"

namespace {

const char* const kHead = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n"
                          "0 @U1@ SUBM\n1 NAME Tester\n";
const char* const kHans = "0 @I1@ INDI\n1 NAME Hans /Miller/\n1 SEX M\n1 FAMS @F1@\n";
const char* const kGrete = "0 @I2@ INDI\n1 NAME Grete /Baker/\n1 SEX F\n1 FAMS @F1@\n";
const char* const kPaul = "0 @I3@ INDI\n1 NAME Paul /Miller/\n1 SEX M\n1 FAMC @F1@\n";
// The family's lines that name no member.
const char* const kMillLines = "1 MARR\n2 DATE 1850\n2 PLAC Hamm\n1 REFN 3\n1 NOTE Family of the mill.\n"
                               "1 SOUR @S1@\n2 PAGE 4\n1 _MYTAG x\n1 CHAN\n2 DATE 11 FEB 2007\n";
const char* const kSource = "0 @S1@ SOUR\n1 TITL Church book\n";

std::string Mill(bool child) {
    return std::string(kHead) + kHans + kGrete + (child ? kPaul : "") + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
           (child ? "1 CHIL @I3@\n" : "") + kMillLines + kSource + "0 TRLR\n";
}

// Hans with a second wife, Berta, and their son Otto in a family of its own lines.
std::string TwoWives() {
    return std::string(kHead) + "0 @I1@ INDI\n1 NAME Hans /Miller/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n" + kGrete +
           kPaul + "0 @I4@ INDI\n1 NAME Berta /Cook/\n1 SEX F\n1 FAMS @F2@\n" +
           "0 @I5@ INDI\n1 NAME Otto /Miller/\n1 SEX M\n1 FAMC @F2@\n" +
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n" + kMillLines +
           "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I5@\n1 REFN 7\n1 NOTE Second mill.\n1 _MYTAG y\n" + kSource +
           "0 TRLR\n";
}

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The FAM records of a file, each with its lines.
std::vector<std::string> Families(const std::string& file) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : Lines(file)) {
        if (line.rfind("0 ", 0) == 0) {
            in = line.size() > 4 && line.compare(line.size() - 4, 4, " FAM") == 0;
            if (in) out.emplace_back();
        }
        if (in) out.back() += line + "\n";
    }
    return out;
}

class DeletedPartnerTest : public ::testing::Test {
public:
    kgtest::ScopedSettings settings_;
    kgtest::ScopedEnglishTexts texts_;
    kgtest::FixedChangeClock clock_;
    ScriptedUi ui_;
    kgtest::TempDir dir_;

    DeletedPartnerTest() {
        ShowGedcomReport = 0;
        Info = 0;
        Kopie = 0;
    }
    ~DeletedPartnerTest() override { Clear(); }

    static void Clear() {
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
    static void Import(const std::string& bytes) {
        Clear();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
    }
    static std::string Export() {
        GedcomExportOptions o;
        o.fileName = "family.ged";
        o.clock = GedcomClock{};
        std::ostringstream out;
        EXPECT_TRUE(WriteGedcomStream(out, o).written);
        return out.str();
    }
    static TPerson* ByRef(std::string_view ref) {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            if (WideToUtf8(GetTagValue(p->TagTree.get(), "_KGREF")) == ref) return p;
        return nullptr;
    }
    // The person sheet's waste bin, answered Yes.
    void DeleteOnSheet(const char* ref) {
        CurrentPerson = ByRef(ref);
        ASSERT_NE(CurrentPerson, nullptr);
        ui_.Answer(IDYES);
        EXPECT_TRUE(DeleteSheetPerson());
    }
    // The family written as GEDCOM; the same once saved as a family file and
    // opened, and once read back from the GEDCOM written.
    std::string WriteAndReadBack() {
        const std::string written = Export();
        const std::string path = (dir_ / "family.ahn").string();
        EXPECT_EQ(StoreFamilyFile(path, true), 1);
        Clear();
        TargetFileName = path;
        EXPECT_EQ(OpenFamily(OpenNamedReplace), 1);
        EXPECT_EQ(Export(), written) << "through the family file";
        Import(written);
        EXPECT_EQ(Export(), written) << "read back";
        return written;
    }
};

const char* const kKeptLines = "1 REFN 3\n1 NOTE Family of the mill.\n1 SOUR @S1@\n2 PAGE 4\n1 _MYTAG x\n"
                               "1 CHAN\n2 DATE 11 FEB 2007\n";

TEST_F(DeletedPartnerTest, TheFamilyKeepsItsLinesWhileItGoesOn) {
    struct Row {
        const char* name;
        std::string file;
        std::function<void(DeletedPartnerTest&)> act;
        std::vector<std::string> families;
    };
    const auto sheet = [](const char* ref, bool references) {
        return [ref, references](DeletedPartnerTest& t) {
            PLauchVerweise = references ? 1 : 0;
            t.DeleteOnSheet(ref);
        };
    };
    const std::string hansAndPaul = std::string("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n") + kKeptLines;
    const Row rows[] = {
        {"the wife on her sheet", Mill(true), sheet("@I2@", true), {hansAndPaul}},
        {"the husband on his sheet", Mill(true), sheet("@I1@", true),
         {std::string("0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n") + kKeptLines}},
        {"one of two wives", TwoWives(), sheet("@I2@", true),
         // Berta Cook, Hans, Otto and Paul Miller in the family's order.
         {"0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 REFN 7\n1 NOTE Second mill.\n1 _MYTAG y\n",
          std::string("0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I4@\n") + kKeptLines}},
        {"the group delete", Mill(true),
         [](DeletedPartnerTest& t) {
             GroupDeleteQuestion q;
             q.persons.Add(t.ByRef("@I2@"));
             q.ticks.push_back(true);
             EXPECT_EQ(DeleteGroup(q, true), 1);
         },
         {hansAndPaul}},
        // The partner's name and the marriage stay with the husband's entry.
        {"references kept", Mill(true), sheet("@I2@", false),
         {std::string("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n") + kKeptLines +
          "1 NOTE Grete Baker\n1 MARR\n2 DATE 1850\n2 PLAC Hamm\n"}},
        {"the Marriages tab's x", Mill(true),
         [](DeletedPartnerTest& t) {
             t.ui_.Answer(IDYES);
             EXPECT_TRUE(RemoveRelationEntry(t.ByRef("@I1@"), {RK_Partner, 0}));
         },
         // The child's parents, no couple now, stand in a family of their own,
         // which keeps the lines.
         {std::string("0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 _MARR N\n") + kKeptLines}},
        // A child made in the program has no reference kept from the file.
        {"the wife, with a child made in the program", Mill(true),
         [](DeletedPartnerTest& t) {
             TPerson* peter = kgfamily::AddPerson("Miller", "Peter", 0);
             kgfamily::LinkParents(peter, t.ByRef("@I1@"), t.ByRef("@I2@"));
             PLauchVerweise = 1;
             t.DeleteOnSheet("@I2@");
         },
         {std::string("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n") + kKeptLines}},
        // Another program's family of parents who are no couple, with its lines.
        {"read with _MARR N",
         std::string(kHead) + kHans + kGrete + kPaul + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 _MARR N\n" +
             kKeptLines + kSource + "0 TRLR\n",
         [](DeletedPartnerTest&) {},
         {std::string("0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 _MARR N\n") + kKeptLines}},
        {"the Marriages tab's x, their one child made in the program", Mill(false),
         [](DeletedPartnerTest& t) {
             TPerson* peter = kgfamily::AddPerson("Miller", "Peter", 0);
             kgfamily::LinkParents(peter, t.ByRef("@I1@"), t.ByRef("@I2@"));
             t.ui_.Answer(IDYES);
             EXPECT_TRUE(RemoveRelationEntry(t.ByRef("@I1@"), {RK_Partner, 0}));
         },
         {std::string("0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 _MARR N\n") + kKeptLines}},
        {"a childless couple", Mill(false), sheet("@I2@", true), {}},
        {"a childless couple, references kept", Mill(false), sheet("@I2@", false),
         {std::string("0 @F1@ FAM\n1 HUSB @I1@\n") + kKeptLines + "1 NOTE Grete Baker\n1 MARR\n2 DATE 1850\n2 PLAC Hamm\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Import(row.file);
        row.act(*this);
        EXPECT_EQ(Families(WriteAndReadBack()), row.families);
    }
}

} // namespace
