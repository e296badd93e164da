/*
 * Shows the last import's report in five tabbed lists and keeps its switch for showing the report
 * after loading. Each show clears the lists, refills them from ImportReport in ListOf order, and
 * decides for each list whether a horizontal scroll bar is allowed. The check box changes the
 * global ShowGedcomReport at once, while OK writes it to the settings. Saving asks for a path,
 * writes the file under a wait cursor and, on success, lets the installed GedcomReportHost offer
 * to open it.
 */
#include "files/ui/GedcomFehlerForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "files/GedcomReport.h"
#include "files/ReportFiles.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/UiServices.h"

TGedcomFehlerForm* GedcomFehlerForm = nullptr;

namespace {

// The host used when none is installed; both of its methods do nothing.
GedcomReportHost gNoHost;

QListWidget* NewList(QWidget* page, const char* name) {
    auto* list = new QListWidget(page);
    list->setObjectName(QString::fromLatin1(name));
    // Uniform item sizes let the list treat every row as one height instead of measuring each row.
    list->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    return list;
}

} // namespace

// Returns the host installed through ScopedGedcomReportHost, with gNoHost passed as the fallback.
GedcomReportHost& ReportHost() { return Seam<GedcomReportHost>::Current(gNoHost); }

TGedcomFehlerForm::TGedcomFehlerForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "GedcomFehlerForm", QStringLiteral("Gedcom Import Bericht"));
    resize(560, 420);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // One row per page, in the order of the report lists. The loop below fills the member pointers
    // through their addresses.
    const struct {
        QWidget** page;
        QListWidget** list;
        const char* pageName;
        const char* caption;
        const char* listName;
    } pages[] = {
        {&Allgemein, &AllgemeinList, "Allgemein", "Allgemein", "AllgemeinList"},
        {&Ignoriert, &IgnoriertList, "Ignoriert", "Ignoriert", "IgnoriertList"},
        {&Ersetzt, &ErsetztList, "Ersetzt", "Ersetzt", "ErsetztList"},
        {&Uebernommen, &UebernommenList, "Uebernommen", "\u00DCbernommen", "UebernommenList"},
        {&Sonstiges, &SonstigesList, "Sonstiges", "Sonstiges", "SonstigesList"},
    };
    for (const auto& p : pages) {
        *p.page = new QWidget(PageControl1);
        (*p.page)->setObjectName(QString::fromLatin1(p.pageName));
        *p.list = NewList(*p.page, p.listName);
        // Captions go through fromUtf8 because the Uebernommen caption holds a non-ASCII letter.
        PageControl1->addTab(*p.page, QString::fromUtf8(p.caption));
    }

    Optionen = new QPushButton(QStringLiteral("Optionen..."), this);
    Optionen->setObjectName(QStringLiteral("Optionen"));
    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Speichern = new QPushButton(QStringLiteral("Speichern..."), this);
    Speichern->setObjectName(QStringLiteral("Speichern"));
    ShowGRCheckBox = new QCheckBox(QStringLiteral("Gedcom Import Bericht automatisch nach dem Laden zeigen"), this);
    ShowGRCheckBox->setObjectName(QStringLiteral("ShowGRCheckBox"));

    // Holds the save dialog's translated title and filter; the UI services run the dialog.
    GedcomReportSaveDialog = new QFileDialog(this);
    GedcomReportSaveDialog->setObjectName(QStringLiteral("GedcomReportSaveDialog"));
    GedcomReportSaveDialog->setWindowTitle(QStringLiteral("Bericht speichern"));
    GedcomReportSaveDialog->setProperty("filter", QStringLiteral("Textdatei (*.txt)|*.txt"));

    connect(Optionen, &QPushButton::clicked, this, &TGedcomFehlerForm::OptionenClick);
    connect(OK, &QPushButton::clicked, this, &TGedcomFehlerForm::OKClick);
    connect(Speichern, &QPushButton::clicked, this, &TGedcomFehlerForm::SpeichernClick);
    connect(ShowGRCheckBox, &QCheckBox::clicked, this, &TGedcomFehlerForm::ShowGRCheckBoxClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Optionen);
    buttons->addWidget(Speichern);
    buttons->addStretch();
    buttons->addWidget(OK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(ShowGRCheckBox);
    layout->addLayout(buttons);
}

TGedcomFehlerForm::~TGedcomFehlerForm() {
    if (GedcomFehlerForm == this) GedcomFehlerForm = nullptr;
}

void TGedcomFehlerForm::FormCreate() {
    FormCreateConventions(this);
}

// The index runs from 0 to ReportListCount - 1, in the same order as the pages and as the index
// FormShow passes to SortedReportItems.
QListWidget* TGedcomFehlerForm::ListOf(int index) const {
    QListWidget* const lists[ReportListCount] = {AllgemeinList, IgnoriertList, ErsetztList, UebernommenList,
                                                 SonstigesList};
    return lists[index];
}

bool TGedcomFehlerForm::NeedsHorizontalBar(const QListWidget* list) {
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
    // Allows 10% plus 100 pixels beyond the widest text. For example, a widest text of 400 gives
    // round(440) + 100 = 540, so a list 500 pixels wide gets a bar. An empty list gets a bar only
    // when it is narrower than 100 pixels.
    const int extent = static_cast<int>(std::lround(1.1 * widest)) + 100;
    return list->width() < extent;
}

void TGedcomFehlerForm::FormShow() {
    PageControl1->setCurrentWidget(Allgemein);
    ShowGRCheckBox->setChecked(ShowGedcomReport != 0);
    for (int i = 0; i < ReportListCount; ++i) {
        QListWidget* list = ListOf(i);
        list->clear();
        QStringList items;
        const std::vector<WideString> texts = SortedReportItems(ImportReport, i);
        items.reserve(static_cast<qsizetype>(texts.size()));
        for (const WideString& t : texts) items.push_back(QString::fromStdU16String(t));
        list->addItems(items);
        // The bar is switched off whenever this estimate says every text fits.
        list->setHorizontalScrollBarPolicy(NeedsHorizontalBar(list) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    OK->setFocus();
}

void TGedcomFehlerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    FormShowConventions(this);
}

void TGedcomFehlerForm::OptionenClick() {
    ReportHost().OpenImportOptions();
}

// clicked fires only on user clicks, not on FormShow's setChecked, so showing the window never
// changes ShowGedcomReport. A change made here stays in memory even if the window closes without
// OK.
void TGedcomFehlerForm::ShowGRCheckBoxClick() { ShowGedcomReport = ShowGRCheckBox->isChecked() ? 1 : 0; }

void TGedcomFehlerForm::OKClick() {
    // The switch is written to the settings only here, so it lasts beyond this session only after
    // OK.
    WriteSettingInt("Allgemein", "ShowGedcomReport", ShowGedcomReport);
    accept();
}

std::string TGedcomFehlerForm::SuggestedReportName(const std::string& familyFile) {
    // For example, "Mueller.ged" gives "Mueller-Gedcom.txt".
    return FileNameWithoutExt(familyFile) + "-Gedcom.txt";
}

void TGedcomFehlerForm::SpeichernClick() {
    const std::string path =
        AskReportFilePath(GedcomReportSaveDialog->windowTitle().toStdU16String(),
                          GedcomReportSaveDialog->property("filter").toString().toStdU16String(),
                          SuggestedReportName(LastFileName));
    // An empty path means the question was cancelled, so nothing is written.
    if (path.empty()) return;
    bool saved = false;
    {
        // The wait cursor's scope ends before the offer to open the file, so the cursor is back to
        // normal while the host asks.
        ScopedWaitCursor wait;
        saved = SaveImportReportFile(path, ImportReport);
    }
    if (saved) ReportHost().OfferToOpenFile(path);
}

int TGedcomFehlerForm::ShowModal() { return ExecModal(*this); }
