/*
 * Tests the UI seam that reports go through. With nothing installed, headless defaults answer
 * without any window. A ScriptedUi makes itself the current service when it is built and puts the
 * earlier one back when it ends, so instances nest like a stack. Its scripted answers are used in
 * order, and after them dialogs come back cancelled. QuietUiServices wraps another service: it
 * answers message boxes, notices and file dialogs itself and passes progress, window placement and
 * the wait cursor on.
 */
#include <gtest/gtest.h>

#include "platform/ProgressSeam.h"
#include "ProgressRecorder.h"
#include "platform/ScriptedUi.h"
#include "platform/UiServices.h"

namespace {

TEST(UiServicesTest, HeadlessDefaultsAnswerWithoutAWindow) {
    ASSERT_TRUE(HeadlessUiInstalled());
    // The headless answer is the default button: MB_DEFBUTTON2 on Yes/No/Cancel gives IDNO.
    EXPECT_EQ(ShowMessageBox(u"Save?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(CurrentProgressSink(), nullptr);
    const FileDialogResult open = Ui().OpenFileDialog(FileDialogRequest{u"Open", "/a/b.ahn", u"F|*.ahn", 1});
    EXPECT_FALSE(open.accepted);
    // A dialog that is not accepted hands the proposed path back unchanged.
    EXPECT_EQ(open.path, "/a/b.ahn");
    MainWindowPlacement placement;
    EXPECT_FALSE(Ui().GetMainWindowPlacement(placement));
    EXPECT_EQ(Ui().PrimaryScreenSize().width, 1024);
}

TEST(UiServicesTest, ScopedServicesNestAndPutBackWhatWasInstalled) {
    kgtest::NullProgress sink;
    {
        ScriptedUi outer;
        outer.progress = &sink;
        EXPECT_EQ(&Ui(), &outer);
        {
            ScriptedUi inner;
            inner.Answer(IDCANCEL);
            EXPECT_EQ(ShowMessageBox(u"Go on?", MB_OKCANCEL), IDCANCEL);
            // The inner service has no sink of its own. The outer one's sink is not used while the
            // inner one is installed.
            EXPECT_EQ(CurrentProgressSink(), nullptr);
            SetWaitCursor(true); // left on: the end of the scope takes it back
            EXPECT_EQ(inner.WaitCursorDepth(), 1);
        }
        EXPECT_EQ(&Ui(), &outer);
        // The scripted IDCANCEL was used up by the inner service, so the outer one was never
        // asked.
        EXPECT_TRUE(outer.Asked().empty());
        EXPECT_EQ(CurrentProgressSink(), &sink);
    }
    EXPECT_TRUE(HeadlessUiInstalled());
}

TEST(UiServicesTest, ScriptedFileDialogsAnswerInOrderThenCancel) {
    ScriptedUi ui;
    ui.AnswerFileDialog(FileDialogResult{true, "/home/u/family.ahn", 2});
    const FileDialogRequest request{u"Save as", "/home/u/old.ahn", u"Family|*.ahn|GEDCOM|*.ged", 1};
    const FileDialogResult first = Ui().SaveFileDialog(request);
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(first.path, "/home/u/family.ahn");
    EXPECT_EQ(first.filterRow, 2);
    // No answer is left, so the dialog comes back cancelled, with the request's path and filter
    // row.
    const FileDialogResult second = Ui().OpenFileDialog(request);
    EXPECT_FALSE(second.accepted);
    EXPECT_EQ(second.path, "/home/u/old.ahn");
    EXPECT_EQ(second.filterRow, 1);
    ASSERT_EQ(ui.FileDialogsAsked().size(), 2u);
    EXPECT_EQ(ui.FileDialogsAsked()[0].title, u"Save as");
}

TEST(UiServicesTest, SeveralFilesComeInOrderOrAsTheOneFileAnswer) {
    ScriptedUi ui;
    const FileDialogRequest request{u"Add", "/home/u/", u"All|*.*", 1};
    ui.AnswerFilesDialog({"/a/1.jpg", "/a/2.pdf"});
    ui.AnswerFileDialog(FileDialogResult{true, "/a/3.png", 1});
    EXPECT_EQ(Ui().OpenFilesDialog(request), (std::vector<std::string>{"/a/1.jpg", "/a/2.pdf"}));
    // A single-file answer serves a multi-file dialog as a list of one path.
    EXPECT_EQ(Ui().OpenFilesDialog(request), std::vector<std::string>{"/a/3.png"});
    EXPECT_TRUE(Ui().OpenFilesDialog(request).empty()); // cancelled
    EXPECT_EQ(ui.FileDialogsAsked().size(), 3u);
}



TEST(UiServicesTest, QuietServicesAnswerBoxesThemselvesAndPassOnWhatAsksNothing) {
    kgtest::NullProgress sink;
    ScriptedUi windowed;
    windowed.progress = &sink;
    windowed.placement = [](MainWindowPlacement& p) {
        p.showCommand = 3;
        return true;
    };
    windowed.Answer(IDCANCEL); // never given: the quiet services ask nobody
    QuietUiServices quiet(windowed);
    const ScopedUiServices installed(quiet);
    // The quiet service answers itself: the default button here, and IDYES for this notice.
    EXPECT_EQ(ShowMessageBox(u"Save?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(Ui().Notice(NoticeRequest{NoticeYesNo, u"Go on?", true, true}).result, IDYES);
    EXPECT_FALSE(Ui().SaveFileDialog(FileDialogRequest{u"Save", "/a/b.ahn", u"F|*.ahn", 1}).accepted);
    EXPECT_TRUE(windowed.Asked().empty());
    // Progress is still passed on to the wrapped service's sink.
    EXPECT_EQ(CurrentProgressSink(), &sink);
    MainWindowPlacement placement;
    ASSERT_TRUE(Ui().GetMainWindowPlacement(placement));
    EXPECT_EQ(placement.showCommand, 3);
    SetWaitCursor(true);
    EXPECT_EQ(windowed.WaitCursorDepth(), 1);
    SetWaitCursor(false);
}

} // namespace
