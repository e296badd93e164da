#include <gtest/gtest.h>

#include "app/Progress.h"
#include "ProgressRecorder.h"
#include "platform/ProgressSeam.h"
#include "platform/ScriptedUi.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Longer than the shortest time between two event-loop turns.
void WaitPastEventInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

TEST(ProgressTest, BarFormula) {
    SetProgressCount(0);
    EXPECT_EQ(ProgressItemCount(), 1);
    EXPECT_EQ(ProgressPosition(0, 1, 1), 0);
    EXPECT_EQ(ProgressPosition(1, 1, 1), 270);
    SetProgressCount(10);
    EXPECT_EQ(ProgressPosition(5, 2, 3), 135);
    EXPECT_EQ(ProgressPosition(10, 3, 3), 270);
}

TEST(ProgressTest, SinkReceivesPositionsAndEvents) {
    kgtest::ProgressRecorder sink;
    ScriptedUi ui;
    ui.progress = &sink;
    SetProgressCount(4);
    ProgressSetCaption(u"SortData");
    ProgressShow();
    EXPECT_TRUE(ProgressVisible());
    WaitPastEventInterval();
    for (int i = 1; i <= 4; ++i) ShowProgress(i, 1, 1);
    ProgressClose();
    EXPECT_EQ(sink.positions, (std::vector<int>{68, 135, 203, 270}));
    EXPECT_EQ(sink.events, 1);
    EXPECT_EQ(sink.caption, u"SortData");
    EXPECT_FALSE(sink.visible);
    // Without a window the calls do nothing.
    ShowProgress(1, 1, 1);
    EXPECT_FALSE(ProgressVisible());
}

TEST(ProgressTest, ALongLoopMovesTheBarByPositionAndTurnsTheEventLoopByTime) {
    kgtest::ProgressRecorder sink;
    ScriptedUi ui;
    ui.progress = &sink;
    constexpr int kItems = 100000;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        sink.positions.clear();
        sink.events = 0;
        SetProgressCount(kItems);
        ProgressShow();
        WaitPastEventInterval();
        for (int i = 0; i <= kItems; ++i) ShowProgress(i, 1, 1);
        // Each position once, in order, up to the end; far fewer turns than items.
        ASSERT_EQ(sink.positions.size(), static_cast<std::size_t>(ProgressMaximum) + 1);
        for (int k = 0; k <= ProgressMaximum; ++k) EXPECT_EQ(sink.positions[static_cast<std::size_t>(k)], k);
        EXPECT_GE(sink.events, 1);
        EXPECT_LT(sink.events, 100);
    }
    // Slow items that do not move the bar still let events run (the
    // window's Cancel and repaints), once the time is up.
    const int before = sink.events;
    WaitPastEventInterval();
    for (int i = 0; i < 1000; ++i) ShowProgress(kItems, 1, 1);
    EXPECT_EQ(sink.events, before + 1);
    EXPECT_EQ(sink.positions.size(), static_cast<std::size_t>(ProgressMaximum) + 1);
    // The loops without a bar of their own.
    WaitPastEventInterval();
    ProgressEvents();
    ProgressEvents();
    EXPECT_EQ(sink.events, before + 2);
    ProgressClose();
}

} // namespace
