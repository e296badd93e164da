#pragma once
// What the page preview and the chart preview ask of the window that hosts
// them: to be shown in place of the navigator with their tool bar, to be
// closed (both emptied, the navigator back), the main menus disabled while
// a preview shows, and the status bar's texts. It is the poster builder's
// ChartView too, so the chart commands hand it to BuildPosterOfTab. The
// defaults show nothing; the program's entry installs the main window's
// answer (mainwin/ui/HostAdapters.h), tests their own.

#include "charts/Poster.h"
#include "platform/Seam.h"

enum class PreviewPanel { Pages, Chart };

class PreviewHost : public ChartView {
public:
    // The panel and its tool bar in place of the navigator and the main tool bar.
    virtual void ShowPanel(PreviewPanel panel) { (void)panel; }
    // Both previews emptied and hidden; the main tool bar, the navigator
    // (when it showed before) and the main menus back.
    virtual void ClosePreviews() {}
    virtual void EnableMainMenus(bool enable) { (void)enable; }
};

PreviewHost& PreviewHostInUse();

using ScopedPreviewHost = Seam<PreviewHost>::Scoped;
