/*
 * Builds and runs the parents dialog, where each parent is either a person picked from a combo box
 * or a typed name, chosen by a pair of radio buttons in that parent's group box. Load keeps a copy
 * of the whole state and fills both groups; Store starts from that copy and overwrites only the
 * choice, the combo index and the name. Signal handlers and the event filter switch the radio
 * button to whichever input the user touches. done checks the stored state before an accepting
 * close and resets the form on every close.
 */
#include "editing/ui/ElternForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "model/BidiIsolation.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TElternForm* ElternForm = nullptr;

TElternForm::TElternForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ElternForm"));
    setWindowTitle(QStringLiteral("Eltern"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Auswahl der Eltern von ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LabelKind = new QLabel(QStringLiteral("Kind, Vornamen"), this);
    LabelKind->setObjectName(QStringLiteral("LabelKind"));
    QFont bold = LabelKind->font();
    bold.setBold(true);
    LabelKind->setFont(bold);
    layout->addWidget(Label1);
    layout->addWidget(LabelKind);

    GroupBox1 = new QGroupBox(QStringLiteral("Vater"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    BuildGroup(GroupBox1, RBVater1, CBVater, RBVater2, Vater, "RBVater1", "CBVater", "RBVater2", "Vater");
    GroupBox2 = new QGroupBox(QStringLiteral("Mutter"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    BuildGroup(GroupBox2, RBMutter1, CBMutter, RBMutter2, Mutter, "RBMutter1", "CBMutter", "RBMutter2", "Mutter");
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);

    MakeOkCancelButtons(this, ButtonOK, "ButtonOK", ButtonNein, "ButtonNein", QStringLiteral("&Abbruch"));
    auto* buttons = RightAlignedRow({ButtonOK, ButtonNein});
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // done validates every result other than 2 and Rejected, so only the OK path is checked.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonNein, &QPushButton::clicked, this, [this] { done(2); });
    // Typing into a name edit chooses the typed name; choosing an item the person.
    connect(Vater, &QLineEdit::textEdited, this, [this] {
        if (RBVater2->isEnabled()) RBVater2->setChecked(true);
    });
    connect(Mutter, &QLineEdit::textEdited, this, [this] {
        if (RBMutter2->isEnabled()) RBMutter2->setChecked(true);
    });
    // activated fires only on a user choice; a disabled radio button is never checked.
    connect(CBVater, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && RBVater1->isEnabled()) RBVater1->setChecked(true);
    });
    connect(CBMutter, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && RBMutter1->isEnabled()) RBMutter1->setChecked(true);
    });
}

TElternForm::~TElternForm() = default;

// The pointer references let one routine create both groups and fill the caller's members. Radio
// buttons sharing the group box are mutually exclusive, and the person radio starts checked.
// Column 1 stretches so the combo and edit take the width.
void TElternForm::BuildGroup(QGroupBox* box, QRadioButton*& rb1, QComboBox*& cb, QRadioButton*& rb2,
                             TTntLookupEdit*& edit, const char* rb1Name, const char* cbName, const char* rb2Name,
                             const char* editName) {
    auto* grid = new QGridLayout(box);
    rb1 = new QRadioButton(box);
    rb1->setObjectName(QString::fromLatin1(rb1Name));
    rb1->setChecked(true);
    cb = new QComboBox(box);
    cb->setObjectName(QString::fromLatin1(cbName));
    cb->setEditable(false);
    rb2 = new QRadioButton(box);
    rb2->setObjectName(QString::fromLatin1(rb2Name));
    edit = new TTntLookupEdit(box);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->SetSorted(true);
    edit->installEventFilter(this);
    grid->addWidget(rb1, 0, 0);
    grid->addWidget(cb, 0, 1);
    grid->addWidget(rb2, 1, 0);
    grid->addWidget(edit, 1, 1);
    grid->setColumnStretch(1, 1);
}

void TElternForm::FormCreate() { FormCreateConventions(this); }

// The event still goes on to the base filter, so the edit gets the click. Clearing the combo index
// to -1 leaves no person chosen.
bool TElternForm::eventFilter(QObject* watched, QEvent* event) {
    // A click into a name edit chooses the typed name, never through a disabled radio button.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Vater && RBVater2->isEnabled()) {
            RBVater2->setChecked(true);
            CBVater->setCurrentIndex(-1);
        } else if (watched == Mutter && RBMutter2->isEnabled()) {
            RBMutter2->setChecked(true);
            CBMutter->setCurrentIndex(-1);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Item texts get right-to-left runs isolated, and selected may be -1 for none. The edit is enabled
// together with the name radio, and the checked radio is set last.
void TElternForm::LoadGroup(const ParentGroupState& g, QRadioButton* rb1, QComboBox* cb, QRadioButton* rb2,
                            TTntLookupEdit* edit) {
    cb->clear();
    for (const ParentGroupState::Item& item : g.items) cb->addItem(ToQString(IsolateRightToLeftRuns(item.text)));
    cb->setCurrentIndex(g.selected);
    edit->setText(ToQString(g.name));
    rb1->setEnabled(g.personRadioEnabled);
    rb2->setEnabled(g.nameRadioEnabled);
    edit->setEnabled(g.nameRadioEnabled);
    (g.byPerson ? rb1 : rb2)->setChecked(true);
}

// Only three values are read back; the name radio's state follows from byPerson.
void TElternForm::StoreGroup(ParentGroupState& g, const QRadioButton* rb1, const QComboBox* cb,
                             const TTntLookupEdit* edit) const {
    g.byPerson = rb1->isChecked();
    g.selected = cb->currentIndex();
    g.name = ToWide(edit->text());
}

// The whole state is kept so Store can return the fields this form does not show.
void TElternForm::Load(const ElternFormState& state) {
    state_ = state;
    LabelKind->setText(ToQString(state.labelKind));
    LoadGroup(state.father, RBVater1, CBVater, RBVater2, Vater);
    LoadGroup(state.mother, RBMutter1, CBMutter, RBMutter2, Mutter);
}

void TElternForm::Store(ElternFormState& state) const {
    state = state_;
    StoreGroup(state.father, RBVater1, CBVater, Vater);
    StoreGroup(state.mother, RBMutter1, CBMutter, Mutter);
}

// Any result other than 1, including a rejected exec, becomes 2.
int TElternForm::ShowModal() { return ExecModal(*this) == 1 ? 1 : 2; }

void TElternForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TElternForm::FormShow() {
    FormShowConventions(this);
    // FocusTarget 0 focuses the father's name, 1 the mother's, and anything else the OK button.
    switch (state_.FocusTarget()) {
    case 0: Vater->setFocus(); break;
    case 1: Mutter->setFocus(); break;
    default: ButtonOK->setFocus(); break;
    }
}

void TElternForm::done(int result) {
    // Every result except 2 and Rejected is validated. A non-empty OkRefusal is shown, and the
    // dialog stays open with its input.
    if (result != 2 && result != QDialog::Rejected) {
        ElternFormState check;
        Store(check);
        const WideString refusal = check.OkRefusal();
        if (!refusal.empty()) {
            ShowInfoMessage(refusal);
            return;
        }
    }
    // Every close forgets the required parent and enables the radio buttons again.
    state_.Closed();
    for (QWidget* w : {static_cast<QWidget*>(RBVater1), static_cast<QWidget*>(RBVater2),
                       static_cast<QWidget*>(RBMutter1), static_cast<QWidget*>(RBMutter2),
                       static_cast<QWidget*>(Vater), static_cast<QWidget*>(Mutter)})
        w->setEnabled(true);
    // A Rejected close is passed on as 2, matching ShowModal's two results.
    QDialog::done(result == QDialog::Rejected ? 2 : result);
}

// Escape and the window's close button run through done(2), skipping the validation.
void TElternForm::reject() { done(2); }
