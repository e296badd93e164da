#pragma once
// The text famconv --lines prints and the GEDCOM line tests compare: every
// line the reader delivers ("level path value", a record line's text after
// " | ", all in UTF-8), then "[1]" ... "[5]" with the items of the five
// report lists, indented by two blanks. A file that does not open as GEDCOM
// gives "! " and the key of each message the command would show.
// Not part of the product.

#include <string>
#include <string_view>

#include "files/GedcomOpening.h"
#include "platform/StoredText.h"
#include "platform/WideString.h"

namespace gedcomdump {

inline std::string Utf8(std::string_view stored) { return WideToUtf8(DecodeStoredText(stored)); }

inline std::string DumpGedcomLines(const GedcomOpenOptions& options) {
    GedcomLineReader reader;
    const GedcomOpenResult opened = OpenGedcomImport(reader, options);
    if (opened.code != GedcomOpenOk) {
        std::string out;
        for (const FileMessage& m : opened.messages) out += std::string("! ") + m.key + "\n";
        return out;
    }
    std::string out;
    GedcomHeaderCoding coding(opened);
    bool inHeader = true;
    bool first = true;
    do {
        if (inHeader && !first) {
            if (reader.Level == 0) {
                coding.Finish(reader);
                inHeader = false;
            } else {
                coding.Line(reader);
            }
        }
        first = false;
        out += std::to_string(reader.Level) + " " + Utf8(reader.CurrentTagPath);
        if (!reader.Value.empty()) out += " " + Utf8(reader.Value);
        if (!reader.RecordText.empty()) out += " | " + Utf8(reader.RecordText);
        out += "\n";
    } while (reader.ReadGedcomLine());
    if (inHeader) coding.Finish(reader);
    for (int i = 0; i < ReportListCount; ++i) {
        out += "[" + std::to_string(i + 1) + "]\n";
        for (const WideString& item : SortedReportItems(reader.Report, i)) out += "  " + WideToUtf8(item) + "\n";
    }
    return out;
}

} // namespace gedcomdump
