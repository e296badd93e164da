// The one overwrite question of every save and the PDF printer's file dialog.
#include <gtest/gtest.h>

#include <string>

#include "TestEnvironment.h"
#include "app/FileQuestions.h"
#include "app/Language.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedUi.h"

namespace {

// SetUp installs three language texts and rebuilds the index so lookups find them; TearDown
// empties the table again so no other test sees them.
class FileQuestionsTest : public kgtest::FolderTest {
protected:
    void SetUp() override {
        LangConstants = {u"OverwriteFile=Replace %s?", u"PdfPrintFileTitle=To PDF",
                         u"PdfPrintFileFilter=PDF (*.pdf)|*.pdf"};
        ReindexLangConstants();
    }
    void TearDown() override {
        LangConstants.clear();
        ReindexLangConstants();
    }
};

// A new file is allowed without a question; an existing one asks Yes/No with No as the default
// button, and the "%s" in the text is replaced by the path.
TEST_F(FileQuestionsTest, OnlyAnExistingFileIsAskedForAndNoIsTheDefault) {
    const std::string existing = Make("x", "da.txt");
    struct Case {
        std::string path;
        int answer; // 0: no question expected
        bool may;
    } cases[] = {
        {Path("neu.txt"), 0, true},
        {existing, IDYES, true},
        {existing, IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.answer));
        ScriptedUi ui;
        // An answer is queued only when a question is expected, so an unexpected question would
        // find none.
        if (c.answer) ui.Answer(c.answer);
        EXPECT_EQ(MayOverwriteFile(c.path), c.may);
        ASSERT_EQ(ui.Asked().size(), c.answer ? 1u : 0u);
        if (!c.answer) continue;
        EXPECT_EQ(ui.AskedTexts()[0], "Replace " + existing + "?");
        EXPECT_EQ(ui.Asked()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    }
}

// The first dialog picks the existing file and the overwrite question is answered No, so the
// dialog opens again. The second choice has no extension, gets ".pdf" added, and is new, so only
// one question is asked in all.
TEST_F(FileQuestionsTest, ThePdfFileIsAskedUntilANewOneOrYes) {
    const std::string existing = Make("x", "Liste.pdf");
    ScriptedUi ui;
    ui.AnswerFileDialog({true, existing, 1});
    ui.Answer(IDNO);
    ui.AnswerFileDialog({true, Path("Andere"), 1});
    EXPECT_EQ(ChoosePdfPrintFile(existing), Path("Andere.pdf"));
    ASSERT_EQ(ui.FileDialogsAsked().size(), 2u);
    EXPECT_EQ(ui.FileDialogsAsked()[0].path, existing);
    EXPECT_EQ(ui.FileDialogsAsked()[0].title, u"To PDF");
    EXPECT_EQ(ui.FileDialogsAsked()[0].filter, u"PDF (*.pdf)|*.pdf");
    EXPECT_EQ(ui.Asked().size(), 1u);

    // With nothing scripted for the file dialog, ChoosePdfPrintFile returns an empty path.
    ScriptedUi cancelled;
    EXPECT_EQ(ChoosePdfPrintFile(existing), "");
}

} // namespace
