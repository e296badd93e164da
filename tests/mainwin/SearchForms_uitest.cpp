// The search-and-replace dialog and the hit list on screen, answered by
// script: what follows the search on each page and switch, the hit list's
// buttons, the word-list page's files, and the shipped translations.

#include "FrameUiTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "MainViewRecorder.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/OptionenForm.h"
#include "app/StandardWarnings.h"
#include "mainwin/MainView.h"
#include "SheetCallsDouble.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchCommand.h"
#include "mainwin/SearchWordFiles.h"
#include "mainwin/ui/SuchNachForm.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "model/ChangeState.h"
#include "platform/IniFiles32.h"
#include "model/NameBuffers.h"
#include "platform/StoredText.h"

namespace {

using kgfamily::AddPerson;

// What the person sheet saw when it was opened.
struct SheetVisit {
    // The current person when the sheet was opened.
    TPerson* person;
    // How many entries the hit list held at that moment.
    int hits;
};

// Resets the global search state at both ends of every test, creates the search dialog and the hit
// list, and adds three persons: Meier Anna with a date, Schulz Carl, and Albers Berta whose notes
// contain Meier. The sheet callable only records each opening.
class SearchFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        Reset();
        CreateAppForm(SuchNachForm);
        CreateAppForm(SuchlisteForm);
        anna = AddPerson("Meier", "Anna", "1850");
        carl = AddPerson("Schulz", "Carl");
        berta = AddPerson("Albers", "Berta");
        berta->Notes = OwnedText("geb. Meier");
        sheet_.showSheet = [this](int, int) {
            int n = 0;
            // Counts the hit list by walking its Next links while the sheet is open.
            for (TPersonRef* r = HitList; r; r = r->Next) ++n;
            visits.push_back({CurrentPerson, n});
            return NavigatorSheetCalls::SheetResult{true, -1};
        };
    }
    void TearDown() override {
        Reset();
        FrameUiTest::TearDown();
    }
    // Clears the hit list, current person, family, search words and name buffers, resets the
    // search options to their defaults and the two list flags to 0, and clears the change flag.
    static void Reset() {
        ClearPersonRefList();
        CurrentPerson = nullptr;
        ClearFamily();
        ClearSearchWords();
        SearchOptions = TSearchOptions{};
        SuchlisteVorab = 0;
        GeschlosseneSuchgruppe = 0;
        ClearModified();
        ClearNameBuffers();
    }

    TSuchNachForm& Form() { return *SuchNachForm; }
    // Whether a message box showed the text of that key.
    bool Asked(const char* key) const {
        // Compares with the text the key has in the language now loaded, so a language switch
        // changes what matches.
        for (const std::string& text : ui_.AskedTexts())
            if (text == WideToUtf8(GetLangText(key))) return true;
        return false;
    }
    TSuchlisteForm& List() { return *SuchlisteForm; }
    kgtest::FunctionSheetCalls sheet_;

    // Answers the search dialog: the typed text on the search page, or the
    // two texts on the replace page.
    void AnswerSearch(const QString& words, bool hitListFirst, bool closedGroup = false) {
        ui_.Answer([=](QDialog& d) {
            auto& f = static_cast<TSuchNachForm&>(d);
            f.PageControl->setCurrentWidget(f.SuchSeite);
            f.Suchbegriff->setText(words);
            f.Suchliste->setChecked(hitListFirst);
            f.GeschlosseneGruppe->setChecked(closedGroup);
            f.OK->click();
        });
    }
    void AnswerReplace(const QString& search, const QString& replacement, bool hitListFirst) {
        // It does not switch pages; it checks that the dialog opened on the replace page, as
        // ExecuteSearchDialog(false, ...) does below.
        ui_.Answer([=](QDialog& d) {
            auto& f = static_cast<TSuchNachForm&>(d);
            EXPECT_EQ(f.PageControl->currentWidget(), f.ErsetzSeite);
            f.Suchwoerter->setText(search);
            f.Ersetzwoerter->setText(replacement);
            f.Suchliste->setChecked(hitListFirst);
            f.OK->click();
        });
    }

    TPerson* anna = nullptr;
    TPerson* carl = nullptr;
    TPerson* berta = nullptr;
    std::vector<SheetVisit> visits;
    kgtest::MainViewRecorder view;
};

TEST_F(SearchFormsTest, TheSheetOpensOnTheFirstHitAndTheNavigatorShowsIt) {
    struct Row {
        bool closedGroup;
        int hitsWhileOpen;
    };
    // Without the closed group the hit list is already empty when the sheet opens; with it, the
    // list still holds Anna by name and Berta by her notes.
    for (const Row& r : {Row{false, 0}, Row{true, 2}}) {
        SCOPED_TRACE(r.closedGroup);
        visits.clear();
        view.calls.clear();
        // The blanks and the tab around the word are dropped, leaving one search word, and lower
        // case still finds Meier.
        AnswerSearch(QStringLiteral("  meier \t "), false, r.closedGroup);
        Form().ExecuteSearchDialog(true, view);
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(visits[0].person, anna) << "the first hit in list order";
        EXPECT_EQ(visits[0].hits, r.hitsWhileOpen);
        // Either way, the hit list is emptied once the sheet is back.
        EXPECT_EQ(HitList, nullptr);
        EXPECT_EQ(CurrentPerson, anna);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"menus", "navigator"}));
        EXPECT_EQ(CountSearchWords(), 1);
        EXPECT_EQ(GeschlosseneSuchgruppe, r.closedGroup ? 1 : 0);
    }
}

TEST_F(SearchFormsTest, CancelSearchesNothingAndNoHitRefreshesTheNavigator) {
    ui_.Answer([](QDialog& d) { static_cast<TSuchNachForm&>(d).Abbruch->click(); });
    Form().ExecuteSearchDialog(true, view);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(SearchWords, nullptr);

    AnswerSearch(QStringLiteral("Niemand"), true);
    // No hit: a message, no sheet, and only the navigator is refreshed.
    Form().ExecuteSearchDialog(true, view);
    EXPECT_TRUE(Asked("NoMatchFound"));
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(view.calls, std::vector<std::string>{"navigator"});
}

TEST_F(SearchFormsTest, TheReplacePageWithoutHitListReplacesAtOnce) {
    AnswerReplace(QStringLiteral("Meier"), QStringLiteral("Maier"), false);
    // With the hit list unticked, the replacement runs in names and notes right away, marks the
    // data changed and ends with a message.
    Form().ExecuteSearchDialog(false, view);
    EXPECT_EQ(anna->BirthName.str(), "Maier");
    EXPECT_EQ(berta->Notes.str(), "geb. Maier");
    EXPECT_EQ(carl->BirthName.str(), "Schulz");
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(HitList, nullptr);
    EXPECT_TRUE(Asked("EverythingReplaced"));
}

TEST_F(SearchFormsTest, TheHitListIsSortedReplacesStaysOpenAndGoesToTheChosenPerson) {
    AnswerReplace(QStringLiteral("Meier"), QStringLiteral("Maier"), true);
    // Children are not counted in the rows, with or without dates.
    kgfamily::AddChildEntry(anna, "Albers, Berta", berta);
    kgfamily::AddChildEntry(berta, "Albers, Dora", nullptr);
    QStringList items;
    bool stayedOpen = false, disabledAfter = false, shown = false;
    std::vector<std::string> windowWhileOpen;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchlisteForm&>(d);
        shown = f.AllesErsetzen->isVisible() && f.AllesErsetzen->isEnabled();
        const QAbstractItemModel& rows = *f.LBPersonen->model();
        // Read before Replace All, so Anna still shows as Meier here.
        for (int i = 0; i < rows.rowCount(); ++i) items << rows.index(i, 0).data().toString();
        EXPECT_EQ(f.windowTitle(), QString::fromStdU16String(FormatLangTextI("HitListXPersons", 2)));
        view.calls.clear();
        // Replaces while the list stays open; the main window refreshes caption, menus and
        // navigator, and the button is disabled afterwards.
        f.AllesErsetzen->click();
        // The main window shows the new texts while the list is still open.
        windowWhileOpen = view.calls;
        stayedOpen = f.isVisible();
        disabledAfter = !f.AllesErsetzen->isEnabled();
        // Row 0 is Berta: the rows sort by name, and Anna's row carries her date in brackets.
        f.LBPersonen->setCurrentIndex(rows.index(0, 0)); // Albers, in the list after Meier
        f.OK->click();
    });
    Form().ExecuteSearchDialog(false, view);
    EXPECT_TRUE(shown);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Albers, Berta"), QStringLiteral("Meier, Anna [1850]")}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(disabledAfter);
    EXPECT_EQ(windowWhileOpen, (std::vector<std::string>{"caption", "menus", "navigator"}));
    EXPECT_EQ(anna->BirthName.str(), "Maier");
    EXPECT_NE(ModifiedFlag, 0);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].person, berta);
    // Going to Berta leaves her surname and given names in the name search buffers.
    EXPECT_EQ(NameSearchSurname, "Albers");
    EXPECT_EQ(NameSearchGivenNames, "Berta");
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(SearchFormsTest, GoToWithoutAChoiceAsksAndTheSearchPageHidesTheReplaceButton) {
    bool replaceHidden = false;
    AnswerSearch(QStringLiteral("Meier"), true);
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchlisteForm&>(d);
        // On the search page, the Replace All button is hidden.
        replaceHidden = f.AllesErsetzen->isHidden();
        f.LBPersonen->clearSelection();
        f.LBPersonen->setCurrentIndex(QModelIndex());
        // With no row chosen, the OK asks and the list stays open; Abbruch then ends it without a
        // sheet.
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        f.Abbruch->click();
    });
    Form().ExecuteSearchDialog(true, view);
    EXPECT_TRUE(replaceHidden);
    EXPECT_TRUE(Asked("NoPersonChoosen"));
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(SearchFormsTest, CaptionPagesAndTheRefusedReplacement) {
    // The group deletion's showing: no replace page, caption "Search".
    QString caption;
    bool replaceTab = true;
    // HideReplace hides the replace tab at index 2 and gives the caption Search.
    Form().State.HideReplace = 1;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchNachForm&>(d);
        caption = f.windowTitle();
        replaceTab = f.PageControl->isTabVisible(2);
        f.Abbruch->click();
    });
    EXPECT_EQ(ExecModal(Form()), SearchDialogCancel);
    EXPECT_EQ(caption, QString::fromStdU16String(GetLangText("Search")));
    EXPECT_FALSE(replaceTab);

    // The next from the main window: the replace page again; a replacement
    // with a tab is refused and the dialog stays.
    Form().State.SearchOnly = 0;
    bool stayed = false;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchNachForm&>(d);
        caption = f.windowTitle();
        replaceTab = f.PageControl->isTabVisible(2);
        EXPECT_EQ(f.focusWidget(), f.Suchwoerter);
        f.Suchwoerter->setText(QStringLiteral("Meier"));
        // A tab in the replacement is refused with a message; the dialog stays and no search words
        // are stored.
        f.Ersetzwoerter->setText(QStringLiteral("Ma\tier"));
        f.OK->click();
        stayed = f.isVisible();
        f.Abbruch->click();
    });
    EXPECT_EQ(ExecModal(Form()), SearchDialogCancel);
    EXPECT_EQ(caption, QString::fromStdU16String(GetLangText("SearchAndReplace")));
    EXPECT_TRUE(replaceTab);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(Asked("ReplacementHasControlChars"));
    EXPECT_EQ(SearchWords, nullptr);
}

TEST_F(SearchFormsTest, ExactTextStaysChosenAndTheWordListPageSavesAndLoads) {
    const std::string path = (tmp_ / "words.sb").string();
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.path = path;
    // Both file dialogs, for saving and then loading, get the same path.
    ui_.AnswerFileDialog(chosen);
    ui_.AnswerFileDialog(chosen);
    Info = 0;
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TSuchNachForm&>(d);
        f.PageControl->setCurrentWidget(f.SuchlistSeite);
        // Four lines, with an empty one and a repeated eins. Saving writes eins, Müller and an
        // empty line in the stored encoding, each ended by CR LF, without the repeated eins, and
        // loading shows eins and Müller.
        f.SWListe->setPlainText(QString::fromUtf8("eins\nM\u00fcller\n\neins"));
        f.Speichern->click();
        f.SWListe->clear();
        f.Laden->click();
        EXPECT_EQ(f.SWListe->toPlainText(), QString::fromUtf8("eins\nM\u00fcller"));
        f.PageControl->setCurrentWidget(f.SuchSeite);
        // Exact text keeps geb. Meier as one search word, blank included, and leaves AnyWord at 0.
        f.genauerText->setChecked(true);
        f.Suchbegriff->setText(QStringLiteral("geb. Meier"));
        f.OK->click();
    });
    EXPECT_EQ(ExecModal(Form()), SearchDialogOk);
    EXPECT_EQ(kgtest::ReadFileBytes(path), WideToStored(u"eins") + "\r\n" + WideToStored(u"M\u00fcller") + "\r\n\r\n");
    EXPECT_EQ(SearchWordFileName, path);
    EXPECT_EQ(CountSearchWords(), 1) << "one word with its blank";
    EXPECT_EQ(SearchOptions.AnyWord, 0);

    bool exact = false;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchNachForm&>(d);
        exact = f.genauerText->isChecked();
        EXPECT_EQ(f.PageControl->currentWidget(), f.SuchSeite);
        f.Abbruch->click();
    });
    // Set to 1 before the next showing, yet the exact-text radio stays checked and the dialog
    // opens on the search page.
    SearchOptions.AnyWord = 1;
    ExecModal(Form());
    EXPECT_TRUE(exact);
}

TEST_F(SearchFormsTest, TheOptionsButtonOpensTheSearchPageAndTheRadioButtonsFollowIt) {
    CreateAppForm(OptionenForm);
    SearchOptions.AnyWord = 0;
    int page = -1;
    bool anyAfter = false, exactAfter = true;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TSuchNachForm&>(d);
        f.genauerText->setChecked(true);
        // The options click opens the options dialog, whose queued answer runs inside it and sets
        // AnyWord to 1; back in the search dialog, the radios follow that setting.
        f.Optionen->click();
        anyAfter = f.einesderWoerter->isChecked();
        exactAfter = f.genauerText->isChecked();
        f.Abbruch->click();
    });
    ui_.Answer([&](QDialog& d) {
        page = OptionenForm->ActivePage();
        EXPECT_EQ(SearchOptions.AnyWord, 0) << "the word mode reached the settings first";
        SearchOptions.AnyWord = 1; // "mindestens ein Suchbegriff", stored by the dialog's OK
        d.done(1);
    });
    ExecModal(Form());
    EXPECT_EQ(page, TOptionenForm::PageSuche);
    EXPECT_EQ(SearchOptions.AnyWord, 1);
    EXPECT_TRUE(anyAfter);
    EXPECT_FALSE(exactAfter);
}

TEST_F(SearchFormsTest, RepeatSearchOpensTheDialogWithoutWordsElseTheSheetOnTheFirstHit) {
    ui_.Answer([](QDialog& d) { static_cast<TSuchNachForm&>(d).Abbruch->click(); });
    // With no search words stored, repeating opens the search dialog.
    Form().RepeatSearchClick(view);
    EXPECT_EQ(ui_.Shown(), QStringList{QStringLiteral("SuchNachForm")});

    AppendSearchWord("Meier");
    GeschlosseneSuchgruppe = 1;
    // With a stored word and the closed group, repeating skips the dialog and opens the sheet on
    // Anna with both hits listed.
    Form().RepeatSearchClick(view);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].person, anna);
    EXPECT_EQ(visits[0].hits, 2);
    EXPECT_EQ(HitList, nullptr);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"count", "menus", "navigator"}));
}

TEST_F(SearchFormsTest, TheShippedLanguagesTranslateEveryComponent) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        CopyShippedLang(language);
        ApplyLanguage(language);
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        for (QDialog* form : {static_cast<QDialog*>(&Form()), static_cast<QDialog*>(&List())}) {
            std::vector<WideString> keys;
            // Reads every line of the form's section in the copied language file.
            ReadIniSectionW(file, form->objectName().toStdString(), keys);
            ASSERT_FALSE(keys.empty());
            for (const WideString& line : keys) {
                // The key is the text before the equals sign; a line without one is taken whole.
                const QString key = QString::fromStdU16String(line.substr(0, line.find(u'=')));
                // $CAPTION names no child object and is skipped.
                if (key == "$CAPTION") continue;
                EXPECT_NE(form->findChild<QObject*>(key), nullptr) << key.toStdString();
            }
        }
    }
    // Deutsch was applied last, so these texts are the German ones.
    EXPECT_EQ(Form().PageControl->tabText(1), "Suchliste");
    EXPECT_EQ(Form().einesderWoerter->text(), QString::fromUtf8("eines der Wörter (ODER-Verknüpfung)"));
    EXPECT_EQ(List().AllesErsetzen->text(), "Alles &Ersetzen");
}

} // namespace
