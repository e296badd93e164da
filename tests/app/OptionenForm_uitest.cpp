// The options dialog on screen: every page shows its settings, OK stores
// them (and the settings file keeps them for the next start), Cancel and a
// bad margin store nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include "FrameUiTestSupport.h"
#include "app/OptionenFormState.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/OptionenForm.h"
#include "controls/ui/TntCheckGroupBox.h"
#include "platform/IniFiles32.h"
#include "platform/Locale.h"
#include "platform/Shell.h"

using namespace kgtest;

namespace {

// Fixture that loads the settings and creates the options form for each test. TearDown reloads the
// settings after the base teardown, so values a test left in the globals are replaced before the
// next test.
class OptionenFormTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        LoadSettings();
        CreateAppForm(OptionenForm);
    }
    void TearDown() override {
        FrameUiTest::TearDown();
        LoadSettings();
    }
    // Shows the dialog, runs the action on it and returns the dialog's result.
    int Run(std::function<void(TOptionenForm&)> action) {
        // The action is queued as the answer to the next dialog shown, so it runs inside
        // ShowModal. Every action here ends with OK or Abbruch, and the tests expect 1 and 2 as
        // the results of those.
        ui_.Answer([action](QDialog& d) { action(static_cast<TOptionenForm&>(d)); });
        return OptionenForm->ShowModal();
    }
    template <class W>
    static W* C(TOptionenForm& f, const char* name) {
        auto* w = qobject_cast<W*>(f.Control(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Collects every tree item in iterator order, top-level items and children alike, and selects
    // the one at position page. at() throws when page is past the last item.
    static void Tree(TOptionenForm& f, int page) {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(f.TabTreeView); *it; ++it) items.push_back(*it);
        f.TabTreeView->setCurrentItem(items.at(static_cast<std::size_t>(page)));
    }
    // Sends one key press per character to the widget, so the widget's own input handling runs,
    // which setText would bypass. The round-trip test relies on this when it expects "1a2" to be
    // stored as 12.
    static void Type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }

    // Points XDG_DATA_HOME at the test's temporary folder for the lifetime of the fixture.
    ScopedEnvVar data_{"XDG_DATA_HOME", (tmp_ / "data").string()};
    ScopedProgramRecorder programs_;
};

// A dotted binding name means a QListWidget before the dot and a row index after it, and that row
// must exist. Any other name must resolve through Control.
TEST_F(OptionenFormTest, EveryBindingHasItsControlAndBothLanguagesEveryComponent) {
    TOptionenForm& f = *OptionenForm;
    for (const OptionBinding& b : OptionBindings()) {
        SCOPED_TRACE(b.control);
        const QString name = QLatin1String(b.control);
        if (name.contains(QLatin1Char('.'))) {
            auto* list = f.findChild<QListWidget*>(name.section(QLatin1Char('.'), 0, 0));
            ASSERT_NE(list, nullptr);
            EXPECT_LT(name.section(QLatin1Char('.'), 1).toInt(), list->count());
        } else {
            EXPECT_NE(f.Control(b.control), nullptr);
        }
    }
    // The page stack must hold exactly PageCount pages.
    EXPECT_EQ(f._PageControl1->count(), TOptionenForm::PageCount);
    // Each shipped language file must have an entry in section OptionenForm, under the widget's
    // object name, for every named label, button and group box. "?" is the default, and getting it
    // back means the key is missing.
    for (const char* lang : {"English", "Deutsch"}) {
        CopyShippedLang(lang);
        TIniFile32 file((tmp_ / "prog" / (std::string(lang) + ".lng")).string());
        for (QWidget* w : f.findChildren<QWidget*>()) {
            const QString n = w->objectName();
            const bool texted = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                qobject_cast<QGroupBox*>(w);
            // Widgets without a name, Qt's internal ones and names starting with '_' have no
            // language entry to check.
            if (!texted || n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n.startsWith(QLatin1Char('_')))
                continue;
            // Qt's own parts of the tab bar, and the example filled at run time.
            if (qobject_cast<QTabBar*>(w->parent()) || n == QLatin1String("Datumsbeispiel")) continue;
            // Radio buttons whose parent has the radioGroup property set are skipped.
            if (qobject_cast<QRadioButton*>(w) && w->parent()->property("radioGroup").toBool()) continue;
            if (qobject_cast<QAbstractButton*>(w) && static_cast<QAbstractButton*>(w)->text() == QLatin1String("..."))
                continue;
            SCOPED_TRACE(std::string(lang) + " " + n.toStdString());
            EXPECT_NE(file.ReadString("OptionenForm", n.toStdString(), "?"), "?");
        }
    }
}

// Changes controls on many pages, presses OK and checks the globals. It then reopens the dialog to
// see the stored values shown, and finally saves and reloads to check that they survive a restart.
TEST_F(OptionenFormTest, EveryPageRoundTripsThroughOkAndANewStart) {
    // The folder dialog opened by FolderButtonClick(3) receives this path, which is then checked
    // in FolderSettings[3].
    ui_.AnswerFolder((tmp_ / "pics").string());
    EXPECT_EQ(Run([&](TOptionenForm& f) {
                  f.AllgemeineOptionen->item(10)->setCheckState(Qt::Checked); // hide pictures
                  f.AllgemeineOptionen->item(2)->setCheckState(Qt::Unchecked); // no splash
                  f.FolderButtonClick(3);
                  C<QSpinBox>(f, "SichKopie")->setValue(0);
                  f.MarkKeineClick();
                  C<QCheckBox>(f, "Beruf")->setChecked(true);
                  C<QGroupBox>(f, "Uebereinstimmungen")->findChildren<QRadioButton*>()[0]->setChecked(true);
                  f.TextModuleEdits[1]->clear();
                  // A margin with a comma decimal passes the OK check and is stored as the same
                  // text.
                  f.TextModuleEdits[7]->setText(QStringLiteral("1,5"));
                  C<QRadioButton>(f, "RBOhneDatum")->setChecked(true);
                  C<QRadioButton>(f, "RBVWieLebende")->setChecked(true);
                  C<QLineEdit>(f, "EditDSVJahretot")->setText(QStringLiteral("x12")); // pasted
                  auto* minAge = C<QLineEdit>(f, "EditPlausiMinAlterGeburt");
                  minAge->clear();
                  // Cleared first, so that only the typed characters decide the stored value.
                  Type(minAge, QStringLiteral("1a2"));
                  C<QComboBox>(f, "ZuDruckendeNF")->setCurrentIndex(0);
                  C<TTntCheckGroupBox>(f, "GeschwisterAT")->SetChecked(true);
                  C<QSpinBox>(f, "MaxAnzGenAT")->setValue(7);
                  f.AbstandZwischenRahmen->setValue(75);
                  f.OK->click();
              }),
              1);
    EXPECT_EQ(NavigatorBild, 0);
    EXPECT_EQ(FolderSettings[3], (tmp_ / "pics").string());
    EXPECT_EQ(BackupNum, 0);
    EXPECT_EQ(Kopie, 0);
    EXPECT_EQ(SearchOptions.Occupation, 1); // the box captioned "Beruf" stores "Partner"
    EXPECT_EQ(SearchOptions.Dates, 0);
    EXPECT_EQ(SearchOptions.AnyWord, 0);
    EXPECT_TRUE(TextModuleStrings[1].empty());
    EXPECT_EQ(TextModuleStrings[7], "1,5");
    // The two radio buttons chosen above are checked here as DSLRB 2 and DSVRB 1.
    EXPECT_EQ(DSLRB, 2);
    EXPECT_EQ(DSVRB, 1);
    // "x12" has no leading digits, so the stored value is 0.
    EXPECT_EQ(DSVJahretot, 0);
    EXPECT_EQ(PlausiMinAlterGeburt, 12); // the letter was not taken
    EXPECT_EQ(ZuDruckendeNF, 0);
    EXPECT_EQ(ATGeschwister, 1);
    EXPECT_EQ(ATMaxAnzGen, 7);
    EXPECT_FLOAT_EQ(PlatzZwischenRahmen, 0.75f);
    // Unticking row 2 of AllgemeineOptionen is read back through ReadShowSplash rather than a
    // global.
    EXPECT_FALSE(ReadShowSplash());

    // The next show displays what was stored.
    Run([&](TOptionenForm& f) {
        EXPECT_EQ(f.AllgemeineOptionen->item(10)->checkState(), Qt::Checked);
        EXPECT_TRUE(C<QCheckBox>(f, "Beruf")->isChecked());
        EXPECT_FALSE(C<QCheckBox>(f, "Datumsfelder")->isChecked());
        EXPECT_TRUE(C<QRadioButton>(f, "RBOhneDatum")->isChecked());
        EXPECT_EQ(C<QLineEdit>(f, "EditPlausiMinAlterGeburt")->text(), "12");
        EXPECT_EQ(f.AbstandZwischenRahmen->value(), 75);
        // This is the second show, so it displays what the first OK stored.
        EXPECT_TRUE(C<QRadioButton>(f, "RBStandard")->isChecked()); // "TafelUeberschriftEigene" 0
        f.TafelUeberschriftEdit->setFocus();
        // textEdited is emitted by hand after the focus is set, the way typing would emit it.
        f.TafelUeberschriftEdit->textEdited(QStringLiteral("x")); // typing chooses "Eigene:"
        EXPECT_TRUE(C<QRadioButton>(f, "RBEigene")->isChecked());
        // Abbruch, so this second show stores nothing.
        f.Abbruch->click();
    });
    // A normal exit writes the rest; the next start reads everything back.
    SaveSettingsOnExit();
    // Reloading after the save replaces the globals with what the file holds.
    LoadSettings();
    EXPECT_EQ(NavigatorBild, 0);
    EXPECT_EQ(SearchOptions.Occupation, 1);
    EXPECT_EQ(DSLRB, 2);
    EXPECT_EQ(PlausiMinAlterGeburt, 12);
    EXPECT_EQ(ATMaxAnzGen, 7);
    EXPECT_EQ(TextModuleStrings[7], "1,5");
}

// A margin that fails the check keeps the dialog open, with one warning box of flags 48. It
// switches to the print page and focuses the bad edit. After Abbruch, none of the other changes
// made in the same run are stored.
TEST_F(OptionenFormTest, ABadMarginStoresNothingAndFocusesItsEdit) {
    for (const char* bad : {"-1", "abc"}) {
        SCOPED_TRACE(bad);
        ui_.Clear();
        Run([&](TOptionenForm& f) {
            C<QCheckBox>(f, "GanzeWorte")->setChecked(true);
            f.AllgemeineOptionen->item(0)->setCheckState(Qt::Unchecked);
            f.TextModuleEdits[7]->setText(QString::fromLatin1(bad));
            f.OK->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.ActivePage(), TOptionenForm::PageDruckenAllgemein);
            EXPECT_EQ(f.focusWidget(), f.TextModuleEdits[7]);
            f.Abbruch->click();
        });
        // Exactly one box per attempt, because ui_ is cleared at the top of each pass.
        ASSERT_EQ(ui_.Asked().size(), 1u);
        EXPECT_EQ(ui_.Asked()[0].flags, 48u);
        EXPECT_EQ(ui_.AskedTexts()[0], WideToUtf8(GetLangText("ValueIsNotNumeric")));
        EXPECT_EQ(SearchOptions.WholeWords, 0);
        // LetzteAHN stays 1 even though row 0 was unticked, because that change was never stored.
        EXPECT_EQ(LetzteAHN, 1);
        // The margin keeps its loaded value, not the rejected text.
        EXPECT_EQ(TextModuleStrings[7], "2.54");
    }
}

TEST_F(OptionenFormTest, CancelChangesNothingAndTheLastPageStays) {
    OptionenForm->StartPageIndex = TOptionenForm::PageDatenschutz;
    // Two answers are queued. The first is for the options dialog and the second for the colour
    // dialog that HTMLFarbwahlClick opens inside it.
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TOptionenForm&>(d);
        EXPECT_EQ(f.ActivePage(), TOptionenForm::PageDatenschutz);
        // The page's help context is held in the helpContext property.
        EXPECT_EQ(f.property("helpContext").toInt(), 4676);
        f.HTMLFarbwahlClick(); // a colour is chosen, then the dialog is cancelled
        C<TTntCheckGroupBox>(f, "GBDSLebende")->SetChecked(false);
        f.Abbruch->click();
    });
    ui_.Answer([](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(1, 2, 3));
        d.accept();
    });
    // Abbruch makes ShowModal return 2. The chosen colour and the unticked group are both dropped.
    EXPECT_EQ(OptionenForm->ShowModal(), 2);
    EXPECT_EQ(DSLebende, 1);
    EXPECT_EQ(NavigatorColor, 0xFBF8F0);
    // With -1 the dialog opens on the page it last showed, which is still Datenschutz after the
    // cancelled run.
    OptionenForm->StartPageIndex = -1;
    Run([&](TOptionenForm& f) {
        EXPECT_EQ(f.ActivePage(), TOptionenForm::PageDatenschutz);
        EXPECT_TRUE(C<TTntCheckGroupBox>(f, "GBDSLebende")->GetChecked());
        f.OK->click();
    });
    EXPECT_EQ(NavigatorColor, 0xFBF8F0); // the cancelled colour is not stored by the next OK
}

// The maximum age entered on the Plausi page shows at once on the Datenschutz page, and OK stores
// 105 in both globals. A control's help request carries its page's context, and opening it targets
// the fragment "hc" followed by that number.
TEST_F(OptionenFormTest, TheMaximumAgeIsOneValueOnTwoPagesAndF1OpensThePagesHelp) {
    Run([&](TOptionenForm& f) {
        Tree(f, TOptionenForm::PagePlausi);
        C<QLineEdit>(f, "EditPlausiMaxAlter")->setText(QStringLiteral("105"));
        Tree(f, TOptionenForm::PageDatenschutz);
        EXPECT_EQ(C<QLineEdit>(f, "EditDSmaxAlter")->text(), "105");
        const HelpRequest request = HelpRequestOf(f.Control("EditDSmaxAlter"));
        EXPECT_EQ(request.context, 4676);
        ShowHelpRequest(request);
        // UnterkategorieClick(2) moves to the list-printing page and selects its tree item under
        // the Drucken node.
        f.UnterkategorieClick(2);
        EXPECT_EQ(f.ActivePage(), TOptionenForm::PageDruckenListen);
        EXPECT_EQ(f.TabTreeView->currentItem()->parent()->text(0), "Drucken");
        f.OK->click();
    });
    EXPECT_EQ(DSmaxAlter, 105);
    EXPECT_EQ(PlausiMaxAlter, 105);
    ASSERT_EQ(HelpOpened().size(), 1u);
    EXPECT_EQ(HelpOpened()[0].fragment(), "hc4676");
}

// Out-of-range values are written straight into the settings file and reloaded. The spin edits
// then show them clamped, 1000 as 99 and 0 as 1.
TEST_F(OptionenFormTest, SpinEditsClampValuesFromTheSettingsFile) {
    WriteSetting("Ahnenposter", "ATMaxAnzGen", "1000");
    WriteSetting("Dateien", "AutoSpeichernMinuten", "0");
    LoadSettings();
    Run([&](TOptionenForm& f) {
        EXPECT_EQ(C<QSpinBox>(f, "MaxAnzGenAT")->value(), 99);
        EXPECT_EQ(C<QSpinBox>(f, "seAutoSpeichern")->value(), 1);
        f.Abbruch->click();
    });
}

// ApplyAutoSaveTimer is static. It sets the interval to minutes times 60000, so 5 gives 300000,
// and the flag starts or stops the timer.
TEST_F(OptionenFormTest, AutoSaveTimerTakesTheNewIntervalAndState) {
    QTimer timer;
    // The timer runs at 15 minutes first, so both the change of interval and the stop can be seen.
    timer.setInterval(15 * 60000);
    timer.start();
    TOptionenForm::ApplyAutoSaveTimer(timer, 5, true);
    EXPECT_EQ(timer.interval(), 300000);
    EXPECT_TRUE(timer.isActive());
    TOptionenForm::ApplyAutoSaveTimer(timer, 5, false);
    EXPECT_FALSE(timer.isActive());
}

// LinkAhnClick writes the association into mimeapps.list under tmp_/config as soon as it is
// clicked, even though the run is then cancelled. A later OK with the first radio button of
// RGAhnDatei sets AhnLink to 0 and removes the entry.
TEST_F(OptionenFormTest, LinkNowRegistersEvenWhenCancelledAndNotLinkingUndoesIt) {
    Run([&](TOptionenForm& f) {
        f.LinkAhnClick();
        f.Abbruch->click();
    });
    const std::string apps = (tmp_ / "config" / "mimeapps.list").string();
    EXPECT_NE(ReadFileBytes(apps).find("application/x-ahnendatei=kinsgrove.desktop;"), std::string::npos);
    Run([&](TOptionenForm& f) {
        C<QGroupBox>(f, "RGAhnDatei")->findChildren<QRadioButton*>()[0]->setChecked(true);
        f.OK->click();
    });
    EXPECT_EQ(AhnLink, 0);
    EXPECT_EQ(ReadFileBytes(apps).find("application/x-ahnendatei"), std::string::npos);
}

TEST_F(OptionenFormTest, ScenarioPageShowsTheChosenDateFormatAndOkWritesTheScenario) {
    // A fixed date for today makes Datumsbeispiel predictable, and the date is set back after the
    // run.
    SetTodayForTesting(2026, 3, 9);
    Run([&](TOptionenForm& f) {
        C<QCheckBox>(f, "NotesActive")->click();
        // Ticking NotesActive enables IgnoreActive.
        EXPECT_TRUE(f.Control("IgnoreActive")->isEnabled());
        f._cbDatumstrenner->setCurrentIndex(1);
        f.cbDatumsformat->setCurrentIndex(2);
        // FormatChange is called by hand after both indices are set, so the example is rebuilt
        // from the new choice.
        f.FormatChange();
        EXPECT_EQ(f.Datumsbeispiel->text(), "2026/03/09");
        // The blank middle line is left out of the file, so NCHI is written as entry 2.
        f._IgnoreList->setPlainText(QStringLiteral("_UID\n\nNCHI"));
        f.OK->click();
    });
    SetTodayForTesting(0, 0, 0);
    // The click on NotesActive is stored as UnknownGEDCOMNote 1.
    EXPECT_EQ(UnknownGEDCOMNote, 1);
    // OK with this choice writes the scenario into the per-user Gedcom.ini under tmp_/config.
    const std::string written = ReadFileBytes(tmp_ / "config" / "kinsgrove" / "Gedcom.ini");
    EXPECT_NE(written.find("GedcomShortDateFormat=yyyy/MM/dd"), std::string::npos);
    EXPECT_NE(written.find("1=_UID\r\n2=NCHI\r\n"), std::string::npos);
}

} // namespace
