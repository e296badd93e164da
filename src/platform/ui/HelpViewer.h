#pragma once
// Help pages: opened through the installed UI services, whose windowed
// implementation shows them in the desktop's browser.

#include <QUrl>

#include <string>

// Asks the installed services to open the address.
void OpenHelpUrl(const QUrl& url);
// The desktop's browser (the windowed services' implementation).
void OpenUrlInBrowser(const std::string& url);
