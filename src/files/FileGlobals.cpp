/*
 * Holds the open family's file name and originator, finds where an originator text starts naming
 * someone, and forwards the wait cursor, main progress bar and pending events to the UI services
 * and progress window.
 */
#include "files/FileGlobals.h"

#include "app/Progress.h"
#include "platform/UiServices.h"

std::string CurrentFamilyFileName;
std::string OriginatorText;

std::string_view OriginatorFromName(std::string_view text) {
    for (std::size_t line = 0; line < text.size();) {
        std::size_t end = text.find('\n', line);
        if (end == std::string_view::npos) end = text.size();
        // Blank lines are skipped, e.g. "\n \nSmith\nStreet" yields "Smith\nStreet".
        if (text.substr(line, end - line).find_first_not_of(" \t\r") != std::string_view::npos) return text.substr(line);
        line = end + 1;
    }
    return {};
}

void ShowFileWaitCursor(bool busy) { SetWaitCursor(busy); }

void MainProgressBarSetMaximum(int maximum) { Ui().MainProgressBarSetMaximum(maximum); }
void MainProgressBarSetPosition(int position) { Ui().MainProgressBarSetPosition(position); }
void MainProgressBarSetVisible(bool visible) { Ui().MainProgressBarSetVisible(visible); }

void ProcessPendingFileEvents() { ProgressEvents(); }
