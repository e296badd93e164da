#pragma once
// A fixture for tests that read a few records of another program's file and
// write them again: the import, the export of those records, and the check
// that export, import, export writes the same file.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "GedcomExportChecks.h"
#include "GedcomTestFamily.h"
#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace gedcomtest {

inline const std::string kReExportHead = "0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Tester\n";

// The record of the export that begins with the line given, up to the next record.
inline std::string Record(const std::string& file, const std::string& firstLine) {
    const std::size_t at = file.find(firstLine + "\r\n");
    if (at == std::string::npos) return {};
    const std::size_t end = file.find("\r\n0 ", at);
    return file.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

class ReExportTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    void TearDown() override { ClearImportedFamily(); }

    static bool Import(const std::string& bytes) {
        ClearImportedFamily();
        ClearImportReport();
        GedcomImportOptions o;
        o.mode = GedcomImportReplaceTo;
        o.bytes = bytes;
        return ReadGedcomImport(o).code == 1;
    }
    // The records of a file read and written again.
    static std::string ReExport(const std::string& records) {
        EXPECT_TRUE(Import(kReExportHead + records + "0 TRLR\n"));
        return gedexport::Export(GedcomDialect551);
    }
    // Export, import, export writes the same file.
    static void ExpectFixedPoint(const std::string& first) {
        ASSERT_TRUE(Import(first));
        EXPECT_EQ(gedexport::FirstDifference(first, gedexport::Export(GedcomDialect551)), "");
    }
    // The family saved as a family file at path and loaded again in its place.
    static void SaveAndLoad(const std::string& path) {
        ASSERT_EQ(StoreFamilyFile(path, true), 1);
        ClearFamily();
        FamilyList = nullptr;
        ASSERT_TRUE(ReadAndMergeFamily(path, LoadFamilyOptions{}).Loaded());
    }
    static TPerson* ByGiven(std::string_view given) {
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            if (p->GivenNames.view() == given) return p;
        return nullptr;
    }
};

} // namespace gedcomtest
