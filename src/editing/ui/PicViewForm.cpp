/*
 * Shows one media entry at a time in a modal dialog: a decoded picture scaled to fit, or, for any
 * other file, its system icon with the file name drawn on a canvas. Two modes share the same
 * controls. With MenuPanel hidden it steps through the SheetRows that ShowSheetAttachments sets.
 * With MenuPanel shown it steps through ViewPerson's media and crosses to the previous or next
 * person of the side list filled by ClearPersonList and AddListPerson. FormShow, run from
 * showEvent, places the window and calls ShowPicture, which sets the buttons, the title and
 * shown_; ScaleShown then fits shown_ to the panel on each resize.
 */
#include "editing/ui/PicViewForm.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "app/ui/FormTranslation.h"
#include "editing/Attachments.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/FileOps.h"
#include "platform/PathParts.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PictureImage.h"
#include "platform/ui/TextRowsModel.h"

// Cleared by the destructor when it points at the instance being destroyed.
TPicViewForm* PicViewForm = nullptr;

namespace {


constexpr QRgb kSilver = 0xC0C0C0;
constexpr QRgb kWhite = 0xFFFFFF;

// The style sheet selects "#PicturePanel", so it only takes effect on a widget with that object
// name; silver marks an empty or unreadable entry, white a shown one.
void SetPanelColour(QLabel* panel, QRgb colour) {
    panel->setStyleSheet(QStringLiteral("#PicturePanel { background-color: %1; border: 1px solid gray; }")
                             .arg(QColor(colour).name()));
}

// Flat tool button whose icon comes from the parent's current style, so its look follows the
// platform style.
QToolButton* StepButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

} // namespace

TPicViewForm::TPicViewForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PicViewForm", QStringLiteral("Bild"), Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    MainPanel = new QFrame(LeftPanel);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    PicturePanel = new QLabel(QStringLiteral("Bild nicht gefunden"), MainPanel);
    PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
    PicturePanel->setAlignment(Qt::AlignCenter);
    PicturePanel->setWordWrap(true); // "picture not found" in a small window
    PicturePanel->setMinimumSize(80, 80);
    SetPanelColour(PicturePanel, kWhite);
    // BigPicture is a child of PicturePanel but sits in no layout; ScaleShown sets its geometry to
    // the panel's contents inset by 20 pixels, so it lies over the panel's text.
    BigPicture = new QLabel(PicturePanel);
    BigPicture->setObjectName(QStringLiteral("BigPicture"));
    BigPicture->setAlignment(Qt::AlignCenter);
    BigPicture->setCursor(Qt::PointingHandCursor);
    BigPicture->setAttribute(Qt::WA_TranslucentBackground);
    // Through eventFilter, a mouse release on BigPicture opens the file, and a resize of
    // PicturePanel rescales the shown image.
    BigPicture->installEventFilter(this);
    PicturePanel->installEventFilter(this);
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(20, 20, 20, 20);
    mainLayout->addWidget(PicturePanel);

    BottomPanel = new QWidget(LeftPanel);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(43);
    // ButtonPanel has no layout in BottomPanel; FormPaint positions it centred.
    ButtonPanel = new QWidget(BottomPanel);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    SBtnZZZurueck = StepButton(ButtonPanel, "SBtnZZZurueck", QStyle::SP_MediaSkipBackward, "zum ersten Bild");
    SBtnZurueck = StepButton(ButtonPanel, "SBtnZurueck", QStyle::SP_MediaSeekBackward, "ein Bild vor");
    SBtnVor = StepButton(ButtonPanel, "SBtnVor", QStyle::SP_MediaSeekForward, "ein Bild weiter");
    SBtnVVVor = StepButton(ButtonPanel, "SBtnVVVor", QStyle::SP_MediaSkipForward, "zum letzten Bild");
    SBtnCancel = StepButton(ButtonPanel, "SBtnCancel", QStyle::SP_DialogCloseButton, "Schließen");
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 4, 0, 4);
    for (QToolButton* b : {SBtnZZZurueck, SBtnZurueck, SBtnVor, SBtnVVVor, SBtnCancel}) buttons->addWidget(b);
    // Gives the button panel its size before the first FormPaint centres it.
    ButtonPanel->adjustSize();
    connect(SBtnZZZurueck, &QToolButton::clicked, this, [this] { SBtnZZZurueckClick(); });
    connect(SBtnZurueck, &QToolButton::clicked, this, [this] { SBtnZurueckClick(); });
    connect(SBtnVor, &QToolButton::clicked, this, [this] { SBtnVorClick(); });
    connect(SBtnVVVor, &QToolButton::clicked, this, [this] { SBtnVVVorClick(); });
    connect(SBtnCancel, &QToolButton::clicked, this, [this] { SBtnCancelClick(); });

    auto* leftLayout = new QVBoxLayout(LeftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(MainPanel, 1);
    leftLayout->addWidget(BottomPanel);

    Splitter = new QFrame(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setFixedWidth(2);
    Splitter->setStyleSheet(QStringLiteral("background-color: black;"));
    MenuPanel = new QWidget(this);
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    MenuPanel->setFixedWidth(280);
    MenuPanel->setAutoFillBackground(true);
    QPalette grey = MenuPanel->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    MenuPanel->setPalette(grey);
    // The list's rows come from listRows_, which SyncList fills from lines_.
    PersList = MakeTextRowsView("PersList", MenuPanel, listRows_);
    GoButton = new QPushButton(QStringLiteral("Gehe zu ..."), MenuPanel);
    GoButton->setObjectName(QStringLiteral("GoButton"));
    auto* menuLayout = new QVBoxLayout(MenuPanel);
    menuLayout->setContentsMargins(20, 20, 20, 20);
    menuLayout->addWidget(PersList, 1);
    menuLayout->addWidget(GoButton);
    connect(PersList, &QListView::clicked, this, [this] { PersListClick(); });
    connect(GoButton, &QPushButton::clicked, this, [this] { GoButtonClick(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LeftPanel, 1);
    layout->addWidget(Splitter);
    layout->addWidget(MenuPanel);
    // Starts in single-person mode; an opener that wants the side list turns it on before showing.
    SetSideListMode(false);
}

TPicViewForm::~TPicViewForm() {
    if (PicViewForm == this) PicViewForm = nullptr;
}

void TPicViewForm::FormCreate() { SetFormFontName(this, QString::fromLatin1(FormFontName)); }

void TPicViewForm::SetSideListMode(bool on) {
    MenuPanel->setVisible(on);
    Splitter->setVisible(on);
}

// Uses isHidden rather than isVisible, so the mode reads correctly before the dialog itself is
// visible.
bool TPicViewForm::SideListMode() const { return !MenuPanel->isHidden(); }

void TPicViewForm::ClearPersonList() {
    lines_.clear();
    linePersons_.clear();
    SyncList();
}

// Only appends, keeping lines_ and linePersons_ index-aligned; the view takes the new rows at the
// next SyncList, run in FormShow.
void TPicViewForm::AddListPerson(const QString& line, TPerson* person) {
    lines_.push_back(line);
    linePersons_.push_back(person);
}

void TPicViewForm::SyncList() {
    // Only the row count is compared. For example, 3 rows, ClearPersonList sets 0, three new lines
    // then make FormShow set 3; refilling to the same count without clearing calls SetRows again
    // only if the count differs.
    if (listRows_->rowCount() == static_cast<int>(lines_.size())) return;
    listRows_->SetRows(static_cast<int>(lines_.size()),
                       [this](int row) { return lines_[static_cast<std::size_t>(row)]; });
}

// Returns -1 when the list has no current row.
int TPicViewForm::ListLine() const {
    const QModelIndex current = PersList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TPicViewForm::ShowSheetAttachments(const AttachmentList& rows, int index) {
    // SheetRows points at the caller's rows only for the modal loop; afterwards it is null, so
    // Count gives 0 and PathOf an empty path.
    SheetRows = &rows;
    PictureIndex = index;
    SetSideListMode(false);
    const int result = ShowModal();
    SheetRows = nullptr;
    return result;
}

int TPicViewForm::ShowModal() { return ExecModal(*this); }

void TPicViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPicViewForm::FormShow() {
    MainWindowPlacement placement;
    // When the placement's showCommand is 3 the dialog is maximized; otherwise the main window's
    // rectangle is copied only when it has positive width and height.
    if (Ui().GetMainWindowPlacement(placement)) {
        if (placement.showCommand == 3) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else if (placement.right > placement.left && placement.bottom > placement.top) {
            setGeometry(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
        }
    }
    // Side mode starts at the first list line, which sets ViewPerson; single mode shows
    // CurrentPerson's entries.
    if (SideListMode()) {
        SyncList();
        SelectListLine(0);
    } else {
        ViewPerson = CurrentPerson;
    }
    ShowPicture(PictureIndex);
}

void TPicViewForm::FormPaint() {
    ButtonPanel->adjustSize();
    // Centres the buttons: BottomPanel 900 wide and ButtonPanel 200 gives x = 350.
    ButtonPanel->move((BottomPanel->width() - ButtonPanel->width()) / 2, 0);
}

int TPicViewForm::Count() const {
    if (SideListMode()) return GetMediaCount(ViewPerson);
    return SheetRows ? SheetRows->Count() : 0;
}

std::string TPicViewForm::PathOf(int index) const {
    if (SideListMode()) return GetMediaFullPath(ViewPerson, index);
    return SheetRows ? SheetRows->GetAttachmentPath(index) : std::string();
}

void TPicViewForm::SelectListLine(int line) {
    // Out-of-range lines, including any line of an empty list, are ignored and ViewPerson stays as
    // it was.
    if (line < 0 || line >= listRows_->rowCount()) return;
    SetCurrentRow(*PersList, line);
    ViewPerson = linePersons_[static_cast<std::size_t>(line)];
}

void TPicViewForm::ShowPicture(int index) {
    PictureIndex = index;
    const int count = Count();
    const bool side = SideListMode();
    const int line = ListLine();
    const bool notFirstLine = side && line > 0;
    const bool notLastLine = side && line >= 0 && line < listRows_->rowCount() - 1;
    SBtnZZZurueck->setEnabled(index > 0 || notFirstLine);
    SBtnZurueck->setEnabled(index > 0 || notFirstLine);
    SBtnVor->setEnabled(index < count - 1 || notLastLine);
    SBtnVVVor->setEnabled(index < count - 1 || notLastLine);

    const std::string path = PathOf(index);
    std::string title, fileName;
    if (side) {
        title = GetMediaTitle(ViewPerson, index);
        fileName = GetMediaFileName(ViewPerson, index);
    } else if (SheetRows && index >= 0 && index < SheetRows->Count()) {
        title = SheetRows->Rows()[static_cast<std::size_t>(index)].title;
        fileName = SheetRows->Rows()[static_cast<std::size_t>(index)].fileName;
    }
    // Title is surname-first name, "XFromY" formatted with index + 1 and count (picture 0 of 3
    // gives 1 and 3), the title and the file name.
    setWindowTitle(ToQString(FormatSurnameFirstW(ViewPerson)) + QStringLiteral(" [") +
                   ToQString(FormatLangTextII("XFromY", index + 1, count)) + QStringLiteral("] - ") + ToQString(title) +
                   QStringLiteral(" [") + ToQString(fileName) + QStringLiteral("]"));

    // Cleared first, so an empty path or a failed load leaves no earlier picture and
    // ShownPictureSize returns an empty size.
    shown_ = QImage();
    shownIsPicture_ = false;
    shownSize_ = QSize();
    BigPicture->clear();
    // Returns before ScaleShown, so BigPicture keeps its old geometry, now empty.
    if (path.empty()) {
        SetPanelColour(PicturePanel, kSilver);
        PicturePanel->setText(ToQString(GetLangText("PicNotFound")));
        return;
    }
    SetPanelColour(PicturePanel, kWhite);
    PicturePanel->setText(QString());
    ScopedWaitCursor wait;
    // At least 80 by 80, passed to LoadViewPicture as the box to read for; view.stored keeps the
    // picture's stored size, which can exceed the decoded one.
    const QSize box = PicturePanel->contentsRect().size().expandedTo(QSize(80, 80));
    if (IsImageFileExt(path)) {
        PictureOptions options;
        options.boxWidth = box.width();
        options.boxHeight = box.height();
        ViewPicture view = LoadViewPicture(path, options);
        shown_ = std::move(view.image);
        if (!shown_.isNull()) {
            shownIsPicture_ = true;
            shownSize_ = view.stored;
        } else {
            // A file that cannot be shown says so rather than leaving the panel blank.
            SetPanelColour(PicturePanel, kSilver);
            PicturePanel->setText(ToQString(GetLangText("PictureUnreadable")));
        }
    } else {
        // Non-image files get a canvas the size of the box in the window colour, with a 48-pixel
        // icon centred and the file name below it.
        QImage canvas(box, QImage::Format_RGB32);
        canvas.fill(palette().color(QPalette::Window));
        QPainter painter(&canvas);
        const QPixmap glyph = QFileIconProvider().icon(QFileInfo(ToQString(path))).pixmap(48, 48);
        const int iconTop = (canvas.height() - glyph.height()) / 2;
        painter.drawPixmap((canvas.width() - glyph.width()) / 2, iconTop, glyph);
        const QString name = ToQString(FileNamePart(path));
        const QFontMetrics metrics(painter.font());
        // With canvas height 400, glyph 48 and font height 16, the icon's top is 176 and the
        // text's top is (400-48+16)/2+48 = 232, half a line below the icon; the ascent turns the
        // top into a baseline.
        const int textTop = (canvas.height() - glyph.height() + metrics.height()) / 2 + glyph.height();
        painter.drawText((canvas.width() - metrics.horizontalAdvance(name)) / 2, textTop + metrics.ascent(), name);
        painter.end();
        shown_ = std::move(canvas);
    }
    ScaleShown();
}

void TPicViewForm::ScaleShown() {
    // Set before the null check so BigPicture follows the panel even when nothing is shown.
    BigPicture->setGeometry(PicturePanel->contentsRect().adjusted(20, 20, -20, -20));
    if (shown_.isNull()) return;
    // A picture read smaller than it is, for a smaller window, is read again at the new size.
    const QSize box = BigPicture->size();
    // Stored 4000x3000 read as 800x600 for a small window, then a 1000x700 box: the box is larger
    // in both directions and the picture was read reduced, so ShowPicture reads it again for the
    // new box.
    if (shownIsPicture_ && box.width() > shown_.width() && box.height() > shown_.height() &&
        shownSize_.width() > shown_.width()) {
        ShowPicture(PictureIndex);
        return;
    }
    // The icon canvas is shown at its own size, unscaled.
    if (!shownIsPicture_) {
        BigPicture->setPixmap(QPixmap::fromImage(shown_));
        return;
    }
    // The target is clamped between 1x1 and 8192x8192 before the aspect-keeping smooth scale.
    const QSize target = BigPicture->size().expandedTo(QSize(1, 1)).boundedTo(QSize(8192, 8192));
    BigPicture->setPixmap(QPixmap::fromImage(shown_.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QSize TPicViewForm::ShownPictureSize() const { return shownSize_; }

void TPicViewForm::SBtnZZZurueckClick() {
    // In side mode, jumps to the first person as well as the first picture.
    if (SideListMode()) SelectListLine(0);
    ShowPicture(0);
}

void TPicViewForm::SBtnZurueckClick() {
    // At the first picture in side mode, goes to the previous person's last picture; on the first
    // line it does nothing.
    if (SideListMode() && PictureIndex <= 0) {
        if (ListLine() <= 0) return;
        SelectListLine(ListLine() - 1);
        ShowPicture(GetMediaCount(ViewPerson) - 1);
        return;
    }
    if (PictureIndex > 0) ShowPicture(PictureIndex - 1);
}

void TPicViewForm::SBtnVorClick() {
    // At the last picture in side mode, goes to the next person's first picture; on the last line
    // it does nothing.
    if (SideListMode() && PictureIndex >= GetMediaCount(ViewPerson) - 1) {
        if (ListLine() >= listRows_->rowCount() - 1) return;
        SelectListLine(ListLine() + 1);
        ShowPicture(0);
        return;
    }
    if (PictureIndex < Count() - 1) ShowPicture(PictureIndex + 1);
}

void TPicViewForm::SBtnVVVorClick() {
    if (SideListMode()) {
        // Side mode goes to the last line and that person's last picture.
        SelectListLine(listRows_->rowCount() - 1);
        ShowPicture(GetMediaCount(ViewPerson) - 1);
        return;
    }
    ShowPicture(Count() - 1);
}

void TPicViewForm::SBtnCancelClick() { done(2); }

// Overriding reject makes closing the window give 2, like the close button, instead of QDialog's
// own reject result.
void TPicViewForm::reject() { done(2); }

void TPicViewForm::PersListClick() {
    // The clicked row is already current; this sets ViewPerson from it and starts at that person's
    // first picture.
    SelectListLine(ListLine());
    ShowPicture(0);
}

void TPicViewForm::GoButtonClick() {
    const int line = ListLine();
    // Only a valid line with a non-null person ends the dialog; CurrentPerson is then that person
    // and the result is 1.
    TPerson* person = line >= 0 && line < listRows_->rowCount() ? linePersons_[static_cast<std::size_t>(line)] : nullptr;
    if (!person) return;
    CurrentPerson = person;
    done(1);
}

void TPicViewForm::BigPictureClick() {
    const std::string path = PathOf(PictureIndex);
    // Opens the entry with the platform's document handler, only when the path is non-empty and
    // the file exists.
    if (path.empty() || !FileExists(path)) return;
    ScopedWaitCursor wait;
    Ui().OpenDocument(path);
}

void TPicViewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormPaint();
    ScaleShown();
}

void TPicViewForm::keyPressEvent(QKeyEvent* event) {
    // Escape ends with 2 and is not passed on to QDialog.
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPicViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BigPicture && event->type() == QEvent::MouseButtonRelease) {
        BigPictureClick();
        // Returning true consumes the release, so BigPicture does not handle it further.
        return true;
    }
    // A resize of the picture panel rescales the shown image and re-centres the buttons.
    if ((watched == PicturePanel && event->type() == QEvent::Resize) ||
        (watched == BottomPanel && event->type() == QEvent::Resize)) {
        ScaleShown();
        FormPaint();
    }
    return QDialog::eventFilter(watched, event);
}
