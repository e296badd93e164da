/*
 * Tests the person search on top of the SearchTest fixture. Words sets the search words,
 * SearchOptions holds the switches, and Search returns the persons found; Search(true) compares
 * over all fields, ignoring the group switches. The tests cover field groups and their switches,
 * AND and OR modes with their per-word Found flags, case and umlaut handling, whole-word
 * boundaries and phonetic codes. They also check the messages and hit list that SearchPersons
 * leaves, and the progress window the search runs under.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "ProgressRecorder.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "mainwin/PersonSearch.h"
#include "model/ChangeState.h"
#include "model/Relatives.h"
#include "platform/ProgressSeam.h"

namespace {

using searchtest::AddPerson;
using searchtest::SearchTest;
using Persons = std::vector<TPerson*>;

// One person holding a different word in every text of every group.
class GroupFixture : public SearchTest {
protected:
    // The person under test sits between two others, so a result of exactly {p} shows that the
    // neighbours were not matched. Every text gets its own word, and the rows below assign each
    // text to its group.
    void SetUp() override {
        SearchTest::SetUp();
        AddPerson("Andere", "Person", "1900");
        p = AddPerson("Quast", "Hans", "01.02.1801");
        AddPerson("Noch", "Jemand");
        p->Title = OwnedText("Doktorin");
        p->SecondGivenNames = OwnedText("Zweitname");
        p->CurrentSurname = OwnedText("Heiratsname");
        p->Nicknames = OwnedText("Spitzname");
        p->Occupation = OwnedText("Kupferschmied");
        p->DeathDate = OwnedText("1877");
        // Extra texts 1, 5 and 8 are searched as dates, 3, 7 and 9 as places, and 0, 2, 4 and 6 as
        // church fields.
        p->ExtraTexts[1] = OwnedText("1802");
        p->ExtraTexts[5] = OwnedText("1815");
        p->ExtraTexts[8] = OwnedText("1878");
        p->BirthPlace = OwnedText("Gotha");
        p->DeathPlace = OwnedText("Erfurt");
        p->ExtraTexts[3] = OwnedText("Arnstadt");
        p->ExtraTexts[7] = OwnedText("Ilmenau");
        p->ExtraTexts[9] = OwnedText("Suhl");
        p->FatherName = OwnedText("Vaterkarl");
        p->MotherName = OwnedText("Mutteranna");
        // Marriage slot 2, child slot 1 and sibling slot 0 are filled alongside slot 0, so the
        // search has to look past the first entry of each list.
        CopyMarriageDate(p, 0, "1822");
        SetPartnerName(p, 0, "Erstpartnerin");
        CopyMarriageDate(p, 2, "03.04.1833");
        CopyMarriagePlace(p, 2, "Zwickau");
        SetPartnerName(p, 2, "Drittpartner");
        SetChildName(p, 1, "Kindemil");
        SetSiblingName(p, 0, "Geschwisterolga");
        p->ExtraTexts[0] = OwnedText("lutherisch");
        p->ExtraTexts[2] = OwnedText("Marienkirche");
        p->ExtraTexts[4] = OwnedText("Patenonkel");
        p->ExtraTexts[6] = OwnedText("Nikolaikirche");
        p->Sources = OwnedText("Kirchenbuchquelle");
        p->Notes = OwnedText("Anmerkungstext");
    }
    TPerson* p = nullptr;
};

TEST_F(GroupFixture, EachGroupFindsItsTextsAndItsSwitchHidesThem) {
    struct Row {
        const char* word;
        // A pointer to the switch in TSearchOptions, so each row can turn off exactly its own
        // group.
        std::int16_t TSearchOptions::* group;
    };
    const Row rows[] = {
        {"Quast", &TSearchOptions::Names},          {"Hans", &TSearchOptions::Names},
        {"Doktorin", &TSearchOptions::Names},       {"Zweitname", &TSearchOptions::Names},
        {"Heiratsname", &TSearchOptions::Names},    {"Spitzname", &TSearchOptions::Names},
        {"Kupferschmied", &TSearchOptions::Occupation},
        {"1801", &TSearchOptions::Dates},           {"1877", &TSearchOptions::Dates},
        {"1822", &TSearchOptions::Dates},           {"1833", &TSearchOptions::Dates},
        {"1802", &TSearchOptions::Dates},           {"1815", &TSearchOptions::Dates},
        {"1878", &TSearchOptions::Dates},           {"Gotha", &TSearchOptions::Places},
        {"Erfurt", &TSearchOptions::Places},        {"Zwickau", &TSearchOptions::Places},
        {"Arnstadt", &TSearchOptions::Places},      {"Ilmenau", &TSearchOptions::Places},
        {"Suhl", &TSearchOptions::Places},          {"Vaterkarl", &TSearchOptions::ParentNames},
        {"Mutteranna", &TSearchOptions::ParentNames}, {"Erstpartnerin", &TSearchOptions::PartnerNames},
        {"Drittpartner", &TSearchOptions::PartnerNames}, {"Kindemil", &TSearchOptions::ChildSiblingNames},
        {"Geschwisterolga", &TSearchOptions::ChildSiblingNames}, {"lutherisch", &TSearchOptions::ChurchFields},
        {"Marienkirche", &TSearchOptions::ChurchFields}, {"Patenonkel", &TSearchOptions::ChurchFields},
        {"Nikolaikirche", &TSearchOptions::ChurchFields}, {"Kirchenbuchquelle", &TSearchOptions::Sources},
        {"Anmerkungstext", &TSearchOptions::Notes},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        Words({r.word});
        // Default options must have every group switched on, because the first search expects a
        // hit.
        SearchOptions = TSearchOptions{};
        EXPECT_EQ(Search(), Persons{p});
        SearchOptions.*r.group = 0;
        EXPECT_TRUE(Search().empty());
        AllGroups(0);
        // With every switch off, the all-fields search still finds the word.
        EXPECT_EQ(Search(true), Persons{p}) << "all fields whatever the switches";
    }
}

TEST_F(GroupFixture, AndModeCollectsWordsAcrossGroupsOrModeStopsAtTheFirstHit) {
    // AnyWord 0 is AND mode: "quast" is found among the names and "zwickau" among the places, and
    // both are needed.
    SearchOptions.AnyWord = 0;
    Words({"quast", "zwickau"});
    EXPECT_EQ(Search(), Persons{p});
    SearchOptions.Places = 0;
    EXPECT_TRUE(Search().empty()) << "the second word lies in a switched-off group";
    Words({"quast", "nirgends"});
    SearchOptions.Places = 1;
    EXPECT_TRUE(Search().empty());

    // In OR mode one of "quast" and "nirgends" is enough.
    SearchOptions.AnyWord = 1;
    EXPECT_EQ(Search(), Persons{p});
    // OR ends at the first hit: the later words' flags are never set.
    EXPECT_TRUE(MatchesSearch(p));
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) EXPECT_EQ(w->Found, 0);

    // AND leaves the flags of the words found, and changes nothing else.
    SearchOptions.AnyWord = 0;
    // In AND mode every word is still tested after a miss: "suhl" is flagged even though
    // "nirgends" failed. MatchesSearch alone leaves the work number and the hit list as they were.
    Words({"quast", "nirgends", "suhl"});
    const std::int64_t work = p->WorkNumber;
    EXPECT_FALSE(MatchesSearch(p));
    std::vector<int> found;
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) found.push_back(w->Found);
    EXPECT_EQ(found, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(p->WorkNumber, work);
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(SearchTest, CaseUmlautsAndPlainCharacters) {
    TPerson* upper = AddPerson("MEIER", "Hans");
    // The same name in two encodings. Both must be found by "müller", case-insensitively or with
    // matching case. "mueller" finds only the literally spelled Mueller.
    TPerson* ansi = AddPerson("M\xDCLLER", "Anna");             // 1252
    TPerson* utf8 = AddPerson("M\xC3\x9CLLER", "Berta");          // the same name stored as UTF-8
    TPerson* folded = AddPerson("Mueller", "Carl");
    TPerson* star = AddPerson("St*rn?", "Dora");
    struct Row {
        const char* word;
        bool caseSensitive;
        Persons hits;
    };
    const Row rows[] = {
        {"meier", false, {upper}},
        {"meier", true, {}},
        {"MEIER", true, {upper}},
        {"müller", false, {ansi, utf8}},
        {"müller", true, {}},
        {"MÜLLER", true, {ansi, utf8}},
        {"mueller", false, {folded}}, // no umlaut folding either way
        {"St*rn?", false, {star}},
        {"St*", false, {star}},
        {"S*n", false, {}},           // no wildcards
        {"?", false, {star}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.word) + (r.caseSensitive ? " with case" : ""));
        SearchOptions.CaseSensitive = r.caseSensitive;
        Words({r.word});
        EXPECT_EQ(Search(), r.hits);
    }
}

TEST_F(SearchTest, WholeWordsTestEveryOccurrenceWithLettersAndDigitsAsWordCharacters) {
    TPerson* p = AddPerson("x", "y");
    struct Row {
        const char* text;
        const char* word;
        bool whole;
    };
    // Every occurrence of a word is tried until one stands alone, and letters (umlauts included)
    // and digits count as word characters. A word that has no word character at an end needs no
    // boundary on that side, so " ; " counts as whole.
    const Row rows[] = {
        {"Obermeier Meier", "Meier", true}, // the second occurrence stands alone
        {"Obermeier", "Meier", false},
        {"Meier-Schulz", "Meier", true},
        {"Meiers", "Meier", false},
        {"1850", "185", false},             // a digit is a word character
        {"um 185?", "185", true},
        {"a ; b", " ; ", true},             // no word character at its ends: no boundary
        {"a;b", ";", true},
        {"Müller", "ller", false},
        {"Gülle Mü", "mü", true},
        {"Jürgen", "j", false},
    };
    SearchOptions.WholeWords = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.word) + " in " + r.text);
        // The note is converted to the stored form, so umlaut rows compare as the program stores
        // them.
        p->Notes = OwnedText(WideToStored(Utf8ToWide(r.text)));
        SetModified(true); // as every edit of the program does
        Words({r.word});
        EXPECT_EQ(Search(true).size(), r.whole ? 1u : 0u);
    }
}

TEST_F(SearchTest, PhoneticSearchComparesCodesOfTheSearchGroupsOnly) {
    TPerson* maier = AddPerson("Maier", "Anna");
    TPerson* meier = AddPerson("Meier", "Berta");
    TPerson* mayr = AddPerson("Mayr", "Carl");
    TPerson* muller = AddPerson("M\xFCller", "Dora");
    meier->Notes = OwnedText("Schmitt");
    SearchOptions.Phonetic = 1;
    Words({"Meyer"});
    // Maier, Meier and Mayr share Meyer's code. The Müller entry matches Miller, while the literal
    // Mueller spelling is not among these persons.
    EXPECT_EQ(Search(), (Persons{maier, meier, mayr}));
    Words({"meyer"});
    SearchOptions.CaseSensitive = 1;
    EXPECT_EQ(Search(), (Persons{maier, meier, mayr})) << "codes are upper case";
    SearchOptions.CaseSensitive = 0;
    Words({"Miller"});
    EXPECT_EQ(Search(), Persons{muller});
    Words({"Schmidt"});
    // "Schmidt" finds Meier only through the notes text "Schmitt": the Notes group is part of the
    // phonetic comparison.
    EXPECT_EQ(Search(), Persons{meier});
    EXPECT_TRUE(Search(true).empty()) << "over all fields the texts are compared as they are";
    Words({"-"});
    EXPECT_TRUE(Search().empty()) << "a word whose code is empty never matches";
}

TEST_F(SearchTest, OutcomesWithoutFamilyWordsOrHits) {
    Words({"x"});
    // With no persons at all, the only outcome is one message box saying that no family is
    // available.
    SearchPersons(false);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, GetLangText("NoFamilyAvailable"));

    TPerson* a = AddPerson("Anna", "A");
    TPerson* b = AddPerson("Berta", "B");
    HitList = AddPersonRef(nullptr, b, false);
    ClearSearchWords();
    SearchPersons(false);
    ASSERT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(boxes.Asked()[1].text, GetLangText("NoSearchWords"));
    // With no search words the message is shown and the earlier hit list is left untouched.
    EXPECT_EQ(boxes.Asked()[1].flags, 0x30u);
    EXPECT_EQ(Hits(), Persons{b}) << "the earlier hit list stays";

    Words({"nobody"});
    SearchPersons(false);
    // A search without hits clears the hit list and shows a message with flags 0.
    EXPECT_EQ(HitList, nullptr);
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[2].text, GetLangText("NoMatchFound"));
    EXPECT_EQ(boxes.Asked()[2].flags, 0u);

    // Hits in list order; HitList on the last one; work numbers renumbered.
    Words({"a"});
    a->WorkNumber = 7;
    SearchPersons(false);
    EXPECT_EQ(Hits(), (Persons{a, b}));
    EXPECT_EQ(HitList->Person, b);
    EXPECT_EQ(a->WorkNumber, 0);
    EXPECT_EQ(b->WorkNumber, 1);
    EXPECT_EQ(boxes.Asked().size(), 3u);
    ClearPersonRefList();
}

TEST_F(SearchTest, TheSearchRunsUnderTheProgressWindow) {
    // Four persons, of whom only the one with given name "3" matches. The progress window is shown
    // once with the Search caption and is hidden again after the search.
    for (int i = 0; i < 4; ++i) AddPerson("P", std::to_string(i).c_str());
    kgtest::ProgressRecorder progress;
    boxes.progress = &progress;
    Words({"3"});
    const Persons hits = Search();
    boxes.progress = nullptr;
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(progress.caption, GetLangText("Search"));
    EXPECT_EQ(progress.shows, 1);
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.LastPosition(), ProgressPosition(3, 1, 1));
}

} // namespace
