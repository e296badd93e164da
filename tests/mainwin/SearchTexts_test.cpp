// The search keeps the family's texts and codes between searches: every way
// the family changes must show in the next search.

#include <gtest/gtest.h>

#include <vector>

#include "SearchTestSupport.h"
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

} // namespace
