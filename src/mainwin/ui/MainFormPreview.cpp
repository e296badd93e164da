// The main window's two previews: the page preview of lists and the page
// chart with its tool bar and the print dialog, and the chart preview of
// posters (zoom, fits, panning, painting only what is exposed). Closing
// either empties both.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportGlobals.h"
#include "charts/ui/ChartExport.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "mainwin/PreviewZoom.h"
#include "mainwin/SaveMenu.h"
#include "mainwin/ui/ChartPaintBox.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "platform/DisplayListIndex.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/QtStrings.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/PaperNames.h"

namespace {

// The three view buttons of each preview, in SetViewButtons order: 0 is original size, 1 is whole
// page, 2 is window width.
constexpr const char* kPageViews[3] = {"TBPPView1", "TBPPView2", "TBPPView3"};
constexpr const char* kPosterViews[3] = {"TBPPView4", "TBPPView5", "TBPPView6"};

// Without a printer, ShowPagePreview shows PreviewMemo instead of the page preview and hides the
// view buttons and the zoom box.
bool PrinterInstalled() { return Printer().PrinterCount() > 0; }

} // namespace

// ---- The paint box ---------------------------------------------------------------------

TChartPaintBox::TChartPaintBox(TMainForm* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    // PaintBox1Paint fills each exposed rectangle with white itself, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void TChartPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the exposed rectangle is passed on. The owner draws just the operations that meet it.
    owner_->PaintBox1Paint(painter, event->rect());
}

void TChartPaintBox::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts panning. Moves are always forwarded, and the owner ignores them
    // unless dragging_ is set.
    if (event->button() == Qt::LeftButton) owner_->PaintBox1MouseDown(event->position().toPoint());
}

void TChartPaintBox::mouseMoveEvent(QMouseEvent* event) { owner_->PaintBox1MouseMove(event->position().toPoint()); }

void TChartPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) owner_->PaintBox1MouseUp();
}

void TChartPaintBox::contextMenuEvent(QContextMenuEvent* event) {
    // There is no menu until CreatePreviewToolBars has built PaintBoxPopupMenu.
    if (owner_->PaintBoxPopupMenu) owner_->PaintBoxPopupMenu->popup(event->globalPos());
}

// ---- Building ---------------------------------------------------------------------------

void TMainForm::CreatePreviewToolButton(QToolBar* bar, const char* name, const char* caption, bool checkable) {
    // Creating the button through AddItem registers it in items_, gives it its icon, and makes it
    // visible only when a command exists. Item can then find it by name.
    QAction* button = AddItem(nullptr, name, caption);
    button->setCheckable(checkable);
    bar->addAction(button);
}

QComboBox* TMainForm::CreateZoomBox(QToolBar* bar, const char* name, const QStringList& items) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QString::fromLatin1(name));
    // The box is editable, but NoInsert keeps typed text out of the list. Index -1 leaves no entry
    // selected at first. The filter on the line edit sends Return and Enter to eventFilter, while
    // choices from the list arrive through activated.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setMaxVisibleItems(10);
    box->setMinimumContentsLength(5);
    box->setCurrentIndex(-1);
    box->lineEdit()->installEventFilter(this);
    bar->addWidget(box);
    return box;
}

void TMainForm::CreatePreviewToolBars() {
    // PageToolBar and PosterToolBar must already exist.
    CreatePreviewToolButton(PageToolBar, "TBPPPrint", "Drucken");
    CreatePreviewToolButton(PageToolBar, "TBPrintOptionen", "Einrichten");
    CreatePreviewToolButton(PageToolBar, "TBPPExport", "Speichern");
    PageToolBar->addSeparator();
    CreatePreviewToolButton(PageToolBar, "TBPPTLeft", "Erste");
    CreatePreviewToolButton(PageToolBar, "TBPPLeft", "Vorherige");
    CreatePreviewToolButton(PageToolBar, "TBPPRight", "Nächste");
    CreatePreviewToolButton(PageToolBar, "TBPPTRight", "Letzte");
    PageToolBar->addSeparator();
    // The page view buttons are made with empty captions; their texts are set below, after the
    // rest of the bar.
    for (const char* name : kPageViews) CreatePreviewToolButton(PageToolBar, name, "", true);
    ZoomList = CreateZoomBox(PageToolBar, "_TBZoomList",
                             {"800%", "400%", "200%", "150%", "125%", "100%", "75%", "50%", "35%", "25%"});
    PageToolBar->addSeparator();
    CreatePreviewToolButton(PageToolBar, "TBPPClose", "Schließen");
    Item(QStringLiteral("TBPPView1"))->setText(QStringLiteral("Originalgröße"));
    Item(QStringLiteral("TBPPView2"))->setText(QStringLiteral("Ganze Seite"));
    Item(QStringLiteral("TBPPView3"))->setText(QStringLiteral("Fensterbreite"));
    Item(QStringLiteral("TBPPTLeft"))->setToolTip(QStringLiteral("Erste Seite"));
    Item(QStringLiteral("TBPPLeft"))->setToolTip(QStringLiteral("Vorherige Seite"));
    Item(QStringLiteral("TBPPRight"))->setToolTip(QStringLiteral("Nächste Seite"));
    Item(QStringLiteral("TBPPTRight"))->setToolTip(QStringLiteral("Letzte Seite"));
    Item(QStringLiteral("TBPPClose"))->setToolTip(QStringLiteral("Vorschau schließen"));

    CreatePreviewToolButton(PosterToolBar, "TBPPPrint2", "Drucken");
    CreatePreviewToolButton(PosterToolBar, "TBPrintOptionen2", "Einrichten");
    CreatePreviewToolButton(PosterToolBar, "TBPPExport2", "Speichern");
    PosterToolBar->addSeparator();
    CreatePreviewToolButton(PosterToolBar, "TBPPView4", "Originalgröße", true);
    CreatePreviewToolButton(PosterToolBar, "TBPPView5", "Ganze Seite", true);
    CreatePreviewToolButton(PosterToolBar, "TBPPView6", "Fensterbreite", true);
    ZoomList2 = CreateZoomBox(PosterToolBar, "_TBZoomList2",
                              {"200%", "150%", "125%", "100%", "75%", "50%", "35%", "25%", "10%", "5%"});
    PosterToolBar->addSeparator();
    CreatePreviewToolButton(PosterToolBar, "TBPPFormat", "Format");
    CreatePreviewToolButton(PosterToolBar, "TBPPClose2", "Schließen");
    Item(QStringLiteral("TBPPClose2"))->setToolTip(QStringLiteral("Vorschau schließen"));

    connect(ZoomList, &QComboBox::activated, this, [this] { ZoomListClick(); });
    connect(ZoomList2, &QComboBox::activated, this, [this] { ZoomList2Click(); });

    PaintBoxPopupMenu = new QMenu(this);
    PaintBoxPopupMenu->setObjectName(QStringLiteral("PaintBoxPopupMenu"));
    AddItem(PaintBoxPopupMenu, "PaintBoxClose", "Schließen");
    // This comes last because SaveButton needs the export buttons already on their bars, where
    // widgetForAction can return their tool buttons.
    CreateSavePopupMenu();
}

void TMainForm::CreateSavePopupMenu() {
    SavePopupMenu = new QMenu(this);
    SavePopupMenu->setObjectName(QStringLiteral("SavePopupMenu"));
    for (const SaveMenuItem& item : SaveMenuItems) AddItem(SavePopupMenu, item.name, item.caption, nullptr, item.tag);
    // Which save items show is decided anew each time the menu opens, in TBExportPopup.
    connect(SavePopupMenu, &QMenu::aboutToShow, this, [this] { TBExportPopup(); });
    // Both buttons carry the menu on their arrow; a click on the body drops it too (TBPPExportClick).
    for (auto [bar, name] : {std::pair{PageToolBar, "TBPPExport"}, std::pair{PosterToolBar, "TBPPExport2"}}) {
        if (QToolButton* button = SaveButton(bar, name)) {
            button->setMenu(SavePopupMenu);
            // In MenuButtonPopup mode the arrow opens the menu and the body triggers the action.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

QToolButton* TMainForm::SaveButton(QToolBar* bar, const char* name) const {
    QAction* item = Item(QString::fromLatin1(name));
    // Returns the QToolButton the tool bar made for the action, or null when the action or the bar
    // is missing.
    return item && bar ? qobject_cast<QToolButton*>(bar->widgetForAction(item)) : nullptr;
}

void TMainForm::CreateChartPreview() {
    PaintPreviewPanel = new QWidget(centralWidget());
    PaintPreviewPanel->setObjectName(QStringLiteral("PaintPreviewPanel"));
    auto* layout = new QVBoxLayout(PaintPreviewPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(PaintPreviewPanel);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Without resizing, PaintBox1 keeps the size FitChartView gives it, and the scroll area shows
    // scroll bars when the box is larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    PaintBox1 = new TChartPaintBox(this, ScrollBox1);
    ScrollBox1->setWidget(PaintBox1);
    // Resizes of the viewport refit the paint box, and resizes of PrintPreview refresh the zoom
    // text, both through eventFilter. PrintPreview must exist before this call.
    ScrollBox1->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox1);
    PaintPreviewPanel->hide();
    PrintPreview->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Key presses are watched only once both zoom boxes exist.
    if (event->type() == QEvent::KeyPress && ZoomList && ZoomList2) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ZoomList->lineEdit()) {
                ZoomListKeyPress();
                // The key is consumed here, so the combo box does not handle Return or Enter as
                // well.
                return true;
            }
            if (watched == ZoomList2->lineEdit()) {
                ZoomList2KeyPress();
                return true;
            }
        }
    }
    // Resize events are never consumed; they go on to the base filter after their handlers.
    if (event->type() == QEvent::Resize) {
        if (watched == PrintPreview) PrintPreviewResize();
        if (ScrollBox1 && watched == ScrollBox1->viewport()) FitChartView();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Both previews ----------------------------------------------------------------------

void TMainForm::SetViewButtons(const char* const (&names)[3], int down) {
    // Exactly one button is checked when down is 0 to 2. For example, down 1 checks Ganze Seite
    // and unchecks the other two.
    for (int i = 0; i < 3; ++i) Item(QString::fromLatin1(names[i]))->setChecked(i == down);
}

void TMainForm::ShowPreviewPanel(QWidget* panel, QToolBar* bar) {
    // The navigator's state is recorded only when no preview is open yet. Moving from one preview
    // to the other then keeps the state from before the first one opened.
    if (!PrintPreviewPanel->isVisibleTo(this) && !PaintPreviewPanel->isVisibleTo(this))
        navigatorBeforePreview_ = NavigatorPanel->isVisibleTo(this);
    NavigatorPanel->hide();
    panel->show();
    MainToolBar->hide();
    bar->show();
}

void TMainForm::PPCloseClick() {
    // Beginning and ending an empty document clears the page preview's pages.
    PrintPreview->BeginDoc();
    PrintPreview->EndDoc();
    // The poster is swapped for an empty display list, and the index is dropped. The next paint
    // builds a new index before drawing.
    if (TafelDruckForm) TafelDruckForm->Chart.ChartMetafile = std::make_shared<DisplayList>();
    pictureIndex_.reset();
    indexedPicture_ = nullptr;
    PageToolBar->hide();
    PosterToolBar->hide();
    MainToolBar->show();
    // This is read before the panels are hidden. The navigator returns only if a preview was open
    // and the navigator was visible before it.
    const bool previewShown = PrintPreviewPanel->isVisibleTo(this) || PaintPreviewPanel->isVisibleTo(this);
    PrintPreviewPanel->hide();
    PaintPreviewPanel->hide();
    if (previewShown && navigatorBeforePreview_) NavigatorPanel->show();
    EnableMainMenus(true);
    PrintPreview->SetFriendlyFooter(WideString());
    for (int i = 1; i <= 3; ++i) StatusPanels[i]->clear();
    // Tag 0 is what TBExportPopup then reads as printPreviewTag.
    PrintPreview->setProperty("Tag", 0);
}

// ---- Save menu --------------------------------------------------------------------------

void TMainForm::TBExportPopup() {
    // Both export buttons are released, since either one can have opened the shared menu.
    for (auto [bar, name] : {std::pair{PageToolBar, "TBPPExport"}, std::pair{PosterToolBar, "TBPPExport2"}})
        if (QToolButton* button = SaveButton(bar, name)) button->setDown(false);
    SaveMenuContext context;
    context.pagePreviewShown = PrintPreviewPanel->isVisibleTo(this);
    context.printPreviewTag = PrintPreview->property("Tag").toInt();
    context.chartPreviewShown = PaintPreviewPanel->isVisibleTo(this);
    context.liste = ListPrintOptions.Liste;
    for (const SaveMenuItem& row : SaveMenuItems) {
        const QString name = QString::fromLatin1(row.name);
        // A save item shows only if it has a command and SaveMenuItemFits allows its tag for the
        // preview now open.
        if (QAction* item = Item(name)) item->setVisible(Available(name) && SaveMenuItemFits(row.tag, context));
    }
}

void TMainForm::TBPPExportClick() {
    // A click on the button body opens the same save menu as its arrow.
    if (QToolButton* button = SaveButton(PageToolBar, "TBPPExport")) button->showMenu();
}

void TMainForm::TBPPExport2Click() {
    if (QToolButton* button = SaveButton(PosterToolBar, "TBPPExport2")) button->showMenu();
}

void TMainForm::FileFormatClick(int tag) {
    // Chart export types need a poster; without one nothing happens.
    if (IsChartExportType(tag)) {
        if (!TafelDruckForm || !TafelDruckForm->Chart.ChartMetafile) return;
        // Held for the export's length: the poster stays whatever the dialogs do.
        const std::shared_ptr<const DisplayList> poster = TafelDruckForm->Chart.ChartMetafile;
        ExportChart(tag, *poster, TafelDruckForm->Chart.ChartTitle);
    } else if (tag >= 1 && tag <= 7) {
        // The list of the page preview made again into a file of that format; its generator asks the name.
        OutputFormat = tag;
        SaveFileType = tag;
        // The offer to open the file comes only when the rebuild returns non-zero.
        if (MakeListOfListeAgain(ReportToFile) != 0) OfferToOpenFile(TargetFileName);
    }
}

// ---- Page preview -----------------------------------------------------------------------

void TMainForm::ShowPagePreview(PageView view, PageRebuild rebuild) {
    const bool printer = PrinterInstalled();
    QAction* print = Item(QStringLiteral("TBPPPrint"));
    // The tooltip reads the printing text followed by the default printer's name in brackets, or
    // the NoPrinter text when there is none.
    print->setToolTip(ToQString(GetLangText("Printing")) + QStringLiteral(" [") +
                      GetDefaultPrinterName(ToQString(GetLangText("NoPrinter"))) + QStringLiteral("]"));
    print->setEnabled(printer);
    if (rebuild == PageRebuild::Command) Item(QStringLiteral("TBPPExport"))->setEnabled(true);
    ShowPreviewPanel(PrintPreviewPanel, PageToolBar);
    PrintPreview->setVisible(printer);
    PreviewMemo->setVisible(!printer);
    // Without a printer, only the memo and the page buttons remain of the view controls.
    for (const char* name : kPageViews) Item(QString::fromLatin1(name))->setVisible(printer);
    // A tool bar shows or hides its widgets through their actions.
    for (QAction* action : PageToolBar->actions())
        if (PageToolBar->widgetForAction(action) == ZoomList) action->setVisible(printer);
    // Whole page fits the page. Any other view fits the width, and a rebuild by command fits the
    // width first as well.
    if (view == PageView::WholePage) {
        PPView2Click();
    } else {
        if (rebuild == PageRebuild::Command) PrintPreview->ZoomToWidth();
        PPView3Click();
    }
    UpdatePageButtons();
}

void TMainForm::UpdatePageButtons() {
    // For page 1 of 3, First and Previous are disabled and Next and Last are enabled. For 0 pages,
    // all four are disabled.
    const auto page = static_cast<unsigned>(PrintPreview->GetPageNumber());
    const auto count = static_cast<unsigned>(PrintPreview->GetPageCount());
    Item(QStringLiteral("TBPPTLeft"))->setEnabled(page > 1);
    Item(QStringLiteral("TBPPLeft"))->setEnabled(page > 1);
    Item(QStringLiteral("TBPPRight"))->setEnabled(page < count);
    Item(QStringLiteral("TBPPTRight"))->setEnabled(page < count);
    StatusPanels[1]->setText(ToQString(FormatLangTextII("PageXOfY", page, count)));
}

void TMainForm::ZoomListClick() {
    // A chosen percentage no longer matches any of the fit buttons, so all three are released.
    for (const char* name : kPageViews) Item(QString::fromLatin1(name))->setChecked(false);
    // Nothing is zoomed while no entry is selected.
    if (ZoomList->currentIndex() >= 0) PrintPreview->SetZoomPercent(ListEntryZoom(ToWide(ZoomList->currentText())));
}

void TMainForm::ZoomListKeyPress() {
    const TypedZoom typed = ReadTypedZoom(ToWide(ZoomList->currentText()));
    // The box always shows the normalised text. When no zoom was read, the zoom and the buttons
    // stay as they were.
    ZoomList->setEditText(ToQString(typed.boxText));
    if (!typed.zoom) return;
    PrintPreview->SetZoomPercent(*typed.zoom);
    for (const char* name : kPageViews) Item(QString::fromLatin1(name))->setChecked(false);
}

void TMainForm::PPView1Click() {
    PrintPreview->SetZoomPercent(100);
    // The box shows the percentage the preview actually settled on, read back after the change.
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(kPageViews, 0);
}

void TMainForm::PPView2Click() {
    PrintPreview->ZoomToFit();
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(kPageViews, 1);
}

void TMainForm::PPView3Click() {
    PrintPreview->ZoomToWidth();
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    SetViewButtons(kPageViews, 2);
}

void TMainForm::PrintPreviewResize() {
    // Nothing happens before the zoom box exists or while the page preview is hidden.
    if (!ZoomList || !PrintPreviewPanel->isVisibleTo(this)) return;
    ZoomList->setEditText(ToQString(ZoomText(PrintPreview->GetZoomPercent())));
    // The fit is not applied again on resize, so the buttons are released and the box shows the
    // current percentage.
    for (const char* name : kPageViews) Item(QString::fromLatin1(name))->setChecked(false);
}

void TMainForm::PPTLeftClick() {
    // Each page move is checked against the first or last page, and the buttons are updated even
    // when the page did not change.
    if (PrintPreview->GetPageNumber() > 1) PrintPreview->SetPageNumber(1);
    UpdatePageButtons();
}

void TMainForm::PPLeftClick() {
    if (PrintPreview->GetPageNumber() > 1) PrintPreview->SetPageNumber(PrintPreview->GetPageNumber() - 1);
    UpdatePageButtons();
}

void TMainForm::PPRightClick() {
    if (PrintPreview->GetPageNumber() < PrintPreview->GetPageCount())
        PrintPreview->SetPageNumber(PrintPreview->GetPageNumber() + 1);
    UpdatePageButtons();
}

void TMainForm::PPTRightClick() {
    if (PrintPreview->GetPageNumber() < PrintPreview->GetPageCount())
        PrintPreview->SetPageNumber(PrintPreview->GetPageCount());
    UpdatePageButtons();
}

void TMainForm::PPPrintClick() {
    const int count = PrintPreview->GetPageCount();
    // An empty document gives a message, and no dialog opens.
    if (count == 0) {
        ShowInfoMessage(GetLangText("NothingToPrint"));
        return;
    }
    if (!PrintDialogForm) return;
    PrintDialogForm->State().ActualPageEnabled = true;
    PrintDialogForm->PagePreviewShown = PrintPreviewPanel->isVisibleTo(this);
    PrintDialogForm->PageCount = count;
    // Any result other than 1 leaves printing undone.
    if (PrintDialogForm->ShowModal() != 1) return;
    const PrintDialogState& chosen = PrintDialogForm->State();
    PrintPreview->SetCopies(chosen.PrintCopies);
    PrintPreview->Collate = chosen.PrintCollate;
    const int shown = PrintPreview->GetPageNumber();
    // The shown page is passed on, so a choice of the current page prints just that page. For
    // example, page 4 of 10 prints page 4 only.
    PrintPreview->SetPrintFromPage(chosen.FirstPage(shown));
    PrintPreview->SetPrintToPage(chosen.LastPage(shown, count));
    PrintPreview->SetTitle(ToWide(QString::fromStdString(FileNameWithoutExt(LastFileName))));
    try {
        // A false result from Print shows the cancelled message. Printer errors show their own
        // text instead.
        if (!PrintPreview->Print()) ShowInfoMessage(GetLangText("PrintingCancelled"));
    } catch (const EPrinter& error) {
        ShowInfoMessage(ToWide(QString::fromUtf8(error.what())));
    }
}

// ---- Chart preview ----------------------------------------------------------------------

const DisplayList* TMainForm::ChartPicture() const {
    // Returns null when there is no chart form or it has no poster.
    return TafelDruckForm && TafelDruckForm->Chart.ChartMetafile ? TafelDruckForm->Chart.ChartMetafile.get() : nullptr;
}

namespace {

PosterOnScreen PictureOnScreen(const DisplayList* picture, const QWidget* box) {
    PosterOnScreen p;
    if (picture) {
        p.width = picture->Width();
        p.height = picture->Height();
        p.dpiX = picture->DpiX();
        p.dpiY = picture->DpiY();
    }
    // When the widget reports no positive logical DPI, 96 is used for that axis.
    p.screenDpiX = box->logicalDpiX() > 0 ? box->logicalDpiX() : 96;
    p.screenDpiY = box->logicalDpiY() > 0 ? box->logicalDpiY() : 96;
    return p;
}

} // namespace

QSize TMainForm::ChartViewSize() const {
    const PosterOnScreen p = PictureOnScreen(ChartPicture(), PaintBox1);
    // Each side of the poster in screen pixels, from its size, its own DPI, the screen DPI and
    // ChartZoomPercent.
    return {PosterSideOnScreen(p.width, p.dpiX, p.screenDpiX, ChartZoomPercent),
            PosterSideOnScreen(p.height, p.dpiY, p.screenDpiY, ChartZoomPercent)};
}

void TMainForm::FitChartView() {
    const QSize view = ChartViewSize();
    const QSize client = ScrollBox1->viewport()->size();
    // The box is at least the viewport's size, so the white fill covers the whole viewport. For
    // example, a 400×300 view in an 800×600 viewport gives an 800×600 box with no scroll bars.
    PaintBox1->resize(std::max(view.width(), client.width()), std::max(view.height(), client.height()));
}

void TMainForm::PaintBox1Paint(QPainter& canvas, const QRect& exposed) {
    canvas.fillRect(exposed, Qt::white);
    const DisplayList* picture = ChartPicture();
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
    // The index is rebuilt when the poster object or its number of operations changes, or when
    // PPCloseClick dropped it.
    if (picture != indexedPicture_ || picture->Ops().size() != indexedOps_ || !pictureIndex_) {
        // Text boxes by the metrics the poster was measured with.
        pictureIndex_ = std::make_unique<DisplayListIndex>(*picture, Printer().Metrics());
        indexedPicture_ = picture;
        indexedOps_ = picture->Ops().size();
    }
    const QSize view = ChartViewSize();
    // sx and sy turn poster units into pixels at the current zoom.
    const double sx = static_cast<double>(view.width()) / picture->Width();
    const double sy = static_cast<double>(view.height()) / picture->Height();
    if (sx <= 0 || sy <= 0) return;
    const auto side = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    // The exposed rectangle is turned back into poster units, with one unit of margin at the far
    // edges. For example, with sx = 0.5 and exposed x from 10 to 19, the range is 20 to ceil(40)+1
    // = 41. The values are clamped to fit an int.
    const OpBox wanted{side(std::floor(exposed.left() / sx)), side(std::floor(exposed.top() / sy)),
                       side(std::ceil((exposed.right() + 1) / sx) + 1), side(std::ceil((exposed.bottom() + 1) / sy) + 1)};
    canvas.save();
    // The clip keeps operations that only partly meet the rectangle from drawing outside it. save
    // and restore undo the clip and the scale for the next user of the painter.
    canvas.setClipRect(exposed);
    canvas.scale(sx, sy);
    ReplayDisplayListOps(canvas, *picture, pictureIndex_->OpsMeeting(wanted));
    canvas.restore();
}

void TMainForm::ZoomList2Click() {
    for (const char* name : kPosterViews) Item(QString::fromLatin1(name))->setChecked(false);
    // A typed text that matches no entry leaves the zoom unchanged, but the box is still refitted
    // and repainted.
    if (ZoomList2->currentIndex() >= 0) ChartZoomPercent = ListEntryZoom(ToWide(ZoomList2->currentText()));
    FitChartView();
    PaintBox1->update();
}

void TMainForm::ZoomList2KeyPress() {
    const TypedZoom typed = ReadTypedZoom(ToWide(ZoomList2->currentText()));
    ZoomList2->setEditText(ToQString(typed.boxText));
    if (!typed.zoom) return;
    // Only a zoom that could be read changes the poster zoom and releases the view buttons.
    ChartZoomPercent = *typed.zoom;
    for (const char* name : kPosterViews) Item(QString::fromLatin1(name))->setChecked(false);
    FitChartView();
    PaintBox1->update();
}

void TMainForm::PPView4Click() {
    // At 100% the zoom depends only on the poster's DPI and the screen DPI, both supplied by
    // PictureOnScreen.
    ChartZoomPercent = 100;
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    FitChartView();
    PaintBox1->update();
    SetViewButtons(kPosterViews, 0);
}

void TMainForm::PPView5Click() {
    const QSize client = ScrollBox1->viewport()->size();
    // The viewport is inside the frame already; no bevel to take off again.
    ChartZoomPercent = WholePosterZoom(PictureOnScreen(ChartPicture(), PaintBox1), client.width(), client.height(), 0,
                                       ChartZoomPercent);
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    FitChartView();
    PaintBox1->update();
    SetViewButtons(kPosterViews, 1);
}

void TMainForm::PPView6Click() {
    ChartZoomPercent =
        WindowWidthZoom(PictureOnScreen(ChartPicture(), PaintBox1), ScrollBox1->viewport()->width(), ChartZoomPercent);
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    FitChartView();
    PaintBox1->update();
    SetViewButtons(kPosterViews, 2);
}

void TMainForm::ShowChartPreview() {
    QAction* print = Item(QStringLiteral("TBPPPrint2"));
    print->setToolTip(ToQString(GetLangText("Printing")) + QStringLiteral(" [") +
                      GetDefaultPrinterName(ToQString(GetLangText("NoPrinter"))) + QStringLiteral("]"));
    // The print button is disabled without a printer. Unlike the page preview, no panel is swapped
    // for a memo.
    print->setEnabled(PrinterInstalled());
    ShowPreviewPanel(PaintPreviewPanel, PosterToolBar);
}

void TMainForm::PosterRebuildTail() {
    ShowChartPreview();
    // After the whole-poster fit, the view is centred horizontally at the top. For example, a view
    // 1000 wide in a 600-wide viewport scrolls to 200.
    PPView5Click();
    // The scroll bars keep the position within their ranges.
    ScrollBox1->horizontalScrollBar()->setValue((ChartViewSize().width() - ScrollBox1->viewport()->width()) / 2);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TMainForm::PaintBox1MouseDown(const QPoint& at) {
    dragging_ = true;
    // Grab and last both start at the press point. The closed hand stays until the button is
    // released.
    grab_ = last_ = at;
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void TMainForm::PaintBox1MouseMove(const QPoint& at) {
    if (!dragging_) return;
    QScrollBar* h = ScrollBox1->horizontalScrollBar();
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    const QSize box = ScrollBox1->viewport()->size();
    // PanPosition works from the grab point, the previous point and the current point. last_ is
    // then updated for the next move.
    h->setValue(PanPosition(h->value(), h->maximum(), PaintBox1->width(), box.width(), grab_.x(), last_.x(), at.x()));
    v->setValue(PanPosition(v->value(), v->maximum(), PaintBox1->height(), box.height(), grab_.y(), last_.y(), at.y()));
    last_ = at;
}

void TMainForm::PaintBox1MouseUp() {
    // The cursor is restored only after a press, so each override is undone exactly once.
    if (!dragging_) return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
}
