/*
 * Shows the chart poster in a scroll area, with the poster tool bar, a save menu and panning by
 * dragging. The poster is not held here: it is read from TafelDruckForm->Chart.ChartMetafile on
 * every paint, print and export. BuildPoster rebuilds it from the chart dialog's state, and
 * PosterRebuildTail shows the panel, fits the whole poster and centres it. The view size follows
 * from the poster's size and dpi, the screen dpi and ChartZoomPercent. After every zoom change and
 * viewport resize, the paint box is resized to at least the viewport. Painting replays only the
 * operations that meet the exposed area, found through an index that is rebuilt when the poster
 * changes.
 */
#include "charts/ui/ChartPreviewPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Language.h"
#include "charts/ChartSaveMenu.h"
#include "charts/PosterPrint.h"
#include "charts/PreviewHost.h"
#include "charts/PreviewZoom.h"
#include "charts/ui/ChartExport.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PreviewParts.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "charts/ui/TafelDruckForm.h"
#include "platform/DisplayList.h"
#include "platform/DisplayListIndex.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "platform/ui/DisplayListPainter.h"
#include "reports/ListCommandHost.h"

// ---- The paint box ---------------------------------------------------------------------

TChartPaintBox::TChartPaintBox(TChartPreviewPanel* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    // paintEvent fills every exposed rectangle with white itself, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void TChartPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The box only forwards its events; drawing and drag state belong to the panel.
    owner_->PaintBox1Paint(painter, event->rect());
}

void TChartPaintBox::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag. Moves are always forwarded, and the panel ignores them
    // when no drag is running.
    if (event->button() == Qt::LeftButton) owner_->PaintBox1MouseDown(event->position().toPoint());
}

void TChartPaintBox::mouseMoveEvent(QMouseEvent* event) { owner_->PaintBox1MouseMove(event->position().toPoint()); }

void TChartPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) owner_->PaintBox1MouseUp();
}

void TChartPaintBox::contextMenuEvent(QContextMenuEvent* event) {
    if (owner_->PaintBoxPopupMenu) owner_->PaintBoxPopupMenu->popup(event->globalPos());
}

// ---- Building ---------------------------------------------------------------------------

TChartPreviewPanel::TChartPreviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintPreviewPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The panel sizes the paint box itself in FitChartView; a resizable widget would be stretched
    // to the viewport instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    PaintBox1 = new TChartPaintBox(this, ScrollBox1);
    ScrollBox1->setWidget(PaintBox1);
    // The viewport's resize events reach eventFilter, which refits the box.
    ScrollBox1->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox1);
    CreateToolBar();
    // The panel stays hidden until the preview host shows it through ShowChartPreview.
    hide();
}

TChartPreviewPanel::~TChartPreviewPanel() = default;

void TChartPreviewPanel::CreateToolBar() {
    PosterToolBar = new QToolBar(this);
    PosterToolBar->setObjectName(QStringLiteral("PosterToolBar"));
    PosterToolBar->setProperty("Tag", 0);
    PosterToolBar->setMovable(false);
    PosterToolBar->hide();
    QToolBar* bar = PosterToolBar;
    NewPreviewItem(this, bar, "TBPPPrint2", "Drucken");
    NewPreviewItem(this, bar, "TBPrintOptionen2", "Einrichten");
    QAction* save = NewPreviewItem(this, bar, "TBPPExport2", "Speichern");
    bar->addSeparator();
    // The three view buttons; their indices 0 to 2 are what SetViewButtons marks, and -1 marks
    // none.
    views_[0] = NewPreviewItem(this, bar, "TBPPView4", "Originalgröße", true);
    views_[1] = NewPreviewItem(this, bar, "TBPPView5", "Ganze Seite", true);
    views_[2] = NewPreviewItem(this, bar, "TBPPView6", "Fensterbreite", true);
    ZoomList2 = NewZoomBox(bar, "_TBZoomList2",
                           {"200%", "150%", "125%", "100%", "75%", "50%", "35%", "25%", "10%", "5%"}, this);
    bar->addSeparator();
    NewPreviewItem(this, bar, "TBPPFormat", "Format");
    NewPreviewItem(this, bar, "TBPPClose2", "Schließen")->setToolTip(QStringLiteral("Vorschau schließen"));
    // activated fires only on the user's choice, not on the setEditText calls the view buttons
    // make.
    connect(ZoomList2, &QComboBox::activated, this, [this] { ZoomList2Click(); });

    PaintBoxPopupMenu = new QMenu(this);
    PaintBoxPopupMenu->setObjectName(QStringLiteral("PaintBoxPopupMenu"));
    PaintBoxPopupMenu->addAction(NewPreviewItem(this, nullptr, "PaintBoxClose", "Schließen"));
    // The save menu hangs on the export button; aboutToShow refreshes which of its items are
    // visible.
    SavePopupMenu = NewSaveMenu(this, bar, save, ChartSaveMenuItems, int(std::size(ChartSaveMenuItems)));
    connect(SavePopupMenu, &QMenu::aboutToShow, this, [this] { TBExportPopup(); });
}

// Both close names close the previews through the host. Each save menu item calls FileFormatClick
// with its own tag.
MenuCommandRows TChartPreviewPanel::Commands() {
    MenuCommandRows rows = {
        {"TBPPPrint2", [this] { PPPrint2Click(); }},
        {"TBPrintOptionen2", [this] { TBPrintOptionen2Click(); }},
        {"TBPPExport2", [this] { TBPPExport2Click(); }},
        {"TBPPView4", [this] { PPView4Click(); }},
        {"TBPPView5", [this] { PPView5Click(); }},
        {"TBPPView6", [this] { PPView6Click(); }},
        {"TBPPFormat", [this] { TBPPFormatClick(); }},
        {"TBPPClose2", [] { PreviewHostInUse().ClosePreviews(); }},
        {"PaintBoxClose", [] { PreviewHostInUse().ClosePreviews(); }},
    };
    for (const SaveMenuItem& item : ChartSaveMenuItems)
        rows.push_back({item.name, [this, tag = item.tag] { FileFormatClick(tag); }});
    return rows;
}

QAction* TChartPreviewPanel::Item(const char* name) const {
    // Only actions owned directly by the panel are found; otherwise the result is null.
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

bool TChartPreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    // Return or Enter in the zoom edit applies the typed zoom. Returning true keeps the combo's
    // own Return handling, which would add the text as an entry, from running.
    if (event->type() == QEvent::KeyPress && ZoomList2 && watched == ZoomList2->lineEdit()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ZoomList2KeyPress();
            return true;
        }
    }
    if (event->type() == QEvent::Resize && ScrollBox1 && watched == ScrollBox1->viewport()) FitChartView();
    return QWidget::eventFilter(watched, event);
}

void TChartPreviewPanel::Empty() {
    // The poster becomes an empty DisplayList rather than null, and the index is dropped so the
    // next paint rebuilds it.
    if (TafelDruckForm) TafelDruckForm->Chart.ChartMetafile = std::make_shared<DisplayList>();
    pictureIndex_.reset();
    indexedPicture_ = nullptr;
}

// ---- The poster -------------------------------------------------------------------------

void TChartPreviewPanel::BuildPoster(TPerson* start) {
    if (!TafelDruckForm) return;
    // The format dialog writes the frame width into the chart dialog.
    TafelDruckForm->Store(TafelDruckForm->State());
    BuildPosterOfTab(TafelDruckForm->Chart, TafelDruckForm->State(), start, PreviewHostInUse());
}

void TChartPreviewPanel::ShowChartPreview() {
    // The print button is enabled only while a printer exists.
    SetPrintButton(Item("TBPPPrint2"), Printer().PrinterCount() > 0);
    PreviewHostInUse().ShowPanel(PreviewPanel::Chart);
}

void TChartPreviewPanel::PosterRebuildTail() {
    ShowChartPreview();
    PPView5Click();
    // The scroll bars keep the position within their ranges.
    ScrollBox1->horizontalScrollBar()->setValue((ChartViewSize().width() - ScrollBox1->viewport()->width()) / 2);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TChartPreviewPanel::TBPPFormatClick() {
    // Only the posters (kinds 1 to 3) are rebuilt, for the person chosen in the list; the page
    // chart is left alone.
    if (!FormatForm || FormatForm->ShowModal() != 1) return;
    const int kind = ChartKind();
    if (kind < 1 || kind > 3) return;
    BuildPoster(ListHost().ChosenPerson());
    PosterRebuildTail();
}

void TChartPreviewPanel::TBPrintOptionen2Click() {
    // The poster is rebuilt after the printer setup because it was measured with the printer's
    // metrics.
    if (!PrinterSetupConfirmed(window())) return;
    const int kind = ChartKind();
    if (kind < 1 || kind > 3) return;
    BuildPoster(ListHost().ChosenPerson());
    PosterRebuildTail();
}

void TChartPreviewPanel::PPPrint2Click() {
    const DisplayList* picture = ChartPicture();
    if (!PrintDialogForm || !picture) return;
    const ChartState& chart = TafelDruckForm->Chart;
    const PosterSheetGrid grid = MeasurePosterSheets(chart.PosterWidth, chart.PosterHeight);
    // The sheet count is clamped to 1..INT_MAX, so the dialog always offers at least one sheet.
    const int sheets = static_cast<int>(std::clamp<long long>(grid.Count(), 1, INT_MAX));
    PrintDialogFormState& offered = PrintDialogForm->State();
    // The dialog is offered sheets 1 to the count, with no current page and no page preview.
    offered.FromMaximum = sheets;
    offered.PrintFrom = 1;
    offered.ToMaximum = sheets;
    offered.PrintTo = sheets;
    offered.ActualPageEnabled = false;
    PrintDialogForm->PagePreviewShown = false;
    PrintDialogForm->PageCount = sheets;
    if (PrintDialogForm->ShowModal() != 1) return;
    const PrintDialogFormState& chosen = PrintDialogForm->State();
    PosterPrintRequest request;
    request.from = chosen.FirstPage(1);
    request.to = chosen.LastPage(1, sheets);
    request.copies = chosen.PrintCopies;
    request.collate = chosen.PrintCollate;
    // Printer errors are shown with their own message; other exceptions pass on to the caller.
    try {
        if (PrintPosterSheets(*picture, chart.PosterWidth, chart.PosterHeight, chart.ChartTitle, request) ==
            PosterPrintResult::NothingToPrint)
            ShowInfoMessage(GetLangText("NothingToPrint"));
    } catch (const EPrinter& error) {
        ShowInfoMessage(ToWide(QString::fromUtf8(error.what())));
    }
}

// ---- Save menu --------------------------------------------------------------------------

void TChartPreviewPanel::TBExportPopup() {
    // The export button's pressed look is reset. Save items are shown only when their kgCommand
    // property is set and the panel is visible.
    if (QToolButton* button = ToolButtonOf(PosterToolBar, Item("TBPPExport2"))) button->setDown(false);
    for (const SaveMenuItem& row : ChartSaveMenuItems)
        if (QAction* item = Item(row.name)) item->setVisible(item->property("kgCommand").toBool() && !isHidden());
}

void TChartPreviewPanel::TBPPExport2Click() {
    // Opening the menu fires aboutToShow, which refreshes the items first.
    if (QToolButton* button = ToolButtonOf(PosterToolBar, Item("TBPPExport2"))) button->showMenu();
}

void TChartPreviewPanel::FileFormatClick(int tag) {
    // An unknown tag or a missing poster does nothing.
    if (!IsChartExportType(tag) || !TafelDruckForm || !TafelDruckForm->Chart.ChartMetafile) return;
    // Held for the export's length: the poster stays whatever the dialogs do.
    const std::shared_ptr<const DisplayList> poster = TafelDruckForm->Chart.ChartMetafile;
    ExportChart(tag, *poster, TafelDruckForm->Chart.ChartTitle);
}

// ---- View -------------------------------------------------------------------------------

const DisplayList* TChartPreviewPanel::ChartPicture() const {
    return TafelDruckForm && TafelDruckForm->Chart.ChartMetafile ? TafelDruckForm->Chart.ChartMetafile.get() : nullptr;
}

namespace {

// Reads the poster's size and dpi, or zero size without a poster, plus the box's screen dpi, using
// 96 when the reported dpi is not positive.
PosterOnScreen PosterOnBox(const DisplayList* picture, const QWidget* box) {
    PosterOnScreen p;
    if (picture) {
        p.width = picture->Width();
        p.height = picture->Height();
        p.dpiX = picture->DpiX();
        p.dpiY = picture->DpiY();
    }
    p.screenDpiX = box->logicalDpiX() > 0 ? box->logicalDpiX() : 96;
    p.screenDpiY = box->logicalDpiY() > 0 ? box->logicalDpiY() : 96;
    return p;
}

} // namespace

QSize TChartPreviewPanel::ChartViewSize() const {
    const PosterOnScreen p = PosterOnBox(ChartPicture(), PaintBox1);
    // Each side is scaled on its own, from poster units through the poster dpi and the screen dpi
    // to the zoom.
    return {PosterSideOnScreen(p.width, p.dpiX, p.screenDpiX, ChartZoomPercent),
            PosterSideOnScreen(p.height, p.dpiY, p.screenDpiY, ChartZoomPercent)};
}

void TChartPreviewPanel::FitChartView() {
    const QSize view = ChartViewSize();
    const QSize client = ScrollBox1->viewport()->size();
    // A poster smaller than the viewport still gets a box that fills the viewport, so the whole
    // visible area is painted white and can be dragged.
    PaintBox1->resize(std::max(view.width(), client.width()), std::max(view.height(), client.height()));
}

void TChartPreviewPanel::ZoomChanged() {
    FitChartView();
    PaintBox1->update();
}

void TChartPreviewPanel::PaintBox1Paint(QPainter& canvas, const QRect& exposed) {
    canvas.fillRect(exposed, Qt::white);
    const DisplayList* picture = ChartPicture();
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
    // The op count is compared as well, so a poster that grew in place under the same pointer is
    // indexed again.
    if (picture != indexedPicture_ || picture->Ops().size() != indexedOps_ || !pictureIndex_) {
        // Text boxes by the metrics the poster was measured with.
        pictureIndex_ = std::make_unique<DisplayListIndex>(*picture, Printer().Metrics());
        indexedPicture_ = picture;
        indexedOps_ = picture->Ops().size();
    }
    const QSize view = ChartViewSize();
    // The scale from poster units to pixels: a poster 2000 wide shown 500 wide gives 0.25.
    const double sx = static_cast<double>(view.width()) / picture->Width();
    const double sy = static_cast<double>(view.height()) / picture->Height();
    // An empty view draws nothing.
    if (sx <= 0 || sy <= 0) return;
    // Values are clamped before the int conversion so that a tiny scale cannot overflow int.
    const auto side = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    // The exposed rectangle in poster units, rounded outward with one extra unit. QRect's right
    // and bottom are inclusive, hence the +1. For example, at sx 0.25, exposed left 10 and right
    // 19 give 40 and ceil(20/0.25)+1 = 81.
    const OpBox wanted{side(std::floor(exposed.left() / sx)), side(std::floor(exposed.top() / sy)),
                       side(std::ceil((exposed.right() + 1) / sx) + 1), side(std::ceil((exposed.bottom() + 1) / sy) + 1)};
    // The clip and scale are undone afterwards.
    canvas.save();
    canvas.setClipRect(exposed);
    canvas.scale(sx, sy);
    ReplayDisplayListOps(canvas, *picture, pictureIndex_->OpsMeeting(wanted));
    canvas.restore();
}

void TChartPreviewPanel::ZoomList2Click() {
    // Choosing from the list unmarks all three view buttons.
    SetViewButtons(views_, -1);
    if (ZoomList2->currentIndex() >= 0) ChartZoomPercent = ListEntryZoom(ToWide(ZoomList2->currentText()));
    ZoomChanged();
}

void TChartPreviewPanel::ZoomList2KeyPress() {
    const TypedZoom typed = ReadTypedZoom(ToWide(ZoomList2->currentText()));
    // The box always shows the text ReadTypedZoom returns, even when it yields no zoom; in that
    // case the zoom stays as it was.
    ZoomList2->setEditText(ToQString(typed.boxText));
    if (!typed.zoom) return;
    ChartZoomPercent = *typed.zoom;
    SetViewButtons(views_, -1);
    ZoomChanged();
}

void TChartPreviewPanel::PPView4Click() {
    ChartZoomPercent = 100;
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    ZoomChanged();
    SetViewButtons(views_, 0);
}

void TChartPreviewPanel::PPView5Click() {
    const QSize client = ScrollBox1->viewport()->size();
    // The viewport is inside the frame already; no bevel to take off again.
    ChartZoomPercent = WholePosterZoom(PosterOnBox(ChartPicture(), PaintBox1), client.width(), client.height(), 0,
                                       ChartZoomPercent);
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    ZoomChanged();
    SetViewButtons(views_, 1);
}

void TChartPreviewPanel::PPView6Click() {
    ChartZoomPercent =
        WindowWidthZoom(PosterOnBox(ChartPicture(), PaintBox1), ScrollBox1->viewport()->width(), ChartZoomPercent);
    ZoomList2->setEditText(ToQString(ZoomText(ChartZoomPercent)));
    ZoomChanged();
    SetViewButtons(views_, 2);
}

// ---- Panning ----------------------------------------------------------------------------

void TChartPreviewPanel::PaintBox1MouseDown(const QPoint& at) {
    dragging_ = true;
    // PanPosition gets both the grab point and the previous point of the drag.
    grab_ = last_ = at;
    // The closed hand is set application-wide; the dragging_ guard in PaintBox1MouseUp restores it
    // exactly once per drag.
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void TChartPreviewPanel::PaintBox1MouseMove(const QPoint& at) {
    if (!dragging_) return;
    QScrollBar* h = ScrollBox1->horizontalScrollBar();
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    const QSize box = ScrollBox1->viewport()->size();
    // Both scroll bars follow the mouse; last_ is updated afterwards so the next move measures
    // from here.
    h->setValue(PanPosition(h->value(), h->maximum(), PaintBox1->width(), box.width(), grab_.x(), last_.x(), at.x()));
    v->setValue(PanPosition(v->value(), v->maximum(), PaintBox1->height(), box.height(), grab_.y(), last_.y(), at.y()));
    last_ = at;
}

void TChartPreviewPanel::PaintBox1MouseUp() {
    if (!dragging_) return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
}
