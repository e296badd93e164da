#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "app/Settings.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/Relatives.h"

// Today is 12.12.2026 and dates read as dd.MM.yyyy in every test (test main).

namespace {

class PersonDatesTest : public ::testing::Test, protected kgtest::PersonPool {
protected:
    TPerson* New(const char* birth = nullptr) {
        TPerson* p = NewRecord();
        if (birth) p->BirthDate = OwnedText(birth);
        return p;
    }
    // A line of undated descendants below top, n generations deep; returns the last.
    TPerson* ChildLine(TPerson* top, int n) {
        TPerson* p = top;
        for (int i = 0; i < n; ++i) {
            TPerson* child = New();
            AddChild(p, child, "x");
            p = child;
        }
        return p;
    }

    // The privacy settings the tests change.
    kgtest::SavedValue<int> savedLebende_{DSLebende}, savedLRB_{DSLRB}, savedAnmerkungen_{DSLAnmerkungen},
        savedQuellen_{DSLQuellen}, savedBilder_{DSLBilder}, savedMaxAlter_{DSmaxAlter}, savedVRB_{DSVRB},
        savedJahretot_{DSVJahretot};
};

TEST_F(PersonDatesTest, AgeFromTheBirthDateCountsOnlyKnownParts) {
    const struct {
        const char* birth;
        int age;
    } cases[] = {
        {"12.12.2000", 26}, {"13.12.2000", 25}, {"13.11.2000", 26}, {"2000", 26},
        {"12.2000", 26},    {"01.2001", 25},    {"um 1950", 76},    {"13.12.2030", -5},
    };
    for (const auto& c : cases) EXPECT_EQ(PersonAge(New(c.birth)), c.age) << c.birth;
}

TEST_F(PersonDatesTest, AgeFallsBackToBaptismThenMarriageThenChildren) {
    TPerson* p = New("12.05.19??"); // an uncertain year counts as unknown
    EXPECT_EQ(PersonAge(p), 0);
    SetExtraText(p, 1, OwnedText("1990"));
    EXPECT_EQ(PersonAge(p), 36);

    TPerson* married = New();
    CopyMarriageDate(married, 0, "18??");
    CopyMarriagePlace(married, 1, "Berlin");
    CopyMarriageDate(married, 2, "06.2000");
    CopyMarriageDate(married, 3, "1900");
    EXPECT_EQ(PersonAge(married), 46); // first marriage date with a known year, plus 20

    TPerson* parent = New();
    AddChild(parent, New("2000"), "a");
    AddChild(parent, New("2010"), "b");
    SetChildName(parent, 3, "unlinked");
    EXPECT_EQ(PersonAge(parent), 46); // 20 more than the oldest child
    EXPECT_EQ(PersonAgeEx(parent, 8), 46);
    EXPECT_EQ(PersonAgeEx(parent, 9), 20); // the children lie beyond the depth
    EXPECT_EQ(PersonAgeEx(parent, 10), 0);
    EXPECT_EQ(PersonAge(nullptr), 0);
}

TEST_F(PersonDatesTest, UndatedDescendantsAddTwentyPerGenerationUpToTen) {
    const struct {
        int generations;
        int age;
    } cases[] = {{0, 0}, {1, 20}, {2, 40}, {9, 180}, {10, 200}, {12, 200}};
    for (const auto& c : cases) {
        TPerson* top = New();
        ChildLine(top, c.generations);
        EXPECT_EQ(PersonAge(top), c.age) << c.generations;
    }
    // A dated person at the bottom of the line counts with its own age.
    TPerson* top = New();
    ChildLine(top, 3)->BirthDate = OwnedText("2016");
    EXPECT_EQ(PersonAge(top), 70);
}

TEST_F(PersonDatesTest, AgeEstimateEndsOnCirclesAndRepeatedLinks) {
    TPerson* self = New();
    AddChild(self, self, "me"); // its own child
    SetChildLink(self, 1, self);
    EXPECT_EQ(PersonAge(self), 200);

    // Every generation lists the next one twenty times: 20^10 lines without memory.
    TPerson* top = New();
    RepeatedChildLine(top, 12, 20);
    EXPECT_EQ(PersonAge(top), 200);
}

TEST_F(PersonDatesTest, LivingNeedsNoDeathDataAndAnAgeWithinTheMaximum) {
    TPerson* p = New("1950");
    EXPECT_TRUE(IsLiving(p));
    TPerson* unknown = New();
    EXPECT_TRUE(IsLiving(unknown)); // age 0

    for (int field : {0, 1, 2, 3}) {
        TPerson* q = New("1950");
        switch (field) {
        case 0: q->DeathDate = OwnedText("2000"); break;
        case 1: q->DeathPlace = OwnedText("Berlin"); break;
        case 2: SetExtraText(q, 8, OwnedText("2000")); break;
        case 3: SetExtraText(q, 9, OwnedText("Berlin")); break;
        }
        EXPECT_FALSE(IsLiving(q)) << field;
    }

    TPerson* old = New("1906"); // 120 years
    EXPECT_TRUE(IsLiving(old));
    TPerson* older = New("1905");
    EXPECT_FALSE(IsLiving(older));
    DSmaxAlter = 150;
    EXPECT_TRUE(IsLiving(older));
    EXPECT_FALSE(IsLiving(nullptr));
}

TEST_F(PersonDatesTest, AgeInYearsToDeathOrToToday) {
    const struct {
        const char* birth;
        const char* death;
        const char* burial;
        int age;
    } cases[] = {
        {"15.06.1950", nullptr, nullptr, 76},
        {"15.06.1800", "14.06.1850", nullptr, 49},
        {"15.06.1800", "15.06.1850", nullptr, 50},
        {"1800", "1850", nullptr, 50},
        {nullptr, "1850", nullptr, -1},
        {"19??", nullptr, nullptr, -1},        // uncertain year
        {"?5.06.1950", nullptr, nullptr, -76}, // uncertain day: negative
        {"15.06.1800", nullptr, "1850", -1},   // dead without a death date
        {"15.06.1800", "18??", nullptr, -1},
        {"1800", nullptr, nullptr, -1},        // not living (226 years), no death date
        {"250 B.C.", "201 B.C.", nullptr, 49}, // before our era: counted back from it
        {"15.06.0010 BC", "14.06.0010", nullptr, 18},
        {"2?? B.C.", "201 B.C.", nullptr, -1}, // uncertain before our era too
    };
    for (const auto& c : cases) {
        TPerson* p = New(c.birth);
        if (c.death) p->DeathDate = OwnedText(c.death);
        if (c.burial) SetExtraText(p, 8, OwnedText(c.burial));
        EXPECT_EQ(GetAgeInYears(p), c.age) << (c.birth ? c.birth : "-") << " " << (c.death ? c.death : "-");
    }
    EXPECT_EQ(GetAgeInYears(nullptr), -1);
}

// A year before our era counts back from it: such a person is long dead,
// a birth year of one or two digits included.
TEST_F(PersonDatesTest, AgesOfYearsBeforeOurEraCountBackFromIt) {
    EXPECT_EQ(PersonAge(New("250 B.C.")), 2026 + 249);
    EXPECT_EQ(PersonAge(New("13.12.0001 BC")), 2025);
    TPerson* young = New("50 B.C.");
    EXPECT_EQ(PersonAge(young), 2026 + 49);
    EXPECT_FALSE(IsLiving(young));
    TPerson* died = New();
    died->DeathDate = OwnedText("201 B.C.");
    EXPECT_EQ(YearsSinceDeath(died), 2026 + 200);
}

TEST_F(PersonDatesTest, YearsSinceDeathFromDeathBurialOrEstimate) {
    TPerson* died = New();
    died->DeathDate = OwnedText("13.12.1976");
    SetExtraText(died, 8, OwnedText("1900"));
    EXPECT_EQ(YearsSinceDeath(died), 49);
    TPerson* buried = New();
    SetExtraText(buried, 8, OwnedText("12.12.1976"));
    EXPECT_EQ(YearsSinceDeath(buried), 50);
    TPerson* born = New("1800");
    born->DeathDate = OwnedText("18??");
    EXPECT_EQ(YearsSinceDeath(born), 226 - 120);
    DSmaxAlter = 100;
    EXPECT_EQ(YearsSinceDeath(born), 126);
    EXPECT_EQ(YearsSinceDeath(New()), -100);
}

TEST_F(PersonDatesTest, PrivacyRulesByKind) {
    TPerson* living = New("1980");
    TPerson* longDead = New("1800");
    longDead->DeathDate = OwnedText("1870");
    TPerson* recentlyDead = New("1930");
    recentlyDead->DeathDate = OwnedText("2000");

    struct Case {
        int lebende, lrb, anm, quellen, bilder, vrb;
        const char* living;       // kinds 0-7 of the living person, then kind 8
        const char* recentlyDead; // same for the recently dead
        const char* longDead;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, "100000001", "100000001", "111111111"}, // defaults
        {1, 1, 0, 0, 0, 0, "111000001", "111000001", "111111111"},
        {1, 2, 0, 0, 0, 0, "111010001", "111010001", "111111111"},
        {1, 3, 1, 0, 1, 0, "111111011", "111111011", "111111111"},
        {1, 0, 0, 1, 0, 0, "100000101", "100000101", "111111111"},
        {0, 3, 1, 1, 1, 0, "000000001", "000000001", "111111111"},
        {1, 0, 0, 0, 0, 1, "100000001", "100000001", "100000001"}, // the dead under the living rules
    };
    for (const Case& c : cases) {
        DSLebende = c.lebende;
        DSLRB = c.lrb;
        DSLAnmerkungen = c.anm;
        DSLQuellen = c.quellen;
        DSLBilder = c.bilder;
        DSVRB = c.vrb;
        for (int kind = 0; kind <= 8; ++kind) {
            EXPECT_EQ(MayShowPersonData(living, kind), c.living[kind] == '1') << "living kind " << kind << " lrb " << c.lrb;
            EXPECT_EQ(MayShowPersonData(recentlyDead, kind), c.recentlyDead[kind] == '1') << "recent kind " << kind;
            EXPECT_EQ(MayShowPersonData(longDead, kind), c.longDead[kind] == '1') << "long dead kind " << kind;
            if (kind <= PDK_Pictures) {
                // The mask answers as the single questions do.
                for (const TPerson* p : {living, recentlyDead, longDead})
                    EXPECT_EQ((MayShowPersonDataMask(p) >> kind) & 1u, MayShowPersonData(p, kind) ? 1u : 0u) << kind;
            }
        }
    }
    // Exactly DSVJahretot years count as long enough.
    DSVRB = 0;
    DSLRB = 0;
    TPerson* fifty = New();
    fifty->DeathDate = OwnedText("12.12.1976");
    EXPECT_TRUE(MayShowPersonData(fifty, PDK_Dates));
    DSVJahretot = 51;
    EXPECT_FALSE(MayShowPersonData(fifty, PDK_Dates));
}

} // namespace
