// The pages of the options dialog: their controls and layout.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/OptionenForm.h"
#include "controls/ui/TntCheckGroupBox.h"
#include "platform/ui/DialogFrame.h"

namespace {

// Turns a UTF-8 literal into a QString. Every visible text here goes through it so that umlauts
// such as "ü" or "ß" come out as written.
QString U(const char* text) { return QString::fromUtf8(text); }

QLabel* Label(QWidget* parent, const char* name, const char* text) {
    return NamedWidget(new QLabel(U(text), parent), name);
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    return NamedWidget(new QCheckBox(U(text), parent), name);
}

// The name is optional. Radio buttons inside groups marked with the "radioGroup" property are made
// with a null name, and they then keep an empty object name.
QRadioButton* Radio(QWidget* parent, const char* name, const char* text) {
    auto* r = new QRadioButton(U(text), parent);
    if (name) r->setObjectName(QLatin1String(name));
    return r;
}

// A plain titled group box. Check groups are made by CheckGroup instead.
QGroupBox* Group(QWidget* parent, const char* name, const char* title) {
    return NamedWidget(new QGroupBox(U(title), parent), name);
}

// A check group box with the caption given and its box aligned to the right. Every check group on
// the pages is made through here.
TTntCheckGroupBox* CheckGroup(QWidget* parent, const char* name, const char* caption) {
    auto* g = NamedWidget(new TTntCheckGroupBox(parent), name);
    g->SetCaption(U(caption));
    g->SetBoxAlignment(Qt::AlignRight);
    return g;
}

// Both limits are inclusive. For example, Spin(g, "SichKopie", 0, 999) accepts 0 and 999. The
// fixed maximum width keeps the spin boxes small inside the rows.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max) {
    auto* s = NamedWidget(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setMaximumWidth(80);
    return s;
}

// Digits and backspace only, as typed; pasted text is taken as it is.
class DigitsOnly : public QObject {
public:
    using QObject::QObject;

protected:
    // A key press is eaten when its text is one printable character that is not 0 to 9, and
    // neither Ctrl nor Alt is held. Typing "a" or "-" is dropped and "5" passes. Backspace passes
    // because its text is a control character, and Ctrl+V passes because of its modifier. Text
    // longer than one character also passes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString t = key->text();
            if (t.size() == 1 && t[0].isPrint() && !(t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return true;
        }
        // Every other event, and every key that was not eaten, goes on to the normal handling.
        return QObject::eventFilter(watched, event);
    }
};

// A narrow line edit for whole numbers. The filter object is shared by all number edits of the
// dialog and is only watched here, not owned.
QLineEdit* NumberEdit(QWidget* parent, const char* name, QObject* filter) {
    auto* e = NamedWidget(new QLineEdit(parent), name);
    e->setMaximumWidth(60);
    e->installEventFilter(filter);
    return e;
}

// With stretch on, a trailing stretch pushes the widgets to the left edge of the row. Rows built
// with stretch off let the widgets share the full width.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    if (stretch) row->addStretch();
    return row;
}

// The layout becomes the widget's own layout. Check groups get fixed margins of 10, 22, 10 and 8
// instead of the layout defaults, which leaves the larger space at the top.
QVBoxLayout* Column(QWidget* w, bool checkGroup = false) {
    auto* l = new QVBoxLayout(w);
    if (checkGroup) l->setContentsMargins(10, 22, 10, 8);
    return l;
}

// Items have no names or data of their own, so each option is known only by its position in the
// list. Every item can be checked and starts unchecked.
QListWidget* CheckList(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* list = NamedWidget(new QListWidget(parent), name);
    for (const char* text : items) {
        auto* item = new QListWidgetItem(U(text), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

} // namespace

// The digit filter is parented to the dialog, so it lives as long as the number edits that use it
// on the privacy and plausibility pages.
void TOptionenForm::BuildPages() {
    auto* digits = new DigitsOnly(this);
    // The four arrays below run in the order of the Page enum and must stay in step with it. Index
    // i of each array belongs to page i.
    const char* pageNames[PageCount] = {"Allgemein", "Verzeichnisse", "Suche", "Drucken", "_DruckenAllgemein",
                                        "DruckenListen", "DruckenTafeln", "DruckenAhnentafelPoster",
                                        "DruckenStammtafelPoster", "Gedcom", "Datenschutz", "TabSheet2", "Plausi"};
    const char* titleNames[PageCount] = {"TitelAllgemein", "TitelVerzeichnisse", "TitelSuche", "TitelDrucken",
                                         "TitelDruckenAllgemein", "TitelDruckenListen", "TitelDruckenTafeln",
                                         "TitelAhnentafelPoster", "TitelStammtafelPoster", "TitelGedcom",
                                         "TitelDatenschutz", "TitelDateiverknuepfung", "TitelPlausi"};
    const char* titles[PageCount] = {"Allgemein", "Verzeichnisse", "Suche", "Drucken", "Drucken - Allgemein",
                                     "Drucken - Listen", "Drucken - Tafeln", "Drucken - Ahnentafel (Poster)",
                                     "Drucken - Stammtafel (Poster)", "GEDCOM-Import", "Datenschutz",
                                     "Dateiverknüpfung", "Plausibilitätsprüfung"};
    // The help context of each page. The five print pages, from PageDrucken to
    // PageDruckenStammtafelPoster, share one value.
    const int contexts[PageCount] = {4671, 4672, 4673, 4674, 4674, 4674, 4674, 4674, 4674, 4675, 4676, 4677, 4678};
    // One body layout per page, kept only while the pages are built and handed to the matching
    // Create...Page builder.
    QVBoxLayout* body[PageCount] = {};
    // Pages are added to the stack in enum order, so a page's stack index equals its Page value.
    // This loop must run before the builders, because each builder finds its page through
    // PageWidget. It also needs _PageControl1 to exist already.
    for (int i = 0; i < PageCount; ++i) {
        auto* page = NamedWidget(new QWidget, pageNames[i]);
        page->setProperty("helpContext", contexts[i]);
        auto* layout = new QVBoxLayout(page);
        auto* title = Label(page, titleNames[i], titles[i]);
        // The page's name on a sky-blue band, bold Arial of 23 pixels.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(23);
        f.setBold(true);
        title->setFont(f);
        title->setAutoFillBackground(true);
        QPalette pal = title->palette();
        pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
        title->setPalette(pal);
        title->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(title);
        // The stretch factor 1 lets the body take all height the title band leaves over.
        body[i] = new QVBoxLayout;
        layout->addLayout(body[i], 1);
        _PageControl1->addWidget(page);
    }

    CreateGeneralPage(body[PageAllgemein]);
    CreateFoldersPage(body[PageVerzeichnisse]);
    CreateSearchPage(body[PageSuche]);
    CreatePrintPage(body[PageDrucken]);
    CreatePrintGeneralPage(body[PageDruckenAllgemein]);
    CreatePrintListsPage(body[PageDruckenListen]);
    CreatePrintChartsPage(body[PageDruckenTafeln]);
    CreateAncestorPosterPage(body[PageDruckenAhnentafelPoster]);
    CreateDescendantPosterPage(body[PageDruckenStammtafelPoster]);
    CreateGedcomPage(body[PageGedcom]);
    CreatePrivacyPage(body[PageDatenschutz], digits);
    CreateFileAssociationPage(body[PageDateiverknuepfung]);
    CreatePlausiPage(body[PagePlausi], digits);

    // These connections come last because Control can only find the controls once every builder
    // has run. The first two checkboxes are on the ancestor poster page and the third on the
    // descendant poster page. Each click, like a click on the "GeschwisterAT" group's box, runs
    // UpdateEnabling.
    for (const char* name : {"NichtAlleGenAT", "GwNichtAlleGenAT", "NichtAlleGenST"})
        connect(static_cast<QCheckBox*>(Control(name)), &QCheckBox::clicked, this, &TOptionenForm::UpdateEnabling);
    connect(static_cast<TTntCheckGroupBox*>(Control("GeschwisterAT")), &TTntCheckGroupBox::OnCheckBoxClick, this,
            &TOptionenForm::UpdateEnabling);
}

// ---- general ----
void TOptionenForm::CreateGeneralPage(QVBoxLayout* body) {
    // The page frame already exists, so the controls are parented to it while they are placed in
    // the body layout.
    QWidget* p = PageWidget(PageAllgemein);
    ColorPanel = NamedWidget(new QFrame(p), "ColorPanel");
    ColorPanel->setFrameShape(QFrame::Box);
    ColorPanel->setFixedSize(60, 22);
    // Auto fill is needed for the frame to paint its palette's window color. Without it, a color
    // set on the palette would not show.
    ColorPanel->setAutoFillBackground(true);
    auto* pick = NamedWidget(new QPushButton(QStringLiteral("..."), p), "HTMLFarbwahl");
    pick->setFixedWidth(30);
    connect(pick, &QPushButton::clicked, this, &TOptionenForm::HTMLFarbwahlClick);
    body->addLayout(Row({Label(p, "LabelNavigatorfarbe", "Hintergrundfarbe des Navigators:"),
                                        ColorPanel, pick}));
    // The order of these texts is the order of the items, and it is the only way an option can be
    // told apart.
    AllgemeineOptionen = CheckList(
        p, "AllgemeineOptionen",
        {"die letzten 5 benutzten Dateien im Datei-Menü anzeigen", "Groß-/Kleinschreibung in Personen-Suchfeldern",
         "Versionsfenster beim Programmstart zeigen", "Automatisches Vervollständigen von Eingabefeldern",
         "beim Programmstart zuletzt benutzte Datei laden", "nach Programmstart \"Tipp des Tages\" anzeigen",
         "große Symbole in der Symbolleiste", "Symboltexte in der Symbolleiste",
         "nur Rufnamen bei Geschwister/Ehen/Kinder", "keine Geburtsnamen bei Geschwister/Kinder",
         "Bilder im Navigator ausblenden", "nur Rufnamen im Navigator",
         "Einsegnung als Konfirmation/Kommunion behandeln",
         "Gedcom Import Bericht automatisch nach dem Laden zeigen",
         "beim Löschen von Personen auch die kompletten Verweise entfernen",
         "Warnung, wenn \"Neue Person\" zur bestehenden Familie",
         "Meldung beim Beenden der Funktion \"Familie sortieren\"",
         "Namensänderungen auch bei Personenverweise anpassen",
         "Nachfrage, beim Hinzufügen von Bildern bzgl. Wechseldatenträger",
         "Nachfrage, wenn neue Person im Eingabedialog angelegt wird"});
    // The factor 1 lets the list take the page's spare height.
    body->addWidget(AllgemeineOptionen, 1);
}

// ---- folders ----
void TOptionenForm::CreateFoldersPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageVerzeichnisse);
    // Five parallel arrays. Entry i gives the edit, label, button and text of folder i, and the
    // edit is stored as FolderEdits[i].
    const char* edits[5] = {"AhnPath", "SBPath", "TxtPath", "PicPath", "TafelPicPath"};
    const char* labels[5] = {"LabelAhnPath", "LabelSBPath", "LabelTxtPath", "LabelPicPath", "LabelTafelPicPath"};
    const char* buttons[5] = {"AhnPathWahl", "SBPathWahl", "TxtPathWahl", "PicPathWahl", "TafelPicPathWahl"};
    const char* texts[5] = {"Familiendateien:", "Suchbegriffdateien:", "Ausgabedateien:", "Bilddateien:",
                            "Tafelhintergründe:"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        FolderEdits[i] = NamedWidget(new QLineEdit(p), edits[i]);
        // Read-only, so a folder can only be changed through its "..." button.
        FolderEdits[i]->setReadOnly(true);
        auto* b = NamedWidget(new QPushButton(QStringLiteral("..."), p), buttons[i]);
        b->setFixedWidth(30);
        // i is captured by value, so each button passes its own index from 0 to 4.
        connect(b, &QPushButton::clicked, this, [this, i] { FolderButtonClick(i); });
        grid->addWidget(Label(p, labels[i], texts[i]), i, 0);
        grid->addWidget(FolderEdits[i], i, 1);
        grid->addWidget(b, i, 2);
    }
    body->addLayout(grid);
    auto* g = Group(p, "GBOptionen", "Optionen");
    auto* gl = Column(g);
    gl->addLayout(Row({Label(g, "LabelSichKopie", "Anzahl der Backupdateien, die aufgehoben werden:"),
                       Spin(g, "SichKopie", 0, 999)}));
    gl->addWidget(Check(g, "InfoText", "Infotext nach dem Laden einer Familie"));
    auto* cb = Check(g, "cbAutoSpeichern", "Speichern von Wiederherstellungsinfos alle");
    // A click runs UpdateEnabling so the controls of this row can follow the new check state.
    connect(cb, &QCheckBox::clicked, this, &TOptionenForm::UpdateEnabling);
    // The interval spin starts at 1, so a zero-minute interval cannot be entered.
    gl->addLayout(Row({cb, Spin(g, "seAutoSpeichern", 1, 999), Label(g, "LabelMinuten", "Minuten")}));
    body->addWidget(g);
    body->addStretch();
}

// ---- search ----
void TOptionenForm::CreateSearchPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageSuche);
    auto* g = Group(p, "GBSuchbereich", "Suchbereich");
    auto* gl = Column(g);
    auto* panel = NamedWidget(new QWidget(g), "SuchbereichPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The names and texts are paired by index. The names are used as they stand.
    const char* names[10] = {"VorGeburtsnamen", "Beruf", "Datumsfelder", "Ortsfelder", "Eltern",
                             "Partner", "GeschwisterKinder", "brigeKirchenfelder", "Quellen", "Zustze"};
    const char* texts[10] = {"Vor-/Geburtsnamen", "Beruf", "Datumsfelder", "Ortsfelder", "Eltern",
                             "Partner", "Geschwister/Kinder", "übrige Kirchenfelder", "Quellen", "Anmerkungen"};
    // Two columns of five. Row is i % 5 and column is i / 5, so i = 7 lands in row 2 of column 1.
    for (int i = 0; i < 10; ++i) grid->addWidget(Check(panel, names[i], texts[i]), i % 5, i / 5);
    gl->addWidget(panel);
    auto* all = NamedWidget(new QPushButton(U("alle markieren"), g), "MarkAlle");
    auto* none = NamedWidget(new QPushButton(U("keine markieren"), g), "MarkKeine");
    connect(all, &QPushButton::clicked, this, &TOptionenForm::MarkAlleClick);
    connect(none, &QPushButton::clicked, this, &TOptionenForm::MarkKeineClick);
    gl->addLayout(Row({all, none}));
    body->addWidget(g);
    auto* match = Group(p, "Uebereinstimmungen", "Übereinstimmungen");
    match->setProperty("radioGroup", true);
    auto* ml = Column(match);
    // Both buttons share the group box as parent, so Qt's auto-exclusive radio buttons let only
    // one of them be checked at a time. Their order is their position.
    ml->addWidget(Radio(match, nullptr, "alle Suchbegriffe"));
    ml->addWidget(Radio(match, nullptr, "mindestens ein Suchbegriff"));
    body->addWidget(match);
    body->addWidget(Check(p, "GanzeWorte", "nur ganze Wörter"));
    body->addWidget(Check(p, "GrossKleinSuche", "Groß-/Kleinschreibung"));
    body->addStretch();
}

// ---- print: the links ----
void TOptionenForm::CreatePrintPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDrucken);
    body->addWidget(Label(p, "LabelDrucken", "Wählen Sie eine der Optionen aus:"));
    // Names and texts are paired by index, in the order of the print pages that follow
    // PageDrucken.
    const char* names[5] = {"Unterkategorie1", "Unterkategorie2", "Unterkategorie3", "Unterkategorie4",
                            "Unterkategorie5"};
    const char* texts[5] = {"Allgemein", "Listen", "Tafeln", "Ahnentafel (Poster)", "Stammtafel (Poster)"};
    for (int i = 0; i < 5; ++i) {
        auto* link = NamedWidget(new QPushButton(U(texts[i]), p), names[i]);
        // A flat button with a pointing cursor and underlined blue text, so it looks like a link.
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("text-align: left; color: #0000cc; text-decoration: underline;"));
        // Tags run from 1 to 5 in text order. "Listen" gets 2 both as its property and as the
        // argument to UnterkategorieClick.
        link->setProperty("tag", i + 1);
        connect(link, &QPushButton::clicked, this, [this, i] { UnterkategorieClick(i + 1); });
        body->addWidget(link);
    }
    body->addStretch();
}

// ---- print: general ----
void TOptionenForm::CreatePrintGeneralPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDruckenAllgemein);
    auto* g = Group(p, "GBTextbausteine", "Textbausteine");
    auto* form = new QFormLayout(g);
    const char* names[6] = {"TBSGeboren", "TBSGetauft", "TBSEingesegnet", "TBSGeheiratet", "TBSGestorben",
                            "TBSBegraben"};
    const char* labels[6] = {"LabelGeboren", "LabelGetauft", "LabelEingesegnet", "LabelGeheiratet",
                             "LabelGestorben", "LabelBegraben"};
    const char* texts[6] = {"geboren:", "getauft:", "eingesegnet:", "geheiratet:", "gestorben:", "begraben:"};
    // The six symbol edits take TextModuleEdits slots 0 to 5, in the order geboren through
    // begraben.
    for (int i = 0; i < 6; ++i) {
        TextModuleEdits[i] = NamedWidget(new QLineEdit(g), names[i]);
        TextModuleEdits[i]->setMaximumWidth(120);
        form->addRow(Label(g, labels[i], texts[i]), TextModuleEdits[i]);
    }
    body->addWidget(g);
    auto* m = Group(p, "GBSeitenraender", "Seitenränder");
    auto* mf = new QFormLayout(m);
    const char* mnames[4] = {"RLinks", "RRechts", "ROben", "RUnten"};
    const char* mlabels[4] = {"LabelLinks", "LabelRechts", "LabelOben", "LabelUnten"};
    const char* munits[4] = {"LabelCm1", "LabelCm2", "LabelCm3", "LabelCm4"};
    const char* mtexts[4] = {"links:", "rechts:", "oben:", "unten:"};
    // The margins take slots 6 to 9 as left, right, top and bottom. They are plain line edits
    // without the digit filter.
    for (int i = 0; i < 4; ++i) {
        TextModuleEdits[6 + i] = NamedWidget(new QLineEdit(m), mnames[i]);
        TextModuleEdits[6 + i]->setMaximumWidth(80);
        mf->addRow(Label(m, mlabels[i], mtexts[i]), Row({TextModuleEdits[6 + i], Label(m, munits[i], "cm")}));
    }
    body->addWidget(m);
    body->addStretch();
}

// ---- print: lists ----
void TOptionenForm::CreatePrintListsPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDruckenListen);
    auto* g = Group(p, "GBSchrift", "Schrift (nur für Listen)");
    auto* form = new QFormLayout(g);
    // Slots 10 and 11 of TextModuleEdits complete the twelve entries. They are the font name and
    // size of the lists.
    TextModuleEdits[10] = NamedWidget(new QLineEdit(g), "FontName");
    TextModuleEdits[11] = NamedWidget(new QLineEdit(g), "FontSize");
    // Both are disabled, so the font can only be set through the "Font wählen..." button.
    TextModuleEdits[10]->setEnabled(false);
    TextModuleEdits[11]->setEnabled(false);
    TextModuleEdits[11]->setMaximumWidth(60);
    form->addRow(Label(g, "LabelFontName", "Name:"), TextModuleEdits[10]);
    form->addRow(Label(g, "LabelFontSize", "Größe:"), TextModuleEdits[11]);
    // The "&" makes F the button's mnemonic.
    auto* choose = NamedWidget(new QPushButton(U("&Font wählen..."), g), "Fontwhlen");
    connect(choose, &QPushButton::clicked, this, &TOptionenForm::FontwhlenClick);
    // An empty label keeps the button in the field column under the two edits.
    form->addRow(QString(), choose);
    body->addWidget(g);
    body->addWidget(
        Check(p, "ReplaceNewlines", "Zeilenumbrüche in Fließtext wandeln (Anmerkungen, Quellen)"));
    body->addStretch();
}

// ---- print: charts ----
void TOptionenForm::CreatePrintChartsPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDruckenTafeln);
    auto* head = CheckGroup(p, "TafelUeberschriftCB", "Tafelüberschrift");
    auto* hl = Column(head, true);
    // "Meine Familie" is the text the edit starts with.
    TafelUeberschriftEdit = NamedWidget(new QLineEdit(U("Meine Familie"), head), "TafelUeberschriftEdit");
    // Button order is value order: "Standard" 0, "Eigene:" 1.
    auto* standard = Radio(head, "RBStandard", "Standard");
    auto* eigene = Radio(head, "RBEigene", "Eigene:");
    // textEdited fires only on the user's own edits, so typing a title selects "Eigene:". Filling
    // the edit from code with setText leaves the radio choice alone. The connection belongs to the
    // button and ends with it.
    connect(TafelUeberschriftEdit, &QLineEdit::textEdited, eigene, [eigene] { eigene->setChecked(true); });
    hl->addLayout(Row({standard, eigene, TafelUeberschriftEdit}));
    body->addWidget(head);
    auto* bg = CheckGroup(p, "UseBackgroundPictureCB", "Hintergrundbild verwenden");
    auto* bl = Column(bg, true);
    BackgroundPictureNameEdit = NamedWidget(new QLineEdit(bg), "BackgroundPictureNameEdit");
    // Read-only, so the picture is only chosen through the "..." button next to it.
    BackgroundPictureNameEdit->setReadOnly(true);
    auto* sel = NamedWidget(new QPushButton(QStringLiteral("..."), bg), "SelectBackgroundPicture");
    sel->setFixedWidth(30);
    connect(sel, &QPushButton::clicked, this, &TOptionenForm::SelectBackgroundPictureClick);
    // Without the stretch, the name edit takes all width the button leaves.
    bl->addLayout(Row({BackgroundPictureNameEdit, sel}, false));
    bl->addWidget(Check(bg, "BackgroundPictureProportionalCB", "Seitenverhältnis des Bildes belassen"));
    body->addWidget(bg);
    auto* pics = CheckGroup(p, "MitBildCGB", "Personenbilder drucken");
    auto* pl = Column(pics, true);
    auto* combo = NamedWidget(new QComboBox(pics), "TafelbilderCB");
    // The item order gives the index: normal 0, schwarz-weiß 1, sepia 2.
    combo->addItems({U("normal"), U("schwarz-weiß"), U("sepia")});
    pl->addLayout(Row({Label(pics, "LabelTafelbilder", "Bilddarstellung:"), combo}));
    body->addWidget(pics);
    // The gap is a percentage of the frame width, from 25 to 999.
    AbstandZwischenRahmen = Spin(p, "AbstandZwischenRahmen", 25, 999);
    body->addLayout(
        Row({Label(p, "LabelAbstand", "Vertikaler Rahmenabstand (relativ zur Rahmenbreite):"),
             AbstandZwischenRahmen, Label(p, "LabelProzent", "%")}));
    body->addLayout(
        Row({Label(p, "LabelLinienDicke", "Dicke der Verbindungslinien:"), Spin(p, "LinienDicke", 1, 999)}));
    body->addStretch();
}

// ---- print: ancestor poster ----
void TOptionenForm::CreateAncestorPosterPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDruckenAhnentafelPoster);
    auto* limit = Check(p, "NichtAlleGenAT", "nur bis zur Generation");
    // The generation limit starts at 2 here, while the siblings' limit below starts at 1.
    body->addLayout(Row({limit, Spin(p, "MaxAnzGenAT", 2, 99)}));
    auto* sib = CheckGroup(p, "GeschwisterAT", "Geschwister");
    auto* sl = Column(sib, true);
    sl->addLayout(Row({Check(sib, "GwNichtAlleGenAT", "nur bis zur Generation"), Spin(sib, "GwMaxAnzGenAT", 1, 99)}));
    sl->addWidget(Check(sib, "GwNachkommenAT", "Nachkommen der Geschwister"));
    sl->addWidget(Check(sib, "GwPartnerAT", "Partner der Geschwister (ab 2. Generation)"));
    body->addWidget(sib);
    auto* partner = Group(p, "GBPartnerAT", "Partner");
    auto* ptl = Column(partner);
    ptl->addWidget(Check(partner, "PartnerAT", "Partner des Probanden und seiner Geschwister"));
    ptl->addWidget(Check(partner, "PartnerPartnerAT", "auch Partner der Partner"));
    body->addWidget(partner);
    auto* step = CheckGroup(p, "StiefelternAT", "Stiefeltern");
    // The stepparents group holds just one checkbox, so its layout is used directly without
    // keeping a pointer.
    Column(step, true)->addWidget(Check(step, "StiefgeschwisterAT", "Stief- und Halbgeschwister"));
    body->addWidget(step);
    body->addStretch();
}

// ---- print: descendant poster ----
void TOptionenForm::CreateDescendantPosterPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDruckenStammtafelPoster);
    auto* lines = NamedWidget(new QComboBox(p), "ZuDruckendeNF");
    // The item order gives the index: nur männliche 0, Namensgleiche 1, alle 2.
    lines->addItems({U("nur männliche"), U("Namensgleiche"), U("alle")});
    body->addLayout(
        Row({Label(p, "LabelZuDruckendeNF", "Welche Nachfahrenslinien folgen?"), lines}));
    body->addLayout(
        Row({Check(p, "NichtAlleGenST", "nur bis zur Generation"), Spin(p, "MaxAnzGenST", 2, 99)}));
    body->addWidget(Check(p, "ProbandenGeschwisterST", "Geschwister des Probanden"));
    auto* partner = CheckGroup(p, "PartnerST", "Partner");
    auto* pl = Column(partner, true);
    pl->addWidget(Check(partner, "PartnerSTNFL", "nur bei zu folgender Nachfahrenslinien"));
    pl->addWidget(Check(partner, "PartnerPartnerST", "auch Partner der Partner"));
    body->addWidget(partner);
    body->addStretch();
}

// ---- GEDCOM import ----
void TOptionenForm::CreateGedcomPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageGedcom);
    auto* g = Group(p, "GBSzenario", "Szenario");
    Szenariowahl = NamedWidget(new QComboBox(g), "Szenariowahl");
    Szenariowahl->setMinimumWidth(220);
    auto* menuButton = NamedWidget(new QPushButton(QStringLiteral("..."), g), "Button1");
    menuButton->setFixedWidth(30);
    auto* gl = new QHBoxLayout(g);
    gl->addWidget(Szenariowahl);
    gl->addWidget(menuButton);
    gl->addStretch();
    // The menu is parented to the dialog, so it is owned by it even though it sits in no layout.
    SzenarioPopup = NamedWidget(new QMenu(this), "SzenarioPopup");
    auto* save = NamedWidget(SzenarioPopup->addAction(U("Speichern")), "Speichern1");
    auto* copy = NamedWidget(SzenarioPopup->addAction(U("Kopieren...")), "Kopieren1");
    auto* del = NamedWidget(SzenarioPopup->addAction(U("Löschen...")), "Lschen1");
    connect(save, &QAction::triggered, this, &TOptionenForm::Speichern1Click);
    connect(copy, &QAction::triggered, this, &TOptionenForm::Kopieren1Click);
    connect(del, &QAction::triggered, this, &TOptionenForm::Lschen1Click);
    // The menu opens at the mouse position, not at a fixed spot next to the button.
    connect(menuButton, &QPushButton::clicked, this, [this] { SzenarioPopup->popup(QCursor::pos()); });
    // activated fires only on the user's choice and not on setCurrentIndex. Filling the combo from
    // code therefore does not run SzenariowahlChange.
    connect(Szenariowahl, &QComboBox::activated, this, &TOptionenForm::SzenariowahlChange);
    body->addWidget(g);

    GedcomImportPageControl = NamedWidget(new QTabWidget(p), "GedcomImportPageControl");
    // Tab pages are created without a parent. addTab reparents them to the tab widget.
    auto* ie = NamedWidget(new QWidget, "TabSheetIE");
    auto* il = new QVBoxLayout(ie);
    auto* notes = Check(ie, "NotesActive", "unbekannte GEDCOM-Texte unter Anmerkungen ablegen");
    auto* sources = Check(ie, "SourcesActive", "unbekannte GEDCOM-Quellinfos unter Quellen ablegen");
    // Both checkboxes run UpdateGedcomTab when clicked.
    connect(notes, &QCheckBox::clicked, this, &TOptionenForm::UpdateGedcomTab);
    connect(sources, &QCheckBox::clicked, this, &TOptionenForm::UpdateGedcomTab);
    il->addWidget(notes);
    il->addWidget(sources);
    il->addWidget(Check(ie, "ReplaceOnly", "alle nicht zu ersetzenden GEDCOM-Texte ignorieren"));
    auto* lists = new QHBoxLayout;
    auto* ignore = CheckGroup(ie, "IgnoreActive", "Ignorieren");
    auto* igl = Column(ignore, true);
    igl->addWidget(Label(ignore, "LabelIgnore", "ein Gedcom-Wort pro Zeile"));
    // One GEDCOM word per line, as the label states.
    _IgnoreList = NamedWidget(new QPlainTextEdit(ignore), "_IgnoreList");
    igl->addWidget(_IgnoreList);
    auto* replace = CheckGroup(ie, "ReplaceActive", "Ersetzen");
    auto* rl = Column(replace, true);
    rl->addWidget(Label(replace, "LabelReplace", "Format: Gedcom-Wort=Neues Wort"));
    // One rule per line in the form word=new word, as the label states.
    _ReplaceList = NamedWidget(new QPlainTextEdit(replace), "_ReplaceList");
    rl->addWidget(_ReplaceList);
    lists->addWidget(ignore);
    lists->addWidget(replace);
    il->addLayout(lists, 1);
    GedcomImportPageControl->addTab(ie, U("Ignorieren/Ersetzen"));

    auto* df = NamedWidget(new QWidget, "TabSheetDF");
    auto* dl = new QVBoxLayout(df);
    auto* dg = Group(df, "GBDatumsformat", "Datumsformat der Eingabefelder");
    auto* form = new QFormLayout(dg);
    _cbDatumstrenner = NamedWidget(new QComboBox(dg), "_cbDatumstrenner");
    // Separator indices: "." 0, "/" 1, "-" 2.
    _cbDatumstrenner->addItems({QStringLiteral("."), QStringLiteral("/"), QStringLiteral("-")});
    cbDatumsformat = NamedWidget(new QComboBox(dg), "cbDatumsformat");
    // Format indices 0 to 3, in the order shown.
    cbDatumsformat->addItems({U("TT.MM.JJJJ"), U("MM.TT.JJJJ"), U("JJJJ.MM.TT"), U("JJJJ.TT.MM")});
    Datumsbeispiel = NamedWidget(new QLabel(dg), "Datumsbeispiel");
    // A styled frame with room around the text, so the example shows whole beside the lists.
    Datumsbeispiel->setFrameShape(QFrame::StyledPanel);
    Datumsbeispiel->setFrameShadow(QFrame::Sunken);
    Datumsbeispiel->setMargin(2);
    Datumsbeispiel->setMinimumWidth(100);
    form->addRow(Label(dg, "LabelTrennzeichen", "Datumstrennzeichen:"), _cbDatumstrenner);
    form->addRow(Label(dg, "LabelFormat", "Format:"), cbDatumsformat);
    form->addRow(Label(dg, "LabelBeispiel", "Beispiel:"), Datumsbeispiel);
    // Either combo runs FormatChange, and only on a user choice, because activated is not sent for
    // changes made from code.
    connect(_cbDatumstrenner, &QComboBox::activated, this, &TOptionenForm::FormatChange);
    connect(cbDatumsformat, &QComboBox::activated, this, &TOptionenForm::FormatChange);
    dl->addWidget(dg);
    dl->addStretch();
    GedcomImportPageControl->addTab(df, U("Datumsformat"));
    // The tab widget takes the page's spare height.
    body->addWidget(GedcomImportPageControl, 1);
}

// ---- privacy ----
void TOptionenForm::CreatePrivacyPage(QVBoxLayout* body, QObject* digits) {
    QWidget* p = PageWidget(PageDatenschutz);
    // The four radios share this group as parent, so only one can be checked at a time. Their
    // order is their position.
    auto* living = CheckGroup(p, "GBDSLebende", "Lebende anzeigen");
    auto* ll = Column(living, true);
    ll->addWidget(Radio(living, "RBNurName", "nur Name"));
    ll->addWidget(Radio(living, "RBNameBerufKonfession", "Name, Beruf, Konfession"));
    ll->addWidget(Radio(living, "RBOhneDatum", "alles ohne Datumsfelder"));
    ll->addWidget(Radio(living, "RBAlleFelder", "alle Felder"));
    ll->addLayout(Row({Check(living, "DSLAnmerkungen", "Anmerkungen"), Check(living, "DSLQuellen", "Quellen"),
                       Check(living, "DSLBilder", "Bilder")}));
    body->addWidget(living);
    auto* lg = Group(p, "GBLebende", "Lebende");
    auto* lgl = Column(lg);
    lgl->addWidget(Label(lg, "LabelFehlendesSterbedatum", "gilt bei fehlendem Sterbedatum:"));
    // A digits-only edit with the shared filter. Pasted text is not filtered.
    lgl->addLayout(Row({Label(lg, "LabelMaxAlter", "max. Alter:"), NumberEdit(lg, "EditDSmaxAlter", digits),
                        Label(lg, "LabelJahre1", "Jahre")}));
    body->addWidget(lg);
    auto* dead = Group(p, "GBVerstorbene", "Verstorbene");
    auto* dl = Column(dead);
    dl->addLayout(Row({Label(dead, "LabelMindestens", "mindestens"), NumberEdit(dead, "EditDSVJahretot", digits),
                       Label(dead, "LabelJahreTot", "Jahre tot"),
                       Label(dead, "LabelSonstLebend", "... sonst behandeln wie lebend")}));
    // These two radios are exclusive only with each other, since their parent is the "Verstorbene"
    // group and not the living group above.
    dl->addWidget(Radio(dead, "RBVAlleFelder", "alle Felder"));
    dl->addWidget(Radio(dead, "RBVWieLebende", "wie bei Lebenden"));
    body->addWidget(dead);
    body->addStretch();
}

// ---- file association ----
void TOptionenForm::CreateFileAssociationPage(QVBoxLayout* body) {
    QWidget* p = PageWidget(PageDateiverknuepfung);
    // Entry i describes one file type: 0 for *.ahn and 1 for *.ged.
    const char* groups[2] = {"RGAhnDatei", "RGGedDatei"};
    const char* titles2[2] = {"Ahnendatei (*.ahn)", "GEDCOM-Datei (*.ged)"};
    const char* buttons[2] = {"LinkAhn", "LinkGed"};
    for (int i = 0; i < 2; ++i) {
        auto* g = Group(p, groups[i], titles2[i]);
        g->setProperty("radioGroup", true);
        auto* gl = Column(g);
        // Three unnamed, mutually exclusive choices per group, known only by their position.
        // "%programname%" is kept literally in the text here.
        gl->addWidget(Radio(g, nullptr, "nicht mit %programname% verknüpfen"));
        gl->addWidget(Radio(g, nullptr, "falls unverknüpft mit %programname% verknüpfen"));
        gl->addWidget(Radio(g, nullptr, "immer mit %programname% verknüpfen"));
        // The button is parented to the page, not the group, and sits in its own row below its
        // group.
        auto* link = NamedWidget(new QPushButton(U("Jetzt verknüpfen"), p), buttons[i]);
        // Index 0 is wired to LinkAhnClick and index 1 to LinkGedClick.
        if (i == 0) connect(link, &QPushButton::clicked, this, &TOptionenForm::LinkAhnClick);
        else connect(link, &QPushButton::clicked, this, &TOptionenForm::LinkGedClick);
        body->addWidget(g);
        body->addLayout(Row({link}));
    }
    body->addStretch();
}

// ---- plausibility ----
void TOptionenForm::CreatePlausiPage(QVBoxLayout* body, QObject* digits) {
    QWidget* p = PageWidget(PagePlausi);
    // Seven options, known only by position, as with AllgemeineOptionen.
    PlausiOptionen = CheckList(p, "PlausiOptionen",
                               {"bereits während der Eingabe prüfen", "auf doppelte Personen prüfen",
                                "auf vorhandene Bilder/Dateien prüfen", "auf unbekanntes Geschlecht prüfen",
                                "Personen ohne Verweise melden", "Anzahl Unterstriche im Vornamen prüfen",
                                "prüfen, ob Datumsfelder in Zukunft liegen"});
    // The height cap leaves room for the age limits below.
    PlausiOptionen->setMaximumHeight(150);
    body->addWidget(PlausiOptionen);
    auto* g = Group(p, "GBAltersgrenzen", "Altersgrenzen");
    auto* grid = new QGridLayout(g);
    // The edits, labels, units and texts are paired by index. Row i holds label, edit and "Jahre"
    // in columns 0 to 2.
    const char* edits[7] = {"EditPlausiMinAlterGeburt", "EditPlausiMaxAlterGeburtW", "EditPlausiMaxAlterGeburtM",
                            "EditPlausiMinAlterEhe", "EditPlausiMaxDiffPartner", "EditPlausiMaxDiffGeschwister",
                            "EditPlausiMaxAlter"};
    const char* labels[7] = {"LabelMinAlterGeburt", "LabelMaxAlterGeburtW", "LabelMaxAlterGeburtM",
                             "LabelMinAlterEhe", "LabelMaxDiffPartner", "LabelMaxDiffGeschwister",
                             "LabelMaxAlterPerson"};
    const char* units[7] = {"LabelPJahre1", "LabelPJahre2", "LabelPJahre3", "LabelPJahre4",
                            "LabelPJahre5", "LabelPJahre6", "LabelPJahre7"};
    const char* texts[7] = {"Mindesalter bei Geburt eines Kindes:", "Höchstalter der Mutter bei Geburt eines Kindes:",
                            "Höchstalter des Vaters bei Geburt eines Kindes:", "Mindestalter bei Eheschließung:",
                            "Maximale Altersdifferenz zwischen Ehepartnern:",
                            "Maximale Altersdifferenz zwischen Geschwistern:", "maximales Alter einer Person:"};
    for (int i = 0; i < 7; ++i) {
        grid->addWidget(Label(g, labels[i], texts[i]), i, 0);
        // Each age edit is digits-only through the shared filter.
        grid->addWidget(NumberEdit(g, edits[i], digits), i, 1);
        grid->addWidget(Label(g, units[i], "Jahre"), i, 2);
    }
    // The empty column 3 takes the spare width, keeping the three columns at the left.
    grid->setColumnStretch(3, 1);
    body->addWidget(g);
    body->addStretch();
}
