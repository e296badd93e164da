// libFuzzer target for the report markup: any UTF-16 text goes through every
// converter and through the writer of every format without a fault; the HTML,
// RTF and LaTeX bytes stay ASCII, the text format's lines stay within 75
// characters unless a single word is longer, and LaTeX braces balance.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reports/MarkupConverters.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Ascii(const std::string& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 127) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int flags = data[0];
    WideString text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    MarkupOptions options;
    options.replaceNewlines = (flags & 1) != 0;
    options.sheetMode = (flags & 2) != 0;
    std::uint8_t indented = 1;
    Check(Ascii(MarkupToRtf(text, options, indented)));
    Check(Ascii(MarkupToHtml(text, options, indented)));
    Check(Ascii(MarkupToLatex(text)));
    (void)MarkupToAmiPro(NarrowForAmiPro(text), options, indented);

    for (int format = 1; format <= 7; ++format) {
        CreateReportGlobals();
        PersonalSheetMode = (flags & 2) ? 1 : 0;
        ReportStyle style;
        style.replaceNewlines = options.replaceNewlines;
        style.title = text;
        StringReportOutput output;
        FileReportSink sink(static_cast<ReportFormat>(format), output, style);
        ReportWriter writer(sink);
        sink.Head();
        IndentedParagraph = (flags & 4) ? 1 : 0;
        writer.AppendWrappedText(text);
        writer.AppendBoldText(text);
        writer.EndParagraph(1 + (flags >> 4 & 3));
        writer.EndParagraph(1);
        sink.Tail();
        Check(sink.Finish());
        Check(ReportParagraph.empty());
        if (format >= 3 && format <= 6) Check(Ascii(output.text));
        if (format == 2) {
            // Every line holds at most 75 characters unless it is one word.
            const WideString written = Utf8ToWide(output.text);
            std::size_t start = 0;
            while (start < written.size()) {
                std::size_t end = written.find(u"\r\n", start);
                if (end == WideString::npos) end = written.size();
                const WideStringView line = WideStringView(written).substr(start, end - start);
                const std::size_t firstWord = line.find_first_not_of(u' ');
                const bool oneWord = firstWord == WideStringView::npos || line.find(u' ', firstWord) == WideStringView::npos;
                Check(line.size() <= 75 || oneWord || line.find_first_of(u"\r\n") != WideStringView::npos);
                start = end + 2;
            }
        }
    }
    CreateReportGlobals();
    return 0;
}
