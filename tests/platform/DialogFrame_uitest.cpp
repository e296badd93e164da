/*
 * Checks the dialog helpers. SetUpDialog gives a dialog its object name, caption and dialog frame,
 * plus optional extra hints. MakeOkCancelButtons creates named OK and cancel children with OK as
 * the default. RightAlignedRow lays buttons out behind a leading spacer. Each test first calls
 * kgtest::UiApp(), since Qt widgets need an application object.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "FrameUiTestSupport.h"
#include "platform/ui/DialogFrame.h"

namespace {

TEST(DialogFrameTest, SetUpGivesNameCaptionAndADialogFrameWithCloseButton) {
    kgtest::UiApp();
    QDialog plain;
    SetUpDialog(&plain, "ElternForm", QStringLiteral("Eltern"));
    EXPECT_EQ(plain.objectName(), QStringLiteral("ElternForm"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Eltern"));
    const Qt::WindowFlags frame = plain.windowFlags();
    // Masking keeps only the window type, so the check holds whatever hints are also set.
    EXPECT_EQ(frame & Qt::WindowType_Mask, Qt::Dialog);
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(frame.testFlag(hint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowStaysOnTopHint));

    QDialog onTop;
    SetUpDialog(&onTop, "ProgressForm", QStringLiteral("_ProgressForm"), Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(onTop.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(DialogFrameTest, OkIsTheDefaultAndBothButtonsSitRightInTheirRow) {
    kgtest::UiApp();
    QDialog dialog;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // ok and cancel are filled through the references. Only cancel's caption is passed in; OK gets
    // "&OK".
    MakeOkCancelButtons(&dialog, ok, "ButtonOK", cancel, "ButtonNein", QStringLiteral("&Abbruch"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK")), ok);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("ButtonNein")), cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("&Abbruch"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());

    QHBoxLayout* row = RightAlignedRow({ok, cancel});
    // Putting the row into a layout on the dialog gives it a parent, so it is freed along with the
    // dialog.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    // Three items: the spacer first pushes both buttons to the right.
    ASSERT_EQ(row->count(), 3);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(1)->widget(), ok);
    EXPECT_EQ(row->itemAt(2)->widget(), cancel);
}

} // namespace
