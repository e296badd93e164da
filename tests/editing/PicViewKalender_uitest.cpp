// The picture viewer in both modes and the calendar on screen.

#include "FrameUiTestSupport.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include "PictureSamples.h"
#include "app/ui/FormTranslation.h"
#include "editing/Attachments.h"
#include "editing/ui/KalenderForm.h"
#include "editing/ui/PicViewForm.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/Locale.h"
#include "platform/MetafileWriters.h"

namespace fs = std::filesystem;

namespace {

// Sends a press and then a release straight to the widget through QApplication::sendEvent, so the
// widget handles both before the call returns. The text argument carries the typed character for
// keys that produce one.
void KeyClick(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void KeyClicks(QWidget* w, const QString& text) {
    // Maps digits to Qt::Key_0 plus their value and every other character to Qt::Key_A plus its
    // distance from 'a'. Only lowercase letters and digits get their matching key code: 'c' gives
    // Key_A + 2, which is Key_C, and '7' gives Key_7.
    for (QChar c : text) KeyClick(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toLatin1() - 'a'), QString(c));
}

class PicViewTest : public kgtest::FrameUiTest {
protected:
    // Installs the two language constants and reindexes them, then writes a 30×20 PNG (a.png) and
    // a file that only starts like a PDF (brief.pdf) into tmp_/pics. Only after that is the viewer
    // form created.
    void SetUp() override {
        FrameUiTest::SetUp();
        // These two constants produce the "[1 of 3]" title part and the "no picture" text that the
        // tests compare against.
        LangConstants = {u"XFromY=%d of %d", u"PicNotFound=no picture"};
        ReindexLangConstants();
        fs::create_directories(tmp_ / "pics");
        const kgtest::Bytes png = kgtest::WritePng(kgtest::QuarterPicture(30, 20), false);
        kgtest::WriteFileBytes(tmp_ / "pics/a.png", std::string(png.begin(), png.end()));
        kgtest::WriteFileBytes(tmp_ / "pics/brief.pdf", "%PDF-1.4");
        CreateAppForm(PicViewForm);
    }
    void TearDown() override {
        // The tests point CurrentPerson at local TPerson objects that end with each test, so it is
        // cleared before the base teardown runs.
        CurrentPerson = nullptr;
        FrameUiTest::TearDown();
    }
    void Attach(TPerson& p, const char* name, const char* title = "") {
        // Appends at index GetMediaCount(&p), which is after the last entry. The pics directory is
        // stored with a trailing slash, and the fourth field stays empty.
        SetMediaEntry(&p, GetMediaCount(&p), (tmp_ / "pics").string() + "/", "", name, title);
    }
    // Enabled state of first, previous, next, last.
    static std::string Steps(const TPicViewForm& f) {
        // Returns four characters, one for each of first, previous, next and last. For example,
        // "0011" means first and previous are disabled while next and last are enabled, as on the
        // first of several pictures.
        std::string s;
        for (const QToolButton* b : {f.SBtnZZZurueck, f.SBtnZurueck, f.SBtnVor, f.SBtnVVVor}) s += b->isEnabled() ? '1' : '0';
        return s;
    }
    TPicViewForm& Form() { return *PicViewForm; }
};

// Anna's three rows are a readable picture with the title "Hof", a file that does not exist, and
// the PDF. The callback records the dialog on the first row, after stepping once, and after
// jumping to the last row.
TEST_F(PicViewTest, SinglePersonModeStepsThroughTheSheetRows) {
    TPerson anna;
    anna.BirthName.assign("Meier");
    anna.GivenNames.assign("Anna");
    CurrentPerson = &anna;
    Attach(anna, "a.png", "Hof");
    Attach(anna, "gone.jpg");
    Attach(anna, "brief.pdf");
    AttachmentList rows;
    rows.Load(&anna);
    std::vector<std::string> seen;
    // The callback runs on the modal dialog while it is open. Everything it records is checked
    // only after ShowSheetAttachments returns.
    ui_.Answer([&seen](QDialog& d) {
        auto& f = static_cast<TPicViewForm&>(d);
        EXPECT_FALSE(f.SideListMode());
        seen.push_back(Steps(f) + " " + f.windowTitle().toStdString() + " | " + f.PicturePanel->text().toStdString() +
                       " | " + std::to_string(f.ShownPictureSize().width()));
        f.SBtnVor->click();
        seen.push_back(Steps(f) + " " + f.PicturePanel->text().toStdString());
        f.SBtnVVVor->click();
        seen.push_back(Steps(f) + " " + f.windowTitle().toStdString() + " | " +
                       std::to_string(f.BigPicture->pixmap().isNull()));
        // On the PDF row, clicking the big picture opens the document. The check below expects
        // exactly one opened path, brief.pdf.
        f.BigPictureClick();
        KeyClick(&f, Qt::Key_Escape);
    });
    // The returned 2 is the index of brief.pdf, the row where the dialog was left.
    EXPECT_EQ(PicViewForm->ShowSheetAttachments(rows, 0), 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].substr(0, 5), "0011 ");
    EXPECT_NE(seen[0].find("[1 of 3] - Hof [a.png] | "), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("Meier"), std::string::npos) << seen[0];
    // An empty panel text plus a shown width of 30, the PNG's width, means the picture itself is
    // displayed.
    EXPECT_TRUE(seen[0].ends_with("[a.png] |  | 30")) << seen[0]; // no caption, the picture
    // The missing gone.jpg shows the "no picture" text. It sits between two other rows, so all
    // four step buttons are enabled.
    EXPECT_EQ(seen[1], "1111 no picture");
    EXPECT_NE(seen[2].find("1100 "), std::string::npos);
    // On the PDF the pixmap is not null, which means an icon stands in for the picture. Only first
    // and previous stay enabled.
    EXPECT_NE(seen[2].find("[3 of 3] -  [brief.pdf] | 0"), std::string::npos) << seen[2]; // the program's icon
    EXPECT_EQ(ui_.DocumentsOpened(), std::vector<std::string>{(tmp_ / "pics/brief.pdf").string()});
    EXPECT_EQ(CurrentPerson.get(), &anna);

    // One attachment: nothing to step to.
    AttachmentList one;
    // With a single attachment every step button is disabled, giving "0000".
    TPerson solo;
    Attach(solo, "a.png");
    one.Load(&solo);
    std::string steps;
    ui_.Answer([&steps](QDialog& d) { steps = Steps(static_cast<TPicViewForm&>(d)); });
    PicViewForm->ShowSheetAttachments(one, 0);
    EXPECT_EQ(steps, "0000");
}

TEST_F(PicViewTest, AMetafileUnderAPictureNameIsPlayedAndAnUnreadableFileSaysSo) {
    // The extra constant has to be reindexed before the viewer can show its "unreadable" text.
    LangConstants.push_back(u"PictureUnreadable=unreadable");
    ReindexLangConstants();
    // The 60×30 drawing is written as a WMF but under a .png name. The viewer is expected to
    // detect and play it anyway, showing it 60 wide.
    DisplayList drawn(60, 30, 96, 96);
    drawn.AddShape(DrawKind::Rectangle, TPen{clBlack, 1, TPenStyle::Solid}, TBrush{RGBColor(0, 0, 255), TBrushStyle::Solid},
                   0, 0, 60, 30);
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteWmfFile((tmp_ / "pics/drawing.png").string(), drawn, metrics));
    // 400 copies of one byte make a .jpg that the viewer cannot read, so the picture panel shows
    // the "unreadable" text and the pixmap is null.
    kgtest::WriteFileBytes(tmp_ / "pics/broken.jpg", std::string(400, '\x5A'));
    TPerson anna;
    CurrentPerson = &anna;
    Attach(anna, "drawing.png");
    Attach(anna, "broken.jpg");
    AttachmentList rows;
    rows.Load(&anna);
    std::vector<std::string> seen;
    ui_.Answer([&seen](QDialog& d) {
        auto& f = static_cast<TPicViewForm&>(d);
        seen.push_back(f.PicturePanel->text().toStdString() + " | " + std::to_string(f.BigPicture->pixmap().isNull()) +
                       " | " + std::to_string(f.ShownPictureSize().width()));
        f.SBtnVor->click();
        seen.push_back(f.PicturePanel->text().toStdString() + " | " + std::to_string(f.BigPicture->pixmap().isNull()));
        KeyClick(&f, Qt::Key_Escape);
    });
    PicViewForm->ShowSheetAttachments(rows, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{" | 0 | 60", "unreadable | 1"}));
}

// In side-list mode the steps run across the listed persons. Anna has two attachments and Karl has
// one, and PictureIndex 0 starts on Anna's first.
TEST_F(PicViewTest, SideListModeMovesOnToTheNextPerson) {
    TPerson anna, karl;
    Attach(anna, "a.png");
    Attach(anna, "brief.pdf");
    Attach(karl, "a.png");
    Form().ClearPersonList();
    Form().AddListPerson("Anna", &anna);
    Form().AddListPerson("Karl", &karl);
    Form().SetSideListMode(true);
    Form().PictureIndex = 0;
    std::vector<std::string> seen;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TPicViewForm&>(d);
        seen.push_back(Steps(f));
        f.SBtnVor->click();
        // Going forward from Anna's first picture reaches her second, index 1. All four buttons
        // are enabled because Karl still follows.
        seen.push_back(Steps(f) + std::to_string(f.PictureIndex) + (f.ViewPerson == &anna ? "A" : "K"));
        f.SBtnVor->click();
        // A further step leaves Anna and lands on Karl's only picture at index 0. Karl is the last
        // person, so next and last are disabled.
        seen.push_back(Steps(f) + std::to_string(f.PictureIndex) + (f.ViewPerson == &karl ? "K" : "A"));
        f.SBtnZurueck->click();
        // Going back from Karl returns to Anna's last picture, index 1, not her first.
        seen.push_back(Steps(f) + std::to_string(f.PictureIndex) + (f.ViewPerson == &anna ? "A" : "K"));
        f.SBtnVVVor->click();
        // After jumping to the last row, GoButton closes the dialog with result 1 and makes the
        // viewed person, Karl, the current person.
        f.GoButton->click();
    });
    EXPECT_EQ(Form().ShowModal(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"0011", "11111A", "11000K", "11111A"}));
    EXPECT_EQ(CurrentPerson.get(), &karl);
    // Side-list mode is switched back off on the form before the test ends.
    Form().SetSideListMode(false);
}

class KalenderTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        // Fixes today as 31 January 2025, so the calendar starts on that date. TearDown passes 0,
        // 0, 0 to undo the fixed date.
        SetTodayForTesting(2025, 1, 31);
        CreateAppForm(KalenderForm);
    }
    void TearDown() override {
        SetTodayForTesting(0, 0, 0);
        FrameUiTest::TearDown();
    }
};

// Choosing month index 1 (February) moves the selection to the 1st of that month rather than
// keeping the 31st. Changing the year keeps the month and day.
TEST_F(KalenderTest, MonthAndYearChooseTheMonthShown) {
    std::vector<QDate> seen;
    QString yearText;
    ui_.Answer([&](QDialog& d) {
        auto& f = static_cast<TKalenderForm&>(d);
        seen.push_back(f.CalView->selectedDate());
        EXPECT_EQ(f.MonatCB->currentIndex(), 0);
        f.MonatCB->setCurrentIndex(1);
        seen.push_back(f.CalView->selectedDate());
        f.JahrSE->setValue(2024);
        seen.push_back(f.CalView->selectedDate());
        // Letters and years out of range change nothing; leaving keeps the last valid year.
        f.JahrSE->setFocus();
        f.JahrSE->selectAll();
        // Letters typed into the year spin box are rejected, so interpretText leaves the value at
        // 2024.
        KeyClicks(f.JahrSE, "abc");
        f.JahrSE->interpretText();
        seen.push_back(f.CalView->selectedDate());
        f.JahrSE->selectAll();
        // A year of 0 is outside the accepted range and also changes nothing. Moving focus away
        // then shows "2024" again.
        KeyClicks(f.JahrSE, "0");
        f.JahrSE->interpretText();
        f.OK->setFocus();
        yearText = f.JahrSE->text();
        seen.push_back(f.CalView->selectedDate());
        KeyClick(&f, Qt::Key_Escape);
    });
    // Escape still leads ShowModal to return 1 here.
    EXPECT_EQ(KalenderForm->ShowModal(), 1);
    EXPECT_EQ(seen, (std::vector<QDate>{QDate(2025, 1, 31), QDate(2025, 2, 1), QDate(2024, 2, 1), QDate(2024, 2, 1),
                                        QDate(2024, 2, 1)}));
    EXPECT_EQ(yearText, "2024");
}

TEST_F(KalenderTest, TheShippedLanguagesNameTheMonths) {
    // Both shipped languages are copied and applied in turn. The last one applied, Deutsch,
    // decides the month names and the window title.
    for (const char* language : {"English", "Deutsch"}) {
        CopyShippedLang(language);
        ApplyLanguage(language);
    }
    EXPECT_EQ(KalenderForm->MonatCB->count(), 12);
    EXPECT_EQ(KalenderForm->MonatCB->itemText(2), QString::fromUtf8("März"));
    EXPECT_EQ(KalenderForm->windowTitle(), "Kalender");
    // This fixture creates only the calendar form, so the viewer form pointer stays null.
    EXPECT_EQ(PicViewForm, nullptr);
}

} // namespace
