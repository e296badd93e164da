#pragma once
// What the page preview and the chart preview build alike: their tool-bar
// items, the editable zoom box, the save menu on the save button's arrow and
// the print button's hint.

#include <QStringList>

class QAction;
class QComboBox;
class QMenu;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;
struct SaveMenuItem;

// An item of that object name and caption owned by owner (its Tag 0); added
// to bar unless bar is null. The hosting window binds it to its command row.
QAction* NewPreviewItem(QObject* owner, QToolBar* bar, const char* name, const char* caption, bool checkable = false);
// An editable zoom box of those entries at the end of bar; the Enter key in
// its edit goes to filter's event filter.
QComboBox* NewZoomBox(QToolBar* bar, const char* name, const QStringList& entries, QObject* filter);
// The tool button showing item on bar, or null.
QToolButton* ToolButtonOf(QToolBar* bar, QAction* item);
// The save menu of owner (object name "SavePopupMenu") with one item per row,
// carried on the arrow of the save button; a click on the button's body drops it too.
QMenu* NewSaveMenu(QWidget* owner, QToolBar* bar, QAction* saveButton, const SaveMenuItem* rows, int count);
// "Printing [printer]" as the print button's hint; enabled with a printer.
void SetPrintButton(QAction* print, bool printerInstalled);
// The three view buttons: the one of index down checked, the others not (-1 none).
void SetViewButtons(QAction* const (&views)[3], int down);
