#pragma once
// The GEDCOM import report: five lists of display texts that the import
// fills while it reads a file (general remarks, ignored lines, replaced
// values, values taken over, other remarks), the report of the last import
// that the report window shows, and the report file.
//
// The lists keep the order in which items arrive; the ignored, replaced and
// taken-over lists are shown and saved sorted (SortedReportItems), which a
// window does once when it shows them.

#include <string>
#include <vector>

#include "platform/WideString.h"

enum GedcomReportListIndex : int {
    ReportAllgemein = 0,
    ReportIgnoriert = 1,
    ReportErsetzt = 2,
    ReportUebernommen = 3,
    ReportSonstiges = 4,
    ReportListCount = 5,
};

struct GedcomReport {
    std::vector<WideString> AllgemeinList;
    std::vector<WideString> IgnoriertList;
    std::vector<WideString> ErsetztList;
    std::vector<WideString> UebernommenList;
    std::vector<WideString> SonstigesList;

    std::vector<WideString>& List(int index);
    const std::vector<WideString>& List(int index) const;
    void Clear();
    bool Empty() const;
    // Appends every list of other to the same list of this report.
    void Append(GedcomReport&& other);
};

// Whether the list of that index is shown in alphabetical order.
bool IsSortedReportList(int index);
// The items of a list as the window shows them and the file holds them.
std::vector<WideString> SortedReportItems(const GedcomReport& report, int index);

// The report of the last GEDCOM import; the open command empties it before every read.
extern GedcomReport ImportReport;
void ClearImportReport();

// The bytes of the report file: per list its heading ("BigGeneral" ... "BigOther")
// with ":" and two line ends, then "  " + item + CR LF per item, and one
// more CR LF after a list with items. In the system ANSI code page; in UTF-8
// with a byte-order mark when some text does not fit that code page.
std::string ImportReportFileBytes(const GedcomReport& report);

enum ReportFileResult : int {
    ReportFileWritten = 0,
    ReportFileCreateError = -1, // the file cannot be created
    ReportFileWriteError = -2,  // writing or replacing it failed
};
// Writes the report file through a temporary file; diskFull tells why a write failed.
int WriteImportReportFile(const std::string& path, const GedcomReport& report, bool* diskFull = nullptr);
// The same, showing "CouldNotOpenFile" or "ProblemWhileSaving" (with "DriveIsFull")
// when it fails. True when the file was written.
bool SaveImportReportFile(const std::string& path, const GedcomReport& report);
