// The look-up edit and the picture combo box, driven by keys and read back.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "FrameUiTestSupport.h"
#include "controls/ui/TntLookupEdit.h"
#include "controls/ui/TntPictureComboBox.h"

namespace {

class InputsTest : public ::testing::Test {
protected:
    void SetUp() override { kgtest::UiApp(); }
};

// Sends only a KeyPress through sendEvent, so the widget handles it at once. No release follows.
// Navigation keys such as Backspace or Left are passed with empty text; typed characters carry
// their text.
void Key(QWidget& w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &press);
}

void Type(QWidget& w, const QString& text) {
    // Qt key codes for letters are the upper-case code points (Qt::Key_B is 'B'), so a letter is
    // sent under its upper-case code while the text keeps the case as typed. "b" arrives as Key_B
    // with text "b". Other characters use their own code point.
    for (QChar c : text) Key(w, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
}

// Delivers a FocusIn event without moving real focus. The escape test uses it to mark the text
// that Esc later returns to.
void Enter(TTntLookupEdit& edit) {
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
}

struct EditState {
    QString text;
    QString selected;
};

// Reads text and selection together, so each step can compare both against the table.
EditState StateOf(const TTntLookupEdit& edit) { return {edit.text(), edit.selectedText()}; }

// Trace of the table: "b" becomes "berg" with "erg" selected. "m" replaces the selection, giving
// "bm", which matches nothing. Backspace leaves "b". "e" completes to "berg" with "rg" selected,
// and Delete removes "rg". "R", "G", "M" then narrow "beR..." to Bergmann: the typed capitals stay
// and only the tail "ann" comes from the list.
TEST_F(InputsTest, LookupEditCompletesWhileTyping) {
    const std::vector<WideString> names = {u"Berg", u"Bergmann", u"Bremen"};
    struct Step {
        const char* what;
        int key;
        QString text;
        QString expected;
        QString selected;
    } steps[] = {
        {"b completes to the first entry", 0, "b", "berg", "erg"},
        {"typing on replaces the selection", 0, "m", "bm", ""},
        {"backspace never completes", Qt::Key_Backspace, "", "b", ""},
        {"typing completes again", 0, "e", "berg", "rg"},
        {"delete removes the selection and never completes", Qt::Key_Delete, "", "be", ""},
        {"the typed characters keep their case", 0, "RGM", "beRGMann", "ann"},
        {"an arrow never completes", Qt::Key_Left, "", "beRGMann", ""},
    };
    TTntLookupEdit edit;
    edit.SetStringList(&names);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A zero key means the step types its text; otherwise the navigation key is sent with
        // empty text.
        if (s.key) Key(edit, s.key);
        else Type(edit, s.text);
        EXPECT_EQ(StateOf(edit).text, s.expected);
        EXPECT_EQ(StateOf(edit).selected, s.selected);
    }
    // Edits made through key events leave the edit marked modified.
    EXPECT_TRUE(edit.isModified());
}

// A text the program sets after the user typed (the sheet showing the next
// person) is not completed: "(da) Rocha" stays, though "(da) Rocha (jr.)" is listed.
TEST_F(InputsTest, LookupEditCompletesOnlyWhatTheUserTypes) {
    const std::vector<WideString> names = {u"(da) Rocha (jr.)", u"(da) Rocha (sen.)"};
    TTntLookupEdit edit;
    edit.SetStringList(&names);
    // Typed text is completed: "(da) Rocha (s" matches only the "(sen.)" entry.
    Type(edit, "(da) Rocha (s");
    EXPECT_EQ(edit.text(), "(da) Rocha (sen.)");
    // setText is a program change. The result is a prefix of both listed names, yet it is neither
    // completed nor selected.
    edit.setText("(da) Rocha");
    EXPECT_EQ(edit.text(), "(da) Rocha");
    EXPECT_EQ(edit.selectedText(), "");
}

TEST_F(InputsTest, LookupEditEscRestoresTheTextOfFocusIn) {
    const std::vector<WideString> names = {u"Berg", u"Bergmann", u"Bremen"};
    TTntLookupEdit edit;
    edit.SetStringList(&names);
    // The text is set before the focus event, so "B" is what the edit holds when focus comes in.
    edit.setText("B");
    Enter(edit);
    // With the cursor after "B", typing "r" gives "Br", which completes to Bremen.
    Type(edit, "r");
    EXPECT_EQ(edit.text(), "Bremen");
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), "B"); // not completed again
    EXPECT_EQ(edit.selectedText(), "B");
}

TEST_F(InputsTest, LookupEditUnsortedListAndCharacterCase) {
    // The go-to dialog's names run parallel to its rows: never reordered or thinned.
    const std::vector<WideString> rows = {u"Weber, Anna", u"Bremen, Karl", u"Berg, Otto", u"Berg, Otto", u"Straße, Jo"};
    const std::vector<WideString> copy = rows;
    TTntLookupEdit edit;
    edit.SetSorted(false);
    edit.SetStringList(&rows);
    // Unsorted, the first entry in list order starting with "b" wins, which is Bremen, even though
    // Berg sorts first. The typed lower-case "b" replaces the list's capital.
    Type(edit, "b");
    EXPECT_EQ(edit.text(), "bremen, Karl");
    edit.clear();
    // Switching to sorted after the list was given changes which entry completes first. The check
    // on copy shows the caller's vector keeps its order and its duplicate "Berg, Otto".
    edit.SetSorted(true);
    Type(edit, "b");
    EXPECT_EQ(edit.text(), "berg, Otto");
    EXPECT_EQ(rows, copy);

    edit.clear();
    Type(edit, "STRASS");
    EXPECT_EQ(edit.text(), "STRASS"); // "ß" is not "SS"
    edit.clear();
    // A typed "ß" matches the list's "ß" case-insensitively; the tail "e, Jo" comes from the
    // entry.
    Type(edit, QString::fromUtf8("STRAß"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("STRAße, Jo"));

    // An edit that was never given a list just keeps what is typed.
    TTntLookupEdit noList;
    Type(noList, "b");
    EXPECT_EQ(noList.text(), "b");
}

// A box told to fit its contents leaves room for the picture in front of the
// longest text, also after its texts change (a language switch).
TEST_F(InputsTest, PictureComboBoxFittingItsContentsCountsThePicture) {
    TTntPictureComboBox fitting;
    fitting.addItems({"male", "female"});
    fitting.SetIconList(CreateSexImageList(&fitting));
    fitting.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The amount the box adds to its width is the image list's width plus 4 pixels.
    const int picture = fitting.ImageList()->Width() + 4;
    // The text is renamed after the pictures and policy are set, so the hints must be recomputed
    // from the new, longer text.
    fitting.setItemText(0, QString::fromUtf8("männlich"));
    QComboBox bare;
    bare.addItems({QString::fromUtf8("männlich"), "female"});
    bare.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The same applies to both hints: each is the plain combo box's hint for the same texts plus
    // the picture width.
    EXPECT_EQ(fitting.sizeHint().width(), bare.sizeHint().width() + picture);
    EXPECT_EQ(fitting.minimumSizeHint().width(), bare.minimumSizeHint().width() + picture);
    // The closed box of the default policy may stay narrow, as before.
    TTntPictureComboBox narrow;
    narrow.addItems({QString::fromUtf8("männlich")});
    narrow.SetIconList(CreateSexImageList(&narrow));
    QComboBox bareNarrow;
    bareNarrow.addItems({QString::fromUtf8("männlich")});
    // Under the default size policy the picture adds nothing to the closed box's hint.
    EXPECT_EQ(narrow.sizeHint().width(), bareNarrow.sizeHint().width());
}

TEST_F(InputsTest, PictureComboBoxWidthsHeightAndPictures) {
    TTntPictureComboBox box;
    box.resize(43, 22);
    QFont font = box.font();
    font.setPointSize(9);
    box.setFont(font);
    box.addItems({QString::fromUtf8("männlich"), "weiblich", "unbekannt"});
    TImageList* sexes = CreateSexImageList(&box);
    box.SetIconList(sexes);
    // The item height and the view's row hint agree at 20 pixels, so the popup rows match the
    // drawn items.
    EXPECT_EQ(box.ItemHeight(), 20);
    EXPECT_EQ(box.view()->sizeHintForRow(0), 20);

    const QFontMetrics fm(box.font());
    const int widest = std::max({fm.horizontalAdvance(box.itemText(0)), fm.horizontalAdvance(box.itemText(1)),
                                 fm.horizontalAdvance(box.itemText(2))});
    box.show();
    box.showPopup();
    // The dropped list is sized from the widest item text plus 32 pixels, far wider than the
    // 43-pixel box. The view is at least that wide.
    EXPECT_EQ(box.DroppedWidth(), widest + 16 + 16);
    EXPECT_GE(box.view()->width(), widest + 16 + 16);
    box.hidePopup();

    // A fixed drop-down width replaces the computed one.
    box.SetDropDownFixedWidth(200);
    box.showPopup();
    EXPECT_EQ(box.DroppedWidth(), 200);
    box.hidePopup();

    // Passing a null list keeps the previous one, so DrawItem below still has pictures to draw.
    box.SetIconList(nullptr);
    EXPECT_EQ(box.ImageList(), sexes);

    // Each item: its picture 2 pixels below the top, then its text.
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        // Item 1 is "weiblich", drawn into a 100-pixel rectangle on a black 120-pixel image. Any
        // white pixel shows where the item painted its background.
        box.DrawItem(p, 1, QRect(0, 0, 100, 20));
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)); // the background
    EXPECT_EQ(image.pixel(119, 19), qRgb(255, 255, 255)); // widened by 20
    bool picture = false;
    // Scans the 16×16 area below the 2-pixel top gap for a pixel whose red exceeds its blue by
    // more than 50.
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 16; ++x) picture = picture || qRed(image.pixel(x, y)) > qBlue(image.pixel(x, y)) + 50;
    EXPECT_TRUE(picture); // the red female symbol
    bool text = false;
    // Looks along the middle row, right of the picture, for a dark pixel of text.
    for (int x = 20; x < 100; ++x) text = text || qGray(image.pixel(x, 10)) < 100;
    EXPECT_TRUE(text);
}

} // namespace
