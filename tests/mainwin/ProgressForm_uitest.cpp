/*
 * Runs the progress window through the program's progress calls offscreen, against a shown main
 * window. ProgressShow disables the main window and sets the wait cursor. ShowProgress moves a bar
 * whose maximum is 270. ProgressClose or the user's close box gives the main window and the cursor
 * back. The fixture creates the main form before the progress form, and the main-window access
 * lives as long as each test, while the last test checks the bar's fixed look and that its drawn
 * length grows with every item.
 */
#include "FrameUiTestSupport.h"

#include <QCloseEvent>
#include "controls/ui/QProgBar.h"

#include "app/Progress.h"
#include "app/ui/ProgressForm.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"

namespace {

using kgtest::FrameUiTest;

class ProgressFormTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        CreateAppForm(MainForm);
        CreateAppForm(ProgressForm);
    }
    // The main window as the program's entry makes it reachable.
    MainFormAccess mainWindow_;
    // Declared after mainWindow_, so it is built from an already constructed object and destroyed
    // before it.
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow_};
};

TEST_F(ProgressFormTest, WindowMovesWithTheProgressCallsAndHoldsTheMainWindowMeanwhile) {
    // Stops the test at once if the progress calls go to a sink other than this form, whose title
    // and bar are checked below.
    ASSERT_EQ(CurrentProgressSink(), ProgressForm);
    MainForm->show();
    SetProgressCount(0);
    ProgressSetCaption(u"Sorting");
    ProgressShow();
    EXPECT_TRUE(ProgressVisible());
    EXPECT_EQ(ProgressForm->windowTitle(), "Sorting");
    EXPECT_FALSE(MainForm->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Each pass gets 270 / passes units, and the position is the pass's start plus its share of
    // done / count, rounded: for 10 items with 5 done in pass 2 of 3, that is 90 + 90 * 5/10 =
    // 135.
    struct Step {
        int count, done, pass, passes, position;
    } steps[] = {
        {0, 0, 1, 1, 0},    // a count of 0 counts as 1
        {0, 1, 1, 1, 270},
        {10, 5, 2, 3, 135}, // trunc(90 * 1.5 + 0.5)
        {10, 10, 3, 3, 270},
        {7, 3, 1, 2, 58},   // 135 * 3/7 = 57.86
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        SetProgressCount(s.count);
        ShowProgress(s.done, s.pass, s.passes);
        EXPECT_EQ(ProgressForm->ProgressBar->Position(), s.position);
        EXPECT_EQ(ProgressForm->ProgressBar->Maximum(), 270);
    }

    ProgressClose();
    EXPECT_FALSE(ProgressVisible());
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressFormTest, CloseBoxGivesTheMainWindowBackAndTheOperationGoesOn) {
    MainForm->show();
    SetProgressCount(4);
    ProgressShow();
    ShowProgress(2, 1, 1);
    EXPECT_EQ(ProgressForm->ProgressBar->Position(), 135);
    ProgressForm->close(); // the user's close box
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ShowProgress(3, 1, 1); // the operation keeps reporting
    ProgressClose();
    // After the close box, this close leaves no cursor override behind either.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A new display starts at 0.
    ProgressShow();
    EXPECT_EQ(ProgressForm->ProgressBar->Position(), 0);
    ProgressClose();
}

TEST_F(ProgressFormTest, BarIsTheShadedBlockBarAndShowsSevenItemsAsTheyGo) {
    TQProgressBar* bar = ProgressForm->ProgressBar;
    EXPECT_EQ(bar->geometry(), QRect(5, 8, 291, 21));
    EXPECT_EQ(bar->barKind(), bkCylinder); // more than 8 bits of colour
    EXPECT_EQ(bar->barLook(), blGlass);
    EXPECT_EQ(bar->barColor(), clLime);
    EXPECT_EQ(bar->blockSize(), 10);
    EXPECT_EQ(bar->spaceSize(), 2);
    EXPECT_TRUE(bar->showFullBlock());
    EXPECT_TRUE(bar->roundCorner());
    EXPECT_EQ(bar->caption(), "");
    EXPECT_EQ(bar->Maximum(), 270);

    // Seven items never land on a block end before the last; the bar still grows.
    SetProgressCount(7);
    ProgressShow();
    int drawn = 0;
    for (int done = 1; done <= 7; ++done) {
        SCOPED_TRACE(done);
        ShowProgress(done, 1, 1);
        EXPECT_GT(bar->State().DrawnLength(), drawn);
        drawn = bar->State().DrawnLength();
    }
    EXPECT_EQ(drawn, 287);
    ProgressClose();
}

} // namespace
