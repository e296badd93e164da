// The person sheet on screen: every field goes through its control into the
// family file, OK on an unchanged person changes nothing, Cancel, Esc and the
// close box ask nothing and keep only stored edits, steps and deletion, and
// the shipped languages reach every component.

#include "SheetFormTestSupport.h"
#include "PictureSamples.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "app/ui/FormTranslation.h"
#include "controls/ui/TntLookupEdit.h"
#include "controls/ui/TntPictureComboBox.h"
#include "editing/ui/BlattForm.h"
#include "platform/IniFiles32.h"
#include "model/Relations.h"
#include "platform/StoredText.h"

namespace {

using sheettest::FamilyBytes;

// Sets the text and then raises the edit's modified flag, because QLineEdit::setText clears that
// flag; the edit then counts as typed rather than filled by the sheet.
void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setModified(true);
}

// Sets the memo text and then marks its document modified, so the memo counts as typed, the same
// way the line-edit overload does for edits.
void Type(QPlainTextEdit* memo, const QString& text) {
    memo->setPlainText(text);
    memo->document()->setModified(true);
}

// Adds nothing to the shared sheet fixture; the tests below use its Open, host_, ui_, Form() and
// tmp_.
class BlattFormTest : public sheettest::SheetFormTest {
};

// The changes of the round trip, made once through the model (expected) and
// once through the sheet's controls.
void ChangeThroughModel(sheettest::Fixture& f) {
    TPerson* p = f.person;
    p->Title = OwnedText("Prof.");
    p->GivenNames = OwnedText("Anna _Lena_");
    p->SecondGivenNames = OwnedText("Sophie");
    p->CurrentSurname = OwnedText("Schmid");
    p->BirthName = OwnedText("Bergmann");
    p->Nicknames = OwnedText("Nani");
    p->BirthDate = OwnedText("~03.1900");
    p->BirthPlace = OwnedText("Wien-Hietzing");
    p->Occupation = OwnedText("Malerin");
    p->DeathDate = OwnedText("1981");
    p->DeathPlace = OwnedText("Graz, Steiermark");
    const char* church[10] = {"ev.", "15.03.1900", "Dom", "Wien 1", "Paten C",
                              "06.1914", "St. Paul", "Linz/Donau", "?.1981", "Friedhof"};
    for (int i = 0; i < 10; ++i) p->ExtraTexts[i] = OwnedText(church[i]);
    // The model side stores memo lines with CR LF, while the controls get the same text with LF;
    // the byte comparison only holds if the store converts LF to CR LF.
    p->Notes = OwnedText("Erste Zeile\r\nneue Zeile\r\n//privat");
    // Sources go through EncodeStoredText from UTF-16, matching the UTF-8 "Quelle ä" that
    // ChangeThroughControls types into the sources memo.
    p->Sources = OwnedText(EncodeStoredText(u"Quelle \u00e4"));
    // Sex 3 pairs with combo index 2 in ChangeThroughControls: the stored value is the index plus
    // one.
    p->Sex = 3;
    // Marriage entry 3 (slots scrolled by two): date and place, mirrored into its partner.
    CopyMarriageDate(p, 3, "1930");
    CopyMarriagePlace(p, 3, "Bad Ischl");
    // In the partner's own list this marriage is entry 0, so the mirror writes the same date and
    // place there.
    CopyMarriageDate(f.partners[3], 0, "1930");
    CopyMarriagePlace(f.partners[3], 0, "Bad Ischl");
    // Child entry 12 (slots scrolled by one row) emptied, as link removal does.
    SetChildName(p, 12, nullptr);
    SetChildLink(p, 12, nullptr);
    // Truncating to 12 keeps entries 0 to 11; the read-back at the end expects exactly 12 children
    // because of this.
    TruncateRelativeList(p->Children, 12);
}

void ChangeThroughControls(TBlattForm& f) {
    Type(f.vTitel, "Prof.");
    Type(f.vVorname, "Anna _Lena_");
    Type(f.vZweitname, "Sophie");
    Type(f.vNachname, "Schmid");
    Type(f.vGeburtsname, "Bergmann");
    Type(f.vSpitznamen, "Nani");
    Type(f.vGebDatum, "~03.1900");
    // The trailing blank is typed on purpose: the model side has none, so the bytes only match if
    // the store trims.
    Type(f.vGebOrt, "Wien-Hietzing ");
    Type(f.vBeruf, "Malerin");
    Type(f.vGestDatum, "1981");
    Type(f.vGestOrt, "Graz, Steiermark");
    // Index 2 stores Sex 3, as set in ChangeThroughModel.
    f.vGeschlechtCB->setCurrentIndex(2);
    const char* church[10] = {"ev.", "15.03.1900", "Dom", "Wien 1", "Paten C",
                              "06.1914", "St. Paul", "Linz/Donau", "?.1981", "Friedhof"};
    for (int i = 0; i < 10; ++i) Type(f.FieldEdit(SF_Church0 + i), QString::fromUtf8(church[i]));
    Type(f.MemoAnmerk, "Erste Zeile\nneue Zeile\n//privat");
    Type(f.MemoQuell, QString::fromUtf8("Quelle ä"));
    // Marriage slots hold one entry each, so value 2 puts entry 3 ("Partner 4") into slot 1; the
    // assert guards that mapping before typing.
    f.EhenScrollBar->setValue(2);
    ASSERT_EQ(f.Ehe[1].edit->text(), "Partner 4");
    Type(f.Ehe[1].date, "1930");
    Type(f.Ehe[1].place, "Bad Ischl");
    // Child slots hold three per row, so one row down slot 9 shows entry 12 ("Kind 13"); clearing
    // it matches the emptied entry 12 in the model.
    f.KindScrollBar->setValue(1);
    ASSERT_EQ(f.Kind[9].edit->text(), "Kind 13");
    f.Kind[9].edit->clear();
}

TEST_F(BlattFormTest, EveryFieldGoesThroughItsControlIntoTheFamilyFile) {
    // The expected bytes come from a fresh fixture changed through the model; the family state is
    // then reset so the second fixture starts from the same records.
    sheettest::Fixture expected = sheettest::BuildFixture();
    ChangeThroughModel(expected);
    const std::string expectedBytes = FamilyBytes();
    fftest::ResetFamilyState();

    sheettest::Fixture f = sheettest::BuildFixture();
    CurrentPerson = f.person;
    host_.centre = f.person;
    // Open runs the lambda inside the modal sheet and returns its modal result: 1 after OK here, 2
    // after the closers in the Cancel test.
    EXPECT_EQ(Open([](TBlattForm& form) {
                  EXPECT_EQ(form.vGeburtsname->text(), "Berger");
                  EXPECT_FALSE(form.GeschwScrollBar->isHidden());
                  EXPECT_EQ(form.EhenScrollBar->maximum(), 2);
                  ChangeThroughControls(form);
                  form.SBtnOK->click();
              }),
              1);
    // After OK the modified flag is up, the current person is unchanged, and the host was last
    // asked to show this person.
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(CurrentPerson.get(), f.person);
    ASSERT_FALSE(host_.shown.empty());
    EXPECT_EQ(host_.shown.back(), f.person);
    // The control path must write exactly the bytes the model path wrote, field by field.
    EXPECT_EQ(FamilyBytes(), expectedBytes);

    // And the file reads back with the changes.
    const std::string bytes = FamilyBytes();
    // A positive code means the read worked; it fills FileRecordList, a separate chain that
    // FreeReadChain releases at the end.
    ASSERT_GT(ReadFamilyFileBytes(bytes).code, 0);
    TPerson* read = nullptr;
    // The loop keeps the last person whose birth name is "Bergmann", the name both paths gave the
    // edited person.
    for (TPerson* p = GetFirstPerson(FileRecordList); p; p = p->Next)
        if (p->BirthName.view() == "Bergmann") read = p;
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(GetExtraText(read, 7), "Linz/Donau");
    EXPECT_STREQ(GetMarriagePlace(read, 3), "Bad Ischl");
    EXPECT_EQ(GetChildCount(read), 12);
    // Siblings stay at 14 because no sibling slot was touched.
    EXPECT_EQ(GetSiblingCount(read), 14);
    EXPECT_EQ(read->Sex, 3);
    fftest::FreeReadChain();
}

TEST_F(BlattFormTest, OkOnAnUnchangedPersonKeepsBytesAndTheModifiedFlag) {
    sheettest::Fixture f = sheettest::BuildFixture();
    // Notes with CR LF, a lone LF and a UTF-8 non-breaking space; showing this in the memo and
    // storing it unchanged must not rewrite the bytes.
    f.person->Notes = OwnedText("a\r\n//b\nc \xc2\xa0 d");
    ClearModified();
    const std::string before = FamilyBytes();
    CurrentPerson = f.person;
    EXPECT_EQ(Open([](TBlattForm& form) {
                  // Scrolling away and back and switching pages must not count as edits, so the
                  // flag stays 0.
                  form.KindScrollBar->setValue(2);
                  form.KindScrollBar->setValue(0);
                  form.PageControlMain->setCurrentIndex(PageEltern);
                  form.SBtnOK->click();
              }),
              1);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(FamilyBytes(), before);
}

TEST_F(BlattFormTest, CancelEscAndTheCloseBoxAskNothingAndKeepOnlyStoredEdits) {
    auto persons = kgfamily::AddPersons({"A", "B", "C"});
    host_.centre = persons[2];
    // The three ways of leaving without OK: the Cancel button, an Esc key press sent to the form,
    // and close().
    const std::function<void(TBlattForm&)> closers[] = {
        [](TBlattForm& form) { form.SBtnCancel->click(); },
        [](TBlattForm& form) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&form, &esc);
        },
        [](TBlattForm& form) { form.close(); },
    };
    int round = 0;
    for (const auto& close : closers) {
        SCOPED_TRACE(round++);
        // Clears the recorded dialogs so that Shown() lists only what this round opened.
        ui_.Clear();
        CurrentPerson = persons[0];
        EXPECT_EQ(Open([&](TBlattForm& form) {
                      Type(form.vBeruf, "Schmied");
                      form.SBtnVor->click(); // stores A, shows B
                      EXPECT_EQ(form.vTitel->text(), "");
                      // B's edit is made after the step and is never stored, so closing must drop
                      // it.
                      Type(form.vBeruf, "Bäcker");
                      close(form);
                  }),
                  2);
        // Only the sheet itself was shown: no question came up on closing.
        EXPECT_EQ(ui_.Shown(), QStringList{"BlattForm"});
        // Text 4 is the occupation: A keeps "Schmied", stored by the step, while B's "Bäcker" is
        // gone.
        EXPECT_STREQ(GetText(persons[0], 4), "Schmied");
        EXPECT_EQ(GetText(persons[1], 4), nullptr);
        EXPECT_EQ(CurrentPerson.get(), persons[2]); // the navigator's centre
        // Clears A's occupation so that the next closer starts from the same state.
        persons[0]->Occupation = OwnedText();
    }
}

TEST_F(BlattFormTest, ANewPersonIsInsertedAndABlankOneNotKept) {
    TPerson* a = kgfamily::AddPerson("Zander", "Zoe");
    host_.centre = a;
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        CurrentPerson = nullptr;
        // With no current person and NewPersonMode 1, the sheet opens for a new person: its title
        // is the "NewPerson" text and Delete is disabled.
        NewPersonMode = 1;
        EXPECT_EQ(Open([&](TBlattForm& form) {
                      EXPECT_EQ(form.windowTitle(), QString::fromStdU16String(GetLangText("NewPerson")));
                      EXPECT_FALSE(form.SBtnDelete->isEnabled());
                      if (fill) Type(form.vGeburtsname, "Adler");
                      form.SBtnOK->click();
                  }),
                  1);
        EXPECT_EQ(NewPersonMode, 0);
        // OK on a blank new person keeps nothing, so one person remains; with a birth name typed,
        // the new person is inserted as the second.
        EXPECT_EQ(kgfamily::FamilyPersons().size(), fill ? 2u : 1u);
        if (!fill) {
            EXPECT_EQ(CurrentPerson.get(), a); // as after Cancel
        } else {
            EXPECT_EQ(CurrentPerson->BirthName.view(), "Adler");
        }
    }
}

TEST_F(BlattFormTest, StartPagesAndTheExtraTagPage) {
    sheettest::Fixture f = sheettest::BuildFixture();
    // With shift_ set, each row expects the PageSonstiges tab to be visible.
    shift_ = true;
    struct Row {
        int startPage;
        int page;
        int churchPage;
    };
    // Each row maps a StartPage value to the tab it opens: 3 to PageEhen, 102 to PageKirche with
    // inner tab 1, and 7 to PageQuellen; -1 skips the inner check.
    for (Row r : {Row{3, PageEhen, -1}, Row{102, PageKirche, 1}, Row{7, PageQuellen, -1}}) {
        SCOPED_TRACE(r.startPage);
        CurrentPerson = f.person;
        Form().StartPage = r.startPage;
        Open([&](TBlattForm& form) {
            EXPECT_EQ(form.PageControlMain->currentIndex(), r.page);
            if (r.churchPage >= 0) {
                EXPECT_EQ(form.PageControlKirche->currentIndex(), r.churchPage);
            }
            // Opening consumes StartPage, which is back to 0 while the sheet is shown.
            EXPECT_EQ(form.StartPage, 0);
            EXPECT_TRUE(form.PageControlMain->isTabVisible(PageSonstiges));
            EXPECT_EQ(form.TreeViewIndi->topLevelItemCount(), 2);
            ASSERT_EQ(form.TreeViewMarr->topLevelItemCount(), 5);
            // The fifth marriage item is labelled with the "Spouse" text and its number 5.
            EXPECT_EQ(form.TreeViewMarr->topLevelItem(4)->text(0),
                      QString::fromStdU16String(GetLangText("Spouse")) + " 5");
            form.SBtnCancel->click();
        });
    }
}

TEST_F(BlattFormTest, TheNavigatorsPictureOpensTheAttachmentsOnItsRow) {
    TPerson* p = kgfamily::AddPerson("Meier", "Eva");
    kgfamily::AddMediaEntry(p, "brief.txt", "Brief", "/tmp/texte/", "texte/");
    kgfamily::AddMediaEntry(p, "bild.jpg", "Portrait", "/tmp/bilder/", "bilder/");
    kgfamily::SetSex(p, 2); // no sex guess, so OK changes nothing
    ClearModified();
    CurrentPerson = p;
    Form().StartPage = 8;
    Form().StartPicture = 0; // the first picture is the second row
    EXPECT_EQ(Open([](TBlattForm& form) {
                  EXPECT_EQ(form.PageControlMain->currentIndex(), PageBilder);
                  EXPECT_EQ(form.SelectedAttachmentRow(), 1);
                  form.SBtnOK->click();
              }),
              1);
    // The selected attachment row stays on the form after it closes.
    EXPECT_EQ(Form().SelectedAttachmentRow(), 1);
    EXPECT_EQ(GetMediaCount(p), 2);
    // OK with nothing edited leaves the modified flag at 0 and both attachments in place.
    EXPECT_EQ(ModifiedFlag, 0);
}

// The picture page of the sheet shows the whole picture, scaled to fit: the
// preview lies inside the page (nothing of it clipped) and its picture keeps
// the picture's shape.
TEST_F(BlattFormTest, ThePicturePageShowsTheWholePicture) {
    const std::filesystem::path folder = tmp_ / "bilder";
    std::filesystem::create_directories(folder);
    // A 400 by 300 picture is written as JPEG into tmp_/bilder and attached with that folder and a
    // trailing slash.
    const kgtest::Bytes jpeg = kgtest::WriteJpeg(kgtest::QuarterPicture(400, 300));
    kgtest::WriteFileBytes(folder / "foto.jpg", std::string(jpeg.begin(), jpeg.end()));
    TPerson* p = kgfamily::AddPerson("Meier", "Eva");
    kgfamily::AddMediaEntry(p, "foto.jpg", "Portrait", (folder.string() + "/").c_str(), "");
    kgfamily::SetSex(p, 2);
    ClearModified();
    CurrentPerson = p;
    Form().StartPage = 8;
    Form().StartPicture = 0;
    Open([](TBlattForm& form) {
        // Processes pending events so that layout and picture loading are done before any geometry
        // is read.
        QApplication::processEvents();
        auto* preview = form.findChild<QLabel*>("Vorschau");
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->isVisible());
        // Each widget from the preview up to the sheet's page lies inside its parent.
        QWidget* page = form.PageControlMain->currentWidget();
        for (QWidget* w = preview; w != page && w->parentWidget(); w = w->parentWidget()) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height() << " in "
                << w->parentWidget()->width() << "x" << w->parentWidget()->height();
        }
        const QPixmap shown = preview->pixmap();
        ASSERT_FALSE(shown.isNull());
        // Growing the contents size to the pixmap's leaves it unchanged only if the pixmap fits in
        // both width and height.
        EXPECT_TRUE(preview->contentsRect().size().expandedTo(shown.size()) == preview->contentsRect().size());
        // Compares the shown shape with 4:3; for example, 400 by 300 gives 400 × 3 / (300 × 4) =
        // 1.0, within the 0.02 tolerance.
        EXPECT_NEAR(shown.width() * 3.0 / (shown.height() * 4.0), 1.0, 0.02);
        form.SBtnCancel->click();
    });
}

TEST_F(BlattFormTest, DeletingWhileWalkingAHitListNeverReachesTheDeleted) {
    auto persons = kgfamily::AddPersons({"A", "B", "C", "D"});
    // Builds a hit list of A, B and D (C is left out) and starts it at B, the entry being shown.
    TPersonRef* anchor = AddPersonRef(nullptr, persons[0], true);
    TPersonRef* second = AddPersonRef(anchor, persons[1], true);
    AddPersonRef(anchor, persons[3], true);
    HitList = second;
    CurrentPerson = persons[1];
    Open([&](TBlattForm& form) {
        // In hit-list mode the slot buttons and SBtnZZZurueck are disabled.
        EXPECT_FALSE(form.Geschw[0].button->isEnabled());
        EXPECT_FALSE(form.SBtnZZZurueck->isEnabled());
        ui_.Answer(IDYES);
        // Answering yes deletes B; the sheet moves to A, stepping forward skips the deleted B to
        // reach D, and stepping back from D reaches A, where back is disabled.
        form.SBtnDelete->click();
        EXPECT_EQ(CurrentPerson.get(), persons[0]);
        form.SBtnVor->click();
        EXPECT_EQ(CurrentPerson.get(), persons[3]);
        form.SBtnZurueck->click();
        EXPECT_EQ(CurrentPerson.get(), persons[0]);
        EXPECT_FALSE(form.SBtnZurueck->isEnabled());
        form.SBtnCancel->click();
    });
    // Only B is gone, so three persons remain.
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 3u);
}

TEST_F(BlattFormTest, TheShippedLanguagesTranslateEveryComponent) {
    sheettest::Fixture f = sheettest::BuildFixture();
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        // Copies the shipped language file, applies it, and reads back its BlattForm section from
        // the program folder under tmp_.
        CopyShippedLang(language);
        ApplyLanguage(language);
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        std::vector<WideString> keys;
        ReadIniSectionW(file, "BlattForm", keys);
        ASSERT_FALSE(keys.empty());
        for (const WideString& line : keys) {
            // The key is the text before '='; apart from $CAPTION, its part before the first '.'
            // must name a child object of the form.
            QString key = QString::fromStdU16String(line.substr(0, line.find(u'=')));
            if (key == "$CAPTION") continue;
            key = key.section(QLatin1Char('.'), 0, 0);
            EXPECT_NE(BlattForm->findChild<QObject*>(key), nullptr) << key.toStdString();
        }
    }
    // Deutsch is applied last, so the form shows the German page and sex texts.
    EXPECT_EQ(Form().PageControlMain->tabText(PageBilder), "Bilder/Dateien");
    EXPECT_EQ(Form().vGeschlechtCB->itemText(0), QString::fromUtf8("männlich"));
}

} // namespace
