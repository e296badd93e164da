// The change dates: a stamp in a person's kept CHAN, and the watch that tells
// which persons a command changed.

#include <gtest/gtest.h>

#include <string>

#include "FamilyBuilder.h"
#include "FixedChangeClock.h"
#include "model/ChangeDates.h"
#include "model/Person.h"
#include "model/TagTree.h"
#include "model/TextChanges.h"

namespace {

// The tree as "depth tag value" lines, for comparing whole trees.
std::string Lines(const TTagNode* node, int depth = 0) {
    std::string out;
    for (; node; node = node->NextSibling.get()) {
        out += std::to_string(depth) + " " + std::string(node->Tag.view());
        if (!node->Value.empty()) out += " " + std::string(node->Value.view());
        out += "\n" + Lines(node->FirstChild.get(), depth + 1);
    }
    return out;
}

class ChangeDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearFamily();
        anna = kgfamily::AddPerson("Meier", "Anna");
        berta = kgfamily::AddPerson("Schulz", "Berta");
    }
    void TearDown() override { ClearFamily(); }
    // A kept CHAN as a file gives it, with a line of the user's below it.
    static void KeepChange(TPerson* p, bool withDate, bool withTime) {
        SetTagValue(p->TagTree, "_UID", u"X1");
        TTagNode* chan = AddTagValue(p->TagTree, "CHAN", u"");
        if (withDate) SetTagValue(chan->FirstChild, "DATE", u"14 MAR 2004");
        if (withTime) SetTagValue(chan->FirstChild->FirstChild, "TIME", u"10:11:12");
        SetTagValue(chan->FirstChild, "NOTE", u"by hand");
    }
    kgtest::FixedChangeClock clock_;
    TPerson* anna = nullptr;
    TPerson* berta = nullptr;
};

// A stamp sets the date and time of the change into the kept CHAN, adding
// what it lacks, and touches nothing else; a record without one gets none.
TEST_F(ChangeDatesTest, AStampSetsTheKeptChangeDateAndTime) {
    struct Case {
        const char* what;
        bool chan, date, time;
        const char* expected;
    };
    const Case cases[] = {
        {"date and time", true, true, true, "0 _UID X1\n0 CHAN\n1 DATE 15 DEC 2026\n2 TIME 09:05:07\n1 NOTE by hand\n"},
        {"a date alone", true, true, false, "0 _UID X1\n0 CHAN\n1 DATE 15 DEC 2026\n2 TIME 09:05:07\n1 NOTE by hand\n"},
        {"a CHAN without date", true, false, false,
         "0 _UID X1\n0 CHAN\n1 NOTE by hand\n1 DATE 15 DEC 2026\n2 TIME 09:05:07\n"},
        {"no CHAN", false, false, false, "0 _UID X1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeTagTree(anna->TagTree);
        if (c.chan) KeepChange(anna, c.date, c.time);
        else SetTagValue(anna->TagTree, "_UID", u"X1");
        StampPersonChange(anna);
        EXPECT_EQ(Lines(anna->TagTree.get()), c.expected);
    }
    StampPersonChange(berta); // no tree at all
    EXPECT_EQ(berta->TagTree, nullptr);
    StampPersonChange(nullptr);
}

// A watch stamps the persons whose records differ at the end, whatever
// changed them, and not those changed and changed back.
TEST_F(ChangeDatesTest, AWatchStampsThePersonsWhoseRecordsChanged) {
    TPerson* carl = kgfamily::AddPerson("Vogel", "Carl");
    for (TPerson* p : {anna, berta, carl}) KeepChange(p, true, true);
    const std::string kept = Lines(carl->TagTree.get());
    PersonChangeWatch watch(FamilyList);
    ReplaceStr(anna->BirthPlace, "Lindau"); // a text
    berta->Sex = 2;                        // the sex
    ReplaceStr(carl->Occupation, "Bauer"); // changed, and back
    ReplaceStr(carl->Occupation, nullptr);
    EXPECT_EQ(watch.Stamp(), 2);
    for (TPerson* p : {anna, berta}) EXPECT_EQ(GetTagValue(p->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(Lines(carl->TagTree.get()), kept);
}

// An entry of a relative stamps the person, the relatives whose records it
// changed, and a person it linked anew; a relative it left alone keeps its date.
TEST_F(ChangeDatesTest, ARelationWatchStampsThePersonAndTheRelativesItChanged) {
    TPerson* carl = kgfamily::AddPerson("Meier", "Carl");
    TPerson* otto = kgfamily::AddPerson("Vogel", "Otto");
    kgfamily::AddSiblingEntry(anna, "Berta", berta);
    kgfamily::AddSiblingEntry(berta, "Anna", anna);
    for (TPerson* p : {anna, berta, carl, otto}) KeepChange(p, true, true);
    const std::string kept = Lines(berta->TagTree.get());
    RelationChangeWatch changes(anna);
    kgfamily::AddChildEntry(anna, "Carl", carl); // Carl, no relative of Anna's before, becomes her child
    carl->Mother = anna;
    changes.Stamp();
    for (TPerson* p : {anna, carl}) EXPECT_EQ(GetTagValue(p->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(Lines(berta->TagTree.get()), kept);
    EXPECT_EQ(GetTagValue(otto->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
}

} // namespace
