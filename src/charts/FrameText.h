#pragma once
// The frame texts of every chart: one font size for all frames from the
// widths of the charted names, one centred line per data item that shrinks
// to fit, the given-names line with the call name underlined, and the text
// of the marriage line.
//
// - Texts come as stored texts and are decoded before measuring.
// - Measuring goes through the canvas's TextWidth/TextHeight, i.e. the
//   metrics of the reference device (the printer); tests use fixed-advance
//   metrics.
// - A frame's text area of height h holds L = FrameLineCount() slots of
//   h div L; line i stands at y + i x (h div L).
// - Font sizes are never below 1 and nothing divides by a zero width: an empty
//   text, a number wider than half the line or a text area of no width draws
//   at a size of at least 1, and names that all measure 0 count as 1 pixel.

#include <string>
#include <string_view>
#include <vector>

#include "charts/ChartState.h"

class TPageCanvas;
struct TPerson;

// Lines of a frame: the data items less the marriage date, at least 1.
int FrameLineCount(const ChartState& chart);

// One line of the text area (x, y, width, height); number > 0 is written at
// the right end of line 0 in three quarters of the size.
void DrawFrameTextLineNumbered(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height,
                               int line, std::string_view text, int number);
void DrawFrameTextLine(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height, int line,
                       std::string_view text);
// The given-names line: the call name between "_" marks is underlined; the
// number in 0.8 of the size narrows the line on both sides.
void DrawFrameNameLine(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height, int line,
                       std::string_view text, int number);

// The font size for all frames: the names of every person whose WorkNumber is
// not 0 are measured at 100 points bold; the size makes the name at nine
// tenths of the sorted widths plus a tenth fill the width. lineHeight gets
// the height of a line at that size; measured (when given) the number of
// names measured. Without a canvas, a temporary one on the printer's metrics.
int FitFrameFontSizeOn(const ChartState& chart, TPageCanvas* canvas, int width, int& lineHeight,
                       int* measured = nullptr);
// The same over the names of the persons given, on the canvas given.
int FitFrameFontSizeOf(const ChartState& chart, TPageCanvas& canvas, const std::vector<const TPerson*>& persons,
                       int width, int& lineHeight, int* measured = nullptr);
// The persons whose WorkNumber is not 0, in the family's order.
std::vector<const TPerson*> MarkedPersons();
int FitFrameFontSize(const ChartState& chart, int width, int& lineHeight, int* measured = nullptr);

bool HasMarriageDateItem(const ChartState& chart);
// The marriage line: the "married" symbol, then the date (or its year), "..."
// for an unknown date when asked; empty without the marriage item.
std::string FormatMarriageDateLine(const ChartState& chart, std::string_view storedDate);
// The marriage line of a full day date. Every marriage label is fitted at
// least to its width, so "oo ..." and "oo 1777" are drawn no larger than
// "oo 07.10.1914" beside them.
std::string FullDateMarriageLine(const ChartState& chart);
