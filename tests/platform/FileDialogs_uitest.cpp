/*
 * Tests how a filter string of "description|patterns" rows becomes the dialog's name filters, and
 * how PrepareFileDialog sets up a QFileDialog for saving and opening from a FileDialogRequest.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "FrameUiTestSupport.h"
#include "platform/ui/FileDialogs.h"

namespace {

// The cases show that a description without patterns is dropped, an empty pattern part gives "()",
// and ";" between patterns becomes a space. A parenthesised part of the description is replaced by
// the real patterns only when it lists patterns, so "(surname, given)" stays and the patterns are
// added after it.
TEST(FileDialogsTest, FilterRowsBecomeNameFilters) {
    struct Case {
        std::u16string filter;
        QStringList expected;
    } cases[] = {
        {u"", {}},
        {u"Family files|*.ahn", {"Family files (*.ahn)"}},
        {u"GEDCOM|*.ged;*.gед|All files|*.*", {"GEDCOM (*.ged *.gед)", "All files (*.*)"}},
        {u"Dangling|", {"Dangling ()"}},
        {u"No patterns", {}},
        // A description naming its patterns names them once, as the dialog filters by them.
        {u"PDF files (*.pdf)|*.pdf", {"PDF files (*.pdf)"}},
        {u"Pictures (*.bmp,*.jpg)|*.bmp;*.jpg|Names (surname, given)|*.txt",
         {"Pictures (*.bmp *.jpg)", "Names (surname, given) (*.txt)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.filter).toStdString());
        EXPECT_EQ(NameFiltersOf(c.filter), c.expected);
    }
}

TEST(FileDialogsTest, SaveDialogsLeaveTheOverwriteQuestionToTheCommands) {
    kgtest::UiApp();
    const QString folder = QDir::tempPath();
    // The trailing "|" adds no third filter. Row 2 is GEDCOM, so rows count from 1.
    FileDialogRequest request{u"Save family as", (folder + QStringLiteral("/family.ged")).toStdString(),
                              u"Family|*.ahn|GEDCOM|*.ged|", 2};
    QFileDialog save;
    EXPECT_EQ(PrepareFileDialog(save, request, true), (QStringList{"Family (*.ahn)", "GEDCOM (*.ged)"}));
    EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Save family as"));
    EXPECT_EQ(save.selectedNameFilter(), QStringLiteral("GEDCOM (*.ged)"));
    EXPECT_EQ(QDir(save.directory()).canonicalPath(), QDir(folder).canonicalPath());

    // The path is now a bare folder, and the dialog opens in that folder itself.
    request.path = folder.toStdString();
    request.filterRow = 9; // no such row: the first
    QFileDialog open;
    PrepareFileDialog(open, request, false);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open.selectedNameFilter(), QStringLiteral("Family (*.ahn)"));
    EXPECT_EQ(QDir(open.directory()).canonicalPath(), QDir(folder).canonicalPath());
}

} // namespace
