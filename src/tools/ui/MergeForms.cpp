#include "tools/ui/MergeForms.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "editing/ui/BlattForm.h"
#include "files/ReportFiles.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "tools/PlausibilityCheck.h"
#include "tools/ToolCommands.h"
#include "tools/ToolsHost.h"
#include "tools/ui/AncestorForms.h"

TVerschmelzlisteForm* VerschmelzlisteForm = nullptr;
TVerschmelzerForm* VerschmelzerForm = nullptr;

namespace {

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    return NamedWidget(new QPushButton(caption, parent), name);
}

QListWidget* List(const char* name, QWidget* parent) { return NamedWidget(new QListWidget(parent), name); }

QLabel* Label(const char* name, QWidget* parent) { return NamedWidget(new QLabel(parent), name); }

void FillList(QListWidget* list, const std::vector<WideString>& lines) {
    list->clear();
    for (const WideString& line : lines) list->addItem(ToQString(line));
}

} // namespace

// ---- Pair list -------------------------------------------------------------------

TVerschmelzlisteForm::TVerschmelzlisteForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "VerschmelzlisteForm", QString::fromUtf8("Zusammenführen"));
    resize(470, 420);
    Person = new QGroupBox(QStringLiteral("Doppelte Personen (Name, Vorname)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    VerschmelzPersonen = List("VerschmelzPersonen", Person);
    MarkAlle = Button("MarkAlle", QStringLiteral("alle markieren"), Person);
    MarkKeine = Button("MarkKeine", QStringLiteral("keine markieren"), Person);
    auto* marks = new QHBoxLayout;
    marks->addWidget(MarkAlle);
    marks->addWidget(MarkKeine);
    marks->addStretch();
    auto* group = new QVBoxLayout(Person);
    group->addWidget(VerschmelzPersonen, 1);
    group->addLayout(marks);
    Hinzufuegen = Button("Hinzufuegen", QString::fromUtf8("&Hinzufügen..."), this);
    OK = Button("OK", QStringLiteral("&Start"), this);
    OK->setDefault(true);
    Abbruch = Button("Abbruch", QStringLiteral("&Abbrechen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Hinzufuegen);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Person, 1);
    layout->addLayout(buttons);
    connect(MarkAlle, &QPushButton::clicked, this, [this] { MarkAlleClick(); });
    connect(MarkKeine, &QPushButton::clicked, this, [this] { MarkKeineClick(); });
    connect(Hinzufuegen, &QPushButton::clicked, this, [this] { HinzufuegenClick(); });
    connect(OK, &QPushButton::clicked, this, [this] {
        Store();
        done(1);
    });
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TVerschmelzlisteForm::FormCreate() { FormCreateConventions(this); }

void TVerschmelzlisteForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TVerschmelzlisteForm::FormShow() {
    FormShowConventions(this);
    ShowPairCount();
    OK->setFocus();
}

void TVerschmelzlisteForm::ShowPairCount() {
    if (list_) setWindowTitle(ToQString(list_->Caption()));
}

void TVerschmelzlisteForm::Load() {
    VerschmelzPersonen->clear();
    if (!list_) return;
    for (int i = 0; i < list_->Count(); ++i) {
        auto* item = new QListWidgetItem(ToQString(list_->rows[static_cast<std::size_t>(i)]), VerschmelzPersonen);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(list_->ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
}

void TVerschmelzlisteForm::Store() {
    if (!list_) return;
    for (int i = 0; i < VerschmelzPersonen->count() && i < list_->Count(); ++i)
        list_->ticks[static_cast<std::size_t>(i)] = VerschmelzPersonen->item(i)->checkState() == Qt::Checked;
}

void TVerschmelzlisteForm::MarkAlleClick() {
    Store();
    if (list_) list_->MarkAll(true);
    Load();
}

void TVerschmelzlisteForm::MarkKeineClick() {
    Store();
    if (list_) list_->MarkAll(false);
    Load();
}

void TVerschmelzlisteForm::HinzufuegenClick() {
    if (!list_) return;
    TPerson* first = nullptr;
    TPerson* second = nullptr;
    if (!GVAuswahlForm || GVAuswahlForm->ExecuteWithCaption(GetLangText("SelectSamePersons"), 429) != 1) return;
    first = GVAuswahlForm->FirstPerson;
    second = GVAuswahlForm->SecondPerson;
    Store();
    const std::string refused = list_->AddByHand(first, second);
    if (!refused.empty()) {
        ShowMessageBox(GetLangText(refused), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Load();
    ShowPairCount();
}

int TVerschmelzlisteForm::Execute(MergePairList& list) {
    list_ = &list;
    Load();
    const int result = ExecModal(*this);
    VerschmelzPersonen->clear();
    list_ = nullptr;
    return result;
}

// ---- Report ----------------------------------------------------------------------

TVerschmelzerForm::TVerschmelzerForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "VerschmelzerForm", QString::fromUtf8("Zusammenführung"));
    resize(520, 420);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto page = [this](const char* name, const QString& caption, QLabel*& label, const char* labelName,
                       QListWidget*& list, const char* listName) {
        auto* tab = new QWidget(PageControl1);
        tab->setObjectName(QString::fromLatin1(name));
        label = Label(labelName, tab);
        list = List(listName, tab);
        auto* layout = new QVBoxLayout(tab);
        layout->addWidget(label);
        layout->addWidget(list, 1);
        PageControl1->addTab(tab, caption);
        return tab;
    };
    VerschmolzenTab = page("VerschmolzenTab", QString::fromUtf8("zusammengeführt"), VerschmolzenPersonLabel,
                           "VerschmolzenPersonLabel", VerschmolzenList, "VerschmolzenList");
    NichtVerschmolzenTab = page("NichtVerschmolzenTab", QString::fromUtf8("nicht zusammengeführt"),
                                NichtVerschmolzenPersonLabel, "NichtVerschmolzenPersonLabel", NichtVerschmolzenList,
                                "NichtVerschmolzenList");
    NochPruefenTab = page("NochPruefenTab", QString::fromUtf8("noch zu prüfen"), PruefPersonLabel, "PruefPersonLabel",
                          ProtokollList, "ProtokollList");
    OK = Button("OK", QStringLiteral("&OK"), this);
    OK->setDefault(true);
    Speichern = Button("Speichern", QStringLiteral("Speichern..."), this);
    Pruefen = Button("Pruefen", QString::fromUtf8("Prüfen..."), this);
    VerschmelzReportSaveDialog = new QFileDialog(this);
    VerschmelzReportSaveDialog->setObjectName(QStringLiteral("VerschmelzReportSaveDialog"));
    VerschmelzReportSaveDialog->setWindowTitle(QStringLiteral("Bericht speichern"));
    VerschmelzReportSaveDialog->setProperty("filter", QStringLiteral("Textdatei (*.txt)|*.txt"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Speichern);
    buttons->addWidget(Pruefen);
    buttons->addStretch();
    buttons->addWidget(OK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Speichern, &QPushButton::clicked, this, [this] { SpeichernClick(); });
    connect(Pruefen, &QPushButton::clicked, this, [this] { PruefenClick(); });
}

void TVerschmelzerForm::FormCreate() { FormCreateConventions(this); }

void TVerschmelzerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

int TVerschmelzerForm::ScrollExtent(QListWidget* list) {
    int extent = list->width();
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
        const double w = metrics.horizontalAdvance(list->item(i)->text());
        if (extent <= w * 1.1 + 100) extent = static_cast<int>(w * 1.1 + 100);
    }
    return list->width() >= extent ? 0 : extent;
}

void TVerschmelzerForm::FormShow() {
    FormShowConventions(this);
    PageControl1->setCurrentWidget(VerschmolzenTab);
    for (QListWidget* list : {ProtokollList, VerschmolzenList, NichtVerschmolzenList}) {
        const int extent = ScrollExtent(list);
        list->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    Pruefen->setEnabled(ProtokollList->count() > 0);
    OK->setFocus();
}

void TVerschmelzerForm::Fill(const MergeReport& report) {
    report_ = report;
    FillList(VerschmolzenList, report.merged);
    FillList(NichtVerschmolzenList, report.notMerged);
    FillList(ProtokollList, report.toCheck);
    VerschmolzenPersonLabel->setText(ToQString(report.MergedLabel()));
    NichtVerschmolzenPersonLabel->setText(ToQString(report.NotMergedLabel()));
    PruefPersonLabel->setText(ToQString(report.ToCheckLabel()));
}

void TVerschmelzerForm::SpeichernClick() {
    const std::string path = AskReportFilePath(VerschmelzReportSaveDialog->windowTitle().toStdU16String(),
                                               VerschmelzReportSaveDialog->property("filter").toString().toStdU16String(),
                                               WideToUtf8(GetLangText("MeltTogether")) + ".txt");
    if (path.empty()) return;
    bool saved = false;
    {
        const ScopedWaitCursor wait;
        saved = SaveReportFile(path, TextReportBytes(MergeReportText(report_)));
    }
    if (saved) OfferToOpenFile(path);
}

void TVerschmelzerForm::PruefenClick() {
    ToolsHostInUse().SearchEverywhere(" ; ");
    if (!HitList) return;
    TPersonRef* first = HitList;
    while (first->Previous) first = first->Previous;
    NewPersonMode = 0;
    CurrentPerson = first->Person;
    if (BlattForm) BlattForm->ShowModal();
    ClearPersonRefList();
    done(1);
}
