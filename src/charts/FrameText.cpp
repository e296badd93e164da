/*
 * Draws frame texts and picks one font size for all frames. FitFrameFontSizeOf measures the marked
 * persons' names at 100 points bold and scales them to the frame width. The draw functions then
 * put each line into its slot of the text area at ChartFrameFontSize, shrinking a single line only
 * when it does not fit. Each draw sets the font name and clears the brush, and leaves the last
 * size it used on the canvas.
 */
#include "charts/FrameText.h"

#include <algorithm>
#include <vector>

#include "app/Settings.h"
#include "charts/ChartRounding.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"
#include "platform/StoredText.h"

int ChartFrameFontSize = 10;

namespace {

using charts::T;

int AtLeastOne(int size) { return size < 1 ? 1 : size; }

// S x part / whole, truncated, never below 1; whole > 0.
int ScaledSize(int size, int part, int whole) {
    // E.g. size 10, part 80, whole 120 gives 6.67, so 6; a part of 0 or less gives 1.
    return AtLeastOne(T(static_cast<double>(size) * part / whole));
}

// The common start of the line functions: font name, no background, a
// negative width turned round.
void StartLine(const ChartState& chart, TPageCanvas& canvas, int& x, int& width) {
    canvas.Font.Name = chart.FrameFont;
    canvas.Brush.Style = TBrushStyle::Clear;
    // A negative width makes x the right edge: x 100, width -40 becomes x 60, width 40.
    if (width < 0) {
        x += width;
        width = -width;
    }
}

WideString NumberText(int number) { return Utf8ToWide(" " + std::to_string(number)); }

} // namespace

int FrameLineCount(const ChartState& chart) {
    int lines = static_cast<int>(chart.SelectedDataItems.size());
    if (HasMarriageDateItem(chart)) --lines;
    return std::max(1, lines);
}

bool HasMarriageDateItem(const ChartState& chart) {
    return std::find(chart.SelectedDataItems.begin(), chart.SelectedDataItems.end(), MarriageDateItem) !=
           chart.SelectedDataItems.end();
}

void DrawFrameTextLineNumbered(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height,
                               int line, std::string_view text, int number) {
    const WideString wide = DecodeStoredText(text);
    // Integer slots: a height of 50 with 3 lines gives 16 each.
    const int slot = height / FrameLineCount(chart);
    StartLine(chart, canvas, x, width);
    const int s = AtLeastOne(ChartFrameFontSize);
    int nw = 0;
    if (line == 0 && number > 0) {
        canvas.Font.Size = AtLeastOne(T(s * 0.75 + 0.5));
        const WideString n = NumberText(number);
        nw = canvas.TextWidth(n);
        canvas.TextOut(x + width - nw, y, n);
    }
    canvas.Font.Size = s;
    const int tw = canvas.TextWidth(wide);
    // The text must leave room for the number on both sides to stay centred. The tw > 0 test keeps
    // an empty text from dividing by zero.
    if (tw > 0 && width - 2 * nw < tw) {
        width -= nw;
        canvas.Font.Size = ScaledSize(s, width, tw);
        // E.g. width 200, number 20, text 162: 160 < 162, so width becomes 180 and the scaled size
        // is 11, above 10. The text is then drawn at 10 in the 162 pixels ending where the number
        // starts.
        if (canvas.Font.Size > s) {
            // Fits beside the number, only not centred: flush against it.
            canvas.Font.Size = s;
            x += width - tw;
            width = tw;
        }
        // Every line that went through the fitting, shrunk or flush, moves down by half of what
        // its height leaves of the slot; other lines stay at the slot top.
        y += T((slot - canvas.TextHeight()) * 0.5);
    }
    x += (width - canvas.TextWidth(wide)) / 2;
    canvas.TextOut(x, y + line * slot, wide);
}

void DrawFrameTextLine(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height, int line,
                       std::string_view text) {
    DrawFrameTextLineNumbered(chart, canvas, x, y, width, height, line, text, 0);
}

void DrawFrameNameLine(const ChartState& chart, TPageCanvas& canvas, int x, int y, int width, int height, int line,
                       std::string_view text, int number) {
    const WideString wide = DecodeStoredText(text);
    const int slot = height / FrameLineCount(chart);
    StartLine(chart, canvas, x, width);
    const int s = AtLeastOne(ChartFrameFontSize);
    if (line == 0 && number > 0) {
        canvas.Font.Size = AtLeastOne(T(s * 0.8 + 0.5));
        const WideString n = NumberText(number);
        const int nw = canvas.TextWidth(n);
        canvas.TextOut(x + width - nw, y, n);
        // Taking the number's width off both sides keeps the name centred on the frame's middle.
        x += nw;
        width -= 2 * nw;
    }
    canvas.Font.Size = s;
    const WideString plain = StripCallNameMarksW(wide);
    const int tw = canvas.TextWidth(plain);
    if (tw > 0 && width < tw) {
        canvas.Font.Size = ScaledSize(s, width, tw);
        y += T((slot - canvas.TextHeight()) * 0.5);
    }
    x += (width - canvas.TextWidth(plain)) / 2;
    const int top = y + line * slot;
    // The marks are the first and last "_": "Anna _Maria_ Luise" draws "Anna ", then "Maria"
    // underlined, then " Luise". A single "_" underlines nothing and is itself dropped.
    const std::size_t p = wide.find(u'_');
    const std::size_t q = wide.rfind(u'_');
    const WideStringView all(wide);
    const WideStringView part1 = p == WideString::npos ? all : all.substr(0, p);
    const WideStringView part2 = p == WideString::npos || q == p ? WideStringView() : all.substr(p + 1, q - p - 1);
    const WideStringView part3 = p == WideString::npos ? WideStringView() : all.substr(q + 1);
    canvas.TextOut(x, top, part1);
    if (!part2.empty()) {
        canvas.Font.Style = static_cast<std::uint8_t>(canvas.Font.Style | fsUnderline);
        // Each part starts at the pen position left by the previous TextOut; only the underline
        // bit is switched.
        canvas.TextOut(canvas.PenPos().x, top, part2);
        canvas.Font.Style = static_cast<std::uint8_t>(canvas.Font.Style & ~fsUnderline);
    }
    if (!part3.empty()) canvas.TextOut(canvas.PenPos().x, top, part3);
}

int FitFrameFontSizeOf(const ChartState& chart, TPageCanvas& canvas, const std::vector<const TPerson*>& persons,
                       int width, int& lineHeight, int* measured) {
    canvas.Font.Name = chart.FrameFont;
    canvas.Font.Size = 100;
    canvas.Font.Style = static_cast<std::uint8_t>(canvas.Font.Style | fsBold);
    std::vector<int> widths;
    for (const TPerson* p : persons) {
        // Birth name and given names each add one width, so n counts names, not persons.
        if (!p->BirthName.empty()) widths.push_back(canvas.TextWidth(DecodeStoredText(p->BirthName.view())));
        if (!p->GivenNames.empty()) {
            const WideString given = DecodeStoredText(p->GivenNames.view());
            widths.push_back(canvas.TextWidth(chart.NurErsterVorname ? GetCallNameW(given) : StripCallNameMarksW(given)));
        }
    }
    std::sort(widths.begin(), widths.end());
    const int n = static_cast<int>(widths.size());
    // Below 10 names, the widest sets c, because 1.1 times it is cut back to the maximum. With 20
    // names, k = 18; widths[17] = 500 gives 550, capped at a widest of 520.
    const int k = n < 10 ? n : T(n * 0.9 + 0.5);
    int c = 100;
    if (k >= 1) {
        c = T(widths[static_cast<std::size_t>(k - 1)] * 1.1 + 0.5);
        if (widths.back() < c) c = widths.back();
        c = std::max(c, 1);
    }
    // Continuing: width 260 gives 260 * 100 / 520 = 50. With no names, c stays 100 and the size
    // equals the width.
    const int size = AtLeastOne(T(static_cast<double>(width) * 100 / c));
    canvas.Font.Size = size;
    lineHeight = canvas.TextHeight();
    canvas.Font.Style = static_cast<std::uint8_t>(canvas.Font.Style & ~fsBold);
    if (measured) *measured = n;
    return size;
}

std::vector<const TPerson*> MarkedPersons() {
    std::vector<const TPerson*> marked;
    if (!FamilyList) return marked;
    // A walk along the links waits for every record in turn; the collected
    // chain lets the marks be asked for ahead.
    const std::vector<TPerson*>& persons = CollectedChain(FamilyList);
    constexpr std::size_t kAhead = 16;
    const std::size_t n = persons.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(&persons[i + kAhead]->WorkNumber);
        if (persons[i]->WorkNumber != 0) marked.push_back(persons[i]);
    }
    return marked;
}

int FitFrameFontSizeOn(const ChartState& chart, TPageCanvas* canvas, int width, int& lineHeight, int* measured) {
    std::unique_ptr<TPageCanvas> temporary;
    if (!canvas) {
        temporary = std::make_unique<TPageCanvas>(std::make_shared<DisplayList>(), Printer().Metrics());
        try {
            temporary->Font.PixelsPerInch = Printer().LogPixelsY();
        } catch (const EPrinter&) {
            temporary->Font.PixelsPerInch = 96;
        }
        canvas = temporary.get();
    }
    return FitFrameFontSizeOf(chart, *canvas, MarkedPersons(), width, lineHeight, measured);
}

int FitFrameFontSize(const ChartState& chart, int width, int& lineHeight, int* measured) {
    return FitFrameFontSizeOn(chart, nullptr, width, lineHeight, measured);
}

std::string FormatMarriageDateLine(const ChartState& chart, std::string_view storedDate) {
    if (!HasMarriageDateItem(chart)) return {};
    std::string s = TextModuleStrings[3];
    if (storedDate.empty()) {
        // Unknown date: the label alone, or with UnbekanntesDatum the label and "...", with a
        // blank only after a non-empty label.
        if (!chart.UnbekanntesDatum) return s;
        if (!s.empty()) s += ' ';
        return s + "...";
    }
    if (!s.empty()) s += ' ';
    return s + (chart.NurJahreszahlen ? ExtractYearText(storedDate) : std::string(storedDate));
}

// Goes through FormatMarriageDateLine, so it is empty without the marriage item and keeps only the
// year under NurJahreszahlen.
std::string FullDateMarriageLine(const ChartState& chart) { return FormatMarriageDateLine(chart, "00.00.0000"); }
