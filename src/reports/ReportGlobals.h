#pragma once
// The state of the report being written. Only one report is written at a time,
// on the user-interface thread; the report writer and the generators share it.

#include <cstdint>

#include "platform/WideString.h"

struct TPerson;

extern WideString ReportParagraph;        // the pending paragraph, in report markup
extern WideString ReportTitle;            // title of the report (HTML head)
extern std::uint8_t IndentedParagraph;    // the next paragraph takes the second, indented style
extern std::uint8_t PersonalSheetMode;    // personal sheets and family book: flushes keep the first style
extern std::uint8_t LineBreakFlush;       // set while the wrapper flushes a finished text line
extern std::uint8_t LatexGroupOpen;       // a LaTeX paragraph group was left open
// 1 AmiPro, 2 text, 3 HTML, 4 LaTeX, 5 Word (RTF in a .doc file), 6 RTF,
// 7 birthday table (birthday list only).
extern int OutputFormat;
// Where the list commands send a list: 120 the page preview, 119 a file.
extern int ReportDestination;
inline constexpr int ReportTextWidth = 75;
// The ancestor list's probands: the next letter behind the number 1 ("a", "b" ...),
// and how many probands stand beside the first (set once per list run).
extern std::uint8_t ProbandLetter;
extern int ProbandSiblingCount;
// What the page preview's status line says of the list made last beside its
// pages (how many descendants the line rule left out); every list run starts
// it empty.
extern WideString ListStatusText;

// Empty paragraph and title, flags at their start values.
void CreateReportGlobals();
void FreeReportGlobals();

// The 1-based position of the person in the family list; 0 when it is the only person.
int PersonListPosition(const TPerson* person);
