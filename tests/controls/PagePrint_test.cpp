// Page numbers, zoom arithmetic and printing against a recording printer.

#include <gtest/gtest.h>

#include "PagePrinterTestSupport.h"

using namespace kgtest;

namespace {

// Keeps what the progress dialog would show.
class ProgressRecorder : public TPagePrinter {
public:
    using TPagePrinter::TPagePrinter;
    // One entry per progress update, in order.
    std::vector<PrintProgressState> shown;
    int closed = 0;
    // Screen resolution the zoom arithmetic works from. Zoom tests change it to model other
    // screens.
    int screenDpi = 96;

protected:
    void ShowPrintProgress(const PrintProgressState& state) override { shown.push_back(state); }
    void ClosePrintProgress() override { ++closed; }
    int ScreenPixelsPerInch(bool) const override { return screenDpi; }
};

struct PrintJob : ::testing::Test {
    RecordingPrinter printer{A4Printer(300)};
    ProgressRecorder pp{&printer};
    void SetUp() override {
        // Tests check that copies is 3 again after each print, whatever copy count pp printed
        // with.
        printer.source = &pp;
        printer.copies = 3;
        pp.SetTitle(u"Birthdays");
    }
    void MakePages(int n) {
        pp.BeginDoc();
        // BeginDoc opens page 1 and each NewPage adds one, so n pages result for any n of at least
        // 1.
        for (int i = 2; i <= n; ++i) pp.NewPage();
        pp.EndDoc();
    }
};

TEST_F(PrintJob, RangesCopiesAndCollation) {
    struct Row {
        int from, to, copies;
        bool collate;
        std::vector<int> sent;
    } rows[] = {
        {3, 5, 2, true, {3, 4, 5, 3, 4, 5}},
        {3, 5, 2, false, {3, 3, 4, 4, 5, 5}},
        {12, 12, 1, true, {10}},
        {0, 0, 1, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    MakePages(10);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << "-" << r.to << " x" << r.copies << (r.collate ? " collated" : ""));
        printer.pagesSent.clear();
        printer.calls.clear();
        // Both ends are cleared to 0 first. Because the setters keep from ≤ to, the previous row's
        // range could otherwise clamp the new values.
        pp.SetPrintToPage(0);
        pp.SetPrintFromPage(0);
        pp.SetPrintFromPage(r.from);
        pp.SetPrintToPage(r.to);
        pp.SetCopies(r.copies);
        pp.Collate = r.collate;
        EXPECT_TRUE(pp.Print());
        // Collated copies repeat the whole range, while uncollated ones repeat each page. A range
        // past the end (12–12) prints the last page, 10, and 0–0 prints every page.
        EXPECT_EQ(printer.pagesSent, r.sent);
        EXPECT_EQ(printer.calls.front(), "begin");
        EXPECT_EQ(printer.calls.back(), "end");
        // Each page after the first is preceded by one "new" call, so there are one fewer than
        // pages sent.
        EXPECT_EQ(std::count(printer.calls.begin(), printer.calls.end(), "new"), long(r.sent.size()) - 1);
        EXPECT_EQ(printer.copies, 3);
    }
}

TEST_F(PrintJob, RangeSettersKeepFromBelowTo) {
    // Raising the start above the end pulls the end up to it. Lowering the end below the start
    // pulls the start down. A copy count of 0 is stored as 1.
    pp.SetPrintFromPage(5);
    EXPECT_EQ(pp.GetPrintToPage(), 5);
    pp.SetPrintToPage(2);
    EXPECT_EQ(pp.GetPrintFromPage(), 2);
    pp.SetCopies(0);
    EXPECT_EQ(pp.GetCopies(), 1);
}

TEST_F(PrintJob, ProgressLabels) {
    MakePages(4);
    pp.SetCopies(2);
    ASSERT_TRUE(pp.Print());
    // Four pages times two copies gives 8 updates, with the maximum 8 and the last position 8. The
    // dialog is closed once.
    ASSERT_EQ(pp.shown.size(), 8u);
    EXPECT_EQ(pp.shown[0].pageLabel, u"Page 1 of 4 x 2 Copies");
    EXPECT_EQ(pp.shown[0].caption, u"Birthdays");
    EXPECT_EQ(pp.shown[0].status, u"Sending Pages To Printer");
    EXPECT_EQ(pp.shown[0].maximum, 8);
    EXPECT_EQ(pp.shown[7].position, 8);
    EXPECT_EQ(pp.closed, 1);

    pp.shown.clear();
    pp.ProgressMessage = u"Family list";
    // With the end still 0, setting the start to 3 lifts the end to 3. A one-page job's label then
    // drops the "of" and the copies parts.
    pp.SetPrintFromPage(3);
    ASSERT_TRUE(pp.Print());
    EXPECT_EQ(pp.shown[0].pageLabel, u"Page 3");
    EXPECT_EQ(pp.shown[0].status, u"Family list");
    EXPECT_EQ(TPagePrinter::ProgressPageLabel(2, 1, 3, 1), u"Page 2 of 3");
}

TEST_F(PrintJob, CancelAfterTheFirstPage) {
    for (bool abortOnCancel : {false, true}) {
        SCOPED_TRACE(abortOnCancel ? "abort" : "end");
        MakePages(4);
        printer.calls.clear();
        printer.pagesSent.clear();
        pp.closed = 0;
        pp.AbortOnCancel = abortOnCancel;
        // Cancelling while the first page is drawn stops the job after page 1. Print returns
        // false, and the job ends with "abort" or "end" depending on AbortOnCancel.
        printer.onDraw = [this] { pp.OnCancelPrinting(); };
        EXPECT_FALSE(pp.Print());
        EXPECT_EQ(printer.pagesSent, std::vector<int>{1});
        EXPECT_EQ(printer.calls.back(), abortOnCancel ? "abort" : "end");
        EXPECT_EQ(pp.closed, 1);
        // The copies the user chose come back after a cancel too.
        EXPECT_EQ(printer.copies, 3);
        printer.onDraw = nullptr;
    }
}

TEST_F(PrintJob, NothingToPrintTouchesNoPrinter) {
    // With no pages, Print succeeds without calling the printer at all.
    EXPECT_TRUE(pp.Print());
    EXPECT_TRUE(printer.calls.empty());
    // An open document is ended first.
    pp.BeginDoc();
    EXPECT_TRUE(pp.Print());
    EXPECT_FALSE(pp.GetPrinting());
    EXPECT_EQ(printer.pagesSent, std::vector<int>{1});
}

TEST_F(PrintJob, DocumentCallsWhilePrintingAreRefusedAndPagesStay) {
    MakePages(3);
    int refused = 0;
    printer.onDraw = [&] {
        // Called from inside the draw callback, BeginDoc and EndDoc each throw on every one of the
        // 3 pages, giving 6 refusals. NewPage and a nested Print throw as well.
        for (auto call : {&TPagePrinter::BeginDoc, &TPagePrinter::EndDoc}) {
            try {
                (pp.*call)();
            } catch (const EPagePrinter&) {
                ++refused;
            }
        }
        EXPECT_THROW(pp.NewPage(), EPagePrinter);
        EXPECT_THROW(pp.Print(), EPagePrinter);
    };
    EXPECT_TRUE(pp.Print());
    EXPECT_EQ(refused, 6);
    EXPECT_EQ(printer.pagesSent, (std::vector<int>{1, 2, 3}));
    printer.onDraw = nullptr;
    // After the job, a fresh BeginDoc/EndDoc replaces the three pages with one.
    pp.BeginDoc();
    pp.EndDoc();
    EXPECT_EQ(pp.GetPageCount(), 1);
}

TEST_F(PrintJob, PageNumberOutsideTheDocument) {
    pp.SetPageNumber(0);
    // Before any page exists, page number 0 is accepted. Once there are 4 pages, the message
    // reports the valid range 1–4.
    EXPECT_EQ(pp.GetPageNumber(), 0);
    MakePages(4);
    for (int bad : {0, 5, -1}) {
        SCOPED_TRACE(bad);
        try {
            pp.SetPageNumber(bad);
            ADD_FAILURE();
        } catch (const EPagePrinter& e) {
            EXPECT_STREQ(e.what(), "PageNumber must be between 1 and 4");
        }
    }
    pp.SetPageNumber(3);
    EXPECT_EQ(pp.GetPageNumber(), 3);
}

TEST_F(PrintJob, ZoomArithmetic) {
    // 300-dpi printer on a 96-dpi screen: A4 is 2480 printer pixels, 8.27 in.
    pp.SetZoomPercent(100);
    // The scale factor is printer dpi over screen dpi, 300/96 = 3.125. The page is 2480/3.125 =
    // 793.6 rounded to 794 pixels wide, and 3508/3.125 = 1122.56 rounded to 1123 high.
    EXPECT_DOUBLE_EQ(pp.GetScaleFactor(true), 300.0 / 96);
    EXPECT_EQ(pp.GetPreviewPagePixels(true), 794);
    EXPECT_EQ(pp.GetPreviewPagePixels(false), 1123);
    // A quarter inch is 24 pixels at 96 dpi and 100 %, and 12 at 50 %. At 50 % the page is 396.8,
    // rounded to 397.
    EXPECT_EQ(pp.ScaleValue(true, 0.25), 24);
    pp.SetZoomPercent(50);
    EXPECT_EQ(pp.ScaleValue(true, 0.25), 12);
    EXPECT_EQ(pp.GetPreviewPagePixels(true), 397);
    // A client of 800 with the bar showing and shadow 5: trunc(100 x 788 x scale / 2480).
    EXPECT_EQ(pp.ZoomForWidth(800, true, 17), int(100.0 * 788 * 300 / 96 / 2480));
    // With the flag false, 17 more pixels come off: 788 − 17 = 771.
    EXPECT_EQ(pp.ZoomForWidth(800, false, 17), int(100.0 * 771 * 300 / 96 / 2480));
    EXPECT_EQ(pp.ZoomForHeight(600, true, 17), int(100.0 * 588 * 300 / 96 / 3508));
    // Fit takes the smaller zoom. For a 600-pixel client the height zoom is 52 against a width
    // zoom of 99. For 2000 pixels the height zoom would be 177, so width wins.
    EXPECT_EQ(pp.ZoomForFit(800, 600, true, true, 17), pp.ZoomForHeight(600, true, 17));
    EXPECT_EQ(pp.ZoomForFit(800, 2000, true, true, 17), pp.ZoomForWidth(800, true, 17));
    // A letter page at 100 % is 8.5 in wide on any screen.
    FixedPrinterDevice letter = A4Printer(600);
    letter.physicalWidth = 5100;
    ProgressRecorder lp(&letter);
    lp.screenDpi = 120;
    lp.SetZoomPercent(100);
    // 5100 pixels at 600 dpi is 8.5 in, which is 8.5 × 120 = 1020 pixels on a 120-dpi screen.
    EXPECT_EQ(lp.GetPreviewPagePixels(true), 1020);
    // Without printers the scale is 1 and the device page reads 0.
    FixedPrinterDevice screen;
    ProgressRecorder sp(&screen);
    EXPECT_EQ(sp.GetScaleFactor(true), 1);
    EXPECT_EQ(sp.GetPreviewPagePixels(true), 0);
}

} // namespace
