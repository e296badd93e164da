// The list dialog and the ancestor-list options, scripted offscreen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <cstring>
#include <string>
#include <vector>

#include "FrameUiTestSupport.h"
#include "app/SettingTable.h"
#include "app/Settings.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/OptionenForm.h"
#include "platform/FileOps.h"
#include "platform/IniFiles32.h"
#include "platform/ProfileIni.h"
#include "reports/ui/ALOptionenForm.h"
#include "reports/ui/ListDruckForm.h"

namespace {

class ListFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CreateAppForm(ListDruckForm);
        CreateAppForm(ALOptionenForm);
    }
    void TearDown() override {
        FrameUiTest::TearDown();
        ListDruckForm = nullptr;
        ALOptionenForm = nullptr;
        OptionenForm = nullptr;
    }
    // The answer runs when the scripted UI shows the modal dialog. The tests read ShowModal's
    // result as 1 for OK and 2 for cancel.
    int Run(std::function<void(TListDruckForm&)> action) {
        ui_.Answer([action](QDialog& d) { action(static_cast<TListDruckForm&>(d)); });
        return ListDruckForm->ShowModal();
    }
    int RunOptions(std::function<void(TALOptionenForm&)> action) {
        ui_.Answer([action](QDialog& d) { action(static_cast<TALOptionenForm&>(d)); });
        return ALOptionenForm->ShowModal();
    }
    int Stored(const char* key) const {
        // -99 tells that the key is absent from the settings file's "Druck" section.
        return ReadSettingFileInt(ProfileIniFile(GetSettingsFilePath(false)), "Druck", key, -99);
    }
};

TEST_F(ListFormsTest, OkStoresThePagesAndWritesTheSettings) {
    ListPrintOptions.Partner = 5;
    ListPrintOptions.PersDaten = 15;
    ListPrintOptions.Liste = 1;
    WriteSetting("Druck", "ZuDruckendeNF", "1");
    EXPECT_EQ(Run([](TListDruckForm& f) {
                  // Liste 1 opens on page 1, and Partner 5, out of range, checks the last radio
                  // button, weglassen.
                  EXPECT_EQ(f.PageControl1->currentIndex(), 1);
                  EXPECT_TRUE(f.weglassen->isChecked());
                  EXPECT_EQ(f.ZuDruckendeNF->currentIndex(), 1);
                  for (QCheckBox* box : {f.Ueberschrift, f.Kirchliches, f.Zusaetze, f.Quellen}) EXPECT_TRUE(box->isChecked());
                  // The stored setting, not the global, selects index 1 in ZuDruckendeNF.
                  EXPECT_TRUE(f.Inklusive->isVisible());
                  // The birthday page hides the boxes, yet their state is stored.
                  f.PageControl1->setCurrentIndex(3);
                  EXPECT_FALSE(f.Inklusive->isVisible());
                  f.Ueberschrift->setChecked(false);
                  f.ZuDruckendeNF->setCurrentIndex(2);
                  f.OK->click();
              }),
              1);
    // The open page becomes Liste: 3. Unchecking the heading box clears one bit of PersDaten, so
    // 15 turns into 7.
    EXPECT_EQ(ListPrintOptions.Liste, 3);
    EXPECT_EQ(ListPrintOptions.Partner, 2);
    EXPECT_EQ(ListPrintOptions.PersDaten, 7);
    EXPECT_EQ(Stored("Partner"), 2);
    EXPECT_EQ(Stored("PersDaten"), 7);
    EXPECT_EQ(Stored("Liste"), 3);
    EXPECT_EQ(Stored("ZuDruckendeNF"), 2);
}

TEST_F(ListFormsTest, CancelChangesNothing) {
    const TListPrintOptions before = ListPrintOptions;
    EXPECT_EQ(Run([](TListDruckForm& f) {
                  f.PageControl1->setCurrentIndex(2);
                  f.chronologisch->setChecked(true);
                  f.Quellen->setChecked(false);
                  f.Abbruch->click();
              }),
              2);
    // The whole options struct is compared byte by byte, so no field may change on cancel.
    EXPECT_EQ(std::memcmp(&before, &ListPrintOptions, sizeof before), 0);
    EXPECT_EQ(Stored("FLSortierung"), -99); // nothing written
}

TEST_F(ListFormsTest, GenerationEditsFollowTheRunTimeRule) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"5a", 5}, {" 12", 12}, {"x", 0}, {"70000", 4464}, {"-3", -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunOptions([&](TALOptionenForm& f) {
                      f.GenMax->setText(QString::fromUtf8(c.text));
                      f.GenLast->setText(QString::fromUtf8(c.text));
                      // Checking dieletzten makes GenArt 2, so the last-generations field is in
                      // use.
                      f.dieletzten->setChecked(true);
                      f.OK->click();
                  }),
                  1);
        EXPECT_EQ(ListPrintOptions.GenMax, c.value);
        EXPECT_EQ(ListPrintOptions.GenLetzt, c.value);
        EXPECT_EQ(ListPrintOptions.GenArt, 2);
    }
    // Confirming this dialog alone changes only the globals and writes nothing to the settings
    // file.
    EXPECT_EQ(Stored("GenMax"), -99); // the list dialog's OK saves them
}

TEST_F(ListFormsTest, BothDialogsAgreeOnTheOrder) {
    ListPrintOptions.ALSortierung = 0;
    // Linie 7, out of range, must load as the last line button, Mutterstamm.
    ListPrintOptions.Linie = 7;
    Run([this](TListDruckForm& f) {
        EXPECT_TRUE(f.Kennziffern->isChecked());
        // The answer for the nested options dialog has to be in place before the button opens it,
        // since that dialog is modal too.
        ui_.Answer([](QDialog& d) {
            auto& o = static_cast<TALOptionenForm&>(d);
            EXPECT_TRUE(o.Mutterstamm->isChecked()); // any other line value
            EXPECT_TRUE(o.Kennziffern->isChecked());
            o.Stmme->setChecked(true);
            o.OK->click();
        });
        f.ALOptionen->click();
        // The list dialog's order buttons must follow what the options dialog just confirmed.
        EXPECT_TRUE(f.Staemme->isChecked());
        f.Abbruch->click();
    });
    // Confirmed inside a cancelled list dialog, the options stay in the globals.
    EXPECT_EQ(ListPrintOptions.ALSortierung, 1);
    // Mutterstamm was loaded as the last choice and confirmed unchanged, so Linie becomes 2, not 7
    // again.
    EXPECT_EQ(ListPrintOptions.Linie, 2);
}

TEST_F(ListFormsTest, OptionsButtonOpensThePrintPage) {
    CreateAppForm(OptionenForm);
    int page = -1;
    Run([&](TListDruckForm& f) {
        // The page is read while the options dialog is showing, that is, the page the button
        // opened it on.
        ui_.Answer([&](QDialog&) { page = OptionenForm->ActivePage(); });
        f.Optionen2->click();
        f.Abbruch->click();
    });
    EXPECT_EQ(page, TOptionenForm::PageDrucken);
    // Shown lists the dialogs in the order they opened.
    EXPECT_EQ(ui_.Shown(), (QStringList{"ListDruckForm", "OptionenForm"}));
}

TEST_F(ListFormsTest, TheShippedLanguagesTranslateBothForms) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        CopyShippedLang(language);
        // The language files are read from the copy made in the test's temporary program folder.
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        for (QWidget* form : {static_cast<QWidget*>(ListDruckForm), static_cast<QWidget*>(ALOptionenForm)}) {
            const std::string section = form->objectName().toStdString();
            std::vector<std::string> keys;
            file.ReadSection(section, keys);
            // Each form's section must be well filled, and every key except the caption must name
            // a child object. The part before a '.' is the object name, and the rest chooses what
            // is translated.
            EXPECT_GT(keys.size(), 10u);
            for (std::string key : keys) {
                if (key == "$CAPTION") continue;
                if (const auto dot = key.find('.'); dot != std::string::npos) key.resize(dot);
                EXPECT_NE(form->findChild<QObject*>(QString::fromStdString(key)), nullptr) << key;
            }
            TranslateComponents(file, form->objectName(), form);
        }
        // At its smallest the dialog shows the five list tabs whole, side by side.
        ListDruckForm->show();
        // At its minimum size the tab bar must still hold the last list tab entirely, so no tab is
        // cut off or scrolled away.
        ListDruckForm->resize(ListDruckForm->minimumSizeHint());
        ListDruckForm->layout()->activate();
        const QTabBar& lists = *ListDruckForm->PageControl1->tabBar();
        EXPECT_LE(lists.tabRect(lists.count() - 1).right(), lists.width() - 1);
        ListDruckForm->hide();
    }
    // Deutsch is translated last, so the forms now carry its texts, umlauts included.
    EXPECT_EQ(ListDruckForm->windowTitle(), "Drucken einer Liste");
    EXPECT_EQ(ListDruckForm->Staemme->text(), QString::fromUtf8("nach Stämmen"));
    EXPECT_EQ(ALOptionenForm->Stmme->text(), QString::fromUtf8("Stämme"));
    // The translation must not change the number of choices in ZuDruckendeNF.
    EXPECT_EQ(ListDruckForm->ZuDruckendeNF->count(), 3);
    EXPECT_EQ(ListDruckForm->PageControl1->tabText(4), QString::fromUtf8("Personenblätter"));
}

} // namespace
