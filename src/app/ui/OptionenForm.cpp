/*
 * Runs the options dialog. A tree on the left selects a page of a stacked widget; tree nodes and
 * pages share the indices of the Page constants. Each show loads the settings into state_ and
 * writes them into the controls through the table from OptionBindings plus some fields set by
 * hand. OK checks the margins, reads the controls back, applies and saves the settings and closes
 * with 1. GEDCOM import scenarios live in scenario_ and are shown, saved, copied and deleted
 * separately. Controls are found by object name, so the names used here and in the binding table
 * must match the widgets that BuildPages creates.
 */
#include "app/ui/OptionenForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "app/ui/MainWindowAccess.h"
#include "controls/ui/TntCheckGroupBox.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TOptionenForm* OptionenForm = nullptr;

namespace {

// These two convert between the settings' ANSI byte strings and Qt text by way of wide strings.
QString Ansi(const std::string& bytes) { return ToQString(AnsiToWide(bytes)); }
std::string ToAnsi(const QString& q) { return WideToAnsi(ToWide(q)); }

std::vector<QRadioButton*> RadiosOf(QWidget* container) {
    std::vector<QRadioButton*> radios;
    // Only direct children count, in child order, which is the order a Choice value indexes.
    for (QObject* c : container->children())
        if (auto* r = qobject_cast<QRadioButton*>(c)) radios.push_back(r);
    return radios;
}

std::vector<std::string> Lines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(ToAnsi(line));
    // A trailing newline would otherwise add an empty last line. Only one is dropped: "a\n\n"
    // splits into "a", "", "" and yields "a" and "".
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

QString JoinLines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& l : lines) list << Ansi(l);
    return list.join(QLatin1Char('\n'));
}

} // namespace

TOptionenForm::TOptionenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "OptionenForm", QStringLiteral("Optionen"));
    resize(760, 560);

    TabTreeView = new QTreeWidget(this);
    TabTreeView->setObjectName(QStringLiteral("TabTreeView"));
    TabTreeView->setHeaderHidden(true);
    TabTreeView->setFixedWidth(215);
    const char* nodes[PageCount] = {"Allgemein", "Verzeichnisse", "Suche", "Drucken", "Allgemein", "Listen", "Tafeln",
                                    "Ahnentafel (Poster)", "Stammtafel (Poster)", "GEDCOM-Import", "Datenschutz",
                                    "Dateiverknüpfung", "Plausibilitätsprüfung"};
    for (int i = 0; i < PageCount; ++i) {
        // Pages PageDruckenAllgemein through PageDruckenStammtafelPoster hang under the node of
        // PageDrucken, which must come earlier in the list so that it already exists; all other
        // pages are top-level nodes. nodes_[i] is the item for page i.
        const bool child = i >= PageDruckenAllgemein && i <= PageDruckenStammtafelPoster;
        auto* item = child ? new QTreeWidgetItem(nodes_[PageDrucken]) : new QTreeWidgetItem(TabTreeView);
        item->setText(0, QString::fromUtf8(nodes[i]));
        nodes_.push_back(item);
    }
    connect(TabTreeView, &QTreeWidget::itemClicked, this, &TOptionenForm::TabTreeViewClick);
    // Both clicks and keyboard moves of the current item switch the page.
    connect(TabTreeView, &QTreeWidget::currentItemChanged, this, &TOptionenForm::TabTreeViewClick);

    _PageControl1 = new QStackedWidget(this);
    _PageControl1->setObjectName(QStringLiteral("_PageControl1"));
    BuildPages();

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    connect(OK, &QPushButton::clicked, this, &TOptionenForm::OKClick);
    // Abbruch closes with 2 without reading the pages; the next show reloads state_, so the edits
    // are dropped.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });

    auto* top = new QHBoxLayout;
    top->addWidget(TabTreeView);
    top->addWidget(_PageControl1, 1);
    auto* buttons = RightAlignedRow({OK, Abbruch});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

TOptionenForm::~TOptionenForm() {
    if (OptionenForm == this) OptionenForm = nullptr;
}

void TOptionenForm::FormCreate() {
    GedcomImportPageControl->setCurrentIndex(1);
    FormCreateConventions(this);
    TabTreeView->setCurrentItem(nodes_[0]);
    // StartPageIndex is the page the next show opens on; showEvent uses it once and then sets it
    // to -1, so later shows keep the page last used.
    StartPageIndex = 0;
    SetPanelColor(NavigatorColor);
}

int TOptionenForm::ShowModal() { return ExecModal(*this); }

QWidget* TOptionenForm::PageWidget(int index) const {
    return index >= 0 && index < _PageControl1->count() ? _PageControl1->widget(index) : nullptr;
}

int TOptionenForm::ActivePage() const { return _PageControl1->currentIndex(); }

QWidget* TOptionenForm::Control(const char* name) const { return findChild<QWidget*>(QLatin1String(name)); }

void TOptionenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShowConventions(this);
    TabTreeView->expandAll();
    FillPages();
    if (StartPageIndex >= 0) {
        SetPage(StartPageIndex);
        StartPageIndex = -1;
    }
    // Called even when the page did not change, so that the help context and the max-age fields
    // match the page shown.
    _PageControl1Change();
    TabTreeView->setFocus();
}

void TOptionenForm::SetPage(int index) {
    if (index < 0 || index >= PageCount) return;
    _PageControl1->setCurrentIndex(index);
    // The tree's signals are blocked so that setting its current item does not re-enter
    // TabTreeViewClick.
    const QSignalBlocker block(TabTreeView);
    TabTreeView->setCurrentItem(nodes_[static_cast<std::size_t>(index)]);
}

void TOptionenForm::TabTreeViewClick() {
    QTreeWidgetItem* item = TabTreeView->currentItem();
    auto it = std::find(nodes_.begin(), nodes_.end(), item);
    // A null item or one outside nodes_ leaves the page as it is.
    if (it == nodes_.end()) return;
    _PageControl1->setCurrentIndex(static_cast<int>(it - nodes_.begin()));
    _PageControl1Change();
}

void TOptionenForm::_PageControl1Change() {
    // The dialog's own help context follows the shown page, so a help request that reaches the
    // dialog uses that page's context.
    if (QWidget* page = _PageControl1->currentWidget()) setProperty("helpContext", page->property("helpContext"));
    SyncMaxAge(ActivePage());
}

void TOptionenForm::UnterkategorieClick(int tag) {
    // The tag is an offset from PageDrucken, so tag 0 shows the Drucken page itself.
    SetPage(PageDrucken + tag);
    _PageControl1Change();
}

void TOptionenForm::SyncMaxAge(int page) {
    auto* privacy = static_cast<QLineEdit*>(Control("EditDSmaxAlter"));
    auto* plausi = static_cast<QLineEdit*>(Control("EditPlausiMaxAlter"));
    // The privacy page and the plausibility page show the same maximum age in two fields; on a
    // switch to one of them, that page's field takes the other's text.
    if (page == PageDatenschutz) privacy->setText(plausi->text());
    else if (page == PagePlausi) plausi->setText(privacy->text());
}

// The colour is kept as an int property of ColorPanel, so the panel holds the unsaved choice
// between FillPages, the colour dialog and ReadPages.
int TOptionenForm::ColorOfPanel() const { return ColorPanel->property("color").toInt(); }

void TOptionenForm::SetPanelColor(int color) {
    ColorPanel->setProperty("color", color);
    QPalette pal = ColorPanel->palette();
    // Colours are kept as the Windows colour values: red in the low byte.
    pal.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    ColorPanel->setPalette(pal);
}

// ---- pages <-> state ------------------------------------------------------------

void TOptionenForm::FillPages() {
    // state_ is reloaded on every show, so edits left by a cancelled run are discarded.
    state_.Load(true);
    const auto& bindings = OptionBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const OptionBinding& b = bindings[i];
        // state_.values runs parallel to the binding table: entry i holds the value of binding i.
        const int v = state_.values[i];
        const QString name = QLatin1String(b.control);
        // A control name with a dot, such as "List.3", addresses item 3 of the list widget "List",
        // whose check state carries the value; dot > 0 keeps a leading dot from being read this
        // way.
        if (const int dot = static_cast<int>(name.indexOf(QLatin1Char('.'))); dot > 0) {
            auto* list = findChild<QListWidget*>(name.left(dot));
            if (QListWidgetItem* item = list->item(name.mid(dot + 1).toInt()))
                item->setCheckState(v ? Qt::Checked : Qt::Unchecked);
            continue;
        }
        QWidget* w = Control(b.control);
        switch (b.kind) {
        case OptionControl::Check:
        case OptionControl::InvertedCheck:
            // Check and InvertedCheck are filled alike from the stored value; the check group box
            // type is tried before a plain check box.
            if (auto* g = qobject_cast<TTntCheckCustomGroupBox*>(w)) g->SetChecked(v != 0);
            else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(v != 0);
            break;
        case OptionControl::Choice:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // An out-of-range value leaves the combo box on its current entry.
                if (v >= 0 && v < combo->count()) combo->setCurrentIndex(v);
            } else {
                // A value without a button leaves the buttons as they were.
                const auto radios = RadiosOf(w);
                if (v >= 0 && v < static_cast<int>(radios.size())) radios[static_cast<std::size_t>(v)]->setChecked(true);
            }
            break;
        case OptionControl::Number: static_cast<QLineEdit*>(w)->setText(QString::number(v)); break;
        case OptionControl::Spin: static_cast<QSpinBox*>(w)->setValue(v); break;
        }
    }
    SetPanelColor(state_.NavigatorColor);
    // Items 2 and 5 of the general options list carry the splash and tip settings outside the
    // binding table.
    AllgemeineOptionen->item(2)->setCheckState(state_.ShowSplash ? Qt::Checked : Qt::Unchecked);
    AllgemeineOptionen->item(5)->setCheckState(state_.TipsAtStart ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < 5; ++i) FolderEdits[i]->setText(QString::fromStdString(state_.Folders[i]));
    for (int i = 0; i < 12; ++i) TextModuleEdits[i]->setText(ToQString(state_.TextModules[i]));
    AbstandZwischenRahmen->setValue(state_.FrameDistance);
    BackgroundPictureFile = state_.BackgroundPictureFile;
    // Only the file name is shown; the full path stays in BackgroundPictureFile until ReadPages
    // stores it.
    BackgroundPictureNameEdit->setText(ToQString(FileNamePart(BackgroundPictureFile)));
    TafelUeberschriftEdit->setText(ToQString(state_.TafelUeberschriftText));
    scenario_.Rebuild(SystemDateSeparator, SystemShortDateFormat);
    ShowScenario();
    // Each show opens the GEDCOM sub-tabs on their first tab.
    GedcomImportPageControl->setCurrentIndex(0);
    UpdateGedcomTab();
    UpdateEnabling();
}

void TOptionenForm::ReadPages() {
    const auto& bindings = OptionBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const OptionBinding& b = bindings[i];
        int& v = state_.values[i];
        const QString name = QLatin1String(b.control);
        if (const int dot = static_cast<int>(name.indexOf(QLatin1Char('.'))); dot > 0) {
            auto* list = findChild<QListWidget*>(name.left(dot));
            // A checked item stores 1 and any other state stores 0.
            if (QListWidgetItem* item = list->item(name.mid(dot + 1).toInt())) v = item->checkState() == Qt::Checked;
            continue;
        }
        QWidget* w = Control(b.control);
        switch (b.kind) {
        case OptionControl::Check:
        case OptionControl::InvertedCheck:
            if (auto* g = qobject_cast<TTntCheckCustomGroupBox*>(w)) v = g->GetChecked();
            else if (auto* c = qobject_cast<QCheckBox*>(w)) v = c->isChecked();
            break;
        case OptionControl::Choice:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // A combo box without a current entry (-1) stores 0.
                v = std::max(combo->currentIndex(), 0);
            } else {
                // With no radio button checked the value is 0; if several are checked, the last
                // one wins.
                v = 0;
                const auto radios = RadiosOf(w);
                for (std::size_t r = 0; r < radios.size(); ++r)
                    if (radios[r]->isChecked()) v = static_cast<int>(r);
            }
            break;
        case OptionControl::Number: v = LeadingNumber(static_cast<QLineEdit*>(w)->text().toStdString()); break;
        case OptionControl::Spin: v = static_cast<QSpinBox*>(w)->value(); break;
        }
    }
    state_.NavigatorColor = ColorOfPanel();
    state_.ShowSplash = AllgemeineOptionen->item(2)->checkState() == Qt::Checked;
    state_.TipsAtStart = AllgemeineOptionen->item(5)->checkState() == Qt::Checked;
    for (int i = 0; i < 5; ++i) state_.Folders[i] = FolderEdits[i]->text().toStdString();
    for (int i = 0; i < 12; ++i) state_.TextModules[i] = ToWide(TextModuleEdits[i]->text());
    state_.FrameDistance = AbstandZwischenRahmen->value();
    state_.BackgroundPictureFile = BackgroundPictureFile;
    state_.TafelUeberschriftText = ToWide(TafelUeberschriftEdit->text());
}

void TOptionenForm::OKClick() {
    // Text modules 6 to 9 are copied first because BadMargin checks them before the rest of the
    // pages is read.
    for (int i = 0; i < 4; ++i) state_.TextModules[6 + i] = ToWide(TextModuleEdits[6 + i]->text());
    // BadMargin gives the offset of the first rejected margin field, or a negative value when all
    // pass; for example, 2 puts the focus on TextModuleEdits[8] on the general print page.
    if (const int bad = state_.BadMargin(); bad >= 0) {
        SetPage(PageDruckenAllgemein);
        _PageControl1Change();
        TextModuleEdits[6 + bad]->setFocus();
        ShowMessageBox(GetLangText("ValueIsNotNumeric"), MB_ICONEXCLAMATION);
        return;
    }
    SyncMaxAge(ActivePage());
    ReadPages();
    state_.Apply();
    // Both steps are skipped when there is no main window or it has no auto-save timer.
    if (MainWindowAccess* main = MainWindow()) main->SetRecentFilesShown(LetzteAHN != 0);
    if (QTimer* timer = MainWindowAutoSaveTimer()) ApplyAutoSaveTimer(*timer, AutoSpeichernMinuten, AutoSpeichern != 0);
    // Choosing not to link takes back what this program registered for the type.
    if (AhnLink == 0) UnlinkFamilyFileType();
    if (GedLink == 0) UnlinkGedcomFileType();
    ReadScenario();
    scenario_.Save();
    SaveGeneralSettings();
    SavePrintSettings();
    done(1);
}

void TOptionenForm::ApplyAutoSaveTimer(QTimer& timer, int minutes, bool on) {
    // Minutes become milliseconds clamped to the int range: 5 minutes give 300000 ms, any count
    // from 35792 minutes up is capped at INT_MAX, and negative counts become 0.
    const long long ms = std::clamp<long long>(static_cast<long long>(minutes) * 60000, 0, INT_MAX);
    // The timer is stopped and reset only when the interval actually changes, so an unchanged
    // setting does not restart a running countdown.
    if (ms != timer.interval()) {
        timer.stop();
        timer.setInterval(static_cast<int>(ms));
    }
    // Starts or stops only when the state differs; a timer stopped above for a new interval is
    // started again here when on.
    if (timer.isActive() != on) {
        if (on) timer.start();
        else timer.stop();
    }
}

void TOptionenForm::UpdateEnabling() {
    // The minutes for auto-save and each generation limit are enabled only while their switch is
    // on; the sibling limit needs both its group box and its own check box.
    auto checked = [this](const char* name) { return static_cast<QCheckBox*>(Control(name))->isChecked(); };
    const bool autoSave = checked("cbAutoSpeichern");
    Control("seAutoSpeichern")->setEnabled(autoSave);
    Control("LabelMinuten")->setEnabled(autoSave);
    Control("MaxAnzGenAT")->setEnabled(checked("NichtAlleGenAT"));
    Control("MaxAnzGenST")->setEnabled(checked("NichtAlleGenST"));
    auto* siblings = static_cast<TTntCheckGroupBox*>(Control("GeschwisterAT"));
    Control("GwMaxAnzGenAT")->setEnabled(siblings->GetChecked() && checked("GwNichtAlleGenAT"));
}

// ---- page handlers --------------------------------------------------------------

void TOptionenForm::HTMLFarbwahlClick() {
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    const int c = ColorOfPanel();
    // Example: the stored value 0x0080FF becomes red 255, green 128 and blue 0.
    dialog.setCurrentColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.currentColor();
    // The colour is packed back in the same order, red in the low byte, that SetPanelColor reads.
    SetPanelColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

void TOptionenForm::FolderButtonClick(int index) {
    // Indices 0 to 4 match FolderEdits; the folder browser is titled with the text of the button's
    // label.
    const char* labels[5] = {"LabelAhnPath", "LabelSBPath", "LabelTxtPath", "LabelPicPath", "LabelTafelPicPath"};
    const QString title = static_cast<QLabel*>(Control(labels[index]))->text();
    const std::string folder = BrowseForFolder(ToWide(title), FolderEdits[index]->text().toStdString());
    if (!folder.empty()) FolderEdits[index]->setText(QString::fromStdString(folder));
}

void TOptionenForm::SetSearchFieldChecks(bool value) {
    for (QObject* c : Control("SuchbereichPanel")->children())
        if (auto* box = qobject_cast<QCheckBox*>(c)) box->setChecked(value);
}

void TOptionenForm::LinkAhnClick() { LinkFamilyFileType(); }
void TOptionenForm::LinkGedClick() { LinkGedcomFileType(); }

void TOptionenForm::FontwhlenClick() {
    QFontDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    // Text modules 10 and 11 hold the font family and the point size; a size below 1 or
    // non-numeric text becomes 1.
    QFont font(TextModuleEdits[10]->text());
    font.setPointSize(std::max(1, TextModuleEdits[11]->text().toInt()));
    dialog.setCurrentFont(font);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QFont chosen = dialog.currentFont();
    TextModuleEdits[10]->setText(chosen.family());
    TextModuleEdits[11]->setText(QString::number(chosen.pointSize()));
}

void TOptionenForm::SelectBackgroundPictureClick() {
    FileDialogRequest request;
    request.title = u"Bild hinzufügen";
    // The dialog starts in folder setting 4 with a trailing slash, or with no path when that
    // setting is empty.
    request.path = FolderSettings[4].empty() ? std::string() : FolderSettings[4] + "/";
    request.filter = u"Bitmaps (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                     u"Metadateien (*.wmf;*.emf)|*.wmf;*.emf|"
                     u"Alle Bilddateien|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.wmf;*.emf|Alle Dateien (*.*)|*";
    request.filterRow = 5;
    const FileDialogResult result = Ui().OpenFileDialog(request);
    if (!result.accepted || result.path.empty()) return;
    BackgroundPictureFile = result.path;
    BackgroundPictureNameEdit->setText(ToQString(FileNamePart(result.path)));
    // Choosing a picture also switches the background picture group box on.
    static_cast<TTntCheckGroupBox*>(Control("UseBackgroundPictureCB"))->SetChecked(true);
}

// ---- GEDCOM scenarios -----------------------------------------------------------

void TOptionenForm::ShowScenario() {
    // While this is set, SzenariowahlChange returns at once, so clearing and refilling the combo
    // box does not reload the scenario midway.
    fillingScenario_ = true;
    Szenariowahl->clear();
    for (const std::string& name : scenario_.Names) Szenariowahl->addItem(Ansi(name));
    Szenariowahl->setCurrentIndex(scenario_.Selected);
    const GedcomScenario& s = scenario_.Scenario;
    static_cast<TTntCheckGroupBox*>(Control("IgnoreActive"))->SetChecked(s.UseIgnoreList);
    static_cast<TTntCheckGroupBox*>(Control("ReplaceActive"))->SetChecked(s.UseReplaceList);
    _IgnoreList->setPlainText(JoinLines(s.IgnoreList));
    _ReplaceList->setPlainText(JoinLines(s.ReplaceList));
    int separator = 0;
    int format = 0;
    ScenarioChoiceFromFormat(s.DateSeparator, s.ShortDateFormat, separator, format);
    _cbDatumstrenner->setCurrentIndex(separator);
    cbDatumsformat->setCurrentIndex(format);
    ShowDateExample();
    fillingScenario_ = false;
}

void TOptionenForm::ReadScenario() {
    GedcomScenario& s = scenario_.Scenario;
    s.UseIgnoreList = static_cast<TTntCheckGroupBox*>(Control("IgnoreActive"))->GetChecked();
    s.UseReplaceList = static_cast<TTntCheckGroupBox*>(Control("ReplaceActive"))->GetChecked();
    s.IgnoreList = Lines(_IgnoreList);
    s.ReplaceList = Lines(_ReplaceList);
}

void TOptionenForm::ShowDateExample() {
    const CalendarDate today = Today();
    Datumsbeispiel->setText(QString::fromStdString(
        FormatDateAs(scenario_.Scenario.ShortDateFormat, today.year, today.month, today.day)));
}

void TOptionenForm::FormatChange() {
    // The two combo boxes are turned back into the scenario's separator and format, then the
    // example date is redrawn with today's date.
    ScenarioFormatFromChoice(_cbDatumstrenner->currentIndex(), cbDatumsformat->currentIndex(),
                             scenario_.Scenario.DateSeparator, scenario_.Scenario.ShortDateFormat);
    ShowDateExample();
}

void TOptionenForm::SzenariowahlChange() {
    if (fillingScenario_) return;
    // The new selection is loaded and shown without reading the controls first, so unsaved list
    // edits of the previous scenario are not kept.
    scenario_.Selected = Szenariowahl->currentIndex();
    scenario_.LoadSelected(SystemDateSeparator, SystemShortDateFormat);
    ShowScenario();
    UpdateGedcomTab();
}

void TOptionenForm::UpdateGedcomTab() {
    // The ignore and replace controls are enabled only while NotesActive or SourcesActive is
    // checked.
    const bool on = static_cast<QCheckBox*>(Control("NotesActive"))->isChecked() ||
                    static_cast<QCheckBox*>(Control("SourcesActive"))->isChecked();
    for (const char* name : {"IgnoreActive", "ReplaceActive", "ReplaceOnly"}) Control(name)->setEnabled(on);
}

void TOptionenForm::Speichern1Click() {
    // The lists are read from the text boxes first so their edits reach the saved scenario.
    ReadScenario();
    scenario_.Save();
}

void TOptionenForm::Kopieren1Click() {
    FileDialogRequest request;
    request.title = u"Gedcom Szenario speichern";
    // The scenario folder comes from the write path of the placeholder name "x" and is created if
    // needed before the dialog opens there.
    request.path = std::filesystem::path(GedcomScenarioWritePath("x")).parent_path().string() + "/";
    CreateDirectories(request.path);
    request.filter = u"Gedcom Szenario (*.ini)|*.ini";
    const FileDialogResult result = Ui().SaveFileDialog(request);
    if (!result.accepted || result.path.empty()) return;
    // The copy goes into the scenario folder under the chosen name, wherever the dialog was.
    ReadScenario();
    // Only the chosen file's stem names the scenario; for example, a chosen file Mine.ini is saved
    // as the scenario "Mine".
    if (scenario_.SaveAs(std::filesystem::path(result.path).stem().string())) ShowScenario();
}

void TOptionenForm::Lschen1Click() {
    ReadScenario();
    // The display is refreshed only when DeleteSelected reports a deletion.
    if (scenario_.DeleteSelected(SystemDateSeparator, SystemShortDateFormat)) ShowScenario();
}
