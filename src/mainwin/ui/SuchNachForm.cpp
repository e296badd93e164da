/*
 * Builds the search-and-replace dialog with three tab pages (search, word list, replace) and
 * copies its widgets to and from SuchNachFormState. On each show the widgets are first stored into
 * State, then State.Load may change State, then the loaded values go back into the widgets. OK
 * stores again and lets State.Apply refuse. The word list is loaded from and saved to files
 * through the search-word functions. The search and repeat-search commands run through
 * ExecuteSearch and RepeatSearchCommand, with calls that reach this form, the hit list form and
 * the person sheet.
 */
#include "mainwin/ui/SuchNachForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "app/ui/OptionenForm.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/SearchCommand.h"
#include "mainwin/SearchWordFiles.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "platform/MessageBox.h"
#include "platform/QtStrings.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

// Set by the program's form creation; the destructor resets it only while it still points at the
// dying form.
TSuchNachForm* SuchNachForm = nullptr;

TSuchNachForm::TSuchNachForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "SuchNachForm", QStringLiteral("Suchen und Ersetzen"));
    resize(388, 276);

    GroupBox1 = NamedWidget(new QGroupBox(this), "GroupBox1");
    PageControl = NamedWidget(new QTabWidget(GroupBox1), "PageControl");
    // Each page is created without a parent; addTab gives it the tab widget as parent.
    auto page = [this](const char* name, const QString& caption) {
        auto* w = NamedWidget(new QWidget, name);
        PageControl->addTab(w, caption);
        return w;
    };
    SuchSeite = page("SuchSeite", QStringLiteral("Suchen"));
    SuchlistSeite = page("SuchlistSeite", QStringLiteral("Suchliste"));
    ErsetzSeite = page("ErsetzSeite", QStringLiteral("Ersetzen"));

    // Search page.
    Label1 = NamedWidget(new QLabel(QStringLiteral("Suchen nach:"), SuchSeite), "Label1");
    Suchbegriff = NamedWidget(new QLineEdit(SuchSeite), "Suchbegriff");
    Label1->setBuddy(Suchbegriff);
    PhonetischeSuche = NamedWidget(new QCheckBox(QStringLiteral("Phonetische Suche"), SuchSeite), "PhonetischeSuche");
    alleWoerter = NamedWidget(new QRadioButton(QString::fromUtf8("alle Wörter (UND-Verknüpfung)"), SuchSeite), "alleWoerter");
    einesderWoerter =
        NamedWidget(new QRadioButton(QString::fromUtf8("eines der Wörter (ODER-Verknüpfung)"), SuchSeite), "einesderWoerter");
    genauerText = NamedWidget(new QRadioButton(QStringLiteral("genauer Text"), SuchSeite), "genauerText");
    // This is the starting mode only until the first show, when LoadWidgets sets the mode from
    // State.
    alleWoerter->setChecked(true);
    auto* search = new QVBoxLayout(SuchSeite);
    search->addWidget(Label1);
    search->addWidget(Suchbegriff);
    search->addWidget(PhonetischeSuche);
    search->addWidget(alleWoerter);
    search->addWidget(einesderWoerter);
    search->addWidget(genauerText);
    search->addStretch();

    // Word-list page.
    SWListe = NamedWidget(new QPlainTextEdit(SuchlistSeite), "SWListe");
    // Without wrapping, each visible line is one entry of WordListLines, because StoreWidgets
    // splits the text only at newlines.
    SWListe->setLineWrapMode(QPlainTextEdit::NoWrap);
    SWListe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Laden = NamedWidget(new QPushButton(QStringLiteral("&Laden..."), SuchlistSeite), "Laden");
    Speichern = NamedWidget(new QPushButton(QStringLiteral("&Speichern..."), SuchlistSeite), "Speichern");
    // Not auto-default, so these buttons do not become the default button when they have focus.
    for (QPushButton* b : {Laden, Speichern}) b->setAutoDefault(false);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(Laden);
    listButtons->addWidget(Speichern);
    listButtons->addStretch();
    auto* list = new QHBoxLayout(SuchlistSeite);
    list->addWidget(SWListe, 1);
    list->addLayout(listButtons);
    connect(Laden, &QPushButton::clicked, this, &TSuchNachForm::LadenClick);
    connect(Speichern, &QPushButton::clicked, this, &TSuchNachForm::SpeichernClick);

    // Replace page.
    Label2 = NamedWidget(new QLabel(QStringLiteral("Suchen nach:"), ErsetzSeite), "Label2");
    Suchwoerter = NamedWidget(new QLineEdit(ErsetzSeite), "Suchwoerter");
    Label2->setBuddy(Suchwoerter);
    Label3 = NamedWidget(new QLabel(QStringLiteral("Ersetzen durch:"), ErsetzSeite), "Label3");
    Ersetzwoerter = NamedWidget(new QLineEdit(ErsetzSeite), "Ersetzwoerter");
    Label3->setBuddy(Ersetzwoerter);
    auto* replace = new QVBoxLayout(ErsetzSeite);
    replace->addWidget(Label2);
    replace->addWidget(Suchwoerter);
    replace->addWidget(Label3);
    replace->addWidget(Ersetzwoerter);
    replace->addStretch();

    Suchliste = NamedWidget(new QCheckBox(QStringLiteral("Trefferliste vorab anzeigen"), GroupBox1), "Suchliste");
    GeschlosseneGruppe =
        NamedWidget(new QCheckBox(QStringLiteral("geschlossene Suchgruppe"), GroupBox1), "GeschlosseneGruppe");
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(PageControl, 1);
    group->addWidget(Suchliste);
    group->addWidget(GeschlosseneGruppe);

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    Optionen = NamedWidget(new QPushButton(QStringLiteral("O&ptionen..."), this), "Optionen");
    for (QPushButton* b : {Abbruch, Optionen}) b->setAutoDefault(false);
    connect(OK, &QPushButton::clicked, this, &TSuchNachForm::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &TSuchNachForm::AbbruchClick);
    connect(Optionen, &QPushButton::clicked, this, &TSuchNachForm::OptionenClick);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    buttons->addSpacing(12);
    buttons->addWidget(Optionen);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
}

TSuchNachForm::~TSuchNachForm() {
    if (SuchNachForm == this) SuchNachForm = nullptr;
}

void TSuchNachForm::FormCreate() {
    FormCreateConventions(this);
    // The header requires SearchOnly to be set before each show; this value only covers the time
    // before the first one.
    State.SearchOnly = 1;
    PageControl->setCurrentWidget(SuchSeite);
}

void TSuchNachForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TSuchNachForm::FormShow() {
    FormShowConventions(this);
    // Storing first gives State.Load the current widget values. LoadWidgets sets no text fields,
    // so the search and replace texts keep whatever the user typed.
    StoreWidgets();
    State.Load();
    LoadWidgets();
    // The caption is the language text under the key that State holds, so the title can differ
    // between search and replace.
    setWindowTitle(ToQString(GetLangText(State.CaptionKey.c_str())));
    // The control is found by the object name given by NamedWidget; if no child has that name, the
    // focus is left as it is.
    if (QWidget* focus = findChild<QWidget*>(QString::fromLatin1(State.FocusControl()))) focus->setFocus();
}

void TSuchNachForm::StoreWidgets() {
    State.ActivePage = PageControl->currentIndex();
    State.SearchTerm = ToWide(Suchbegriff->text());
    State.Phonetic = PhonetischeSuche->isChecked();
    // Checked in this order: exact text, then any word, and otherwise all words.
    State.WordMode = genauerText->isChecked() ? ExactText : einesderWoerter->isChecked() ? AnyOfTheWords : AllWords;
    State.WordListLines.clear();
    // Splitting keeps empty parts: an empty edit gives one empty line, and "a\nb\n" gives "a", "b"
    // and "".
    const QStringList lines = SWListe->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) State.WordListLines.push_back(ToWide(line));
    State.ReplaceSearchText = ToWide(Suchwoerter->text());
    State.ReplaceWithText = ToWide(Ersetzwoerter->text());
    State.ShowHitListFirst = Suchliste->isChecked();
    State.ClosedSearchGroup = GeschlosseneGruppe->isChecked();
}

void TSuchNachForm::LoadWidgets() {
    // SearchPageReplace is the index of the replace tab; the tab is hidden unless State allows it.
    PageControl->setTabVisible(SearchPageReplace, State.ReplacePageVisible);
    PageControl->setCurrentIndex(State.ActivePage);
    // Any mode other than ExactText or AnyOfTheWords checks alleWoerter.
    SetWordMode(State.WordMode);
    PhonetischeSuche->setChecked(State.Phonetic);
    Suchliste->setChecked(State.ShowHitListFirst);
    GeschlosseneGruppe->setChecked(State.ClosedSearchGroup);
}

void TSuchNachForm::SetWordMode(int mode) {
    (mode == ExactText ? genauerText : mode == AnyOfTheWords ? einesderWoerter : alleWoerter)->setChecked(true);
}

void TSuchNachForm::OKClick() {
    StoreWidgets();
    // Apply returns a language key for its refusal, or an empty string when it accepts. After a
    // refusal the dialog stays open with the focus in the replace-with field.
    const std::string refused = State.Apply();
    if (!refused.empty()) {
        ShowMessageBox(GetLangText(refused.c_str()), MB_ICONEXCLAMATION);
        Ersetzwoerter->setFocus();
        return;
    }
    done(SearchDialogOk);
}

void TSuchNachForm::AbbruchClick() { done(SearchDialogCancel); }

void TSuchNachForm::reject() { AbbruchClick(); }

void TSuchNachForm::OptionenClick() {
    // State must hold the current widget values before the options dialog runs. AfterOptions is
    // called even without an options form, with false.
    StoreWidgets();
    State.BeforeOptions();
    bool accepted = false;
    if (OptionenForm) {
        OptionenForm->StartPageIndex = TOptionenForm::PageSuche;
        accepted = OptionenForm->ShowModal() == 1;
    }
    State.AfterOptions(accepted);
    // Only an accepted options dialog can change the word mode, so the radio buttons are set again
    // only then.
    if (accepted) SetWordMode(State.WordMode);
}

void TSuchNachForm::LadenClick() {
    // The loaded words replace the whole edit, joined with newlines; State sees them only at the
    // next StoreWidgets.
    LoadSearchWords();
    QStringList lines;
    for (const WideString& word : ShowSearchWords()) lines.push_back(ToQString(word));
    SWListe->setPlainText(lines.join(QLatin1Char('\n')));
}

void TSuchNachForm::SpeichernClick() {
    StoreWidgets();
    // Every line is passed to SetSearchWords, empty ones included.
    SetSearchWords(State.WordListLines);
    SaveSearchWords();
}

namespace {

// showPersonSheet is set only if a sheet is available when the calls are built. The hit list
// answers SearchDialogCancel when SuchlisteForm does not exist. processEvents lets Qt handle
// pending events during a long search.
SearchCommandCalls DialogCalls(TSuchNachForm* form) {
    SearchCommandCalls calls;
    calls.showSearchDialog = [form] { return ExecModal(*form); };
    calls.showHitList = [](bool replaceButtonShown, const std::function<void()>& replaced) {
        return SuchlisteForm ? SuchlisteForm->ShowHits(replaceButtonShown, replaced) : SearchDialogCancel;
    };
    if (SheetCalls().SheetAvailable()) calls.showPersonSheet = [] { SheetCalls().ShowSheet(0, -1); };
    calls.processEvents = [] { QCoreApplication::processEvents(); };
    return calls;
}

} // namespace

void TSuchNachForm::ExecuteSearchDialog(bool searchOnly, MainView& view) {
    // The calls are built again for each command, so sheet availability is checked every time.
    ExecuteSearch(searchOnly, State, DialogCalls(this), view);
}

void TSuchNachForm::RepeatSearchClick(MainView& view) { RepeatSearchCommand(State, DialogCalls(this), view); }
