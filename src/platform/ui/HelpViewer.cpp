#include "platform/ui/HelpViewer.h"

#include <QDesktopServices>

namespace {
HelpUrlOpener& Opener() {
    static HelpUrlOpener o;
    return o;
}
} // namespace

void SetHelpUrlOpener(HelpUrlOpener opener) { Opener() = std::move(opener); }

void OpenHelpUrl(const QUrl& url) {
    if (Opener()) {
        Opener()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}
