/*
 * Runs Qt file dialogs for a request and turns their answers back into a result. The request's
 * filter, "description|patterns|..." with rows counted from 1, becomes Qt name filters.
 * PrepareFileDialog sets title, mode, start place and filters; RunFileDialog and
 * RunOpenFilesDialog run it modally and read back the chosen files and filter row.
 */
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList NameFiltersOf(const WideString& filter) {
    const QStringList parts = QString::fromStdU16String(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, a trailing description without patterns is dropped:
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Many descriptions name their patterns already ("PDF files (*.pdf)"): the patterns
        // replace them rather than follow them a second time.
        QString description = parts[i];
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Only a closing bracket group holding a "*" is removed: "PDF files (*.pdf)" becomes "PDF
        // files", while "Notes (old)" stays.
        if (open >= 0 && description.endsWith(QLatin1Char(')')) && description.indexOf(QLatin1Char('*'), open) >= 0)
            description = description.left(open).trimmed();
        out.push_back(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

QStringList PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
    dialog.setWindowTitle(QString::fromStdU16String(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The save commands ask about an existing file themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
    const QFileInfo start(QString::fromStdString(request.path));
    // A path that is not an existing directory counts as a file: its folder is opened and its name
    // preselected, even if it does not exist; an empty path keeps Qt's default.
    if (!request.path.empty() && !start.isDir()) {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    } else if (!request.path.empty()) {
        dialog.setDirectory(start.absoluteFilePath());
    }
    const QStringList filters = NameFiltersOf(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A row outside the filters falls back to the first.
        const qsizetype row = request.filterRow >= 1 && request.filterRow <= filters.size() ? request.filterRow : 1;
        dialog.selectNameFilter(filters[row - 1]);
    }
    return filters;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save, QWidget* parent) {
    QFileDialog dialog(parent);
    const QStringList filters = PrepareFileDialog(dialog, request, save);
    // On cancel, or when nothing was chosen, the request's path and row come back unchanged with
    // accepted false.
    FileDialogResult result{false, request.path, request.filterRow};
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.accepted = true;
    result.path = dialog.selectedFiles().front().toStdString();
    // The row is found by the chosen filter's text; if it is not found the requested row stays.
    const qsizetype row = filters.indexOf(dialog.selectedNameFilter());
    if (row >= 0) result.filterRow = static_cast<int>(row) + 1;
    return result;
}

std::vector<std::string> RunOpenFilesDialog(const FileDialogRequest& request, QWidget* parent) {
    QFileDialog dialog(parent);
    PrepareFileDialog(dialog, request, false);
    // Set after the shared setup, replacing its single-file mode so that several files can be
    // chosen.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> files;
    // Cancelling gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return files;
    for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
    return files;
}
