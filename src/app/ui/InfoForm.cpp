/*
 * Builds and runs the about window. The constructor lays out the shared picture panel, inserts the
 * product name under it and adds an OK button; FormCreate fills in the picture, and each show
 * writes the version text in the current language and puts the focus on OK. The global InfoForm
 * points at one instance and is cleared when that instance is destroyed.
 */
#include "app/ui/InfoForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ProgramVersion.h"
#include "app/ui/FormConventions.h"
#include "app/ui/ProductPicture.h"
#include "platform/Product.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TInfoForm* InfoForm = nullptr;

TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "InfoForm", QString::fromUtf8("Info über %programname%"));
    setFixedSize(508, 424);
    setProperty("helpContext", 486);

    const PicturePanel picture = CreatePicturePanel(this);
    Panel1 = picture.panel;
    Image = picture.image;
    VersionLabel = picture.version;
    auto* name = new QLabel(QString::fromLatin1(ProductDisplayName), Panel1);
    name->setAlignment(Qt::AlignCenter);
    // Index 1 places the name directly after the first item of the picture panel's vertical
    // layout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(1, name);

    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &TInfoForm::OKClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addLayout(buttons);
}

TInfoForm::~TInfoForm() {
    // The global is cleared only while it still points at this window, so destroying another
    // instance leaves it alone.
    if (InfoForm == this) InfoForm = nullptr;
}

void TInfoForm::FormCreate() {
    FormCreateConventions(this);
    Image->setPixmap(ProductPicture());
}

void TInfoForm::OKClick() { accept(); }

int TInfoForm::ShowModal() { return ExecModal(*this); }

void TInfoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set on every show rather than once, so the label is rebuilt from the language text each time
    // the window opens.
    VersionLabel->setText(QString::fromStdU16String(GetLangText("Version")) + QLatin1Char(' ') +
                          QLatin1String(ProgramVersionText));
    OK->setFocus();
    FormShowConventions(this);
}
