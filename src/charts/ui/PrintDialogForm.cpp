/*
 * Runs the print dialog whose values live in state_. FormShow lets the state set itself up from
 * the default printer name, PagePreviewShown and PageCount, then Load copies it into the widgets.
 * Store copies the widgets back, and done calls it on every close, so the caller reads State()
 * afterwards. Editing or touching a page number selects the page range, and a change of copies
 * lets the state decide whether collation is available.
 */
#include "charts/ui/PrintDialogForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PaperNames.h"

TPrintDialogForm* PrintDialogForm = nullptr;

namespace {

// Spin boxes start with the range 1 to 99; Load later sets the page boxes' maxima from the state.
QSpinBox* Spin(QWidget* parent, const char* name, int value) {
    auto* spin = NamedWidget(new QSpinBox(parent), name);
    spin->setRange(1, 99);
    spin->setValue(value);
    return spin;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
    return NamedWidget(new QLabel(QString::fromUtf8(text), parent), name);
}

} // namespace

TPrintDialogForm::TPrintDialogForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PrintDialogForm", QStringLiteral("Drucken"), Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = NamedWidget(new QGroupBox(QStringLiteral("Drucker"), this), "GroupBox1");
    auto* printer = new QGridLayout(GroupBox1);
    Label1 = Label(GroupBox1, "Label1", "Name:");
    PrinterName = NamedWidget(new QLineEdit(GroupBox1), "PrinterName");
    PrinterName->setEnabled(false);
    PrinterName->setMinimumWidth(260);
    printer->addWidget(Label1, 0, 0);
    printer->addWidget(PrinterName, 0, 1);
    layout->addWidget(GroupBox1);

    auto* row = new QHBoxLayout;
    GroupBox2 = NamedWidget(new QGroupBox(QStringLiteral("Druckbereich"), this), "GroupBox2");
    auto* range = new QGridLayout(GroupBox2);
    PrintAll = NamedWidget(new QRadioButton(QStringLiteral("Alles"), GroupBox2), "PrintAll");
    PrintActPage = NamedWidget(new QRadioButton(QStringLiteral("Aktuelle Seite"), GroupBox2), "PrintActPage");
    PrintPages = NamedWidget(new QRadioButton(QStringLiteral("Seiten"), GroupBox2), "PrintPages");
    PrintAll->setChecked(true);
    Label2 = Label(GroupBox2, "Label2", "Von:");
    PrintFrom = Spin(GroupBox2, "PrintFrom", 1);
    Label3 = Label(GroupBox2, "Label3", "Bis:");
    PrintTo = Spin(GroupBox2, "PrintTo", 1);
    range->addWidget(PrintAll, 0, 0, 1, 4);
    range->addWidget(PrintActPage, 1, 0, 1, 4);
    range->addWidget(PrintPages, 2, 0, 1, 4);
    range->addWidget(Label2, 3, 0);
    range->addWidget(PrintFrom, 3, 1);
    range->addWidget(Label3, 3, 2);
    range->addWidget(PrintTo, 3, 3);
    row->addWidget(GroupBox2, 1);

    GroupBox3 = NamedWidget(new QGroupBox(QStringLiteral("Exemplare"), this), "GroupBox3");
    auto* copies = new QGridLayout(GroupBox3);
    Label4 = Label(GroupBox3, "Label4", "Anzahl:");
    PrintCopies = Spin(GroupBox3, "PrintCopies", 1);
    PrintCollate = NamedWidget(new QCheckBox(QStringLiteral("Sortieren"), GroupBox3), "PrintCollate");
    PrintCollate->setChecked(true);
    copies->addWidget(Label4, 0, 0);
    copies->addWidget(PrintCopies, 0, 1);
    copies->addWidget(PrintCollate, 1, 0, 1, 2);
    copies->setRowStretch(2, 1);
    row->addWidget(GroupBox3, 1);
    layout->addLayout(row);

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    layout->addLayout(RightAlignedRow({OK, Abbruch}));

    // Results 1 and 2 are the ones ShowModal passes on; both go through done and with it through
    // Store.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(PrintCopies, &QSpinBox::valueChanged, this, [this] { PrintCopiesChange(); });
    // Both page boxes switch to the page range on a value change and, through eventFilter, on
    // focus or a press.
    for (QSpinBox* spin : {PrintFrom, PrintTo}) {
        connect(spin, &QSpinBox::valueChanged, this, [this] { PrintPagesChecked(); });
        spin->installEventFilter(this);
    }
}

TPrintDialogForm::~TPrintDialogForm() = default;

void TPrintDialogForm::TntFormCreate() { FormCreateConventions(this); }

// Any result but 1, such as a dialog closed some other way, is reported as 2.
int TPrintDialogForm::ShowModal() { return ExecModal(*this) == 1 ? 1 : 2; }

// Esc and the window's close button take the same path as Abbruch.
void TPrintDialogForm::reject() { done(2); }

void TPrintDialogForm::done(int result) {
    // The dialog keeps its last values, whichever way it closed.
    Store();
    QDialog::done(result);
}

void TPrintDialogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TPrintDialogForm::eventFilter(QObject* watched, QEvent* event) {
    // Entering or clicking a page number means a range of pages.
    if ((watched == PrintFrom || watched == PrintTo) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        PrintPagesChecked();
    return QDialog::eventFilter(watched, event);
}

void TPrintDialogForm::FormShow() {
    FormShowConventions(this);
    // The state is prepared from the printer name, the preview flag and the page count before
    // Load, so the widgets show values fitted to this run.
    state_.Show(ToWide(GetDefaultPrinterName(ToQString(GetLangText("NoPrinter")))), PagePreviewShown, PageCount);
    Load();
    OK->setFocus();
}

void TPrintDialogForm::PrintCopiesChange() {
    // During Load, setValue fires valueChanged; the guard keeps those signals from reaching the
    // state.
    if (loading_) return;
    state_.CopiesChanged(PrintCopies->value());
    PrintCollate->setEnabled(state_.CollateEnabled);
}

void TPrintDialogForm::PrintPagesChecked() {
    if (loading_) return;
    // Storing first gives the state the current widget values before it reacts to the touch;
    // checking the radio afterwards makes the page range the choice the next Store records.
    Store();
    state_.PagesTouched();
    PrintPages->setChecked(true);
}

void TPrintDialogForm::Load() {
    // The flag stays set for the whole copy so no handler fires on these programmatic changes;
    // PrintPagesChecked would otherwise select the page range on every show.
    loading_ = true;
    PrinterName->setText(ToQString(state_.PrinterName));
    PrintActPage->setEnabled(state_.ActualPageEnabled);
    // Each maximum is set before its value so a value above the old maximum is not clamped: with
    // an old maximum of 1, a new PrintFrom of 5 would otherwise become 1.
    PrintFrom->setMaximum(state_.FromMaximum);
    PrintFrom->setValue(state_.PrintFrom);
    PrintTo->setMaximum(state_.ToMaximum);
    PrintTo->setValue(state_.PrintTo);
    PrintCopies->setValue(state_.PrintCopies);
    PrintCollate->setChecked(state_.PrintCollate);
    PrintCollate->setEnabled(state_.CollateEnabled);
    // The state's Range value is used directly as the radio index, and Store casts the index back,
    // so the radios' order must match the enum's.
    CheckRadioIndex({PrintAll, PrintActPage, PrintPages}, static_cast<int>(state_.PrintRange));
    loading_ = false;
}

void TPrintDialogForm::Store() {
    const int range = CheckedRadioIndex({PrintAll, PrintActPage, PrintPages});
    // When no radio is checked the index is -1 and the range falls back to All.
    state_.PrintRange = range < 0 ? PrintDialogFormState::Range::All : static_cast<PrintDialogFormState::Range>(range);
    state_.ActualPageEnabled = PrintActPage->isEnabled();
    state_.PrintFrom = PrintFrom->value();
    state_.PrintTo = PrintTo->value();
    state_.PrintCopies = PrintCopies->value();
    state_.PrintCollate = PrintCollate->isChecked();
}
