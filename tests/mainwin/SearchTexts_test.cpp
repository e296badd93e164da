// The search keeps the family's texts and codes between searches: every way
// the family changes must show in the next search.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/TagTree.h"
#include "mainwin/SuchNachFormState.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"

namespace {

using searchtest::AddPerson;
using searchtest::SearchTest;
using Persons = std::vector<TPerson*>;

TEST_F(SearchTest, ASearchAfterAChangeSeesTheFamilyAsItIsNow) {
    TPerson* anna = AddPerson("Meier", "Anna");
    TPerson* berta = AddPerson("Schulz", "Berta");
    TPerson* carl = AddPerson("Meier", "Carl");
    Words({"meier"});
    ASSERT_EQ(Search(), (Persons{anna, carl}));
    SearchOptions.Phonetic = 1;
    ASSERT_EQ(Search(), (Persons{anna, carl}));
    SearchOptions.Phonetic = 0;

    // A text changed by the setter that marks the family modified, then one
    // changed while it is modified already.
    ASSERT_TRUE(ReplaceTextMarkModified(berta->BirthName, "Meier"));
    EXPECT_EQ(Search(), (Persons{anna, berta, carl}));
    ASSERT_TRUE(ReplaceTextMarkModified(anna->BirthName, "Huber"));
    EXPECT_EQ(Search(), (Persons{berta, carl}));

    // A setter whose result the caller passes to SetModified; the phonetic
    // codes are made again.
    SetModified(SetNotes(carl, OwnedText("Maier")));
    Words({"Meyer"});
    SearchOptions.Phonetic = 1;
    EXPECT_EQ(Search(), (Persons{berta, carl}));
    SetModified(ReplaceStr(berta->BirthName, "Huber"));
    EXPECT_EQ(Search(), (Persons{carl}));
    SearchOptions.Phonetic = 0;

    // Replacing in the hits.
    Words({"Huber"});
    SearchPersons(false);
    SearchText = u"Huber";
    ReplacementText = u"Kraus";
    ReplaceInHitList();
    ClearPersonRefList();
    EXPECT_EQ(Search(), Persons{});
    Words({"Kraus"});
    EXPECT_EQ(Search(), (Persons{anna, berta}));

    // A deleted person, and a new one.
    DeletePerson(anna);
    EXPECT_EQ(Search(), (Persons{berta}));
    TPerson* dora = AddPerson("Kraus", "Dora");
    EXPECT_EQ(Search(), (Persons{berta, dora}));

    // The family cleared and another one made.
    ClearFamily();
    boxes.Clear();
    EXPECT_EQ(Search(), Persons{});
    EXPECT_FALSE(boxes.Asked().empty()) << "no family";
    TPerson* emil = AddPerson("Kraus", "Emil");
    EXPECT_EQ(Search(), (Persons{emil}));
}

// Replacing Lindau by Lindow in every person's texts changes the text a
// citation of a source record gave a person: the GEDCOM written then cites
// it once, as the changed text, while the record and the other person's
// citation of it stay as they were.
TEST_F(SearchTest, AReplaceInASourceTextMakesNoPersonCiteTheSourceTwice) {
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n"
                   "0 @I1@ INDI\n1 NAME Eva /Alt/\n1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE p. 12\n"
                   "0 @I2@ INDI\n1 NAME Max /Alt/\n1 BIRT\n2 SOUR @S1@\n3 PAGE p. 40\n"
                   "0 @S1@ SOUR\n1 TITL Parish register Lindau\n0 TRLR\n";
    ASSERT_EQ(ReadGedcomImport(import).code, 1);
    TPerson* eva = GetFirstPerson(FamilyList);
    while (eva && eva->GivenNames.view() != "Eva") eva = eva->Next;
    ASSERT_NE(eva, nullptr);
    // Eva alone is among the hits: Max keeps his text.
    Words({"Lindau"});
    SearchOptions.Sources = 1;
    HitList = AddPersonRef(nullptr, eva, false);
    SearchText = u"Lindau";
    ReplacementText = u"Lindow";
    EXPECT_EQ(ReplaceInHitList(), 0);
    ClearPersonRefList();
    ASSERT_EQ(eva->Sources.view(), "Parish register Lindow\r\np. 12");
    std::ostringstream out;
    GedcomExportOptions options;
    options.clock = GedcomClock{};
    ASSERT_TRUE(WriteGedcomStream(out, options).written);
    const std::string file = out.str();
    EXPECT_NE(file.find("1 SOUR Parish register Lindow\r\n2 CONT p. 12\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("@S1@\r\n3 PAGE p. 12"), std::string::npos) << file;
    EXPECT_NE(file.find("2 SOUR @S1@\r\n3 PAGE p. 40"), std::string::npos) << file;
    EXPECT_NE(file.find("0 @S1@ SOUR\r\n1 TITL Parish register Lindau\r\n"), std::string::npos) << file;
    ClearFamily();
    FreeTagTree(FileTagTree);
    ClearImportReport();
}

} // namespace
