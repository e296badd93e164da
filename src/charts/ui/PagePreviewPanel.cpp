/*
 * Builds the page preview panel: a page printer view, a message shown instead of it when no
 * printer exists, and a tool bar for printing, printer setup, saving, page steps, three views, a
 * zoom box and closing. Commands maps the tool bar and save menu item names to handlers, and Item
 * finds those items by object name. ShowPagePreview runs after a list or the page chart has been
 * rendered into PrintPreview. It shows the panel through PreviewHostInUse, shows either the pages
 * or the message depending on whether a printer exists, applies a view, and updates the page
 * buttons and status text. The Tag property of PrintPreview marks whether the page chart rather
 * than a list is held; Empty clears the pages and this mark.
 */
#include "charts/ui/PagePreviewPanel.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "charts/PreviewHost.h"
#include "charts/PreviewZoom.h"
#include "charts/ui/PreviewParts.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "files/FileGlobals.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "reports/BirthdayReport.h"
#include "reports/ListCommandHost.h"
#include "reports/ListCommands.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportSaveMenu.h"

TPagePreviewPanel::TPagePreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PrintPreviewPanel"));
    CreatePrintPreview();
    CreateToolBar();
    hide();
}

void TPagePreviewPanel::CreatePrintPreview() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PrintPreview = new TPagePrinterView(this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->setFrameShape(QFrame::NoFrame);
    layout->addWidget(PrintPreview);
    PrintPreview->BeginLoading();
    PrintPreview->SetMarginTop(0.25);
    PrintPreview->SetMarginBottom(0.25);
    PrintPreview->SetMarginLeft(0.25);
    PrintPreview->SetMarginRight(0.25);
    PrintPreview->SetGradientBackground(false);
    PrintPreview->ZoomLocation = zlDefault;
    PrintPreview->SetTitle(u"<Unknown>");
    PrintPreview->SetColor(QColor(0xAB, 0xAB, 0xAB));
    TFont font;
    font.Name = "Courier New";
    font.SetHeight(-15);
    PrintPreview->SetFont(font);
    PrintPreview->Loaded();
    // Lets eventFilter see PrintPreview's resizes, so it can update the zoom box.
    PrintPreview->installEventFilter(this);
    // Shown in place of the pages when no printer is installed.
    PreviewMemo = new QPlainTextEdit(this);
    PreviewMemo->setObjectName(QStringLiteral("PreviewMemo"));
    PreviewMemo->setPlainText(QString::fromUtf8(
        "Huch, kein Drucker installiert!\n\nDamit %programname% eine Vorschau erzeugen kann,\n"
        "muss zumindest ein (beliebiger) Drucker installiert sein.\nEs spielt dabei keine Rolle, ob überhaupt ein\n"
        "Drucker physikalisch vorhanden ist!\n\nAber auch, wenn es keine Vorschau gibt,\n"
        "das Speichern funktioniert trotzdem!"));
    // Disabled, so the message can only be read and takes no input.
    PreviewMemo->setEnabled(false);
    QFont memoFont = PreviewMemo->font();
    memoFont.setPixelSize(20);
    PreviewMemo->setFont(memoFont);
    layout->addWidget(PreviewMemo);
    PreviewMemo->hide();
}

void TPagePreviewPanel::CreateToolBar() {
    PageToolBar = new QToolBar(this);
    PageToolBar->setObjectName(QStringLiteral("PageToolBar"));
    PageToolBar->setProperty("Tag", 0);
    PageToolBar->setMovable(false);
    PageToolBar->hide();
    QToolBar* bar = PageToolBar;
    NewPreviewItem(this, bar, "TBPPPrint", "Drucken");
    NewPreviewItem(this, bar, "TBPrintOptionen", "Einrichten");
    QAction* save = NewPreviewItem(this, bar, "TBPPExport", "Speichern");
    bar->addSeparator();
    NewPreviewItem(this, bar, "TBPPTLeft", "Erste")->setToolTip(QStringLiteral("Erste Seite"));
    NewPreviewItem(this, bar, "TBPPLeft", "Vorherige")->setToolTip(QStringLiteral("Vorherige Seite"));
    NewPreviewItem(this, bar, "TBPPRight", "Nächste")->setToolTip(QStringLiteral("Nächste Seite"));
    NewPreviewItem(this, bar, "TBPPTRight", "Letzte")->setToolTip(QStringLiteral("Letzte Seite"));
    bar->addSeparator();
    views_[0] = NewPreviewItem(this, bar, "TBPPView1", "Originalgröße", true);
    views_[1] = NewPreviewItem(this, bar, "TBPPView2", "Ganze Seite", true);
    views_[2] = NewPreviewItem(this, bar, "TBPPView3", "Fensterbreite", true);
    ZoomList = NewZoomBox(bar, "_TBZoomList",
                          {"800%", "400%", "200%", "150%", "125%", "100%", "75%", "50%", "35%", "25%"}, this);
    // A tool bar shows or hides its widgets through their actions.
    zoomAction_ = bar->actions().constLast();
    bar->addSeparator();
    NewPreviewItem(this, bar, "TBPPClose", "Schließen")->setToolTip(QStringLiteral("Vorschau schließen"));
    // activated fires only on the user's pick, not when setEditText changes the text, so the
    // views' own updates do not set the zoom again.
    connect(ZoomList, &QComboBox::activated, this, [this] { ZoomListClick(); });
    SavePopupMenu = NewSaveMenu(this, bar, save, ReportSaveMenuItems, int(std::size(ReportSaveMenuItems)));
    // Visibility of the save items is worked out again each time the menu opens.
    connect(SavePopupMenu, &QMenu::aboutToShow, this, [this] { TBExportPopup(); });
}

MenuCommandRows TPagePreviewPanel::Commands() {
    // Close goes through the host, not this panel.
    MenuCommandRows rows = {
        {"TBPPPrint", [this] { PPPrintClick(); }},
        {"TBPrintOptionen", [this] { TBPrintOptionenClick(); }},
        {"TBPPTLeft", [this] { PPTLeftClick(); }},
        {"TBPPLeft", [this] { PPLeftClick(); }},
        {"TBPPRight", [this] { PPRightClick(); }},
        {"TBPPTRight", [this] { PPTRightClick(); }},
        {"TBPPView1", [this] { PPView1Click(); }},
        {"TBPPView2", [this] { PPView2Click(); }},
        {"TBPPView3", [this] { PPView3Click(); }},
        {"TBPPClose", [] { PreviewHostInUse().ClosePreviews(); }},
        {"TBPPExport", [this] { TBPPExportClick(); }},
    };
    // One row per save format, with that row's tag bound into the handler.
    for (const SaveMenuItem& item : ReportSaveMenuItems)
        rows.push_back({item.name, [this, tag = item.tag] { FileFormatClick(tag); }});
    return rows;
}

QAction* TPagePreviewPanel::Item(const char* name) const {
    // Only actions parented directly to the panel are found, so each name passed here must match
    // an item made in CreateToolBar or NewSaveMenu.
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

bool TPagePreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && ZoomList && watched == ZoomList->lineEdit()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the combo box from handling Enter itself, so the typed zoom is
        // applied only through ZoomListKeyPress.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ZoomListKeyPress();
            return true;
        }
    }
    // A resize is passed on to the base class after the zoom text has been updated.
    if (event->type() == QEvent::Resize && watched == PrintPreview) PrintPreviewResize();
    return QWidget::eventFilter(watched, event);
}

void TPagePreviewPanel::SetHoldsPageChart(bool chart) {
    // Two marks are kept: TBPrintOptionenClick reads the setup item's Tag to choose a chart or
    // list rebuild, and HoldsPageChart reads PrintPreview's Tag.
    Item("TBPrintOptionen")->setProperty("Tag", chart ? 1 : 0);
    PrintPreview->setProperty("Tag", chart ? 1 : 0);
}

bool TPagePreviewPanel::HoldsPageChart() const { return PrintPreview->property("Tag").toInt() != 0; }

void TPagePreviewPanel::Empty() {
    // A document begun and ended with nothing between leaves zero pages. The footer is cleared and
    // the mark returns to "list".
    PrintPreview->BeginDoc();
    PrintPreview->EndDoc();
    PrintPreview->SetFriendlyFooter(WideString());
    PrintPreview->setProperty("Tag", 0);
}

// ---- Showing and zoom -------------------------------------------------------------------

void TPagePreviewPanel::ShowPagePreview(PageView view, PageRebuild rebuild) {
    // The number of installed printers decides whether the pages or the message are shown.
    const bool printer = Printer().PrinterCount() > 0;
    SetPrintButton(Item("TBPPPrint"), printer);
    // The save menu offers list formats only: with the page chart it is empty.
    Item("TBPPExport")->setEnabled(!HoldsPageChart());
    PreviewHostInUse().ShowPanel(PreviewPanel::Pages);
    PrintPreview->setVisible(printer);
    PreviewMemo->setVisible(!printer);
    // With no printer there are no pages, so the view buttons and the zoom box are hidden too.
    for (QAction* item : views_) item->setVisible(printer);
    zoomAction_->setVisible(printer);
    if (view == PageView::WholePage) {
        PPView2Click();
    } else {
        if (rebuild == PageRebuild::Command) PrintPreview->ZoomToWidth();
        PPView3Click();
    }
    UpdatePageButtons();
    // A list says beside its pages what its line rule left out.
    if (!HoldsPageChart()) PreviewHostInUse().SetStatusText(2, ListStatusText);
}

void TPagePreviewPanel::UpdatePageButtons() {
    // Page 1 of 3 disables First and Previous and enables Next and Last. With zero pages, every
    // step is disabled and the status shows 0 of 0.
    const auto page = static_cast<unsigned>(PrintPreview->GetPageNumber());
    const auto count = static_cast<unsigned>(PrintPreview->GetPageCount());
    Item("TBPPTLeft")->setEnabled(page > 1);
    Item("TBPPLeft")->setEnabled(page > 1);
    Item("TBPPRight")->setEnabled(page < count);
    Item("TBPPTRight")->setEnabled(page < count);
    PreviewHostInUse().SetStatusText(1, FormatLangTextII("PageXOfY", page, count));
}

void TPagePreviewPanel::ZoomListClick() {
    // -1 clears all view buttons, since a listed zoom is none of the three views. If no entry is
    // selected, nothing changes.
    SetViewButtons(views_, -1);
    if (ZoomList->currentIndex() >= 0) PrintPreview->SetZoomPercent(ListEntryZoom(ToWide(ZoomList->currentText())));
}

void TPagePreviewPanel::ZoomListKeyPress() {
    const TypedZoom typed = ReadTypedZoom(ToWide(ZoomList->currentText()));
    // The box always shows the normalised text, but the zoom changes only when the text could be
    // read as a zoom.
    ZoomList->setEditText(ToQString(typed.boxText));
    if (!typed.zoom) return;
    PrintPreview->SetZoomPercent(*typed.zoom);
    SetViewButtons(views_, -1);
}

void TPagePreviewPanel::PPView1Click() {
    PrintPreview->SetZoomPercent(100);
    // The box shows the zoom the preview actually reached, read back after setting it.
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(views_, 0);
}

void TPagePreviewPanel::PPView2Click() {
    PrintPreview->ZoomToFit();
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(views_, 1);
}

void TPagePreviewPanel::PPView3Click() {
    PrintPreview->ZoomToWidth();
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(views_, 2);
}

void TPagePreviewPanel::PrintPreviewResize() {
    // Skipped while the panel is hidden or before CreateToolBar has made the zoom box, which a
    // resize can come ahead of. A resize can change the zoom, so the text is refreshed and no view
    // stays marked.
    if (!ZoomList || isHidden()) return;
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(views_, -1);
}

// ---- Page steps -------------------------------------------------------------------------

void TPagePreviewPanel::PPTLeftClick() {
    // Each step is guarded at the ends of the document and always updates the buttons and the page
    // status.
    if (PrintPreview->GetPageNumber() > 1) PrintPreview->SetPageNumber(1);
    UpdatePageButtons();
}

void TPagePreviewPanel::PPLeftClick() {
    if (PrintPreview->GetPageNumber() > 1) PrintPreview->SetPageNumber(PrintPreview->GetPageNumber() - 1);
    UpdatePageButtons();
}

void TPagePreviewPanel::PPRightClick() {
    if (PrintPreview->GetPageNumber() < PrintPreview->GetPageCount())
        PrintPreview->SetPageNumber(PrintPreview->GetPageNumber() + 1);
    UpdatePageButtons();
}

void TPagePreviewPanel::PPTRightClick() {
    if (PrintPreview->GetPageNumber() < PrintPreview->GetPageCount())
        PrintPreview->SetPageNumber(PrintPreview->GetPageCount());
    UpdatePageButtons();
}

// ---- Printing ---------------------------------------------------------------------------

void TPagePreviewPanel::PPPrintClick() {
    const int count = PrintPreview->GetPageCount();
    // With zero pages, only a message is shown and no print dialog opens.
    if (count == 0) {
        ShowInfoMessage(GetLangText("NothingToPrint"));
        return;
    }
    // Without the print dialog, nothing is printed.
    if (!PrintDialogForm) return;
    PrintDialogForm->State().ActualPageEnabled = true;
    PrintDialogForm->PagePreviewShown = !isHidden();
    PrintDialogForm->PageCount = count;
    // Any result but 1 cancels printing.
    if (PrintDialogForm->ShowModal() != 1) return;
    const PrintDialogFormState& chosen = PrintDialogForm->State();
    PrintPreview->SetCopies(chosen.PrintCopies);
    PrintPreview->Collate = chosen.PrintCollate;
    const int shown = PrintPreview->GetPageNumber();
    // The dialog's choice turns into a page range using the page shown now and the page count.
    PrintPreview->SetPrintFromPage(chosen.FirstPage(shown));
    PrintPreview->SetPrintToPage(chosen.LastPage(shown, count));
    // The print job's title is the last file name without its extension.
    PrintPreview->SetTitle(ToWide(QString::fromStdString(FileNameWithoutExt(LastFileName))));
    try {
        // If Print returns false, a cancelled message is shown; an EPrinter error shows its text
        // instead.
        if (!PrintPreview->Print()) ShowInfoMessage(GetLangText("PrintingCancelled"));
    } catch (const EPrinter& error) {
        ShowInfoMessage(ToWide(QString::fromUtf8(error.what())));
    }
}

void TPagePreviewPanel::TBPrintOptionenClick() {
    // Nothing is rebuilt unless the printer setup is confirmed.
    if (!PrinterSetupConfirmed(window())) return;
    // Hidden during the rebuild; ShowPagePreview shows it again when a printer exists.
    PrintPreview->hide();
    ReportDestination = ReportToPreview;
    const bool chart = Item("TBPrintOptionen")->property("Tag").toInt() != 0;
    if (chart) {
        // The page chart is rebuilt by the chart dialog into this preview for the chosen person.
        if (TafelDruckForm) TafelDruckForm->AhnenSeiten(*PrintPreview, ListHost().ChosenPerson());
    } else if (Printer().PrinterCount() > 0) {
        const int made = MakeListAgain(ReportToPreview, ListHost().ChosenPerson(), ListHost().SheetPersons());
        // The birthday list and the personal sheets without a result leave the preview as it is.
        if (made == 0 && ListPrintOptions.Liste >= 3) {
            PrintPreview->show();
            return;
        }
    }
    // The chart reopens as a whole page and a list at window width. AfterSetup skips the extra
    // ZoomToWidth that a command rebuild gets.
    ShowPagePreview(chart ? PageView::WholePage : PageView::WindowWidth, PageRebuild::AfterSetup);
}

// ---- Save menu --------------------------------------------------------------------------

void TPagePreviewPanel::TBExportPopup() {
    // Releases the save button's pressed look as its menu opens.
    if (QToolButton* button = ToolButtonOf(PageToolBar, Item("TBPPExport"))) button->setDown(false);
    // List formats are offered only while the panel shows a list.
    const bool list = !isHidden() && !HoldsPageChart();
    for (const SaveMenuItem& row : ReportSaveMenuItems) {
        // An item shows only when it has the kgCommand flag, a list is shown, and its format fits
        // the current kind of list.
        if (QAction* item = Item(row.name))
            item->setVisible(item->property("kgCommand").toBool() && list &&
                             ReportSaveItemFits(row.tag, ListPrintOptions.Liste));
    }
}

void TPagePreviewPanel::TBPPExportClick() {
    // Clicking the save button itself also opens its menu.
    if (QToolButton* button = ToolButtonOf(PageToolBar, Item("TBPPExport"))) button->showMenu();
}

void TPagePreviewPanel::FileFormatClick(int tag) {
    // Tags outside 1 to 7 are ignored.
    if (tag < 1 || tag > 7) return;
    // The list of the preview made again into a file of that format; its generator asks the name.
    OutputFormat = tag;
    SaveFileType = tag;
    // A nonzero result from MakeListAgain leads to the offer to open TargetFileName.
    if (MakeListAgain(ReportToFile, ListHost().ChosenPerson(), ListHost().SheetPersons()) != 0)
        OfferToOpenFile(TargetFileName);
}
