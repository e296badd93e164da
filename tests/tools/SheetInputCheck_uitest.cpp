// The input check of the person sheet on screen: the check dialog keeps the
// sheet on the person until its finding is ignored, Esc after "Back" cancels
// without a further store or check, and the shipped languages reach every
// component of the dialog.

#include "SheetFormTestSupport.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "controls/ui/TntLookupEdit.h"
#include "editing/ui/BlattForm.h"
#include "platform/IniFiles32.h"
#include "platform/StoredText.h"
#include "tools/ui/PlausiForm.h"

namespace {

// QLineEdit::setText clears the modified flag, so it is set again afterwards to make the sheet
// treat the date as typed by the user.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setModified(true);
}

class SheetInputCheckTest : public sheettest::SheetFormTest {
protected:
    void SetUp() override {
        SheetFormTest::SetUp();
        // The check dialog is made before the sheet opens, so the input check has a form to show
        // and the test can read its state at the end.
        CreateAppForm(PlausiForm);
    }
};

TEST_F(SheetInputCheckTest, TheInputCheckKeepsTheSheetOnThePersonUntilIgnored) {
    sheettest::ScopedSheetSettings on(1, 0, 1);
    // Each store of the sheet runs the input check on the person, which opens the check dialog
    // when it finds something.
    host_.check = [](TPerson* p) { return RunInputCheck(p); };
    TPerson* p = kgfamily::AddPerson("Berger", "Anna");
    CurrentPerson = p;
    QStringList seen;
    // Open gives the sheet's result: 1 here, where the sheet stores and closes, and 2 in the Esc
    // test below.
    EXPECT_EQ(Open([&](TBlattForm& form) {
                  // There is no 31st of February, so the check reports the birthday as invalid and
                  // the dialog appears on the first OK.
                  TypeInto(form.vGebDatum, "31.02.1900");
                  ui_.Answer([&](QDialog& d) {
                      auto& plausi = static_cast<TPlausiForm&>(d);
                      // The captions of both buttons and the finding shown in the memo are
                      // collected here and compared with the language texts after the sheet has
                      // closed.
                      seen << plausi.OK->text() << plausi.Abbruch->text() << plausi.PersonenMemo->toPlainText();
                      EXPECT_TRUE(plausi.PlausiOption->isVisibleTo(&plausi));
                      plausi.OK->click(); // "Back"
                  });
                  form.SBtnOK->click();
                  EXPECT_TRUE(form.isVisible());
                  EXPECT_EQ(form.vGebDatum->text(), "31.02.1900");
                  EXPECT_EQ(CurrentPerson.get(), p);
                  // The second check dialog is answered with its _Abbruch button, whose caption is
                  // "Ignore" (seen[1]), so the refused date is kept and the sheet stores.
                  ui_.AnswerButton(QStringLiteral("_Abbruch")); // "Ignore"
                  form.SBtnOK->click();
              }),
              1);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QString::fromStdU16String(GetLangText("Back")));
    EXPECT_EQ(seen[1], QString::fromStdU16String(GetLangText("Ignore")));
    // The finding is the language text followed by the refused value in brackets and a full stop.
    EXPECT_EQ(seen[2], QString::fromStdU16String(GetLangText("InvalidBirthday")) + " [31.02.1900].");
    EXPECT_STREQ(GetText(p, 2), "31.02.1900");
    EXPECT_EQ(PlausiForm->State.inputCheckMode, 0);
}

TEST_F(SheetInputCheckTest, EscapeAfterTheInputChecksBackIsCancelAndStoresNothingMore) {
    sheettest::ScopedSheetSettings on(1, 0, 1);
    host_.check = [](TPerson* p) { return RunInputCheck(p); };
    TPerson* p = kgfamily::AddPerson("Berger", "Anna");
    // A stored birth place gives the look-up edit a value to return to when Esc restores it.
    p->BirthPlace = OwnedText("Wien");
    CurrentPerson = p;
    const auto key = [](QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    EXPECT_EQ(Open([&](TBlattForm& form) {
                  TypeInto(form.vGebDatum, "31.02.1850");
                  ui_.Answer([](QDialog& d) { static_cast<TPlausiForm&>(d).OK->click(); }); // "Back"
                  form.SBtnOK->click();
                  ASSERT_TRUE(form.isVisible());
                  // Edits after "Back"; Esc in a look-up edit first restores its text, then cancels.
                  TypeInto(form.vBeruf, "Schmied");
                  // The look-up edit gets focus before the new text is typed, so it holds "Wien"
                  // as the text to restore.
                  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
                  QApplication::sendEvent(form.vGebOrt, &in);
                  TypeInto(form.vGebOrt, "Graz");
                  // The first Esc only restores the edit's text, and the sheet stays open.
                  key(form.vGebOrt, Qt::Key_Escape);
                  EXPECT_TRUE(form.isVisible());
                  EXPECT_EQ(form.vGebOrt->text(), "Wien");
                  key(form.vGebOrt, Qt::Key_Escape);
                  EXPECT_FALSE(form.isVisible());
              }),
              2);
    EXPECT_EQ(ui_.Shown(), (QStringList{"BlattForm", "PlausiForm"})); // no store and no check on the way out
    EXPECT_STREQ(GetText(p, 3), "Wien");
    // The occupation typed after "Back" never reached the person, because the sheet closed without
    // storing.
    EXPECT_EQ(GetText(p, 4), nullptr);
    // The date the check refused left with the sheet: the person is as it was.
    EXPECT_EQ(GetText(p, 2), nullptr);
}

TEST_F(SheetInputCheckTest, TheShippedLanguagesTranslateEveryComponentOfTheCheckDialog) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        CopyShippedLang(language);
        ApplyLanguage(language);
        // The language file copied into the program folder is read directly, so the check covers
        // the file as it ships.
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        std::vector<WideString> keys;
        ReadIniSectionW(file, "PlausiForm", keys);
        ASSERT_FALSE(keys.empty());
        for (const WideString& line : keys) {
            QString key = QString::fromStdU16String(line.substr(0, line.find(u'=')));
            if (key == "$CAPTION") continue;
            // A key such as "OK.Caption" names the child object before its first dot, and that
            // name must exist on the dialog; "$CAPTION" is the form's own caption and was skipped
            // above.
            key = key.section(QLatin1Char('.'), 0, 0);
            EXPECT_NE(PlausiForm->findChild<QObject*>(key), nullptr) << key.toStdString();
        }
    }
}

} // namespace
