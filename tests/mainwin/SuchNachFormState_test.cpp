/*
 * Tests the search-and-replace dialog's state and the replace it starts: splitting typed text into
 * search words, storing them with duplicates merged, loading the word mode, page, focus and
 * caption from the global search settings, taking the active page's words on OK, carrying the word
 * mode across the options dialog, and ReplaceInHitList's changes to the persons on the hit list.
 * The replace tests build the hit list with AddPersonRef, set SearchText and ReplacementText, and
 * read the closing message from boxes. A person's texts are compared as "Field=text" lines from
 * Dump.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedChangeClock.h"
#include "ScopedState.h"
#include "SearchTestSupport.h"
#include "app/Language.h"
#include "files/FamilyFile.h"
#include "mainwin/SuchNachFormState.h"
#include "model/ChangeState.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace {

using searchtest::AddPerson;
using searchtest::SearchTest;

using searchtest::StoredWords;

class SearchDialogTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        savedList = SuchlisteVorab;
        savedGroup = GeschlosseneSuchgruppe;
    }
    void TearDown() override {
        SuchlisteVorab = savedList;
        GeschlosseneSuchgruppe = savedGroup;
        SearchTest::TearDown();
    }
    // The two globals as found at SetUp, written back at TearDown because Load and Apply change
    // them.
    int savedList = 0, savedGroup = 0;
};

TEST(SearchWords, TypedTextSplitsAtBlanksAndControlCharacters) {
    // Blanks, tabs and line breaks split the text and empty pieces are dropped; with the second
    // argument true the whole text is one piece, blanks kept, though an empty text still gives
    // none.
    EXPECT_EQ(SplitSearchText(u"  Meier \t\t Berlin\n", false), (std::vector<WideString>{u"Meier", u"Berlin"}));
    EXPECT_EQ(SplitSearchText(u"  Meier \t Berlin", true), (std::vector<WideString>{u"  Meier \t Berlin"}));
    EXPECT_TRUE(SplitSearchText(u" \t ", false).empty());
    EXPECT_TRUE(SplitSearchText(u"", true).empty());
}

TEST_F(SearchDialogTest, TypedDuplicatesMergeAndTheListShowsTheWords) {
    // Duplicates compare with case: the second "Müller" merges into the first while "müller"
    // stays; the empty word is dropped but the blank-only "  " is kept. The stored words are
    // bytes, the shown words wide text again.
    SetSearchWords({u"Müller", u"", u"  ", u"Müller", u"Maier", u"müller"});
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"M\xFCller", "  ", "Maier", "m\xFCller"}));
    EXPECT_EQ(ShowSearchWords(), (std::vector<WideString>{u"Müller", u"  ", u"Maier", u"müller"}));
}

TEST_F(SearchDialogTest, ShowingSetsButtonsCaptionAndPage) {
    SuchNachFormState s;
    SearchOptions.AnyWord = 0;
    SearchOptions.Phonetic = 1;
    SuchlisteVorab = 0;
    GeschlosseneSuchgruppe = 1;
    s.WordMode = AnyOfTheWords;
    s.ActivePage = SearchPageReplace;
    // Load derives the word mode from SearchOptions.AnyWord, so AnyWord 0 replaces the
    // AnyOfTheWords set above with AllWords; while SearchOnly is set, the page moves from Replace
    // to the words page.
    s.Load();
    EXPECT_EQ(s.WordMode, AllWords);
    EXPECT_TRUE(s.Phonetic);
    EXPECT_FALSE(s.ShowHitListFirst);
    EXPECT_TRUE(s.ClosedSearchGroup);
    EXPECT_EQ(s.ActivePage, SearchPageWords) << "a search shows the search page";
    EXPECT_STREQ(s.FocusControl(), "Suchbegriff");
    EXPECT_EQ(s.CaptionKey, "SearchAndReplace");

    // ExactText is kept because AnyWord does not produce it; focus follows the page, "Suchbegriff"
    // on the words page and "Suchwoerter" on the replace page.
    s.WordMode = ExactText;
    s.SearchOnly = 0;
    s.Load();
    EXPECT_EQ(s.WordMode, ExactText) << "a chosen exact text stays";
    EXPECT_EQ(s.ActivePage, SearchPageReplace);
    EXPECT_STREQ(s.FocusControl(), "Suchwoerter");

    // The group deletion's showing hides the replace page once.
    s.HideReplace = 1;
    // HideReplace acts on a single Load: that Load gives the "Search" caption, hides the replace
    // page and sets SearchOnly to 1, and the next Load shows the page and "SearchAndReplace"
    // again.
    s.ActivePage = SearchPageWordList;
    s.Load();
    EXPECT_EQ(s.CaptionKey, "Search");
    EXPECT_FALSE(s.ReplacePageVisible);
    EXPECT_EQ(s.ActivePage, SearchPageWordList) << "the word list stays";
    EXPECT_EQ(s.SearchOnly, 1);
    s.Load();
    EXPECT_EQ(s.CaptionKey, "SearchAndReplace");
    EXPECT_TRUE(s.ReplacePageVisible);
}

TEST_F(SearchDialogTest, OkTakesTheWordsOfTheActivePage) {
    SuchNachFormState s;
    s.SearchTerm = u"Meier  Berlin";
    s.ReplaceSearchText = u"ß x";
    s.ReplaceWithText = u"ss";
    s.WordListLines = {u"eins", u"zwei", u"eins"};
    s.WordMode = AnyOfTheWords;
    s.Phonetic = true;
    s.ShowHitListFirst = false;
    s.ClosedSearchGroup = true;
    // On the default words page Apply splits SearchTerm at blanks, so "Meier  Berlin" stores two
    // words; the replace texts go to SearchText and ReplacementText as well, and an empty return
    // means no error.
    EXPECT_EQ(s.Apply(), "");
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"Meier", "Berlin"}));
    EXPECT_EQ(SearchOptions.AnyWord, 1);
    EXPECT_EQ(SearchOptions.Phonetic, 1);
    EXPECT_EQ(SuchlisteVorab, 0);
    EXPECT_EQ(GeschlosseneSuchgruppe, 1);
    EXPECT_EQ(SearchText, u"ß x");
    EXPECT_EQ(ReplacementText, u"ss");

    s.ActivePage = SearchPageWordList;
    s.WordMode = ExactText;
    EXPECT_EQ(s.Apply(), "");
    // The word-list page takes its lines as the words, the second "eins" merged; ExactText stores
    // AnyWord 0.
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"eins", "zwei"}));
    EXPECT_EQ(SearchOptions.AnyWord, 0) << "an exact text needs every word";

    s.ActivePage = SearchPageReplace;
    EXPECT_EQ(s.Apply(), "");
    // On the replace page the whole search text, blank included, is one word.
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"\xDF x"}));

    // A pasted tab or line break in the replacement is refused; nothing is stored.
    for (const char16_t* bad : {u"a\tb", u"a\r\nb", u"\n"}) {
        s.ReplaceWithText = bad;
        // Apply returns the text key of its refusal, and ReplacementText keeps the last accepted
        // "ss".
        EXPECT_EQ(s.Apply(), "ReplacementHasControlChars");
        EXPECT_EQ(ReplacementText, u"ss");
        EXPECT_FALSE(GetLangText("ReplacementHasControlChars").empty());
    }
    s.ActivePage = SearchPageWords;
    // ReplaceWithText still holds "\n", yet the words page never checks it.
    EXPECT_EQ(s.Apply(), "") << "only the replace page uses the replacement";
}

TEST_F(SearchDialogTest, OptionsButtonKeepsTheWordModeInTheSettings) {
    SuchNachFormState s;
    s.WordMode = AnyOfTheWords;
    // BeforeOptions writes AnyWord from the mode (AnyOfTheWords gives 1, ExactText 0);
    // AfterOptions(true) reads it back, so AnyWord 0 yields AllWords even after ExactText, and
    // AfterOptions(false) keeps the mode as it was.
    s.BeforeOptions();
    EXPECT_EQ(SearchOptions.AnyWord, 1);
    SearchOptions.AnyWord = 0; // changed in the options dialog
    s.AfterOptions(false);
    EXPECT_EQ(s.WordMode, AnyOfTheWords);
    s.AfterOptions(true);
    EXPECT_EQ(s.WordMode, AllWords);
    s.WordMode = ExactText;
    s.BeforeOptions();
    EXPECT_EQ(SearchOptions.AnyWord, 0);
    s.AfterOptions(true);
    EXPECT_EQ(s.WordMode, AllWords);
}

// ---- Replacing ---------------------------------------------------------------------------

// Every text of a person, with where it sits, in a fixed order.
std::vector<std::string> Dump(TPerson* p) {
    // Each entry reads "Field=text", so a test can pick out a field by the part before '='; each
    // partner, child, sibling and media entry adds its own lines in list order.
    std::vector<std::string> out;
    auto add = [&](const char* what, const OwnedText& t) { out.push_back(std::string(what) + "=" + t.str()); };
    add("BirthName", p->BirthName);
    add("GivenNames", p->GivenNames);
    add("Title", p->Title);
    add("SecondGivenNames", p->SecondGivenNames);
    add("CurrentSurname", p->CurrentSurname);
    add("Nicknames", p->Nicknames);
    add("BirthDate", p->BirthDate);
    add("BirthPlace", p->BirthPlace);
    add("Occupation", p->Occupation);
    add("FatherName", p->FatherName);
    add("MotherName", p->MotherName);
    add("DeathDate", p->DeathDate);
    add("DeathPlace", p->DeathPlace);
    // All ten extra texts, Extra0 to Extra9, are dumped.
    for (int i = 0; i < 10; ++i) add(("Extra" + std::to_string(i)).c_str(), p->ExtraTexts[i]);
    add("Notes", p->Notes);
    add("Sources", p->Sources);
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
        add("MarriageDate", e->MarriageDate);
        add("MarriagePlace", e->MarriagePlace);
        add("PartnerName", e->PartnerName);
    }
    for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) add("Child", e->NameText);
    for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) add("Sibling", e->NameText);
    for (TMediaEntry* e = p->Media.get(); e; e = e->Next.get()) add("MediaTitle", e->Title);
    return out;
}

void FillEveryText(TPerson* p, const char* value) {
    // Fills the fifteen person texts, the ten extras, the marriage date, place and partner name of
    // partners 0 to 2, and the first child's and sibling's names; media titles are left as they
    // are.
    for (OwnedText* t : {&p->BirthName, &p->GivenNames, &p->Title, &p->SecondGivenNames, &p->CurrentSurname,
                         &p->Nicknames, &p->BirthDate, &p->BirthPlace, &p->Occupation, &p->FatherName,
                         &p->MotherName, &p->DeathDate, &p->DeathPlace, &p->Notes, &p->Sources})
        *t = OwnedText(value);
    for (OwnedText& t : p->ExtraTexts) t = OwnedText(value);
    for (int i = 0; i < 3; ++i) {
        CopyMarriageDate(p, i, value);
        CopyMarriagePlace(p, i, value);
        SetPartnerName(p, i, value);
    }
    SetChildName(p, 0, value);
    SetSiblingName(p, 0, value);
}

TEST_F(SearchDialogTest, ReplaceTouchesOnlyEnabledGroupsOfHitPersons) {
    TPerson* hit = AddPerson();
    TPerson* other = AddPerson();
    FillEveryText(hit, "Gro\xDF");
    FillEveryText(other, "Gro\xDF");
    const std::vector<std::string> before = Dump(hit), otherBefore = Dump(other);
    HitList = AddPersonRef(nullptr, hit, false);
    HitList = AddPersonRef(HitList, nullptr, true); // an empty node is skipped
    // Places and notes switched off: texts in those groups must keep the search letter.
    SearchOptions.Places = 0;
    SearchOptions.Notes = 0;
    SearchText = u"ß";
    ReplacementText = u"ss";

    // The return value counts texts left unreplaced; every hit fits here, so it is 0.
    EXPECT_EQ(ReplaceInHitList(), 0);

    // Exactly the texts of the switched-on groups changed: the search's own table.
    std::vector<std::string> expected = before;
    for (std::string& line : expected) {
        const std::string field = line.substr(0, line.find('='));
        const bool placeOrNote = field == "BirthPlace" || field == "DeathPlace" || field == "MarriagePlace" ||
                                 field == "Extra3" || field == "Extra7" || field == "Extra9" || field == "Notes";
        // Every other field becomes "Gross"; Extra3, Extra7 and Extra9 belong to the place and
        // note groups, so they keep their text.
        if (!placeOrNote) line = field + "=Gross";
    }
    EXPECT_EQ(Dump(hit), expected);
    EXPECT_EQ(Dump(other), otherBefore) << "outside the hit list";
    EXPECT_EQ(ModifiedFlag, 0) << "the caller marks the family modified";
    EXPECT_EQ(HitList->Previous, nullptr) << "the hit list ends on its first node";
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, GetLangText("EverythingReplaced"));

    // Saved and read back, the family holds the same texts.
    FileRecordList = GetFirstPerson(FamilyList);
    std::string bytes;
    // The family goes into the bytes string and is read back through FileRecordList; the hit
    // person comes first, the other person after it.
    ASSERT_EQ(WriteFamilyFileBytes(bytes, "/tmp/x.ahn").code, 0);
    ASSERT_GE(ReadFamilyFileBytes(bytes).code, 0);
    TPerson* readHit = FileRecordList;
    ASSERT_NE(readHit, nullptr);
    ASSERT_NE(readHit->Next, nullptr);
    // The family file keeps all six name texts.
    EXPECT_EQ(Dump(readHit), Dump(hit));
    EXPECT_EQ(Dump(readHit->Next), Dump(other));
    DestroyPersonChain(readHit);
    FileRecordList = nullptr;

    // With case: "GROSS" stays for "ss"; an empty search text changes nothing.
    SearchOptions.CaseSensitive = 1;
    hit->Occupation = OwnedText("GROSS gross");
    SearchText = u"ss";
    ReplacementText = u"\u00DF";
    ReplaceInHitList();
    EXPECT_STREQ(hit->Occupation.get(), "GROSS gro\xDF");
    SearchText.clear();
    ReplaceInHitList();
    EXPECT_STREQ(hit->Occupation.get(), "GROSS gro\xDF");

    ClearPersonRefList();
    boxes.Clear();
    ReplaceInHitList();
    EXPECT_EQ(boxes.Asked().size(), 1u) << "the message comes without hits too";
}

TEST_F(SearchDialogTest, AResultTooLongForTheFamilyFileLeavesTheTextAndIsCounted) {
    // English texts, so the closing message can be compared word for word.
    const kgtest::ScopedEnglishTexts english;
    TPerson* p = AddPerson("x", "y");
    // Replacing each 'a' with "bb" doubles a text: Notes would grow to 80000 bytes, more than a
    // family file holds, so they stay and count as one; Sources grow from 20000 to 40000 and
    // Occupation to "bb", giving 20000 + 1 = 20001 replaced hits.
    p->Notes = OwnedText(std::string(40000, 'a'));
    p->Sources = OwnedText(std::string(20000, 'a'));
    p->Occupation = OwnedText("a");
    HitList = AddPersonRef(nullptr, p, false);
    SearchText = u"a";
    ReplacementText = u"bb";
    EXPECT_EQ(ReplaceInHitList(), 1);
    EXPECT_EQ(p->Notes.size(), 40000u);
    EXPECT_EQ(p->Sources.size(), 40000u);
    EXPECT_STREQ(p->Occupation.get(), "bb");
    // One warning: the hits of the sources and the occupation replaced, the notes left; the form for one text.
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(boxes.Asked()[0].text),
              "20001 occurrences have been replaced. 1 text was not replaced: the result would be longer than a family "
              "file can hold (65,534 bytes).");
    EXPECT_EQ(boxes.Asked()[0].flags, 0x30u);
    ClearPersonRefList();
}

// A hit person whose texts the replace changed carries its moment in the
// change date its record kept; a hit person without the text keeps its own.
TEST_F(SearchDialogTest, ReplacedPersonsCarryTheMomentInTheirChangeDates) {
    // A fixed clock, so the change date the replace writes is known in advance.
    const kgtest::FixedChangeClock clock;
    TPerson* lindau = AddPerson("Lindau", "Anna");
    TPerson* other = AddPerson("Berg", "Karl");
    // Both persons start with the same change date; only the one whose birth name held "Lindau"
    // gets the clock's date.
    for (TPerson* p : {lindau, other}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    HitList = AddPersonRef(nullptr, lindau, false);
    HitList = AddPersonRef(HitList, other, false);
    SearchText = u"Lindau";
    ReplacementText = u"Lindow";
    EXPECT_EQ(ReplaceInHitList(), 0);
    EXPECT_EQ(lindau->BirthName.view(), "Lindow");
    EXPECT_EQ(GetTagValue(lindau->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(GetTagValue(other->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
    ClearPersonRefList();
}

} // namespace
