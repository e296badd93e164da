/*
 * Drives the Qt chart print dialog through its widgets and checks that it agrees with the headless
 * form state. SetUp writes a frame style file and the settings keys before the form is created, so
 * the form loads them. ui_.Answer runs a callback on the modal dialog while ShowModal runs.
 * ShowModal gives 1 after OK and 2 after Abbruch. The last test applies the two shipped languages
 * and checks the entries, the translated texts and the width of the tab bar.
 */
#include "FrameUiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QLayout>

#include "app/ui/FormTranslation.h"
#include "charts/ui/TafelDruckForm.h"
#include "platform/IniFiles32.h"

namespace {

class TafelDruckFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        // The Rahmen folder and Rahmen.ini must exist before the form is created, so that the
        // Zweig style is listed and its margin is loaded.
        std::filesystem::create_directories(tmp_ / "prog" / "Rahmen");
        kgtest::WriteFileBytes(tmp_ / "prog" / "Rahmen.ini", "[Zweig]\nMann=Rahmen\\m.bmp\nRandLinks=3\n");
        WriteSetting("Tafel", "TafelDaten", "10100000");
        WriteSetting("Tafel", "TafelDaten2", "101000001");
        WriteSetting("Tafel", "Rahmen", "Zweig");
        WriteSetting("Tafel", "SchriftRahmen", "Courier New");
        // TafelArt 2 opens on the third chart sheet, TabSheet3.
        WriteSetting("Ahnentafel", "TafelArt", "2");
        WriteSetting("Sanduhr", "RahmenBreite", "61");
        CreateAppForm(TafelDruckForm);
    }
    TTafelDruckForm& Form() { return *TafelDruckForm; }
};

TEST_F(TafelDruckFormTest, ShowsTheLoadedValuesAndStoresThemOnOk) {
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TTafelDruckForm&>(d);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet3);
        EXPECT_EQ(f.PageControl2->currentWidget(), f.TabSheetDarstellung);
        EXPECT_EQ(f.RahmenBreiteSU->value(), 61);
        EXPECT_EQ(f.FrameFont->text(), "Courier New");
        EXPECT_FALSE(f.FrameFont->isEnabled());
        EXPECT_EQ(f._Kastenwahl->currentText(), "Zweig");
        // The Zweig picture file is not written, so the no-file text shows in place of the image.
        EXPECT_TRUE(f.NoFileTextM->isVisibleTo(&f)); // the picture is missing
        EXPECT_FALSE(f.ImageM->isVisibleTo(&f));
        EXPECT_FALSE(f.MaxAnzGen->isEnabled());
        // Ticking NichtAlleGen enables MaxAnzGen, and Ok then stores NichtAlleGen as 1.
        f.NichtAlleGen->setChecked(true);
        EXPECT_TRUE(f.MaxAnzGen->isEnabled());
        EXPECT_EQ(f.TafelDatenListe->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(f.TafelDatenListe->item(1)->checkState(), Qt::Unchecked);
        // Ticking item 1 turns TafelDaten2 into "111000001" and adds id 101 to the chart's data
        // items.
        f.TafelDatenListe->item(1)->setCheckState(Qt::Checked);
        // The fourth sheet is stored as TafelArt 3.
        f.PageControl1->setCurrentWidget(f.TabSheet4);
        f.RahmenBreiteSU->setValue(70);
        f.OK->click();
    });
    EXPECT_EQ(Form().ShowModal(), 1);
    // The headless road from the same start gives the same chart state.
    EXPECT_EQ(Form().Chart.SelectedDataItems, (std::vector<int>{102, 101, 105, 109}));
    EXPECT_EQ(Form().Chart.FrameMarginLeft, 3);
    EXPECT_EQ(Form().Chart.FrameFont, "Courier New");
    const ProfileIniFile ini(GetSettingsFilePath(false));
    EXPECT_EQ(ini.ReadString("Ahnentafel", "TafelArt", ""), "3");
    EXPECT_EQ(ini.ReadString("Ahnentafel", "NichtAlleGen", ""), "1");
    EXPECT_EQ(ini.ReadString("Sanduhr", "RahmenBreite", ""), "70");
    EXPECT_EQ(ini.ReadString("Tafel", "TafelDaten2", ""), "111000001");
    // A headless Load of the same file must give back what the dialog stored.
    TafelDruckFormState headless;
    headless.Load();
    EXPECT_EQ(headless.Tab, 3);
    EXPECT_EQ(headless.RahmenBreiteSU, 70);
}

TEST_F(TafelDruckFormTest, StyleBoxesFollowTheirTwins) {
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TTafelDruckForm&>(d);
        // Setting the index does not run the change handler here, so the test calls it itself
        // before checking the twin box.
        f.SUATStilCB->setCurrentIndex(3);
        f.SUATStilCBChange();
        EXPECT_EQ(f.ATStilCB->currentIndex(), 3);
        f.Abbruch->click();
    });
    // Cancelling gives 2.
    EXPECT_EQ(Form().ShowModal(), 2);
}

TEST_F(TafelDruckFormTest, TheShippedLanguagesTranslateEveryComponent) {
    // Deutsch is applied last, so the text checks after the loop see German texts.
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        ExpectSectionNamesComponents(Form(), language, "TafelDruckForm");
        EXPECT_EQ(Form().ATStilCB->count(), 5);
        EXPECT_EQ(Form().STStilCB->count(), 4);
        EXPECT_EQ(Form().TafelDatenListe->count(), 9);
        // At its smallest the dialog shows the four chart kinds whole, side by side.
        Form().show();
        Form().resize(Form().minimumSizeHint());
        // The layout is activated so the tab geometry matches the minimum size before the last
        // tab's right edge is compared with the bar's width.
        Form().layout()->activate();
        const QTabBar& kinds = *Form().PageControl1->tabBar();
        EXPECT_LE(kinds.tabRect(kinds.count() - 1).right(), kinds.width() - 1);
        Form().hide();
    }
    EXPECT_EQ(Form().windowTitle(), "Drucken einer Tafel");
    EXPECT_EQ(Form().TafelDatenListe->item(8)->text(), "Hochzeitsdatum");
    EXPECT_EQ(Form().ATStilCB->itemText(4), QString::fromUtf8("große Verwandtschaftstafel"));
    EXPECT_EQ(Form().PageControl1->tabText(0), "Ahnentafel (seitenbasiert)");
}

} // namespace
