/*
 * Tests of TNavigator, the panel that shows a centre person with a partner, three generations of
 * ancestors, pages of children, a picture and a back/forward history, and of the functions that
 * lay the panel out. Each fixture test builds a family through the NavigatorTest helpers, shows a
 * person and drives the click handlers. It then checks the navigator's public fields
 * (NavigatorSlots, persons, kinds, picture, visibility flags) together with the global
 * BackHistory, ForwardHistory and CurrentPerson. Calls into the person sheet are scripted through
 * the sheet_ lambdas, which record what was asked and create persons. The layout tests need no
 * fixture and use NavigatorTemplate with LayoutNavigator.
 */
#include "NavigatorTestSupport.h"

#include <fstream>

#include "TestEnvironment.h"
#include "mainwin/NavigatorLayout.h"
#include "model/DeletePerson.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "reports/PersonSummary.h"

namespace {

using navtest::NavigatorTest;
using navtest::Parents;
using navtest::Partners;

// Box and history texts are wide strings; converting them to UTF-8 lets the expectations be plain
// literals.
std::string U8(const WideString& w) { return WideToUtf8(w); }

// Slot 0 is the partner and slot 1 the centre, and the parents of slot t sit at 2t (father) and
// 2t+1 (mother). For example, slot 3 (M) has MF at 6 and MM at 7, and slot 6 has MFF at 12 and MFM
// at 13.
TEST_F(NavigatorTest, SlotsHoldCentrePartnerAndThreeGenerationsWithTheirColours) {
    MakeFamily();
    Show("C");
    const char* expected[16] = {"P1", "C", "F", "M", "FF", "FM", "MF", "MM",
                                "FFF", "FFM", "FMF", "FMM", "MFF", "MFM", "MMF", "MMM"};
    ASSERT_EQ(nav.NavigatorSlots.size(), 16u);
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(nav.NavigatorSlots[std::size_t(t)], p[expected[t]]);
        EXPECT_EQ(U8(nav.persons[std::size_t(t)].text), std::string(expected[t]) + ", " + expected[t]);
        EXPECT_EQ(nav.persons[std::size_t(t)].hint, PersonInfoTextEx(p[expected[t]], false));
        // The centre box takes the centre colour whatever its sex; every other filled box is
        // coloured by sex, with 1 as male and anything else as female.
        const TColor want = t == 1 ? NavigatorCentreColour
                            : p[expected[t]]->Sex == 1 ? NavigatorMaleColour : NavigatorFemaleColour;
        EXPECT_EQ(nav.persons[std::size_t(t)].colour, want);
    }
    EXPECT_TRUE(nav.panelVisible);
    EXPECT_EQ(nav.info, FormatPersonSummary(p["C"]));

    // Without ancestors the empty boxes are female for odd and male for even Tags; no texts, no hints.
    Show("P2");
    // P2 has no parents, so every ancestor slot is empty; even slots are father positions and keep
    // the male colour.
    for (int t = 2; t < 16; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(nav.NavigatorSlots[std::size_t(t)], nullptr);
        EXPECT_TRUE(nav.persons[std::size_t(t)].text.empty());
        EXPECT_TRUE(nav.persons[std::size_t(t)].hint.empty());
        EXPECT_EQ(nav.persons[std::size_t(t)].colour, t % 2 ? NavigatorFemaleColour : NavigatorMaleColour);
    }
    EXPECT_EQ(nav.persons[1].colour, NavigatorCentreColour);
}

// The name-only child entry added below has no other parent, and that entry is what lets a null
// partner stand as a shown choice.
TEST_F(NavigatorTest, ShownPartnerFollowsTheGivenMateTheUnlinkedChildOrTheFirstPartner) {
    MakeFamily(2);
    TPerson* stranger = Add("X", 2);
    // A named child without other parent.
    SetChildName(p["C"], GetChildCount(p["C"]), "Lose");

    // The cases are a given partner that is a mate, which is kept; no partner, which with the
    // unlinked child stays null; and a non-mate, which falls back to the first partner P1.
    struct Case {
        const char* name;
        TPerson* partner;
        TPerson* shown;
    } cases[] = {
        {"a mate given", p["P2"], p["P2"]},
        {"no partner, a child without other parent", nullptr, nullptr},
        {"a partner that is no mate", stranger, p["P1"]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav.ShowPerson(p["C"], c.partner, false, -1);
        EXPECT_EQ(nav.NavigatorSlots[0], c.shown);
        ASSERT_TRUE(nav.NavigatorMates);
        // In the null case the mates list itself holds the null entry at NavigatorMateIndex, so
        // the swap cycle can pass through the unknown other parent.
        EXPECT_EQ(nav.NavigatorMates->at(std::size_t(nav.NavigatorMateIndex)), c.shown);
        EXPECT_TRUE(nav.persons[0].visible);
        EXPECT_TRUE(nav.swapVisible);
    }
    // With the unknown other parent shown, the child known only by name is a caption.
    nav.ShowPerson(p["C"], nullptr, false, -1);
    // A child that is only a name has no person behind it, so it gets a caption, the button face
    // colour and no hint.
    EXPECT_EQ(U8(nav.kinds[0].text), "Lose");
    EXPECT_EQ(nav.kinds[0].colour, NavigatorButtonFace);
    EXPECT_TRUE(nav.kinds[0].hint.empty());

    // A person without mates: no partner box, no swap.
    Show("K0");
    // MakeFamily links partners only for C, so K0 has no mates and both the partner box and the
    // swap button are hidden.
    EXPECT_FALSE(nav.persons[0].visible);
    EXPECT_FALSE(nav.swapVisible);
    EXPECT_EQ(nav.NavigatorSlots[0], nullptr);
}

// With eleven children by P1 the list is padded to two pages of ten. DownClick moves the page
// start to 10, so the first child box shows K10.
TEST_F(NavigatorTest, SwapShowsTheNextMateWithItsChildrenFromTheFirstPageWithoutHistory) {
    MakeFamily(11);
    Show("C");
    EXPECT_EQ(nav.NavigatorSlots[0], p["P1"]);
    nav.DownClick();
    EXPECT_EQ(nav.ChildPageStart, 10);
    EXPECT_EQ(U8(nav.kinds[0].text), "K10, K10");
    const int history = BackHistory.Count();

    // A swap changes only the shown mate. The page goes back to 0, the children become Q0 padded
    // to ten, and no history entry is added because the centre stays the same.
    nav.SwapClick();
    EXPECT_EQ(nav.NavigatorSlots[0], p["P2"]);
    EXPECT_EQ(U8(nav.persons[0].text), "P2, P2");
    EXPECT_EQ(nav.ChildPageStart, 0);
    EXPECT_EQ(nav.NavigatorChildren.size(), 10u);
    EXPECT_EQ(nav.NavigatorChildren[0], p["Q0"]);
    EXPECT_TRUE(nav.kinds[1].text.empty());
    EXPECT_EQ(BackHistory.Count(), history);

    nav.SwapClick(); // wraps around
    EXPECT_EQ(nav.NavigatorSlots[0], p["P1"]);
    EXPECT_EQ(nav.NavigatorChildren.size(), 20u);
}

// The children list is padded to a multiple of ten (3 to 10, 10 to 10, 11 to 20). In these cases
// Add shows only when a single page is full; empty boxes or a further page hide it.
TEST_F(NavigatorTest, TenChildrenFillOnePageWithAddElevenMakeTwoPagesWithout) {
    struct Case {
        int children;
        std::size_t length;
        bool add, down;
    } cases[] = {{10, 10, true, false}, {11, 20, false, true}, {3, 10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        // SetUp runs once per test, so each case clears the family and the name map itself. Stale
        // map entries would point at persons from the previous case.
        Reset();
        p.clear();
        MakeFamily(c.children);
        Show("C");
        EXPECT_EQ(nav.NavigatorChildren.size(), c.length);
        EXPECT_EQ(nav.addVisible, c.add);
        EXPECT_EQ(nav.downVisible, c.down);
        EXPECT_FALSE(nav.upVisible);
        if (c.down) {
            // The second page holds only K10. It shows Up but neither Down nor Add, and Up returns
            // the page start to 0.
            nav.DownClick();
            EXPECT_TRUE(nav.upVisible);
            EXPECT_FALSE(nav.downVisible);
            EXPECT_FALSE(nav.addVisible);
            EXPECT_EQ(U8(nav.kinds[0].text), "K10, K10");
            EXPECT_TRUE(nav.kinds[1].text.empty());
            nav.UpClick();
            EXPECT_EQ(nav.ChildPageStart, 0);
        }
    }
}

TEST_F(NavigatorTest, PartnerKnownOnlyByNameIsTheCaptionOfTheEmptyPartnerBox) {
    TPerson* c = Add("C", 1);
    // The partner entry has a name but no person, so the partner box is shown with that name as
    // its caption while the slot stays null.
    kgfamily::AddPartnerEntry(c, "1990", "Bonn", "Erika Muster", nullptr);
    Show("C");
    EXPECT_TRUE(nav.persons[0].visible);
    EXPECT_EQ(nav.NavigatorSlots[0], nullptr);
    EXPECT_EQ(U8(nav.persons[0].text), "Erika Muster");
    EXPECT_TRUE(nav.persons[0].hint.empty());
    EXPECT_EQ(nav.persons[0].colour, NavigatorButtonFace);
}

TEST_F(NavigatorTest, GenerationMarkersCountTheGenerationsAboveTheGreatGrandparents) {
    // The great-grandparent markers count the generations above them. FFF gets one, FFM three and
    // FMF twelve, and the last shows up as ten in the hint at 285. FMM has no ancestors, so marker
    // 3 stays hidden with no hint.
    MakeFamily(0);
    // FFF: 1 generation above; FFM: 3; FMF: more than ten.
    Parents(p["FFF"], Add("G1", 1), nullptr);
    TPerson* top = p["FFM"];
    for (int i = 0; i < 3; ++i) {
        TPerson* up = Add("H" + std::to_string(i), 1);
        Parents(top, up, nullptr);
        top = up;
    }
    top = p["FMF"];
    for (int i = 0; i < 12; ++i) {
        TPerson* up = Add("L" + std::to_string(i), 1);
        Parents(top, up, nullptr);
        top = up;
    }
    Show("C");
    EXPECT_TRUE(nav.nochMehr[0].visible);
    EXPECT_EQ(U8(nav.nochMehr[0].hint), "1Generation");
    EXPECT_EQ(U8(nav.nochMehr[1].hint), "XGenerationen");
    EXPECT_EQ(U8(nav.nochMehr[2].hint), "10Generationen");
    EXPECT_FALSE(nav.nochMehr[3].visible);
    EXPECT_TRUE(nav.nochMehr[3].hint.empty());
    // Descendant markers: K... none; the centre's parent F shows one for C.
    Show("F");
    EXPECT_TRUE(nav.mehr[0].visible);
    EXPECT_EQ(U8(nav.mehr[0].hint), "1Generation");
    EXPECT_FALSE(nav.mehr[1].visible);
}

TEST_F(NavigatorTest, BoxTextsAndHintsFollowTheThreeDisplaySwitches) {
    TPerson* a = Add("Meier", 2);
    // The underscored given name is the one kept when only call names are shown, and the
    // underscores never reach the box text.
    a->GivenNames = OwnedText("Anna _Maria_");
    a->SecondGivenNames = OwnedText("Luise");
    a->BirthDate = OwnedText("01.02.1900");
    struct Case {
        int givenFirst, callName;
        const char* text;
    } cases[] = {{0, 0, "Meier, Anna Maria Luise"},
                 {0, 1, "Meier, Maria"},
                 {1, 0, "Anna Maria Luise Meier"},
                 {1, 1, "Maria Meier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VornamenZuerstImNavigator = c.givenFirst;
        NurRufnamenImNavigator = c.callName;
        Show("Meier");
        EXPECT_EQ(U8(nav.persons[1].text), c.text);
        // The hint depends only on the given-names-first switch, never on the call-name switch.
        EXPECT_EQ(nav.persons[1].hint, PersonInfoTextEx(a, c.givenFirst != 0));
    }
    // A missing person, or missing name parts, become the "..." placeholder, one per part.
    EXPECT_EQ(U8(FormatGivenNamesSurnameW(nullptr, false)), "...");
    TPerson* blank = Add("", 0);
    EXPECT_EQ(U8(FormatGivenNamesSurnameW(blank, true)), "... ...");
}

TEST_F(NavigatorTest, ClicksMoveTheCentreAndRecordOneEntryPerNewCentre) {
    MakeFamily();
    Show("C");
    // Clicking a parent box makes that parent the centre and shows the other parent as partner.
    // Each new centre pushes the old one to the front of BackHistory.
    nav.PersonClick(2); // the father, shown with the mother
    EXPECT_EQ(Centre(), "F");
    EXPECT_EQ(CurrentPerson.get(), p["F"]);
    EXPECT_EQ(nav.NavigatorSlots[0], p["M"]);
    EXPECT_EQ(Names(BackHistory), "C");

    nav.PersonClick(0); // the other half of the couple, shown with the old centre
    EXPECT_EQ(Centre(), "M");
    EXPECT_EQ(nav.NavigatorSlots[0], p["F"]);
    nav.PersonClick(2); // her father, shown with her mother
    EXPECT_EQ(Centre(), "MF");
    EXPECT_EQ(nav.NavigatorSlots[0], p["MM"]);
    // Slot 1 is the centre itself, so clicking it neither moves the centre nor adds history.
    nav.PersonClick(1); // the centre box: no click action
    EXPECT_EQ(Centre(), "MF");
    Show("C");
    nav.KindClick(3);
    EXPECT_EQ(Centre(), "K3");
    // Newest first: C (pushed when KindClick left it), MF (pushed by Show), then M, F and the
    // first C.
    EXPECT_EQ(Names(BackHistory), "C MF M F C");
    // The same person again adds nothing.
    Show("K3");
    // Showing the current centre again and toggling the display switches redraw the panel but push
    // nothing.
    nav.nurRufnamenanzeigenClick();
    nav.VornamenzuerstanzeigenClick();
    EXPECT_EQ(BackHistory.Count(), 5);
    // History texts keep the name of the moment they were pushed.
    EXPECT_EQ(U8(BackHistory[0].Text), "C, C");
}

TEST_F(NavigatorTest, BackAndForwardMoveOneOrSeveralSteps) {
    for (const char* n : {"A", "B", "C", "D", "E"}) {
        Add(n, 1);
        Show(n);
    }
    EXPECT_EQ(Names(BackHistory), "D C B A");
    // The third back entry: D, C and the former centre E move forward.
    nav.ZurueckClick(2);
    EXPECT_EQ(Centre(), "B");
    EXPECT_EQ(CurrentPerson.get(), p["B"]);
    EXPECT_EQ(Names(BackHistory), "A");
    EXPECT_EQ(Names(ForwardHistory), "C D E");
    // Forward index 1 is D. C and the old centre B go back onto BackHistory, leaving only E ahead.
    nav.VorClick(1);
    EXPECT_EQ(Centre(), "D");
    EXPECT_EQ(Names(BackHistory), "C B A");
    EXPECT_EQ(Names(ForwardHistory), "E");
    nav.ZurueckClick(0);
    EXPECT_EQ(Centre(), "C");
    EXPECT_TRUE(nav.forwardEnabled);
    // A new centre after going back drops the forward list.
    Show("A");
    EXPECT_TRUE(ForwardHistory.Empty());
    EXPECT_EQ(Names(BackHistory), "C B A");
    EXPECT_FALSE(nav.forwardEnabled);
}

TEST_F(NavigatorTest, HistoryStepsStopAtTheEndOfAShortenedListAndNeverRecordNull) {
    for (const char* n : {"A", "B", "C", "D"}) {
        Add(n, 1);
        Show(n);
    }
    // Deleting a person takes it out of both lists and out of the boxes.
    bool refill = false;
    // DeletePerson takes the person out of both histories and out of the boxes, then reports the
    // change through onListsChanged.
    nav.onListsChanged = [&refill] { refill = true; };
    // The fixture's tear-down clears the family, when refill is gone.
    struct Unhook {
        TNavigator& n;
        ~Unhook() { n.onListsChanged = nullptr; }
    } unhook{nav};
    DeletePerson(p["B"]);
    EXPECT_TRUE(refill);
    EXPECT_EQ(Names(BackHistory), "C A");
    // Index 5 is past the end of the two-entry list, so the step stops at the last entry A. The
    // old centre D and the skipped C go forward.
    nav.ZurueckClick(5); // chosen from the boxes filled before
    EXPECT_EQ(Centre(), "A");
    EXPECT_EQ(Names(ForwardHistory), "C D");

    // The group deletion empties both lists.
    BackHistory.Clear();
    ForwardHistory.Clear();
    // With both lists empty, back and forward clicks leave the centre unchanged.
    nav.ZurueckClick(0);
    nav.VorClick(0);
    EXPECT_EQ(Centre(), "A");

    BackHistory.Insert(0, u"C", p["C"]);
    CurrentPerson = nullptr;
    // The step again stops at the only entry. A null CurrentPerson is not recorded, so the forward
    // list stays empty.
    nav.StepHistoryBack(3);
    EXPECT_EQ(CurrentPerson.get(), p["C"]);
    EXPECT_TRUE(ForwardHistory.Empty());
}

TEST_F(NavigatorTest, DeletedCentreRefillsOnCurrentPersonOrHides) {
    MakeFamily(2);
    Show("C");
    CurrentPerson = p["C"];
    // Deleting a shown child empties its slot at once. A Refill on the unchanged CurrentPerson
    // keeps that box empty.
    DeletePerson(p["K1"]);
    EXPECT_EQ(nav.NavigatorChildren[1], nullptr);
    nav.Refill();
    EXPECT_EQ(Centre(), "C");
    EXPECT_EQ(nav.NavigatorChildren[1], nullptr);
    EXPECT_TRUE(nav.kinds[1].text.empty());
    const int history = BackHistory.Count();
    DeletePerson(p["C"]);
    EXPECT_EQ(nav.Centre(), nullptr);
    // Refill never adds history. The test accepts either outcome: the panel refills on whatever
    // CurrentPerson is left, or it hides when there is none.
    nav.Refill();
    EXPECT_EQ(BackHistory.Count(), history);
    if (CurrentPerson) {
        EXPECT_EQ(nav.Centre(), CurrentPerson.get());
    } else {
        EXPECT_FALSE(nav.panelVisible);
    }
    // Clearing the family empties the slots, and a later Refill has nothing to show, so the panel
    // stays hidden.
    ClearFamily();
    EXPECT_TRUE(nav.NavigatorSlots.empty());
    nav.Refill();
    EXPECT_FALSE(nav.panelVisible);
}

// ---- The sheet and relation entry -----------------------------------------------------------

TEST_F(NavigatorTest, WithoutSheetCallsEmptyBoxesDoNothingAndEditStaysHidden) {
    TPerson* c = Add("C", 1);
    Show("C");
    // No sheet function is set. Every click that would need the sheet is a no-op: the centre, the
    // parents and the history stay as they were.
    EXPECT_FALSE(nav.SheetAvailable());
    nav.PersonClick(2);
    nav.PersonClick(0);
    nav.KindClick(0);
    nav.AddClick();
    nav.EditClick();
    nav.BildClick();
    EXPECT_EQ(nav.Centre(), c);
    EXPECT_EQ(CountParents(c), 0);
    EXPECT_EQ(BackHistory.Count(), 0);
}

TEST_F(NavigatorTest, EmptyBoxesEnterTheRelativeShowItsSheetAndReturnToTheOldCentre) {
    MakeFamily(0);
    TPerson* k0 = Add("K0", 1);
    Parents(k0, p["C"], nullptr);
    std::vector<std::string> calls;
    TPerson* created = nullptr;
    // The recorder links the new person as father for kind 'L' and as mother otherwise. It also
    // logs the search flag the navigator passes.
    sheet_.enterParent = [&](TPerson* person, char kind, bool search) {
        calls.push_back(std::string("parent ") + person->BirthName.str() + " " + kind + (search ? " search" : ""));
        created = Add("New", kind == 'L' ? 1 : 2);
        if (kind == 'L') Parents(person, created, nullptr); else Parents(person, nullptr, created);
        return created;
    };
    sheet_.enterPartner = [&](TPerson* person, int n) {
        calls.push_back("partner " + person->BirthName.str() + " " + std::to_string(n));
        created = Add("NewPartner", 2);
        Partners(person, created);
        return created;
    };
    sheet_.enterChild = [&](TPerson* person, TPerson* other, int n) {
        calls.push_back("child " + person->BirthName.str() + " " + (other ? other->BirthName.str() : "-") + " " +
                        std::to_string(n));
        // Returning the person itself instead of a new child is read as a cancelled entry, so no
        // sheet follows, as the expected call list shows.
        return person; // stopped by the user
    };
    // The sheet sees the new relative as CurrentPerson. After it closes the centre is K0 again, as
    // the checks after each click show.
    sheet_.showSheet = [&](int page, int) {
        calls.push_back("sheet " + std::to_string(page) + " " + CurrentPerson->BirthName.str());
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    Show("K0"); // no mother: slot 3 empty
    nav.PersonClick(3);
    EXPECT_EQ(Centre(), "K0");
    EXPECT_EQ(nav.NavigatorSlots[3], created);
    // Slot 13 is the mother of slot 6. Slot 6 is empty, so the click has no one to attach a
    // relative to and calls nothing.
    nav.PersonClick(13); // the mother's mother's... slot 13 hangs on slot 6, which is empty: nothing
    nav.PersonClick(0);  // K0 has no partner: the partner entry after the leading ones
    EXPECT_EQ(Centre(), "K0");
    EXPECT_EQ(nav.NavigatorSlots[0], created); // the new partner is shown
    nav.KindClick(0);                          // stopped: no sheet
    // Each entered relative is followed by its sheet; the cancelled child is not.
    EXPECT_EQ((std::vector<std::string>{"parent K0 N search", "sheet 0 New", "partner K0 0", "sheet 0 NewPartner",
                                        "child K0 NewPartner 0"}),
              calls);
}

TEST_F(NavigatorTest, AddAlwaysEntersANewChildAfterTheLastEntry) {
    MakeFamily(10);
    Show("C");
    ASSERT_TRUE(nav.addVisible);
    TPerson* other = nullptr;
    int entry = -1;
    // The mate passed is the shown partner. The entry number is the position after C's last child
    // entry: K0-K9 and Q0 make 11.
    sheet_.enterChild = [&](TPerson* person, TPerson* mate, int n) {
        other = mate;
        entry = n;
        TPerson* child = Add("Neu", 1);
        Parents(child, person, mate);
        return child;
    };
    std::string sheetOn;
    sheet_.showSheet = [&](int, int) {
        sheetOn = CurrentPerson->BirthName.str();
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    nav.AddClick();
    EXPECT_EQ(other, p["P1"]);
    EXPECT_EQ(entry, 11); // after K0-K9 and Q0
    EXPECT_EQ(sheetOn, "Neu");
    // Unlike an empty box, Add does not return to the old centre; the person left by the sheet
    // becomes the centre.
    EXPECT_EQ(Centre(), "Neu"); // Add stays on what the sheet left

    // An empty child box with the unknown other parent links that child entry.
    Show("C");
    // C now has twelve child entries (K0-K9, Q0, Neu), so the name-only entry is number 12.
    // KindClick on it links that same entry with no other parent instead of adding a new one.
    SetChildName(p["C"], GetChildCount(p["C"]), "Lose");
    nav.ShowPerson(p["C"], nullptr, false, -1);
    nav.KindClick(0);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(entry, 12);
}

TEST_F(NavigatorTest, EditFallsBackToTheOldCentreOrHidesWhenTheSheetDeletedThePerson) {
    MakeFamily(1);
    Show("C");
    // EditClick opens the sheet on the centre and afterwards shows whatever CurrentPerson the
    // sheet left.
    sheet_.showSheet = [&](int, int) {
        CurrentPerson = p["K0"];
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    nav.EditClick();
    EXPECT_EQ(Centre(), "K0"); // the sheet browsed to another person

    sheet_.showSheet = [&](int, int) {
        // When the sheet deletes the centre, nothing is left to show: the panel hides and
        // CurrentPerson is null.
        DeletePerson(CurrentPerson);
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    nav.EditClick(); // the centre itself is gone
    EXPECT_FALSE(nav.panelVisible);
    EXPECT_EQ(CurrentPerson.get(), nullptr);

    // A relative removed while its sheet was open: the old centre again.
    Show("C");
    // The deleting showSheet set at 537 is still active, so the new Temp is deleted while its
    // sheet is open. The navigator returns to P1 and slot 2 stays empty.
    sheet_.enterParent = [&](TPerson* person, char, bool) {
        TPerson* x = Add("Temp", 1);
        Parents(person, x, nullptr);
        return x;
    };
    Show("P1");
    nav.PersonClick(2);
    EXPECT_EQ(Centre(), "P1");
    EXPECT_EQ(nav.NavigatorSlots[2], nullptr);
}

TEST_F(NavigatorTest, PictureNumbersAndMediaRowsConvertBothWays) {
    kgtest::TempDir dir;
    for (const char* f : {"a.jpg", "b.png"}) std::ofstream(dir / f) << "x";
    TPerson* c = Add("C", 1);
    // Media rows: brief.pdf 1, a.jpg 2, missing.jpg 3, b.png 4. Picture numbers count only the
    // pictures from 0 (a.jpg 0, missing.jpg 1, b.png 2), and the document is skipped.
    kgfamily::AddMediaEntry(c, "brief.pdf", "Brief", dir.str().c_str(), "");
    kgfamily::AddMediaEntry(c, "a.jpg", "Erstes", dir.str().c_str(), "");
    kgfamily::AddMediaEntry(c, "missing.jpg", "Fehlt", dir.str().c_str(), "");
    kgfamily::AddMediaEntry(c, "b.png", "Zweites", dir.str().c_str(), "");
    Show("C");
    EXPECT_EQ(nav.picture.index, 0);
    EXPECT_EQ(nav.picture.path, (dir / "a.jpg").string());
    EXPECT_FALSE(nav.picture.png);
    EXPECT_EQ(U8(nav.picture.hint), "Erstes");
    EXPECT_FALSE(nav.picture.picLast);
    EXPECT_TRUE(nav.picture.picNext);
    // missing.jpg is not on disk, so its picture number shows a silver panel with a caption and no
    // path.
    nav.PicNextClick();
    EXPECT_EQ(nav.picture.panelColour, clSilver);
    EXPECT_EQ(U8(nav.picture.caption), "PictureNotFound");
    EXPECT_TRUE(nav.picture.path.empty());
    nav.PicNextClick();
    EXPECT_TRUE(nav.picture.png);
    EXPECT_FALSE(nav.picture.picNext);
    // At the last picture, Next keeps index 2.
    nav.PicNextClick();
    EXPECT_EQ(nav.picture.index, 2);

    int opened = -1;
    sheet_.showSheet = [&](int page, int picture) {
        EXPECT_EQ(page, 8);
        opened = picture;
        // The sheet opens on page 8 with the picture number and returns a media row. Row 4 maps
        // back to picture 2.
        return NavigatorSheetCalls::SheetResult{true, 4}; // grid row 4: b.png, the third picture
    };
    nav.ShowPersonAt(c, 1);
    nav.BildClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(nav.picture.index, 2);
    sheet_.showSheet = [&](int, int) { return NavigatorSheetCalls::SheetResult{false, 4}; };
    // A cancelled sheet keeps the picture shown before, whatever row it returns.
    nav.BildClick(); // cancelled: the picture shown before
    EXPECT_EQ(nav.picture.index, 2);
    sheet_.showSheet = [&](int, int) { return NavigatorSheetCalls::SheetResult{true, 1}; };
    // Row 1 is the document, so the first picture after it (index 0) is shown.
    nav.BildClick(); // the document row: the picture after it
    EXPECT_EQ(nav.picture.index, 0);

    // With the picture switch off no file is loaded. BildausblendenClick sets the switch back to 1
    // and loads a picture again.
    NavigatorBild = 0;
    nav.ShowFirstPicture(c);
    EXPECT_EQ(U8(nav.picture.caption), "PictureSwitchedOff");
    EXPECT_TRUE(nav.picture.path.empty());
    EXPECT_FALSE(nav.picture.picNext);
    nav.BildausblendenClick();
    EXPECT_EQ(NavigatorBild, 1);
    EXPECT_FALSE(nav.picture.path.empty());
    Show("C");
    TPerson* none = Add("None", 2);
    // A person without media gets the NoPicture caption on white with no hint.
    Show("None");
    EXPECT_EQ(U8(nav.picture.caption), "NoPicture");
    EXPECT_EQ(nav.picture.panelColour, clWhite);
    EXPECT_TRUE(nav.picture.hint.empty());
    (void)none;
}

TEST_F(NavigatorTest, StartPersonCommands) {
    MakeFamily(1);
    Show("K0");
    // The start person is stored with mode 2 and marks the family modified.
    nav.alsStartpersonfestlegenClick();
    EXPECT_EQ(StartPersonMode, 2);
    EXPECT_EQ(StartPerson.get(), p["K0"]);
    EXPECT_NE(ModifiedFlag, 0);
    Show("FFF");
    nav.zurStartpersongehenClick();
    EXPECT_EQ(Centre(), "K0");
}

// ---- Layout ----------------------------------------------------------------------------

TEST(NavigatorLayoutTest, TwiceTheTemplateDoublesBoxesAndFontsTinyKeepsSeven) {
    const auto& t = NavigatorTemplate();
    // find returns a control's index in the template; LayoutNavigator returns its placements in
    // the same order.
    auto find = [&t](std::string_view name) {
        return std::size_t(std::find_if(t.begin(), t.end(), [name](const auto& c) { return c.name == name; }) -
                           t.begin());
    };
    // At double size the centre box and the text fonts double. Images have font size 0, and the
    // Edit image's 44 pixels snap to the 48 square.
    const auto twice = LayoutNavigator(2 * NavigatorTemplateWidth, 2 * NavigatorTemplateHeight);
    const NavigatorPlacement& centre = twice[find("_Person1")];
    EXPECT_EQ(centre.left, 308);
    EXPECT_EQ(centre.top, 508);
    EXPECT_EQ(centre.width, 236);
    EXPECT_EQ(centre.height, 44);
    EXPECT_EQ(centre.fontSize, 18);
    EXPECT_EQ(twice[find("Mehr0")].fontSize, 26);
    EXPECT_EQ(twice[find("Edit")].fontSize, 0);
    EXPECT_EQ(twice[find("Edit")].width, 48); // 44 snaps to 48, drawn by the "other sizes" bitmap
    EXPECT_EQ(twice[find("Edit")].bitmapId, 610);

    // A tiny panel would scale fonts below the minimum, so they are held at NavigatorMinFontSize.
    const auto tiny = LayoutNavigator(200, 100);
    EXPECT_EQ(tiny[find("_Person1")].fontSize, NavigatorMinFontSize);
    EXPECT_EQ(tiny[find("Mehr0")].fontSize, NavigatorMinFontSize);
    // At template size, controls keep their template left and width. Images are skipped because
    // they snap to square sizes.
    const auto same = LayoutNavigator(NavigatorTemplateWidth, NavigatorTemplateHeight);
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(std::string(t[i].name));
        if (t[i].kind == NavigatorControlKind::Image) continue;
        EXPECT_EQ(same[i].left, t[i].left);
        EXPECT_EQ(same[i].width, t[i].width);
    }
}

TEST(NavigatorLayoutTest, ImagesSnapToSquaresWithTheBitmapOfTheirSize) {
    struct Case {
        int width, height, side, id;
    } cases[] = {{21, 23, 24, 300}, {11, 11, 8, 100}, {3, 3, 8, 100}, {16, 40, 16, 200},
                 {36, 36, 40, 500}, {60, 52, 56, 600}, {28, 30, 32, 400}};
    // The Edit image (Tag 1) in a panel scaled so that it gets the case's size.
    const auto& t = NavigatorTemplate();
    const auto edit = std::size_t(std::find_if(t.begin(), t.end(), [](const auto& c) { return c.name == "Edit"; }) -
                                  t.begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The Edit image is 22 by 22 in the template (twice gives 44 at 646), so scaling the panel
        // by size/22 gives it the case's width and height.
        const int w = static_cast<int>(NavigatorTemplateWidth * c.width / 22.0);
        const int h = static_cast<int>(NavigatorTemplateHeight * c.height / 22.0);
        const NavigatorPlacement pl = LayoutNavigator(w, h)[edit];
        EXPECT_EQ(pl.width, c.side);
        EXPECT_EQ(pl.height, c.side);
        // A bitmap id is the size's base plus 9 plus the control's tag. Edit has tag 1, so 21x23
        // snaps to 24 with id 300 + 9 + 1 = 310.
        EXPECT_EQ(pl.bitmapId, c.id + 9 + 1);
        for (int tag = 1; tag <= 7; ++tag) EXPECT_EQ(NavigatorBitmapId(c.side, tag), c.id + 9 + tag);
    }
}

} // namespace
