/*
 * Shows an AttachmentList as a two-column table (a read-only file name and an editable title) next
 * to a preview and an info tab. Each handler changes list_ first, then refills the grid and
 * selects a row. Selecting a row loads the preview and fills the info labels. While the widget
 * itself moves the current cell or refills the table, filling_ is set so the table's signals do
 * not call back into the handlers. Pictures are decoded at the preview's size and read again when
 * the preview grows past that size. Other files show the system's icon for the file.
 */
#include "editing/ui/AttachmentsPage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Settings.h"
#include "editing/ui/PicViewForm.h"
#include "model/Media.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/PictureImage.h"

namespace {

// The system's path limit for a dropped name; longer ones are skipped.
constexpr qsizetype kMaxDroppedPath = 4095;

} // namespace

// Load(nullptr) runs after BuildControls, because it refills the grid and the buttons, so the page
// starts empty with Remove disabled and the arrows hidden.
AttachmentsPage::AttachmentsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TSBilder"));
    setAcceptDrops(true);
    BuildControls();
    Load(nullptr);
}

AttachmentsPage::~AttachmentsPage() = default;

void AttachmentsPage::BuildControls() {
    grid_ = NamedWidget(new QTableWidget(0, 2, this), "BilderListe");
    grid_->setProperty("valueListEditor", true);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Bemerkung")});
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 122);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Only a change of row reloads the preview. Moving between the two cells of one row, or a move
    // made while filling_ is set, does nothing.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!filling_ && row != previous) SelectAttachment(row);
    });
    // TitleEdited ignores changes to column 0 and changes made while the grid is filled.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) { TitleEdited(row, column); });

    picLoad_ = NamedWidget(new QPushButton(QStringLiteral("Hinzufügen..."), this), "PicLoad");
    picDel_ = NamedWidget(new QPushButton(QStringLiteral("Entfernen"), this), "PicDel");
    picUp_ = NamedWidget(new QToolButton(this), "PicUp");
    picUp_->setArrowType(Qt::UpArrow);
    picUp_->setToolTip(QStringLiteral("Bild hoch"));
    picDown_ = NamedWidget(new QToolButton(this), "PicDown");
    picDown_->setArrowType(Qt::DownArrow);
    picDown_->setToolTip(QStringLiteral("Bild runter"));
    connect(picLoad_, &QPushButton::clicked, this, [this] { PicLoadClick(); });
    connect(picDel_, &QPushButton::clicked, this, [this] { PicDelClick(); });
    connect(picUp_, &QToolButton::clicked, this, [this] { PicUpMouseUp(); });
    connect(picDown_, &QToolButton::clicked, this, [this] { PicDownMouseUp(); });

    // Never shown: it carries the translated title and filter to the file dialog seam.
    OpenPictureDialog1 = NamedWidget(new QFileDialog(this), "OpenPictureDialog1");
    OpenPictureDialog1->setWindowTitle(QStringLiteral("Bild hinzufügen"));
    // The filter is stored as '|'-separated name and pattern pairs. PicLoadClick reads it back,
    // together with the window title, and passes both to Ui().OpenFilesDialog.
    OpenPictureDialog1->setProperty(
        "filter",
        QStringLiteral("Bitmaps (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif|JPEG-Grafikdatei (*.jpg,*.jpeg)|*.jpg;*.jpeg|"
                       "Portable Network Graphics (*.png)|*.png|TIFF-Grafikdatei (*.tif,*.tiff)|*.tif;*.tiff|"
                       "Bilddateien (*.bmp,*.gif,*.jpg,*.jpeg,*.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|"
                       "Dokumente (*.doc,*.rtf,*.pdf,*.odt,*.sxw)|*.doc;*.rtf;*.pdf;*.odt;*.sxw|"
                       "Tondateien (*.wav,*.mp3)|*.wav;*.mp3|"
                       "Filmdateien (*.avi,*.mpg,*.mpeg,*.mov)|*.avi;*.mpg;*.mpeg;*.mov|Alle Dateien (*.*)|*.*"));

    pages_ = NamedWidget(new QTabWidget(this), "PageControlBild");
    auto* picturePage = NamedWidget(new QWidget, "TSVorschau");
    auto* infoPage = NamedWidget(new QWidget, "TSInfo");
    pages_->addTab(picturePage, QStringLiteral("Bild / Datei"));
    pages_->addTab(infoPage, QStringLiteral("Info"));
    preview_ = NamedWidget(new QLabel(picturePage), "Vorschau");
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setWordWrap(true);
    // Small enough for the sheet's page: a larger least size than the page
    // holds would push the preview's lower part out of sight.
    preview_->setMinimumSize(32, 32);
    // With the Ignored policy, the size of the pixmap does not grow the label. ScalePreview fits
    // the pixmap to whatever size the layout gives.
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Clicks on the preview and resizes of it reach eventFilter.
    preview_->installEventFilter(this);
    auto* pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->setContentsMargins(2, 2, 2, 2);
    pictureLayout->addWidget(preview_);

    auto* info = new QGridLayout(infoPage);
    const char* captions[4][2] = {{"PicPathLabel1", "Dateipfad:"},
                                  {"PicPathLabel2", "Alternativpfad:"},
                                  {"PicSizeLabel", "Größe:"},
                                  {"PicFormatLabel", "Format:"}};
    // Pointers to the four label members, so the loop below creates and stores each value label in
    // turn.
    QLabel** values[4] = {&path1_, &path2_, &size_, &format_};
    const char* valueNames[4] = {"_PicPath1", "_PicPath2", "_PicSize", "_PicFormat"};
    for (int i = 0; i < 4; ++i) {
        info->addWidget(NamedWidget(new QLabel(QString::fromUtf8(captions[i][1]), infoPage), captions[i][0]), i, 0);
        *values[i] = NamedWidget(new QLabel(infoPage), valueNames[i]);
        (*values[i])->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        info->addWidget(*values[i], i, 1);
    }
    info->setColumnStretch(1, 1);
    // The stretch in the fifth row keeps the four info lines at the top of the tab.
    info->setRowStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picLoad_);
    buttons->addWidget(picDel_);
    buttons->addStretch(1);
    buttons->addWidget(picUp_);
    buttons->addWidget(picDown_);
    auto* left = new QVBoxLayout;
    left->addWidget(grid_, 1);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    // The list takes three parts of the width and the preview tabs two.
    layout->addLayout(left, 3);
    layout->addWidget(pages_, 2);
}

// Order matters: list_ is reloaded before FillGrid reads it, and the preview and info are cleared
// before a row may be selected again. For a person with no attachments, the page stays empty.
void AttachmentsPage::Load(TPerson* person) {
    person_ = person;
    list_.Load(person);
    FillGrid();
    ClearPreview();
    ShowAttachmentInfo(-1);
    if (list_.Count() == 0) return;
    // The picture is read when the page is shown, not for every person the sheet shows.
    if (isVisible()) {
        SelectAttachment(0);
    } else {
        // The first row is only marked, under filling_, so no picture is read. showEvent later
        // selects whatever row is current.
        filling_ = true;
        grid_->setCurrentCell(0, 1);
        filling_ = false;
    }
}

// With no valid current row, SelectedRow gives -1 and SelectAttachment clears the preview.
void AttachmentsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SelectAttachment(SelectedRow());
}

void AttachmentsPage::Store(TPerson* person) { list_.Store(person); }

bool AttachmentsPage::Changed() const { return list_.Changed(); }

void AttachmentsPage::SelectPicture(int pictureIndex) {
    // The index is counted in person_'s media list, so it is checked against list_'s rows before
    // use. A negative result selects nothing.
    const int entry = IndexOfNthPicture(person_, pictureIndex);
    if (entry >= 0 && entry < list_.Count()) SelectAttachment(entry);
}

int AttachmentsPage::SelectedRow() const {
    // currentRow can be -1, or beyond the rows, so anything outside 0 to Count − 1 is reported as
    // -1.
    const int row = grid_->currentRow();
    return row >= 0 && row < list_.Count() ? row : -1;
}

void AttachmentsPage::FillGrid() {
    // setRowCount and setItem fire the table's signals; filling_ makes the handlers ignore them.
    filling_ = true;
    grid_->setRowCount(list_.Count());
    for (int n = 0; n < list_.Count(); ++n) {
        const AttachmentRow& row = list_.Rows()[static_cast<std::size_t>(n)];
        auto* name = new QTableWidgetItem(ToQString(row.fileName));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(n, 0, name);
        grid_->setItem(n, 1, new QTableWidgetItem(ToQString(row.title)));
    }
    // With no rows there is nothing to edit, so editing is turned off.
    grid_->setEditTriggers(list_.Count() > 0 ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    filling_ = false;
    UpdateButtons();
}

void AttachmentsPage::UpdateButtons() {
    picDel_->setEnabled(list_.Count() > 0);
    // Reordering needs at least two rows, so the arrows are hidden below that.
    picUp_->setVisible(list_.Count() >= 2);
    picDown_->setVisible(list_.Count() >= 2);
}

void AttachmentsPage::TitleEdited(int row, int column) {
    if (filling_ || column != 1) return;
    // The edited title is stored as UTF-8 through toStdString.
    if (QTableWidgetItem* item = grid_->item(row, 1)) list_.SetTitle(row, item->text().toStdString());
}

void AttachmentsPage::SelectAttachment(int entry) {
    // Any out-of-range entry, such as -1, clears the preview and the info.
    if (entry < 0 || entry >= list_.Count()) {
        ClearPreview();
        ShowAttachmentInfo(-1);
        return;
    }
    // The selection always moves to the title column. It is moved under filling_, so the
    // currentCellChanged it fires does not select the row a second time.
    if (grid_->currentRow() != entry || grid_->currentColumn() != 1) {
        filling_ = true;
        grid_->setCurrentCell(entry, 1);
        filling_ = false;
    }
    const std::string path = list_.GetAttachmentPath(entry);
    // An entry without a path shows no preview but still shows its info.
    if (path.empty()) ClearPreview();
    else ShowAttachmentPreview(path);
    ShowAttachmentInfo(entry);
}

void AttachmentsPage::ClearPreview() {
    // Every preview field is reset, so a failed load or a non-picture never keeps the previous
    // picture's image, path or size.
    shown_.reset();
    previewIsPicture_ = false;
    previewPath_.clear();
    pictureSize_ = QSize();
    preview_->clear();
    preview_->unsetCursor();
    preview_->setToolTip(QString());
}

void AttachmentsPage::ShowAttachmentPreview(const std::string& path) {
    // The pointing cursor is set even when the picture fails to load. previewIsPicture_ then stays
    // false, so VorschauClick opens such a file with Ui().OpenDocument.
    ClearPreview();
    preview_->setCursor(Qt::PointingHandCursor);
    if (IsImageFileExt(path)) {
        PictureOptions options;
        // A preview that is not laid out yet can be 0 wide; at least 1 pixel is asked for.
        options.boxWidth = std::max(preview_->width(), 1);
        options.boxHeight = std::max(preview_->height(), 1);
        ViewPicture view = LoadViewPicture(path, options);
        // A picture that does not load says so, and never shows the last one's picture.
        if (view.image.isNull()) {
            preview_->setText(ToQString(GetLangText("PictureUnreadable")));
            return;
        }
        shown_ = std::make_unique<QImage>(std::move(view.image));
        previewIsPicture_ = true;
        previewPath_ = path;
        // The size LoadViewPicture reports as stored. ScalePreview compares it with the decoded
        // image, and ShowAttachmentInfo receives it.
        pictureSize_ = view.stored;
        preview_->setToolTip(ToQString(GetLangText("BiggerSize")));
    } else {
        const QIcon icon = QFileIconProvider().icon(QFileInfo(ToQString(path)));
        // The canvas is at least 48 × 48, filled with the window colour, and a 32 × 32 icon is
        // centred on it. For a preview of 200 × 150 the icon is drawn at (84, 59).
        QImage canvas(std::max(preview_->width(), 48), std::max(preview_->height(), 48), QImage::Format_RGB32);
        canvas.fill(palette().color(QPalette::Window));
        QPainter painter(&canvas);
        const QPixmap glyph = icon.pixmap(32, 32);
        painter.drawPixmap((canvas.width() - glyph.width()) / 2, (canvas.height() - glyph.height()) / 2, glyph);
        painter.end();
        shown_ = std::make_unique<QImage>(std::move(canvas));
        preview_->setToolTip(ToQString(GetLangText("OpenFile")));
    }
    ScalePreview();
}

void AttachmentsPage::ScalePreview() {
    if (!shown_) return;
    // A picture read smaller than it is, for a smaller preview, is read again at the new size.
    const QSize box = preview_->size();
    // This reloads when the box is larger than the decoded image in both sizes and the stored
    // picture is wider than what was decoded. For example, an image decoded at 100 × 80 from a
    // 1000 × 800 picture is read again when the box grows to 300 × 240. A picture stored only 90
    // wide is never read again.
    if (previewIsPicture_ && !previewPath_.empty() && box.width() > shown_->width() &&
        box.height() > shown_->height() && pictureSize_.width() > shown_->width()) {
        // A copy is needed because ShowAttachmentPreview starts with ClearPreview, which empties
        // previewPath_.
        const std::string path = previewPath_;
        ShowAttachmentPreview(path);
        return;
    }
    if (!previewIsPicture_) {
        // The file icon canvas is shown at its own size, without scaling.
        preview_->setPixmap(QPixmap::fromImage(*shown_));
        return;
    }
    // The target is kept between 1 × 1 and 4096 × 4096 before the picture is scaled to fit it,
    // keeping its aspect ratio.
    const QSize target = box.boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
    preview_->setPixmap(QPixmap::fromImage(shown_->scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void AttachmentsPage::ShowAttachmentInfo(int entry) {
    // With entry -1 after a clear, the info comes from list_.Info with the cleared picture size.
    const AttachmentInfo info = list_.Info(entry, pictureSize_.width(), pictureSize_.height());
    auto folderLabel = [](QLabel* label, const std::string& text) {
        const QString full = ToQString(text);
        // Eliding from the left keeps the end of the folder path. The width counts as at least 40,
        // so an unlaid label still shows something. The full text goes to the tooltip only when it
        // was shortened.
        const QString shown = QFontMetrics(label->font()).elidedText(full, Qt::ElideLeft, std::max(label->width(), 40));
        label->setText(shown);
        label->setToolTip(shown != full ? full : QString());
    };
    folderLabel(path1_, info.folder);
    folderLabel(path2_, info.relFolder);
    size_->setText(ToQString(info.size));
    format_->setText(ToQString(info.format));
}

QSize AttachmentsPage::PreviewPictureSize() const { return pictureSize_; }
bool AttachmentsPage::PreviewShowsPicture() const { return previewIsPicture_; }

void AttachmentsPage::AddAttachmentFile(const std::string& path) {
    if (path.empty()) return;
    // Only a file that was really added refills the grid and selects the new last row. The buttons
    // are updated in every case.
    if (list_.AddAttachmentFile(path) == AddAttachmentResult::Added) {
        FillGrid();
        SelectAttachment(list_.Count() - 1);
    }
    UpdateButtons();
}

void AttachmentsPage::PicLoadClick() {
    FileDialogRequest request;
    request.title = OpenPictureDialog1->windowTitle().toStdU16String();
    // The dialog starts in FolderSettings[3]. Each chosen file is added in turn, so the last one
    // added ends up selected.
    request.path = FolderSettings[3];
    request.filter = OpenPictureDialog1->property("filter").toString().toStdU16String();
    request.filterRow = 6;
    for (const std::string& file : Ui().OpenFilesDialog(request)) AddAttachmentFile(file);
}

void AttachmentsPage::PicDelClick() {
    const int entry = SelectedRow();
    // Nothing changes when no row is selected or the list refuses the removal.
    if (entry < 0 || !list_.Remove(entry)) return;
    ClearPreview();
    ShowAttachmentInfo(-1);
    FillGrid();
    // The same position stays selected, or the new last row. For example, removing row 2 of three
    // selects row 1.
    if (list_.Count() > 0) SelectAttachment(std::min(entry, list_.Count() - 1));
}

void AttachmentsPage::PicUpMouseUp() {
    const int entry = SelectedRow();
    // MoveUp and MoveDown return false for -1 or at the list's end. The selection follows the
    // moved entry only when it moved.
    if (list_.MoveUp(entry)) {
        FillGrid();
        SelectAttachment(entry - 1);
    }
}

void AttachmentsPage::PicDownMouseUp() {
    const int entry = SelectedRow();
    if (list_.MoveDown(entry)) {
        FillGrid();
        SelectAttachment(entry + 1);
    }
}

void AttachmentsPage::VorschauClick() {
    const int entry = SelectedRow();
    const std::string path = list_.GetAttachmentPath(entry);
    if (entry < 0 || path.empty()) return;
    // The picture viewer is used only for an image that was decoded into the preview and only when
    // a PicViewForm exists. Everything else is opened through Ui().OpenDocument.
    if (IsImageFileExt(path) && previewIsPicture_ && PicViewForm) {
        PicViewForm->ShowSheetAttachments(list_, entry);
        return;
    }
    Ui().OpenDocument(path);
}

void AttachmentsPage::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so dropEvent sees only those.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void AttachmentsPage::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    DropFiles(event->mimeData()->urls());
}

void AttachmentsPage::DropFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        // QString::size counts UTF-16 units. Names longer than kMaxDroppedPath are skipped without
        // notice.
        if (file.size() <= kMaxDroppedPath) AddAttachmentFile(file.toStdString());
    }
}

void AttachmentsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The preview is fitted again before the folder labels are shortened to their new width.
    ScalePreview();
    // The folders are shortened to the labels' new width.
    if (SelectedRow() >= 0) ShowAttachmentInfo(SelectedRow());
}

bool AttachmentsPage::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on the preview is consumed here. A resize of the preview rescales it and is
    // still passed on.
    if (watched == preview_ && event->type() == QEvent::MouseButtonRelease) {
        VorschauClick();
        return true;
    }
    if (watched == preview_ && event->type() == QEvent::Resize) ScalePreview();
    return QWidget::eventFilter(watched, event);
}
