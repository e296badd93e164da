#include <gtest/gtest.h>

#include "charts/FormatFormState.h"
#include "platform/Printer.h"

namespace {

// A 600-dpi printer with a printable page of 4800 x 6600 pixels; the sheets overlap by 236 pixels (10 mm).
class FormatFormStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer_.printerCount = 1;
        printer_.dpiX = printer_.dpiY = 600;
        printer_.physicalWidth = 4800;
        printer_.physicalHeight = 6600;
    }
    FormatFormState Shown(int width, int height, int frameWidth = 40) {
        FormatFormState state;
        state.Show({width, height}, frameWidth, printer_.Orientation(), PosterPage::FromPrinter());
        return state;
    }
    FixedPrinterDevice printer_;
    ScopedPrinter installed_{printer_};
};

TEST_F(FormatFormStateTest, PageSidesAndOverlapComeFromThePrinter) {
    const PosterPage page = PosterPage::FromPrinter();
    EXPECT_EQ(page.width, 4800);
    EXPECT_EQ(page.height, 6600);
    EXPECT_EQ(page.overlap, 236);
    printer_.printerCount = 0;
    const PosterPage none = PosterPage::FromPrinter();
    EXPECT_EQ(none.width, 1200);
    EXPECT_EQ(none.height, 1800);
    EXPECT_EQ(none.overlap, 60);
}

TEST_F(FormatFormStateTest, FewerSheetsAcrossShrinkTheFramesAndTheSheetsDownFollow) {
    FormatFormState state = Shown(10000, 3000);
    EXPECT_EQ(state.Seitenbreite, 3); // (10000 - 236) / 4564 needs a third sheet
    EXPECT_EQ(state.Seitenhoehe, 1);
    // Two sheets cover 2 x 4800 - 236 = 9364 pixels: frames of trunc(40 x 0.9364) = 37 mm.
    state.SeitenbreiteChange(2);
    EXPECT_EQ(state.Rahmenbreite, 37);
    EXPECT_EQ(state.Seitenbreite, 2);
    EXPECT_EQ(state.Seitenhoehe, 1);
    // Wider frames need more sheets, in both directions.
    state.RahmenbreiteChange(120);
    EXPECT_EQ(state.Seitenbreite, 7);
    EXPECT_EQ(state.Seitenhoehe, 2);
    // One sheet down: the frame follows the height, the sheets across follow the frame.
    state.SeitenhoeheChange(1);
    EXPECT_EQ(state.Rahmenbreite, 88); // trunc(40 x 6600 / 3000)
    EXPECT_EQ(state.Seitenbreite, 5);
    EXPECT_EQ(state.Seitenhoehe, 1);
}

TEST_F(FormatFormStateTest, OptimisationTakesTheOrientationOfFewerSheetsAndOnATieTheWiderFrames) {
    struct Row {
        const char* what;
        TPrinterOrientation printer;
        int width, height;
        bool portrait;
        int across, down, frame;
    };
    const Row rows[] = {
        // 3 x 1 in portrait, 2 x 1 in landscape; two landscape sheets allow frames of 51 mm.
        {"landscape needs fewer sheets", poPortrait, 10000, 3000, false, 2, 1, 51},
        // One sheet either way: portrait allows 4800 / 3000 (64 mm), landscape 4800 / 4000 (48 mm).
        {"a tie keeps the wider frames", poPortrait, 3000, 4000, true, 1, 1, 64},
        {"a tie switches to the wider frames", poLandscape, 3000, 4000, true, 1, 1, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        printer_.orientation = row.printer;
        FormatFormState state = Shown(row.width, row.height);
        state.OptimierungClick();
        EXPECT_EQ(state.Hochformat, row.portrait);
        EXPECT_EQ(state.Seitenbreite, row.across);
        EXPECT_EQ(state.Seitenhoehe, row.down);
        EXPECT_EQ(state.Rahmenbreite, row.frame);
        EXPECT_EQ(state.ChosenOrientation(), row.portrait ? poPortrait : poLandscape);
    }
    printer_.orientation = poPortrait;
}

TEST_F(FormatFormStateTest, AnEmptyPosterOrNoFrameWidthChangesNothing) {
    FormatFormState state = Shown(0, 0);
    EXPECT_EQ(state.Seitenbreite, 1);
    state.SeitenbreiteChange(4);
    EXPECT_EQ(state.Rahmenbreite, 40);
    state.OptimierungClick();
    EXPECT_EQ(state.Rahmenbreite, 40);
    // Kind 0 keeps the last frame width.
    FormatFormState kept = Shown(10000, 3000, 55);
    kept.Show({10000, 3000}, -1, poPortrait, PosterPage::FromPrinter());
    EXPECT_EQ(kept.Rahmenbreite, 55);
}

} // namespace
