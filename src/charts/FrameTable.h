#pragma once
// The frames of a poster grid as a table, one line per frame (rows from 1,
// each left to right), UTF-8, TAB-separated, LF line ends, after the header
//   id page ref number row x y w h parents partners children siblings name
// id: line number from 1; page 1; ref: the person's kept GEDCOM reference
// ("_KGREF" of its tag tree) or its number in FamilyList; number, y, h: 0
// until the poster is drawn (see drawn below); w: T(frameWidth); the link columns: ids of the
// linked frames in link order, 0 for a frame in no row; name: all given
// names and the surname, tabs and line ends as blanks.

#include <string>
#include <unordered_map>
#include <vector>

#include "charts/PageChart.h"

class TArray;
class TRahmenData;
struct TPerson;

// Where a poster drew a frame: its top, height and repeated-person number.
struct FrameDrawn {
    int y = 0;
    int h = 0;
    int number = 0;
};
using FramesDrawn = std::unordered_map<const TRahmenData*, FrameDrawn>;

// drawn, when given, fills y, h and number of the frames it holds.
std::string FrameTableTsv(const TArray& grid, double frameWidth, const FramesDrawn* drawn = nullptr);
// The page chart's frames in drawing order in the same columns: ref "-" for a
// person made from a name, number the ancestor number on its page, row the
// generation on its page, x, y, w, h in the page's pixels, no links.
std::string PageChartTableTsv(const std::vector<PageChartFrame>& frames);
// The person's reference as the table writes it.
std::string FrameTableRef(const TPerson* person);
// The person a reference names: "@X@" by kept reference (without regard to
// case), a number N the N-th person of FamilyList; null when none.
TPerson* FindPersonByRef(const std::string& ref);
