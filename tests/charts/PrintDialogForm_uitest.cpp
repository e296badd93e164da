/*
 * Tests the print dialog on top of kgtest::FrameUiTest. Each test calls ShowFor, which gives the
 * global form a page count, queues a scripted answer that works the widgets while the dialog is
 * modal, and returns the ShowModal result. The test then reads the chosen range and copies back
 * through State(). The same form object is reused across showings within a test, which is how the
 * tests check what carries over from one showing to the next.
 */
#include "FrameUiTestSupport.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "charts/ui/PrintDialogForm.h"

namespace {

class PrintDialogFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CreateAppForm(PrintDialogForm);
    }
    // Shows the dialog for a page preview of that many pages and runs the action in it.
    int ShowFor(int pages, const std::function<void(TPrintDialogForm&)>& action) {
        // Both values are set before ShowModal, because the dialog takes its page limits from them
        // when it is shown.
        PrintDialogForm->PagePreviewShown = true;
        PrintDialogForm->PageCount = pages;
        ui_.Answer([action](QDialog& d) { action(static_cast<TPrintDialogForm&>(d)); });
        // In these tests OK gives 1 and Abbruch gives 2.
        return PrintDialogForm->ShowModal();
    }
};

TEST_F(PrintDialogFormTest, ThePagesOfferedFollowTheDocumentAndEveryShowingChecksAll) {
    EXPECT_EQ(ShowFor(120, [](TPrintDialogForm& f) {
                  EXPECT_EQ(f.PrintFrom->value(), 1);
                  EXPECT_EQ(f.PrintFrom->maximum(), 120);
                  EXPECT_EQ(f.PrintTo->value(), 120);
                  EXPECT_EQ(f.PrintTo->maximum(), 120);
                  EXPECT_TRUE(f.PrintAll->isChecked());
                  // The printer name is shown but cannot be edited.
                  EXPECT_FALSE(f.PrinterName->isEnabled());
                  EXPECT_FALSE(f.PrinterName->text().isEmpty());
                  f.PrintActPage->setChecked(true);
                  f.PrintCopies->setValue(3);
                  f.OK->click();
              }),
              1);
    EXPECT_EQ(PrintDialogForm->State().PrintRange, PrintDialogFormState::Range::ActualPage);
    // For ActualPage, both ends of the range come from the current page, here 7.
    EXPECT_EQ(PrintDialogForm->State().FirstPage(7), 7);
    EXPECT_EQ(PrintDialogForm->State().LastPage(7, 120), 7);
    // A later, shorter document: its own pages; copies and collation are kept, "all" is checked again.
    EXPECT_EQ(ShowFor(10, [](TPrintDialogForm& f) {
                  EXPECT_EQ(f.PrintFrom->maximum(), 10);
                  EXPECT_EQ(f.PrintTo->value(), 10);
                  EXPECT_EQ(f.PrintCopies->value(), 3);
                  // The 3 copies carry over, so collation stays enabled.
                  EXPECT_TRUE(f.PrintCollate->isEnabled());
                  EXPECT_TRUE(f.PrintAll->isChecked());
                  f.Abbruch->click();
              }),
              2);
}

TEST_F(PrintDialogFormTest, TouchingAPageNumberChoosesPagesAndOneCopyCannotBeCollated) {
    EXPECT_EQ(ShowFor(20, [](TPrintDialogForm& f) {
                  f.PrintCopies->setValue(1);
                  EXPECT_FALSE(f.PrintCollate->isEnabled());
                  f.PrintCopies->setValue(2);
                  EXPECT_TRUE(f.PrintCollate->isEnabled());
                  EXPECT_TRUE(f.PrintAll->isChecked());
                  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                  // Focusing "Von:" selects the page-range option.
                  QApplication::sendEvent(f.PrintFrom, &in);
                  EXPECT_TRUE(f.PrintPages->isChecked());
                  f.PrintAll->setChecked(true);
                  // Changing "Bis:" selects the page range again, even after "all" was re-checked.
                  f.PrintTo->setValue(12); // typing in "Bis:"
                  EXPECT_TRUE(f.PrintPages->isChecked());
                  f.PrintFrom->setValue(4);
                  f.OK->click();
              }),
              1);
    const PrintDialogFormState& chosen = PrintDialogForm->State();
    // For a page range, the current page passed in (1) is ignored. The typed 4 to 12 are used
    // within the 20 pages.
    EXPECT_EQ(chosen.FirstPage(1), 4);
    EXPECT_EQ(chosen.LastPage(1, 20), 12);
    EXPECT_EQ(chosen.PrintCopies, 2);
}

TEST_F(PrintDialogFormTest, BothLanguagesNameItsComponents) {
    ExpectSectionNamesComponents(*PrintDialogForm, "English", "PrintDialogForm");
    ExpectSectionNamesComponents(*PrintDialogForm, "Deutsch", "PrintDialogForm");
    // German was checked last, so the captions are now German.
    EXPECT_EQ(PrintDialogForm->PrintActPage->text(), "Aktuelle Seite");
}

} // namespace
