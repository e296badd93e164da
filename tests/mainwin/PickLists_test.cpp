// The lists under the pick dialogs and the start-person proposals, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ProgressRecorder.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "mainwin/PersonPickList.h"
#include "mainwin/PickDialogs.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/TextChanges.h"
#include "platform/TextUtils.h"
#include "platform/ProgressSeam.h"
#include "platform/ScriptedUi.h"

namespace {

using kgfamily::AddChildEntry;
using kgfamily::AddPerson;

// Every character 10 pixels wide, whole texts too.
class FixedMeasure : public TextMeasure {
public:
    int CharAdvance(char16_t) const override { return 10; }
    // Both measures agree, so any row's width is 10 times its UTF-16 length and the expected
    // widths below are plain counts.
    int TextWidth(WideStringView text) const override { return 10 * int(text.size()); }
};

class PickListTest : public ::testing::Test {
protected:
    // Points the scripted dialogs' progress at the recorder, so the caption, the number of shows
    // and the last position reported while a list fills can be checked.
    void SetUp() override { ui.progress = &progress; }
    // Resets the family and the shared pick state: the current and start person, the start-person
    // mode, the remembered picks and the name buffers. Later tests would otherwise inherit them.
    void TearDown() override {
        ClearFamily();
        CurrentPerson = nullptr;
        StartPerson = nullptr;
        StartPersonMode = 0;
        for (PersonPtr& pick : RememberedPicks) pick = nullptr;
        ClearNameBuffers();
    }
    // Reads every row in order, which also builds any row the fill left unmade.
    static std::vector<std::u16string> Texts(const PersonRows& rows) {
        std::vector<std::u16string> out;
        for (int i = 0; i < rows.Count(); ++i) out.push_back(rows.RowText(i));
        return out;
    }
    kgtest::ProgressRecorder progress;
    ScriptedUi ui;
    FixedMeasure measure;
};

TEST_F(PickListTest, RowsInListOrderWithLifeDataAndTheWidestRowPlus100) {
    TPerson* anna = AddPerson("Meier", "Anna", "01.02.1900");
    TPerson* karl = AddPerson("Meier", "Karl");
    AddPerson(nullptr, nullptr);
    // The child entry gives Anna the "(1 Child)" part of her row. Karl, with no dates or children,
    // shows the bare name, and the nameless person shows placeholders for both names.
    AddChildEntry(anna, "Karl Meier", karl);
    AllPersonsList rows;
    rows.Fill(&measure);
    EXPECT_EQ(Texts(rows), (std::vector<std::u16string>{u"Meier, Anna [01.02.1900 (1 Child)]", u"Meier, Karl",
                                                       u"..., ..."}));
    EXPECT_EQ(rows.PersonNames(), (std::vector<std::u16string>{u"Meier, Anna", u"Meier, Karl", u"..., ..."}));
    // Anna's row is the widest at 34 characters: 340 pixels plus the margin of 100.
    EXPECT_EQ(rows.Widest(), 10 * 34 + 100);
    EXPECT_EQ(progress.caption, GetLangText("FillList"));
    EXPECT_EQ(progress.shows, 1);
    EXPECT_EQ(progress.LastPosition(), ProgressPosition(3, 1, 1));
    EXPECT_FALSE(rows.Stale());
    EXPECT_EQ(rows.PersonAt(1), karl);
    EXPECT_EQ(rows.RowOf(karl), 1);
    // Row 3 lies past the three rows, so no person is found there.
    EXPECT_EQ(rows.PersonAt(3), nullptr);
}

TEST_F(PickListTest, OnlyTheRowsNearTheWidestAreMadeWhileFilling) {
    for (int i = 0; i < 300; ++i) AddPerson("Kurz", "A");
    AddPerson("Sehrlangername", "Mit vielen Vornamen");
    AllPersonsList rows;
    rows.Fill(&measure);
    // Of 301 rows only one exists after the fill, the long name's, whose width sets Widest; the
    // 300 short rows are not built.
    EXPECT_EQ(rows.RowsMade(), 1);
    EXPECT_EQ(rows.Widest(), 10 * int(std::u16string(u"Sehrlangername, Mit vielen Vornamen").size()) + 100);
    // Reading a row builds it on demand, so the count rises to two.
    rows.RowText(5);
    EXPECT_EQ(rows.RowsMade(), 2);
}

TEST_F(PickListTest, TheWidestRowIsFoundWhenEstimatesOverstateOtherRows) {
    // UTF-8 names: two bytes per character, each byte estimated as the widest character.
    std::string umlauts;
    // Twenty two-byte characters give 40 bytes, so an estimate per byte doubles this row's real
    // length.
    for (int i = 0; i < 20; ++i) umlauts += "\xC3\x84";
    AddPerson(umlauts.c_str(), "A");
    AddPerson("Langername", "Mit Vornamen", "01.01.1900");
    AddPerson("_", nullptr, nullptr)->ExtraTexts[8] = OwnedText("1950"); // burial date only
    for (bool withNames : {true, false}) {
        SCOPED_TRACE(withNames);
        // The second argument decides whether person names are kept. Without them PersonNames is
        // empty and FindName finds nothing, while the rows and Widest stay the same.
        AllPersonsList rows(false, withNames);
        rows.Fill(&measure);
        int widest = 0;
        // Measuring every row gives the true widest. Widest must equal it plus 100, even though
        // the estimates overstate the umlaut row.
        for (int i = 0; i < rows.Count(); ++i) widest = std::max(widest, measure.TextWidth(rows.RowText(i)));
        EXPECT_EQ(rows.Widest(), widest + 100);
        EXPECT_EQ(rows.RowText(2), u"_, ... [... - (1950)]");
        EXPECT_EQ(rows.PersonNames().size(), withNames ? 3u : 0u);
        EXPECT_EQ(rows.FindName(u"Langername, Mit Vornamen"), withNames ? 1 : -1);
    }
}

TEST_F(PickListTest, NamesAreThoseOfTheModelForEveryKindOfName) {
    kgfamily::PinGeneratedLocale();
    familygen::Options options;
    options.persons = 3000;
    kgfamily::GenerateFamily(options);
    TPerson* marks = AddPerson("Ohne", "_Anna_ Maria Luise_X_");
    marks->SecondGivenNames = OwnedText("_Zweit_name");
    AddPerson(nullptr, nullptr)->SecondGivenNames = OwnedText("Nur zweite");
    AddPerson("M\xC3\xBCller", "J\xC3\xB6rg");
    int compared = 0;
    // Every person, generated or added here, must get the same text from both formatters; the
    // count of persons compared goes into the failure message.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p), ++compared)
        ASSERT_EQ(SurnameFirstName(p), FormatSurnameFirstW(p)) << compared;
    // The count includes the generated persons and the three added here, so it must exceed 3000.
    EXPECT_GT(compared, 3000);
}

TEST_F(PickListTest, ANameFindsItsFirstRowIgnoringCase) {
    AddPerson("Meier", "Anna");
    AddPerson("Müller", "Jörg");
    AddPerson("Meier", "Anna");
    AddPerson("Meier", "Anna Maria");
    AllPersonsList rows;
    // No measure is passed; the name lookups below work without one.
    rows.Fill(nullptr);
    // Of the duplicate "Meier, Anna" rows 0 and 2, the first, 0, is found. Case differences,
    // umlauts included, still match, while a prefix, a trailing space or an empty text finds
    // nothing.
    const struct {
        std::u16string text;
        int row;
    } cases[] = {{u"Meier, Anna", 0},    {u"meier, anna", 0}, {u"MÜLLER, jÖRG", 1}, {u"Meier, Anna Maria", 3},
                 {u"Meier, Ann", -1},    {u"", -1},           {u"Meier, Anna ", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(rows.FindName(c.text), c.row);
    }
}

TEST_F(PickListTest, ADeletedPersonLeavesAtOnceAndClearingTheFamilyEmpties) {
    auto [a, b, c] = kgfamily::AddPersons({"A", "B", "C"});
    AllPersonsList all;
    all.Fill(&measure, true);
    PersonProposals proposals;
    proposals.AddRow(u"b", b);
    proposals.AddRow(u"c", c);
    proposals.TickSingle(1, true);
    all.TickSingle(2, true);
    // Deleting B takes its row out of both lists at once and moves each tick down with C: the full
    // list's Tag goes from 2 to 1, the proposals' from 1 to 0.
    DeletePerson(b);
    EXPECT_EQ(all.Count(), 2);
    EXPECT_EQ(all.PersonAt(1), c);
    EXPECT_EQ(all.Tag, 1); // still the row of C
    EXPECT_EQ(all.FindName(u"C, C"), 1);
    EXPECT_EQ(all.FindName(u"B, B"), -1);
    EXPECT_EQ(all.RowOf(c), 1);
    EXPECT_EQ(proposals.Count(), 1);
    EXPECT_EQ(proposals.Tag, 0);
    // Clearing the family empties both lists, marks the full list stale and sets the proposals'
    // Tag to -1, with no row ticked.
    ClearFamily();
    EXPECT_EQ(all.Count(), 0);
    EXPECT_TRUE(all.Stale());
    EXPECT_EQ(proposals.Count(), 0);
    EXPECT_EQ(proposals.Tag, -1);
    (void)a;
}

TEST_F(PickListTest, AChangeMakesTrackingListsStaleAndClearingTheStateEmptiesThem) {
    AddPerson("A", "A");
    // With true the list follows the change state. SetModified marks it stale while its rows stay,
    // and ClearModified empties it; the default list ignores both.
    AllPersonsList tracking(true);
    AllPersonsList kept;
    tracking.Fill(nullptr);
    kept.Fill(nullptr);
    SetModified(true);
    EXPECT_TRUE(tracking.Stale());
    EXPECT_EQ(tracking.Count(), 1);
    EXPECT_FALSE(kept.Stale());
    // The list is filled again while modified; clearing the state then empties only the tracking
    // list.
    tracking.Fill(nullptr);
    ClearModified();
    EXPECT_EQ(tracking.Count(), 0);
    EXPECT_EQ(kept.Count(), 1);
}

// The lists share one table of the family while its records are unchanged;
// every change, a deletion and a closed family leave no list with old rows.
TEST_F(PickListTest, TheSharedTableIsMadeAnewAfterEveryChangeOfTheRecords) {
    auto [a, b, c] = kgfamily::AddPersons({"A", "B", "C"});
    AllPersonsList names;
    AllPersonsList rows(false, false);
    names.Fill(&measure);
    rows.Fill(&measure);
    EXPECT_EQ(&names.RowText(1), &rows.RowText(1)); // one row made for both
    // Completes "b" to row 1, "B, B", from the shared table.
    EXPECT_EQ(names.LookupComplete(u"b", true), 1);

    // A rename while the family is already marked modified calls no SetModified.
    SetModified(true);
    ASSERT_TRUE(ReplaceTextMarkModified(b->BirthName, "Zeh"));
    // Refilling after the record change builds the table anew, so names, FindName and
    // LookupComplete all see the renamed row.
    names.Fill(&measure);
    EXPECT_EQ(names.PersonNames()[1], u"Zeh, B");
    EXPECT_EQ(names.RowText(1), u"Zeh, B");
    EXPECT_EQ(names.FindName(u"zeh, b"), 1);
    EXPECT_EQ(names.FindName(u"B, B"), -1);
    EXPECT_EQ(names.LookupComplete(u"z", false), 1);
    EXPECT_EQ(rows.RowText(1), u"B, B"); // not filled again: as it was

    // Both lists lose the person at once; the next fill walks without it.
    rows.Fill(&measure);
    // Deleting B takes its row from both lists without a refill, and C moves up to row 1.
    DeletePerson(b);
    for (const AllPersonsList* list : {&names, &rows}) {
        EXPECT_EQ(list->Count(), 2);
        EXPECT_EQ(list->PersonAt(1), c);
        EXPECT_EQ(list->RowText(1), u"C, C");
        EXPECT_EQ(list->RowOf(b), -1);
    }
    EXPECT_EQ(names.PersonNames(), (std::vector<std::u16string>{u"A, A", u"C, C"}));
    EXPECT_EQ(names.LookupComplete(u"c", true), 1);
    EXPECT_EQ(names.LookupComplete(u"z", true), -1);
    // A list filled after the deletion walks only A and C.
    AllPersonsList later;
    later.Fill(&measure);
    EXPECT_EQ(Texts(later), (std::vector<std::u16string>{u"A, A", u"C, C"}));

    // A closed family leaves nothing; the next family is walked anew.
    ClearFamily();
    // Closing the family empties even a filled list, and lookups then find nothing.
    EXPECT_EQ(names.Count(), 0);
    EXPECT_EQ(names.LookupComplete(u"a", true), -1);
    AddPerson("Neu", "N");
    names.Fill(&measure);
    EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Neu, N"}));
    EXPECT_EQ(names.FindName(u"A, A"), -1);
    // Clears the modified state set earlier in this test, which TearDown leaves as it is.
    ClearModified();
    (void)a;
}

TEST_F(PickListTest, SingleChoiceKeepsOneTickInTag) {
    PersonProposals list;
    for (const char16_t* t : {u"1", u"2", u"3", u"4"}) list.AddRow(t, nullptr);
    list.TickSingle(0, true);
    // Ticking row 2 unticks row 0 and returns 0, the row ticked before.
    EXPECT_EQ(list.TickSingle(2, true), 0);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(list.Checked(2));
    EXPECT_EQ(list.Tag, 2);
    // Unticking the ticked row leaves none chosen, so Tag is -1.
    list.TickSingle(2, false);
    EXPECT_EQ(list.Tag, -1);
    list.TickSingle(1, true);
    list.TickSingle(3, false); // unticking another row leaves the choice
    EXPECT_EQ(list.Tag, 1);
}

// ---- Start-person proposals ------------------------------------------------------------

class ProposalTest : public PickListTest {
protected:
    // Fills the same list for the mode and returns its persons in row order; each call replaces
    // what the list held.
    std::vector<TPerson*> Proposed(int mode) {
        FillProposals(list, mode);
        std::vector<TPerson*> out;
        for (int i = 0; i < list.Count(); ++i) out.push_back(list.PersonAt(i));
        return out;
    }
    PersonProposals list;
};

TEST_F(ProposalTest, ModesOfferChildrenForefathersAndTheStartPersonsToo) {
    TPerson* grand = AddPerson("Alt", "Opa");
    TPerson* grandma = AddPerson("Berg", "Oma");
    TPerson* motherFather = AddPerson("Berg", "Urvater");
    TPerson* father = AddPerson("Alt", "Vater");
    TPerson* mother = AddPerson("Berg", "Mutter");
    TPerson* me = AddPerson("Alt", "Ich");
    TPerson* kid1 = AddPerson("Alt", "Kind1");
    TPerson* kid2 = AddPerson("Alt", "Kind2");
    TPerson* other = AddPerson("Fremd", "Start");
    TPerson* otherKid = AddPerson("Fremd", "Kind");
    TPerson* otherFather = AddPerson("Fremd", "Vater");
    other->Father = otherFather;
    father->Father = grand;
    grandma->Father = motherFather;
    mother->Father = grandma; // fathers are followed from the mother on
    me->Father = father;
    me->Mother = mother;
    AddChildEntry(me, "Kind1", kid1);
    AddChildEntry(me, "Kind2", kid2);
    AddChildEntry(other, "Kind", otherKid);
    CurrentPerson = me;
    using P = std::vector<TPerson*>;
    // Mode 1 offers the current person first, then its children in their entry order.
    EXPECT_EQ(Proposed(1), (P{me, kid1, kid2}));
    EXPECT_EQ(list.Tag, 0); // the current person without a remembered pick
    // Mode 2 offers the topmost forefathers: through Vater up to Opa, and from the mother through
    // the Father links, Oma to Urvater.
    EXPECT_EQ(Proposed(2), (P{me, grand, motherFather}));
    // Mode 3 offers both, the children before the forefathers.
    EXPECT_EQ(Proposed(3), (P{me, kid1, kid2, grand, motherFather}));
    StartPersonMode = 2;
    StartPerson = other;
    // With StartPersonMode 2, the start person's children (mode 1) or its forefather (mode 2)
    // follow the current person's; the start person itself is not offered.
    EXPECT_EQ(Proposed(1), (P{me, kid1, kid2, otherKid}));
    EXPECT_EQ(Proposed(2), (P{me, grand, motherFather, otherFather}));
    StartPersonMode = 1; // the start person counts only while the family navigates from it
    EXPECT_EQ(Proposed(1), (P{me, kid1, kid2}));
}

TEST_F(ProposalTest, OneProposalIsCheckedAtOnce) {
    TPerson* me = AddPerson("Allein", "Ich");
    RememberedPicks[0] = AddPerson("Anders", "Wer");
    CurrentPerson = me;
    // With no children, the one row is the current person and it is ticked; the remembered pick
    // set above is not listed.
    EXPECT_EQ(Proposed(1), std::vector<TPerson*>{me});
    EXPECT_TRUE(list.Checked(0));
    EXPECT_EQ(list.Tag, 0);
    EXPECT_EQ(list.RowText(0), u"Allein, Ich");
}

TEST_F(ProposalTest, TheRememberedPickIsAddedAndCheckedAndMode3OffersThePicksOf1And2) {
    TPerson* me = AddPerson("A", "Ich");
    TPerson* kid = AddPerson("A", "Kind");
    TPerson* pick1 = AddPerson("X", "Eins");
    TPerson* pick2 = AddPerson("Y", "Zwei");
    AddChildEntry(me, "Kind", kid);
    CurrentPerson = me;
    RememberedPicks[0] = pick1;
    RememberedPicks[1] = pick2;
    using P = std::vector<TPerson*>;
    // Mode 1 appends RememberedPicks[0] after the children and ticks it instead of the current
    // person.
    EXPECT_EQ(Proposed(1), (P{me, kid, pick1}));
    EXPECT_EQ(list.Tag, 2);
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(list.Checked(0));
    // Mode 3 appends both remembered picks but ticks the current person at row 0.
    EXPECT_EQ(Proposed(3), (P{me, kid, pick1, pick2}));
    EXPECT_EQ(list.Tag, 0);
    RememberedPicks[0] = kid; // already listed: not added twice
    EXPECT_EQ(Proposed(1), (P{me, kid}));
    // The pick already listed as the child is ticked where it stands, at row 1.
    EXPECT_EQ(list.Tag, 1);
}

TEST_F(ProposalTest, TheFatherChainStopsAfter99Steps) {
    std::vector<TPerson*> chain;
    for (int i = 0; i < 150; ++i) chain.push_back(AddPerson("Ahn", std::to_string(i).c_str()));
    for (int i = 0; i + 1 < 150; ++i) chain[std::size_t(i)]->Father = chain[std::size_t(i) + 1];
    // From chain[1] the walk stops after 99 father steps at chain[100], though fathers go on up to
    // chain[149].
    EXPECT_EQ(TopmostForefather(chain[1]), chain[100]);
    // From chain[100] only 49 steps remain, so the chain's real top is reached.
    EXPECT_EQ(TopmostForefather(chain[100]), chain[149]);
    EXPECT_EQ(TopmostForefather(nullptr), nullptr);
    CurrentPerson = chain[0];
    // The proposed forefather equals TopmostForefather of chain[1], the father of chain[0].
    EXPECT_EQ(Proposed(2), (std::vector<TPerson*>{chain[0], chain[100]}));
}

TEST_F(ProposalTest, WithoutACurrentPersonOnlyTheRememberedPickIsOffered) {
    TPerson* pick = AddPerson("P", "P");
    // Without a current person, mode 2 has nothing to offer and no row is ticked.
    EXPECT_TRUE(Proposed(2).empty());
    EXPECT_EQ(list.Tag, -1);
    RememberedPicks[1] = pick;
    // Mode 2 uses RememberedPicks[1]; that pick alone is offered and ticked at row 0.
    EXPECT_EQ(Proposed(2), std::vector<TPerson*>{pick});
    EXPECT_EQ(list.Tag, 0);
}

TEST_F(PickListTest, NameBuffersTakeThePersonsNamesCutOnACharacterBoundary) {
    TPerson* p = AddPerson(nullptr, "Anna");
    // With true a missing surname is filled with the placeholder; with false it stays empty.
    SetNameBuffersFromPerson(p, true);
    EXPECT_EQ(NameSearchSurname, "...");
    EXPECT_EQ(NameSearchGivenNames, "Anna");
    SetNameBuffersFromPerson(p, false);
    EXPECT_EQ(NameSearchSurname, "");
    std::string longName;
    while (longName.size() < 1200) longName += "\xC3\xBC"; // ü in UTF-8
    p->BirthName = OwnedText(longName.c_str());
    SetNameBuffersFromPerson(p, false);
    // 1200 bytes of two-byte characters are cut to 998 bytes, an even count, so no character is
    // split.
    EXPECT_EQ(NameSearchSurname.size(), 998u);
    EXPECT_EQ(NameSearchSurname, longName.substr(0, 998));
}

} // namespace
