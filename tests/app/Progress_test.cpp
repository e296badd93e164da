#include <gtest/gtest.h>

#include "app/Progress.h"
#include "ProgressRecorder.h"
#include "platform/ProgressSeam.h"
#include "platform/ScriptedUi.h"

#include <vector>

namespace {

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
    for (int i = 1; i <= 4; ++i) ShowProgress(i, 1, 1);
    ProgressClose();
    EXPECT_EQ(sink.positions, (std::vector<int>{68, 135, 203, 270}));
    EXPECT_EQ(sink.events, 4);
    EXPECT_EQ(sink.caption, u"SortData");
    EXPECT_FALSE(sink.visible);
    // Without a window the calls do nothing.
    ShowProgress(1, 1, 1);
    EXPECT_FALSE(ProgressVisible());
}

} // namespace
