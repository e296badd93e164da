// The tool-bar dialog on a tool bar of the thirteen plain buttons and the
// poster button.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include <memory>

#include "FrameUiTestSupport.h"
#include "app/ui/TBAnpassenForm.h"

using namespace kgtest;

namespace {

// The fixture builds a tool bar of thirteen tracked actions, a separator after the third, and a
// poster action inserted before the last. A menu action is appended after them. All thirteen are
// then hidden or shown from a flag string.
class TBAnpassenFormTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        // Settings are loaded before the form is created. TearDown loads them again, because the
        // second test expects no stored visibility value.
        LoadSettings();
        CreateAppForm(TBAnpassenForm);
        barOwner_ = std::make_unique<QToolBar>();
        menuOwner_ = std::make_unique<QMenu>();
        QToolBar& bar_ = *barOwner_;
        QMenu& menuButton_ = *menuOwner_;
        const char* names[13] = {"TBDateiOeffnen", "TBDateiSpeichern", "TBPersonEingeben", "TBGeheZu",
                                 "TBPlausi", "TBAngleichen", "TBSortieren", "TBListeDrucken",
                                 "TBTafelDrucken", "TBSuchenNach", "TBHilfe", "TBTipp", "ToolButton2"};
        const char* captions[13] = {"Öffnen", "Speichern", "Neu", "Gehe zu", "Prüfung", "Angleichen", "Sortieren",
                                    "Liste", "Tafel", "Suchen", "Hilfe", "Tipp", "Beenden"};
        for (int i = 0; i < 13; ++i) {
            if (i == 3) bar_.addSeparator();
            // The poster action is not pushed into buttons_, so the flag indices 0 to 12 follow
            // buttons_ and skip it.
            if (i == 12) bar_.addAction(QStringLiteral("Posterdruck"))->setObjectName(QStringLiteral("TBPosterdruck"));
            QAction* a = bar_.addAction(QString::fromUtf8(captions[i]));
            a->setObjectName(QLatin1String(names[i]));
            buttons_.push_back(a);
        }
        menuButton_.setTitle(QStringLiteral("Menü"));
        bar_.addAction(menuButton_.menuAction()); // a button of another style
        // The default flags hide index 5 (Angleichen) and index 6 (Sortieren).
        Apply("1111100111111");
    }
    void TearDown() override {
        // The bar and the menu are released before the base TearDown, mirroring their creation
        // after the base SetUp.
        barOwner_.reset();
        menuOwner_.reset();
        FrameUiTest::TearDown();
        LoadSettings();
    }
    // Flag i sets the visibility of buttons_[i]. A string shorter than the list hides the rest, so
    // "11" shows only the first two.
    void Apply(const std::string& flags) {
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setVisible(i < flags.size() && flags[i] == '1');
    }
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < TBAnpassenForm->TBButtonsListe->count(); ++i)
            items << TBAnpassenForm->TBButtonsListe->item(i)->text();
        return items;
    }

    std::unique_ptr<QToolBar> barOwner_; // made once the application exists
    std::unique_ptr<QMenu> menuOwner_;
    std::vector<QAction*> buttons_;
};

TEST_F(TBAnpassenFormTest, UntickingSearchStoresTheTextAndHidesTheButtonAtOnce) {
    std::string applied;
    // The hook records the flags the dialog applies and also applies them to the bar, so
    // visibility can be checked.
    TBAnpassenForm->ApplyVisibility = [&](const std::string& flags) {
        applied = flags;
        Apply(flags);
    };
    // The callback runs while the modal dialog is open, then closes it with a button.
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(Items().size(), 13); // neither the poster button nor the menu button
        EXPECT_FALSE(Items().contains(QStringLiteral("Posterdruck")));
        EXPECT_EQ(TBAnpassenForm->TBButtonsListe->item(5)->checkState(), Qt::Unchecked); // hidden by default
        EXPECT_EQ(TBAnpassenForm->TBButtonsListe->item(9)->text(), "Suchen");
        // Unticking row 9 turns the tenth flag to 0: "1111100111111" becomes "1111100110111".
        TBAnpassenForm->TBButtonsListe->item(9)->setCheckState(Qt::Unchecked);
        TBAnpassenForm->ButtonOK->click();
    });
    // OK makes ShowModal return 1. The Nein button in the next test returns 2.
    EXPECT_EQ(TBAnpassenForm->ShowModal(barOwner_.get()), 1);
    EXPECT_EQ(applied, "1111100110111");
    EXPECT_FALSE(buttons_[9]->isVisible());
    EXPECT_EQ(ReadSettingString("Allgemein", "TBButtonVisibility", ""), "1111100110111");
}

TEST_F(TBAnpassenFormTest, CancelChangesNothingAndAShortTextsHiddenButtonsShowUnticked) {
    // Only Öffnen and Speichern stay visible, so exactly two rows start ticked.
    Apply("11");
    bool applied = false;
    TBAnpassenForm->ApplyVisibility = [&](const std::string&) { applied = true; };
    ui_.Answer([&](QDialog&) {
        int ticked = 0;
        for (int i = 0; i < TBAnpassenForm->TBButtonsListe->count(); ++i)
            ticked += TBAnpassenForm->TBButtonsListe->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(ticked, 2);
        TBAnpassenForm->TBButtonsListe->item(5)->setCheckState(Qt::Checked);
        TBAnpassenForm->ButtonNein->click();
    });
    EXPECT_EQ(TBAnpassenForm->ShowModal(barOwner_.get()), 2);
    EXPECT_FALSE(applied);
    // The "none" default comes back, which proves that cancelling wrote no value.
    EXPECT_EQ(ReadSettingString("Allgemein", "TBButtonVisibility", "none"), "none");
}

} // namespace
