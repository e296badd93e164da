/*
 * Builds the options dialog of the data equalizer and runs it. On show, the options from
 * LoadEqualizerOptions go into the check boxes and radio buttons and Übernehmen is disabled. Any
 * click on an option enables Übernehmen, which stores the current options and disables itself
 * again; OK stores them and closes with 1. RunDataEqualizer runs the dialog modally and, after OK,
 * equalizes with the dialog's options under a wait cursor and redraws the current person.
 * EqualizerMenuCommands binds two menu items to that same function.
 */
#include "tools/ui/DatenangleicherForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "controls/ui/TntCheckGroupBox.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/ToolsHost.h"

TDatenangleicherForm* DatenangleicherForm = nullptr;

namespace {

// A group box with its own check box, its caption set, and the box placed on the right.
TTntCheckGroupBox* CheckGroup(const char* name, const QString& caption, QWidget* parent) {
    auto* box = NamedWidget(new TTntCheckGroupBox(parent), name);
    box->SetCaption(caption);
    box->SetBoxAlignment(Qt::AlignRight);
    return box;
}

} // namespace

TDatenangleicherForm::TDatenangleicherForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "DatenangleicherForm", QStringLiteral("Daten angleichen"));
    resize(611, 276);
    setProperty("helpContext", 425);

    GroupBox1 = NamedWidget(new QGroupBox(QStringLiteral("Allgemein"), this), "GroupBox1");
    Ascii2Ansi = NamedWidget(new QCheckBox(QString::fromUtf8("Umlaute korrigieren wo nötig (ASCII zu ANSI)"), GroupBox1), "Ascii2Ansi");
    TrimFields = NamedWidget(new QCheckBox(QString::fromUtf8("führende/folgende Leerzeichen entfernen"), GroupBox1), "TrimFields");
    GeschwisterErneuern =
        NamedWidget(new QCheckBox(QStringLiteral("Geschwisterverweise neu erstellen"), GroupBox1), "GeschwisterErneuern");
    auto* general = new QVBoxLayout(GroupBox1);
    general->addWidget(Ascii2Ansi);
    general->addWidget(TrimFields);
    general->addWidget(GeschwisterErneuern);

    GebnameLassen = CheckGroup("GebnameLassen", QStringLiteral("Geburtsnamen"), this);
    GebnameGrossKlein = NamedWidget(new QRadioButton(QString::fromUtf8("Groß-/Kleinschreibung (Mustermann)"), GebnameLassen),
                              "GebnameGrossKlein");
    GebnameGross = NamedWidget(new QRadioButton(QString::fromUtf8("nur Großschreibung (MUSTERMANN)"), GebnameLassen), "GebnameGross");
    // A starting choice so that one of the pair is always checked; Load later sets the stored one.
    GebnameGrossKlein->setChecked(true);
    auto* birth = new QVBoxLayout(GebnameLassen);
    birth->addWidget(GebnameGrossKlein);
    birth->addWidget(GebnameGross);

    GKPChange = CheckGroup("GKPChange", QStringLiteral("Eltern/Geschwister/Partner/Kinder"), this);
    GKPVornamen = NamedWidget(new QGroupBox(QStringLiteral("Vornamen"), GKPChange), "GKPVornamen");
    GKPRufname = NamedWidget(new QRadioButton(QStringLiteral("nur Rufname"), GKPVornamen), "GKPRufname");
    GKPAlleVornamen = NamedWidget(new QRadioButton(QStringLiteral("alle Vornamen"), GKPVornamen), "GKPAlleVornamen");
    auto* given = new QVBoxLayout(GKPVornamen);
    given->addWidget(GKPRufname);
    given->addWidget(GKPAlleVornamen);
    GKPGebname = NamedWidget(new QGroupBox(QStringLiteral("Geburtsname"), GKPChange), "GKPGebname");
    GKPKeinGebname = NamedWidget(new QRadioButton(QStringLiteral("weglassen bei Geschwister/Kinder"), GKPGebname), "GKPKeinGebname");
    GKPImmerGebname = NamedWidget(new QRadioButton(QStringLiteral("immer verwenden"), GKPGebname), "GKPImmerGebname");
    auto* surname = new QVBoxLayout(GKPGebname);
    surname->addWidget(GKPKeinGebname);
    surname->addWidget(GKPImmerGebname);
    auto* relatives = new QHBoxLayout(GKPChange);
    relatives->addWidget(GKPVornamen);
    relatives->addWidget(GKPGebname);

    OK = NamedWidget(new QPushButton(QStringLiteral("&OK"), this), "OK");
    OK->setDefault(true);
    Abbruch = NamedWidget(new QPushButton(QStringLiteral("&Abbrechen"), this), "Abbruch");
    Uebernehmen = NamedWidget(new QPushButton(QString::fromUtf8("Ü&bernehmen"), this), "Uebernehmen");

    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(GebnameLassen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GKPChange);
    layout->addLayout(RightAlignedRow({OK, Abbruch, Uebernehmen}));

    // Every option control ends in Aenderung; the two check groups report through their own
    // OnCheckBoxClick signal.
    for (QCheckBox* box : {Ascii2Ansi, TrimFields, GeschwisterErneuern})
        connect(box, &QCheckBox::clicked, this, [this] { Aenderung(); });
    for (TTntCheckGroupBox* box : {GebnameLassen, GKPChange})
        connect(box, &TTntCheckGroupBox::OnCheckBoxClick, this, [this] { Aenderung(); });
    // Only user clicks emit clicked, so the setChecked calls in Load never enable Übernehmen.
    for (QRadioButton* radio : {GebnameGrossKlein, GebnameGross, GKPRufname, GKPAlleVornamen, GKPKeinGebname, GKPImmerGebname})
        connect(radio, &QRadioButton::clicked, this, [this] { Aenderung(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(Uebernehmen, &QPushButton::clicked, this, [this] { UebernehmenClick(); });
}

void TDatenangleicherForm::TntFormCreate() { FormCreateConventions(this); }

void TDatenangleicherForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDatenangleicherForm::FormShow() {
    FormShowConventions(this);
    // The controls' current state goes into LoadEqualizerOptions, and whatever it returns is
    // shown.
    Load(LoadEqualizerOptions(Options()));
    // Disabled after Load, so only the user's changes enable it again.
    Uebernehmen->setEnabled(false);
    OK->setFocus();
}

void TDatenangleicherForm::Load(const EqualizerOptions& o) {
    Ascii2Ansi->setChecked(o.ascii2Ansi);
    TrimFields->setChecked(o.trimFields);
    GeschwisterErneuern->setChecked(o.rebuildSiblings);
    (o.birthNamesUpper ? GebnameGross : GebnameGrossKlein)->setChecked(true);
    // The group's check state is set apart from its radio choice, so the choice survives while the
    // group is switched off.
    GebnameLassen->SetChecked(o.birthNamesOn);
    (o.callNameOnly ? GKPRufname : GKPAlleVornamen)->setChecked(true);
    (o.noSurname ? GKPKeinGebname : GKPImmerGebname)->setChecked(true);
    GKPChange->SetChecked(o.relativeNames);
}

// The exact mirror of Load: each field is read from the control that Load sets for it.
EqualizerOptions TDatenangleicherForm::Options() const {
    EqualizerOptions o;
    o.ascii2Ansi = Ascii2Ansi->isChecked();
    o.trimFields = TrimFields->isChecked();
    o.rebuildSiblings = GeschwisterErneuern->isChecked();
    o.birthNamesOn = GebnameLassen->GetChecked();
    o.birthNamesUpper = GebnameGross->isChecked();
    o.relativeNames = GKPChange->GetChecked();
    o.callNameOnly = GKPRufname->isChecked();
    o.noSurname = GKPKeinGebname->isChecked();
    return o;
}

void TDatenangleicherForm::Aenderung() { Uebernehmen->setEnabled(true); }

void TDatenangleicherForm::StoreOptions() { StoreEqualizerOptions(Options()); }

void TDatenangleicherForm::UebernehmenClick() {
    // Stores the options without closing; a later Abbrechen keeps what was stored here.
    StoreOptions();
    Uebernehmen->setEnabled(false);
}

void TDatenangleicherForm::OKClick() {
    // OK stores the options as well; Abbrechen (done(2)) stores nothing.
    StoreOptions();
    done(1);
}

EqualizeResult TDatenangleicherForm::EqualizeData() {
    const ScopedWaitCursor wait;
    // The :: prefix selects the free function. Without it the call would resolve to this member of
    // the same name and recurse.
    return ::EqualizeData(Options());
}

int TDatenangleicherForm::ShowModal() { return ExecModal(*this); }

void RunDataEqualizer() {
    // Stops when the form is null or the dialog ends with anything other than OK.
    if (!DatenangleicherForm || DatenangleicherForm->ShowModal() != 1) return;
    // The closed dialog still holds the chosen options, which EqualizeData reads from its
    // controls.
    DatenangleicherForm->EqualizeData();
    // Falls back to the best start person when nobody is current but a family exists.
    if (!CurrentPerson && FamilyList) CurrentPerson = FindBestStartPerson(FamilyList);
    // A redraw of the same person, no step in the back history.
    if (CurrentPerson) ToolsHostInUse().ShowPersonEx(CurrentPerson.get(), false);
}

MenuCommandRows EqualizerMenuCommands() {
    // Both menu item names run the same command.
    return {{"Datenangleichen", [] { RunDataEqualizer(); }}, {"TBAngleichen", [] { RunDataEqualizer(); }}};
}
