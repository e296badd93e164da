// The main window's menus, tool bars and their states.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <string_view>

#include "app/LanguageMenu.h"
#include "app/Settings.h"
#include "charts/PosterGuide.h"
#include "mainwin/FamilyFileRoad.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MenuState.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "mainwin/ui/MainFormIcons.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "app/DataFolders.h"

namespace {

// One main tool-bar button. Its name is also its key in items_ and the name MainIcon draws for it,
// through AddItem. When flagged is set, ApplyToolButtonVisibility reads the button's shown state
// from the next character of the flags, so the array order is the order of those characters.
struct ButtonDef {
    const char* name;
    const char* caption;
    bool flagged; // takes a character of "TBButtonVisibility"
};

// The main tool bar in order; the poster button takes no flag.
constexpr std::array<ButtonDef, 14> kButtons = {{
    {"TBDateiOeffnen", "Öffnen", true},
    {"TBDateiSpeichern", "Speichern", true},
    {"TBPersonEingeben", "Neu", true},
    {"TBGeheZu", "Gehe zu", true},
    {"TBPlausi", "Prüfung", true},
    {"TBAngleichen", "Angleichen", true},
    {"TBSortieren", "Sortieren", true},
    {"TBListeDrucken", "Liste", true},
    {"TBTafelDrucken", "Tafel", true},
    {"TBSuchenNach", "Suchen", true},
    {"TBHilfe", "Hilfe", true},
    {"TBTipp", "Tipp", true},
    {"TBPosterdruck", "Posterdruck", false},
    {"ToolButton2", "Beenden", true},
}};

// Hides a menu whose items are all hidden, so no empty menu is shown.
void HideEmptyMenus(QMenu* menu) {
    // Sub-menus are handled before their parent looks at them. The recursive call sets a
    // sub-menu's own menu action visible or hidden, and only then does the parent count that
    // action. An empty sub-menu therefore counts as hidden. Separators never count, so a menu
    // holding only separators is hidden too.
    bool anyVisible = false;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) HideEmptyMenus(sub);
        if (!action->isSeparator() && action->isVisible()) anyVisible = true;
    }
    // A menu named Sprache keeps whatever visibility it has, even with no items. CreateMenus fills
    // it with none.
    if (menu->objectName() != QLatin1String("Sprache")) menu->menuAction()->setVisible(anyVisible);
}

// Only actions made by AddItem with a shortcut carry the kgShortcut property. Disabling clears
// their key sequence, and enabling puts the stored one back. Actions without the property, such as
// separators, menu actions and recent-file entries, are left as they are.
void SetShortcutsEnabled(QMenu* menu, bool enable) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) SetShortcutsEnabled(sub, enable);
        const QVariant kept = action->property("kgShortcut");
        if (!kept.isValid()) continue;
        action->setShortcut(enable ? kept.value<QKeySequence>() : QKeySequence());
    }
}

} // namespace

// With a null parent the menu goes on the menu bar, otherwise it becomes a sub-menu of parent. Its
// menu action is stored in items_ under the object name, so Item finds menus as well as items.
// SetCommands and the visibility loops skip those entries through action->menu().
QMenu* TMainForm::AddMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(caption)) : menuBar()->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    items_.insert(menu->objectName(), menu->menuAction());
    return menu;
}

// The shortcut is parsed from Qt's portable text, for example "Ctrl+Shift+S". It is also kept as
// kgShortcut so SetShortcutsEnabled can restore it after clearing it. The action is owned by the
// window. With a null menu it is only registered, and the caller places it, as CreateToolBars and
// the preview bars do.
QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const char* shortcut, int tag) {
    auto* item = new QAction(QString::fromUtf8(caption), this);
    item->setObjectName(QString::fromLatin1(name));
    if (shortcut) {
        const QKeySequence keys(QString::fromLatin1(shortcut));
        item->setShortcut(keys);
        item->setProperty("kgShortcut", keys);
    }
    item->setProperty("Tag", tag);
    item->setIcon(MainIcon(item->objectName()));
    // An item is visible only if a command is already registered under its name. SetCommands
    // evaluates this again for every item once commands are connected.
    item->setVisible(Available(item->objectName()));
    if (menu) menu->addAction(item);
    items_.insert(item->objectName(), item);
    return item;
}

// True only for names SetCommands connected to a handler. A name that never had a command stays
// hidden wherever Available decides.
bool TMainForm::Available(const QString& name) const { return commands_.contains(name); }

// Rows whose name is unknown, or names a menu, are skipped. Every other row connects the item's
// triggered signal to its handler and records the name.
void TMainForm::SetCommands(const MenuCommandRows& rows) {
    for (const MenuCommand& row : rows) {
        QAction* item = Item(QString::fromLatin1(row.objectName));
        if (!item || item->menu()) continue;
        connect(item, &QAction::triggered, this, row.handler);
        commands_.insert(item->objectName());
        // The previews' save menus show an item only when it has a command.
        item->setProperty("kgCommand", true);
    }
    // Visibility is refreshed for all items before the menus are checked. HideEmptyMenus then
    // counts the new states.
    for (QAction* item : std::as_const(items_))
        if (!item->menu()) item->setVisible(Available(item->objectName()));
    // Sprache is not in this list, so it is never hidden for being empty.
    for (QMenu* menu : {Datei, Bearbeiten, Ansicht, Liste, Suchen, Extras, Hilfe}) HideEmptyMenus(menu);
}

// The order of the calls is the order on screen. The Tag values are stored as the "Tag" property
// of each item, so items sharing a handler can tell themselves apart.
void TMainForm::CreateMenus() {
    Datei = AddMenu(nullptr, "Datei", "&Datei");
    AddItem(Datei, "DateiNeu", "&Neu", "Ctrl+N");
    QMenu* open = AddMenu(Datei, "Dateiffnen", "&Öffnen");
    const struct { const char* name; const char* caption; int tag; const char* keys; } opens[] = {
        {"Ahnendatei1", "&Ahnendatei...", 1, "Ctrl+O"}, {"GEDCOMDatei1", "&GEDCOM-Datei...", 2, nullptr},
        {"CSVDatei2", "&CSV-Datei...", 10, nullptr},    {"Backupdatei1", "&Backupdatei...", 99, nullptr}};
    // Only the Ahnendatei entry gets a shortcut here; the other rows pass nullptr and so have
    // none.
    for (const auto& o : opens) AddItem(open, o.name, o.caption, o.keys, o.tag);
    AddItem(Datei, "DateiHinzufgen", "&Hinzufügen...");
    AddItem(Datei, "DateiSpeichern", "&Speichern", "Ctrl+S");
    QMenu* saveAs = AddMenu(Datei, "DateiSpeichernunter", "Speichern &unter");
    const struct { const char* name; const char* caption; int tag; } saves[] = {
        {"Ahnendatei2", "&Ahnendatei...", 1}, {"GEDCOMDatei2", "&GEDCOM-Datei...", 2}, {"HTMLSeite1", "&HTML-Seite...", 4},
        {"HTMLWebsite1", "HTML-&Website...", 6}, {"WindowsHilfe1", "W&indows-Hilfe...", 3}};
    for (const auto& s : saves) AddItem(saveAs, s.name, s.caption, nullptr, s.tag);
    QMenu* xml = AddMenu(saveAs, "XML1", "&XML");
    AddItem(xml, "Gedcom601", "Gedcom XML &6.0...", nullptr, 9);
    AddItem(xml, "GedMLDatei1", "Ged&ML...", nullptr, 8);
    AddItem(saveAs, "CSVDatei1", "&CSV-Datei...", nullptr, 10);
    Datei->addSeparator();
    GedcomImportReport = AddItem(Datei, "GedcomImportReport", "Gedcom Import Report...");
    AddItem(Datei, "SendenperMail", "Senden per &E-Mail...");
    Eigenschaften = AddItem(Datei, "Eigenschaften", "Ei&genschaften...");
    AddItem(Datei, "Druckereinrichten1", "&Drucker einrichten...");
    // The named separator sits just above Beenden. RebuildRecentFilesMenu inserts its entries
    // before DateiBeenden, that is between this separator and Beenden.
    FileSeparator = Datei->addSeparator();
    FileSeparator->setObjectName(QStringLiteral("FileSeparator"));
    DateiBeenden = AddItem(Datei, "DateiBeenden", "&Beenden");

    Bearbeiten = AddMenu(nullptr, "Bearbeiten", "&Bearbeiten");
    AddItem(Bearbeiten, "BearbeitenPersoneingeben", "&Person eingeben...", "Ctrl+P");
    AddItem(Bearbeiten, "BearbeitenGehezu", "&Gehe zu...", "Ctrl+G");
    AddItem(Bearbeiten, "BearbeitenGruppelschen", "Gruppe &löschen...");
    Bearbeiten->addSeparator();
    AddItem(Bearbeiten, "BearbeitenFehlendeVerbindungen", "&Prüfung...", "Shift+F5");
    AddItem(Bearbeiten, "zumnchstenFehler1", "zum &nächsten Fehler", "F5");
    AddItem(Bearbeiten, "Datenangleichen", "Daten &angleichen...", "F7");
    AddItem(Bearbeiten, "BearbeitenFamiliesortieren", "Familie &sortieren", "Ctrl+Shift+S");
    AddItem(Bearbeiten, "Verschmelzen", "Personen &verschmelzen...");

    Ansicht = AddMenu(nullptr, "Ansicht", "&Ansicht");
    QMenu* bars = AddMenu(Ansicht, "Symbolleiste1", "&Symbolleiste");
    // These check items mirror BigIconsItem and IconTextItem in ToolBarPopup. ToggleToolBarSwitch
    // checks both twins together.
    AddItem(bars, "BigIconsItem2", "&Große Symbole")->setCheckable(true);
    AddItem(bars, "IconTextItem2", "Symbol&beschriftung")->setCheckable(true);
    AddItem(bars, "AnpassenItem2", "&Anpassen...");
    AddItem(Ansicht, "zurStartpersongehen1", "zur &Startperson gehen", "Alt+Home");
    AddItem(Ansicht, "Vornamenzuerstanzeigen1", "&Vornamen zuerst anzeigen")->setCheckable(true);
    AddItem(Ansicht, "nurRufnamenanzeigen1", "nur &Rufnamen anzeigen")->setCheckable(true);
    AddItem(Ansicht, "Bildausblenden1", "&Bild ausblenden")->setCheckable(true);
    Ansicht->addSeparator();
    AddItem(Ansicht, "Personentextkopieren", "Personentext &kopieren", "Ctrl+C");
    AddItem(Ansicht, "Personenblattdrucken1", "Personen&blatt drucken...");
    AddItem(Ansicht, "Navigatordrucken1", "Navigator &drucken");
    AddItem(Ansicht, "NavigatorfarbeFestlegen1", "Navigator&farbe festlegen...");

    Liste = AddMenu(nullptr, "Liste", "&Erstellen");
    QMenu* lists = AddMenu(Liste, "Erstellen1", "&Liste");
    const char* const listNames[][2] = {{"Ahnenliste1", "&Ahnenliste"}, {"Stammliste1", "&Stammliste"},
                                        {"Familienliste1", "&Familienliste"}, {"Geburtstagsliste1", "&Geburtstagsliste"},
                                        {"Personenbltter1", "&Personenblätter"}};
    // The list items get tags 1 to 5 in this order, from Ahnenliste (1) to Personenblätter (5).
    for (int i = 0; i < 5; ++i) AddItem(lists, listNames[i][0], listNames[i][1], nullptr, i + 1);
    QMenu* charts = AddMenu(Liste, "Tafel1", "&Tafel");
    const char* const chartNames[][2] = {{"Ahnentafel1", "&Ahnentafel"}, {"AhnentafelPoster1", "Ahnentafel-&Poster"},
                                         {"StammtafelPoster1", "&Stammtafel-Poster"}, {"SanduhrPoster1", "Sand&uhr-Poster"}};
    // The chart items get tags 1 to 4, from Ahnentafel (1) to Sanduhr-Poster (4).
    for (int i = 0; i < 4; ++i) AddItem(charts, chartNames[i][0], chartNames[i][1], nullptr, i + 1);

    Suchen = AddMenu(nullptr, "Suchen", "&Suchen");
    AddItem(Suchen, "SuchenSuchennach", "&Suchen nach...", "Ctrl+F");
    AddItem(Suchen, "SuchenSuchenwiederholen", "Suche &wiederholen", "F3");
    AddItem(Suchen, "SuchenErsetzen", "&Ersetzen...", "Ctrl+R");

    Extras = AddMenu(nullptr, "Extras", "E&xtras");
    AddItem(Extras, "AnzeigenGemeinsamerVorfahr", "&Gemeinsamer Vorfahr...");
    AddItem(Extras, "AlleBilderzeigen", "&Alle Bilder und Dateien...", "Ctrl+M");
    QMenu* statistics = AddMenu(Extras, "Statistik", "&Statistik");
    const char* const statNames[][2] = {
        {"Geschlecht1", "&Geschlecht"}, {"Geburtsnamen1", "Geburts&namen"}, {"Vornamen1", "&Vornamen"},
        {"Orte1", "&Orte"}, {"Berufe1", "&Berufe"}, {"Konfessionen1", "&Konfessionen"}, {"Lebend1", "&Lebend"},
        {"AnzahlKinder1", "Anzahl &Kinder"}, {"AlterLebende1", "Alter &Lebende"},
        {"AlterVerstorbene1", "Alter &Verstorbene"}, {"AlterbeiHeiratweiblich1", "Alter bei Heirat (weiblich)"},
        {"AlterbeiHeiratmnnlich1", "Alter bei Heirat (männlich)"},
        {"AlterbeierstemKindweiblich1", "Alter beim ersten Kind (weiblich)"},
        {"AlterbeierstemKindmnnlich1", "Alter beim ersten Kind (männlich)"}};
    for (const auto& s : statNames) AddItem(statistics, s[0], s[1]);
    AddItem(Extras, "Vornamensliste1", "&Vornamensliste...");
    AddItem(Extras, "Bildersuchen1", "&Bilder suchen...");
    Extras->addSeparator();
    AddItem(Extras, "Kalender1", "&Kalender...");
    AddItem(Extras, "Zeichentabelle", "&Zeichentabelle");
    AddItem(Extras, "Optionen1", "&Optionen...");

    // Sprache is created empty here, with help context 475 as a property.
    Sprache = AddMenu(nullptr, "Sprache", "S&prache");
    Sprache->setProperty("helpContext", 475);

    Hilfe = AddMenu(nullptr, "Hilfe", "&?");
    MenuItemInhalt = AddItem(Hilfe, "MenuItemInhalt", "&Inhalt", "F1");
    MenuItemInhalt->setProperty("helpContext", 100);
    TippszurEingabe = AddItem(Hilfe, "TippszurEingabe", "&Tipps zur Eingabe");
    TippszurEingabe->setProperty("helpContext", 510);
    AddItem(Hilfe, "TippdesTages1", "Tipp des &Tages");
    Hilfe->addSeparator();
    // The caption keeps the %programname% placeholder literally.
    AddItem(Hilfe, "WurzelhainHomepage", "%programname% Webseite");
    AddItem(Hilfe, "Internetlinks1", "&Internet-Links");
    Hilfe->addSeparator();
    MenuItem1berWurzelhain = AddItem(Hilfe, "MenuItem1berWurzelhain", "Inf&o...");

    // The tool-bar popup.
    ToolBarPopup = new QMenu(this);
    // The popup is not on the menu bar. Its items are registered in items_ like the others, under
    // names distinct from their Ansicht twins, which end in 2.
    ToolBarPopup->setObjectName(QStringLiteral("ToolBarPopup"));
    AddItem(ToolBarPopup, "BigIconsItem", "&Große Symbole")->setCheckable(true);
    AddItem(ToolBarPopup, "IconTextItem", "Symbol&beschriftung")->setCheckable(true);
    AddItem(ToolBarPopup, "AnpassenItem", "&Anpassen...");
}

void TMainForm::CreateToolBars() {
    // CoolBar is a plain widget whose horizontal layout holds the tool bars side by side, with no
    // margins or spacing.
    CoolBar = new QWidget(this);
    CoolBar->setObjectName(QStringLiteral("CoolBar"));
    auto* layout = new QHBoxLayout(CoolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Every bar built here carries a Tag and opens ToolBarPopup on right-click through
    // OnToolBarContextMenu.
    auto makeBar = [this, layout](const char* name, int tag) {
        auto* bar = new QToolBar(CoolBar);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setProperty("Tag", tag);
        bar->setMovable(false);
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& pos) { OnToolBarContextMenu(bar, pos); });
        layout->addWidget(bar);
        return bar;
    };
    // Tag 1 marks the main bar. OnToolBarContextMenu offers Anpassen only for a non-zero tag.
    MainToolBar = makeBar("MainToolBar", 1);
    // The previews' bars come in front of the stretch when they are hosted.
    layout->addStretch(1);

    for (const ButtonDef& b : kButtons) {
        // Separators go before Hilfe and before Posterdruck. The bar then shows three groups: ten
        // work buttons, Hilfe with Tipp, and Posterdruck with Beenden.
        if (std::string_view(b.name) == "TBPosterdruck" || std::string_view(b.name) == "TBHilfe")
            MainToolBar->addSeparator();
        QAction* button = AddItem(nullptr, b.name, b.caption);
        // The flagged property copies the table's flag onto the action.
        button->setProperty("flagged", b.flagged);
        MainToolBar->addAction(button);
    }
}

void TMainForm::OnToolBarContextMenu(QToolBar* bar, const QPoint& pos) {
    // The popup takes the bar's tag, so what follows knows which bar it was opened on.
    const int tag = bar->property("Tag").toInt();
    ToolBarPopup->setProperty("Tag", tag);
    // The check marks are refreshed from BigIcons and IconText each time, so the popup matches the
    // current state even after a change through the Ansicht menu.
    Item(QStringLiteral("BigIconsItem"))->setChecked(BigIcons != 0);
    Item(QStringLiteral("IconTextItem"))->setChecked(IconText != 0);
    // Anpassen shows only for a bar with a non-zero tag whose command exists. popup() returns at
    // once and does not wait for a choice.
    Item(QStringLiteral("AnpassenItem"))->setVisible(tag != 0 && Available(QStringLiteral("AnpassenItem")));
    ToolBarPopup->popup(bar->mapToGlobal(pos));
}

void TMainForm::ToggleToolBarSwitch(bool bigIcons, bool checked) {
    (bigIcons ? BigIcons : IconText) = checked ? 1 : 0;
    const char* twins[2] = {bigIcons ? "BigIconsItem" : "IconTextItem", bigIcons ? "BigIconsItem2" : "IconTextItem2"};
    for (const char* name : twins) Item(QString::fromLatin1(name))->setChecked(checked);
    QCoreApplication::processEvents();
    ApplyToolBarImages();
    QCoreApplication::processEvents();
    SaveToolbarSettings();
}

void TMainForm::ApplyToolBarImages() {
    // 24 and 16 are the two sizes MainIcon draws, so either choice uses a drawn size.
    const int size = BigIcons ? 24 : 16;
    const std::vector<QToolBar*> bars = ToolBars();
    for (QToolBar* bar : bars) {
        bar->setIconSize(QSize(size, size));
        bar->setToolButtonStyle(IconText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    }
    // The previews' buttons have no pictures: their captions always show.
    for (QToolBar* bar : bars)
        if (bar != MainToolBar) bar->setToolButtonStyle(IconText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

void TMainForm::ApplyToolButtonVisibility(const std::string& flags) {
    int flagged = 0;
    // This counts the flagged buttons: 13 of the 14, since only Posterdruck is unflagged.
    for (const ButtonDef& b : kButtons) flagged += b.flagged ? 1 : 0;
    const std::vector<bool> shown = ToolButtonFlags(flags, flagged);
    std::size_t counter = 0;
    for (const ButtonDef& b : kButtons) {
        QAction* button = Item(QString::fromLatin1(b.name));
        const bool available = Available(button->objectName());
        if (!b.flagged) {
            // Posterdruck takes no character of the flags. It shows when its command exists and
            // PosterGuideExists reports true.
            button->setVisible(available && PosterGuideExists());
            continue;
        }
        // counter advances only for flagged buttons. So the 13th character, at index 12, belongs
        // to ToolButton2 (Beenden) and not to Posterdruck.
        const bool flag = shown[counter++]; // a hidden button keeps its place in the flags
        button->setVisible(available && flag);
    }
}

void TMainForm::EnableMainMenus(bool enable) {
    // Sprache is included here, unlike in the HideEmptyMenus lists. Both the menu-bar entry and
    // the menu are switched, and the shortcuts are cleared or restored with them.
    for (QMenu* menu : {Datei, Bearbeiten, Ansicht, Liste, Suchen, Extras, Sprache, Hilfe}) {
        menu->menuAction()->setEnabled(enable);
        menu->setEnabled(enable);
        SetShortcutsEnabled(menu, enable);
    }
    // File drops are refused while the menus are off, and accepted again when PPCloseClick
    // re-enables them.
    dropsAccepted_ = enable;
}

void TMainForm::RebuildRecentFilesMenu() {
    for (QAction* action : recentActions_) {
        Datei->removeAction(action);
        // deleteLater defers deletion to the event loop, so an entry whose triggered signal is
        // still being handled is not destroyed during that handling.
        action->deleteLater();
    }
    recentActions_.clear();
    // Menu visibility is computed again after the old entries are gone.
    for (QMenu* menu : {Datei, Bearbeiten, Ansicht, Liste, Suchen, Extras, Hilfe}) HideEmptyMenus(menu);
    // When LetzteAHN is false, no recent files are listed, and no separator is added either.
    if (!LetzteAHN) return;
    int number = 0;
    for (const std::string& entry : MRUFileList.Items()) {
        // Entries are numbered from 1 with an accelerator, for example "&1 name", then "&2 name",
        // in the order of MRUFileList.Items(). The tooltip holds the stored entry itself.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(
                                       QString::fromStdString(TMRUFileList::DisplayName(entry))),
                                   this);
        action->setObjectName(QStringLiteral("_RecentFile%1").arg(number));
        action->setToolTip(QString::fromStdString(entry));
        connect(action, &QAction::triggered, this,
                [this, entry] { OpenFamilyFile(TMRUFileList::FullPath(entry)); });
        // Each insert goes before DateiBeenden. Later entries therefore follow earlier ones, and
        // all of them come after FileSeparator.
        Datei->insertAction(DateiBeenden, action);
        recentActions_.push_back(action);
    }
    if (!recentActions_.isEmpty()) {
        // The closing separator is added only when at least one file is listed. It is kept in
        // recentActions_ so the next rebuild removes it too.
        auto* after = new QAction(this);
        after->setSeparator(true);
        Datei->insertAction(DateiBeenden, after);
        recentActions_.push_back(after);
    }
}
