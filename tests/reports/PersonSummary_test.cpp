/*
 * Tests FormatPersonSummary, which builds a person's summary as wide text with \r\n line ends, and
 * PersonEntryName and PersonEntryEvents, which build the name and event parts under a
 * PersonDataShown choice. The fixture saves the first twelve text-module strings, sets the first
 * six to event symbols and turns off ReplaceNewlines. TearDown restores them and clears the
 * family. PersonDataShown::ForPrivacy is checked against the privacy globals, which are saved and
 * restored around that test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModelTestSupport.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "model/PersonDates.h"
#include "platform/StoredText.h"
#include "reports/PersonSummary.h"

namespace {

class PersonSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All twelve strings are kept, because tests also change entries beyond the six set here
        // (entry 3 is cleared below).
        for (int i = 0; i < 12; ++i) kept_[i] = TextModuleStrings[i];
        // In the order birth, baptism, confirmation, marriage, death, burial, as the expected
        // texts use them.
        const char* symbols[6] = {"*", "~", "conf.", "oo", "+", "[]"};
        for (int i = 0; i < 6; ++i) TextModuleStrings[i] = symbols[i];
        keptReplace_ = ReplaceNewlines;
        ReplaceNewlines = 0;
        person = kgfamily::AddPerson("Meier", "Anna _Maria_");
    }
    void TearDown() override {
        for (int i = 0; i < 12; ++i) TextModuleStrings[i] = kept_[i];
        ReplaceNewlines = keptReplace_;
        ClearFamily();
    }
    std::string Summary() const { return WideToUtf8(FormatPersonSummary(person)); }

    TPerson* person = nullptr;

private:
    std::string kept_[12];
    int keptReplace_ = 0;
};

// The call-name underscores are removed, and even a name-only summary ends in \r\n. A null person
// gives an empty text.
TEST_F(PersonSummaryTest, NameOnlyAndNoPerson) {
    EXPECT_EQ(Summary(), "Meier, Anna Maria\r\n");
    EXPECT_TRUE(FormatPersonSummary(nullptr).empty());
}

// Without a birth the baptism is shown as church, place, then date, followed by the godparents.
// Slot 7 is the confirmation place and slot 8 the burial date.
TEST_F(PersonSummaryTest, LifeDataPlaceBeforeDateAndBaptismOnlyWithoutBirth) {
    person->Title = OwnedText("Dr.");
    SetExtraText(person, 0, OwnedText("ev."));
    person->Occupation = OwnedText("Lehrerin");
    SetExtraText(person, 1, OwnedText("03.01.1900"));
    SetExtraText(person, 2, OwnedText("St. Marien"));
    SetExtraText(person, 3, OwnedText("Bonn"));
    SetExtraText(person, 4, OwnedText("Karl Meier"));
    SetExtraText(person, 5, OwnedText("1914"));
    SetExtraText(person, 7, OwnedText("Köln"));
    SetExtraText(person, 8, OwnedText("1980"));
    EXPECT_EQ(Summary(), "Meier, Anna Maria, Dr., ev., Lehrerin, ~ St. Marien, Bonn 03.01.1900, GodParents: Karl Meier,"
                         " conf. Köln 1914, [] 1980\r\n")
        << "(the language text of GodParents is its key here)";

    // With a birth date the baptism and its godparents are left out; a death leaves out the burial.
    person->BirthDate = OwnedText("01.01.1900");
    // A death place alone counts as a death and drops the burial.
    person->DeathPlace = OwnedText("Berlin");
    SetExtraText(person, 6, OwnedText("Dom"));
    EXPECT_EQ(Summary(), "Meier, Anna Maria, Dr., ev., Lehrerin, * 01.01.1900, conf. Dom, Köln 1914, + Berlin\r\n");
}

// Notes come on their own lines after the name. Partner entries with nothing in them are skipped
// without using a numeral, so Otto Lange stays II.
TEST_F(PersonSummaryTest, NotesOnTheirOwnLinesOrRunningMarriagesNumberedAndSources) {
    person->Notes = OwnedText("eins\r\nzwei\r\ndrei");
    person->Sources = OwnedText("KB Bonn");
    TPerson* karl = kgfamily::AddPerson("Schulz", "Karl");
    kgfamily::AddPartnerEntry(person, "1920", "Bonn", "Karl Schulz", karl);
    kgfamily::AddPartnerEntry(person, nullptr, nullptr, nullptr, nullptr); // counts nothing
    kgfamily::AddPartnerEntry(person, "1930", nullptr, "Otto Lange", nullptr);
    EXPECT_EQ(Summary(), "Meier, Anna Maria\r\neins\r\nzwei\r\ndrei\r\noo I. Bonn 1920 Karl Schulz, II. 1930 Otto Lange"
                         "\r\nSources: KB Bonn\r\n");
    // With ReplaceNewlines the notes join the name line after ", ", their breaks becoming blanks.
    ReplaceNewlines = 1;
    EXPECT_EQ(Summary(), "Meier, Anna Maria, eins zwei drei\r\noo I. Bonn 1920 Karl Schulz, II. 1930 Otto Lange"
                         "\r\nSources: KB Bonn\r\n");
    // One marriage takes no number; an empty symbol is left out.
    TextModuleStrings[3].clear();
    TPerson* single = kgfamily::AddPerson("Lange", "Otto");
    kgfamily::AddPartnerEntry(single, nullptr, "Köln", nullptr, nullptr);
    // The line keeps the blank that would have followed the missing symbol.
    EXPECT_EQ(WideToUtf8(FormatPersonSummary(single)), "Lange, Otto\r\n Köln\r\n");
}

// The person-data parts leave out what is not shown; an event with nothing shown goes.
TEST_F(PersonSummaryTest, PersonPartsLeaveOutWhatIsNotShown) {
    person->Title = OwnedText("Dr.");
    SetExtraText(person, 0, OwnedText("ev."));
    person->Occupation = OwnedText("Lehrerin");
    person->BirthDate = OwnedText("01.01.1900");
    SetExtraText(person, 4, OwnedText("Karl Meier")); // godparents stay away beside a birth
    SetExtraText(person, 5, OwnedText("1914"));
    SetExtraText(person, 6, OwnedText("Dom"));
    person->DeathPlace = OwnedText("Berlin");
    SetExtraText(person, 8, OwnedText("1980")); // a stored death leaves out the burial, shown or not
    struct Case {
        const char* what;
        PersonDataShown shown;
        const char* name;
        const char* life;
    };
    // Only dates are switched off; the other fields keep their defaults, which the "no dates" case
    // shows are on.
    PersonDataShown noDates;
    noDates.dates = false;
    PersonDataShown noPlaces;
    noPlaces.places = false;
    // All six fields off; the title is still part of the name.
    PersonDataShown nameOnly{false, false, false, false, false, false};
    const Case cases[] = {
        {"all", PersonDataShown::All(), "Meier, Anna Maria, Dr., ev., Lehrerin", ", * 01.01.1900, conf. Dom 1914, + Berlin"},
        {"no dates", noDates, "Meier, Anna Maria, Dr., ev., Lehrerin", ", conf. Dom, + Berlin"},
        {"no places", noPlaces, "Meier, Anna Maria, Dr., ev., Lehrerin", ", * 01.01.1900, conf. 1914"},
        {"name only", nameOnly, "Meier, Anna Maria, Dr.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WideToUtf8(PersonEntryName(person, c.shown)), c.name);
        EXPECT_EQ(WideToUtf8(PersonEntryEvents(person, c.shown)), c.life);
    }
    // The summary follows the "all" choice for the name and events.
    EXPECT_EQ(Summary(), std::string("Meier, Anna Maria, Dr., ev., Lehrerin, * 01.01.1900, conf. Dom 1914, + Berlin\r\n"));

    // Baptism and godparents without a birth: godparents go with the baptism's dates or places.
    person->BirthDate = OwnedText("");
    SetExtraText(person, 1, OwnedText("03.01.1900"));
    SetExtraText(person, 3, OwnedText("Bonn"));
    // The godparents are shown when the baptism has a shown part, here its place.
    EXPECT_EQ(WideToUtf8(PersonEntryEvents(person, noDates)), ", ~ Bonn, GodParents: Karl Meier, conf. Dom, + Berlin");
    EXPECT_EQ(WideToUtf8(PersonEntryEvents(person, nameOnly)), "");
}

// With living persons protected, DSLRB levels 0 to 3 open religion and occupation, then places,
// then dates. Notes follow DSLAnmerkungen and sources DSLQuellen whatever the level.
TEST_F(PersonSummaryTest, PrivacyDecidesWhatALivingPersonShows) {
    kgtest::SavedValue<int> lebende{DSLebende}, lrb{DSLRB}, anmerkungen{DSLAnmerkungen}, quellen{DSLQuellen},
        vrb{DSVRB};
    DSLebende = 1;
    DSLAnmerkungen = 0;
    DSLQuellen = 1;
    DSVRB = 0;
    struct Case {
        int lrb;
        bool religionAndOccupation, places, dates;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lrb);
        DSLRB = c.lrb;
        const PersonDataShown shown = PersonDataShown::ForPrivacy(person);
        EXPECT_EQ(shown.religion, c.religionAndOccupation);
        EXPECT_EQ(shown.occupation, c.religionAndOccupation);
        EXPECT_EQ(shown.places, c.places);
        EXPECT_EQ(shown.dates, c.dates);
        EXPECT_FALSE(shown.notes);
        EXPECT_TRUE(shown.sources);
    }
}

} // namespace
