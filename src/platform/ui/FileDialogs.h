#pragma once
// The open and save dialogs of the windowed UI services. The filter's rows
// ("Description|*.a;*.b|...") become the dialog's name filters.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "platform/UiServices.h"

class QFileDialog;
class QWidget;

// "Text|*.txt|All|*.*" -> {"Text (*.txt)", "All (*.*)"}.
QStringList NameFiltersOf(const WideString& filter);
// Sets title, mode, starting folder and file, filters and the pre-selected
// row of a dialog; returns the name filters. A save dialog asks no question
// about an existing file (the save commands do).
QStringList PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);
FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save, QWidget* parent);
// An open dialog where several existing files may be chosen; none when cancelled.
std::vector<std::string> RunOpenFilesDialog(const FileDialogRequest& request, QWidget* parent);
