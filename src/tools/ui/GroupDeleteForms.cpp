/*
 * Builds the two group-delete dialogs. TGLoeschenForm maps the stored GroupDeleteFlags and
 * GroupDeleteDepth onto a criterion radio button, a choice between "only the selection" and "all
 * but the selection", and a depth box. FormShow loads the setting table into these controls, and
 * OKClick packs them back into the flags and saves them. TGruppenLoeschFrage shows a
 * GroupDeleteQuestion's three lines and its rows, with check boxes bound directly to the
 * question's ticks, and keeps a running count of ticked rows. Its Execute attaches the question
 * only for the modal run and returns 6 for Ja or 7 for Nein.
 */
#include "tools/ui/GroupDeleteForms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/SettingTable.h"
#include "app/ui/FormConventions.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/TextRowsModel.h"

TGLoeschenForm* GLoeschenForm = nullptr;
TGruppenLoeschFrage* GruppenLoeschFrage = nullptr;

namespace {

// The criterion buttons with their bits, in the table's order.
struct CriterionButton {
    // A pointer to member, so one static table serves whichever form instance uses it.
    QRadioButton* TGLoeschenForm::*button;
    int bit;
};
const CriterionButton kCriteria[] = {
    {&TGLoeschenForm::CheckGLSB, GL_SearchWords},       {&TGLoeschenForm::CheckGLAL, GL_AncestorsDirect},
    {&TGLoeschenForm::CheckGLSL, GL_DescendantsDirect}, {&TGLoeschenForm::CheckGLVw, GL_Relatives},
    {&TGLoeschenForm::CheckGLAlle, GL_Individual},      {&TGLoeschenForm::CheckGLALalle, GL_AncestorsComplete},
    {&TGLoeschenForm::CheckGLSLalle, GL_DescendantsComplete},
};

} // namespace

// ---- Criteria --------------------------------------------------------------------

TGLoeschenForm::TGLoeschenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GLoeschenForm", QString::fromUtf8("Gruppe löschen"));
    Auswahlkriterium = NamedWidget(new QGroupBox(QStringLiteral("Auswahlkriterium"), this), "Auswahlkriterium");
    CheckGLSB = NamedWidget(new QRadioButton(QStringLiteral("Suchbegriffe..."), Auswahlkriterium), "CheckGLSB");
    CheckGLAL = NamedWidget(new QRadioButton(QStringLiteral("Vorfahren (direkt) von..."), Auswahlkriterium), "CheckGLAL");
    CheckGLSL = NamedWidget(new QRadioButton(QStringLiteral("Nachfahren (direkt) von..."), Auswahlkriterium), "CheckGLSL");
    CheckGLALalle = NamedWidget(new QRadioButton(QStringLiteral("Vorfahren (komplett) von..."), Auswahlkriterium), "CheckGLALalle");
    CheckGLSLalle = NamedWidget(new QRadioButton(QStringLiteral("Nachfahren (komplett) von..."), Auswahlkriterium), "CheckGLSLalle");
    CheckGLVw = NamedWidget(new QRadioButton(QStringLiteral("Verwandte von..."), Auswahlkriterium), "CheckGLVw");
    CheckGLAlle = NamedWidget(new QRadioButton(QStringLiteral("individuelle Auswahl"), Auswahlkriterium), "CheckGLAlle");
    Label1 = NamedWidget(new QLabel(QStringLiteral("max. Suchtiefe:"), Auswahlkriterium), "Label1");
    GLVwSuchtiefe = NamedWidget(new QSpinBox(Auswahlkriterium), "GLVwSuchtiefe");
    // The depth is kept within 0 to 999.
    GLVwSuchtiefe->setRange(0, 999);
    auto* criteria = new QGridLayout(Auswahlkriterium);
    int row = 0;
    // This order places CheckGLSB in row 0 through CheckGLAlle in row 6, which puts CheckGLVw in
    // row 5 next to the depth label and box.
    for (QRadioButton* b : {CheckGLSB, CheckGLAL, CheckGLSL, CheckGLALalle, CheckGLSLalle, CheckGLVw, CheckGLAlle})
        criteria->addWidget(b, row++, 0);
    criteria->addWidget(Label1, 5, 1);
    criteria->addWidget(GLVwSuchtiefe, 5, 2);

    Lschen = NamedWidget(new QGroupBox(QString::fromUtf8("Löschen"), this), "Lschen");
    CheckGLAUSW1 = NamedWidget(new QRadioButton(QStringLiteral("nur Auswahl"), Lschen), "CheckGLAUSW1");
    CheckGLAUSW2 = NamedWidget(new QRadioButton(QString::fromUtf8("alles außer Auswahl"), Lschen), "CheckGLAUSW2");
    auto* which = new QVBoxLayout(Lschen);
    which->addWidget(CheckGLAUSW1);
    which->addWidget(CheckGLAUSW2);

    OK = NamedWidget(new QPushButton(QStringLiteral("&Weiter"), this), "OK");
    OK->setDefault(true);
    Abbruch = NamedWidget(new QPushButton(QStringLiteral("&Abbrechen"), this), "Abbruch");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Auswahlkriterium);
    layout->addWidget(Lschen);
    layout->addLayout(buttons);
    // Each toggle re-runs CheckGLClick, so the enabled state follows the criterion; a switch fires
    // toggled for both the button that turns off and the one that turns on.
    for (const CriterionButton& c : kCriteria)
        connect(this->*c.button, &QRadioButton::toggled, this, [this] { CheckGLClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Abbrechen returns 2 without saving, so the stored flags and depth stay as they were.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TGLoeschenForm::FormCreate() { FormCreateConventions(this); }

void TGLoeschenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TGLoeschenForm::FormShow() {
    FormShowConventions(this);
    // The table is reloaded on every show, so controls left behind by a cancelled earlier run are
    // replaced by the stored values.
    LoadSettingTable(GroupDeleteSettings());
    // GroupDeleteCriterion picks the criterion bit out of the flags, and only the button whose bit
    // equals it is checked.
    const int criterion = GroupDeleteCriterion(GroupDeleteFlags);
    for (const CriterionButton& c : kCriteria) (this->*c.button)->setChecked(c.bit == criterion);
    // The two buttons are always set opposite: the GL_SelectionOnly bit selects "nur Auswahl", and
    // its absence selects "alles außer Auswahl".
    CheckGLAUSW1->setChecked((GroupDeleteFlags & GL_SelectionOnly) != 0);
    CheckGLAUSW2->setChecked((GroupDeleteFlags & GL_SelectionOnly) == 0);
    GLVwSuchtiefe->setValue(GroupDeleteDepth);
    // Called directly because setChecked emits no toggled signal when a button already has that
    // state, which would leave the enabling stale.
    CheckGLClick();
    OK->setFocus();
}

void TGLoeschenForm::CheckGLClick() {
    // With individual selection, the choice between "only" and "all but" the selection is
    // disabled; the depth box is enabled only for relatives.
    CheckGLAUSW1->setEnabled(!CheckGLAlle->isChecked());
    CheckGLAUSW2->setEnabled(!CheckGLAlle->isChecked());
    GLVwSuchtiefe->setEnabled(CheckGLVw->isChecked());
}

// The flags are rebuilt from scratch. For example, CheckGLVw with "nur Auswahl" gives GL_Relatives
// | GL_SelectionOnly, and any other bit is dropped. The depth is stored even while its box is
// disabled.
void TGLoeschenForm::OKClick() {
    int flags = 0;
    for (const CriterionButton& c : kCriteria)
        if ((this->*c.button)->isChecked()) flags |= c.bit;
    if (CheckGLAUSW1->isChecked()) flags |= GL_SelectionOnly;
    GroupDeleteFlags = flags;
    GroupDeleteDepth = GLVwSuchtiefe->value();
    // Saved before done(1), so the stored table already holds the new choice when the dialog
    // returns.
    SaveSettingTable(GroupDeleteSettings());
    done(1);
}

// ---- Confirmation ----------------------------------------------------------------

TGruppenLoeschFrage::TGruppenLoeschFrage(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GruppenLoeschFrage", QString::fromUtf8("Gruppe löschen"));
    resize(460, 440);
    Zeile1 = NamedWidget(new QLabel(this), "Zeile1");
    _Zeile2 = NamedWidget(new QLabel(this), "_Zeile2");
    Zeile3 = NamedWidget(new QLabel(this), "Zeile3");
    // MakeTextRowsView hands back the model it creates for the list through rows_, which Fill and
    // Execute use later.
    LBPersonen = MakeTextRowsView("LBPersonen", this, rows_);
    MarkAlle = NamedWidget(new QPushButton(QStringLiteral("alle markieren"), this), "MarkAlle");
    MarkKeine = NamedWidget(new QPushButton(QStringLiteral("keine markieren"), this), "MarkKeine");
    Label1 = NamedWidget(new QLabel(QString::fromUtf8("Anzahl der zum Löschen markierten Personen:"), this), "Label1");
    _CheckedPersons = NamedWidget(new QLabel(this), "_CheckedPersons");
    Frage = NamedWidget(new QLabel(QString::fromUtf8("Sollen die oben markierten Personen gelöscht werden?"), this), "Frage");
    ButtonJa = NamedWidget(new QPushButton(QStringLiteral("&Ja"), this), "ButtonJa");
    ButtonNein = NamedWidget(new QPushButton(QStringLiteral("&Nein"), this), "ButtonNein");
    // Nein is the default and gets the focus in FormShow, so pressing Enter declines the deletion.
    ButtonNein->setDefault(true);
    auto* marks = new QHBoxLayout;
    marks->addWidget(MarkAlle);
    marks->addWidget(MarkKeine);
    marks->addStretch();
    auto* count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(_CheckedPersons);
    count->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonJa);
    buttons->addWidget(ButtonNein);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* l : {Zeile1, _Zeile2, Zeile3}) layout->addWidget(l);
    layout->addWidget(LBPersonen, 1);
    layout->addLayout(marks);
    layout->addLayout(count);
    layout->addWidget(Frage);
    layout->addLayout(buttons);
    // The tick value passed in is ignored; LBPersonenClickCheck reads the tick the model has
    // already stored in the question.
    rows_->onClickCheck = [this](int row, bool) { LBPersonenClickCheck(row); };
    connect(MarkAlle, &QPushButton::clicked, this, [this] { MarkAlleClick(); });
    connect(MarkKeine, &QPushButton::clicked, this, [this] { MarkKeineClick(); });
    connect(ButtonJa, &QPushButton::clicked, this, [this] { ButtonJaClick(); });
    // Nein returns 7, and the caller gets the question's ticks back unconsidered.
    connect(ButtonNein, &QPushButton::clicked, this, [this] { done(7); });
}

void TGruppenLoeschFrage::FormCreate() { FormCreateConventions(this); }

void TGruppenLoeschFrage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TGruppenLoeschFrage::FormShow() {
    FormShowConventions(this);
    ButtonNein->setFocus();
}

void TGruppenLoeschFrage::ShowCount() { _CheckedPersons->setText(QString::number(CheckedCount)); }

// The model reads each row text from the question through the lambda and writes ticks into
// question.ticks, so the question must stay alive until Execute clears the rows.
void TGruppenLoeschFrage::Fill(GroupDeleteQuestion& question) {
    question_ = &question;
    Zeile1->setText(ToQString(question.line1));
    _Zeile2->setText(ToQString(question.line2));
    Zeile3->setText(ToQString(question.line3));
    rows_->SetRows(
        static_cast<int>(question.rows.size()),
        [&question](int row) { return ToQString(question.rows[static_cast<std::size_t>(row)]); }, &question.ticks);
    // The count is taken fresh from the question rather than kept from an earlier fill, so
    // MarkAlle and MarkKeine simply call Fill again.
    CheckedCount = question.CheckedCount();
    ShowCount();
}

void TGruppenLoeschFrage::LBPersonenClickCheck(int row) {
    // Clicks outside a run, or on a row beyond the ticks, are ignored.
    if (!question_ || row < 0 || static_cast<std::size_t>(row) >= question_->ticks.size()) return;
    // The model has stored the tick already.
    const bool checked = question_->ticks[static_cast<std::size_t>(row)];
    // The count moves by one per click. For example, with 5 ticked, unticking a row shows 4. This
    // relies on each click flipping exactly one stored tick.
    CheckedCount += checked ? 1 : -1;
    ShowCount();
}

// Every tick is set in the question, and then the whole list and the count are rebuilt from it.
void TGruppenLoeschFrage::MarkAlleClick() {
    if (!question_) return;
    question_->MarkAll(true);
    Fill(*question_);
}

void TGruppenLoeschFrage::MarkKeineClick() {
    if (!question_) return;
    question_->MarkAll(false);
    Fill(*question_);
}

// 6 is the Ja result; Execute leaves the ticks in the question for the caller to act on.
void TGruppenLoeschFrage::ButtonJaClick() { done(6); }

// After the modal run the rows are cleared and the pointer is dropped, so the model no longer
// refers to the question and late clicks hit the guard in LBPersonenClickCheck.
int TGruppenLoeschFrage::Execute(GroupDeleteQuestion& question) {
    Fill(question);
    const int result = ExecModal(*this);
    rows_->Clear();
    question_ = nullptr;
    return result;
}
