// The statistics: the window's layout as a table of distributions, the
// fourteen counts on one small family against counts worked out by hand,
// the tie order, and the table file's bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/StoredText.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "tools/Statistics.h"

namespace {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;
using kgfamily::AddPerson;

// Converts to UTF-8 so gtest can compare the texts as std::string and print them on failure.
std::string U8(const WideString& w) { return WideToUtf8(w); }

// Names the entries v0, v1, … in the given order, e.g. {9, 8} gives v0 with 9 and v1 with 8; the
// "exactly nine" case relies on the ninth being called v8.
std::vector<StatisticEntry> Counts(const std::vector<int>& counts) {
    std::vector<StatisticEntry> out;
    for (std::size_t i = 0; i < counts.size(); ++i)
        out.push_back({Utf8ToWide("v" + std::to_string(i)), counts[i]});
    return out;
}

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearFamily();
        LoadLangConstants("English");
        // Fixing today makes every age in the fixture the same on any day the tests run.
        SetTodayForTesting(2020, 6, 15);
    }
    // Runs ClearFamily after each test as well, so no persons carry over into the next test.
    void TearDown() override { ClearFamily(); }
    kgtest::ScopedLanguageState language_;
    // Members are built before SetUp runs, so the platform folders already point at the source
    // tree's lang directory when SetUp loads the English constants.
    kgtest::ScopedPlatformFolders folders_{(kgtest::SourceDir() / "lang").string()};
};

TEST_F(StatisticsTest, LayoutOfSlicesLegendAndRest) {
    struct LayoutCase {
        const char* name;
        std::vector<int> counts;
        int total;
        int slices;
        bool restVisible;
        const char* restText;
        const char* restPercent;
        const char* firstPercent;
    };
    // Worked cases: with 5, 4 and eight 3s the threes tie across the eighth slot, so only two
    // slices show and the 24 of 33 go to the rest (73%). Nine entries show the ninth under its own
    // name (1 of 45, 2%). A total above the sum of counts puts the difference in the rest, and 1
    // of 8 (12.5%) rounds to 13%. When the counts add up to the total, the rest is hidden.
    const LayoutCase cases[] = {
        {"empty", {}, 0, 0, false, "Rest", "", ""},
        {"tie across the eighth", {5, 4, 3, 3, 3, 3, 3, 3, 3, 3}, 33, 2, true, "Rest", "73%", "15%"},
        {"ten ones", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10, 8, true, "Rest", "20%", "10%"},
        {"exactly nine", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 45, 8, true, "v8", "2%", "20%"},
        {"half rounds up", {1}, 8, 1, true, "Rest", "88%", "13%"},
        {"three sexes and persons without", {4, 3, 1}, 10, 3, true, "Rest", "20%", "40%"},
        {"nothing left", {2, 2}, 4, 2, false, "Rest", "", "50%"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the third argument false the summary is "N of 12 persons"; with true, as below, the
        // title goes between the count and "of".
        const StatisticView v = LayoutStatistic(u"T", u"Col", false, Counts(c.counts), c.total, 12);
        EXPECT_EQ(v.slices, c.slices);
        EXPECT_EQ(v.pieVisible, c.total > 0);
        // The legend always has eight slots; only the first `slices` of them are visible.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(v.legend[static_cast<std::size_t>(i)].visible, i < c.slices) << i;
        EXPECT_EQ(v.rest.visible, c.restVisible);
        EXPECT_EQ(U8(v.rest.text), c.restText);
        EXPECT_EQ(U8(v.rest.percent), c.restPercent);
        if (c.slices > 0) {
            EXPECT_EQ(U8(v.legend[0].percent), c.firstPercent);
        }
        // The table rows keep every entry, including those folded into the rest.
        EXPECT_EQ(v.rows.size(), c.counts.size());
        EXPECT_EQ(U8(v.caption), "Statistics - T");
        EXPECT_EQ(U8(v.summary), std::to_string(c.total) + " of 12 persons");
    }
    const StatisticView texts = LayoutStatistic(u"Places", u"Place", true, Counts({3, 1}), 4, 7);
    EXPECT_EQ(U8(texts.summary), "4 Places of 7 persons");
    EXPECT_EQ(U8(texts.columnCaption), "Place");
    EXPECT_EQ(U8(texts.countCaption), "Count");
}

TEST_F(StatisticsTest, TiesFollowTheCodePageAndKeepOtherCharactersApart) {
    // Fixes the code pages so the byte value of "ä", and with it the tie order, is the same on
    // every machine.
    SetSystemCodePages(1252, 850);
    // "b" and "B" tie on ASCII letters; "ä" is a byte of the code page above
    // "z"; "ł" and "ż" are not in it and follow everything, by code point
    // (both as "?" would tie).
    std::vector<StatisticEntry> entries = {{u"ż", 1}, {u"ł", 1}, {u"äb", 1}, {u"Zz", 1}, {u"b", 1},
                                           {u"a", 2}, {u"B", 1}, {u"_x", 1}};
    SortStatisticEntries(entries);
    std::vector<std::string> order;
    for (const StatisticEntry& e : entries) order.push_back(U8(e.text));
    // "a" leads on its higher count. Letters tie regardless of case, so "b" and "B" compare equal
    // and stay in the order given, and "_" sorts after "Z".
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "B", "Zz", "_x", "äb", "ł", "ż"}));
    EXPECT_EQ(CompareStatisticEntries({u"b", 1}, {u"B", 1}), 0);
    // A higher count sorts first regardless of text.
    EXPECT_LT(CompareStatisticEntries({u"z", 3}, {u"a", 1}), 0);
}

TEST_F(StatisticsTest, CountersMergeCaseVariantsInTheFormMetFirst) {
    StatisticCounter counter;
    // "MÜLLER" and "Müller" match "müller" case-insensitively, umlaut included, so the spelling
    // met first is the one kept.
    for (const char16_t* t : {u"müller", u"Schmidt", u"MÜLLER", u"Müller", u"schmidt", u"Zahn"}) counter.Add(t);
    const std::vector<StatisticEntry> entries = counter.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(U8(entries[0].text), "müller");
    EXPECT_EQ(entries[0].count, 3);
    EXPECT_EQ(U8(entries[1].text), "Schmidt");
    EXPECT_EQ(entries[1].count, 2);
    EXPECT_EQ(entries[2].count, 1);
}

// Six persons covering the edge cases of the commands.
void BuildFixture() {
    // The underscores are call-name marks and are stripped before counting; given names are
    // counted last word first, so FirstNames lists Maria before Anna.
    TPerson* anna = AddPerson("Müller", "_Anna_ Maria", "01.01.1950");
    anna->Sex = 2;
    anna->BirthPlace.assign("Berlin");
    anna->Occupation.assign("Lehrerin");
    anna->ExtraTexts[0].assign("ev.");
    // Places worked by hand: Berlin from Anna's birth and her 1969 marriage, Hamburg from her 1981
    // marriage and from Karl's birth and death, Köln from Otto's two extra texts, 7 in all.
    AddPartnerEntry(anna, "01.01.1969", "Berlin", "Otto Graf", nullptr);
    AddPartnerEntry(anna, "01.01.1981", "Hamburg", "Ulf Berg", nullptr);
    TPerson* karl = AddPerson("müller", "Karl", "01.06.1975");
    karl->Sex = 1;
    karl->BirthPlace.assign("Hamburg");
    karl->DeathDate.assign("01.07.2000");
    karl->DeathPlace.assign("Hamburg");
    karl->Occupation.assign("Lehrer");
    // Karl marries at 19, the only entry of AgeOfMarriageMale; Zahn's marriage at age 0 is not
    // counted.
    AddPartnerEntry(karl, "01.08.1994", nullptr, "Ina Hof", nullptr);
    karl->Mother = anna;
    AddChildEntry(anna, "Karl", karl);
    TPerson* eva = AddPerson("MÜLLER", "Eva", "01.01.1940"); // no sex code: the mother of Otto
    eva->DeathDate.assign("01.01.2010");
    eva->ExtraTexts[0].assign("ev.");
    // Eva marrying at 20 and Anna at 19 give the two female marriage entries; Eva and Anna each
    // having a child at 25 give AgeFirstChildFemale.
    AddPartnerEntry(eva, "01.01.1960", nullptr, "Kurt Berg", nullptr);
    TPerson* otto = AddPerson("Schmidt", "Otto", "01.01.1965");
    otto->Sex = 3;
    otto->ExtraTexts[3].assign("Köln");
    otto->ExtraTexts[9].assign("Köln");
    otto->Mother = eva;
    AddChildEntry(eva, "Otto", otto);
    TPerson* zahn = AddPerson("Zahn", nullptr, "01.01.1970");
    zahn->Sex = 1;
    zahn->Occupation.assign("Lehrer");
    AddPartnerEntry(zahn, "01.03.1970", nullptr, "Ute Lind", nullptr); // in the birth year: age 0
    // Hans-Peter has no birth name and no birth date, so BirthNames counts only 5 names.
    AddPerson(nullptr, "Hans-Peter");
}

TEST_F(StatisticsTest, TheFourteenCountsOnAFixture) {
    BuildFixture();
    // Clearing first lets the checks after the loop show that counting sets no modified flag and
    // changes no generation.
    ClearModified();
    const unsigned long long generation = FamilyGeneration;
    struct Expected {
        StatisticKind kind;
        int total;
        std::vector<std::pair<std::string, int>> entries; // in the order first met
    };
    const Expected table[] = {
        {StatisticKind::Genders, 6, {{"female", 1}, {"male", 2}, {"unknown", 1}}},
        {StatisticKind::BirthNames, 5, {{"Müller", 3}, {"Schmidt", 1}, {"Zahn", 1}}},
        {StatisticKind::FirstNames, 6, {{"Maria", 1}, {"Anna", 1}, {"Karl", 1}, {"Eva", 1}, {"Otto", 1}, {"Hans-Peter", 1}}},
        {StatisticKind::Places, 7, {{"Berlin", 2}, {"Hamburg", 3}, {"Köln", 2}}},
        {StatisticKind::Occupations, 3, {{"Lehrerin", 1}, {"Lehrer", 2}}},
        {StatisticKind::Confessions, 2, {{"ev.", 2}}},
        {StatisticKind::Living, 6, {{"living", 3}, {"dead", 3}}},
        {StatisticKind::ChildCount, 6, {{"1", 2}, {"0", 4}}},
        {StatisticKind::AgeOfLiving, 2, {{"70 - 79 years", 1}, {"50 - 59 years", 1}}},
        {StatisticKind::AgeOfDied, 2, {{"20 - 29 years", 1}, {"70 - 79 years", 1}}},
        {StatisticKind::AgeOfMarriageFemale, 2, {{"15 - 19 years", 1}, {"20 - 24 years", 1}}},
        {StatisticKind::AgeOfMarriageMale, 1, {{"15 - 19 years", 1}}},
        {StatisticKind::AgeFirstChildFemale, 2, {{"25 - 29 years", 2}}},
        {StatisticKind::AgeFirstChildMale, 0, {}},
    };
    for (const Expected& e : table) {
        // Commands are indexed by the kind's value, and looking a command up by its menu item must
        // return that same entry.
        const StatisticCommand& command = StatisticCommands()[static_cast<std::size_t>(e.kind)];
        SCOPED_TRACE(command.menuItem);
        EXPECT_EQ(FindStatisticCommand(command.menuItem), &command);
        const StatisticCount count = CountStatistic(e.kind);
        EXPECT_EQ(count.total, e.total);
        // The person count is the whole family, 6, whatever the kind counts.
        EXPECT_EQ(count.persons, 6);
        std::vector<std::pair<std::string, int>> got;
        for (const StatisticEntry& entry : count.entries) got.emplace_back(U8(entry.text), entry.count);
        EXPECT_EQ(got, e.entries);
    }
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(FamilyGeneration, generation);
    // The head of the list keeps its sex code 2, so counting leaves stored sex codes as they were.
    EXPECT_EQ(FamilyList->Sex, 2);
    EXPECT_EQ(CountStatisticPersons(), 6);
}

// SetUp has cleared the family, so every kind sees no persons at all.
TEST_F(StatisticsTest, AnEmptyFamilyGivesAnEmptyStatistic) {
    for (const StatisticCommand& command : StatisticCommands()) {
        const StatisticCount count = CountStatistic(command.kind);
        EXPECT_EQ(count.total, 0);
        EXPECT_EQ(count.persons, 0);
        EXPECT_TRUE(count.entries.empty());
    }
    EXPECT_EQ(CountStatisticPersons(), 0);
}

TEST_F(StatisticsTest, TableFileBytesInAnsiAndUtf16) {
    SetSystemCodePages(1252, 850);
    const StatisticView ansi =
        LayoutStatistic(u"Places", u"Place", true, {{u"Köln \"Süd\"", 2}, {u"Berlin", 1}}, 3, 3);
    // All of these texts fit the code page, so the file is ANSI with ";" between quoted fields and
    // inner quotes doubled. The literal is split after "\xF6"-style escapes so "d" is not read as
    // a further hex digit.
    EXPECT_EQ(StatisticCsvBytes(ansi), std::string("\"Place\";\"Count\"\n\"K\xF6ln \"\"S\xFC" "d\"\"\";\"2\"\n"
                                                   "\"Berlin\";\"1\"\n"));
    // "Łódź" is not in code page 1252, so the whole file becomes UTF-16 with tabs. Rows come out
    // in sort order, so "a\"b" precedes "Łódź".
    const StatisticView wide = LayoutStatistic(u"Places", u"Place", true, {{u"Łódź", 1}, {u"a\"b", 1}}, 2, 2);
    const std::string bytes = StatisticCsvBytes(wide);
    std::string expected = "\xFF\xFE";
    // Expected bytes: a little-endian BOM, then each UTF-16 unit low byte first.
    for (char16_t c : std::u16string(u"\"Place\"\t\"Count\"\n\"a\"\"b\"\t\"1\"\n\"Łódź\"\t\"1\"\n")) {
        expected += static_cast<char>(c & 0xFF);
        expected += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(bytes, expected);
    const StatisticView empty = LayoutStatistic(u"Places", u"Place", true, {}, 0, 0);
    // An empty view still writes the header row, in the ANSI form.
    EXPECT_EQ(StatisticCsvBytes(empty), "\"Place\";\"Count\"\n");
}

TEST_F(StatisticsTest, TableCellsAreNeverFormulas) {
    SetSystemCodePages(1252, 850);
    const StatisticView view = LayoutStatistic(
        u"Places", u"Place", true, {{u"=1+2", 5}, {u"+49", 4}, {u"-Ulm", 3}, {u"@A1", 2}, {u"Ulm=S\u00fcd", 1}}, 15, 15);
    // Cells starting with "=", "+", "-" or "@" get a leading apostrophe; an "=" later in the text
    // is left alone.
    EXPECT_EQ(StatisticCsvBytes(view), std::string("\"Place\";\"Count\"\n\"'=1+2\";\"5\"\n\"'+49\";\"4\"\n"
                                                   "\"'-Ulm\";\"3\"\n\"'@A1\";\"2\"\n\"Ulm=S\xFC" "d\";\"1\"\n"));
}

// The counter against a literal list search per value, on a generated family.
TEST_F(StatisticsTest, CountsEqualALiteralListSearchPerValue) {
    familygen::Options options;
    options.persons = 1500;
    kgfamily::GenerateFamily(options);
    // The literal search below is rebuilt independently for these four kinds only.
    for (StatisticKind kind : {StatisticKind::BirthNames, StatisticKind::FirstNames, StatisticKind::Places,
                               StatisticKind::AgeOfDied}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const StatisticCount count = CountStatistic(kind);
        // Literal: every value looked up in the list so far, case-insensitively in the locale.
        std::vector<StatisticEntry> literal;
        int total = 0;
        for (const TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) {
            std::vector<WideString> values;
            if (kind == StatisticKind::BirthNames && p->BirthName.get()) values.push_back(StoredToWide(p->BirthName.get()));
            if (kind == StatisticKind::FirstNames && !p->GivenNames.empty()) {
                const WideString given = StoredToWide(p->GivenNames.get());
                std::vector<WideString> words;
                std::size_t start = 0;
                // The "<=" bound lets a trailing space yield an empty last word; the loop ends
                // when start passes the end.
                while (start <= given.size()) {
                    std::size_t end = given.find(u' ', start);
                    if (end == WideString::npos) end = given.size();
                    words.push_back(StripCallNameMarksW(given.substr(start, end - start)));
                    start = end + 1;
                }
                // Words are taken last first, the same order CountStatistic uses for FirstNames.
                values.assign(words.rbegin(), words.rend());
            }
            if (kind == StatisticKind::Places) {
                // Empty texts are skipped; places are read from birth, death, each marriage and
                // extra texts 3, 7 and 9.
                auto place = [&](const OwnedText& t) {
                    if (!t.empty()) values.push_back(StoredToWide(t.get()));
                };
                place(p->BirthPlace);
                place(p->DeathPlace);
                for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) place(e->MarriagePlace);
                place(p->ExtraTexts[3]);
                place(p->ExtraTexts[7]);
                place(p->ExtraTexts[9]);
            }
            if (kind == StatisticKind::AgeOfDied && !IsLiving(p) && GetAgeInYears(p) >= 0) {
                const int age = GetAgeInYears(p);
                // Decade buckets, e.g. age 25 gives 25 / 10 * 10 = 20 and the text "20 - 29
                // years".
                values.push_back(Utf8ToWide(std::to_string(age / 10 * 10) + " - " + std::to_string(age / 10 * 10 + 9) + " years"));
            }
            for (const WideString& v : values) {
                ++total;
                // A linear search over the values found so far, compared by the locale, keeps the
                // first spelling met and the first-met order.
                auto it = std::find_if(literal.begin(), literal.end(),
                                       [&](const StatisticEntry& e) { return LocaleCompareTextW(e.text, v) == 0; });
                if (it == literal.end()) literal.push_back({v, 1});
                else ++it->count;
            }
        }
        EXPECT_EQ(count.total, total);
        ASSERT_EQ(count.entries.size(), literal.size());
        // The counter's entries must match the literal list position by position, so its order is
        // the first-met order too.
        for (std::size_t i = 0; i < literal.size(); ++i) {
            EXPECT_EQ(U8(count.entries[i].text), U8(literal[i].text)) << i;
            EXPECT_EQ(count.entries[i].count, literal[i].count) << i;
        }
    }
}

} // namespace
