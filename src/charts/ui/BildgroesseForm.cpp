/*
 * Builds the chart export's picture size dialog in code and keeps its values in a
 * BildgroesseFormState. The first group shows the proposed size as read-only labels, and the
 * second holds two edits for the chosen size. Every show reopens the state from the PictureWidth
 * and PictureHeight globals and copies it into the widgets. Leaving an edit, and pressing OK,
 * first copy the edits back into the state (Store), then let the state compute (WidthLeft,
 * HeightLeft or Ok), then copy it out again (Load). Only OK writes the chosen size back into the
 * globals, ending with 1; every other way out ends with 2.
 */
#include "charts/ui/BildgroesseForm.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "charts/BildgroesseFormState.h"

// The instance AskPictureSize shows; while it is null, AskPictureSize returns false without asking
// anything.
TBildgroesseForm* BildgroesseForm = nullptr;

namespace {

// Texts are read as UTF-8 so that the umlauts in the captions survive; object names are plain
// Latin-1.
QLabel* NewLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Both label and value pairs go into a two-row grid, with the labels in column 0 and the values in
// column 1.
QGroupBox* NewGroup(QWidget* parent, const char* name, const char* caption, QLabel* label1, QWidget* value1,
                    QLabel* label2, QWidget* value2) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(group);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(value1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(value2, 1, 1); // the layout makes the group their parent
    return group;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TBildgroesseForm::TBildgroesseForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "BildgroesseForm", QStringLiteral("Bildgröße"));
    auto* layout = new QVBoxLayout(this);
    Label1 = NewLabel(this, "Label1", "Breite in Pixel:");
    MaxBreite = NewLabel(this, "MaxBreite", "");
    Label2 = NewLabel(this, "Label2", "Höhe in Pixel:");
    MaxHoehe = NewLabel(this, "MaxHoehe", "");
    GroupBox1 = NewGroup(this, "GroupBox1", "Empfohlene Maximalgröße", Label1, MaxBreite, Label2, MaxHoehe);
    Label3 = NewLabel(this, "Label3", "Breite in Pixel:");
    MyBreite = NewEdit(this, "MyBreite");
    Label4 = NewLabel(this, "Label4", "Höhe in Pixel:");
    MyHoehe = NewEdit(this, "MyHoehe");
    GroupBox2 = NewGroup(this, "GroupBox2", "Gewählte Größe", Label3, MyBreite, Label4, MyHoehe);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbruch"));
    layout->addLayout(RightAlignedRow({OK, Abbruch}));

    // Without these filters eventFilter would never see the edits' FocusOut, and the other value
    // would not follow a typed one.
    MyBreite->installEventFilter(this);
    MyHoehe->installEventFilter(this);
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Abbruch ends with 2, the same result as reject, so ShowModal reports a cancel either way.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

TBildgroesseForm::~TBildgroesseForm() = default;

void TBildgroesseForm::FormCreate() { FormCreateConventions(this); }

// Any result other than 1 becomes 2, so callers only ever see OK or cancel.
int TBildgroesseForm::ShowModal() { return ExecModal(*this) == 1 ? 1 : 2; }

// Escape and the close box end with 2 instead of QDialog's usual 0.
void TBildgroesseForm::reject() { done(2); }

// The base handler runs first; FormShow then rebuilds the state, so nothing typed in an earlier
// showing survives.
void TBildgroesseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The focus event is never swallowed: the base result is always returned.
bool TBildgroesseForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving an edit (not into another window) recomputes the other one.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == MyBreite) MyBreiteExit();
        if (watched == MyHoehe) MyHoeheExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Load is the only way values move from the state into the widgets, and Store is the only way
// back.
void TBildgroesseForm::Load() {
    MaxBreite->setText(QString::number(state_.proposal.width));
    MaxHoehe->setText(QString::number(state_.proposal.height));
    MyBreite->setText(QString::fromStdString(state_.widthText));
    MyHoehe->setText(QString::fromStdString(state_.heightText));
}

void TBildgroesseForm::Store() {
    state_.widthText = MyBreite->text().toStdString();
    state_.heightText = MyHoehe->text().toStdString();
}

void TBildgroesseForm::FormShow() {
    FormShowConventions(this);
    // AskPictureSize has just set the globals to the proposal, so the state opens on that
    // proposal.
    state_ = BildgroesseFormState::Open({PictureWidth, PictureHeight});
    Load();
    // Starting in the width edit means leaving it runs the width step.
    MyBreite->setFocus();
}

void TBildgroesseForm::MyBreiteExit() {
    Store();
    state_.WidthLeft();
    Load();
}

void TBildgroesseForm::MyHoeheExit() {
    Store();
    state_.HeightLeft();
    Load();
}

void TBildgroesseForm::OKClick() {
    Store();
    // The edit that still holds focus has had no FocusOut yet, so Ok is told which one it is.
    const QWidget* focus = focusWidget();
    const auto where = focus == MyBreite  ? BildgroesseFormState::Focus::Width
                       : focus == MyHoehe ? BildgroesseFormState::Focus::Height
                                          : BildgroesseFormState::Focus::Elsewhere;
    const PictureSize chosen = state_.Ok(where);
    Load();
    // The globals are written only here; after a cancel they keep the proposal AskPictureSize set.
    PictureWidth = chosen.width;
    PictureHeight = chosen.height;
    done(1);
}

bool AskPictureSize(std::int64_t width, std::int64_t height) {
    const PictureSize proposal = ProposePictureSize(width, height);
    PictureWidth = proposal.width;
    PictureHeight = proposal.height;
    // The short-circuit leaves the globals at the proposal even when no form exists.
    return BildgroesseForm && BildgroesseForm->ShowModal() == 1;
}
