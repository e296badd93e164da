/*
 * Lets the user pick the global printer and its orientation. Execute refreshes the captions from
 * the language texts, lists the printers and shows the current printer and orientation. Only after
 * OK does it select the chosen printer and set the orientation. PrinterSetupConfirmed keeps one
 * dialog for all callers and stores the orientation in the settings after OK.
 */
#include "charts/ui/PrinterSetupDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Settings.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/PaperNames.h"

TPrinterSetupDialog::TPrinterSetupDialog(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PrinterSetupDialog1", QStringLiteral("Druckereinrichtung"));
    auto* layout = new QVBoxLayout(this);
    PrinterLabel = NamedWidget(new QLabel(QStringLiteral("Drucker:"), this), "PrinterLabel");
    PrinterBox = NamedWidget(new QComboBox(this), "PrinterBox");
    PrinterLabel->setBuddy(PrinterBox);
    auto* orientation = NamedWidget(new QGroupBox(QStringLiteral("Ausrichtung"), this), "Ausrichtung");
    auto* radios = new QVBoxLayout(orientation);
    Hochformat = NamedWidget(new QRadioButton(QStringLiteral("Hochformat"), orientation), "Hochformat");
    Querformat = NamedWidget(new QRadioButton(QStringLiteral("Querformat"), orientation), "Querformat");
    radios->addWidget(Hochformat);
    radios->addWidget(Querformat);
    layout->addWidget(PrinterLabel);
    layout->addWidget(PrinterBox);
    layout->addWidget(orientation);
    MakeOkCancelButtons(this, OK, "OK", Abbrechen, "Abbrechen", QStringLiteral("&Abbrechen"));
    layout->addLayout(RightAlignedRow({OK, Abbrechen}));
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbrechen, &QPushButton::clicked, this, [this] { done(2); });
}

TPrinterSetupDialog::~TPrinterSetupDialog() = default;

bool TPrinterSetupDialog::Execute() {
    // Captions are set on each call, so a language changed since the last run shows.
    setWindowTitle(ToQString(GetLangText("PrinterSetup")));
    PrinterLabel->setText(ToQString(GetLangText("PrinterSetupPrinter")));
    Hochformat->setText(ToQString(GetLangText("PrinterSetupPortrait")));
    Querformat->setText(ToQString(GetLangText("PrinterSetupLandscape")));
    Abbrechen->setText(ToQString(GetLangText("Cancel")));
    // The orientation group is reached through the radio's parent, since the constructor kept no
    // member for it.
    if (auto* group = qobject_cast<QGroupBox*>(Hochformat->parentWidget()))
        group->setTitle(ToQString(GetLangText("PrinterSetupOrientation")));
    // The list is rebuilt each time, so printers added or removed since the last run appear.
    PrinterBox->clear();
    PrinterBox->addItems(PrinterNames());
    PrinterBox->setCurrentIndex(CurrentPrinterIndex());
    const bool landscape = Printer().Orientation() == poLandscape;
    Hochformat->setChecked(!landscape);
    Querformat->setChecked(landscape);
    if (ExecModal(*this) != 1) return false;
    // The printer is selected before the orientation is set, so SetOrientation acts on Printer()
    // as it stands after the selection.
    SelectPrinter(PrinterBox->currentIndex());
    Printer().SetOrientation(Querformat->isChecked() ? poLandscape : poPortrait);
    return true;
}

void StorePrinterOrientation() {
    PrinterDevice& printer = Printer();
    // With no printer nothing is written and the stored value stays as it was.
    if (printer.PrinterCount() < 1) return;
    WriteSettingInt("Druck", "Ausrichtung", printer.Orientation() == poLandscape ? 1 : 0);
}

bool PrinterSetupConfirmed(QWidget* parent) {
    // Kept while its window lives, so the dialog shows the last choice again.
    static QPointer<TPrinterSetupDialog> dialog;
    // QPointer turns null when the dialog is deleted with its parent; the next call then makes a
    // new one under the parent given then.
    if (!dialog) dialog = new TPrinterSetupDialog(parent);
    if (!dialog->Execute()) return false;
    StorePrinterOrientation();
    return true;
}
