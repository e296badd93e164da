/*
 * Builds the chart format dialog and routes every user change through FormatFormState, then copies
 * the state back into the widgets. Each time the dialog is shown, FormShow fills in the printer
 * name and paper size. It reads the chart kind, that kind's frame width and the poster size from
 * TafelDruckForm, seeds the state with these plus the printer's orientation and page, and loads.
 * Each handler passes its new value to the state and then calls Load, which sets the spin boxes
 * with their signals blocked. OK writes the chosen orientation to the printer and the frame width
 * back to the chart dialog, then ends with 1; cancel and reject end with 2.
 */
#include "charts/ui/FormatForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "charts/ui/TafelDruckForm.h"
#include "platform/CodePage.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PaperNames.h"

TFormatForm* FormatForm = nullptr;

namespace {

// Side of the orientation picture in pixels. It sizes both the pixmap and the label, so the
// picture fills the label exactly.
constexpr int kPictureSide = 48;

// A sheet with a few lines of text, upright or lying.
QPixmap OrientationPicture(bool portrait) {
    QPixmap pixmap(kPictureSide, kPictureSide);
    // Transparent, so only the sheet covers the label's background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Both sheets fit inside the 48-pixel square. The portrait sheet has bottom() 43, so lines
    // fall at y 8, 14, 20, 26, 32 and 38, six in all. The landscape sheet has bottom() 37, so it
    // gets three lines, at 16, 22 and 28.
    const QRect sheet = portrait ? QRect(10, 2, 28, 42) : QRect(2, 10, 42, 28);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(0x40, 0x40, 0xA0), 2));
    for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 6)
        painter.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
    return pixmap;
}

QSpinBox* Spin(QWidget* parent, const char* name) {
    auto* spin = NamedWidget(new QSpinBox(parent), name);
    spin->setRange(FormatFormState::MinValue, FormatFormState::MaxValue);
    // Without keyboard tracking, valueChanged fires on arrow steps or when typing is finished, not
    // on every keystroke, so a half-typed number never reaches the state.
    spin->setKeyboardTracking(false);
    return spin;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
    return NamedWidget(new QLabel(QString::fromUtf8(text), parent), name);
}

// Maps poster kinds 1 to 3 to the chart dialog's frame width box for that kind. Kind 0 (the page
// chart), any other kind, or a missing dialog gives null, and callers then skip the frame width.
QSpinBox* FrameWidthBox(int kind) {
    if (!TafelDruckForm) return nullptr;
    switch (kind) {
    case 1: return TafelDruckForm->RahmenBreiteAT;
    case 2: return TafelDruckForm->RahmenBreiteST;
    case 3: return TafelDruckForm->RahmenBreiteSU;
    default: return nullptr;
    }
}

} // namespace

int ChartKind() {
    // Reads the Tag property of the chart dialog's active tab; gives 0 when the dialog or its
    // current tab is absent.
    if (!TafelDruckForm || !TafelDruckForm->PageControl1->currentWidget()) return 0;
    return TafelDruckForm->PageControl1->currentWidget()->property("Tag").toInt();
}

TFormatForm::TFormatForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "FormatForm", QStringLiteral("Ausgabe formatieren"), Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = NamedWidget(new QGroupBox(QStringLiteral("Drucker"), this), "GroupBox1");
    auto* printer = new QGridLayout(GroupBox1);
    Label1 = Label(GroupBox1, "Label1", "Name:");
    PrinterName = NamedWidget(new QLineEdit(GroupBox1), "PrinterName");
    Label2 = Label(GroupBox1, "Label2", "Papiergröße:");
    PaperSize = NamedWidget(new QLineEdit(GroupBox1), "PaperSize");
    // Read-only, because FormShow fills both from the printer each time the dialog is shown.
    for (QLineEdit* edit : {PrinterName, PaperSize}) {
        edit->setReadOnly(true);
        edit->setMinimumWidth(240);
    }
    printer->addWidget(Label1, 0, 0);
    printer->addWidget(PrinterName, 0, 1);
    printer->addWidget(Label2, 1, 0);
    printer->addWidget(PaperSize, 1, 1);
    layout->addWidget(GroupBox1);

    auto* row = new QHBoxLayout;
    GroupBox2 = NamedWidget(new QGroupBox(QStringLiteral("Größe"), this), "GroupBox2");
    auto* size = new QGridLayout(GroupBox2);
    Label3 = Label(GroupBox2, "Label3", "Breite (in Seiten):");
    Seitenbreite = Spin(GroupBox2, "Seitenbreite");
    Label4 = Label(GroupBox2, "Label4", "Höhe (in Seiten):");
    Seitenhoehe = Spin(GroupBox2, "Seitenhoehe");
    Label5 = Label(GroupBox2, "Label5", "Breite der Personenrahmen (in mm):");
    Rahmenbreite = Spin(GroupBox2, "Rahmenbreite");
    size->addWidget(Label3, 0, 0);
    size->addWidget(Seitenbreite, 0, 1);
    size->addWidget(Label4, 1, 0);
    size->addWidget(Seitenhoehe, 1, 1);
    size->addWidget(Label5, 2, 0);
    size->addWidget(Rahmenbreite, 2, 1);
    row->addWidget(GroupBox2, 1);

    GroupBox3 = NamedWidget(new QGroupBox(QStringLiteral("Orientierung"), this), "GroupBox3");
    auto* orientation = new QGridLayout(GroupBox3);
    Orientierung = NamedWidget(new QLabel(GroupBox3), "Orientierung");
    Orientierung->setFixedSize(kPictureSide, kPictureSide);
    Hochformat = NamedWidget(new QRadioButton(QStringLiteral("Hochformat"), GroupBox3), "Hochformat");
    Querformat = NamedWidget(new QRadioButton(QStringLiteral("Querformat"), GroupBox3), "Querformat");
    // The picture spans both rows, beside the two radio buttons.
    orientation->addWidget(Orientierung, 0, 0, 2, 1);
    orientation->addWidget(Hochformat, 0, 1);
    orientation->addWidget(Querformat, 1, 1);
    row->addWidget(GroupBox3);
    layout->addLayout(row);

    Optimierung = NamedWidget(new QPushButton(QStringLiteral("Optimierung"), this), "Optimierung");
    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    auto* buttons = RightAlignedRow({OK, Abbruch});
    // Inserted at index 0, so Optimierung comes before OK and Abbrechen in the same row.
    buttons->insertWidget(0, Optimierung);
    layout->addLayout(buttons);

    connect(Hochformat, &QRadioButton::clicked, this, [this] { HochformatClick(); });
    connect(Querformat, &QRadioButton::clicked, this, [this] { QuerformatClick(); });
    // Load blocks these signals while it copies the state in, so only the user's own edits call
    // the handlers.
    connect(Rahmenbreite, &QSpinBox::valueChanged, this, [this] { RahmenbreiteChange(); });
    connect(Seitenbreite, &QSpinBox::valueChanged, this, [this] { SeitenbreiteChange(); });
    connect(Seitenhoehe, &QSpinBox::valueChanged, this, [this] { SeitenhoeheChange(); });
    connect(Optimierung, &QPushButton::clicked, this, [this] { OptimierungClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Cancel ends with 2, the same as reject, so the close button, Escape and Abbrechen all give
    // one result.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

TFormatForm::~TFormatForm() = default;

void TFormatForm::FormCreate() { FormCreateConventions(this); }

// Any result other than 1 is reported as 2.
int TFormatForm::ShowModal() { return ExecModal(*this) == 1 ? 1 : 2; }

void TFormatForm::reject() { done(2); }

void TFormatForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, so the values are read again from the printer and the chart dialog each
    // time.
    FormShow();
}

void TFormatForm::FormShow() {
    FormShowConventions(this);
    PrinterName->setText(GetDefaultPrinterName(ToQString(GetLangText("NoPrinter"))));
    const TPaperInfo paper = GetPaperName();
    // An empty paper name is shown as "?"; any other name is converted from the ANSI code page.
    PaperSize->setText(paper.Name.empty() ? QStringLiteral("?") : ToQString(AnsiToWide(paper.Name)));
    OK->setFocus();
    const int kind = ChartKind();
    const QSpinBox* frameWidth = FrameWidthBox(kind);
    PosterSize poster;
    // Without the chart dialog the poster keeps its default size.
    if (TafelDruckForm) poster = {TafelDruckForm->Chart.PosterWidth, TafelDruckForm->Chart.PosterHeight};
    // A frame width of -1 tells the state that the current kind has no frame width box.
    state_.Show(poster, frameWidth ? frameWidth->value() : -1, Printer().Orientation(), PosterPage::FromPrinter());
    Load();
}

void TFormatForm::Load() {
    // Signals are blocked so that setting these values does not fire valueChanged and call the
    // handlers again. The radio buttons need no blocking, because setChecked does not emit
    // clicked.
    for (QSpinBox* spin : {Seitenbreite, Seitenhoehe, Rahmenbreite}) spin->blockSignals(true);
    Seitenbreite->setValue(state_.Seitenbreite);
    Seitenhoehe->setValue(state_.Seitenhoehe);
    Rahmenbreite->setValue(state_.Rahmenbreite);
    for (QSpinBox* spin : {Seitenbreite, Seitenhoehe, Rahmenbreite}) spin->blockSignals(false);
    Hochformat->setChecked(state_.Hochformat);
    Querformat->setChecked(!state_.Hochformat);
    ShowOrientationPicture();
}

void TFormatForm::ShowOrientationPicture() { Orientierung->setPixmap(OrientationPicture(state_.Hochformat)); }

void TFormatForm::HochformatClick() {
    // The state works out the result; Load then shows all of the state's values, so anything it
    // derives from this change appears at once.
    state_.HochformatClick();
    Load();
}

void TFormatForm::QuerformatClick() {
    state_.QuerformatClick();
    Load();
}

void TFormatForm::RahmenbreiteChange() {
    // Same order as the other handlers: the state first, then Load.
    state_.RahmenbreiteChange(Rahmenbreite->value());
    Load();
}

void TFormatForm::SeitenbreiteChange() {
    state_.SeitenbreiteChange(Seitenbreite->value());
    Load();
}

void TFormatForm::SeitenhoeheChange() {
    state_.SeitenhoeheChange(Seitenhoehe->value());
    Load();
}

void TFormatForm::OptimierungClick() {
    state_.OptimierungClick();
    Load();
}

void TFormatForm::OKClick() {
    // The orientation always goes to the printer. The frame width is written only for poster kinds
    // 1 to 3, so the page chart leaves the chart dialog unchanged.
    Printer().SetOrientation(state_.ChosenOrientation());
    if (QSpinBox* frameWidth = FrameWidthBox(ChartKind())) frameWidth->setValue(state_.Rahmenbreite);
    done(1);
}
