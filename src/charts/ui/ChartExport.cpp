#include "charts/ui/ChartExport.h"

#include <exception>

#include "app/Language.h"
#include "app/FileAssociations.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "charts/PictureSize.h"
#include "charts/ui/BildgroesseForm.h"
#include "files/FileGlobals.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/MetafileWriters.h"
#include "platform/Printer.h"
#include "platform/TextUtils.h"
#include "platform/UiServices.h"
#include "platform/ui/PictureExport.h"
#include "reports/ReportFile.h"
#include "reports/ReportGlobals.h"

bool WriteChartFile(const std::string& path, int type, const DisplayList& poster, int width, int height) {
    try {
        const PrinterDevice& printer = Printer();
        if (type == ChartExportEmf) {
            // The printer's page as the reference device; without a printer the poster's own size.
            const EmfReference reference{printer.PrinterCount() > 0 ? printer.PhysicalWidth() : 0,
                                         printer.PrinterCount() > 0 ? printer.PhysicalHeight() : 0};
            return WriteEmfFile(path, poster, printer.Metrics(), reference);
        }
        if (type == ChartExportWmf) return WriteWmfFile(path, poster, printer.Metrics());
        if (IsChartPictureType(type))
            return WriteDisplayListPicture(path, poster, static_cast<PictureFileType>(type), width, height);
    } catch (const std::exception&) {
        // Out of memory while drawing or encoding: the export failed, the target is as it was.
    }
    return false;
}

namespace {

// The graphics dialog's extension of the type ("" when it has no row).
std::string GraphicsExtension(int type) {
    for (const FileDialogRow& row : FileDialogRows(SaveGraphicsDialog))
        if (row.type == type) return row.extension;
    return {};
}

} // namespace

bool ExportChart(int type, const DisplayList& poster, const WideString& title) {
    if (!IsChartExportType(type)) return false;
    OutputFormat = type;
    SaveFileType = type;
    PictureWidth = -1;
    PictureHeight = -1;
    if (IsChartPictureType(type) && !AskPictureSize(poster.Width(), poster.Height())) return false;

    // The dialog replaces the name's extension by its row's: the title gets one
    // of its own first, so that a title with a dot ("Dr. Meier") stays whole.
    const std::string safeTitle = MakeFileNameSafe(WideToUtf8(title));
    const std::string name = safeTitle.empty() ? std::string() : safeTitle + GraphicsExtension(type);
    if (!ChooseFileToWrite(SaveGraphicsDialog, name)) return false;

    const int chosen = SaveFileType;
    // A metafile item with a picture row: the size is asked now.
    if (IsChartPictureType(chosen) && (PictureWidth == -1 || PictureHeight == -1) &&
        !AskPictureSize(poster.Width(), poster.Height()))
        return false;
    if (chosen == ChartExportWmf && !WmfCanHold(poster)) {
        ShowMessageBox(GetLangText("WmfTooLarge"), MB_OK | MB_ICONHAND);
        return false;
    }
    bool written = false;
    {
        ScopedWaitCursor wait;
        written = WriteChartFile(TargetFileName, chosen, poster, PictureWidth, PictureHeight);
    }
    if (!written) {
        ShowMessageBox(GetLangText("ErrorWhileSaving"), MB_OK | MB_ICONHAND);
        return false;
    }
    OfferToOpenFile(TargetFileName);
    return true;
}
