/*
 * Builds the two merge dialogs. TVerschmelzlisteForm shows a MergePairList with check boxes bound
 * to the list's ticks, lets the user tick all or none, and adds a pair picked in GVAuswahlForm; it
 * returns 1 for Start or 2 for Abbrechen, and Execute attaches the list only for the modal run.
 * TVerschmelzerForm shows a MergeReport on three tabs (merged, not merged, still to check). It
 * turns horizontal scrolling on from the widest row, saves the report as a text file, and through
 * Prüfen searches and opens the person sheet at the first hit. WidestRowAdvance keeps that width
 * measurement cheap on long lists.
 */
#include "tools/ui/MergeForms.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <vector>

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
#include "platform/ui/TextRowsModel.h"
#include "tools/PlausibilityCheck.h"
#include "tools/ToolCommands.h"
#include "tools/ToolsHost.h"
#include "tools/ui/AncestorForms.h"

TVerschmelzlisteForm* VerschmelzlisteForm = nullptr;
TVerschmelzerForm* VerschmelzerForm = nullptr;

namespace {

// The widest advance among the rows. Shaping a whole row is slow on lists of
// a hundred thousand; the sum of its characters' advances, each measured once,
// stays close to the row's own, so only the rows whose sum could reach the
// widest measured row are measured whole. -1 without rows.
int WidestRowAdvance(const QFont& font, const TextRowsModel& rows) {
    // Whole rows are measured in integer pixels, while each character's advance is summed as a
    // fraction.
    const QFontMetrics metrics(font);
    const QFontMetricsF fine(font);
    // Kerning and joining may widen a row a little beyond its characters' sum.
    constexpr double kSlack = 1.2;
    // A fixed 8 pixels are added on top of the slack, so short rows near the widest width are also
    // measured whole.
    constexpr double kPad = 8;
    // A cache of advances for every code point below 0x10000, where -1 means not yet measured;
    // code points above that go into the map.
    std::vector<double> bmp(0x10000, -1);
    std::unordered_map<char32_t, double> astral;
    auto advance = [&](char32_t c) {
        // A reference into the cache, so the first measurement of a character is stored for every
        // later row; try_emplace inserts -1 for a new astral code point.
        double& w = c < 0x10000 ? bmp[c] : astral.try_emplace(c, -1).first->second;
        if (w < 0) w = fine.horizontalAdvance(QString::fromUcs4(&c, 1));
        return w;
    };
    const int count = rows.rowCount();
    std::vector<double> sums(static_cast<std::size_t>(count));
    int longest = -1;
    for (int i = 0; i < count; ++i) {
        const QString text = rows.Text(i);
        double sum = 0;
        for (qsizetype k = 0; k < text.size(); ++k) {
            const QChar c = text[k];
            // A valid surrogate pair is measured as one code point; a lone surrogate is measured
            // as its own unit.
            if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate())
                sum += advance(QChar::surrogateToUcs4(c, text[++k]));
            else
                sum += advance(c.unicode());
        }
        sums[static_cast<std::size_t>(i)] = sum;
        // Strict greater-than keeps the earliest row among equal sums as the one measured first.
        if (longest < 0 || sum > sums[static_cast<std::size_t>(longest)]) longest = i;
    }
    // Reached only when count is zero.
    if (longest < 0) return -1;
    // Only this row is measured whole unconditionally; its exact width is the bar the other rows
    // must be able to pass.
    int widest = metrics.horizontalAdvance(rows.Text(longest));
    for (int i = 0; i < count; ++i)
        if (i != longest && sums[static_cast<std::size_t>(i)] * kSlack + kPad > widest)
            widest = std::max(widest, metrics.horizontalAdvance(rows.Text(i)));
    return widest;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    return NamedWidget(new QPushButton(caption, parent), name);
}

// The model pointer is dropped here; its rows are reached later through RowsOf on the view.
QListView* List(const char* name, QWidget* parent) {
    TextRowsModel* rows = nullptr;
    return MakeTextRowsView(name, parent, rows);
}

QLabel* Label(const char* name, QWidget* parent) { return NamedWidget(new QLabel(parent), name); }

// Fill passes the vectors of its own stored copy report_, not those of the caller's report.
void FillList(QListView* list, const std::vector<WideString>& lines) {
    RowsOf(*list).SetRows(static_cast<int>(lines.size()),
                          [&lines](int row) { return ToQString(lines[static_cast<std::size_t>(row)]); });
}

} // namespace

// ---- Pair list -------------------------------------------------------------------

TVerschmelzlisteForm::TVerschmelzlisteForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "VerschmelzlisteForm", QString::fromUtf8("Zusammenführen"));
    resize(470, 420);
    Person = new QGroupBox(QStringLiteral("Doppelte Personen (Name, Vorname)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    // MakeTextRowsView hands back the list's model through rows_, which Load fills.
    VerschmelzPersonen = MakeTextRowsView("VerschmelzPersonen", Person, rows_);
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
    // Start returns 1 and Abbrechen returns 2; the ticks are already stored in the list either
    // way.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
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
    // The caption comes from the list, so HinzufuegenClick calls this again after a pair is added.
    if (list_) setWindowTitle(ToQString(list_->Caption()));
}

// The ticks stay in the list: a click on a row's box changes the list at once.
void TVerschmelzlisteForm::Load() {
    // With no list attached the rows are cleared, so the model keeps no tie to a detached list.
    if (!list_) {
        rows_->Clear();
        return;
    }
    MergePairList& list = *list_;
    // The texts are read from list.rows, and check clicks write into list.ticks.
    rows_->SetRows(
        list.Count(), [&list](int row) { return ToQString(list.rows[static_cast<std::size_t>(row)]); }, &list.ticks);
}

void TVerschmelzlisteForm::MarkAlleClick() {
    if (list_) list_->MarkAll(true);
    Load();
}

void TVerschmelzlisteForm::MarkKeineClick() {
    if (list_) list_->MarkAll(false);
    Load();
}

void TVerschmelzlisteForm::HinzufuegenClick() {
    if (!list_) return;
    TPerson* first = nullptr;
    TPerson* second = nullptr;
    // A pair is added only while a list is attached, GVAuswahlForm exists and its selection ends
    // with 1.
    if (!GVAuswahlForm || GVAuswahlForm->ExecuteWithCaption(GetLangText("SelectSamePersons"), 429) != 1) return;
    first = GVAuswahlForm->FirstPerson;
    second = GVAuswahlForm->SecondPerson;
    // An empty string means the pair was taken; otherwise the string is a language key that is
    // shown as a warning, and the rows are not reloaded.
    const std::string refused = list_->AddByHand(first, second);
    if (!refused.empty()) {
        ShowMessageBox(GetLangText(refused), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Load();
    ShowPairCount();
}

// The list is attached only for the modal run, and a second Load after it clears the rows so
// nothing points at the list afterwards.
int TVerschmelzlisteForm::Execute(MergePairList& list) {
    list_ = &list;
    Load();
    const int result = ExecModal(*this);
    list_ = nullptr;
    Load();
    return result;
}

// ---- Report ----------------------------------------------------------------------

TVerschmelzerForm::TVerschmelzerForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "VerschmelzerForm", QString::fromUtf8("Zusammenführung"));
    resize(520, 420);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Builds one tab with its label above a list that takes the remaining height, storing both
    // widgets into the fields passed by reference.
    auto page = [this](const char* name, const QString& caption, QLabel*& label, const char* labelName,
                       QListView*& list, const char* listName) {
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
    // A text still to check may run over several lines; each row is as tall as its own text.
    ProtokollList->setUniformItemSizes(false);
    OK = Button("OK", QStringLiteral("&OK"), this);
    OK->setDefault(true);
    Speichern = Button("Speichern", QStringLiteral("Speichern..."), this);
    Pruefen = Button("Pruefen", QString::fromUtf8("Prüfen..."), this);
    // SpeichernClick reads this dialog's title and "filter" property as the arguments for
    // AskReportFilePath.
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

// For example, with a list 300 wide and a widest row of 400, the extent becomes 400*1.1+100 = 540,
// and since 300 < 540 the result is 540. With a list 600 wide the extent stays 600 and the result
// is 0. An empty list gives widest -1 and the result 0.
int TVerschmelzerForm::ScrollExtent(const QListView* list) {
    const int widest = WidestRowAdvance(list->font(), RowsOf(*list));
    int extent = list->width();
    if (widest >= 0 && extent <= widest * 1.1 + 100) extent = static_cast<int>(widest * 1.1 + 100);
    return list->width() >= extent ? 0 : extent;
}

void TVerschmelzerForm::FormShow() {
    FormShowConventions(this);
    PageControl1->setCurrentWidget(VerschmolzenTab);
    for (QListView* list : {ProtokollList, VerschmolzenList, NichtVerschmolzenList}) {
        const int extent = ScrollExtent(list);
        // The extent serves only as a switch: a positive value allows the scroll bar as needed,
        // and 0 turns it off.
        list->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    // Prüfen is enabled only when there are rows still to check.
    Pruefen->setEnabled(ProtokollList->model()->rowCount() > 0);
    OK->setFocus();
}

void TVerschmelzerForm::Fill(const MergeReport& report) {
    // A copy is kept so that Speichern writes the same report after the caller's report is gone.
    report_ = report;
    FillList(VerschmolzenList, report_.merged);
    FillList(NichtVerschmolzenList, report_.notMerged);
    FillList(ProtokollList, report_.toCheck);
    VerschmolzenPersonLabel->setText(ToQString(report.MergedLabel()));
    NichtVerschmolzenPersonLabel->setText(ToQString(report.NotMergedLabel()));
    PruefPersonLabel->setText(ToQString(report.ToCheckLabel()));
}

void TVerschmelzerForm::SpeichernClick() {
    const std::string path = AskReportFilePath(VerschmelzReportSaveDialog->windowTitle().toStdU16String(),
                                               VerschmelzReportSaveDialog->property("filter").toString().toStdU16String(),
                                               WideToUtf8(GetLangText("MeltTogether")) + ".txt");
    // An empty path means the user cancelled the file choice.
    if (path.empty()) return;
    bool saved = false;
    {
        // The wait cursor covers only building and saving the text, and it is restored before the
        // offer to open the file.
        const ScopedWaitCursor wait;
        saved = SaveReportFile(path, TextReportBytes(MergeReportText(report_)));
    }
    if (saved) OfferToOpenFile(path);
}

void TVerschmelzerForm::PruefenClick() {
    ToolsHostInUse().SearchEverywhere(" ; ");
    // The search fills HitList; with no hits the dialog stays open.
    if (!HitList) return;
    TPersonRef* first = HitList;
    while (first->Previous) first = first->Previous;
    // The mode and the current person are set before the sheet opens modally on that first hit.
    NewPersonMode = 0;
    CurrentPerson = first->Person;
    if (BlattForm) BlattForm->ShowModal();
    // The hit list is cleared once the sheet closes, and then the report closes with 1.
    ClearPersonRefList();
    done(1);
}
