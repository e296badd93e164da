#pragma once
// The open and save dialogs of the windowed UI services. The filter's rows
// ("Description|*.a;*.b|...") become the dialog's name filters.

#include <QString>
#include <QStringList>

#include "platform/UiServices.h"

class QWidget;

// "Text|*.txt|All|*.*" -> {"Text (*.txt)", "All (*.*)"}.
QStringList NameFiltersOf(const WideString& filter);
FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save, QWidget* parent);
