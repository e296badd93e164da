/*
 * Each hook passes its call and arguments unchanged to the matching member of the object Ui()
 * returns and hands back that member's result.
 */
#include "app/SettingsHooks.h"

int GetPrinterOrientation() { return Ui().PrinterOrientation(); }
void SetPrinterOrientation(int orientation) { Ui().SetPrinterOrientation(orientation); }

bool GetTipsShowOnStartUp() { return Ui().TipsShowOnStartUp(); }
void SetTipsShowOnStartUp(bool show) { Ui().SetTipsShowOnStartUp(show); }

ScreenSize GetPrimaryScreenSize() { return Ui().PrimaryScreenSize(); }

bool GetMainWindowPlacement(MainWindowPlacement& placement) { return Ui().GetMainWindowPlacement(placement); }
