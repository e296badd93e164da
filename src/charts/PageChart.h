#pragma once
// The page-based ancestor chart: a fixed number of generations per page of
// the page printer, the start person at the top, each ancestor placed by its
// number (father 2k, mother 2k + 1). An ancestor in a page's last row whose
// parents are known starts a page of its own; a note under its frame names
// that page.
//
// - The walk over a page is a queue (the shared HitList, empty afterwards);
//   circular parentage stops at the person that has it, and a person starts
//   at most one continuation page, so every family gives finitely many pages.
// - Sizes are computed in double: 32 generations per page give tiny frames,
//   never an overflow.
// - Parents known only by name are drawn from their name text and never
//   continued. Unreadable frame or background pictures are handled as
//   everywhere: the fallback frame, no background.

#include <cstdint>
#include <string>
#include <vector>

#include "charts/ChartBackground.h"
#include "charts/ChartState.h"
#include "charts/FrameDrawing.h"
#include "platform/WideString.h"

class TPagePrinter;
struct TPerson;
struct TafelDruckFormState;

struct PageChartOptions : ChartSheetOptions {
    int AnzGen = 4;             // generations per page
    bool NichtAlleGen = false;  // limit the generations
    int MaxAnzGen = 4;

    // The dialog's values and the settings.
    static PageChartOptions FromSettings(const TafelDruckFormState& dialog);
};

// One frame as drawn, for tables and tests.
struct PageChartFrame {
    int page = 0;
    const TPerson* person = nullptr; // null for a person made from a name
    std::int64_t number = 0;
    int row = 0;                     // generation on its page, 1 = the page's first person
    int x = 0, y = 0, width = 0, height = 0;
    WideString name;                 // all given names and the surname
};

// Draws the chart of start onto the printer's pages (BeginDoc .. EndDoc).
// frames, when given, receives every frame in drawing order.
void AhnenSeiten(TPagePrinter& printer, ChartState& chart, const PageChartOptions& options, TPerson* start,
                 std::vector<PageChartFrame>* frames = nullptr);
