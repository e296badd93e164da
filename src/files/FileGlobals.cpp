#include "files/FileGlobals.h"

#include "app/Progress.h"
#include "platform/UiServices.h"

std::string CurrentFamilyFileName;
std::string OriginatorText;

void ShowFileWaitCursor(bool busy) { SetWaitCursor(busy); }

void MainProgressBarSetMaximum(int maximum) { Ui().MainProgressBarSetMaximum(maximum); }
void MainProgressBarSetPosition(int position) { Ui().MainProgressBarSetPosition(position); }
void MainProgressBarSetVisible(bool visible) { Ui().MainProgressBarSetVisible(visible); }

void ProcessPendingFileEvents() { ProgressEvents(); }
