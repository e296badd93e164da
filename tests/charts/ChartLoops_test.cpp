// Every chart kind over families whose parent links run in a circle: each
// chart ends, in bounded time and memory, with the loop cut and nobody in
// more than ten frames.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChartFixtures.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "app/Language.h"
#include "charts/PageChart.h"
#include "charts/Poster.h"
#include "controls/PagePrinter.h"
#include "model/Person.h"
#include "platform/Printer.h"

namespace {

using chartfix::Children;
using chartfix::Man;
using chartfix::Marry;
using chartfix::Woman;

long ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096 / (1024 * 1024);
}

// Runs work on a thread of its own and waits for it, at most the deadline and
// while the process grows by less than the memory bound. A chart that runs
// away cannot be stopped from outside: the test program ends as failed.
void RunBounded(const std::string& what, const std::function<void()>& work) {
    constexpr auto kDeadline = std::chrono::seconds(60);
    constexpr long kGrowthMB = 1024;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread worker([&] {
        work();
        const std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_one();
    });
    const long base = ResidentMegabytes();
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    std::unique_lock<std::mutex> lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
        const long grown = ResidentMegabytes() - base;
        if (std::chrono::steady_clock::now() > end || grown > kGrowthMB) {
            std::fprintf(stderr, "%s: the chart did not end within %lld s and %ld MB (grown by %ld MB)\n",
                         what.c_str(), static_cast<long long>(kDeadline.count()), kGrowthMB, grown);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    lock.unlock();
    worker.join();
}

struct Loop {
    const char* what;
    std::function<TPerson*()> plant; // builds the family, returns the start person
};

class ChartLoopsTest : public ::testing::Test {
protected:
    ChartLoopsTest() {
        device.printerCount = 1;
        device.dpiX = device.dpiY = 300;
        device.physicalWidth = 2480;
        device.physicalHeight = 3508;
        for (const char16_t* line : {u"Pages=Pages", u"XPersonInBoard=%d person in the chart",
                                     u"XPersonsInBoard=%d persons in the chart", u"Frames=Frames",
                                     u"AncestorSheet=Ancestors of", u"Sheet=Hourglass of", u"MainBoard=Descendants of",
                                     u"And=and", u"Page=Page", u"Part=Part"})
            LangConstants.push_back(line);
        ReindexLangConstants();
        chart.SelectedDataItems = {102, 101};
    }
    ~ChartLoopsTest() override {
        ChartFrameFontSize = 10;
        ClearFamily();
    }
    static int FamilySize() {
        int n = 0;
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next) ++n;
        return n;
    }

    kgtest::ScopedLanguageState language;
    kgtest::ScopedSettings settings;
    FixedPrinterDevice device;
    ScopedPrinter printer{device};
    ChartState chart;
};

// The loops as a family file gets them: the person is husband and child of
// one family; two men each the other's father; a grandson made the father of
// his grandfather by one changed FAMC line; and a circle of five generations,
// too long for the circular-parentage test, which only the visit bound ends.
std::vector<Loop> Loops() {
    return {
        {"own father",
         [] {
             TPerson* i1 = Man("I1");
             TPerson* wife = Woman("Wife");
             Marry(i1, wife);
             Children(i1, wife, {i1});
             return i1;
         }},
        {"each the other's father",
         [] {
             TPerson* a = Man("A");
             TPerson* b = Man("B");
             Children(a, nullptr, {b});
             Children(b, nullptr, {a});
             Children(a, Woman("Mum"), {Man("Son")});
             return a;
         }},
        {"grandson the father of his grandfather",
         [] {
             TPerson* gf = Man("Grandpa");
             TPerson* gm = Woman("Grandma");
             TPerson* dad = Man("Dad");
             TPerson* mum = Woman("Mum");
             TPerson* son = Man("Son");
             Marry(gf, gm);
             Marry(dad, mum);
             Children(gf, gm, {dad, Woman("Aunt")});
             Children(dad, mum, {son});
             Children(son, Woman("Wife"), {gf});
             return son;
         }},
        {"circle of five generations",
         [] {
             std::vector<TPerson*> men;
             for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) men.push_back(Man(name));
             for (std::size_t i = 0; i < men.size(); ++i) Children(men[i], nullptr, {men[(i + 1) % men.size()]});
             return men[0];
         }},
    };
}

TEST_F(ChartLoopsTest, EveryChartKindEndsWithTheLoopCut) {
    struct Style {
        const char* what;
        int ancestors, descendants;
    };
    const Style styles[] = {{"plain", 0, 1}, {"all relatives", 4, 3}};
    for (const Loop& loop : Loops()) {
        for (const Style& style : styles) {
            for (int kind = 0; kind <= 3; ++kind) {
                const std::string what =
                    std::string(loop.what) + ", " + style.what + ", kind " + std::to_string(kind);
                SCOPED_TRACE(what);
                TPerson* start = loop.plant();
                const int persons = FamilySize();
                if (kind == 0) {
                    TPagePrinter pages;
                    pages.ShowProgress = false;
                    PageChartOptions options;
                    std::vector<PageChartFrame> frames;
                    RunBounded(what, [&] { AhnenSeiten(pages, chart, options, start, &frames); });
                    EXPECT_GE(pages.GetPageCount(), 1);
                    EXPECT_LE(pages.GetPageCount(), persons + 1);
                    EXPECT_FALSE(frames.empty());
                } else {
                    PosterOptions options;
                    options.layout.ApplyAncestorStyle(style.ancestors);
                    options.layout.ApplyDescendantStyle(style.descendants);
                    ChartView view;
                    PosterResult result;
                    RunBounded(what, [&] {
                        result = kind == 2 ? StammPoster(chart, options, start, 0, view)
                                           : AhnenPoster(chart, options, start, 0, kind == 3 ? 1 : 0, view);
                    });
                    EXPECT_GE(result.Frames, 1);
                    EXPECT_LE(result.Frames, 10 * persons);
                    EXPECT_GT(chart.PosterWidth, 0);
                    EXPECT_GT(chart.PosterHeight, 0);
                    ASSERT_TRUE(chart.ChartMetafile);
                    EXPECT_FALSE(chart.ChartMetafile->Ops().empty());
                }
                ClearFamily();
            }
        }
    }
}

} // namespace
