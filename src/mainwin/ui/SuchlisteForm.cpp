/*
 * Shows the hit list as rows of text, rebuilt on every show from HitListItems, with right-to-left
 * runs isolated so that mixed names display in order. Go-to, by button or double-click, passes the
 * selected hit's node to GoToHit and closes with HitListGoTo. "Alles Ersetzen" replaces in all
 * hits, disables itself and calls the function given to ShowHits, leaving the dialog open.
 */
#include "mainwin/ui/SuchlisteForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "model/BidiIsolation.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/QtStrings.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/TextRowsModel.h"

TSuchlisteForm* SuchlisteForm = nullptr;

TSuchlisteForm::TSuchlisteForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "SuchlisteForm", QString());
    resize(448, 383);

    Person = new QGroupBox(QStringLiteral("Personen (Name, Vorname)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    LBPersonen = MakeTextRowsView("LBPersonen", Person, rows_);
    auto* list = new QVBoxLayout(Person);
    list->addWidget(LBPersonen);
    connect(LBPersonen, &QListView::doubleClicked, this, [this] { OKClick(); });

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
    // The wait cursor stays up while the rows are rebuilt, until FormShow returns.
    ScopedWaitCursor busy;
    rows_->Clear();
    items_ = HitListItems(texts_);
    // Row texts are produced on demand from items_, so items_ must not change while the rows are
    // shown.
    rows_->SetRows(static_cast<int>(items_.size()), [this](int row) {
        return ToQString(IsolateRightToLeftRuns(items_[static_cast<std::size_t>(row)].Text));
    });
    int count = 0;
    // The title counts the nodes of HitList itself, not the number of items_.
    for (TPersonRef* node = HitList; node; node = node->Next) ++count;
    setWindowTitle(QString::fromStdU16String(FormatLangCount("HitListXPersons", count)));
    LBPersonen->setFocus();
}

int TSuchlisteForm::ShowHits(bool replaceButtonShown, std::function<void()> replaced) {
    // Re-enabled on every call because a replace in an earlier call left it disabled.
    AllesErsetzen->setEnabled(true);
    AllesErsetzen->setVisible(replaceButtonShown);
    replaced_ = std::move(replaced);
    const int result = ExecModal(*this);
    // The function is dropped so it is not kept or called after this show.
    replaced_ = nullptr;
    return result;
}

void TSuchlisteForm::OKClick() {
    OK->setFocus();
    const int row = CurrentSelectedRow(*LBPersonen);
    // No selection gives a negative row. Such a row, or one past items_, brings a message and
    // keeps the dialog open.
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) {
        ShowInfoMessage(GetLangText("NoPersonChoosen"));
        LBPersonen->setFocus();
        return;
    }
    GoToHit(items_[static_cast<std::size_t>(row)].Node);
    done(HitListGoTo);
}

void TSuchlisteForm::AllesErsetzenClick() {
    ReplaceAllHits();
    // Disabled so the replace cannot be run twice in one show.
    AllesErsetzen->setEnabled(false);
    if (replaced_) replaced_();
}

// Esc and Abbruch both end with 2.
void TSuchlisteForm::reject() { done(2); }
