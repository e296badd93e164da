#pragma once
// Opens help pages in the desktop's browser; tests install an opener that
// records the address instead.

#include <QUrl>

#include <functional>

using HelpUrlOpener = std::function<void(const QUrl&)>;
// Installs the opener; an empty one restores the desktop's browser.
void SetHelpUrlOpener(HelpUrlOpener opener);
void OpenHelpUrl(const QUrl& url);
