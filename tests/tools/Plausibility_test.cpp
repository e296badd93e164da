// The plausibility engine over small fixture families: each rule with its
// nearest negative, the texts with their arguments, quiet and stop mode, the
// silent clearings, and the indexed back links against the literal walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/WideString.h"
#include "tools/Plausibility.h"
#include "tools/PlausibilityCheck.h"

namespace {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;
using kgfamily::AddPerson;
using kgfamily::AddSiblingEntry;
using kgfamily::LinkParents;
using kgfamily::Marry;

// A fixed today, so that the future-date rule gives the same result on any day the tests run.
constexpr CalendarDate kToday{2020, 6, 15};

// One delivered finding as recorded: the key, the rule number that Keys appends, the page, the
// person the finding is about, and its message text.
struct Found {
    std::string key;
    int rule;
    int page;
    TPerson* on;
    WideString message;
};

// A sink that keeps every finding it is given, in the order of delivery.
class Recorder final : public PlausiSink {
public:
    void Deliver(const PlausiFinding& f) override {
        found.push_back({std::string(f.key), f.rule, f.page, f.person, f.message});
    }
    std::vector<Found> found;
};

// The first option flag is true for list mode; the result must equal the number of findings
// delivered, so the count and the deliveries cannot drift apart.
std::vector<Found> Check(TPerson* p, bool quiet = false, const PlausiOptions& options = {}) {
    Recorder r;
    const int n = CheckPersonPlausibility(p, {true, quiet}, r, options, kToday);
    EXPECT_EQ(n, static_cast<int>(r.found.size()));
    return r.found;
}

// Each finding as "key/rule", for example "PersonIsOwnFather/1", so the expected lists name both
// the text key and the rule number.
std::vector<std::string> Keys(const std::vector<Found>& found) {
    std::vector<std::string> keys;
    for (const Found& f : found) keys.push_back(f.key + "/" + std::to_string(f.rule));
    return keys;
}

class PlausibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an empty family with the English texts loaded.
        ClearFamily();
        LoadLangConstants("English");
    }
    void TearDown() override { ClearFamily(); }
    kgtest::ScopedLanguageState language_;
    kgtest::ScopedPlatformFolders folders_{(kgtest::SourceDir() / "lang").string()};
};

// ---- Relations and links -------------------------------------------------------------------

struct Case {
    // The case's name, shown in the trace when one of its checks fails.
    const char* name;
    // Builds the fixture and returns the examined person.
    std::function<TPerson*()> build;
    std::vector<std::string> found; // key/rule in order, list mode
    std::vector<std::string> quiet; // the same under quiet
};

// Both runs see the same fixture, so the quiet run works on the family as the list run left it,
// including any links that run cleared silently.
void RunCases(const std::vector<Case>& cases, const PlausiOptions& options = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each build keeps the persons of one case out of the next.
        ClearFamily();
        TPerson* p = c.build();
        EXPECT_EQ(Keys(Check(p, false, options)), c.found);
        EXPECT_EQ(Keys(Check(p, true, options)), c.quiet);
    }
}

// Each relation rule is paired with a near case that must not trip it; quiet mode drops most of
// these findings, but keeps those of rules 11, 12, 13, 14, 16, 17, 18 and 20.
TEST_F(PlausibilityTest, RelationRulesFindTheirCaseAndNotTheNearestOne) {
    std::vector<Case> cases = {
        {"own father", [] { TPerson* p = AddPerson("A", "B"); p->Father = p; AddChildEntry(p, "B", p); return p; },
         {"PersonIsOwnFather/1", "FatherIsOwnChild/2", "PersonIsOwnChild/5"}, {}},
        {"own mother", [] { TPerson* p = AddPerson("A", "B"); p->Mother = p; AddChildEntry(p, "B", p); return p; },
         {"PersonIsOwnMother/1", "MotherIsOwnChild/2", "PersonIsOwnChild/5"}, {}},
        {"own sibling", [] { TPerson* p = AddPerson("A", "B"); AddSiblingEntry(p, "B", p); return p; },
         {"PersonIsOwnBroSis/3"}, {}},
        {"own partner", [] { TPerson* p = AddPerson("A", "B"); AddPartnerEntry(p, nullptr, nullptr, "B", p); return p; },
         {"PersonIsOwnSpouse/4"}, {}},
        {"married own father", [] {
             // A person set as their own father and listed as their own child raises three
             // findings, for rules 1, 2 and 5, none of which survives quiet mode.
             TPerson* p = AddPerson("A", "B");
             TPerson* f = AddPerson("A", "F");
             // In these fixtures Sex 1 acts as male and 2 as female: a father with 2 and a mother
             // with 1 are mixed up, and 3 marks an unknown sex.
             f->Sex = 1;
             LinkParents(p, f, nullptr);
             Marry(p, f);
             return p;
         }, {"PersonHasMarriedOwnFather/6"}, {}},
        {"married own child", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* c = AddPerson("A", "C");
             LinkParents(c, nullptr, p);
             Marry(p, c);
             return p;
         }, {"PersonHasMarriedOwnChild/7"}, {}},
        {"parents mixed up: one finding", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* f = AddPerson("A", "F");
             TPerson* m = AddPerson("A", "M");
             // With both parents of the wrong sex the check gives a single ParentsAreMixedUp
             // finding, not two wrong-gender findings.
             f->Sex = 2;
             m->Sex = 1;
             LinkParents(p, f, m);
             return p;
         }, {"ParentsAreMixedUp/8"}, {}},
        {"father female only", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* f = AddPerson("A", "F");
             TPerson* m = AddPerson("A", "M");
             // A mother of the right sex leaves only the father's fault, so the finding is
             // WrongGenderFather rather than mixed-up parents.
             f->Sex = 2;
             m->Sex = 2;
             LinkParents(p, f, m);
             return p;
         }, {"WrongGenderFather/8"}, {}},
        {"lone mother male", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* m = AddPerson("A", "M");
             m->Sex = 1;
             LinkParents(p, nullptr, m);
             return p;
         }, {"WrongGenderMother/8"}, {}},
        {"guessed sex never counts", [] {
             TPerson* p = AddPerson("A", "B");
             // Given names that would suggest the opposite sexes, with Sex never set, raise no
             // finding.
             LinkParents(p, AddPerson("A", "Maria"), AddPerson("A", "Karl"));
             return p;
         }, {}, {}},
        {"same father and mother", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* f = AddPerson("A", "F");
             // One person set as both father and mother gives SameFatherAndMother only.
             p->Father = p->Mother = f;
             AddChildEntry(f, "B", p);
             return p;
         }, {"SameFatherAndMother/9"}, {}},
        {"father does not list the child", [] {
             TPerson* p = AddPerson("A", "B");
             // A father set without a child entry back to this person is reported as MissingLinkTo
             // under rule 10.
             p->Father = AddPerson("A", "F");
             return p;
         }, {"MissingLinkTo/10"}, {}},
        {"sibling who is also partner and does not list back", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* s = AddPerson("A", "S");
             // The sibling who is also married to the person does not list the person as a
             // sibling, which adds MissingLinkTo under rule 15; quiet mode keeps only the marriage
             // finding.
             AddSiblingEntry(p, "S", s);
             Marry(p, s);
             return p;
         }, {"MarriedWithOwnBroSis/11", "MissingLinkTo/15"}, {"MarriedWithOwnBroSis/11"}},
        {"sibling who is also child", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* s = AddPerson("A", "S");
             AddSiblingEntry(p, "S", s);
             AddSiblingEntry(s, "B", p);
             LinkParents(s, p, nullptr);
             return p;
         }, {"ChildIsOwnBroSis/12"}, {"ChildIsOwnBroSis/12"}},
        {"father as sibling", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* f = AddPerson("A", "F");
             LinkParents(p, f, nullptr);
             AddSiblingEntry(p, "F", f);
             AddSiblingEntry(f, "B", p);
             return p;
         }, {"FatherIsOwnBroSis/13"}, {"FatherIsOwnBroSis/13"}},
        {"named duplicate sibling link", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* s = AddPerson("A", "S");
             AddSiblingEntry(p, "S", s);
             // A second sibling entry with a name of its own for the same person is reported; an
             // entry without a name is cleared silently instead, as SilentClearings shows.
             AddSiblingEntry(p, "Sis", s);
             AddSiblingEntry(s, "B", p);
             return p;
         }, {"LinksToSameBroSis/14"}, {"LinksToSameBroSis/14"}},
        {"partners of the same sex", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* q = AddPerson("A", "Q");
             p->Sex = q->Sex = 2;
             Marry(p, q);
             return p;
         }, {"SpouseWithSameGender/16"}, {"SpouseWithSameGender/16"}},
        {"unknown sexes are no same sex", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* q = AddPerson("A", "Q");
             // Sex 3 on both partners does not count as the same sex.
             p->Sex = q->Sex = 3;
             Marry(p, q);
             return p;
         }, {}, {}},
        {"marriages 1900 and none: duplicate", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* q = AddPerson("A", "Q");
             // One entry dated 1900 and one undated for the same partner read as one marriage
             // entered twice; the partner's single 1900 entry then also differs in date from the
             // undated one.
             AddPartnerEntry(p, "1900", nullptr, "Q", q);
             AddPartnerEntry(p, nullptr, nullptr, "Q", q);
             AddPartnerEntry(q, "1900", nullptr, "B", p);
             return p;
         }, {"DuplicateMarriage/17", "MarriageDatesNotEqual/18"}, {"DuplicateMarriage/17", "MarriageDatesNotEqual/18"}},
        {"marriages 1900 and 1905: two marriages", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* q = AddPerson("A", "Q");
             // Different dates on both sides read as two separate marriages, so nothing is found.
             AddPartnerEntry(p, "1900", nullptr, "Q", q);
             AddPartnerEntry(p, "1905", nullptr, "Q", q);
             AddPartnerEntry(q, "1900", nullptr, "B", p);
             AddPartnerEntry(q, "1905", nullptr, "B", p);
             return p;
         }, {}, {}},
        {"marriage data differ between the sides", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* q = AddPerson("A", "Q");
             // "1900" and "12.05.1900" count as different dates, and Bonn against Köln as
             // different places, both under rule 18.
             AddPartnerEntry(p, "1900", "Bonn", "Q", q);
             AddPartnerEntry(q, "12.05.1900", "Köln", "B", p);
             return p;
         }, {"MarriageDatesNotEqual/18", "MarriagePlacesNotEqual/18"},
         {"MarriageDatesNotEqual/18", "MarriagePlacesNotEqual/18"}},
        {"partner does not list the person", [] {
             TPerson* p = AddPerson("A", "B");
             AddPartnerEntry(p, nullptr, nullptr, "Q", AddPerson("A", "Q"));
             return p;
         }, {"MissingLinkTo/19"}, {}},
        {"named duplicate child link", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* c = AddPerson("A", "C");
             LinkParents(c, p, AddPerson("A", "M"));
             // LinkParents already gives p an entry for c, so this named entry links the same
             // child a second time.
             AddChildEntry(p, "Carl", c);
             return p;
         }, {"LinksToSameChild/20"}, {"LinksToSameChild/20"}},
        {"child without mother", [] {
             TPerson* p = AddPerson("A", "B");
             // The child names no parents at all, which is reported as a missing link under rule
             // 21.
             AddChildEntry(p, "C", AddPerson("A", "C"));
             return p;
         }, {"MissingLinkTo/21"}, {}},
        {"child of two other parents", [] {
             TPerson* p = AddPerson("A", "B");
             TPerson* c = AddPerson("A", "C");
             // The child names two other persons as parents, which rule 21 reports under its own
             // key.
             LinkParents(c, AddPerson("A", "F"), AddPerson("A", "M"));
             AddChildEntry(p, "C", c);
             return p;
         }, {"ChildHasOtherParents/21"}, {}},
        {"relatives known only by name are skipped", [] {
             TPerson* p = AddPerson("A", "B");
             // Entries with no person, and a father known only by name, are passed over without
             // any finding.
             AddSiblingEntry(p, "S", nullptr);
             AddPartnerEntry(p, nullptr, nullptr, "Q", nullptr);
             AddChildEntry(p, "C", nullptr);
             p->FatherName.assign("F");
             return p;
         }, {}, {}},
    };
    RunCases(cases);
}

TEST_F(PlausibilityTest, MessagesCarryTheirArgumentsInOrderAndGoToTheRightPerson) {
    // The missing link to the child is found while checking Anna, but it is delivered on her
    // father, on page 4, and names the child.
    TPerson* p = AddPerson("Meier", "Anna");
    TPerson* f = AddPerson("Meier", "Karl");
    p->Father = f;
    p->FatherName.assign("Karl Meier");
    std::vector<Found> found = Check(p);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].on, f);
    EXPECT_EQ(found[0].page, 4);
    EXPECT_EQ(found[0].message, u"Missing link to the child\nAnna Meier.");

    ClearFamily();
    p = AddPerson("Meier", "Anna");
    TPerson* q = AddPerson("Schmidt", "Otto");
    AddPartnerEntry(p, "1900", "Bonn", "Otto Schmidt", q);
    // The partner's side holds 1901, and the message gives the person's date first and the
    // partner's second.
    AddPartnerEntry(q, "1901", "Bonn", "Anna Meier", p);
    found = Check(p);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, u"The marriage date 1900 with Otto Schmidt differs from the partner's date 1901.");

    ClearFamily();
    p = AddPerson("Meier", "Anna");
    TPerson* c = AddPerson("Meier", "Jo");
    LinkParents(c, AddPerson("X", "F"), AddPerson("X", "M"));
    // The other parents are named from the child's FatherName and MotherName, joined by " / " on a
    // second line after a CRLF.
    c->FatherName.assign("F X");
    c->MotherName.assign("M X");
    AddChildEntry(p, "Jo Meier", c);
    found = Check(p);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].on, p);
    EXPECT_EQ(found[0].page, 4);
    EXPECT_EQ(found[0].message, u"Jo Meier already has other parents.\r\nF X / M X");
}

// ---- Dates, ages, options ------------------------------------------------------------------

// Each with given names of its own, so that no two read as duplicates.
TPerson* Born(const char* birth, const char* death = nullptr) {
    // The counter is never reset, so every person made by Born gets its own given name across all
    // cases, and no two ever match as duplicates.
    static int n = 0;
    TPerson* p = AddPerson("A", ("B" + std::to_string(++n)).c_str(), birth);
    p->DeathDate.assign(death);
    return p;
}

// Date rules with their nearest negatives, all of which stay under quiet mode.
TEST_F(PlausibilityTest, DateRulesFindTheirCaseAndNotTheNearestOne) {
    std::vector<Case> cases = {
        {"31.02.1900", [] { return Born("31.02.1900"); }, {"InvalidBirthday/22"}, {"InvalidBirthday/22"}},
        {"29.02.1900", [] { return Born("29.02.1900"); }, {"InvalidBirthday/22"}, {"InvalidBirthday/22"}},
        {"29.02.1904", [] { return Born("29.02.1904"); }, {}, {}},
        {"29.02.1500", [] { return Born("29.02.1500"); }, {}, {}},
        {"birth next year", [] { return Born("2021"); }, {"BirthdayInFuture/23"}, {"BirthdayInFuture/23"}},
        {"birth this year without month", [] { return Born("2020"); }, {}, {}},
        {"baptism 121 years after birth", [] {
             TPerson* p = Born("1800");
             // Index 1 of ExtraTexts holds the baptism date in these cases; 121 years after birth
             // is flagged, while 120 in the next case is still allowed.
             p->ExtraTexts[1].assign("1921");
             return p;
         }, {"TooOldForChristening/26"}, {"TooOldForChristening/26"}},
        {"baptism 120 years after birth", [] {
             TPerson* p = Born("1800");
             p->ExtraTexts[1].assign("1920");
             return p;
         }, {}, {}},
        {"invalid burial", [] {
             TPerson* p = Born(nullptr);
             // Index 8 holds the burial date, and index 5 the confirmation date in the case below.
             p->ExtraTexts[8].assign("30.02.1950");
             return p;
         }, {"InvalidBurialday/32"}, {"InvalidBurialday/32"}},
        {"birth after death", [] { return Born("1950", "1940"); }, {"BirthdayAfterDeathday/36"},
         {"BirthdayAfterDeathday/36"}},
        {"confirmation before birth", [] {
             TPerson* p = Born("1950");
             p->ExtraTexts[5].assign("1940");
             return p;
         }, {"BirthdayAfterConfirmday/35"}, {"BirthdayAfterConfirmday/35"}},
        {"father born after the child", [] {
             TPerson* p = Born("1900");
             TPerson* f = Born("1910");
             LinkParents(p, f, nullptr);
             return p;
         }, {"FatherLaterBornThanBirth/44"}, {"FatherLaterBornThanBirth/44"}},
        {"child born within a year of the father's death", [] {
             TPerson* p = Born("15.02.1901");
             // The father dies on 01.03.1900 and the child is born on 15.02.1901, less than a year
             // later, which is allowed.
             LinkParents(p, Born("1860", "01.03.1900"), nullptr);
             return p;
         }, {}, {}},
        {"child born more than a year after the father's death", [] {
             // A birth on 02.03.1901 falls more than a year after the father's death, but for the
             // mother one day after her death is already flagged.
             TPerson* p = Born("02.03.1901");
             LinkParents(p, Born("1860", "01.03.1900"), nullptr);
             return p;
         }, {"FatherLaterDiedThanBirth/48"}, {"FatherLaterDiedThanBirth/48"}},
        {"child born a day after the mother's death", [] {
             TPerson* p = Born("02.03.1900");
             LinkParents(p, nullptr, Born("1860", "01.03.1900"));
             return p;
         }, {"MotherDiedBeforeThanBirth/48"}, {"MotherDiedBeforeThanBirth/48"}},
        {"parent 5 at the child's birth", [] {
             // A parent aged 5 at the birth is too young; the message gives a lower limit of 10
             // years.
             TPerson* p = Born("1900");
             TPerson* c = Born("1905");
             LinkParents(c, p, nullptr);
             return p;
         }, {"TooYoungWhenChildBorn/50"}, {"TooYoungWhenChildBorn/50"}},
        {"father 90 at the child's birth", [] {
             TPerson* p = Born("1800");
             // At 90 the father is too old, and in the next case the mother is too old at 56, so
             // her limit lies lower than his.
             p->Sex = 1;
             LinkParents(Born("1890"), p, nullptr);
             return p;
         }, {"TooOldWhenChildBorn/51"}, {"TooOldWhenChildBorn/51"}},
        {"mother 56 at the child's birth", [] {
             TPerson* p = Born("1800");
             p->Sex = 2;
             LinkParents(Born("1856"), nullptr, p);
             return p;
         }, {"TooOldWhenChildBorn/51"}, {"TooOldWhenChildBorn/51"}},
        {"child born before the parent", [] {
             TPerson* p = Born("1900");
             LinkParents(Born("1890"), p, nullptr);
             return p;
         }, {"ChildBornBeforeOwnBirth/49"}, {"ChildBornBeforeOwnBirth/49"}},
        {"siblings 41 years apart", [] {
             TPerson* p = Born("1900");
             TPerson* s = Born("1941");
             AddSiblingEntry(p, "S", s);
             AddSiblingEntry(s, "B", p);
             return p;
         }, {"AgeDiffBroSisTooBig/52"}, {"AgeDiffBroSisTooBig/52"}},
        {"married at 14", [] {
             TPerson* p = Born("1900");
             Marry(p, Born("1900"), "1914");
             return p;
         }, {"TooYoungToMarry/56"}, {"TooYoungToMarry/56"}},
        {"married after death, partner known only by name", [] {
             TPerson* p = Born("1900", "1950");
             // An invalid marriage date gives only InvalidMarriageday; it is not also reported as
             // a marriage after the death in 1950.
             AddPartnerEntry(p, "31.02.1960", nullptr, "Q", nullptr);
             return p;
         }, {"InvalidMarriageday/53"}, {"InvalidMarriageday/53"}},
        {"married after death", [] {
             TPerson* p = Born("1900", "1950");
             Marry(p, Born("1900"), "1960");
             return p;
         }, {"MarriedAfterDeath/58"}, {"MarriedAfterDeath/58"}},
        {"father born after the marriage of a name-only partner", [] {
             TPerson* p = Born(nullptr);
             LinkParents(p, Born("1930"), nullptr);
             // A marriage in 1920 with a partner known only by name is still compared with the
             // father's birth in 1930.
             AddPartnerEntry(p, "1920", nullptr, "Q", nullptr);
             return p;
         }, {"FatherBornAfterMarriage/61"}, {"FatherBornAfterMarriage/61"}},
        {"baptism 1800 and death 1950 without birth", [] {
             // With no birth date, the baptism in 1800 stands in for it, so a death in 1950 gives
             // a life of 150 years.
             TPerson* p = Born(nullptr, "1950");
             p->ExtraTexts[1].assign("1800");
             return p;
         }, {"PersonTooOld/63"}, {"PersonTooOld/63"}},
        {"Anna _Maria_", [] { return AddPerson("A", "Anna _Maria_"); }, {}, {}},
        {"Anna _Maria", [] { return AddPerson("A", "Anna _Maria"); }, {"OnyTwoUnderscoresInForename/64"},
         {"OnyTwoUnderscoresInForename/64"}},
        {"four marks", [] { return AddPerson("A", "_Anna_ _Maria_"); }, {"OnyTwoUnderscoresInForename/64"},
         {"OnyTwoUnderscoresInForename/64"}},
    };
    RunCases(cases);
}

// A year before our era counts back from it in every date rule, in the era
// words of either language: no finding for the sound order of such dates,
// and the faults found by what the dates mean.
TEST_F(PlausibilityTest, YearsBeforeOurEraCountBackFromIt) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        // The language is switched for each pass; the fixture's scoped state restores it when the
        // test ends.
        LoadLangConstants(language);
        // The era words follow the loaded language: "B.C." in English and "v. Chr." in German.
        const std::string era = std::string(" ") + (std::string_view(language) == "English" ? "B.C." : "v. Chr.");
        const auto bc = [era](const char* year) { return std::string(year) + era; };
        const std::vector<Case> cases = {
            {"father born 250 and died 201, child born 230", [&] {
                 TPerson* p = Born(bc("230").c_str());
                 // Before our era a later year has a smaller number: a father born in 250 and dead
                 // in 201 may have a child in 230, so none of the order rules fire.
                 LinkParents(p, Born(bc("250").c_str(), bc("201").c_str()), nullptr);
                 return p;
             }, {}, {}},
            {"the father of that child", [&] {
                 TPerson* child = Born(bc("230").c_str());
                 TPerson* p = Born(bc("250").c_str(), bc("201").c_str());
                 LinkParents(child, p, nullptr);
                 return p;
             }, {}, {}},
            {"death about 2480", [&] {
                 // The prefix for an approximate date also follows the language, "abt. " or "ca.
                 // ".
                 const std::string about = (language[0] == 'E' ? "abt. " : "ca. ") + bc("2480");
                 return Born(nullptr, about.c_str());
             }, {}, {}},
            {"child born within a year of the father's death", [&] {
                 TPerson* p = Born(bc("200").c_str());
                 // The father dies in 201 B.C.; a birth in 200 lies within a year of it, and 199
                 // in the next case lies more than a year after.
                 LinkParents(p, Born(bc("250").c_str(), bc("201").c_str()), nullptr);
                 return p;
             }, {}, {}},
            {"child born more than a year after the father's death", [&] {
                 TPerson* p = Born(bc("199").c_str());
                 LinkParents(p, Born(bc("250").c_str(), bc("201").c_str()), nullptr);
                 return p;
             }, {"FatherLaterDiedThanBirth/48"}, {"FatherLaterDiedThanBirth/48"}},
            {"birth after death", [&] { return Born(bc("201").c_str(), bc("250").c_str()); },
             {"BirthdayAfterDeathday/36"}, {"BirthdayAfterDeathday/36"}},
            {"lived 150 years", [&] { return Born(bc("300").c_str(), bc("150").c_str()); }, {"PersonTooOld/63"},
             {"PersonTooOld/63"}},
            {"parent 8 at a birth across the eras", [&] {
                 TPerson* p = Born(bc("5").c_str());
                 // There is no year zero, so from 5 B.C. to the year 4 is 8 years, which the check
                 // finds too young.
                 LinkParents(Born("12.05.0004"), p, nullptr);
                 return p;
             }, {"TooYoungWhenChildBorn/50"}, {"TooYoungWhenChildBorn/50"}},
            {"a leap day of 249 before our era", [&] { return Born(bc("29.02.0249").c_str()); }, {}, {}},
            {"no leap day in 250 before our era", [&] { return Born(bc("29.02.0250").c_str()); },
             {"InvalidBirthday/22"}, {"InvalidBirthday/22"}},
        };
        RunCases(cases);
    }
}

TEST_F(PlausibilityTest, DateTextsAndLimits) {
    // The invalid date is quoted in brackets, exactly as it was entered.
    TPerson* p = Born("31.02.1900");
    EXPECT_EQ(Check(p)[0].message, u"The birth date is not a valid date [31.02.1900].");
    p->BirthDate.assign("1800");
    p->ExtraTexts[1].assign("1921");
    EXPECT_EQ(Check(p)[0].message, u"The person was 121 years old at baptism (limit 120 years).");
    ClearFamily();
    p = Born("1900");
    LinkParents(Born("1905"), p, nullptr);
    // The message names the child by the text of the child entry that LinkParents created on the
    // parent.
    p->Children->NameText.assign("Jo");
    EXPECT_EQ(Check(p)[0].message, u"At the birth of the child Jo the person was 5 years old (at least 10 years).");
    ClearFamily();
    p = Born(nullptr, "1950");
    // Baptism in 1800 and death in 1950 with no birth date yield the 150 years shown in the text.
    p->ExtraTexts[1].assign("1800");
    EXPECT_EQ(Check(p)[0].message, u"The person lived 150 years (at most 120 years).");
}

TEST_F(PlausibilityTest, SettingsSwitchTheirRules) {
    // The flags set here turn off rules that are on by default, so with these options only the
    // invalid confirmation date is still found.
    PlausiOptions off;
    off.zukunftsdatum = false;
    off.einsegnungIstKonfirmation = false;
    off.unterstriche = false;
    off.doppeltePersonen = false;
    // These three rules are off by default and found only when asked for.
    PlausiOptions on;
    on.unbekanntesGeschlecht = true;
    on.keineVerweise = true;
    on.suchtBilder = true;

    // The underscore in "_B", the birth year 2021 after today and Sex 3 each trip one of the
    // switched rules.
    TPerson* p = AddPerson("A", "_B", "2021");
    p->ExtraTexts[5].assign("31.04.1940"); // invalid, and before the birth
    p->Sex = 3;
    // A missing picture in a folder that does not exist, for FilexNotFound.
    kgfamily::AddMediaEntry(p, "missing.jpg", nullptr, "/nowhere/", nullptr);
    EXPECT_EQ(Keys(Check(p, false, off)), (std::vector<std::string>{"InvalidConfirmday/27"}));
    EXPECT_EQ(Keys(Check(p, false, on)),
              (std::vector<std::string>{"BirthdayInFuture/23", "InvalidConfirmday/27", "BirthdayAfterConfirmday/35",
                                        "OnyTwoUnderscoresInForename/64", "UnknownGender/65", "PersonWithoutLinks/67",
                                        "FilexNotFound/68"}));
    // Quiet leaves the checks of links and files out entirely.
    EXPECT_EQ(Keys(Check(p, true, on)),
              (std::vector<std::string>{"BirthdayInFuture/23", "InvalidConfirmday/27", "BirthdayAfterConfirmday/35",
                                        "OnyTwoUnderscoresInForename/64", "UnknownGender/65"}));

    ClearFamily();
    AddPerson("Meier", "Anna", "01.02.1900");
    // Same name and same birth date as the first Anna make the second a DuplicatePerson, and
    // doppeltePersonen set to false silences it.
    TPerson* twin = AddPerson("Meier", "Anna", "01.02.1900");
    EXPECT_EQ(Keys(Check(twin)), (std::vector<std::string>{"DuplicatePerson/66"}));
    EXPECT_TRUE(Check(twin, false, off).empty());
}

// ---- Modes -----------------------------------------------------------------------------------

TEST_F(PlausibilityTest, StopModeDeliversTheFirstFindingOnlyAndReturnsMinusOne) {
    // The person is their own father and own sibling and also dies before birth; stop mode
    // delivers only the earliest finding, by rule 1.
    TPerson* p = AddPerson("A", "B", "1950");
    p->Father = p;
    AddSiblingEntry(p, "B", p);
    p->DeathDate.assign("1940");
    Recorder r;
    EXPECT_EQ(CheckPersonPlausibility(p, {false, false}, r, {}, kToday), -1);
    ASSERT_EQ(r.found.size(), 1u);
    EXPECT_EQ(r.found[0].key, "PersonIsOwnFather");
    // Quiet is a list-mode flag: stop mode reports the same first finding.
    Recorder quiet;
    EXPECT_EQ(CheckPersonPlausibility(p, {false, true}, quiet, {}, kToday), -1);
    ASSERT_EQ(quiet.found.size(), 1u);
    EXPECT_EQ(quiet.found[0].key, "PersonIsOwnFather");

    ClearFamily();
    Recorder none;
    // A person with nothing to find gives 0 in stop mode, and a null person gives 0 with no
    // findings in list mode.
    EXPECT_EQ(CheckPersonPlausibility(AddPerson("A", "B", "1900"), {false, false}, none, {}, kToday), 0);
    EXPECT_EQ(CheckPersonPlausibility(nullptr, {true, false}, none, {}, kToday), 0);
    EXPECT_TRUE(none.found.empty());
}

TEST_F(PlausibilityTest, QuietDropsExactlyTheLinkRules) {
    // The rules that quiet mode is expected to drop.
    const std::vector<int> quietRules = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 19, 21, 67, 68};
    // A person with something for nearly every rule of either kind.
    TPerson* p = AddPerson("A", "B_", "1950");
    TPerson* f = AddPerson("A", "F", "1960");
    f->Sex = 2;
    p->Father = f;
    AddSiblingEntry(p, "S", AddPerson("A", "S", "1890"));
    AddPartnerEntry(p, "1940", nullptr, "Q", AddPerson("A", "Q"));
    AddChildEntry(p, "C", AddPerson("A", "C", "1940"));
    p->DeathDate.assign("1940");
    const std::vector<Found> all = Check(p);
    const std::vector<Found> quiet = Check(p, true);
    std::vector<std::string> expected;
    // The expected quiet list is the list-mode findings without the dropped rules, in the same
    // order.
    for (const Found& x : all)
        if (std::find(quietRules.begin(), quietRules.end(), x.rule) == quietRules.end())
            expected.push_back(x.key + "/" + std::to_string(x.rule));
    EXPECT_EQ(Keys(quiet), expected);
    // Both checks guard the comparison: some findings must be dropped and some kept.
    EXPECT_GT(all.size(), quiet.size());
    EXPECT_FALSE(quiet.empty());
}

TEST_F(PlausibilityTest, SilentClearingsTouchOnlyThatLinkAndASecondRunFindsNothing) {
    TPerson* p = AddPerson("A", "B");
    TPerson* s = AddPerson("A", "S");
    TPerson* q = AddPerson("A", "Q");
    TPerson* c = AddPerson("A", "C");
    AddSiblingEntry(p, "S", s);
    // Each second entry without a name for the same sibling, partner or child is cleared without a
    // finding.
    AddSiblingEntry(p, nullptr, s);
    AddSiblingEntry(s, "B", p);
    AddPartnerEntry(p, "1900", "Bonn", "Q", q);
    AddPartnerEntry(p, "1900", "Bonn", nullptr, q);
    AddPartnerEntry(q, "1900", "Bonn", "B", p);
    AddChildEntry(p, "C", c);
    AddChildEntry(p, nullptr, c);
    // The child names q as mother and p as father, so the child entry itself is sound.
    LinkParents(c, nullptr, q);
    c->Father = p;
    // Clearing the modified flag first means it reflects only what the check does.
    ClearModified();
    EXPECT_TRUE(Check(p).empty());
    EXPECT_FALSE(ModifiedFlag);
    EXPECT_EQ(p->Siblings->Person, s);
    EXPECT_EQ(p->Siblings->Next->Person, nullptr);
    EXPECT_EQ(p->Partners->Partner, q);
    EXPECT_EQ(p->Partners->Next->Partner, nullptr);
    // Only the link is cleared; the rest of the entry, such as its marriage date, stays.
    EXPECT_EQ(p->Partners->Next->MarriageDate.view(), "1900"); // the rest of the entry stays
    EXPECT_EQ(p->Children->Person, c);
    EXPECT_EQ(p->Children->Next->Person, nullptr);
    EXPECT_EQ(s->Siblings->Person, p); // the other sides are untouched
    EXPECT_EQ(q->Partners->Partner, p);
    // A second run finds nothing more to clear or to report.
    EXPECT_TRUE(Check(p).empty());
}

// ---- Indexed back links against the literal walk ----------------------------------------------

// A couple with many children who list each other, then random damage: the
// same findings in the same order with and without the index.
TPerson* DamagedCouple(unsigned seed) {
    ClearFamily();
    // A seeded generator builds the same damaged family each time it is called with the same seed.
    std::mt19937 rng(seed);
    TPerson* f = AddPerson("A", "F", "1900");
    TPerson* m = AddPerson("A", "M", "1905");
    f->Sex = 1;
    m->Sex = 2;
    Marry(f, m, "1925");
    std::vector<TPerson*> kids;
    for (int i = 0; i < 40; ++i) {
        // Forty children with birth years from 1926 to 1955, repeating after thirty, each of whom
        // the loop below makes list every other child as a sibling.
        TPerson* k = AddPerson("A", ("K" + std::to_string(i)).c_str(), std::to_string(1926 + i % 30).c_str());
        LinkParents(k, f, m);
        kids.push_back(k);
    }
    for (TPerson* a : kids)
        for (TPerson* b : kids)
            if (a != b) AddSiblingEntry(a, "K", b);
    std::uniform_int_distribution<int> pick(0, 39);
    for (int i = 0; i < 30; ++i) {
        TPerson* a = kids[std::size_t(pick(rng))];
        TPerson* b = kids[std::size_t(pick(rng))];
        // Each of the 30 rounds picks one kind of damage: clearing a sibling link, adding a
        // sibling entry that has a name or none, clearing a child link of the father, marrying the
        // father to a child, or adding an unnamed child entry to the mother.
        switch (pick(rng) % 5) {
        case 0: SetSiblingLink(a, pick(rng), nullptr); break;
        case 1: AddSiblingEntry(a, rng() % 2 ? "K" : nullptr, b); break;
        case 2: SetChildLink(f, pick(rng), nullptr); break;
        case 3: AddPartnerEntry(f, "1930", nullptr, "X", b); break;
        default: AddChildEntry(m, nullptr, a); break;
        }
    }
    return f;
}

std::vector<std::string> FamilyFindings(bool literal) {
    std::vector<TPerson*> persons = kgfamily::FamilyPersons();
    // The third argument picks the literal walk over the links instead of the index.
    PlausibilityEngine engine(PlausiOptions{}, kToday, literal);
    std::vector<std::string> out;
    for (TPerson* p : persons) {
        Recorder r;
        engine.Check(p, {true, false}, r);
        for (const Found& f : r.found) {
            // Persons are written as their place in the family list, not as pointers, so findings
            // from two separate builds can be compared.
            const auto on = std::find(persons.begin(), persons.end(), f.on) - persons.begin();
            out.push_back(std::to_string(on) + " " + f.key + " " + WideToUtf8(f.message));
        }
    }
    return out;
}

TEST_F(PlausibilityTest, IndexedBackLinksGiveTheLiteralFindings) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        DamagedCouple(seed);
        const std::vector<std::string> indexed = FamilyFindings(false);
        // The family is rebuilt before the literal run because the first run may clear links
        // silently.
        DamagedCouple(seed);
        const std::vector<std::string> literal = FamilyFindings(true);
        EXPECT_EQ(indexed, literal);
        // A non-empty list shows that the damage produced findings, so the comparison is not one
        // of two empty lists.
        EXPECT_FALSE(indexed.empty());
    }
}

// ---- Rows --------------------------------------------------------------------------------------

TEST_F(PlausibilityTest, RowsTurnOnlyLoneLineFeedsIntoCrLf) {
    // Only a line feed with no carriage return before it gains one, and existing CRLF pairs are
    // left as they are.
    EXPECT_EQ(LoneLfToCrLf(u"a\nb\r\nc\n"), u"a\r\nb\r\nc\r\n");
    EXPECT_EQ(LoneLfToCrLf(u"\n"), u"\r\n");
    // A lone carriage return stays as it is, and the line feed already follows a carriage return,
    // so nothing changes.
    EXPECT_EQ(LoneLfToCrLf(u"\r\r\n"), u"\r\r\n");
}

} // namespace
