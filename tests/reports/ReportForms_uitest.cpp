// The HTML options dialog and the style-sheet choice, scripted offscreen, and
// the reports' dialog seam answered by them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "FrameUiTestSupport.h"
#include "app/SettingTable.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/OptionenForm.h"
#include "platform/FileOps.h"
#include "platform/IniFiles32.h"
#include "platform/ProfileIni.h"
#include "platform/QtStrings.h"
#include "reports/ui/CSSSelectForm.h"
#include "reports/ui/FormReportDialogs.h"
#include "reports/ui/HTMLOptionenForm.h"

namespace {

// Fixture for the two report forms. SetUp creates both through CreateAppForm on top of the
// offscreen frame support. TearDown clears the three form globals, OptionenForm included, so no
// form pointer carries over into the next test.
class ReportFormsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CreateAppForm(HTMLOptionenForm);
        CreateAppForm(CSSSelectForm);
    }
    void TearDown() override {
        FrameUiTest::TearDown();
        HTMLOptionenForm = nullptr;
        CSSSelectForm = nullptr;
        OptionenForm = nullptr;
    }
    // Shows the options dialog, runs the action on it and returns the result.
    int Run(std::function<void(THTMLOptionenForm&)> action) {
        // ui_.Answer registers the callback that runs once the next dialog is shown, with the
        // dialog cast to the options form. ShowModal then returns that dialog's result: 1 after OK
        // and 2 after Abbruch in the tests below.
        ui_.Answer([action](QDialog& d) { action(static_cast<THTMLOptionenForm&>(d)); });
        return HTMLOptionenForm->ShowModal();
    }
    // The style sheets that WriteSheet creates sit in the same temporary directory as this target,
    // and there the style-sheet choice finds them.
    std::string Target() const { return (tmp_ / "list.htm").string(); }
    // ASSERT_TRUE inside a void helper only returns from the helper; the calling test goes on,
    // with the failure recorded.
    void WriteSheet(const char* name) { ASSERT_TRUE(WriteFileAtomic((tmp_ / name).string(), "p {}")); }
};

// Reads the colour with red in the low byte, green in the middle byte and blue in the high byte.
// For example, 0xEE0000 gives red 0, green 0 and blue 0xEE.
QColor Rgb(int windowsValue) { return QColor(windowsValue & 0xFF, (windowsValue >> 8) & 0xFF, windowsValue >> 16); }

TEST_F(ReportFormsTest, GlyphsAndSamplesShowTheSavedColours) {
    const int colors[6] = {0xFFFFFF, 0x000000, 0xEE0000, 0x00CC00, 0x8B1A55, 0x0000CC};
    int* settings[6] = {&HTMLColor, &HTMLColor1, &HTMLColor2, &HTMLColor3, &HTMLColor4, &HTMLColor5};
    for (int i = 0; i < 6; ++i) *settings[i] = colors[i];
    // Index 7 is past the font list, so the combo box falls back to its first entry, checked below
    // as index 0 with Times New Roman.
    HTMLFont = 7; // no entry: the first
    EXPECT_EQ(Run([&](THTMLOptionenForm& f) {
                  for (int i = 0; i < 6; ++i) {
                      SCOPED_TRACE(i);
                      // Each colour button's icon, rendered at 40 by 14, has a transparent
                      // outermost ring, then a one-pixel black frame, then the saved colour from
                      // pixel 2 inward.
                      const QImage glyph = f.ColorButtons[i]->icon().pixmap(40, 14).toImage();
                      ASSERT_EQ(glyph.size(), QSize(40, 14));
                      EXPECT_EQ(glyph.pixelColor(0, 0).alpha(), 0); // silver is transparent
                      EXPECT_EQ(glyph.pixelColor(39, 13).alpha(), 0);
                      EXPECT_EQ(glyph.pixelColor(1, 1), QColor(Qt::black));
                      EXPECT_EQ(glyph.pixelColor(38, 12), QColor(Qt::black));
                      EXPECT_EQ(glyph.pixelColor(2, 2), Rgb(colors[i]));
                      EXPECT_EQ(glyph.pixelColor(37, 11), Rgb(colors[i]));
                      if (i > 0) {
                          // Colours 1 to 5 go to the five sample texts; colour 0 is the sample
                          // panel's background, checked after the loop.
                          EXPECT_EQ(f.SampleTexts[i - 1]->palette().color(QPalette::WindowText), Rgb(colors[i]));
                      }
                  }
                  EXPECT_EQ(f.SamplePanel->palette().color(QPalette::Window), Rgb(colors[0]));
                  EXPECT_EQ(f._HTMLFontCB->currentIndex(), 0);
                  EXPECT_EQ(f.SampleTexts[0]->font().family(), "Times New Roman");
                  // Changing the font entry restyles every sample at once, without waiting for OK.
                  f._HTMLFontCB->setCurrentIndex(2);
                  for (const QLabel* sample : f.SampleTexts) EXPECT_EQ(sample->font().family(), "Courier New");
                  f.Abbruch->click();
              }),
              2);
}

TEST_F(ReportFormsTest, CancelKeepsTheSettingsAndOkSavesThem) {
    HTMLColor1 = 0x000000;
    HTMLFont = 0;
    HTMLPics = 1;
    // A colour chosen in the colour dialog, then Abbruch: nothing changes.
    EXPECT_EQ(Run([this](THTMLOptionenForm& f) {
                  // This nested answer handles the colour dialog that the button click opens while
                  // the options dialog is still showing.
                  ui_.Answer([](QDialog& d) {
                      static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 255, 0));
                      d.accept();
                  });
                  f.ColorButtons[1]->click();
                  // The dialog keeps its working colours in state; QColor(0, 255, 0) is stored as
                  // 0x00FF00. The matching sample text changes at once.
                  EXPECT_EQ(f.state.colors[1], 0x00FF00);
                  EXPECT_EQ(f.SampleTexts[0]->palette().color(QPalette::WindowText), QColor(0, 255, 0));
                  f._HTMLFontCB->setCurrentIndex(2);
                  f.Abbruch->click();
              }),
              2);
    // After Abbruch, the chosen colour and font change never reached the globals.
    EXPECT_EQ(HTMLColor1, 0x000000);
    EXPECT_EQ(HTMLFont, 0);

    // Opened again: the saved colours; a cancelled colour dialog changes nothing; OK saves.
    EXPECT_EQ(Run([this](THTMLOptionenForm& f) {
                  EXPECT_EQ(f.state.colors[1], 0x000000);
                  ui_.Answer([](QDialog& d) {
                      static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
                      d.reject();
                  });
                  f.ColorButtons[2]->click();
                  // A rejected colour dialog leaves the working colour at the saved HTMLColor2,
                  // even though the dialog's current colour was changed.
                  EXPECT_EQ(f.state.colors[2], HTMLColor2);
                  ui_.Answer([](QDialog& d) {
                      static_cast<QColorDialog&>(d).setCurrentColor(QColor(255, 0, 0));
                      d.accept();
                  });
                  f.ColorButtons[0]->click();
                  f._HTMLFontCB->setCurrentIndex(1);
                  f.Bildausgabe->setChecked(false);
                  f.OK->click();
              }),
              1);
    // The accepted QColor(255, 0, 0) is stored with red in the low byte, which gives 0x0000FF.
    EXPECT_EQ(HTMLColor, 0x0000FF);
    EXPECT_EQ(HTMLFont, 1);
    EXPECT_EQ(HTMLPics, 0);
    // OK also writes the values to the settings file under "Allgemein". The -1 default would show
    // up if a key had not been written.
    const ProfileIniFile file(GetSettingsFilePath(false));
    EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", "HTMLColor", -1), 0x0000FF);
    EXPECT_EQ(ReadSettingFileInt(file, "Allgemein", "HTMLFont", -1), 1);
}

TEST_F(ReportFormsTest, PrivacyButtonOpensTheOptionsOnTheirPrivacyPage) {
    CreateAppForm(OptionenForm);
    int page = -1;
    Run([&](THTMLOptionenForm& f) {
        // This answer runs when the general options dialog opens and records which page it was
        // opened on.
        ui_.Answer([&](QDialog&) { page = OptionenForm->ActivePage(); });
        f.DatenschutzOptionen->click();
        f.Abbruch->click();
    });
    EXPECT_EQ(page, TOptionenForm::PageDatenschutz);
    // Shown lists the object names of the dialogs in the order they appeared: the options dialog
    // opened on top of the HTML dialog.
    EXPECT_EQ(ui_.Shown(), (QStringList{"HTMLOptionenForm", "OptionenForm"}));
}

TEST_F(ReportFormsTest, TheOptionsGroupShowsOnlyWithItsSwitches) {
    Run([](THTMLOptionenForm& f) {
        // With none of its switches visible, the options group stays hidden.
        EXPECT_FALSE(f.OptionenGroupBox->isVisibleTo(&f));
        f.Abbruch->click();
    });
    // The family book's variants show some of them.
    HTMLOptionenForm->Datenschutz->setVisible(true);
    HTMLOptionenForm->DatenschutzOptionen->setVisible(true);
    Run([](THTMLOptionenForm& f) {
        EXPECT_TRUE(f.OptionenGroupBox->isVisibleTo(&f));
        EXPECT_FALSE(f.Bildausgabe->isVisibleTo(&f));
        EXPECT_TRUE(f.Datenschutz->isVisibleTo(&f));
        f.Abbruch->click();
    });
}

TEST_F(ReportFormsTest, StyleSheetChoice) {
    // With no .css file beside the target, the result is empty and no dialog appears.
    EXPECT_EQ(ChooseCssFile(Target()), ""); // no style sheet: no dialog
    EXPECT_TRUE(ui_.Shown().isEmpty());
    // b.css is written first, yet the check below finds a.css at index 1, the preselected entry.
    WriteSheet("b.css");
    WriteSheet("a.css");
    const struct {
        int select; // -1: keep the preselection
        bool closeBox;
        const char* file;
    } cases[] = {{-1, false, "a.css"}, {2, false, "b.css"}, {0, false, ""}, {2, true, "b.css"}, {0, true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.select << (c.closeBox ? " close box" : " OK"));
        ui_.Answer([&c](QDialog& d) {
            auto& f = static_cast<TCSSSelectForm&>(d);
            // Each call fills the combo box anew, so every case starts from the preselection at
            // index 1.
            EXPECT_EQ(f.cbCSSFile->currentIndex(), 1); // the first style sheet
            // The first entry is the language text for "no style sheet", shown in angle brackets.
            EXPECT_EQ(f.cbCSSFile->itemText(0), "<" + ToQString(GetLangText("NoCssFile")) + ">");
            if (c.select >= 0) f.cbCSSFile->setCurrentIndex(c.select);
            if (c.closeBox) d.close();
            else f.OK->click();
        });
        EXPECT_EQ(ChooseCssFile(Target()), c.file);
    }
}

TEST_F(ReportFormsTest, ReportDialogsAnswerThroughTheForms) {
    // FormReportDialogs answers the report writer's questions through the form globals set up in
    // SetUp.
    FormReportDialogs dialogs;
    WideString title = u"Birthday list";
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<THTMLOptionenForm&>(d);
        EXPECT_EQ(f.HTMLTitel->text(), "Birthday list");
        // The UTF-8 title typed into the field comes back as the UTF-16 title, umlaut included.
        f.HTMLTitel->setText(QString::fromUtf8("Geburtstage der Müllers"));
        f.OK->click();
    });
    EXPECT_TRUE(dialogs.AskHtmlTitle(title));
    EXPECT_EQ(title, u"Geburtstage der M\u00fcllers");
    // Pressing Abbruch makes AskHtmlTitle return false.
    ui_.AnswerButton("Abbruch");
    EXPECT_FALSE(dialogs.AskHtmlTitle(title));

    // With one sheet, that sheet is the preselected index 1, so OK returns its name.
    WriteSheet("only.css");
    ui_.AnswerButton("OK");
    EXPECT_EQ(dialogs.ChooseCssFile(Target()), "only.css");

    // Without the forms: the prefilled title and no style sheet, no dialog.
    HTMLOptionenForm = nullptr;
    CSSSelectForm = nullptr;
    ui_.Clear();
    title = u"Birthday list";
    EXPECT_TRUE(dialogs.AskHtmlTitle(title));
    EXPECT_EQ(title, u"Birthday list");
    EXPECT_EQ(dialogs.ChooseCssFile(Target()), "");
    EXPECT_TRUE(ui_.Shown().isEmpty());
}

TEST_F(ReportFormsTest, TheShippedLanguagesTranslateBothForms) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        // CopyShippedLang places the language's .lng file under tmp_/prog, where it is read next.
        CopyShippedLang(language);
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        for (QWidget* form : {static_cast<QWidget*>(HTMLOptionenForm), static_cast<QWidget*>(CSSSelectForm)}) {
            // Each form's section in the language file is named after the form's object name.
            const std::string section = form->objectName().toStdString();
            // Every key of the section names a component of the form.
            std::vector<std::string> keys;
            file.ReadSection(section, keys);
            EXPECT_GT(keys.size(), 4u);
            for (const std::string& key : keys) {
                // $CAPTION carries the window title and names no child, so it is skipped.
                if (key != "$CAPTION") {
                    EXPECT_NE(form->findChild<QObject*>(QString::fromStdString(key)), nullptr) << key;
                }
            }
            // English is applied first and German second, so the German texts are the ones checked
            // after the loop.
            TranslateComponents(file, form->objectName(), form);
        }
    }
    EXPECT_EQ(HTMLOptionenForm->windowTitle(), "HTML Optionen");
    EXPECT_EQ(HTMLOptionenForm->findChild<QLabel*>("HTMLCol2Label")->text(), QString::fromUtf8("&Verknüpfungstext"));
    EXPECT_EQ(CSSSelectForm->findChild<QLabel*>("Label2")->text(), "Welche CSS-Datei soll verwendet werden?");
}

} // namespace
