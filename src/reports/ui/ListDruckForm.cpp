/*
 * Builds the list print dialog: a tab page for each of five lists with its own options, a shared
 * group of what to include, and buttons to the general print options and the ancestor-list
 * options. ShowModal loads a fresh ListDruckFormState, optionally opens a given page, and
 * LoadState copies the state into the widgets; OKClick copies them back, applies the state and
 * closes with 1, and Abbruch closes with 2. The include group is shown or hidden from the current
 * page each time the page changes and after loading.
 */
#include "reports/ui/ListDruckForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "app/Settings.h"
#include "app/ui/OptionenForm.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "reports/ui/ALOptionenForm.h"

TListDruckForm* ListDruckForm = nullptr;

namespace {

// The layout is installed on parent at construction, so callers need not keep the returned
// pointer.
QVBoxLayout* Column(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout(parent);
    for (QWidget* w : widgets) layout->addWidget(w);
    return layout;
}

} // namespace

// Every page gets a QVBoxLayout, which the constructor later reaches through page->layout() and
// the stretch loop casts back to QVBoxLayout.
QWidget* TListDruckForm::Page(int index, const char* caption, const char* description) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    // The page's index is kept both as its Tag property and as its slot in TabSheets; the tab
    // index matches as long as pages are added in index order 0 to 4.
    page->setProperty("Tag", index);
    auto* layout = new QVBoxLayout(page);
    // The captions and descriptions are UTF-8 literals with umlauts, hence fromUtf8.
    auto* label = new QLabel(QString::fromUtf8(description), page);
    label->setObjectName(QStringLiteral("Label%1").arg(index + 1));
    label->setWordWrap(true);
    layout->addWidget(label);
    PageControl1->addTab(page, QString::fromUtf8(caption));
    TabSheets[index] = page;
    return page;
}

TListDruckForm::TListDruckForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "ListDruckForm", QStringLiteral("Drucken einer Liste"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = NamedWidget(new QTabWidget(this), "PageControl1");

    // Pages must be made in this order: Page appends each tab, and the state's page index is the
    // tab index.
    QWidget* ancestors = Page(0, "Ahnenliste", "Die Vorfahren der Person mit Kennziffern.");
    GroupBox1 = NamedWidget(new QGroupBox(QStringLiteral("Sortierung"), ancestors), "GroupBox1");
    Kennziffern = NamedWidget(new QRadioButton(QStringLiteral("nach Kennziffern"), GroupBox1), "Kennziffern");
    Staemme = NamedWidget(new QRadioButton(QStringLiteral("nach Stämmen"), GroupBox1), "Staemme");
    // Each radio group is exclusive within its own group box.
    Column(GroupBox1, {Kennziffern, Staemme});
    ALOptionen = NamedWidget(new QPushButton(QStringLiteral("&Optionen..."), ancestors), "ALOptionen");
    ancestors->layout()->addWidget(GroupBox1);
    ancestors->layout()->addWidget(ALOptionen);

    QWidget* descendants = Page(1, "Stammliste", "Die Nachfahren der Person, fortlaufend nummeriert.");
    GroupBox2 = NamedWidget(new QGroupBox(QStringLiteral("Angeheiratete"), descendants), "GroupBox2");
    alsAnhang = NamedWidget(new QRadioButton(QStringLiteral("als Anhang"), GroupBox2), "alsAnhang");
    imText = NamedWidget(new QRadioButton(QStringLiteral("im Text"), GroupBox2), "imText");
    weglassen = NamedWidget(new QRadioButton(QStringLiteral("weglassen"), GroupBox2), "weglassen");
    Column(GroupBox2, {alsAnhang, imText, weglassen});
    GroupBox5 = NamedWidget(new QGroupBox(QStringLiteral("Nachfahren"), descendants), "GroupBox5");
    auto* nfLabel = NamedWidget(new QLabel(QStringLiteral("Zu druckende Nachfahren:"), GroupBox5), "Label6");
    ZuDruckendeNF = NamedWidget(new QComboBox(GroupBox5), "ZuDruckendeNF");
    // The item order is the index stored as state.descendants.
    ZuDruckendeNF->addItems({QStringLiteral("nur von männlichen"), QStringLiteral("gleichen Namens"), QStringLiteral("alle")});
    nfLabel->setBuddy(ZuDruckendeNF);
    Column(GroupBox5, {nfLabel, ZuDruckendeNF});
    descendants->layout()->addWidget(GroupBox2);
    descendants->layout()->addWidget(GroupBox5);

    QWidget* family = Page(2, "Familienliste", "Alle Personen der Familie, fortlaufend nummeriert.");
    GroupBox3 = NamedWidget(new QGroupBox(QStringLiteral("Stammreihenfolge"), family), "GroupBox3");
    alphabetisch = NamedWidget(new QRadioButton(QStringLiteral("alphabetisch"), GroupBox3), "alphabetisch");
    chronologisch = NamedWidget(new QRadioButton(QStringLiteral("chronologisch"), GroupBox3), "chronologisch");
    Column(GroupBox3, {alphabetisch, chronologisch});
    family->layout()->addWidget(GroupBox3);

    QWidget* birthdays = Page(3, "Geburtstagsliste", "Die Geburtstage der Personen, nach Monaten geordnet.");
    GroupBox4 = NamedWidget(new QGroupBox(QStringLiteral("Optionen"), birthdays), "GroupBox4");
    nurLebende = NamedWidget(new QCheckBox(QStringLiteral("nur Lebende"), GroupBox4), "nurLebende");
    Kurznamen = NamedWidget(new QCheckBox(QStringLiteral("nur Rufnamen"), GroupBox4), "Kurznamen");
    Column(GroupBox4, {nurLebende, Kurznamen});
    birthdays->layout()->addWidget(GroupBox4);

    QWidget* sheets = Page(4, "Personenblätter", "Ein Blatt für jede ausgewählte Person.");
    GroupBox6 = NamedWidget(new QGroupBox(QStringLiteral("Optionen"), sheets), "GroupBox6");
    cbPrintPics = NamedWidget(new QCheckBox(QStringLiteral("mit Bildern"), GroupBox6), "cbPrintPics");
    Column(GroupBox6, {cbPrintPics});
    sheets->layout()->addWidget(GroupBox6);
    // A stretch under the last group keeps each page's options at the top; this must run after all
    // five pages exist.
    for (QWidget* page : TabSheets) static_cast<QVBoxLayout*>(page->layout())->addStretch();
    // All five lists stay in sight side by side: the dialog widens to them in every language.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    Inklusive = NamedWidget(new QGroupBox(QStringLiteral("inklusive"), this), "Inklusive");
    Ueberschrift = NamedWidget(new QCheckBox(QStringLiteral("Ersteller"), Inklusive), "Ueberschrift");
    Kirchliches = NamedWidget(new QCheckBox(QStringLiteral("Kirchliches"), Inklusive), "Kirchliches");
    Zusaetze = NamedWidget(new QCheckBox(QStringLiteral("Anmerkungen"), Inklusive), "Zusaetze");
    Quellen = NamedWidget(new QCheckBox(QStringLiteral("Quellen"), Inklusive), "Quellen");
    auto* include = new QHBoxLayout(Inklusive);
    for (QCheckBox* box : {Ueberschrift, Kirchliches, Zusaetze, Quellen}) include->addWidget(box);
    layout->addWidget(Inklusive);

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    Optionen2 = NamedWidget(new QPushButton(QStringLiteral("&Optionen..."), this), "Optionen2");
    layout->addLayout(RightAlignedRow({Optionen2, OK, Abbruch}));
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
    connect(Optionen2, &QPushButton::clicked, this, [this] { Optionen2Click(); });
    connect(ALOptionen, &QPushButton::clicked, this, [this] { OptionenClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(nurLebende, &QCheckBox::clicked, this, [this] { nurLebendeClick(); });
    connect(cbPrintPics, &QCheckBox::clicked, this, [this] { nurLebendeClick(); });
}

void TListDruckForm::FormCreate() { FormCreateConventions(this); }

int TListDruckForm::ShowModal(int page) {
    state = ListDruckFormState::Load();
    // A page outside 0 to 4, such as -1, keeps the page loaded with the state.
    if (page >= 0 && page <= 4) state.page = page;
    LoadState();
    return ExecModal(*this);
}

void TListDruckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TListDruckForm::FormShow() {
    FormShowConventions(this);
    OK->setFocus();
}

void TListDruckForm::LoadState() {
    // The page is set first; the include group's visibility for it is set by the
    // PageControl1Change call at the end.
    PageControl1->setCurrentIndex(state.page);
    CheckRadioIndex({Kennziffern, Staemme}, state.ancestorOrder);
    CheckRadioIndex({alsAnhang, imText, weglassen}, state.inLaws);
    CheckRadioIndex({alphabetisch, chronologisch}, state.familyOrder);
    Ueberschrift->setChecked(state.originator);
    Kirchliches->setChecked(state.church);
    Zusaetze->setChecked(state.notes);
    Quellen->setChecked(state.sources);
    nurLebende->setChecked(state.livingOnly);
    Kurznamen->setChecked(state.callNamesOnly);
    cbPrintPics->setChecked(state.pictures);
    // A stored value outside the item range, for example 5 with three items, gives index -1: no
    // item selected.
    ZuDruckendeNF->setCurrentIndex(state.descendants >= 0 && state.descendants < ZuDruckendeNF->count() ? state.descendants : -1);
    // Needed because setCurrentIndex above signals only when the tab actually changes, so
    // reopening on the same page would leave the include group as it was.
    PageControl1Change();
}

void TListDruckForm::StoreState() {
    state.page = PageControl1->currentIndex();
    state.ancestorOrder = CheckedRadioIndex({Kennziffern, Staemme});
    state.inLaws = CheckedRadioIndex({alsAnhang, imText, weglassen});
    state.familyOrder = CheckedRadioIndex({alphabetisch, chronologisch});
    state.originator = Ueberschrift->isChecked();
    state.church = Kirchliches->isChecked();
    state.notes = Zusaetze->isChecked();
    state.sources = Quellen->isChecked();
    state.livingOnly = nurLebende->isChecked();
    state.callNamesOnly = Kurznamen->isChecked();
    state.pictures = cbPrintPics->isChecked();
    // May be -1 when no item is selected.
    state.descendants = ZuDruckendeNF->currentIndex();
}

void TListDruckForm::OKClick() {
    StoreState();
    // The state is applied before done(1), so the options are in effect when ShowModal returns 1.
    state.Apply();
    done(1);
}

void TListDruckForm::Optionen2Click() {
    // Does nothing before the general options form exists; opens it on its printing page and
    // ignores its result.
    if (OptionenForm == nullptr) return;
    OptionenForm->StartPageIndex = TOptionenForm::PageDrucken;
    OptionenForm->ShowModal();
}

void TListDruckForm::OptionenClick() {
    if (ALOptionenForm == nullptr) return;
    // Cancelling there leaves this dialog's order as it was; after OK the order is read back from
    // ListPrintOptions below.
    if (ALOptionenForm->ShowModal() != 1) return;
    // Both dialogs show the same order.
    state.ancestorOrder = ListPrintOptions.ALSortierung != 0 ? 1 : 0;
    CheckRadioIndex({Kennziffern, Staemme}, state.ancestorOrder);
}

void TListDruckForm::PageControl1Change() {
    // The visibility is asked of a temporary state holding only the current tab index, not of the
    // member state, which still has the page of the last load or store.
    Inklusive->setVisible(ListDruckFormState{.page = PageControl1->currentIndex()}.IncludeVisible());
}
