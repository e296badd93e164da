/*
 * Forwards help addresses to the installed UI services, and opens other addresses with the
 * desktop's URL handler.
 */
#include "platform/ui/HelpViewer.h"

#include <QDesktopServices>

#include "platform/UiServices.h"

void OpenHelpUrl(const QUrl& url) { Ui().OpenHelp(url.toString(QUrl::FullyEncoded).toStdString()); }

void OpenUrlInBrowser(const std::string& url) {
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)));
}
