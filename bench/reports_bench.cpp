// Reports: the birthday list of a generated family of 100,000 persons into
// each file format (in memory), the markup converters over a long text, and
// the writer over one page of entries, into files and into the page preview.

#include <benchmark/benchmark.h>

#include <string>

#include "FamilyGenerator.h"
#include "controls/PagePrinter.h"
#include "platform/Printer.h"
#include "reports/BirthdayList.h"
#include "reports/MarkupConverters.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportPreview.h"

namespace {

// Twelve month names in calendar order, handed to WriteBirthdayEntries as the month table for
// every format.
const WideString Months[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                               u"July",    u"August",   u"September", u"October", u"November", u"December"};

// state.range(0) is cast straight to ReportFormat, so each registered argument from 1 to 7 times
// one format.
void BM_BirthdayList(benchmark::State& state) {
    familygen::PinBenchLocale();
    // Being static, the family is generated once per process, on the first format's call and
    // before its timed loop, so generation is never part of a figure.
    static const familygen::Family family = familygen::GenerateFamily();
    const int format = static_cast<int>(state.range(0));
    BirthdayListOptions options{false, false};
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Called inside the loop, so creating the report globals is counted in each timed run.
        CreateReportGlobals();
        const std::vector<TPerson*> persons = SelectBirthdayPersons(options);
        StringReportOutput output;
        ReportStyle style;
        FileReportSink sink(static_cast<ReportFormat>(format), output, style);
        ReportWriter writer(sink);
        // Head, the entries, Tail and then Finish are called in this order; the figure covers the
        // whole report, not only the entries.
        sink.Head();
        WriteBirthdayEntries(writer, persons, options, Months);
        sink.Tail();
        sink.Finish();
        // Only the last iteration's size survives, to be reported as the bytes counter after the
        // loop.
        bytes = output.text.size();
        state.counters["persons"] = static_cast<double>(persons.size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
// DenseRange(1, 7) registers the arguments 1, 2, 3, 4, 5, 6 and 7.
BENCHMARK(BM_BirthdayList)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

WideString LongMarkup() {
    WideString text;
    // The same line is appended until the text holds at least 1 << 20 = 1,048,576 UTF-16 units, so
    // it ends a little past that size, after the line that crosses the limit.
    while (text.size() < (1u << 20))
        text += u"12. \x01M\u00fcller\x02, Hans \x05Peter\x06, * Stra\u00dfe 5 & Co 1950 \u20ac, Notiz \u0141\u00f3d\u017a.\r\n";
    return text;
}

template <int Format>
void BM_Converter(benchmark::State& state) {
    const WideString text = LongMarkup();
    // The text and its narrowed copy are made before the loop, so only the conversion is timed.
    const std::string narrow = NarrowForAmiPro(text);
    const MarkupOptions options;
    std::uint8_t indented = 0;
    for (auto _ : state) {
        std::string out;
        // Format is a template constant, so each instantiation always takes one branch; 6 has no
        // case of its own and takes the default, MarkupToRtf.
        switch (Format) {
        case 1: out = MarkupToAmiPro(narrow, options, indented); break;
        case 3: out = MarkupToHtml(text, options, indented); break;
        case 4: out = MarkupToLatex(text); break;
        default: out = MarkupToRtf(text, options, indented); break;
        }
        benchmark::DoNotOptimize(out);
    }
    // Bytes are counted from the wide text, 2 bytes per unit, for every format, including AmiPro,
    // which reads the narrowed copy.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_Converter<1>)->Name("BM_Converter/AmiPro");
BENCHMARK(BM_Converter<3>)->Name("BM_Converter/Html");
BENCHMARK(BM_Converter<4>)->Name("BM_Converter/Latex");
BENCHMARK(BM_Converter<6>)->Name("BM_Converter/Rtf");

// One page: about 60 wrapped lines of entries in the text format.
void BM_WriterPage(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CreateReportGlobals();
        StringReportOutput output;
        ReportStyle style;
        FileReportSink sink(static_cast<ReportFormat>(format), output, style);
        ReportWriter writer(sink);
        for (int i = 0; i < 30; ++i) {
            // IndentedParagraph is set back to 0 before each of the 30 entries.
            IndentedParagraph = 0;
            writer.AppendWrappedText(u"12. ");
            writer.AppendBoldText(u"M\u00fcller");
            writer.AppendWrappedText(u", Hans Peter, * Berlin 12.03.1950, Kaufmann in Hamburg, + 1999, Notiz: lange Zeile");
            writer.EndParagraph(1);
        }
        sink.Finish();
        benchmark::DoNotOptimize(output.text);
    }
}
// Formats 2, 3 and 4 are the ones timed here.
BENCHMARK(BM_WriterPage)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// One preview page: the same entries on an A4 page printer at 300 dpi (fixed
// text advances), from the emptied preview to the ended document.
void BM_PreviewPage(benchmark::State& state) {
    FixedPrinterDevice device;
    device.printerCount = 1;
    device.dpiX = device.dpiY = 300;
    // 2480 by 3508 pixels is an A4 page of 210 by 297 mm at 300 dpi.
    device.physicalWidth = 2480;
    device.physicalHeight = 3508;
    device.offsetX = device.offsetY = 50;
    // The printer is built once outside the loop and reused by every iteration's sink.
    TPagePrinter printer(&device);
    int pages = 0;
    for (auto _ : state) {
        CreateReportGlobals();
        PreviewReportSink sink(printer);
        sink.Begin(ReportPreviewStyle{});
        ReportWriter writer(sink);
        for (int i = 0; i < 30; ++i) {
            writer.AppendWrappedText(u"12. ");
            writer.AppendBoldText(u"M\u00fcller");
            writer.AppendWrappedText(u", Hans Peter, * Berlin 12.03.1950, Kaufmann in Hamburg, + 1999, Notiz: lange Zeile");
            writer.EndParagraph(1);
        }
        sink.End();
        // Only the page count from the last iteration is reported.
        pages = printer.GetPageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMicrosecond);

} // namespace
