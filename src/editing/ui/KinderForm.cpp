/*
 * Builds and runs the children dialog: a checkable list of rows under one of two headings, the
 * couple heading or the single-parent one. Load keeps a copy of the state, sets the heading labels
 * and fills the list. Store starts from that copy and writes back only each row's check state by
 * position. FormShow picks the heading from CoupleMode when the dialog appears.
 */
#include "editing/ui/KinderForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "model/BidiIsolation.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TKinderForm* KinderForm = nullptr;

namespace {
QLabel* NewLabel(QWidget* parent, QLayout* layout, const char* name, const char* text, bool bold) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    layout->addWidget(label);
    return label;
}
} // namespace

TKinderForm::TKinderForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("KinderForm"));
    setWindowTitle(QStringLiteral("Kinder"));
    auto* layout = new QVBoxLayout(this);

    // Each heading is grouped in its own widget, so showing one hides a whole block.
    GemeinsameKinder = new QWidget(this);
    GemeinsameKinder->setObjectName(QStringLiteral("GemeinsameKinder"));
    auto* couple = new QVBoxLayout(GemeinsameKinder);
    couple->setContentsMargins(0, 0, 0, 0);
    Label1 = NewLabel(GemeinsameKinder, couple, "Label1", "Auswahl der gemeinsamen Kinder der Eheleute ...", false);
    LabelVater = NewLabel(GemeinsameKinder, couple, "LabelVater", "Vater, Vornamen", true);
    LabelMutter = NewLabel(GemeinsameKinder, couple, "LabelMutter", "Mutter, Vornamen", true);
    layout->addWidget(GemeinsameKinder);

    Kinder = new QWidget(this);
    Kinder->setObjectName(QStringLiteral("Kinder"));
    auto* single = new QVBoxLayout(Kinder);
    single->setContentsMargins(0, 0, 0, 0);
    Label3 = NewLabel(Kinder, single, "Label3", "Auswahl der Kinder von ...", false);
    LabelName = NewLabel(Kinder, single, "LabelName", "Name, Vornamen", true);
    layout->addWidget(Kinder);

    KinderListe = new QListWidget(this);
    KinderListe->setObjectName(QStringLiteral("KinderListe"));
    // Stretch 1 gives the list all extra height.
    layout->addWidget(KinderListe, 1);

    MakeOkCancelButtons(this, ButtonOK, "ButtonOK", ButtonNein, "ButtonNein", QStringLiteral("&Abbruch"));
    auto* buttons = RightAlignedRow({ButtonOK, ButtonNein});
    layout->addLayout(buttons);
    resize(400, 320);

    // Results are 1 for OK and 2 for cancel; ShowModal and reject map everything else to 2.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonNein, &QPushButton::clicked, this, [this] { done(2); });
}

TKinderForm::~TKinderForm() = default;

void TKinderForm::FormCreate() { FormCreateConventions(this); }

void TKinderForm::Load(const KinderFormState& state) {
    state_ = state;
    CoupleMode = state.coupleMode;
    LabelVater->setText(QString::fromStdU16String(state.labelFather));
    LabelMutter->setText(QString::fromStdU16String(state.labelMother));
    LabelName->setText(QString::fromStdU16String(state.labelName));
    KinderListe->clear();
    for (const KinderFormState::Row& row : state.rows) {
        // Passing the list as parent appends the item; row texts get right-to-left runs isolated.
        auto* item = new QListWidgetItem(QString::fromStdU16String(IsolateRightToLeftRuns(row.text)), KinderListe);
        // Every row stays checkable, but without ItemIsEnabled the user cannot toggle it, so its
        // loaded check state passes through Store unchanged.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (row.enabled) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TKinderForm::Store(KinderFormState& state) const {
    state = state_;
    // Rows are matched by index, and the loop stops at the shorter of the list and the stored
    // rows.
    for (int i = 0; i < KinderListe->count() && i < static_cast<int>(state.rows.size()); ++i)
        state.rows[static_cast<std::size_t>(i)].checked = KinderListe->item(i)->checkState() == Qt::Checked;
}

int TKinderForm::ShowModal() { return ExecModal(*this) == 1 ? 1 : 2; }

void TKinderForm::reject() { done(2); }

void TKinderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TKinderForm::FormShow() {
    FormShowConventions(this);
    // Exactly one of the two headings.
    GemeinsameKinder->setVisible(CoupleMode == 1);
    Kinder->setVisible(CoupleMode != 1);
    ButtonOK->setFocus();
}
