#pragma once
// The GEDCOM import report: five lists of display texts that the import
// fills while it reads a file (general remarks, ignored lines, replaced
// values, values taken over, other remarks), the report of the last import
// that the report window shows, and the report file.
//
// The lists keep the order in which items arrive; the ignored, replaced and
// taken-over lists are shown and saved sorted (SortedReportItems, numbers in
// the texts by their value), which a window does once when it shows them.
//
// A finding that a damaged file can repeat on every line (empty lines,
// comment lines, lines without level ...) is added with AddRepeated: the
// first ReportRepeatsShown of a kind become items, the others are only
// counted and shown as one item "... and N more" after the kind's last shown
// item. So the report of a damaged file stays small whatever its size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/ReportFiles.h"
#include "platform/WideString.h"

enum GedcomReportListIndex : int {
    ReportAllgemein = 0,
    ReportIgnoriert = 1,
    ReportErsetzt = 2,
    ReportUebernommen = 3,
    ReportSonstiges = 4,
    ReportListCount = 5,
};

inline constexpr std::size_t ReportRepeatsShown = 1000;

// The findings of one kind added with AddRepeated: the indexes of the items
// shown in their list and how many more there were.
struct GedcomReportRepeats {
    std::string_view kind; // a language key, which lives as long as the program
    int list = 0;
    std::vector<std::size_t> shown;
    std::int64_t more = 0;
};

struct GedcomReport {
    std::vector<WideString> AllgemeinList;
    std::vector<WideString> IgnoriertList;
    std::vector<WideString> ErsetztList;
    std::vector<WideString> UebernommenList;
    std::vector<WideString> SonstigesList;

    std::vector<GedcomReportRepeats> Repeats;

    std::vector<WideString>& List(int index);
    const std::vector<WideString>& List(int index) const;
    void Clear();
    bool Empty() const;
    // Appends every list of other to the same list of this report.
    void Append(GedcomReport&& other);

    // A finding of a kind (its language key, a literal) in a list; text makes its item
    // and is called only while the kind has fewer than ReportRepeatsShown items.
    template <class MakeText>
    void AddRepeated(int list, std::string_view kind, MakeText&& text) {
        GedcomReportRepeats& r = RepeatsOf(list, kind);
        if (r.shown.size() >= ReportRepeatsShown) {
            ++r.more;
            return;
        }
        r.shown.push_back(List(list).size());
        List(list).push_back(text());
    }

private:
    GedcomReportRepeats& RepeatsOf(int list, std::string_view kind);
};

// Whether the list of that index is shown in alphabetical order.
bool IsSortedReportList(int index);
// The items of a list as the window shows them and the file holds them: each
// kind's "... and N more" (language key "AndMoreFindings") after the last of its items.
std::vector<WideString> SortedReportItems(const GedcomReport& report, int index);

// The report of the last GEDCOM import; the open command empties it before every read.
extern GedcomReport ImportReport;
void ClearImportReport();

// The bytes of the report file: per list its heading ("BigGeneral" ... "BigOther")
// with ":" and two line ends, then "  " + item + CR LF per item, and one
// more CR LF after a list with items. In the system ANSI code page; in UTF-8
// with a byte-order mark when some text does not fit that code page.
// A further text (the lines an export could not write, as its box shows
// them) follows the lists: its first line as a heading, the others as items.
std::string ImportReportFileBytes(const GedcomReport& report, WideStringView further = {});

// Writes the report file through a temporary file; diskFull tells why a write failed.
int WriteImportReportFile(const std::string& path, const GedcomReport& report, bool* diskFull = nullptr);
// The same, showing "CouldNotOpenFile" or "ProblemWhileSaving" (with "DriveIsFull")
// when it fails. True when the file was written.
bool SaveImportReportFile(const std::string& path, const GedcomReport& report, WideStringView further = {});
