// The picture size dialog: the proposal shown, a typed width followed by the
// height as the headless state does it, Cancel leaving the size as it was.
#include "charts/ui/BildgroesseForm.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtTestApp.h"
#include "platform/ui/ModalDialogs.h"
#include "charts/BildgroesseFormState.h"

namespace {

class BildgroesseFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        kgtest::QtTestApp();
        form_ = std::make_unique<TBildgroesseForm>();
        form_->FormCreate();
        BildgroesseForm = form_.get();
    }
    void TearDown() override {
        BildgroesseForm = nullptr;
        PictureWidth = -1;
        PictureHeight = -1;
    }
    std::unique_ptr<TBildgroesseForm> form_;
    ScriptedFormsUi ui_;
};

TEST_F(BildgroesseFormTest, TypedWidthGivesTheHeightOfTheProposalsRatio) {
    EXPECT_EQ(form_->objectName(), "BildgroesseForm");
    for (const char* typed : {"0", "abc", "2582", "1000"}) {
        SCOPED_TRACE(typed);
        QString shown[4];
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TBildgroesseForm&>(d);
            shown[0] = f.MaxBreite->text();
            shown[1] = f.MaxHoehe->text();
            shown[2] = f.MyBreite->text();
            shown[3] = f.MyHoehe->text();
            EXPECT_EQ(f.focusWidget(), f.MyBreite);
            f.MyBreite->setText(QString::fromLatin1(typed));
            f.OK->click();
        });
        ASSERT_TRUE(AskPictureSize(10'000, 8'000));
        EXPECT_EQ(shown[0], "5164");
        EXPECT_EQ(shown[1], "4131");
        EXPECT_EQ(shown[2], "5164");
        EXPECT_EQ(shown[3], "4131");
        // The headless road gives the same.
        BildgroesseFormState state = BildgroesseFormState::Open({5164, 4131});
        state.widthText = typed;
        const PictureSize expected = state.Ok(BildgroesseFormState::Focus::Width);
        EXPECT_EQ(PictureWidth, expected.width);
        EXPECT_EQ(PictureHeight, expected.height);
    }
    EXPECT_EQ(ui_.Shown(), QStringList(4, "BildgroesseForm"));
}

TEST_F(BildgroesseFormTest, LeavingTheHeightSetsTheWidthAndCancelEndsTheExport) {
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TBildgroesseForm&>(d);
        f.MyHoehe->setText("400");
        // Tabbing out of the height (a window without the system's focus gets no focus events of its own).
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.MyHoehe, &out);
        EXPECT_EQ(f.MyBreite->text(), "500");
        EXPECT_EQ(f.MyHoehe->text(), "400");
        f.Abbruch->click();
    });
    EXPECT_FALSE(AskPictureSize(1'000, 800));
    // Still the proposal: nothing was chosen.
    EXPECT_EQ(PictureWidth, 1000);
    EXPECT_EQ(PictureHeight, 800);
}

} // namespace
