#pragma once
// The page preview the main window hosts: the pages of a list, the personal
// sheets or the page chart on the page printer's view (a note in their place
// without a printer), with its tool bar: print (the print dialog), printer
// setup (the content made again for the new printer), the save menu of the
// report formats, page steps, three views and the zoom box, close. It lives
// with the charts because it holds the page chart and prints through their
// print dialog; lists reach it through ListCommandHost. What it needs of the
// window (to be shown, closed, the status text) goes through PreviewHost.

#include <QWidget>

#include "app/MenuCommand.h"

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class TPagePrinterView;

class TPagePreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPagePreviewPanel(QWidget* parent);

    // The rows of the tool bar's items and of the save menu.
    MenuCommandRows Commands();

    // Shows the filled preview in the whole-page or the window-width view.
    // After printer setup the save button and the extra fit to the width are left out.
    enum class PageView { WholePage, WindowWidth };
    enum class PageRebuild { Command, AfterSetup };
    void ShowPagePreview(PageView view, PageRebuild rebuild = PageRebuild::Command);
    // What the pages hold (the Tags of TBPrintOptionen and PrintPreview): a
    // list (0) or the page chart (1); printer setup and the save menu follow it.
    void SetHoldsPageChart(bool chart);
    bool HoldsPageChart() const;
    // The pages emptied (closing either preview empties both).
    void Empty();

    // The tool bar's items.
    void ZoomListClick();
    void ZoomListKeyPress();
    void PPView1Click();
    void PPView2Click();
    void PPView3Click();
    void PrintPreviewResize();
    void PPTLeftClick();
    void PPLeftClick();
    void PPRightClick();
    void PPTRightClick();
    void PPPrintClick();
    void TBPrintOptionenClick();
    // The save menu: only the items that fit the list shown as it drops down;
    // an item saves the list again in its format (its Tag).
    void TBExportPopup();
    void TBPPExportClick();
    void FileFormatClick(int tag);

    TPagePrinterView* PrintPreview = nullptr;
    QPlainTextEdit* PreviewMemo = nullptr; // in place of the pages without a printer
    QToolBar* PageToolBar = nullptr;       // placed by the hosting window
    QComboBox* ZoomList = nullptr;         // _TBZoomList
    QMenu* SavePopupMenu = nullptr;        // on TBPPExport's arrow

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePrintPreview();
    void CreateToolBar();
    void UpdatePageButtons();
    QAction* Item(const char* name) const;

    QAction* views_[3] = {nullptr, nullptr, nullptr};
    QAction* zoomAction_ = nullptr;
};
