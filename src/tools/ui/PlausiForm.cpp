#include "tools/ui/PlausiForm.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "model/BidiIsolation.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/Plausibility.h"

TPlausiForm* PlausiForm = nullptr;

namespace {


QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TPlausiForm::TPlausiForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PlausiForm", QString::fromUtf8("Plausibilitätsprüfung"));
    resize(454, 427);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Header = new QLabel(GroupBox1);
    Header->setObjectName(QStringLiteral("_Header"));
    Header->setAlignment(Qt::AlignCenter);
    // Bold and red set directly: the layout then measures the text as it is drawn.
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    QPalette red = Header->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Header->setPalette(red);
    (new QVBoxLayout(GroupBox1))->addWidget(Header);

    Person = new QGroupBox(QStringLiteral("Person(en)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    LBPersonen = new QListWidget(Person);
    LBPersonen->setObjectName(QStringLiteral("LBPersonen"));
    PersonenMemo = new QPlainTextEdit(Person);
    PersonenMemo->setObjectName(QStringLiteral("_PersonenMemo"));
    PersonenMemo->setReadOnly(true);
    PersonenMemo->setFocusPolicy(Qt::NoFocus);
    auto* rows = new QVBoxLayout(Person);
    rows->addWidget(LBPersonen, 3);
    rows->addWidget(PersonenMemo, 1);

    PlausiOption = new QCheckBox(QString::fromUtf8("während der Eingabe prüfen"), this);
    PlausiOption->setObjectName(QStringLiteral("PlausiOption"));

    Reparatur = NamedButton("Reparatur", QStringLiteral("Reparatur"), this);
    Speichern = NamedButton("Speichern", QStringLiteral("Speichern..."), this);
    Optionen = NamedButton("Optionen", QStringLiteral("Optionen..."), this);
    OK = NamedButton("_OK", QStringLiteral("OK"), this);
    Abbruch = NamedButton("_Abbruch", QStringLiteral("Abbrechen"), this);
    OK->setDefault(true);
    // The repair, the report and the options belong to the check of the whole family.
    Reparatur->hide();
    Speichern->hide();
    Optionen->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Reparatur);
    buttons->addWidget(Speichern);
    buttons->addWidget(Optionen);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(Person, 1);
    layout->addWidget(PlausiOption);
    layout->addLayout(buttons);

    connect(LBPersonen, &QListWidget::currentRowChanged, this, [this] { LBPersonenClick(); });
    connect(LBPersonen, &QListWidget::itemDoubleClicked, this, [this] { _OKClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { _OKClick(); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TPlausiForm::FormCreate() {
    FormCreateConventions(this);
    InputCheckMode = 0;
}

void TPlausiForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPlausiForm::FormShow() {
    FormShowConventions(this);
    PlausiOption->setChecked(PlausiBeiEingabe != 0);
    const bool input = InputCheckMode != 0;
    OK->setText(ToQString(GetLangText(input ? "Back" : "OK")));
    Abbruch->setText(ToQString(GetLangText(input ? "Ignore" : "Cancel")));
    PlausiOption->setVisible(input);
    OK->setFocus();
    Header->setText(ToQString(FormatLangCount("XProblemsFound", ProblemMessages.size())));
    // The group box would let the bold count shrink below its text.
    Header->setMinimumWidth(Header->sizeHint().width());
    if (LBPersonen->count() > 0) {
        LBPersonen->setCurrentRow(0);
        PersonenMemo->setPlainText(ProblemMessages.value(0));
        LBPersonen->setFocus();
    } else {
        LBPersonen->setCurrentRow(-1);
        PersonenMemo->clear();
    }
}

void TPlausiForm::LBPersonenClick() {
    const int row = LBPersonen->currentRow();
    PersonenMemo->setPlainText(row >= 0 ? ProblemMessages.value(row) : QString());
}

void TPlausiForm::_OKClick() {
    OK->setFocus();
    const int row = LBPersonen->currentRow();
    if (row < 0) {
        ShowInfoMessage(GetLangText("NoPersonChoosen"));
        return;
    }
    auto* person = static_cast<TPerson*>(LBPersonen->item(row)->data(Qt::UserRole).value<void*>());
    if (person) {
        CurrentPerson = person;
        person->WorkNumber = row;
    }
    done(1);
}

void TPlausiForm::FormClose() {
    InputCheckMode = 0;
    PlausiBeiEingabe = PlausiOption->isChecked() ? 1 : 0;
    WriteSettingInt("Allgemein", "PlausiBeiEingabe", PlausiBeiEingabe);
}

void TPlausiForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

int TPlausiForm::ShowModal() { return ExecModal(*this); }

void TPlausiForm::AddProblem(TPerson* person, const QString& message, int page) {
    ProblemPages << QString::number(page);
    auto* item = new QListWidgetItem(ToQString(IsolateRightToLeftRuns(PersonListText(person))), LBPersonen);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(person)));
    QString text = message;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    ProblemMessages << text;
}

void TPlausiForm::ClearProblems() {
    LBPersonen->clear();
    ProblemMessages.clear();
    ProblemPages.clear();
}

bool RunInputCheck(TPerson* person) {
    if (!PlausiForm || !person) return true;
    PlausiForm->ClearProblems();
    struct FormSink final : PlausiSink {
        void Deliver(const PlausiFinding& f) override { PlausiForm->AddProblem(f.person, ToQString(f.message), f.page); }
    } sink;
    if (CheckPersonPlausibility(person, {true, true}, sink, PlausiOptions::FromSettings()) <= 0) return true;
    PlausiForm->InputCheckMode = 1;
    return PlausiForm->ShowModal() != 1;
}
