/*
 * Builds the parts both previews share on their tool bars: actions carrying a Tag property, an
 * editable zoom box, the save menu hung on the save button, and the states of the print and view
 * buttons. Actions are owned by the given owner; the bar only shows them.
 */
#include "charts/ui/PreviewParts.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/Language.h"
#include "platform/QtStrings.h"
#include "platform/ui/PaperNames.h"
#include "reports/ReportSaveMenu.h"

QAction* NewPreviewItem(QObject* owner, QToolBar* bar, const char* name, const char* caption, bool checkable) {
    auto* item = new QAction(QString::fromUtf8(caption), owner);
    item->setObjectName(QString::fromLatin1(name));
    // Tag starts at 0; NewSaveMenu overwrites it with the row's format tag.
    item->setProperty("Tag", 0);
    item->setCheckable(checkable);
    if (bar) bar->addAction(item);
    return item;
}

QComboBox* NewZoomBox(QToolBar* bar, const char* name, const QStringList& entries, QObject* filter) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // NoInsert keeps a typed zoom value out of the entry list, and index -1 below leaves the edit
    // blank until a value is set.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(entries);
    box->setMaxVisibleItems(10);
    box->setMinimumContentsLength(5);
    box->setCurrentIndex(-1);
    box->lineEdit()->installEventFilter(filter);
    bar->addWidget(box);
    return box;
}

QToolButton* ToolButtonOf(QToolBar* bar, QAction* item) {
    return item && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(item)) : nullptr;
}

QMenu* NewSaveMenu(QWidget* owner, QToolBar* bar, QAction* saveButton, const SaveMenuItem* rows, int count) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("SavePopupMenu"));
    for (int i = 0; i < count; ++i) {
        // With a null bar the item appears only in the menu, not on the tool bar.
        QAction* item = NewPreviewItem(owner, nullptr, rows[i].name, rows[i].caption);
        item->setProperty("Tag", rows[i].tag);
        menu->addAction(item);
    }
    if (QToolButton* button = ToolButtonOf(bar, saveButton)) {
        button->setMenu(menu);
        // MenuButtonPopup gives the button a separate arrow that drops the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return menu;
}

void SetPrintButton(QAction* print, bool printerInstalled) {
    print->setToolTip(ToQString(GetLangText("Printing")) + QStringLiteral(" [") +
                      GetDefaultPrinterName(ToQString(GetLangText("NoPrinter"))) + QStringLiteral("]"));
    print->setEnabled(printerInstalled);
}

void SetViewButtons(QAction* const (&views)[3], int down) {
    // For example down 1 checks only the second button; -1 clears all three.
    for (int i = 0; i < 3; ++i) views[i]->setChecked(i == down);
}
