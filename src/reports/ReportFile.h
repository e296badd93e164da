#pragma once
// The file side of the report frame, shared by the list generators: the
// report file dialog with its overwrite question, and a report output into a
// temporary file beside the target that replaces it only when all was written.

#include <string>
#include <string_view>

#include "platform/FileOps.h"
#include "reports/ReportFormats.h"

// The save dialog of kind in the output folder, suggesting fileName (the last
// file's name when empty), until the chosen file does not exist or may be
// overwritten ("OverwriteFile", No by default). The dialog starts on
// OutputFormat's row, and OutputFormat follows the row chosen. false when
// cancelled.
bool ChooseFileToWrite(int kind, const std::string& fileName);
// The save dialog of the report formats in the output folder, until the chosen
// file does not exist or may be overwritten. OutputFormat follows the chosen
// row; a run for the birthday table (OutputFormat 7) is offered a row of its
// own. false when cancelled.
bool ChooseReportFile();

class AtomicReportOutput : public ReportOutput {
public:
    explicit AtomicReportOutput(const std::string& target) : file_(target) {}
    bool Open() { return file_.Open(); }
    bool Write(std::string_view bytes) override { return file_.Write(bytes); }
    bool Commit() { return file_.Commit(); }
    bool DiskFull() const { return file_.DiskFull(); }

private:
    AtomicFileWriter file_;
};
