#pragma once
// The chart commands of the main window's menus and tool bar: the chart
// dialog, the start person, and the chart of the kind into the page preview
// (the page chart) or the chart preview (the posters); poster printing of a
// guide. The previews are the main window's; the entry hands them in.

#include "app/MenuCommand.h"

class TChartPreviewPanel;
class TPagePreviewPanel;

// Tag 0 keeps the chart dialog's last tab, 1-4 choose the page chart, the
// ancestor, descendant and hourglass poster.
void Erstellen2Click(int tag, TPagePreviewPanel& pages, TChartPreviewPanel& chart);

// "TBTafelDrucken", the four items of the chart menu and "TBPosterdruck".
MenuCommandRows ChartMenuCommands(TPagePreviewPanel& pages, TChartPreviewPanel& chart);
