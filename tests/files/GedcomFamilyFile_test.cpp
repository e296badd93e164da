// An imported GEDCOM file saved as a family file and loaded again exports the
// same GEDCOM file: every kept line and custom tag in its place, kept
// records and kept pointers included.

#include <gtest/gtest.h>

#include <sstream>

#include "FamilyFileTestSupport.h"
#include "GedcomImportDump.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "files/FamilyStore.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "platform/ScriptedUi.h"

namespace {

class GedcomFamilyFileTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override {
        fftest::ResetFamilyState();
        ClearImportReport();
        ImportSourceId.clear();
        ImportSourceProgram.clear();
    }
    kgtest::TempDir dir_;
    ScriptedUi ui_;
    gedcomtest::ScopedEnglishTexts texts_;
};

using gedcomtest::ExportText;

// The family with the trees of its persons and partnerships and its kept records.
std::string FamilyWithTrees() {
    std::string out = gedcomtest::FamilyDump();
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) {
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i)
            out += " partnership " + std::to_string(i) + "\n" + gedcomtest::TreeText(GetPartnerFamily(p, i));
    }
    return out + "records\n" + gedcomtest::TreeText(FileTagTree.get());
}

TEST_F(GedcomFamilyFileTest, AnImportedFileExportsTheSameAfterASaveAndLoad) {
    const std::filesystem::path corpus = kgtest::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    const char* files[] = {"gedcom4j/customtagstorture.ged", "gedcom-go/edge-cases/vendor-customtags-torture.ged",
                           "gedcom4j/TGC551LF.ged", "gedcom4j/TGC55C.ged", "gedcom4j/TGC55CLF.ged",
                           "gedcom-go/edge-cases/ancestry-2025-export.ged",
                           // Kept pointers: CHIL with _FREL, ASSO, FAMC under ADOP.
                           "gedcom-go/edge-cases/relationships-complex.ged", "gedkeeper/test_ages_adop.ged"};
    const std::string path = (dir_ / "round.ahn").string();
    for (const char* name : files) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        GedcomImportOptions o;
        o.fileName = (corpus / name).string();
        ASSERT_EQ(ReadGedcomImport(o).code, 1);
        const std::string exported = ExportText();
        const std::string family = FamilyWithTrees();
        ASSERT_EQ(StoreFamilyFile(path, true), 1);

        ClearFamily();
        FamilyList = nullptr;
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
        EXPECT_EQ(FamilyWithTrees(), family);
        EXPECT_EQ(ExportText(), exported);
    }
}

} // namespace
