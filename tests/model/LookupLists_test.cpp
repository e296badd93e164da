/*
 * Tests the sorted lookup lists (places, surnames, occupations, religions, churches) that person
 * records feed, then text replacement, then a few questions asked of the whole family. Every test
 * starts and ends on an empty family with its modified state cleared and its lists rebuilt.
 * Persons join the global family through AddPerson, and the lists are filled either one person at
 * a time with AddPersonToLookupLists or in one pass with RebuildLookupLists. The replace tests
 * check ReplaceInText against the edit list from ReplaceEdits and against the hit counts, all
 * reading the global SearchOptions that TearDown restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FamilyTestSupport.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/ScriptedUi.h"
#include "platform/SharedBlocks.h"

namespace {

using familytest::AddPerson;

class LookupListsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // ReplaceInText and ReplaceEdits read the global search options and texts, and the replace
    // tests set CaseSensitive, so these are put back here to keep later tests independent of the
    // order they run in.
    void TearDown() override {
        Reset();
        SearchOptions = TSearchOptions{};
        SearchText.clear();
        ReplacementText.clear();
    }
    // The family is cleared before the rebuild with clearing, so the rebuild finds no persons and
    // leaves every list empty.
    static void Reset() {
        ClearFamily();
        ClearModified();
        RebuildLookupLists(true);
    }

    // Gives the items in list order, so a test can compare them with a vector written in the
    // sorted order it expects.
    static std::vector<std::u16string> Items(const LookupList& list) { return list.Items(); }
};

// ---- Lookup lists ----------------------------------------------------------------------

TEST_F(LookupListsTest, EachListTakesItsFieldsOfThePerson) {
    TPerson* p = AddPerson("M\xFCller", "Anna");
    p->BirthPlace = OwnedText("Berlin");
    p->DeathPlace = OwnedText("Dresden");
    CopyMarriagePlace(p, 0, "Kassel");
    CopyMarriagePlace(p, 2, "Fulda");
    p->ExtraTexts[3] = OwnedText("Gotha");  // baptism place
    p->ExtraTexts[7] = OwnedText("Erfurt"); // confirmation place
    p->ExtraTexts[9] = OwnedText("Jena");   // burial place
    p->ExtraTexts[0] = OwnedText("ev.");
    p->Occupation = OwnedText("B\xE4" "cker");
    p->ExtraTexts[2] = OwnedText("St. Marien");
    p->ExtraTexts[6] = OwnedText("Dom");
    p->ExtraTexts[4] = OwnedText("Paten"); // godparents feed no list
    // The current surname feeds no list: SurnameList below holds only the surname given to
    // AddPerson.
    p->CurrentSurname = OwnedText("Schulz");

    AddPersonToLookupLists(p);
    // A null person must change nothing, as the expected lists show.
    AddPersonToLookupLists(nullptr);

    // Birth, death, both marriage slots that were set and extra texts 3, 7 and 9 all go into the
    // one place list, merged and in locale order; extra text 0 feeds religions and extra texts 2
    // and 6 feed churches.
    EXPECT_EQ(Items(PlaceList), (std::vector<std::u16string>{u"Berlin", u"Dresden", u"Erfurt", u"Fulda", u"Gotha",
                                                             u"Jena", u"Kassel"}));
    EXPECT_EQ(Items(SurnameList), (std::vector<std::u16string>{u"Müller"}));
    EXPECT_EQ(Items(OccupationList), (std::vector<std::u16string>{u"Bäcker"}));
    EXPECT_EQ(Items(ReligionList), (std::vector<std::u16string>{u"ev."}));
    EXPECT_EQ(Items(ChurchList), (std::vector<std::u16string>{u"Dom", u"St. Marien"}));
}

TEST_F(LookupListsTest, TextsEqualIgnoringCaseAreAddedOnceAndTheListStaysInLocaleOrder) {
    // Case variants of one place collapse to the spelling added first, so "berlin" stays and
    // "Berlin" and "BERLIN" are dropped.
    for (const char* place : {"berlin", "Berlin", "\xC4" "gypten", "Zell", "Aachen", "\xE4gypten", "BERLIN"}) {
        AddPerson("A", "B")->BirthPlace = OwnedText(place);
    }
    AddPerson("A", "B")->BirthPlace = OwnedText("\xC3\x9C" "bersee"); // UTF-8 stored
    RebuildLookupLists(true);
    // Code-page and UTF-8 stored texts land in the same list, and letters with diacritics sort
    // among the others, not after Z.
    EXPECT_EQ(Items(PlaceList), (std::vector<std::u16string>{u"Aachen", u"Ägypten", u"berlin", u"Übersee", u"Zell"}));
    // Add returns false for a case-insensitive duplicate and for an empty text, and true only when
    // a new item goes in.
    EXPECT_FALSE(PlaceList.Add(u"BERLIN"));
    EXPECT_FALSE(PlaceList.Add(u""));
    EXPECT_TRUE(PlaceList.Add(u"Bonn"));
    // IndexOf ignores case too: Bonn sorts after Aachen, Ägypten and berlin, so it sits at index
    // 3, and an absent text gives -1.
    EXPECT_EQ(PlaceList.IndexOf(u"bonn"), 3);
    EXPECT_EQ(PlaceList.IndexOf(u"Paris"), -1);
}

TEST_F(LookupListsTest, ManyTextsAtOnceGiveWhatAddingThemInTurnGives) {
    // A fixed seed makes the 400 texts the same on every run.
    std::mt19937 rng(11);
    const std::u16string words[] = {u"Berlin", u"berlin", u"BERLIN", u"München", u"muenchen", u"Münster",
                                    u"Straße", u"Strasse", u"Köln", u"KÖLN", u"koeln", u"Zürich", u"Ärzte",
                                    u"arzt", u"St. Marien", u"st. marien", u"Ôte", u"Øre", u"Åland", u"z"};
    std::vector<std::u16string> texts;
    for (int i = 0; i < 400; ++i) {
        std::u16string t = words[rng() % std::size(words)];
        // About a third of the texts get a second word, so texts with spaces are checked as well.
        if (rng() % 3 == 0) t += u" " + words[rng() % std::size(words)];
        texts.push_back(t);
    }
    LookupList inTurn, atOnce;
    // Both lists begin with one item, so AddMany is checked while merging into a list that is not
    // empty.
    inTurn.Add(u"Bremen");
    atOnce.Add(u"Bremen");
    for (const auto& t : texts) inTurn.Add(t);
    atOnce.AddMany(texts);
    EXPECT_EQ(atOnce.Items(), inTurn.Items());
    // Strictly less for every neighbour pair means the list is sorted and has no two items the
    // locale compare calls equal.
    for (int i = 1; i < atOnce.Count(); ++i) EXPECT_LT(LocaleCompareTextW(atOnce[i - 1], atOnce[i]), 0);
}

// Persons made in one order and chained in another, as after a sort by name.
void ChainInOrder(const std::vector<TPerson*>& persons) {
    // Links the persons as a chain in vector order and makes FamilyList the last of them; the
    // vector must not be empty, since back() is called on it.
    for (std::size_t i = 0; i < persons.size(); ++i) {
        persons[i]->Previous = i > 0 ? persons[i - 1] : nullptr;
        persons[i]->Next = i + 1 < persons.size() ? persons[i + 1] : nullptr;
    }
    FamilyList = persons.back();
}

// The surviving spelling of a case variant depends on the order of adding, so a rebuild has to
// walk the persons in the same order as this adding, one at a time.
TEST_F(LookupListsTest, RebuildGivesWhatAddingEachPersonAlongTheChainGives) {
    std::mt19937 rng(5);
    // Some hundred distinct places (the table grows several times), many
    // of them in two spellings that differ only in case.
    std::vector<std::string> places = {"Berlin", "berlin", "BERLIN", "Zell", "zell", "Kassel", "KASSEL", "Fulda", ""};
    // Adds 150 places and a capitalised twin for each odd i, so with the nine fixed ones the list
    // takes 234 texts and must grow several times.
    for (int i = 0; i < 150; ++i) {
        places.push_back("Ort " + std::to_string(i));
        if (i % 2) places.push_back("ORT " + std::to_string(i));
    }
    // The pointer stays valid because places is not changed after this point.
    const auto place = [&] { return places[rng() % places.size()].c_str(); };
    const char* const names[] = {"Meier", "meier", "MEIER", "Schulz", "schulz", ""};
    // Records and texts in shared blocks as a read family has them, over
    // several blocks, so that their places and the chain disagree.
    ScopedSharedBlocks blocks;
    std::vector<TPerson*> persons;
    for (int i = 0; i < 12000; ++i) {
        // Each new person is created after the previous one, while the shuffle below gives the
        // chain a different order.
        TPerson* p = kgfamily::NewPerson(names[rng() % std::size(names)], "X", persons.empty() ? nullptr : persons.back());
        p->BirthPlace = OwnedText(place());
        p->DeathPlace = OwnedText(place());
        if (rng() % 2) CopyMarriagePlace(p, 0, place());
        if (rng() % 3 == 0) CopyMarriagePlace(p, 1, place());
        p->ExtraTexts[9] = OwnedText(place());
        p->Occupation = OwnedText(names[rng() % std::size(names)]);
        persons.push_back(p);
    }
    std::shuffle(persons.begin(), persons.end(), rng);
    ChainInOrder(persons);
    // Only the three lists these persons feed are compared, and they are emptied so that adding in
    // turn starts from nothing, as the rebuild does.
    for (LookupList* list : {&PlaceList, &SurnameList, &OccupationList}) list->Clear();
    for (const TPerson* p : persons) AddPersonToLookupLists(p);
    const std::vector<std::u16string> places1 = Items(PlaceList), surnames1 = Items(SurnameList),
                                      occupations1 = Items(OccupationList);
    // The rebuild with clearing must give the same items, including the same spelling of each case
    // variant.
    RebuildLookupLists(true);
    EXPECT_EQ(Items(PlaceList), places1);
    EXPECT_EQ(Items(SurnameList), surnames1);
    EXPECT_EQ(Items(OccupationList), occupations1);
}

TEST_F(LookupListsTest, RebuildWithClearForgetsTheFormerFamily) {
    TPerson* p = AddPerson("Meier", "Anna");
    p->BirthPlace = OwnedText("Kassel");
    p->Occupation = OwnedText("Bauer");
    p->ExtraTexts[0] = OwnedText("rk.");
    p->ExtraTexts[6] = OwnedText("Dom");
    RebuildLookupLists(true);
    // Clearing the family leaves the lookup lists as they are; only a rebuild changes them.
    ClearFamily();
    TPerson* q = AddPerson("Schulz", "Otto");
    q->BirthPlace = OwnedText("Fulda");

    RebuildLookupLists(false); // adding a file keeps what is there
    // Kassel stays from the former family because the rebuild above ran without clearing.
    EXPECT_EQ(Items(PlaceList), (std::vector<std::u16string>{u"Fulda", u"Kassel"}));
    // With clearing, the lists hold only the current family; Otto has no occupation, religion or
    // church, so those lists end up empty.
    RebuildLookupLists(true);
    EXPECT_EQ(Items(PlaceList), (std::vector<std::u16string>{u"Fulda"}));
    EXPECT_EQ(Items(SurnameList), (std::vector<std::u16string>{u"Schulz"}));
    EXPECT_TRUE(OccupationList.Empty());
    EXPECT_TRUE(ReligionList.Empty());
    EXPECT_TRUE(ChurchList.Empty());
}

// ---- Replacing ---------------------------------------------------------------------------

TEST_F(LookupListsTest, ReplaceInTextCases) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        bool caseSensitive;
        const char* expected; // null: no text; equal to text when nothing was replaced
        bool replaced;
        // The edits compare only when this is set; other cases check just the result text.
        const char* edits = nullptr; // ReplaceEdits as "at+removed=inserted;" where the case says
    };
    // Each case goes through ReplaceEdits, the hit counts and ReplaceInText, and all three must
    // agree.
    const std::vector<Case> cases = {
        {"Stra\xDF" "e und Gro\xDF" "e", "\xDF", "ss", false, "Strasse und Grosse", true},
        {"Berlin, berlin", "BERLIN", "Bonn", false, "Bonn, Bonn", true, "0+6=Bonn;8+6=Bonn;"},
        {"Berlin, berlin", "berlin", "Bonn", true, "Berlin, Bonn", true},
        {"Berlin", "BERLIN", "Bonn", true, "Berlin", false},
        {"M\xFCller", "\xDC", "ue", false, "Mueller", true},           // code-page text, case off
        {"M\xC3\xBCller", "\xFC", "\xC3\xA4", false, "M\xE4ller", true, "1+2=\xE4;"}, // UTF-8 text and replacement
        // The stored form changes: the letters outside the hits are stored anew, where they stand.
        {"M\xC3\xBCller aus Lindau", "Lindau", "Lindow", false, "M\xFCller aus Lindow", true, "1+2=\xFC;12+6=Lindow;"},
        {"M\xFCller aus Lindau", "Lindau", "\xC5\x81\xC3\xB3" "d\xC5\xBA", false,
         "M\xC3\xBCller aus \xC5\x81\xC3\xB3" "d\xC5\xBA", true, "1+1=\xC3\xBC;11+6=\xC5\x81\xC3\xB3" "d\xC5\xBA;"},
        {"He was. He had.", "He ", "Joe ", true, "Joe was. Joe had.", true, "0+3=Joe ;8+3=Joe ;"},
        {"\xD0\x9C\xD1\x8E\xD0\xBB\xD0\xBB\xD0\xB5\xD1\x80", "\xD0\xBB\xD0\xBB", "l", false,
         "\xD0\x9C\xD1\x8El\xD0\xB5\xD1\x80", true}, // stays UTF-8 when it must
        {"Anna", "", "x", false, "Anna", false},     // an empty search text replaces nothing
        {"Anna", "", "x", true, "Anna", false},
        {"Anna", "Anna", "", false, nullptr, true},  // nothing left: no text
        {"aaaa", "aa", "aaa", false, "aaaaaa", true, "0+4=aaaaaa;"}, // replaced text is not searched again; hits that meet make one edit
        {nullptr, "a", "b", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " + c.search);
        // The global option is set per case, since ReplaceInText, ReplaceEdits and the hit counts
        // all read it.
        SearchOptions.CaseSensitive = c.caseSensitive ? 1 : 0;
        OwnedText t(c.text);
        // The replace as edits gives the same bytes, touching only the hits and the letters stored anew.
        const std::vector<TextEdit> edits = ReplaceEdits(c.text ? c.text : "", c.search, c.replacement);
        EXPECT_EQ(edits.empty(), !c.replaced);
        std::string edited = c.text ? c.text : "", shown;
        // Edits are applied back to front so that the earlier offsets still hold:
        // "0+6=Bonn;8+6=Bonn;" on "Berlin, berlin" first gives "Berlin, Bonn" and then "Bonn,
        // Bonn".
        for (auto e = edits.rbegin(); e != edits.rend(); ++e) edited.replace(e->at, e->removed, e->inserted);
        // For "aaaa" the hits at 0 and 2 meet and make one edit, 0+4=aaaaaa, and the inserted text
        // is not searched again.
        for (const TextEdit& e : edits) shown += std::to_string(e.at) + "+" + std::to_string(e.removed) + "=" + e.inserted + ";";
        if (c.edits) {
            EXPECT_EQ(shown, c.edits);
        }
        EXPECT_EQ(edited, c.expected ? c.expected : "");
        // Every hit lies in one of the edits.
        EXPECT_EQ(ReplaceHitsIn(c.text ? c.text : "", c.search, edits), ReplaceHitCount(c.text ? c.text : "", c.search));
        // ReplaceInText changes the text in place and returns whether anything was replaced; when
        // nothing is left, the stored text becomes null.
        EXPECT_EQ(ReplaceInText(t, c.search, c.replacement), c.replaced);
        if (c.expected) {
            EXPECT_STREQ(t.get(), c.expected);
        } else {
            EXPECT_EQ(t.get(), nullptr);
        }
    }
}

// The hits a replace counts are occurrences, not edits: hits that meet make
// one edit, and letters stored anew make edits without a hit. Of some of the
// edits, the hits in them.
TEST_F(LookupListsTest, ReplaceCountsHitsNotEdits) {
    const struct {
        const char *text, *search, *replacement;
        bool caseSensitive;
        std::size_t hits;
        // Each kept value indexes the result of ReplaceEdits for that case, so its order has to
        // match that of ReplaceEdits.
        std::vector<std::size_t> kept; // the edits kept, by their places in ReplaceEdits
        std::size_t hitsKept;
    } cases[] = {
        {"aaaa", "aa", "aaa", false, 2, {0}, 2},
        {"Berlin, berlin", "BERLIN", "Bonn", false, 2, {1}, 1},
        {"Berlin, berlin", "berlin", "Bonn", true, 1, {0}, 1},
        {"M\xC3\xBCller aus Lindau", "Lindau", "Lindow", false, 1, {0}, 0},
        {"M\xC3\xBCller aus Lindau", "Lindau", "Lindow", false, 1, {1}, 1},
        {"Anna", "", "x", false, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        SearchOptions.CaseSensitive = c.caseSensitive ? 1 : 0;
        EXPECT_EQ(ReplaceHitCount(c.text, c.search), c.hits);
        const std::vector<TextEdit> edits = ReplaceEdits(c.text, c.search, c.replacement);
        std::vector<TextEdit> kept;
        // at() stops the test with an exception if a case names an edit that does not exist.
        for (const std::size_t i : c.kept) kept.push_back(edits.at(i));
        EXPECT_EQ(ReplaceHitsIn(c.text, c.search, kept), c.hitsKept);
    }
}

// ---- Questions about the family ---------------------------------------------------------------

TEST_F(LookupListsTest, BestStartPersonIsTheEarliestWithTheHighestScore) {
    // A null start gives no person.
    EXPECT_EQ(FindBestStartPerson(nullptr), nullptr);
    std::vector<TPerson*> p;
    for (int i = 0; i < 5; ++i) p.push_back(AddPerson("P", std::to_string(i).c_str()));
    // Third and fifth: a partner and a child each; the second only a partner.
    SetPartnerLink(p[2], 0, p[0]);
    SetChildLink(p[2], 0, p[1]);
    SetPartnerLink(p[4], 0, p[3]);
    SetChildLink(p[4], 0, p[3]);
    SetPartnerLink(p[1], 0, p[0]);
    // The third and fifth each have a partner and a child and so score the same, and the third
    // wins as the earlier one; the second, with only a partner, scores lower.
    EXPECT_EQ(FindBestStartPerson(p[4]), p[2]);
    // A linked parent lifts the fifth above.
    p[4]->Father = p[0];
    // With a father set, the fifth now scores above the third.
    EXPECT_EQ(FindBestStartPerson(p[0]), p[4]);
}

TEST_F(LookupListsTest, EmptyFamilyAnswersNo) {
    // On an empty family every question answers false, a null person included.
    EXPECT_FALSE(AnyPersonHasMedia(FamilyList));
    EXPECT_FALSE(HasAdjacentDuplicates());
    EXPECT_FALSE(IsPersonInFamily(nullptr));
    EXPECT_FALSE(AnyPersonNeedsUnicode());
}

TEST_F(LookupListsTest, FamilyQuestions) {
    TPerson* a = AddPerson("Meier", "Johann");
    TPerson* b = AddPerson("Schulz", "Anna");
    EXPECT_TRUE(IsPersonInFamily(b));
    // This person was never linked into the family, so the search must not find it.
    OwnedPerson stranger(AppendNewPerson(nullptr));
    EXPECT_FALSE(IsPersonInFamily(stranger.get()));

    EXPECT_FALSE(AnyPersonHasMedia(b));
    AddMediaEntryIfNew(a, "/bilder/", "bilder/", "a.jpg", "");
    EXPECT_TRUE(AnyPersonHasMedia(b)) << "any person of the list";

    EXPECT_FALSE(AnyPersonNeedsUnicode());
    b->Notes = OwnedText("\xC5\x81\xC3\xB3" "d\xC5\xBA"); // "Łódź" in UTF-8
    EXPECT_TRUE(AnyPersonNeedsUnicode());

    EXPECT_FALSE(HasAdjacentDuplicates());
    // A duplicate needs the same name and the same birth date and must be a neighbour in the
    // chain; c is not yet a neighbour of a.
    TPerson* c = AddPerson("Meier", "Johann");
    a->BirthDate = OwnedText("12.05.1850");
    c->BirthDate = OwnedText("12.05.1850");
    EXPECT_FALSE(HasAdjacentDuplicates()) << "not neighbours";
    TPerson* between = b;
    // The chain is relinked as a, c, b with FamilyList at a, so a and its duplicate c are now
    // neighbours.
    SetNextPerson(a, c);
    SetPrevPerson(c, a);
    SetNextPerson(c, between);
    SetPrevPerson(between, c);
    SetNextPerson(between, nullptr);
    FamilyList = a;
    EXPECT_TRUE(HasAdjacentDuplicates());
}

} // namespace
