// The dialogs of the merge, the group delete and the common ancestor on
// screen: each follows its headless state (rows, ticks, counts, columns),
// the buttons do what the headless road does, and every key of the six form
// sections of both languages names a component.

#include "FrameUiTestSupport.h"
#include "SheetTestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "controls/ui/TntLookupEdit.h"
#include "model/DeletePerson.h"
#include "model/DuplicateTests.h"
#include "model/Relatives.h"
#include "model/TextChanges.h"
#include "tools/CommonAncestor.h"
#include "tools/ToolCommands.h"
#include "tools/ui/AncestorForms.h"
#include "tools/ui/GroupDeleteForms.h"
#include "tools/ui/MergeForms.h"
#include "tools/ui/ToolForms.h"

namespace {

using kgfamily::AddPerson;

// Fixture that loads the English texts, resets the family and creates the six forms under test;
// TearDown clears the shared globals and the person list before the base teardown, then nulls the
// form pointers.
class MergeFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CopyShippedLang("English");
        LoadLangConstants("English");
        fftest::ResetFamilyState();
        CreateAppForm(VerschmelzlisteForm);
        CreateAppForm(VerschmelzerForm);
        CreateAppForm(GLoeschenForm);
        CreateAppForm(GruppenLoeschFrage);
        CreateAppForm(GVAuswahlForm);
        CreateAppForm(GemVorfahrForm);
    }
    void TearDown() override {
        RefusedFirst.Clear();
        RefusedSecond.Clear();
        CommonAncestor = nullptr;
        CommonAncestorFirst = nullptr;
        CommonAncestorSecond = nullptr;
        for (PersonPtr& p : GVPersons) p = nullptr;
        ClearPersonRefList();
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
        VerschmelzlisteForm = nullptr;
        VerschmelzerForm = nullptr;
        GLoeschenForm = nullptr;
        GruppenLoeschFrage = nullptr;
        GVAuswahlForm = nullptr;
        GemVorfahrForm = nullptr;
    }
    // Renders each row as "[x] " or "[ ] " from its check state, followed by its display text, so
    // a test can compare ticks and texts in one list.
    static QStringList Rows(const QListView* list) {
        QStringList out;
        const QAbstractItemModel& rows = *list->model();
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QModelIndex row = rows.index(i, 0);
            out << (row.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x] " : "[ ] ") + row.data().toString();
        }
        return out;
    }
    // Ticks or unticks a row as a click on its box does.
    static void Tick(QListView* list, int row, bool ticked) {
        list->model()->setData(list->model()->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // dialogsInstalled_ is declared after dialogs_, so it is initialised after it and installs
    // these dialogs for the whole lifetime of the fixture.
    FormToolDialogs dialogs_;
    ScopedToolDialogs dialogsInstalled_{dialogs_};
};

// Both languages are checked against all six sections, and the trace names the pair that fails.
TEST_F(MergeFormsTest, EveryKeyOfTheSixSectionsNamesAComponent) {
    const std::pair<QObject*, const char*> forms[] = {
        {VerschmelzlisteForm, "VerschmelzlisteForm"}, {VerschmelzerForm, "VerschmelzerForm"},
        {GLoeschenForm, "GLoeschenForm"},             {GruppenLoeschFrage, "GruppenLoeschFrage"},
        {GVAuswahlForm, "GVAuswahlForm"},             {GemVorfahrForm, "GemVorfahrForm"}};
    for (const char* language : {"English", "Deutsch"})
        for (const auto& [form, section] : forms) {
            SCOPED_TRACE(std::string(language) + " " + section);
            ExpectSectionNamesComponents(*form, language, section);
        }
}

// The two identical Annas form the only duplicate pair; Karl matches nobody.
TEST_F(MergeFormsTest, ThePairListFollowsItsListAndAddsPairsByHand) {
    TPerson* a = AddPerson("Meier", "Anna", "01.02.1900");
    TPerson* b = AddPerson("Meier", "Anna", "01.02.1900");
    TPerson* k = AddPerson("Schulz", "Karl", "1890");
    MergePairList list;
    FindDuplicatePairs(list);
    ASSERT_EQ(list.Count(), 1);
    // The callback acts on the dialog once it is shown, and Execute below is what shows it.
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TVerschmelzlisteForm&>(d);
        EXPECT_EQ(f.windowTitle().toStdU16String(), list.Caption());
        EXPECT_EQ(Rows(f.VerschmelzPersonen), QStringList{"[x] Meier, Anna / Meier, Anna"});
        // MarkKeine unticks every pair.
        f.MarkKeine->click();
        EXPECT_EQ(Rows(f.VerschmelzPersonen), QStringList{"[ ] Meier, Anna / Meier, Anna"});
        // Add by hand: the two-person dialog with the typed names.
        ui_.Answer([&](QDialog& pick) {
            auto& g = static_cast<TGVAuswahlForm&>(pick);
            g.LEPerson1->setText("Schulz, Karl");
            g.LEPerson2->setText("meier, anna");
            g.OK->click();
        });
        f.Hinzufuegen->click();
        EXPECT_EQ(Rows(f.VerschmelzPersonen),
                  (QStringList{"[ ] Meier, Anna / Meier, Anna", "[x] Schulz, Karl / Meier, Anna"}));
        // The caption ends with the number of pairs in brackets, now two.
        EXPECT_TRUE(f.windowTitle().endsWith("[" + QString::fromStdU16String(FormatLangTextI("XPairs", 2)) + "]"));
        f.OK->click();
    });
    // OK returns 1 and writes the ticks back into the list: the found pair unticked, the added
    // pair ticked.
    EXPECT_EQ(VerschmelzlisteForm->Execute(list), 1);
    EXPECT_EQ(list.ticks, (std::vector<bool>{false, true}));
    EXPECT_EQ(list.MergeFirst[1], k);
    EXPECT_EQ(list.MergeSecond[1], a); // the first person of that name
    // Start merges the ticked pair only, as the headless road does.
    MergeTickedPairs(list);
    // Only Karl and a were merged, so a is gone and b and k remain.
    EXPECT_EQ(kgfamily::FamilyPersons(), (std::vector<TPerson*>{b, k}));
}

// The two Annas differ only in birthplace, and Karl stays unmerged, which gives one merged row and
// one person left over.
TEST_F(MergeFormsTest, TheReportShowsItsListsAndSavesThem) {
    TPerson* a = AddPerson("Meier", "Anna", "01.02.1900");
    TPerson* b = AddPerson("Meier", "Anna", "01.02.1900");
    a->BirthPlace.assign("Bonn");
    b->BirthPlace.assign("Köln");
    AddPerson("Schulz", "Karl");
    MergeOnePair(a, b);
    VerschmelzerForm->Fill(BuildMergeReport());
    const std::string path = (tmp_ / "report.txt").string();
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TVerschmelzerForm&>(d);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.VerschmolzenTab);
        EXPECT_EQ(Rows(f.VerschmolzenList), QStringList{"[ ] Meier, Anna [1]"});
        EXPECT_EQ(f.NichtVerschmolzenPersonLabel->text(), "1 " + QString::fromStdU16String(GetLangText("Personxxx")));
        EXPECT_EQ(f.ProtokollList->model()->rowCount(), 2);
        EXPECT_TRUE(f.Pruefen->isEnabled());
        // The save dialog's answer is queued before Speichern is clicked, so the file dialog it
        // opens receives the path.
        ui_.AnswerFileDialog({true, path, 1});
        f.Speichern->click();
        f.OK->click();
    });
    ExecModal(*VerschmelzerForm);
    const std::string text = kgtest::ReadFileBytes(path);
    // Each saved merged row is indented two spaces and ends in CR LF.
    EXPECT_NE(text.find("  Meier, Anna [1]\r\n"), std::string::npos) << text;
    // The differing birthplaces appear in the file joined by " ; ".
    EXPECT_NE(text.find("Bonn ; K"), std::string::npos) << text;
}

TEST_F(MergeFormsTest, RowsStillToCheckAreAsTallAsTheirText) {
    MergeReport report;
    report.toCheck = {u"Meier, Anna", u"first line\r\nsecond line\r\nthird line", u"Schulz, Karl"};
    VerschmelzerForm->Fill(report);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TVerschmelzerForm&>(d);
        f.PageControl1->setCurrentWidget(f.NochPruefenTab);
        // Events are processed after switching tabs, so the rows have their geometry before they
        // are measured.
        QApplication::processEvents();
        const QAbstractItemModel* rows = f.ProtokollList->model();
        const int one = f.ProtokollList->visualRect(rows->index(0, 0)).height();
        EXPECT_GT(one, 0);
        // The three-line row must be about three single rows tall, allowing two pixels less; the
        // rows after it stay one line tall.
        EXPECT_GE(f.ProtokollList->visualRect(rows->index(1, 0)).height(), 3 * one - 2);
        EXPECT_EQ(f.ProtokollList->visualRect(rows->index(2, 0)).height(), one);
        f.OK->click();
    });
    ExecModal(*VerschmelzerForm);
}

TEST_F(MergeFormsTest, TheReportsScrollExtentIsTheWidestRowMeasuredWhole) {
    // Rows whose widest is not the one with the most characters, nor the one
    // whose characters measured apart are widest: kerning, joining, marks,
    // wide scripts and characters beyond the basic plane.
    const struct {
        const char* name;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"few wide against many narrow", {u"iiiiiiiiiiiiiiiiiiii, Ilja", u"WWWWMMMM, Wim", u"lll"}},
        {"kerning pairs", {u"AVAVAVAVAVAVAVAVAV", u"AAAAAAAAAAAAAAAAAA", u"To, Ty, Yo, Wa, Va"}},
        {"joined script", {u"\u0645\u062D\u0645\u062F \u0628\u0646 \u0639\u0628\u062F\u0627\u0644\u0644\u0647", u"Muhammad ibn Abdallah"}},
        {"combining marks", {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9x"}},
        {"wide script", {u"\u5F20\u4F1F\u5F20\u4F1F\u5F20\u4F1F", u"Zhang Wei Zhang"}},
        {"beyond the basic plane", {u"\U0001F600\U0001F600\U0001F600\U0001F600", u"\U00020000\U00020001 Ab", u"abcd"}},
        {"equal rows", {u"Meier, Anna", u"Meier, Anna", u"Meier, Anna"}},
        {"one empty row", {u""}},
        {"no rows", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergeReport report;
        report.merged = c.rows;
        VerschmelzerForm->Fill(report);
        QListView* list = VerschmelzerForm->VerschmolzenList;
        list->resize(10, 100);
        // Every row measured whole; a list without rows has nothing to scroll.
        int extent = 0;
        const QFontMetrics metrics(list->font());
        for (const std::u16string& row : c.rows)
            extent = std::max(extent, static_cast<int>(metrics.horizontalAdvance(QString::fromStdU16String(row)) * 1.1 + 100));
        EXPECT_EQ(TVerschmelzerForm::ScrollExtent(list), extent);
    }
}

TEST_F(MergeFormsTest, TheGroupDialogsKeepTheirSettingsAndCountTheTicks) {
    TPerson* a = AddPerson("Meier", "Anna");
    TPerson* b = AddPerson("Meier", "Karl");
    AddPerson("Schulz", "Eva");
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TGLoeschenForm&>(d);
        // The defaults: search words, only the selection.
        EXPECT_TRUE(f.CheckGLSB->isChecked());
        EXPECT_TRUE(f.CheckGLAUSW1->isChecked());
        // The depth box is enabled only while the relatives choice is checked.
        EXPECT_FALSE(f.GLVwSuchtiefe->isEnabled());
        f.CheckGLVw->setChecked(true);
        EXPECT_TRUE(f.GLVwSuchtiefe->isEnabled());
        f.GLVwSuchtiefe->setValue(1);
        // Choosing the second option leaves GL_SelectionOnly out, so the stored flags equal
        // GL_Relatives alone.
        f.CheckGLAUSW2->setChecked(true);
        f.OK->click();
    });
    EXPECT_EQ(ExecModal(*GLoeschenForm), 1);
    EXPECT_EQ(GroupDeleteFlags, GL_Relatives);
    EXPECT_EQ(GroupDeleteDepth, 1);
    // The 9 is only the fallback that ReadInteger returns when the key is absent, so the check
    // confirms the flags were written to the settings file.
    EXPECT_EQ(ProfileIniFile(GetSettingsFilePath(true)).ReadInteger("Allgemein", "GLFlag", 9), GL_Relatives);
    // The individual choice: every row unticked, the count follows each click.
    CollectGroup(GL_Individual);
    GroupDeleteQuestion q;
    q.Fill(GL_Individual, {}, nullptr);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TGruppenLoeschFrage&>(d);
        EXPECT_EQ(f._CheckedPersons->text(), "0");
        Tick(f.LBPersonen, 1, true);
        EXPECT_EQ(f._CheckedPersons->text(), "1");
        // Ticking a row that is already ticked leaves the count at one.
        Tick(f.LBPersonen, 1, true); // a tick set again counts once
        EXPECT_EQ(f._CheckedPersons->text(), "1");
        f.MarkAlle->click();
        EXPECT_EQ(f._CheckedPersons->text(), "3");
        EXPECT_EQ(Rows(f.LBPersonen), (QStringList{"[x] Meier, Anna", "[x] Meier, Karl", "[x] Schulz, Eva"}));
        // The space bar on the current row flips its box as a click does.
        f.LBPersonen->setCurrentIndex(f.LBPersonen->model()->index(2, 0));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(f.LBPersonen, &space);
        EXPECT_EQ(f._CheckedPersons->text(), "2");
        f.ButtonJa->click();
    });
    // ButtonJa returns IDYES and copies the ticks back into q.
    EXPECT_EQ(GruppenLoeschFrage->Execute(q), IDYES);
    EXPECT_EQ(q.ticks, (std::vector<bool>{true, true, false}));
    // Only the two ticked Meiers are deleted, leaving Schulz, Eva.
    EXPECT_EQ(DeleteGroup(q, false), 2);
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 1u);
    (void)a;
    (void)b;
}

TEST_F(MergeFormsTest, TheTwoPersonDialogsNamesFollowTheFamilyBetweenShows) {
    TPerson* anna = AddPerson("Meier", "Anna");
    TPerson* karl = AddPerson("Meier", "Karl");
    TPerson* eva = AddPerson("Schulz", "Eva");
    using Pair = std::pair<TPerson*, TPerson*>;
    // Each show picks two typed names; the family changes between shows.
    auto pick = [&](const char* first, const char* second) {
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TGVAuswahlForm&>(d);
            f.LEPerson1->setText(first);
            f.LEPerson2->setText(second);
            f.OK->click();
            if (f.isVisible()) f.Abbruch->click();
        });
        const int result = GVAuswahlForm->ExecuteWithCaption(u"x", 461);
        return result == 1 ? Pair(GVAuswahlForm->FirstPerson.get(), GVAuswahlForm->SecondPerson.get()) : Pair{};
    };
    EXPECT_EQ(pick("Meier, Anna", "Schulz, Eva"), Pair(anna, eva));
    EXPECT_EQ(pick("Meier, Anna", "Schulz, Eva"), Pair(anna, eva)); // unchanged: the same names
    // After the rename, the old text "Schulz, Eva" no longer resolves.
    ReplaceStr(eva->GivenNames, "Eva Maria");
    EXPECT_EQ(pick("Meier, Karl", "Schulz, Eva"), Pair{});
    EXPECT_EQ(pick("Meier, Karl", "Schulz, Eva Maria"), Pair(karl, eva));
    // A deleted person's name leaves, and the names after it still stand for their persons.
    DeletePerson(anna);
    EXPECT_EQ(pick("Meier, Anna", "Schulz, Eva Maria"), Pair{});
    EXPECT_EQ(pick("Schulz, Eva Maria", "Meier, Karl"), Pair(eva, karl));
    TPerson* neu = AddPerson("Berg", "Neu");
    EXPECT_EQ(pick("Berg, Neu", "Meier, Karl"), Pair(neu, karl));
}

TEST_F(MergeFormsTest, TheTwoPersonDialogAsksForMissingNamesAndTheViewShowsTheLines) {
    TPerson* top = AddPerson("Meier", "Top");
    top->Sex = 1;
    TPerson* left = AddPerson("Meier", "Links");
    TPerson* right = AddPerson("Meier", "Rechts");
    for (TPerson* c : {left, right}) {
        c->Father = top;
        kgfamily::AddChildEntry(top, c->GivenNames.c_str(), c);
    }
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TGVAuswahlForm&>(d);
        // OK with both fields empty keeps the dialog open; "Nobody" then keeps it open again, and
        // the two texts asked are checked below, in that order.
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        f.LEPerson1->setText("Meier, Links");
        f.LEPerson2->setText("Nobody");
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        f.LEPerson2->setText("Meier, Rechts");
        f.OK->click();
    });
    EXPECT_EQ(GVAuswahlForm->ExecuteWithCaption(u"x", 461), 1);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{WideToUtf8(GetLangText("FirstPersonNotEntered")),
                                                          WideToUtf8(GetLangText("SecondPersonUnknown"))}));
    EXPECT_EQ(GVAuswahlForm->FirstPerson.get(), left);
    EXPECT_EQ(GVAuswahlForm->SecondPerson.get(), right);
    // Links and Rechts share only their father, so Top is the common ancestor.
    ASSERT_EQ(FindCommonAncestor(left, right), top);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TGemVorfahrForm&>(d);
        EXPECT_EQ(f._GVPerson->text(), "Meier, Top");
        // Panel 0 holds the first person and panel 8 the second, and panel 1 between them stays
        // empty.
        EXPECT_EQ(f.Panels[0]->text(), "Meier, Links");
        EXPECT_EQ(f.Panels[8]->text(), "Meier, Rechts");
        EXPECT_EQ(f.Panels[1]->text(), "");
        // Connectors lead only into filled panels, from the ancestor to each first one.
        std::vector<bool> shown;
        for (const QFrame* line : f.Connectors) shown.push_back(!line->isHidden());
        // Of the 16 connectors, only 0 and 8 are shown, one from the ancestor to each side's first
        // panel.
        std::vector<bool> expected(16, false);
        expected[0] = expected[8] = true;
        EXPECT_EQ(shown, expected);
        // Clicking a person's panel makes that person the current person.
        f.Panels[8]->click();
    });
    ExecModal(*GemVorfahrForm);
    EXPECT_EQ(CurrentPerson.get(), right);
    // The current person is cleared so it does not carry over to other tests.
    CurrentPerson = nullptr;
}

} // namespace
