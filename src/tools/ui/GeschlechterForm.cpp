/*
 * Builds the repair dialog that asks for the sexes of one or two persons, and connects it to the
 * repair through GeschlechterQuestions. The constructor lays out two rows, each a read-only name
 * and a picture combo box; the second row sits in a panel that FormShow hides when its name is
 * empty. AdjustGender writes the names and codes into the shared GeschlechterForm, runs it modally
 * through AdjustGenderDialog, and copies the combo indices back as codes only when OK returns 1,
 * with index = code - 1.
 */
#include "tools/ui/GeschlechterForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/ImageList.h"
#include "controls/ui/TntPictureComboBox.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

// The one instance the question bridge uses; while it is null, AdjustGender answers 2 at once, the
// same result as Abbrechen.
TGeschlechterForm* GeschlechterForm = nullptr;

namespace {

// The item order fixes the codes through the +1/-1 mapping in AdjustGender: "männlich" is index 0
// (code 1), "weiblich" is code 2 and "unbekannt" is code 3.
TTntPictureComboBox* SexCombo(const char* name, TImageList* images, QWidget* parent) {
    auto* combo = new TTntPictureComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->SetIconList(images);
    // The box widens with its texts when the language changes.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->addItems({QString::fromUtf8("männlich"), QStringLiteral("weiblich"), QStringLiteral("unbekannt")});
    return combo;
}

// Read-only, so an answer can change only the sexes and never the names shown.
QLineEdit* NameEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel* SexLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("Geschlecht:"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TGeschlechterForm::TGeschlechterForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GeschlechterForm", QStringLiteral("Reparatur"));
    resize(551, 191);
    // The image list is created before the boxes because SexCombo hands it to both combo boxes.
    ImageListSex = CreateSexImageList(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Geschlechter"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Partner1 = NameEdit("Partner1", GroupBox1);
    Label18 = SexLabel("Label18", GroupBox1);
    GeschlechtCB1 = SexCombo("GeschlechtCB1", ImageListSex, GroupBox1);
    Partner2Panel = new QWidget(GroupBox1);
    Partner2Panel->setObjectName(QStringLiteral("Partner2Panel"));
    Partner2 = NameEdit("Partner2", Partner2Panel);
    Label1 = SexLabel("Label1", Partner2Panel);
    GeschlechtCB2 = SexCombo("GeschlechtCB2", ImageListSex, Partner2Panel);

    auto* first = new QHBoxLayout;
    first->addWidget(Partner1, 1);
    first->addWidget(Label18);
    first->addWidget(GeschlechtCB1);
    auto* second = new QHBoxLayout(Partner2Panel);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(Partner2, 1);
    second->addWidget(Label1);
    second->addWidget(GeschlechtCB2);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addLayout(first);
    group->addWidget(Partner2Panel);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setProperty("Tag", 106);
    OK->setDefault(true);
    Abbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbruch->setObjectName(QStringLiteral("Abbruch"));
    Abbruch->setProperty("Tag", 105);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // These results are what AdjustGender tests: 1 takes the chosen codes and 2 leaves them alone.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TGeschlechterForm::TntFormCreate() { FormCreateConventions(this); }

void TGeschlechterForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TGeschlechterForm::FormShow() {
    FormShowConventions(this);
    // AdjustGender sets both names before the modal run, so this check sees the current question;
    // a question about one person with an empty second name shows only the first row.
    Partner2Panel->setVisible(!Partner2->text().isEmpty());
    OK->setFocus();
}

int TGeschlechterForm::AdjustGenderDialog(int n, int total) {
    // For n = 3 and total = 10 the caption is the language text followed by " [3/10]".
    setWindowTitle(ToQString(GetLangText("AdjustGender")) + QStringLiteral(" [%1/%2]").arg(n).arg(total));
    return ExecModal(*this);
}

int GeschlechterQuestions::AdjustGender(int n, int total, const WideString& name1, int& code1,
                                        const WideString& name2, int& code2) {
    // Without the dialog the repair is treated as cancelled, and code1 and code2 stay as they were
    // passed.
    if (!GeschlechterForm) return 2;
    TGeschlechterForm& f = *GeschlechterForm;
    f.Partner1->setText(ToQString(name1));
    f.GeschlechtCB1->setCurrentIndex(code1 - 1);
    f.Partner2->setText(ToQString(name2));
    f.GeschlechtCB2->setCurrentIndex(code2 - 1);
    const int result = f.AdjustGenderDialog(n, total);
    // The codes are written back only on OK; any other result returns the caller's codes
    // unchanged.
    if (result == 1) {
        code1 = f.GeschlechtCB1->currentIndex() + 1;
        code2 = f.GeschlechtCB2->currentIndex() + 1;
    }
    return result;
}
