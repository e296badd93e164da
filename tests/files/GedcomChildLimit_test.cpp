// The bound on children per family and per parent: the count ahead of the
// import agrees with the children the import makes, line by line as the
// reader splits them; a file over the bound is refused with its message and
// leaves the family open as it was, whether the import replaces or adds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GedcomTestSupport.h"
#include "SettingsSnapshot.h"
#include "files/FileGlobals.h"
#include "files/GedcomChildLimit.h"
#include "files/GedcomImport.h"
#include "files/GedcomLines.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

// Every reference in its own case: "1 CHIL @C0@" ... for n children.
std::string ChildLines(int n, const char* prefix = "1 CHIL @C", const char* end = "@\n") {
    std::string s;
    for (int i = 0; i < n; ++i) s += prefix + std::to_string(i) + end;
    return s;
}

std::string FamilyOf(int children) {
    return "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" + ChildLines(children) + "0 TRLR\n";
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

class GedcomChildLimitTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    gedcomtest::ScopedEnglishTexts texts_;
    ScriptedUi ui_;
    void TearDown() override { gedcomtest::ClearImportedFamily(); }

    static GedcomImportResult Import(const std::string& text, int mode) {
        GedcomImportOptions o;
        o.mode = mode;
        o.bytes = text;
        return ReadGedcomImport(o);
    }
    // The most children any person of the family has.
    static int MostChildren() {
        int most = 0;
        for (const TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            most = std::max(most, GetChildCount(p));
        return most;
    }
};

TEST_F(GedcomChildLimitTest, TheCountAheadIsTheImportsCountOfChildren) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    struct Case {
        const char* what;
        std::string text;
        int children; // the most children of one parent, as the import makes them
        int encoding = GedcomEncodingUtf8;
    } cases[] = {
        {"one family", head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 TRLR\n", 3},
        {"tags and types in any case, long forms cut to four letters",
         head + "0 @F1@ family\n1 husband @I1@\n" + ChildLines(2, "1 child @C") + ChildLines(2, "1 Children @D") + "0 TRLR\n", 4},
        {"a father of two families, his reference in other cases",
         head + "0 @F1@ FAM\n1 HUSB @i1@\n1 WIFE @W1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @W2@\n" +
             ChildLines(2, "1 CHIL @D") + "0 TRLR\n",
         5},
        {"two fathers apart",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 @F2@ FAM\n1 HUSB @I2@\n" + ChildLines(2, "1 CHIL @D") +
             "0 TRLR\n",
         3},
        {"deeper lines, empty references, other records and lines after the trailer",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL\n1 CHIL   \n" + ChildLines(2) + "1 NOTE x\n" + ChildLines(4, "2 CHIL @N") +
             "0 @F1X@ FAMX\n1 HUSB @I1@\n" + ChildLines(4, "1 CHIL @X") + "0 @I9@ INDI\n" + ChildLines(4, "1 CHIL @Y") +
             "0 TRLR\n0 @F2@ FAM\n1 HUSB @I1@\n" + ChildLines(4, "1 CHIL @Z") + "0 TRLR\n",
         2},
        {"a level two levels down is one level down",
         head + "0 @F1@ FAM\n3 HUSB @I1@\n" + ChildLines(2) + "0 TRLR\n", 2},
        {"the first child jumps down, the next stay below it",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n3 CHIL @C0@\n3 CHIL @C1@\n3 CHIL @C2@\n1 HUSB @I1@\n0 TRLR\n", 1},
        {"a continuation at its text's level goes one level down",
         head + "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @C0@\n1 CONT x\n2 CHIL @C1@\n1 CHIL @C2@\n0 TRLR\n", 2},
        {"blanks, tabs, other separators, comments and empty lines",
         head + "0 @F1@ FAM\n\t1\tHUSB\t@I1@\n; 1 CHIL @X1@\n\n   \n  1  CHIL  @C0@  \n1_CHIL @C1@\n1 CHIL\t@C2@\n0 TRLR\n",
         3},
        {"line ends CR, LF and both, zero bytes",
         head + "0 @F1@ FAM\r1 HUSB @I1@\r\n1 CHIL @C0@\n\r1 CH" + std::string(1, '\0') + "IL @C1@\r\r1 CHIL @C2@\n0 TRLR\n",
         3},
        {"a trailer before the header does not end the count",
         "0 TRLR\n" + head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(3) + "0 TRLR\n", 3},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + head + "0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(2) + "0 TRLR\n", 2},
        {"UTF-16", Utf16("0 HEAD\r\n1 CHAR UNICODE\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n" + ChildLines(3, "1 CHIL @C", "@\r\n") +
                             "0 TRLR\r\n", false),
         3, GedcomEncodingUtf16},
        {"UTF-16 big-endian",
         Utf16("0 HEAD\n1 CHAR UNICODE\n0 @F1@ FAM\n1 HUSB @I1@\n" + ChildLines(4) + "0 TRLR\n", true), 4,
         GedcomEncodingUtf16Be},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Import(c.text, GedcomImportReplaceTo).code, 1);
        EXPECT_EQ(MostChildren(), c.children);
        EXPECT_EQ(CountGedcomChildren({}, c.text, c.encoding, c.children), GedcomChildCount::Within);
        EXPECT_EQ(CountGedcomChildren({}, c.text, c.encoding, c.children - 1), GedcomChildCount::TooMany);
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, AFamilyWithoutParentsCountsItsChildrenToo) {
    const std::string text = "0 HEAD\n0 @F1@ FAM\n" + ChildLines(4) + "0 TRLR\n";
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 4), GedcomChildCount::Within);
    EXPECT_EQ(CountGedcomChildren({}, text, GedcomEncodingUtf8, 3), GedcomChildCount::TooMany);
}

TEST_F(GedcomChildLimitTest, AFileIsCountedAcrossItsBlocksAsItsBytesAre) {
    // Over a megabyte, so that lines and line ends stand across the read's blocks.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int f = 0; f < 4000; ++f)
        text += "0 @F" + std::to_string(f) + "@ FAM\r\n1 HUSB @I1@\r\n1 NOTE " + std::string(200, 'x') + "\r\n";
    text += "0 @G@ FAM\r\n1 HUSB @I2@\r\n" + ChildLines(30000, "1 CHIL @C", "@\r\n") + "0 TRLR\r\n";
    kgtest::TempDir dir;
    const std::string path = (dir.path() / "big.ged").string();
    kgtest::WriteFileBytes(path, text);
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 30000), GedcomChildCount::Within);
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 29999), GedcomChildCount::TooMany);
    EXPECT_EQ(CountGedcomChildren(path, {}, GedcomEncodingUtf8, 29999),
              CountGedcomChildren({}, text, GedcomEncodingUtf8, 29999));
}

TEST_F(GedcomChildLimitTest, AFamilyOverTheBoundIsRefusedAndTheFamilyOpenStays) {
    const std::string own = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Konrad /Zuse/\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Gisela /Zuse/\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n";
    const int modes[] = {GedcomImportReplace, GedcomImportAdd, GedcomImportReplaceTo};
    for (const int mode : modes) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Import(own, GedcomImportReplaceTo).code, 1);
        CurrentFamilyFileName = "/somewhere/mine.ahn";
        SetModified(true);
        const std::string before = gedcomtest::ExportText();
        const TPerson* first = FamilyList;

        const GedcomImportResult r = Import(FamilyOf(MaxChildrenOfOneParent + 1), mode);
        EXPECT_EQ(r.code, GedcomImportRefused);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(std::string(r.messages[0].key), "TooManyChildrenInFamily");
        EXPECT_EQ(r.messages[0].number, MaxChildrenOfOneParent);
        EXPECT_EQ(FamilyList, first);
        EXPECT_EQ(gedcomtest::ExportText(), before);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(ModifiedFlag, 1);
        gedcomtest::ClearImportedFamily();
    }
}

TEST_F(GedcomChildLimitTest, AFamilyAtTheBoundImports) {
    const GedcomImportResult r = Import(FamilyOf(MaxChildrenOfOneParent), GedcomImportReplaceTo);
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(MostChildren(), MaxChildrenOfOneParent);
    const TPerson* child = FamilyList;
    while (child && !child->Father) child = child->Next;
    ASSERT_TRUE(child);
    EXPECT_EQ(GetSiblingCount(child), MaxChildrenOfOneParent - 1);
}

TEST_F(GedcomChildLimitTest, TheCommandSaysWhyAlsoWhenQuiet) {
    kgtest::TempDir dir;
    const std::string saved = TargetFileName;
    TargetFileName = (dir.path() / "many.ged").string();
    kgtest::WriteFileBytes(TargetFileName, FamilyOf(MaxChildrenOfOneParent + 1));
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        ui_.Clear();
        bool told = false;
        EXPECT_EQ(ImportGedcomFile(GedcomImportReplace, quiet, &told), 0);
        EXPECT_TRUE(told);
        EXPECT_EQ(ui_.AskedTexts(),
                  (std::vector<std::string>{"This file gives one family or one parent more than 1000 children. A family "
                                            "this large cannot be imported; the family open stays as it is."}));
    }
    TargetFileName = saved;
    LastFileName.clear();
}

} // namespace
