#pragma once
// Fixed devices for the page printer's layout: the 96-dpi screen without
// printers, A4 at 300 and 600 dpi with unprintable borders; text advances a
// fixed half of the character height per character.

#include <memory>
#include <string>
#include <vector>

#include "controls/PagePrinter.h"
#include "platform/Printer.h"

namespace kgtest {

inline FixedPrinterDevice ScreenWithoutPrinter() { return FixedPrinterDevice{}; }

inline FixedPrinterDevice A4Printer(int dpi) {
    FixedPrinterDevice d;
    d.printerCount = 1;
    d.dpiX = d.dpiY = dpi;
    d.physicalWidth = dpi == 600 ? 4960 : 2480;
    d.physicalHeight = dpi == 600 ? 7016 : 3508;
    d.offsetX = d.offsetY = dpi / 6; // 1/6 inch
    d.title = u"Test";
    return d;
}

struct TextRun {
    int x = 0, y = 0;
    std::string text;
};

inline std::vector<TextRun> TextRuns(const DisplayList& page) {
    std::vector<TextRun> runs;
    for (const DrawOp& op : page.Ops())
        if (op.kind == DrawKind::Text) runs.push_back({op.x1, op.y1, WideToUtf8(page.TextOf(op))});
    return runs;
}

inline std::vector<TextRun> TextRuns(const TPagePrinter& pp, int page) {
    auto p = pp.GetPages(page);
    return p ? TextRuns(*p) : std::vector<TextRun>{};
}

// A printer that logs the document calls and the pages it is sent.
class RecordingPrinter : public FixedPrinterDevice {
public:
    explicit RecordingPrinter(FixedPrinterDevice base) : FixedPrinterDevice(std::move(base)) {}
    const TPagePrinter* source = nullptr;
    std::vector<std::string> calls;
    std::vector<int> pagesSent;
    std::function<void()> onDraw;

    void BeginDoc() override { printing = true; calls.push_back("begin"); }
    void NewPage() override { calls.push_back("new"); }
    void EndDoc() override { printing = false; calls.push_back("end"); }
    void Abort() override { printing = false; calls.push_back("abort"); }
    void DrawPage(const DisplayList& page) override {
        int n = 0;
        for (int i = 1; source && i <= source->GetPageCount(); ++i)
            if (source->GetPages(i).get() == &page) n = i;
        pagesSent.push_back(n);
        calls.push_back("page" + std::to_string(n));
        if (onDraw) onDraw();
    }
};

} // namespace kgtest
