#include "mainwin/ui/SuchlisteForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "model/BidiIsolation.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TSuchlisteForm* SuchlisteForm = nullptr;

TSuchlisteForm::TSuchlisteForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "SuchlisteForm", QString());
    resize(448, 383);

    Person = new QGroupBox(QStringLiteral("Personen (Name, Vorname)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    LBPersonen = new QListWidget(Person);
    LBPersonen->setObjectName(QStringLiteral("LBPersonen"));
    LBPersonen->setUniformItemSizes(true);
    auto* list = new QVBoxLayout(Person);
    list->addWidget(LBPersonen);
    connect(LBPersonen, &QListWidget::itemDoubleClicked, this, [this] { OKClick(); });

    OK = new QPushButton(QStringLiteral("&Gehe zu..."), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Abbruch = new QPushButton(QStringLiteral("&Abbrechen"), this);
    Abbruch->setObjectName(QStringLiteral("Abbruch"));
    Abbruch->setAutoDefault(false);
    AllesErsetzen = new QPushButton(QStringLiteral("Alles &Ersetzen"), this);
    AllesErsetzen->setObjectName(QStringLiteral("AllesErsetzen"));
    AllesErsetzen->setAutoDefault(false);
    connect(OK, &QPushButton::clicked, this, &TSuchlisteForm::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &TSuchlisteForm::reject);
    connect(AllesErsetzen, &QPushButton::clicked, this, &TSuchlisteForm::AllesErsetzenClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AllesErsetzen);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Person, 1);
    layout->addLayout(buttons);
}

TSuchlisteForm::~TSuchlisteForm() {
    if (SuchlisteForm == this) SuchlisteForm = nullptr;
}

void TSuchlisteForm::TntFormCreate() { FormCreateConventions(this); }

void TSuchlisteForm::FormCreate() { TntFormCreate(); }

void TSuchlisteForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TSuchlisteForm::FormShow() {
    FormShowConventions(this);
    ScopedWaitCursor busy;
    LBPersonen->clear();
    items_ = HitListItems();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdU16String(IsolateRightToLeftRuns(items_[i].Text)), LBPersonen);
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    int count = 0;
    for (TPersonRef* node = HitList; node; node = node->Next) ++count;
    setWindowTitle(QString::fromStdU16String(FormatLangCount("HitListXPersons", count)));
    LBPersonen->setFocus();
}

int TSuchlisteForm::ShowHits(bool replaceButtonShown) {
    AllesErsetzen->setEnabled(true);
    AllesErsetzen->setVisible(replaceButtonShown);
    return ExecModal(*this);
}

void TSuchlisteForm::OKClick() {
    OK->setFocus();
    QListWidgetItem* item = LBPersonen->currentItem();
    if (!item || !item->isSelected()) {
        ShowInfoMessage(GetLangText("NoPersonChoosen"));
        LBPersonen->setFocus();
        return;
    }
    GoToHit(items_[item->data(Qt::UserRole).toULongLong()].Node);
    done(HitListGoTo);
}

void TSuchlisteForm::AllesErsetzenClick() {
    ReplaceAllHits();
    AllesErsetzen->setEnabled(false);
}

void TSuchlisteForm::reject() { done(2); }
